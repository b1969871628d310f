/*
 * Turns the Windows messages of one control window into toolkit events, and brings requests from
 * other threads to the control. A mouse, key, size or focus message reaches its handler here,
 * which runs the CWnd processing, translates the message's data and fires the matching signal of
 * the portable handler. Requests go through the message queue: postRequest posts, and WindowProc
 * picks the message up on the window's own thread and calls deliverRequest. All of this needs the
 * platform window, which create makes and destroy takes away.
 */
#include "ZENTControlRRMessageHandlerMFC.h"

#include "ZENTControlRR.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

#include "MfcInput.h"
#include "MfcWindows.h"

using namespace outside::mfc;

namespace {

// The held-button mask of a mouse message's flags, in the toolkit's bits.
std::uint32_t heldButtons(UINT flags)
{
    // The flags also have bits for Ctrl and Shift, which are left out here. Left and right held
    // together give buttonLeft | buttonRight; no button gives 0.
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

// Runs a listener call; a ZENTException goes to the application.
template <typename F> void reportingFailures(F&& call)
{
    // Only a thrown ZENTException pointer stops here; any other type passes on to the caller.
    try {
        call();
    } catch (ZENTException* exception) {
        exception->postToApplication();
    }
}

} // namespace

ZENTControlRRMessageHandlerMFC::ZENTControlRRMessageHandlerMFC()
{
    s_keyTable.build();
}

ZENTControlRRMessageHandlerMFC::~ZENTControlRRMessageHandlerMFC()
{
    // This call belongs in this destructor: once a base destructor runs, a virtual call no longer
    // reaches this class's destroy.
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTControlRRMessageHandlerMFC::postRequest(std::uint32_t request)
{
    // A destroyed window has no handle: the request is lost.
    PostMessage(requestMessage, 0, static_cast<LPARAM>(request));
}

LRESULT ZENTControlRRMessageHandlerMFC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast gives back the same 32 bits that postRequest put into the LPARAM, 0xFFFFFFFF
    // included.
    if (message == requestMessage) {
        deliverRequest(static_cast<std::uint32_t>(lParam));
        return 0;
    }
    // Windows sends this once for a tracking request, which is then used up; that is why
    // OnMouseMove asks again on each move.
    if (message == WM_MOUSELEAVE) {
        if (auto* control = dynamic_cast<ZENTControlRR*>(getGizmo())) {
            control->mouseLeft();
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void ZENTControlRRMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    ZENTWindowBindingMFC::resize(*this, windowSize);
}

void ZENTControlRRMessageHandlerMFC::setLocation(const ZENTPoint2& location)
{
    // The distance counts from the parent's outer corner, its frame and caption included. OnSize
    // reports the location on the same terms.
    ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
}

void ZENTControlRRMessageHandlerMFC::setFocus()
{
    CWnd::SetFocus();
}

void ZENTControlRRMessageHandlerMFC::create()
{
    ZENTControlRRMessageHandler::create();
    const ZENTGizmo* gizmo = getGizmo();
    const RECT rect = gizmo == nullptr
        ? RECT {}
        : ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
    CWnd* parent = ZENTWindowBindingMFC::parentWindowOf(gizmo);
    if (!CWnd::Create(nullptr, windowText, windowStyle, rect, parent, windowIdentifier)) {
        throw new ZENTExceptionControlRRMessageHandlerCreateFail;
    }
    // The style has no visible bit, so the window is made hidden and must be shown here.
    // UpdateWindow then sends a pending paint message at once, so OnPaint can ask for the first
    // rendering before create returns.
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
}

void ZENTControlRRMessageHandlerMFC::destroy()
{
    ZENTControlRRMessageHandler::destroy();
    // A window that was never made or is already gone has no handle, so a repeated destroy skips
    // the platform call.
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTControlRRMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

void ZENTControlRRMessageHandlerMFC::fireButton(std::int32_t action, std::uint32_t button, UINT flags, CPoint point)
{
    // The event names the one button that changed, not the mask of held buttons that moves and
    // wheel events carry.
    const ZENTMouseEvent event(getGizmo(), action, button, ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags),
        ZENTPoint2(point.x, point.y), 0, false);
    getMouseButtonSignal().fire(event);
}

void ZENTControlRRMessageHandlerMFC::press(std::uint32_t button, bool captures, UINT flags, CPoint point)
{
    const ZENTGizmo* gizmo = getGizmo();
    // Without a gizmo the window still takes the focus but never the capture. SetFocus sends its
    // message before it returns, so the focus signal fires ahead of the button event.
    if (gizmo == nullptr || !gizmo->getHasFocus()) {
        CWnd::SetFocus();
    }
    // With the capture the window keeps getting moves and the release after the pointer has left
    // it, so a drag can go on outside.
    if (captures && gizmo != nullptr && gizmo->getCapturesMouse()) {
        SetCapture();
    }
    fireButton(ZENTMouseEvent::actionButtonDown, button, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    press(ZENTMouseEvent::buttonLeft, true, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnLButtonUp(UINT flags, CPoint point)
{
    // The capture is given up before the listeners run, so one that throws does not leave the
    // mouse held by this window.
    const ZENTGizmo* gizmo = getGizmo();
    if (gizmo != nullptr && gizmo->getCapturesMouse()) {
        ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
    reportingFailures([&] { fireButton(ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft, flags, point); });
}

void ZENTControlRRMessageHandlerMFC::OnLButtonDblClk(UINT flags, CPoint point)
{
    CWnd::OnLButtonDblClk(flags, point);
    // Windows sends the double click in place of the second button down. Listeners therefore see
    // down, up, double click, up, and the second press does not pass through press.
    fireButton(ZENTMouseEvent::actionDoubleClick, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnRButtonDown(UINT flags, CPoint point)
{
    CWnd::OnRButtonDown(flags, point);
    press(ZENTMouseEvent::buttonRight, false, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    fireButton(ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonRight, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnRButtonDblClk(UINT flags, CPoint point)
{
    CWnd::OnRButtonDblClk(flags, point);
    fireButton(ZENTMouseEvent::actionDoubleClick, ZENTMouseEvent::buttonRight, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnMButtonDown(UINT flags, CPoint point)
{
    CWnd::OnMButtonDown(flags, point);
    press(ZENTMouseEvent::buttonMiddle, true, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnMButtonUp(UINT flags, CPoint point)
{
    CWnd::OnMButtonUp(flags, point);
    const ZENTGizmo* gizmo = getGizmo();
    if (gizmo != nullptr && gizmo->getCapturesMouse()) {
        ReleaseCapture();
    }
    fireButton(ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonMiddle, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnMButtonDblClk(UINT flags, CPoint point)
{
    CWnd::OnMButtonDblClk(flags, point);
    fireButton(ZENTMouseEvent::actionDoubleClick, ZENTMouseEvent::buttonMiddle, flags, point);
}

void ZENTControlRRMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    // The control hears when the pointer goes on to another window.
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    outside::mfc::TrackMouseEvent(&track);
    reportingFailures([&] {
        const ZENTMouseEvent event(getGizmo(), ZENTMouseEvent::actionMove, heldButtons(flags),
            ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags), ZENTPoint2(point.x, point.y), 0, false);
        getMouseMoveSignal().fire(event);
    });
}

BOOL ZENTControlRRMessageHandlerMFC::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    CWnd::OnMouseWheel(flags, delta, point);
    // The message carries a screen point: less the locations of the
    // control's ancestors (the top-level gizmo's included, its own not).
    ZENTPoint2 position(point.x, point.y);
    if (const ZENTGizmo* gizmo = getGizmo()) {
        for (const ZENTGizmo* ancestor = gizmo->getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
            // For a screen point (500, 400), a parent at (20, 30) and a top-level gizmo at (100,
            // 50), the position becomes (480, 370) and then (380, 320).
            position = ZENTPoint2(
                position.getX() - ancestor->getLocation().getX(), position.getY() - ancestor->getLocation().getY());
        }
    }
    // The division keeps whole steps and drops the rest toward zero: 240 gives 2, -120 gives -1
    // and 60 gives 0, and the event fires in each case.
    const ZENTMouseEvent event(getGizmo(), ZENTMouseEvent::actionWheel, heldButtons(flags),
        ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags), position, delta / 120, false);
    getMouseWheelSignal().fire(event);
    return TRUE;
}

void ZENTControlRRMessageHandlerMFC::fireKey(std::int32_t kind, UINT key, UINT flags)
{
    if (key >= ZENTKeyTranslationTable::numberOfEntries) {
        return;
    }
    // Ctrl and Shift travel with every translated key, the keys without a
    // character included, and choose the translation. A key down also
    // carries the repeat bit of a key held down, so that the views can
    // ignore the repetitions; a key up never does (its message always has
    // the previous-state bit set).
    const std::uint32_t all = ZENTWindowBindingMFC::keyModifiers(flags);
    // For a held-down key with Ctrl, all has Ctrl and the repeat bit while held has Ctrl alone.
    // The table is asked with held, so a repetition translates like the first press.
    const std::uint32_t held = all & (ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    // A key without a translation fires nothing.
    if (const auto translated = s_keyTable.translateKeyDown(key, held)) {
        const ZENTKeyEvent event(
            getGizmo(), kind, translated->code, kind == ZENTKeyEvent::kindDown ? all : held, false);
        (kind == ZENTKeyEvent::kindDown ? getKeyDownSignal() : getKeyUpSignal()).fire(event);
    }
}

void ZENTControlRRMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyDown(key, repeatCount, flags);
    // The dispatch does not end the handling: a key it acts on still goes on to fireKey.
    dispatchFunctionKey(key, repeatCount, flags, ZENTWindowBindingMFC::keyModifiers(flags));
    fireKey(ZENTKeyEvent::kindDown, key, flags);
}

void ZENTControlRRMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyUp(key, repeatCount, flags);
    fireKey(ZENTKeyEvent::kindUp, key, flags);
}

void ZENTControlRRMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    CWnd::OnChar(character, repeatCount, flags);
    // The kind is the same as for a key down, so it is the signal that tells listeners this is a
    // character.
    const ZENTKeyEvent event(getGizmo(), ZENTKeyEvent::kindDown, ZENTKeyTranslationTable::signExtendLowByte(character),
        ZENTWindowBindingMFC::keyModifiers(flags), false);
    getCharacterSignal().fire(event);
}

void ZENTControlRRMessageHandlerMFC::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    getSizeSignal().fire(ZENTSize2(cx, cy));
    RECT outer;
    GetWindowRect(&outer);
    POINT client { 0, 0 };
    ClientToScreen(&client);
    // These zeros stay when there is no parent, and the position and location are then plain
    // screen coordinates.
    POINT parentClient { 0, 0 };
    RECT parentOuter { 0, 0, 0, 0 };
    if (CWnd* parent = GetParent()) {
        parent->ClientToScreen(&parentClient);
        parent->GetWindowRect(&parentOuter);
    }
    // Position compares client corners, location outer corners. With a parent whose outer left is
    // 100 and client left 108, a borderless child at screen x 158 has position 50 and location 58.
    getPositionSignal().fire(ZENTPoint2(client.x - parentClient.x, client.y - parentClient.y));
    getLocationSignal().fire(ZENTPoint2(outer.left - parentOuter.left, outer.top - parentOuter.top));
    getWindowSizeSignal().fire(ZENTSize2(outer.right - outer.left, outer.bottom - outer.top));
}

void ZENTControlRRMessageHandlerMFC::OnPaint()
{
    // The context draws nothing but must be made: it marks the window's damaged area as painted,
    // and without it Windows would go on sending paint messages.
    const CPaintDC dc(this);
    // The render thread draws the control only when asked; a window painted
    // again (the desktop gave it back, a window above went) had its place
    // on the screen painted over by what lies behind it.
    if (const auto* control = dynamic_cast<const ZENTControlRR*>(getGizmo())) {
        control->requestRender();
    }
}

BOOL ZENTControlRRMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    return ZENTWindowBindingMFC::eraseBackground(*this);
}

void ZENTControlRRMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    getFocusSignal().fire(true);
}

void ZENTControlRRMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    getFocusSignal().fire(false);
}
