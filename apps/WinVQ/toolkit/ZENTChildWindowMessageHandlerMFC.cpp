/*
 * Runs a child gizmo's platform window in both directions. Calls from the gizmo (size, location,
 * show, raise) become window operations, while window messages become signals that the gizmo's
 * side listens to. The gizmo is the authority on geometry: create, the sizing and moving handlers
 * and resizeChildren all read their rectangles or sizes from it. Drawing is left to the gizmo too,
 * so the paint, activation and erase handlers mainly keep the system from drawing its own version.
 */
#include "ZENTChildWindowMessageHandlerMFC.h"

#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

#include "MfcInput.h"
#include "MfcWindows.h"

using namespace outside::mfc;

namespace {

// The system cursors of the cursor kinds 0 to 10, in kind order.
constexpr std::uintptr_t systemCursors[] = { IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,
    IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_HAND };

} // namespace

ZENTChildWindowMessageHandlerMFC::~ZENTChildWindowMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

// Handler operations -----------------------------------------------------------

void ZENTChildWindowMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    ZENTWindowBindingMFC::resize(*this, windowSize);
}

void ZENTChildWindowMessageHandlerMFC::setLocation(const ZENTPoint2& location)
{
    ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
}

void ZENTChildWindowMessageHandlerMFC::setFocus()
{
    CWnd::SetFocus();
}

void ZENTChildWindowMessageHandlerMFC::create()
{
    ZENTChildWindowMessageHandler::create();
    const ZENTGizmo* gizmo = getGizmo();
    // Without a gizmo the window is created with an empty rectangle at 0, 0.
    const RECT rect = gizmo == nullptr
        ? RECT {}
        : ZENTWindowBindingMFC::windowRectangle(gizmo->getPosition(), gizmo->getWindowSize());
    auto* frame = dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(getFrame());
    if (!CMDIChildWnd::Create(nullptr, windowText, windowStyle, rect, frame, nullptr)) {
        throw new ZENTExceptionChildWindowMessageHandlerCreateFail;
    }
}

