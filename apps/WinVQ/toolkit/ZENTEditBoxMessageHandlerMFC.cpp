/*
 * Turns the Windows messages of an edit box's window into mouse, key and character signals, and
 * keeps the render thread waiting while an input method composes. A composition message is seen
 * first in PreTranslateMessage, which takes or gives back the lock, and then in WindowProc, which
 * positions the composition window. One flag records whether this window holds the lock, so the
 * several paths that release it can run in any order.
 */
#include "ZENTEditBoxMessageHandlerMFC.h"

#include "ZENTControlRR.h"
#include "ZENTEditBox.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTWindowBindingMFC.h"

#include "MfcApp.h"
#include "MfcInput.h"

using namespace outside::mfc;

ZENTEditBoxMessageHandlerMFC::~ZENTEditBoxMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTEditBoxMessageHandlerMFC::create()
{
    if (!createWindow()) {
        // Thrown as a pointer, so whoever catches it has to delete it, as releaseRenderThread does
        // with the one it catches.
        throw new ZENTExceptionEditBoxMessageHandlerCreateFail;
    }
}

void ZENTEditBoxMessageHandlerMFC::destroy()
{
    // A box that goes in the middle of a composition must not keep the
    // render thread held for good.
    releaseRenderThread();
    ZENTDialEditBoxWindowMFC::destroy();
}

void ZENTEditBoxMessageHandlerMFC::holdRenderThread()
{
    // The lock is counted: a second start without an end would raise the count twice, while the
    // single flag lets it be lowered only once.
    if (!m_isCompositionActive) {
        ZENTControlRR::lockArbitrator(true);
        m_isCompositionActive = true;
    }
}

void ZENTEditBoxMessageHandlerMFC::releaseRenderThread()
{
    if (!m_isCompositionActive) {
        return;
    }
    // Cleared before the unlock, so that even when that throws, a later call returns at the check
    // above instead of lowering the count again.
    m_isCompositionActive = false;
    try {
        ZENTControlRR::lockArbitrator(false);
    } catch (ZENTException* exception) {
        delete exception; // the count was raised here: it cannot be 0
    }
}

BOOL ZENTEditBoxMessageHandlerMFC::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_IME_STARTCOMPOSITION:
        holdRenderThread();
        // Never reset in this class, so after the first composition every loss of focus repaints
        // the main window.
        m_isCompositionUsed = true;
        break;
    case WM_IME_ENDCOMPOSITION:
        releaseRenderThread();
        break;
    case WM_IME_COMPOSITION:
        if (ZENTGizmo* gizmo = getGizmo()) {
            gizmo->repaint(ZENTPaintEvent(true, true, true));
        }
        // This bit means the composed text is final. The end message that follows then finds the
        // flag cleared and releases nothing.
        if ((msg->lParam & GCS_RESULTSTR) != 0) {
            releaseRenderThread();
        }
        break;
    default:
        break;
    }
    return FALSE;
}

LRESULT ZENTEditBoxMessageHandlerMFC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message stops here and does not reach CWnd's handling; all others pass through.
    if (message == WM_IME_STARTCOMPOSITION) {
        placeCompositionWindow();
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void ZENTEditBoxMessageHandlerMFC::placeCompositionWindow()
{
    const auto* box = dynamic_cast<const ZENTEditBox*>(getGizmo());
    if (box == nullptr) {
        return;
    }
    COMPOSITIONFORM form;
    form.dwStyle = CFS_POINT;
    // Relative to the window's client area; a box 30 pixels high gives y = 10.
    form.ptCurrentPos = POINT { box->getTextEndX(), box->getSize().getdY() / 3 };
    form.rcArea = RECT { 10, 10, 100, 100 };
    const HIMC context = ImmGetContext(m_hWnd);
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(m_hWnd, context);
}

void ZENTEditBoxMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnMouseMove(flags, point);
    fireMouse(getMouseMoveSignal(), ZENTMouseEvent::actionMove, heldButtons(flags), flags, point);
}

void ZENTEditBoxMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonDown(flags, point);
    // Must precede the signal: the box starts editing on a press only when it already has the
    // focus.
    setFocus();
    fireMouse(getMouseButtonSignal(), ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTEditBoxMessageHandlerMFC::OnLButtonUp(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonUp(flags, point);
    fireMouse(getMouseButtonSignal(), ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTEditBoxMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyDown(key, repeatCount, flags);
    fireKeyDown(key, repeatCount, flags);
}

void ZENTEditBoxMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyUp(key, repeatCount, flags);
    // The unshifted character, or the code of End, Home or Delete; the
    // arrows report no key up.
    const auto translated = s_keyTable.translateKeyDown(key, 0);
    // The range test relies on the arrow codes being consecutive, from left to down.
    if (!translated
        || (translated->code >= ZENTKeyEvent::keyLeftArrow && translated->code <= ZENTKeyEvent::keyDownArrow)) {
        return;
    }
    getKeyUpSignal().fire(ZENTKeyEvent(getGizmo(), ZENTKeyEvent::kindUp, translated->code, 0, false));
}

void ZENTEditBoxMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    CWnd::OnChar(character, repeatCount, flags);
    // U+1F600, for example, arrives as 0xD83D and then 0xDE00, and fires two signals.
    const auto code = static_cast<std::uint16_t>(character & 0xFFFFu);
    getCharacterSignal().fire(ZENTKeyEvent(getGizmo(), ZENTKeyEvent::kindDown, code, 0, false));
}

void ZENTEditBoxMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    ZENTDialEditBoxWindowMFC::OnKillFocus(newWnd);
    releaseRenderThread();
    if (m_isCompositionUsed) {
        // The composition window drew over the main window.
        auto* frame = dynamic_cast<ZENTGizmoMessageHandler*>(AfxGetMainWnd());
        // Without a main window, or with one that is not a gizmo's handler, the cast gives null
        // and the repaint is skipped.
        if (ZENTGizmo* main = frame == nullptr ? nullptr : frame->getGizmo()) {
            main->repaint(ZENTPaintEvent(true, true, false));
        }
    }
}
