#pragma once

// What a colour signal carries: one colour as a 32-bit 0xAARRGGBB word.
// The colour swatch and the colour block fire it on their colour signals
// (Nods<const ZENTColourEvent&>); the colour-map dialog connects those
// signals to the colour-map sphere and to the swatch's recent colours.
// A plain value; not locked.

#include <cstdint>

class ZENTColourEvent {
public:
    explicit ZENTColourEvent(std::uint32_t colour = 0);

    std::uint32_t getColour() const { return m_colour; }
    void setColour(std::uint32_t colour) { m_colour = colour; }

private:
    std::uint32_t m_colour;
};
