#pragma once

// The integer rasteriser of the image views: turns the samples of a scan
// image into 32-bit pixels through a bounded colour table, nearest sample
// (truncation), in 16.16 fixed point for scaling and 13-bit fixed point for
// sine and cosine. ZENTVQImageScanControl draws through it; it is a class
// of its own so that it can be measured on plain memory.
//
// Every write is clipped to the target's pixels (and, for the rotated
// draws, to the clip rectangle), and every read stays inside the image's
// rows and columns in use, whatever the viewport asks for. Inner loops do
// no division, no call and allocate nothing: the column map, its runs and
// the flat copy of the colour table are kept between draws and only ever
// grow.
//
// Threads: one draw at a time per rasteriser (the view's drawing passes are
// serialised by its data mutexes and the render lock); the target's pixels
// must stay valid (a locked surface) for the call.

#include "ZENTVQImageViewport.h"

#include <cstdint>
#include <vector>

class ZENTPoint2;
class ZENTRenderSurface;

class ZENTVQImageRasteriser {
public:
    // Pixel (x, y) is first[y x pitch + x] for 0 <= x < width, 0 <= y < height.
    struct Pixels {
        std::uint32_t* first = nullptr;
        std::int64_t pitch = 0; // in pixels
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // The pixels of a locked surface (none for a null surface).
    static Pixels pixelsOf(ZENTRenderSurface* surface);

    // The plain scaled draw of the viewport (its surface field is not read).
    void drawScaled(const ZENTVQImageViewport& v, const Pixels& target, bool blend);
    // The quarter-turn draw by inverse mapping over the rotated bounding box,
    // clipped to the clip area's screen rectangle.
    void drawRightAngle(const ZENTVQImageViewport& v, const Pixels& target, const ZENTVQScanViewport& clip,
        std::uint32_t angle, const ZENTPoint2& pivot, bool blend) const;
    // The any-angle draw by scan conversion of the rotated data rectangle,
    // clipped likewise.
    void drawAnyAngle(const ZENTVQImageViewport& v, const Pixels& target, const ZENTVQScanViewport& clip,
        std::uint32_t angle, const ZENTPoint2& pivot, bool blend) const;

    // The even mix of a colour and the pixel below it, per channel rounded
    // down, alpha 0xFF.
    static std::uint32_t blendColours(std::uint32_t colour, std::uint32_t below)
    {
        return 0xFF000000u | (((colour & 0xFEFEFEu) >> 1) + ((below & 0xFEFEFEu) >> 1) + (colour & below & 0x010101u));
    }

    // trunc(sin(angle x 2 pi / 8192) x 8192) and likewise for the cosine.
    static void getFixedSineCosine(std::uint32_t angle, std::int32_t& s, std::int32_t& c);

private:
    std::vector<std::int32_t> m_columnMap;
    // A magnified row's runs of pixels showing one sample (column, length).
    std::vector<std::int32_t> m_runs;
    // The colour table's entries copied flat for the scaled draw's pixel
    // loops.
    std::vector<std::uint32_t> m_flatTable;
};
