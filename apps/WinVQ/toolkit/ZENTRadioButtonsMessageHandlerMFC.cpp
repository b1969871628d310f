/*
 * Turns the messages of a selector's child window into toolkit signals, and passes the selector's
 * size, location and visibility on to that window. Mouse, key and focus messages get the
 * platform's own processing first; then an event naming the gizmo is built on the stack and fired,
 * so listeners run before the message returns. create needs the parent's dialog window to exist
 * already.
 */
#include "ZENTRadioButtonsMessageHandlerMFC.h"

#include "ZENTDialogMessageHandlerMFC.h"
#include "ZENTGizmo.h"
#include "ZENTKeyTranslationTable.h"
#include "ZENTMouseEvent.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

using namespace outside::mfc;

namespace {

// The toolkit's mask of the buttons held in a mouse message's key flags.
std::uint32_t heldButtons(UINT flags)
{
    // The key flags can hold several buttons at once, so each is tested by itself: left and right
    // together give 1 | 4 = 5.
    std::uint32_t buttons = 0;
    if ((flags & MK_LBUTTON) != 0) {
        buttons |= ZENTMouseEvent::buttonLeft;
    }
    if ((flags & MK_MBUTTON) != 0) {
        buttons |= ZENTMouseEvent::buttonMiddle;
    }
    if ((flags & MK_RBUTTON) != 0) {
        buttons |= ZENTMouseEvent::buttonRight;
    }
    return buttons;
}

} // namespace

ZENTRadioButtonsMessageHandlerMFC::~ZENTRadioButtonsMessageHandlerMFC()
{
    // The window goes while this object is still whole: once the base destructors run, virtual
    // calls no longer reach the overrides here.
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTRadioButtonsMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    ZENTWindowBindingMFC::resize(*this, windowSize);
}

void ZENTRadioButtonsMessageHandlerMFC::setLocation(const ZENTPoint2& location)
{
    ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
}

void ZENTRadioButtonsMessageHandlerMFC::setFocus()
{
    CWnd::SetFocus();
}

void ZENTRadioButtonsMessageHandlerMFC::create()
{
    ZENTRadioButtonsMessageHandler::create();
    const ZENTGizmo* gizmo = getGizmo();
    const ZENTGizmo* parentGizmo = gizmo == nullptr ? nullptr : gizmo->getParent();
    // Selectors sit directly on a dialog: any other parent has no window
    // to take them.
    auto* parent = parentGizmo == nullptr
        ? nullptr
        : dynamic_cast<ZENTDialogMessageHandlerMFC*>(const_cast<ZENTGizmo*>(parentGizmo)->getMessageHandler());
    // One test covers every way to have no parent window: no gizmo, no parent gizmo, no handler
    // yet, or a handler of another class, since dynamic_cast gives null for both of the last two.
    // Past it, gizmo is known not to be null, which the rectangle below relies on.
    if (parent == nullptr) {
        throw new ZENTExceptionRadioButtonsMessageHandlerCreateFail;
    }
    const RECT rect = ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
    if (!CWnd::Create(nullptr, windowText, windowStyle, rect, parent, windowIdentifier)) {
        throw new ZENTExceptionRadioButtonsMessageHandlerCreateFail;
    }
}

void ZENTRadioButtonsMessageHandlerMFC::destroy()
{
    ZENTRadioButtonsMessageHandler::destroy();
    // The handle is null before a successful create, so destroying a handler that never got its
    // window skips the platform call.
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTRadioButtonsMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

void ZENTRadioButtonsMessageHandlerMFC::fireMouse(std::int32_t action, std::uint32_t buttons, UINT flags, CPoint point)
{
    const ZENTMouseEvent event(getGizmo(), action, buttons, ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags),
        ZENTPoint2(point.x, point.y), 0, false);
    // Only a move goes to the move signal; any other action value lands on the button signal.
    if (action == ZENTMouseEvent::actionMove) {
        getMouseMoveSignal().fire(event);
    } else {
        getMouseButtonSignal().fire(event);
    }
}

void ZENTRadioButtonsMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    fireMouse(ZENTMouseEvent::actionMove, heldButtons(flags), flags, point);
}

void ZENTRadioButtonsMessageHandlerMFC::OnPaint()
{
    // Constructing and destroying the paint context is the whole job: it validates the dirty area.
    // Without it Windows would keep sending paint messages.
    const CPaintDC dc(this);
}

void ZENTRadioButtonsMessageHandlerMFC::OnSize(UINT, int, int) { }

BOOL ZENTRadioButtonsMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    return ZENTWindowBindingMFC::eraseBackground(*this);
}

void ZENTRadioButtonsMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    // Names the button that went down, not the held mask: a left press with the right button held
    // still reports left alone, unlike a move.
    fireMouse(ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTRadioButtonsMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyDown(key, repeatCount, flags);
    // Codes up to 0x7F come through unchanged; higher ones turn negative, so 0xBB (187) is fired
    // as 187 - 256 = -69.
    const ZENTKeyEvent event(
        getGizmo(), ZENTKeyEvent::kindDown, ZENTKeyTranslationTable::signExtendLowByte(key), 0, false);
    getKeyDownSignal().fire(event);
    // Paints any area the listeners have just invalidated now, before the function-key dispatch
    // starts, instead of waiting for the message queue.
    UpdateWindow();
    dispatchFunctionKey(key, repeatCount, flags, ZENTWindowBindingMFC::keyModifiers(flags));
}

void ZENTRadioButtonsMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyUp(key, repeatCount, flags);
    const ZENTKeyEvent event(
        getGizmo(), ZENTKeyEvent::kindUp, ZENTKeyTranslationTable::signExtendLowByte(key), 0, false);
    getKeyUpSignal().fire(event);
    UpdateWindow();
}

void ZENTRadioButtonsMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    getFocusSignal().fire(true);
}

void ZENTRadioButtonsMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    getFocusSignal().fire(false);
}
