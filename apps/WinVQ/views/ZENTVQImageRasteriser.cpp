// The plain scaled draw of the image rasteriser.
//
// The column steps follow one pattern for every row, so the draw first maps
// each output pixel of the visible part of a row to its source column (by
// the 16.16 accumulators) and then fills the rows from that map: clipping
// to the surface costs nothing per pixel, and the rows need no division.
#include "ZENTVQImageRasteriser.h"

#include "ZENTImageScan.h"
#include "ZENTRenderSurface.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQImageRasteriserColour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

using ZENTVQImageRasteriserColour::FlatColour;
using ZENTVQImageRasteriserColour::TableColour;

constexpr std::int64_t one = 0x10000; // 1.0 in 16.16

template <bool Blend> void put(std::uint32_t& pixel, std::uint32_t colour)
{
    if constexpr (Blend) {
        pixel = ZENTVQImageRasteriser::blendColours(colour, pixel);
    } else {
        pixel = colour;
    }
}

// The fills of one row's span (its pixels left to right on the screen, a
// mirrored row's map already reversed).

// Pixel j takes sample source[j] (one pixel a sample, not mirrored).
template <bool Blend, class Colour>
void fillContiguous(std::uint32_t* span, const std::int32_t* source, std::int64_t count, const Colour& colourOf)
{
    for (std::int64_t j = 0; j < count; ++j) {
        put<Blend>(span[j], colourOf(source[j]));
    }
}

// Pixel j takes sample row[map[j]].
template <bool Blend, class Colour>
void fillMapped(
    std::uint32_t* span, const std::int32_t* row, const std::int32_t* map, std::int64_t count, const Colour& colourOf)
{
    for (std::int64_t j = 0; j < count; ++j) {
        put<Blend>(span[j], colourOf(row[map[j]]));
    }
}

// Run i covers runs[2i + 1] pixels with sample row[runs[2i]] (magnifying:
// one look-up a run).
template <bool Blend, class Colour>
void fillRuns(std::uint32_t* span, const std::int32_t* row, const std::int32_t* runs, std::int64_t runCount,
    const Colour& colourOf)
{
    for (std::int64_t i = 0; i < runCount; ++i) {
        const std::uint32_t colour = colourOf(row[runs[2 * i]]);
        const std::int32_t length = runs[2 * i + 1];
        for (std::int32_t j = 0; j < length; ++j) {
            put<Blend>(span[j], colour);
        }
        span += length;
    }
}

} // namespace

ZENTVQImageRasteriser::Pixels ZENTVQImageRasteriser::pixelsOf(ZENTRenderSurface* surface)
{
    Pixels pixels;
    if (surface == nullptr) {
        return pixels;
    }
    pixels.first = surface->getPixels();
    pixels.pitch = surface->getPitch() / 4;
    pixels.width = static_cast<std::int32_t>(std::min<std::int64_t>(surface->getSize().getdX(), pixels.pitch));
    pixels.height = surface->getSize().getdY();
    if (pixels.first == nullptr || pixels.width < 0 || pixels.height < 0) {
        pixels = Pixels {};
    }
    return pixels;
}

void ZENTVQImageRasteriser::getFixedSineCosine(std::uint32_t angle, std::int32_t& s, std::int32_t& c)
{
    const double radians = double(angle) * 6.283185307179586 / 8192.0;
    s = static_cast<std::int32_t>(std::trunc(std::sin(radians) * 8192.0));
    c = static_cast<std::int32_t>(std::trunc(std::cos(radians) * 8192.0));
}

