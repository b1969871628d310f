#pragma once

// What the platform windows of child windows, dialogs and controls share:
// placing a window relative to its parent's outer corner, the background
// erase that makes a buffered gizmo compose, and the modifiers of a key
// message. User-interface thread only.

#include "ZENTGizmoMessageHandler.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"

#include "MfcWnd.h"

#include <cstdint>

namespace ZENTWindowBindingMFC {

// The window rectangle with the corner at origin and the gizmo's window
// size.
outside::mfc::RECT windowRectangle(const ZENTPoint2& origin, const ZENTSize2& windowSize);

// Moves the window so that its outer top-left corner lies at p relative to
// the outer top-left corner of its parent window: the window of its parent
// gizmo when it has one (for a dialog or child window, the frame, not the
// frame's client pane that holds it), else its platform parent. The platform
// places a child relative to its parent's client area. Size and z-order
// stay; a window without a parent is placed at p.
void moveRelativeToParentOuterCorner(outside::mfc::CWnd& window, const ZENTPoint2& p);

// Resizes the window without moving it or changing its z-order.
void resize(outside::mfc::CWnd& window, const ZENTSize2& windowSize);

// A buffered gizmo composes its buffered children (compose signal with
// three false flags) and the background counts as erased; otherwise it is
// not erased.
outside::mfc::BOOL eraseBackground(ZENTGizmoMessageHandler& handler);

// The modifiers of a key-down message: Ctrl and Shift as held now, and
// auto-repeat from the message's flags.
std::uint32_t keyModifiers(outside::mfc::UINT flags);

// The move message of a child window or dialog: the position signal with
// the client origin in the parent's client coordinates, then the location
// signal with the window's outer corner less the parent window's, the
// parent window being the one moveRelativeToParentOuterCorner measures
// against; (x, y) is the client origin in the platform parent's client
// area, used as is when there is no parent window.
void reportMove(outside::mfc::CWnd& window, ZENTGizmoMessageHandler& handler, int x, int y);

// The destructors' destroy: a ZENTException is deleted, never thrown on.
void destroyFromDestructor(ZENTGizmoMessageHandler& handler) noexcept;

// The window of the gizmo's parent's handler, when it is a platform window.
outside::mfc::CWnd* parentWindowOf(const ZENTGizmo* gizmo);

} // namespace ZENTWindowBindingMFC
