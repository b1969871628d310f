#pragma once

// The small records that some settings pack into one 32-bit stored word
// (the defect-primitive points, angles and characters, and the T-scan group
// values). Every field set to all ones means "none", which is also what a
// default record holds.
//
// The stored word is built with explicit shifts and masks (never bit
// fields), because its layout is written into settings files and macro
// lines and must not depend on the compiler:
//
//   PackedField9x7x16    first  bits 23-31, second bits 16-22,
//                        third (16-bit two's complement) bits 0-15
//   PackedField9x7x16u   as above, third unsigned
//   PackedField9x16      first  bits 16-24, second bits 0-15, rest zero
//   PackedField10x10     first  bits 10-19, second bits 0-9, rest zero
//
// Packing keeps only each field's width; unpacking is its exact inverse for
// every field value that fits.

#include <cstdint>

// A defect primitive's number (511 none), a point number within it (127
// none) and the point's signed value.
struct PackedField9x7x16 {
    std::uint32_t first = 511;
    std::uint32_t second = 127;
    std::int32_t third = -1;

    constexpr std::uint32_t toWord() const
    {
        return ((first & 0x1FFu) << 23) | ((second & 0x7Fu) << 16) | (std::uint32_t(third) & 0xFFFFu);
    }
    static constexpr PackedField9x7x16 fromWord(std::uint32_t word)
    {
        return { word >> 23, (word >> 16) & 0x7Fu, std::int32_t(std::int16_t(std::uint16_t(word & 0xFFFFu))) };
    }
};

// A defect primitive's number (511 none) and an angle value (65535 none).
struct PackedField9x16 {
    std::uint32_t first = 511;
    std::uint32_t second = 65535;

    constexpr std::uint32_t toWord() const { return ((first & 0x1FFu) << 16) | (second & 0xFFFFu); }
    static constexpr PackedField9x16 fromWord(std::uint32_t word) { return { (word >> 16) & 0x1FFu, word & 0xFFFFu }; }
};

// A defect primitive's number (511 none), a character position (127 none)
// and one 16-bit character of the primitive's text.
struct PackedField9x7x16u {
    std::uint32_t first = 511;
    std::uint32_t second = 127;
    std::uint32_t third = 65535;

    constexpr std::uint32_t toWord() const
    {
        return ((first & 0x1FFu) << 23) | ((second & 0x7Fu) << 16) | (third & 0xFFFFu);
    }
    static constexpr PackedField9x7x16u fromWord(std::uint32_t word)
    {
        return { word >> 23, (word >> 16) & 0x7Fu, word & 0xFFFFu };
    }
};

// The two 10-bit numbers of a T-scan group value (1023 none).
struct PackedField10x10 {
    std::uint32_t first = 1023;
    std::uint32_t second = 1023;

    constexpr std::uint32_t toWord() const { return ((first & 0x3FFu) << 10) | (second & 0x3FFu); }
    static constexpr PackedField10x10 fromWord(std::uint32_t word) { return { (word >> 10) & 0x3FFu, word & 0x3FFu }; }
};
