/*
 * Turns the platform's messages for a button's window into toolkit events on the handler's
 * signals. Most input handlers let CWnd process the message first and then fire the event, so
 * slots run after the platform's own handling. Mouse messages are checked against the disabled
 * state here, but key messages are not: the button makes that check itself in keyDown. create
 * makes the window from the gizmo's geometry, and destroy or the destructor takes it down.
 */
#include "ZENTButtonMessageHandlerMFC.h"

#include "ZENTControl.h"
#include "ZENTMouseEvent.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

using namespace outside::mfc;

ZENTButtonMessageHandlerMFC::ZENTButtonMessageHandlerMFC()
{
    s_keyTable.build();
}

ZENTButtonMessageHandlerMFC::~ZENTButtonMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTButtonMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    ZENTWindowBindingMFC::resize(*this, windowSize);
}

void ZENTButtonMessageHandlerMFC::setLocation(const ZENTPoint2& location)
{
    ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
}

void ZENTButtonMessageHandlerMFC::setFocus()
{
    CWnd::SetFocus();
}

void ZENTButtonMessageHandlerMFC::create()
{
    ZENTButtonMessageHandler::create();
    const ZENTGizmo* gizmo = getGizmo();
    const RECT rect = gizmo == nullptr
        ? RECT {}
        : ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
    CWnd* parent = ZENTWindowBindingMFC::parentWindowOf(gizmo);
    if (!CWnd::Create(nullptr, windowText, windowStyle, rect, parent, s_nextIdentifier)) {
        throw new ZENTExceptionDialMessageHandlerCreateFail;
    }
    // Counted only after success, as the throw above leaves first: if the window for 256 fails,
    // the next attempt uses 256 again.
    ++s_nextIdentifier;
}

void ZENTButtonMessageHandlerMFC::destroy()
{
    ZENTButtonMessageHandler::destroy();
    // MFC clears m_hWnd once the window is gone, so destroy can be called again, or without a
    // create, and does nothing to the window.
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTButtonMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

BOOL ZENTButtonMessageHandlerMFC::PreTranslateMessage(MSG*)
{
    // FALSE lets the message loop go on to translate and dispatch the message, which is what
    // brings characters to OnChar.
    return FALSE;
}

// The gizmo is asked at each message, so a change takes effect at the next one. No gizmo, or one
// that is not a control, counts as enabled.
bool ZENTButtonMessageHandlerMFC::getInputDisabled() const
{
    const auto* control = dynamic_cast<const ZENTControl*>(getGizmo());
    return control != nullptr && (control->getIsDisabled() || control->getIsAncestorDisabled());
}

// The final false marks a real event rather than a synthetic repeat; the auto-repeat listener
// ignores events marked as repeats.
void ZENTButtonMessageHandlerMFC::fireMouseButton(std::int32_t action, UINT flags, CPoint point)
{
    // The event names the left button in the toolkit's mask, whatever the
    // platform's mask in the flags says.
    const ZENTMouseEvent event(getGizmo(), action, ZENTMouseEvent::buttonLeft,
        ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags), ZENTPoint2(point.x, point.y), 0, false);
    getMouseButtonSignal().fire(event);
}

void ZENTButtonMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnMouseMove(flags, point);
}

void ZENTButtonMessageHandlerMFC::OnPaint()
{
    // Constructing and destroying the CPaintDC begins and ends the paint, which validates the
    // window. Without it Windows would keep sending paint messages.
    const CPaintDC dc(this);
}

void ZENTButtonMessageHandlerMFC::OnSize(UINT, int, int) { }

BOOL ZENTButtonMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    return ZENTWindowBindingMFC::eraseBackground(*this);
}

void ZENTButtonMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonDown(flags, point);
    const ZENTGizmo* gizmo = getGizmo();
    // Windows delivers the focus message inside SetFocus, so slots hear of the focus before they
    // hear of the press.
    if (gizmo == nullptr || !gizmo->getHasFocus()) {
        CWnd::SetFocus();
    }
    fireMouseButton(ZENTMouseEvent::actionButtonDown, flags, point);
}

void ZENTButtonMessageHandlerMFC::OnLButtonDblClk(UINT flags, CPoint point)
{
    // In a fast second click Windows sends the double click in place of the second press, so
    // without this that press would be lost.
    OnLButtonDown(flags, point);
}

void ZENTButtonMessageHandlerMFC::OnLButtonUp(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonUp(flags, point);
    fireMouseButton(ZENTMouseEvent::actionButtonUp, flags, point);
}

void ZENTButtonMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyDown(key, repeatCount, flags);
    const std::uint32_t modifiers = ZENTWindowBindingMFC::keyModifiers(flags);
    // A key the table has no translation for fires no event but still reaches the function-key
    // dispatch below. The platform's repeat count does not multiply the event: one message fires
    // at most one.
    if (const auto translated = s_keyTable.translateKeyDown(key, modifiers)) {
        const ZENTKeyEvent event(getGizmo(), ZENTKeyEvent::kindDown, translated->code, translated->modifiers, false);
        getKeyDownSignal().fire(event);
    }
    dispatchFunctionKey(key, repeatCount, flags, modifiers);
}

void ZENTButtonMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyUp(key, repeatCount, flags);
    const ZENTKeyEvent event(
        getGizmo(), ZENTKeyEvent::kindUp, ZENTKeyTranslationTable::signExtendLowByte(key), 0, false);
    getKeyUpSignal().fire(event);
}

// Characters carry the same kind as key downs, so only the signal tells them apart. The sign
// extension turns 0x41 into 65 but 0xE9 into -23, so slots must expect negative codes.
void ZENTButtonMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    CWnd::OnChar(character, repeatCount, flags);
    const ZENTKeyEvent event(
        getGizmo(), ZENTKeyEvent::kindDown, ZENTKeyTranslationTable::signExtendLowByte(character), 0, false);
    getCharacterSignal().fire(event);
}

void ZENTButtonMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    getFocusSignal().fire(true);
}

void ZENTButtonMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    getFocusSignal().fire(false);
}
