#pragma once

// What the process tests read in the screen images the program
// writes: boxes of the 1280 x 1024 screen compared by their channel means
// or pixel by pixel.

#include "BmpCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ScreenImageTest {

// A box (left, top, right, bottom) of the screen.
using Box = std::array<int, 4>;

// The mean of each colour channel (red, green, blue) over a box.
inline std::array<double, 3> channelMeans(const outside::bmp::Image& image, const Box& box)
{
    std::array<double, 3> sum {};
    for (int y = box[1]; y < box[3]; ++y) {
        for (int x = box[0]; x < box[2]; ++x) {
            const std::uint32_t p = image.at(x, y);
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
        }
    }
    const double n = double(box[2] - box[0]) * double(box[3] - box[1]);
    return { sum[0] / n, sum[1] / n, sum[2] / n };
}

// The largest difference of the channel means of two boxes of one image.
inline double meanDifference(const outside::bmp::Image& image, const Box& a, const Box& b)
{
    const auto m = channelMeans(image, a);
    const auto n = channelMeans(image, b);
    return std::max({ std::abs(m[0] - n[0]), std::abs(m[1] - n[1]), std::abs(m[2] - n[2]) });
}

// The pixels of a box whose colour differs between two images.
inline int changedPixels(const outside::bmp::Image& a, const outside::bmp::Image& b, const Box& box)
{
    int changed = 0;
    for (int y = box[1]; y < box[3]; ++y) {
        for (int x = box[0]; x < box[2]; ++x) {
            changed += (a.at(x, y) & 0xFFFFFFu) != (b.at(x, y) & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return changed;
}

} // namespace ScreenImageTest
