/*
 * Clamps the size and allocates cleared pixels; m_pixels needs m_width and m_height declared
 * before it.
 */
#include "ZENTMonochromeImage.h"

#include <algorithm>

ZENTMonochromeImage::ZENTMonochromeImage(std::int32_t width, std::int32_t height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(std::size_t(m_width) * std::size_t(m_height), 0)
{
}
