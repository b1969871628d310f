#pragma once

// A key as a window reports it to its gizmo: the gizmo of the window that
// received it, whether it went down (or was typed as a character) or up,
// the key, and the modifiers held.
//
// The key is a character code, or one of the toolkit's codes for keys that
// have no character (the arrows, Delete, Home, End); Tab, Enter and Space
// keep their character codes. The modifiers are bits: Ctrl, Shift, and
// auto-repeat when the key was already down. The flag is false in every
// event a window makes.
//
// A plain value: copy it freely; not locked.

#include <cstdint>

class ZENTGizmo;

class ZENTKeyEvent {
public:
    static constexpr std::uint32_t kindDown = 0; // key down, or a character
    static constexpr std::uint32_t kindUp = 1;

    static constexpr std::uint32_t modifierCtrl = 1;
    static constexpr std::uint32_t modifierShift = 2;
    static constexpr std::uint32_t modifierAutoRepeat = 4;

    static constexpr std::uint16_t keyTab = 9;
    static constexpr std::uint16_t keyEnter = 13;
    static constexpr std::uint16_t keySpace = 32;
    static constexpr std::uint16_t keyLeftArrow = 0x80;
    static constexpr std::uint16_t keyUpArrow = 0x81;
    static constexpr std::uint16_t keyRightArrow = 0x82;
    static constexpr std::uint16_t keyDownArrow = 0x83;
    static constexpr std::uint16_t keyDelete = 0x84;
    static constexpr std::uint16_t keyHome = 0x85;
    static constexpr std::uint16_t keyEnd = 0x86;

    ZENTKeyEvent(ZENTGizmo* gizmo, std::uint32_t kind, std::uint16_t key, std::uint32_t modifiers, bool flag)
        : m_gizmo(gizmo)
        , m_kind(kind)
        , m_key(key)
        , m_modifiers(modifiers)
        , m_flag(flag)
    {
    }

    ZENTGizmo* getGizmo() const { return m_gizmo; }
    std::uint32_t getKind() const { return m_kind; }
    std::uint16_t getKey() const { return m_key; }
    std::uint32_t getModifiers() const { return m_modifiers; }
    bool getFlag() const { return m_flag; }

    // The modifiers of a key message: Ctrl and Shift as held, and
    // auto-repeat when the message's flags carry the previous-state bit
    // (0x4000: the key was already down).
    static constexpr std::uint32_t computeModifiers(bool ctrlHeld, bool shiftHeld, std::uint32_t messageFlags)
    {
        return (ctrlHeld ? modifierCtrl : 0u) | (shiftHeld ? modifierShift : 0u)
            | ((messageFlags & previousStateBit) != 0 ? modifierAutoRepeat : 0u);
    }

private:
    static constexpr std::uint32_t previousStateBit = 0x4000;

    ZENTGizmo* m_gizmo; // not owned
    std::uint32_t m_kind;
    std::uint16_t m_key;
    std::uint32_t m_modifiers;
    bool m_flag;
};
