#pragma once

// A stored boolean image, one byte a pixel (0 or 1): the defect mask of the
// evaluation tools, into which detected regions and preset defects are
// painted. Coordinates outside the image read as clear and are ignored on
// writing, so callers may paint shapes that overlap the edge.
//
// Owns its pixels. Not locked: its owner uses it on one thread.

#include "IImage.h"

#include <cstdint>
#include <vector>

class ZENTMonochromeImage final : public IImage<bool> {
public:
    // All pixels clear. A negative size counts as 0.
    ZENTMonochromeImage(std::int32_t width, std::int32_t height);
    ~ZENTMonochromeImage() = default;

    std::int32_t getWidth() const override { return m_width; }
    std::int32_t getHeight() const override { return m_height; }
    bool getPixel(std::int32_t x, std::int32_t y) const override
    {
        return contains(x, y) && m_pixels[index(x, y)] != 0;
    }
    virtual void setPixel(std::int32_t x, std::int32_t y, bool value)
    {
        if (contains(x, y)) {
            m_pixels[index(x, y)] = value ? 1 : 0;
        }
    }

private:
    bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    std::size_t index(std::int32_t x, std::int32_t y) const
    {
        return std::size_t(y) * std::size_t(m_width) + std::size_t(x);
    }

    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<std::uint8_t> m_pixels; // row by row
};
