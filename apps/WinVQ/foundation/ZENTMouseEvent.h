#pragma once

// A mouse event as a window reports it to its gizmo: what happened (action),
// which button or buttons, the Ctrl and Shift keys, where in the window's
// client area, the wheel steps, and whether it is a synthetic repetition.
//
// Its one-line text form, "%d, %d, (%d, %d) %d, %d" (action, buttons, x, y,
// modifiers, wheel steps), is what macros record and replay. Positions in
// the text are scaled to 0..65536 across monitor 0, so that a macro lands at
// the same place on another resolution; the monitor's size is read once per
// process (separately by toString and fromString) and kept. The gizmo and
// the repeat flag are not part of the text.
//
// A plain value: copy it freely; not locked.

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTGizmo;

class ZENTMouseEvent {
public:
    static constexpr std::int32_t actionButtonDown = 0;
    static constexpr std::int32_t actionButtonUp = 1;
    static constexpr std::int32_t actionDoubleClick = 2;
    static constexpr std::int32_t actionMove = 3;
    static constexpr std::int32_t actionWheel = 4;
    static constexpr std::int32_t actionNone = 5;

    static constexpr std::uint32_t buttonLeft = 1;
    static constexpr std::uint32_t buttonMiddle = 2;
    static constexpr std::uint32_t buttonRight = 4;

    static constexpr std::uint32_t modifierCtrl = 1;
    static constexpr std::uint32_t modifierShift = 2;

    ZENTMouseEvent() = default;
    // buttons: for down, up and double click the button; for move and wheel
    // the mask of held buttons. wheelSteps: positive away from the user.
    ZENTMouseEvent(ZENTGizmo* gizmo, std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers,
        const ZENTPoint2& position, std::int32_t wheelSteps, bool repeat);
    ZENTMouseEvent(const ZENTMouseEvent&) = default;
    ZENTMouseEvent& operator=(const ZENTMouseEvent&) = default;
    virtual ~ZENTMouseEvent() = default;

    // Every field back to its default.
    virtual void reset();

    ZENTGizmo* getGizmo() const { return m_gizmo; }
    std::int32_t getAction() const { return m_action; }
    std::uint32_t getButtons() const { return m_buttons; }
    std::uint32_t getModifiers() const { return m_modifiers; }
    const ZENTPoint2& getPosition() const { return m_position; }
    int getX() const { return m_position.getX(); }
    int getY() const { return m_position.getY(); }
    std::int32_t getWheelSteps() const { return m_wheelSteps; }
    bool getRepeat() const { return m_repeat; }

    // True when every bit of mask is set in the modifiers.
    bool hasModifiers(std::uint32_t mask) const { return (m_modifiers & mask) == mask; }

    // Writes the text form into out.
    void toString(ZENTString& out) const;
    // Reads the text form. Throws
    // ZENTExceptionZENTMouseActionSetFromStringFailBadString unless all six
    // numbers read (the fields read before the failure keep their new
    // values; the position changes only on success). A number beyond 32 bits
    // does not read. The gizmo and the repeat flag are left as they are.
    void fromString(const ZENTString& text);

private:
    ZENTGizmo* m_gizmo = nullptr; // not owned
    std::int32_t m_action = actionNone;
    std::uint32_t m_buttons = 0;
    std::uint32_t m_modifiers = 0;
    ZENTPoint2 m_position;
    std::int32_t m_wheelSteps = 0;
    bool m_repeat = false;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionZENTMouseActionSetFromStringFailBadString, ZENTException,
    "ZENTExceptionZENTMouseActionSetFromStringFailBadString")
