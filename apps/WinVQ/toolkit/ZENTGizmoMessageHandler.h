#pragma once

// The portable half of a gizmo's platform window. The window turns its
// messages into event values and fires the matching signal here; attach
// connects one slot per signal to the gizmo's virtual operation for it, so a
// derived gizmo receives each event in its override. The gizmo in turn asks
// the handler to move, resize, show and focus the window.
//
// Signals call their slots newest first: a key or mouse listener added after
// attach hears each event before the gizmo. A signal owns its slots and
// deletes them with the handler; there is no disconnection, so listeners
// must outlive the handler.
//
// A plain handler (the class factory's row "ZENTGizmoMessageHandler" makes
// this class itself) has no platform window: moving and resizing it only
// report the new location and window size back to the gizmo through the
// location and window-size signals, and showing and focusing do nothing.
// The window classes override these operations.
//
// Owned by its gizmo's window, dialog or control, which deletes it. User-
// interface thread only; nothing here is locked.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTGizmo.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"

#include <cstdint>

class ZENTGizmoKeyListener;
class ZENTGizmoMouseListener;

class ZENTGizmoMessageHandler : public ZENTObject {
public:
    using PointSignal = Nods<const ZENTPoint2&>;
    using SizeSignal = Nods<const ZENTSize2&>;
    using PaintSignal = Nods<const ZENTPaintEvent&>;
    using KeySignal = Nods<const ZENTKeyEvent&>;
    using MouseSignal = Nods<const ZENTMouseEvent&>;
    using FlagSignal = Nods<bool>;

    // No gizmo, every signal empty.
    ZENTGizmoMessageHandler() = default;
    // The shared auto-repeat listener forgets the gizmo's held events,
    // which came through this handler's signals.
    ~ZENTGizmoMessageHandler() override;
    ZENTGizmoMessageHandler(const ZENTGizmoMessageHandler&) = delete;
    ZENTGizmoMessageHandler& operator=(const ZENTGizmoMessageHandler&) = delete;

    // Stores the gizmo (not owned) and connects each signal to the gizmo's
    // operation: size to sizeChanged, window size to windowSizeChanged,
    // location to locationChanged, position to positionChanged, paint,
    // compose, key down, key up, character, focus to setHasFocus, mouse
    // move to mouseMoved, mouse button, mouse wheel, shown to setIsShown.
    void attach(ZENTGizmo* gizmo);
    ZENTGizmo* getGizmo() const { return m_gizmo; }

    // Connects the listener's three operations to the matching signals.
    void addKeyListener(ZENTGizmoKeyListener* listener);
    void addMouseListener(ZENTGizmoMouseListener* listener);

    // Called by every window's key-down handling after its own: a function
    // key F1 to F12 (0x70 to 0x7B) goes to the gizmo's functionKey, which
    // climbs to the parent window. A ZENTException escaping from there is
    // shown in the internal-error box under the render-request lock and
    // deleted. Other keys, and a handler without a gizmo, do nothing.
    void dispatchFunctionKey(
        std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers);

    // The signals the platform window fires. Event values pass by constant
    // reference; exceptions from the slots reach the firing window.
    PointSignal& getLocationSignal() { return m_locationSignal; } // window moved: new window origin
    PointSignal& getPositionSignal() { return m_positionSignal; } // window moved: new content origin
    SizeSignal& getWindowSizeSignal() { return m_windowSizeSignal; } // resized: new window size
    SizeSignal& getSizeSignal() { return m_sizeSignal; } // resized: new content size
    PaintSignal& getPaintSignal() { return m_paintSignal; }
    PaintSignal& getComposeSignal() { return m_composeSignal; }
    KeySignal& getKeyDownSignal() { return m_keyDownSignal; }
    KeySignal& getKeyUpSignal() { return m_keyUpSignal; }
    KeySignal& getCharacterSignal() { return m_characterSignal; }
    FlagSignal& getFocusSignal() { return m_focusSignal; } // gained (true) or lost the keyboard focus
    MouseSignal& getMouseMoveSignal() { return m_mouseMoveSignal; }
    MouseSignal& getMouseButtonSignal() { return m_mouseButtonSignal; }
    MouseSignal& getMouseWheelSignal() { return m_mouseWheelSignal; }
    FlagSignal& getShownSignal() { return m_shownSignal; } // the application became active (true) or inactive

    // The platform window's operations; see the class comment for the
    // plain handler's.
    virtual void setWindowSize(const ZENTSize2& windowSize);
    virtual void setLocation(const ZENTPoint2& location);
    virtual void setFocus();
    // Calls the gizmo's handlerNotification; nothing without a gizmo.
    virtual void notifyGizmo();
    // Makes the platform window; a plain handler has none.
    virtual void create();
    virtual void destroy();
    // Places the window from a rectangle in design units; only the child
    // window's handler does.
    virtual void setRectangleInDesignUnits(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    virtual void show(bool visible);
    // Puts the platform window above its siblings; a plain handler has
    // none, so nothing happens.
    virtual void raise();

    // The function keys F1 to F12.
    static constexpr std::uint32_t keyF1 = 0x70;
    static constexpr std::uint32_t keyF12 = 0x7B;

private:
    ZENTGizmo* m_gizmo = nullptr; // not owned
    PointSignal m_locationSignal;
    PointSignal m_positionSignal;
    SizeSignal m_windowSizeSignal;
    SizeSignal m_sizeSignal;
    PaintSignal m_paintSignal;
    PaintSignal m_composeSignal;
    KeySignal m_keyDownSignal;
    KeySignal m_keyUpSignal;
    KeySignal m_characterSignal;
    FlagSignal m_focusSignal;
    MouseSignal m_mouseMoveSignal;
    MouseSignal m_mouseButtonSignal;
    MouseSignal m_mouseWheelSignal;
    FlagSignal m_shownSignal;
};

ZENT_CLASS_KEY(ZENTGizmoMessageHandler)
