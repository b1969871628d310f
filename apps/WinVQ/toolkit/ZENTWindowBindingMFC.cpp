#include "ZENTWindowBindingMFC.h"

#include "ZENTException.h"
#include "ZENTKeyEvent.h"

#include "MfcInput.h"

using namespace outside::mfc;

namespace ZENTWindowBindingMFC {

RECT windowRectangle(const ZENTPoint2& origin, const ZENTSize2& windowSize)
{
    return RECT { origin.getX(), origin.getY(), origin.getX() + windowSize.getdX(),
        origin.getY() + windowSize.getdY() };
}

void moveRelativeToParentOuterCorner(CWnd& window, const ZENTPoint2& p)
{
    int x = p.getX();
    int y = p.getY();
    if (const CWnd* parent = window.GetParent()) {
        RECT outer;
        parent->GetWindowRect(&outer);
        RECT client;
        parent->GetClientRect(&client);
        parent->ClientToScreen(&client);
        x -= client.left - outer.left;
        y -= client.top - outer.top;
    }
    window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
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
    handler.getPositionSignal().fire(ZENTPoint2(x, y));
    RECT outer;
    window.GetWindowRect(&outer);
    RECT parentOuter {};
    if (const CWnd* parent = window.GetParent()) {
        parent->GetWindowRect(&parentOuter);
    }
    handler.getLocationSignal().fire(ZENTPoint2(outer.left - parentOuter.left, outer.top - parentOuter.top));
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
