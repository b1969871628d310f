#pragma once

// The platform window of a child window (ZENTChildWindow): a document child
// of the main frame that turns its messages into the signals of its
// handler. The window system draws no frame or caption for it (its non-
// client paint makes the gizmo present its buffer and title bar instead),
// and the user can neither move nor resize it: the sizing and moving
// rectangles are overwritten with the gizmo's own. It shows the system
// cursor of its cursor kind (0 to 10; 11 and above: its own), resizes the
// children that fill it when it is resized, and can be placed from a
// rectangle in design units.
//
// Owned by its child window; the destructor destroys the window, and the
// window never deletes the object. User-interface thread only.

#include "ZENTChildWindowMessageHandler.h"
#include "ZENTException.h"

#include "MfcFrame.h"

#include <cstdint>

class ZENTChildWindowMessageHandlerMFC : public outside::mfc::CMDIChildWnd, public ZENTChildWindowMessageHandler {
public:
    static constexpr const char16_t* windowText = u"ZENTChildWindow";
    // Child, caption, sizing border; hidden.
    static constexpr outside::mfc::DWORD windowStyle = 0x40C40000;
    static constexpr int minimumTrackSize = 32;

    ZENTChildWindowMessageHandlerMFC() = default;
    ~ZENTChildWindowMessageHandlerMFC() override;

    void setWindowSize(const ZENTSize2& windowSize) override;
    // Places the window's outer corner at the location relative to the
    // parent window's outer corner.
    void setLocation(const ZENTPoint2& location) override;
    void setFocus() override;
    // Makes the hidden window at the gizmo's position and window size in the
    // handler's frame (the application's main window when none). Throws
    // ZENTExceptionChildWindowMessageHandlerCreateFail when that fails.
    void create() override;
    void destroy() override;
    // Left and top come from the design rectangle pushed in by the parent's
    // content origin; right and bottom stay where the design rectangle puts
    // them. Throws ZENTExceptionGizmoInvalidClientCoordinate when the gizmo
    // is not directly under the root.
    void setRectangleInDesignUnits(
        std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
    void show(bool visible) override;
    void raise() override;

    // Holds back the non-client paint only.
    outside::mfc::BOOL PreTranslateMessage(outside::mfc::MSG* msg) override;

    // The system cursor of a cursor kind 0 to 10; 0 for the others.
    static std::uintptr_t systemCursorOf(std::uint32_t kind);

protected:
    int OnCreate(outside::mfc::CREATESTRUCT* createStruct) override;
    void OnPaint() override;
    void OnNcPaint() override;
    outside::mfc::BOOL OnNcActivate(outside::mfc::BOOL active) override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    void OnSizing(outside::mfc::UINT side, outside::mfc::RECT* rect) override;
    void OnMove(int x, int y) override;
    void OnMoving(outside::mfc::UINT side, outside::mfc::RECT* rect) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    outside::mfc::BOOL OnSetCursor(
        outside::mfc::CWnd* wnd, outside::mfc::UINT hitTest, outside::mfc::UINT message) override;
    void OnGetMinMaxInfo(outside::mfc::MINMAXINFO* info) override;

private:
    // The gizmo's own rectangle, over whatever the user proposed.
    void keepGizmoRectangle(outside::mfc::RECT* rect) const;
    void resizeChildren();
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionChildWindowMessageHandlerCreateFail, ZENTException, "ZENTExceptionChildWindowMessageHandlerCreateFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionGizmoInvalidClientCoordinate, ZENTException, "ZENTExceptionGizmoInvalidClientCoordinate")
