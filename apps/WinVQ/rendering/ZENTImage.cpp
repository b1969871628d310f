/*
 * Stores pixels row by row in one array and gives each pixel back as a word, a grey level or a
 * 5:6:5 value. The two conversions read through getPixel, and getPixel and setPixel both find
 * their word through getIndex, so one test guards them all. setColumn tests a whole column once
 * and then writes directly. allocate must have run before any of them succeeds.
 */
#include "ZENTImage.h"

bool ZENTImage32Bit::getIndex(std::uint32_t x, std::uint32_t y, std::size_t& index) const
{
    // The recorded size decides what lies inside; the buffer must hold it
    // too, so that a size changed without a new allocate never reads or
    // writes past the buffer.
    if (!getIsInside(x, y) || !m_pixels || x >= m_allocatedWidth || y >= m_allocatedHeight) {
        return false;
    }
    // A row's step is the allocated width, not the recorded one: in a buffer 4 wide, pixel (1, 2)
    // is word 2 * 4 + 1 = 9, even after setWidth(3).
    index = static_cast<std::size_t>(y) * m_allocatedWidth + x;
    return true;
}

bool ZENTImage32Bit::getPixel(std::uint32_t x, std::uint32_t y, std::uint32_t* out)
{
    std::size_t index = 0;
    if (!getIndex(x, y, index)) {
        return false;
    }
    *out = m_pixels[index];
    return true;
}

bool ZENTImage32Bit::getGreyLevel(std::uint32_t x, std::uint32_t y, unsigned char* out)
{
    std::uint32_t pixel = 0;
    if (!getPixel(x, y, &pixel)) {
        return false;
    }
    // 0x00102030 gives (48 + 32 + 16) / 3 = 32.
    const std::uint32_t blue = pixel & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    *out = static_cast<unsigned char>((blue + green + red) / 3);
    return true;
}

bool ZENTImage32Bit::getPixelRGB565(std::uint32_t x, std::uint32_t y, unsigned short* out)
{
    std::uint32_t pixel = 0;
    if (!getPixel(x, y, &pixel)) {
        return false;
    }
    // 0x00FF8040 packs as 31 << 11, 32 << 5 and 8, together 0xFC08.
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t blue = pixel & 0xFFu;
    *out = static_cast<unsigned short>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    return true;
}

void ZENTImage32Bit::allocate()
{
    // Sizes drop to zero before the new allocation, so that if it fails getIndex refuses every
    // pixel.
    m_pixels.reset();
    m_allocatedWidth = 0;
    m_allocatedHeight = 0;
    const std::size_t words = static_cast<std::size_t>(getWidth()) * getHeight();
    m_pixels.reset(new std::uint32_t[words == 0 ? 1 : words]);
    m_allocatedWidth = getWidth();
    m_allocatedHeight = getHeight();
}

bool ZENTImage32Bit::setPixel(std::uint32_t x, std::uint32_t y, std::uint32_t value)
{
    std::size_t index = 0;
    if (!getIndex(x, y, index)) {
        return false;
    }
    m_pixels[index] = value;
    return true;
}

bool ZENTImage32Bit::setColumn(std::uint32_t x, const std::uint32_t* values)
{
    // Only the recorded rows are written, so a recorded height below the allocated one is
    // accepted; height 0 succeeds and writes nothing.
    if (!m_pixels || x >= getWidth() || x >= m_allocatedWidth || getHeight() > m_allocatedHeight) {
        return false;
    }
    for (std::uint32_t y = 0; y < getHeight(); ++y) {
        m_pixels[static_cast<std::size_t>(y) * m_allocatedWidth + x] = values[y];
    }
    return true;
}