void ZENTChildWindowMessageHandlerMFC::destroy()
{
    ZENTChildWindowMessageHandler::destroy();
    // The handle is null before creation and after destruction, so a repeated destroy skips the
    // window call.
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTChildWindowMessageHandlerMFC::setRectangleInDesignUnits(
    std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    const ZENTGizmo* gizmo = getGizmo();
    const ZENTGizmo* parent = gizmo == nullptr ? nullptr : gizmo->getParent();
    if (parent != nullptr && parent->getParent() != nullptr) {
        throw new ZENTExceptionGizmoInvalidClientCoordinate;
    }
    const ZENTPoint2 p = ZENTGizmo::toPixels(ZENTPoint2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    const ZENTSize2 s
        = ZENTGizmo::toPixels(ZENTSize2(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    // Worked in pixels: a design rectangle at (10, 20) of 100 by 50 under a parent positioned at
    // (4, 30) gives left 14, top 50, right 110 and bottom 70, so the window becomes 96 wide and 20
    // high. Without a parent the origin is (0, 0) and the rectangle keeps its full size.
    const ZENTPoint2 origin = parent == nullptr ? ZENTPoint2(0, 0) : parent->getPosition();
    // Only the left and top edges make room for the parent's content origin.
    const int left = p.getX() + origin.getX();
    const int top = p.getY() + origin.getY();
    const int right = p.getX() + s.getdX();
    const int bottom = p.getY() + s.getdY();
    // FALSE asks for no repaint, so the new area is not redrawn by this call.
    MoveWindow(left, top, right - left, bottom - top, FALSE);
}

void ZENTChildWindowMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

void ZENTChildWindowMessageHandlerMFC::raise()
{
    // The zeros for position and size are ignored because of the no-move and no-size flags; only
    // the stacking order changes, and the window is not activated.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::uintptr_t ZENTChildWindowMessageHandlerMFC::systemCursorOf(std::uint32_t kind)
{
    // The table has 11 entries, so kind 10 gives IDC_HAND, while kind 11 fails the test and gives
    // 0, which OnSetCursor takes as a request for the default handling.
    return kind < std::size(systemCursors) ? systemCursors[kind] : 0;
}

// Messages -------------------------------------------------------------------

BOOL ZENTChildWindowMessageHandlerMFC::PreTranslateMessage(MSG* msg)
{
    // TRUE drops the message before dispatch. This hook sees messages taken from the queue; a
    // non-client paint sent straight to the window procedure still reaches OnNcPaint.
    return msg->message == WM_NCPAINT ? TRUE : FALSE;
}

int ZENTChildWindowMessageHandlerMFC::OnCreate(CREATESTRUCT* createStruct)
{
    CMDIChildWnd::OnCreate(createStruct);
    return 0;
}

void ZENTChildWindowMessageHandlerMFC::OnPaint()
{
    // Constructing and destroying the paint context begins and ends the paint, which validates the
    // update region. Without it the system would keep sending WM_PAINT.
    const CPaintDC dc(this);
}

void ZENTChildWindowMessageHandlerMFC::OnNcPaint()
{
    // The gizmo draws its own frame: its buffer and title bar.
    getComposeSignal().fire(ZENTPaintEvent(false, true, false));
}

BOOL ZENTChildWindowMessageHandlerMFC::OnNcActivate(BOOL)
{
    // TRUE lets the activation change go ahead; leaving out the base call keeps the default
    // handling from drawing a system caption over the gizmo's own.
    return TRUE;
}

void ZENTChildWindowMessageHandlerMFC::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWnd::OnSize(type, cx, cy);
    // cx and cy are the client size; the outer size has to be read from the window. Both signals
    // fire before resizeChildren, which takes its sizes from the gizmos and not from cx and cy.
    getSizeSignal().fire(ZENTSize2(cx, cy));
    RECT outer;
    GetWindowRect(&outer);
    getWindowSizeSignal().fire(ZENTSize2(outer.right - outer.left, outer.bottom - outer.top));
    const ZENTGizmo* gizmo = getGizmo();
    if (gizmo != nullptr && gizmo->getResizesChildren()) {
        resizeChildren();
    }
}

// Expects a gizmo: OnSize checks for null before calling.
void ZENTChildWindowMessageHandlerMFC::resizeChildren()
{
    const ZENTGizmo* gizmo = getGizmo();
    for (std::uint32_t i = 0; i < gizmo->getNumberOfChildren(); ++i) {
        ZENTGizmo* child = gizmo->getChild(i);
        ZENTGizmoMessageHandler* handler = child->getMessageHandler();
        const auto* window = dynamic_cast<const CWnd*>(handler);
        // Skips children whose handler is missing or is not a window, and those whose window is
        // not yet created or already destroyed.
        if (window == nullptr || !IsWindow(window->GetSafeHwnd())) {
            continue;
        }
        // A child that does not fill the window keeps its own content size.
        handler->setWindowSize(child->getFillsParent() ? gizmo->getSize() : child->getSize());
    }
}

void ZENTChildWindowMessageHandlerMFC::keepGizmoRectangle(RECT* rect) const
{
    const ZENTGizmo* gizmo = getGizmo();
    // With nothing to write to or no gizmo to ask, the proposed rectangle stands.
    if (rect == nullptr || gizmo == nullptr) {
        return;
    }
    *rect = ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
}

void ZENTChildWindowMessageHandlerMFC::OnSizing(UINT side, RECT* rect)
{
    // Overwritten before the base call, so the default handling already works with the gizmo's
    // rectangle. OnMoving keeps the same order.
    keepGizmoRectangle(rect);
    CMDIChildWnd::OnSizing(side, rect);
}

void ZENTChildWindowMessageHandlerMFC::OnMove(int x, int y)
{
    CMDIChildWnd::OnMove(x, y);
    ZENTWindowBindingMFC::reportMove(*this, *this, x, y);
}

void ZENTChildWindowMessageHandlerMFC::OnMoving(UINT side, RECT* rect)
{
    keepGizmoRectangle(rect);
    CMDIChildWnd::OnMoving(side, rect);
}

BOOL ZENTChildWindowMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    return ZENTWindowBindingMFC::eraseBackground(*this);
}

void ZENTChildWindowMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CMDIChildWnd::OnSetFocus(oldWnd);
    getFocusSignal().fire(true);
}

void ZENTChildWindowMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CMDIChildWnd::OnKillFocus(newWnd);
    getFocusSignal().fire(false);
}

void ZENTChildWindowMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // The base class is not called, so the key gets no default handling from this window.
    dispatchFunctionKey(key, repeatCount, flags, ZENTWindowBindingMFC::keyModifiers(flags));
}

BOOL ZENTChildWindowMessageHandlerMFC::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    const std::uintptr_t cursor = systemCursorOf(getCursorKind());
    if (cursor == 0) {
        return CMDIChildWnd::OnSetCursor(wnd, hitTest, message);
    }
    // A null instance selects the predefined system cursors, which are shared and need no release.
    // Returning TRUE ends the cursor handling, so nothing replaces the cursor set here.
    SetCursor(LoadCursor(nullptr, cursor));
    return TRUE;
}

void ZENTChildWindowMessageHandlerMFC::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CMDIChildWnd::OnGetMinMaxInfo(info);
    // Set after the base call so that the base cannot overwrite it.
    info->ptMinTrackSize = POINT { minimumTrackSize, minimumTrackSize };
}