void ZENTVQImageRasteriser::drawScaled(const ZENTVQImageViewport& v, const Pixels& target, bool blend)
{
    const std::int64_t W = v.screenSize.getdX();
    const std::int64_t H = v.screenSize.getdY();
    const std::int64_t ou = v.dataOrigin.getX();
    const std::int64_t ov = v.dataOrigin.getY();
    const std::int64_t w = v.dataSize.getdX();
    const std::int64_t h = v.dataSize.getdY();
    const std::int64_t sign = W >= 0 ? 1 : -1;

    // Data columns and rows before the image's first are dropped with the
    // pixels they would have covered.
    std::int64_t widthOut = std::abs(W);
    std::int64_t heightOut = H;
    std::int64_t u = ou;
    std::int64_t row0 = ov;
    std::int64_t columns = w;
    std::int64_t rows = h;
    std::int64_t x = v.screenCorner.getX();
    std::int64_t y = v.screenCorner.getY();
    if (ou < 0) {
        u = 0;
        columns = w + ou;
        widthOut = w == 0 ? 0 : std::abs(W) * columns / w;
        x = W > 0 ? x + W - widthOut : x - (std::abs(W) - widthOut);
    }
    if (ov < 0) {
        row0 = 0;
        rows = h + ov;
        heightOut = h == 0 ? 0 : std::abs(H) * rows / h;
        y = H > 0 ? y + H - heightOut : y - (std::abs(H) - heightOut);
    }
    if (w <= 0 || columns <= 0 || h <= 0 || rows <= 0 || widthOut <= 0 || heightOut <= 0) {
        return;
    }
    if (v.image == nullptr || v.colourLUT == nullptr || target.first == nullptr) {
        return;
    }
    const std::int64_t U = v.image->getNumberOfUSamples();
    const std::int64_t V = v.image->getNumberOfVSamples();
    if (u >= U || row0 >= V) {
        return;
    }

    // The visible output pixels k of a row (pixel x + sign x k) and rows r.
    std::int64_t kBegin = 0;
    std::int64_t kEnd = widthOut;
    if (sign > 0) {
        kBegin = std::max<std::int64_t>(0, -x);
        kEnd = std::min<std::int64_t>(kEnd, target.width - x);
    } else {
        kBegin = std::max<std::int64_t>(0, x - (target.width - 1));
        kEnd = std::min<std::int64_t>(kEnd, x + 1);
    }
    const std::int64_t rBegin = std::max<std::int64_t>(0, -y);
    const std::int64_t rEnd = std::min<std::int64_t>(heightOut, target.height - y);
    if (kBegin >= kEnd || rBegin >= rEnd) {
        return;
    }

    // Row step, lowered by one when the last row read would pass the data
    // rectangle's last row. (Testing the row after the last output row
    // instead lowers the step for every draw that reaches the image's bottom
    // and gives the first sample row one output row too many.)
    std::int64_t ys = ((rows << 16) / heightOut) + 1;
    const std::int64_t yStart = row0 << 16;
    if (ys * (heightOut - 1) + yStart >= ((row0 + rows) << 16)) {
        ys -= 1;
    }

    // Column map of the visible pixels, from the same accumulators.
    if (m_columnMap.size() < std::size_t(kEnd - kBegin)) {
        m_columnMap.resize(std::size_t(kEnd - kBegin));
    }
    std::int32_t* map = m_columnMap.data();
    // Reads stay inside both the data rectangle and the image.
    const std::int64_t lastColumn = std::min(U, u + columns) - 1;
    const auto put = [&](std::int64_t k, std::int64_t s) {
        if (k >= kBegin) {
            map[k - kBegin] = static_cast<std::int32_t>(std::min(u + s, lastColumn));
        }
    };
    const bool magnifying = columns <= widthOut;
    std::int64_t produced = 0;
    if (magnifying) {
        // Each source sample covers the pixels until its accumulator passes 1.
        // The samples read are counted, so the step needs no lowering near
        // the image's edge: lowered, it would give the first sample one pixel
        // too many and push the row out past the viewport.
        const std::int64_t xs = ((columns << 16) / widthOut) + 1;
        std::int64_t k = 0;
        std::int64_t accumulator = 0;
        for (std::int64_t s = 0; s < columns && k < kEnd; ++s) {
            do {
                put(k, s);
                ++k;
                accumulator += xs;
            } while (accumulator < one && k < kEnd);
            accumulator -= one;
        }
        produced = k;
    } else {
        // Each output pixel takes its sample, then the source moves on until
        // the accumulator passes 1.
        std::int64_t xs = ((widthOut << 16) / columns) + 1;
        if (xs * columns + (u << 16) >= (U << 16)) {
            xs -= 1;
        }
        std::int64_t s = 0;
        std::int64_t accumulator = 0;
        for (std::int64_t k = 0; k < kEnd; ++k) {
            put(k, s);
            do {
                ++s;
                accumulator += xs;
            } while (accumulator < one && s < columns);
            accumulator -= one;
        }
        produced = kEnd;
    }
    if (produced <= kBegin) {
        return;
    }
    const std::int64_t count = produced - kBegin;

    // The map in screen order: a mirrored row runs left from its first pixel.
    if (sign < 0) {
        std::reverse(map, map + count);
    }
    // One pixel a sample reads the row straight; a magnified row takes one
    // look-up a run of pixels; anything else reads through the map.
    enum class Fill { contiguous, mapped, runs };
    Fill fill = Fill::mapped;
    std::int64_t runCount = 0;
    bool contiguous = true;
    for (std::int64_t j = 1; j < count && contiguous; ++j) {
        contiguous = map[j] == map[0] + j;
    }
    if (contiguous) {
        fill = Fill::contiguous;
    } else if (magnifying) {
        if (m_runs.size() < std::size_t(2 * count)) {
            m_runs.resize(std::size_t(2 * count));
        }
        std::int32_t* runs = m_runs.data();
        for (std::int64_t j = 0; j < count; ++runCount) {
            std::int64_t length = 1;
            while (j + length < count && map[j + length] == map[j]) {
                ++length;
            }
            runs[2 * runCount] = map[j];
            runs[2 * runCount + 1] = static_cast<std::int32_t>(length);
            j += length;
        }
        // Runs of one or two pixels cost more than they save.
        if (2 * runCount <= count) {
            fill = Fill::runs;
        }
    }

    std::int32_t* const* imageRows = v.image->getRows();
    const ZENTVQBoundedColourLUT& lut = *v.colourLUT;
    const std::int32_t* const runs = m_runs.data();
    // Output rows of one sample row are alike: unless blended, the later
    // ones are copies of the first (a magnified image repeats each row).
    const auto drawRows = [&](const auto& colourOf, const ZENTVQImageRasteriserColour::FlatTable& flat) {
        std::int64_t previousSourceRow = -1;
        const std::uint32_t* previousSpan = nullptr;
        for (std::int64_t r = rBegin; r < rEnd; ++r) {
            const std::int64_t sourceRow = std::min((yStart + r * ys) >> 16, V - 1);
            const std::int32_t* row = imageRows[sourceRow];
            // The row's leftmost pixel.
            std::uint32_t* span
                = target.first + ((y + r) * target.pitch + x + sign * kBegin - (sign > 0 ? 0 : count - 1));
            if (!blend && sourceRow == previousSourceRow) {
                std::memcpy(span, previousSpan, std::size_t(count) * sizeof(std::uint32_t));
                continue;
            }
            previousSourceRow = sourceRow;
            previousSpan = span;
            if constexpr (!std::is_same_v<std::decay_t<decltype(colourOf)>, TableColour>) {
                if (flat.wide && fill == Fill::contiguous) {
                    ZENTVQImageRasteriserColour::wideContiguous(span, row + map[0], count, colourOf, blend);
                    continue;
                }
                if (flat.wide && fill == Fill::mapped) {
                    ZENTVQImageRasteriserColour::wideMapped(span, row, U, map, count, colourOf, blend);
                    continue;
                }
            }
            switch (fill) {
            case Fill::contiguous:
                blend ? fillContiguous<true>(span, row + map[0], count, colourOf)
                      : fillContiguous<false>(span, row + map[0], count, colourOf);
                break;
            case Fill::runs:
                blend ? fillRuns<true>(span, row, runs, runCount, colourOf)
                      : fillRuns<false>(span, row, runs, runCount, colourOf);
                break;
            case Fill::mapped:
                blend ? fillMapped<true>(span, row, map, count, colourOf)
                      : fillMapped<false>(span, row, map, count, colourOf);
                break;
            }
        }
    };
    ZENTVQImageRasteriserColour::drawWithColours(lut, (rEnd - rBegin) * count, m_flatTable, drawRows);
}
