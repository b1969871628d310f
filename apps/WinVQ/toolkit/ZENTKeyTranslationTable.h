#pragma once

// Which character a key types, by shift state and virtual-key code, for
// the control windows that turn key-down messages into key events. The
// table is read from the keyboard layout when the first window of its class
// is made, so that a key down can report the character of the unshifted key
// (the A key gives 'a' with or without Shift); keys that type no character
// get the toolkit's codes for the arrows, Delete, Home and End.
//
// Each window class that translates keys keeps its own static table. Built
// and read on the user-interface thread only, without a lock.

#include "ZENTSequence.h"

#include <cstdint>
#include <optional>

class ZENTKeyTranslationTable {
public:
    // Shift state x 256 + virtual-key code.
    static constexpr std::uint32_t numberOfEntries = 512;
    static constexpr unsigned char noCharacter = 255;

    // Builds the table unless it is built already.
    void build();
    bool getIsBuilt() const { return m_isBuilt; }
    // The character the key index types; noCharacter when none is known or
    // the index is 512 or more.
    unsigned char getCharacter(std::uint32_t index) const;

    // The key-down event code of virtual key k with its modifiers, or
    // nothing for a key that is neither in the table nor one of the keys
    // without a character. Keys without a character report no modifiers.
    struct KeyDown {
        std::uint16_t code;
        std::uint32_t modifiers;
    };
    std::optional<KeyDown> translateKeyDown(std::uint32_t key, std::uint32_t modifiers) const;

    // The low byte of a key or character code, sign-extended to 16 bits as
    // the key-up and character events carry it (0xE9 becomes 0xFFE9).
    static std::uint16_t signExtendLowByte(std::uint32_t code)
    {
        return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(code & 0xFFu)));
    }

private:
    ZENTSequence<unsigned char> m_table;
    bool m_isBuilt = false;
};
