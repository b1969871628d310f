#include "ZENTWindowBindingMFC.h"

#include "ZENTException.h"
#include "ZENTKeyEvent.h"

#include "MfcInput.h"

using namespace outside::mfc;

namespace ZENTWindowBindingMFC {

namespace {

// The window a gizmo's location and position are measured against: the
// window of its parent gizmo. A document child's own parent is the frame's
// client pane, which starts below the frame's top edge, while its gizmo's
// parent is the frame: measured against the pane, the location would miss
// that offset and the gizmo's buffer would be presented above its window.
// Without a parent gizmo's window, the platform parent.
const CWnd* referenceWindowOf(const CWnd& window)
{
    if (const auto* handler = dynamic_cast<const ZENTGizmoMessageHandler*>(&window)) {
        if (const CWnd* parent = parentWindowOf(handler->getGizmo())) {
            return parent;
        }
    }
    return window.GetParent();
}

} // namespace

RECT windowRectangle(const ZENTPoint2& origin, const ZENTSize2& windowSize)
{
    return RECT { origin.getX(), origin.getY(), origin.getX() + windowSize.getdX(),
        origin.getY() + windowSize.getdY() };
}

void moveRelativeToParentOuterCorner(CWnd& window, const ZENTPoint2& p)
{
    POINT target { p.getX(), p.getY() };
    if (const CWnd* reference = referenceWindowOf(window)) {
        RECT outer;
        reference->GetWindowRect(&outer);
        target.x += outer.left;
        target.y += outer.top;
        // The platform places a child in its own parent's client area.
        if (const CWnd* parent = window.GetParent()) {
            parent->ScreenToClient(&target);
        }
    }
    window.SetWindowPos(nullptr, target.x, target.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void resize(CWnd& window, const ZENTSize2& windowSize)
{
    window.SetWindowPos(nullptr, 0, 0, windowSize.getdX(), windowSize.getdY(), SWP_NOMOVE | SWP_NOZORDER);
}

BOOL eraseBackground(ZENTGizmoMessageHandler& handler)
{
    const ZENTGizmo* gizmo = handler.getGizmo();
    if (gizmo == nullptr || !gizmo->getIsBuffered()) {
        return FALSE;
    }
    handler.getComposeSignal().fire(ZENTPaintEvent(false, false, false));
    return TRUE;
}

std::uint32_t keyModifiers(UINT flags)
{
    return ZENTKeyEvent::computeModifiers(
        GetKeyState(static_cast<int>(VK_CONTROL)) < 0, GetKeyState(static_cast<int>(VK_SHIFT)) < 0, flags);
}

void reportMove(CWnd& window, ZENTGizmoMessageHandler& handler, int x, int y)
{
    POINT origin { x, y };
    RECT outer;
    window.GetWindowRect(&outer);
    RECT referenceOuter {};
    if (const CWnd* reference = referenceWindowOf(window)) {
        origin = POINT { 0, 0 };
        window.ClientToScreen(&origin);
        reference->ScreenToClient(&origin);
        reference->GetWindowRect(&referenceOuter);
    }
    handler.getPositionSignal().fire(ZENTPoint2(origin.x, origin.y));
    handler.getLocationSignal().fire(ZENTPoint2(outer.left - referenceOuter.left, outer.top - referenceOuter.top));
}

void destroyFromDestructor(ZENTGizmoMessageHandler& handler) noexcept
{
    try {
        handler.destroy();
    } catch (ZENTException* exception) {
        delete exception;
    }
}

CWnd* parentWindowOf(const ZENTGizmo* gizmo)
{
    ZENTGizmo* parent = gizmo == nullptr ? nullptr : gizmo->getParent();
    ZENTGizmoMessageHandler* handler = parent == nullptr ? nullptr : parent->getMessageHandler();
    return dynamic_cast<CWnd*>(handler);
}

} // namespace ZENTWindowBindingMFC
