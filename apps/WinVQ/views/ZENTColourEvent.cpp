/*
 * Stores the colour word unchanged, with no check on its alpha byte.
 */
#include "ZENTColourEvent.h"

ZENTColourEvent::ZENTColourEvent(std::uint32_t colour)
    : m_colour(colour)
{
}
