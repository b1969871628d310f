// The rotated draws of the image rasteriser: quarter turns by inverse
// mapping over the rotated bounding box, other angles by scan conversion
// of the rotated data rectangle. Both skip samples outside the image and
// write only inside the clip rectangle and the target.
//
// Corner and step arithmetic is done in 64 bits: a 32-bit product of a
// large image's corner overflows, and signed overflow is undefined. Screen
// positions are then taken as 32-bit values, as the layouts hold them.
#include "ZENTVQImageRasteriser.h"

#include "ZENTImageScan.h"
#include "ZENTPoint2.h"
#include "ZENTVQBoundedColourLUT.h"

#include <algorithm>
#include <array>

namespace {

// The part of the clip area's screen rectangle that lies on the target, as
// [x0, x1) x [y0, y1); empty for a mirrored or empty area.
struct ClipRect {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;

    ClipRect(const ZENTVQScanViewport& clip, const ZENTVQImageRasteriser::Pixels& target)
    {
        x0 = std::max<std::int64_t>(clip.screenCorner.getX(), 0);
        y0 = std::max<std::int64_t>(clip.screenCorner.getY(), 0);
        x1 = std::min<std::int64_t>(std::int64_t(clip.screenCorner.getX()) + clip.screenSize.getdX(), target.width);
        y1 = std::min<std::int64_t>(std::int64_t(clip.screenCorner.getY()) + clip.screenSize.getdY(), target.height);
    }
    bool getIsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

std::int64_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// One pixel: the colour, or the mix with what is there.
void put(std::uint32_t& pixel, std::uint32_t colour, bool blend)
{
    pixel = blend ? ZENTVQImageRasteriser::blendColours(colour, pixel) : colour;
}

} // namespace

void ZENTVQImageRasteriser::drawRightAngle(const ZENTVQImageViewport& v, const Pixels& target,
    const ZENTVQScanViewport& clip, std::uint32_t angle, const ZENTPoint2& pivot, bool blend) const
{
    const std::int64_t W = v.screenSize.getdX();
    const std::int64_t H = v.screenSize.getdY();
    const std::int64_t w = v.dataSize.getdX();
    const std::int64_t h = v.dataSize.getdY();
    if (w <= 0 || h <= 0 || W == 0 || H == 0 || v.image == nullptr || v.colourLUT == nullptr
        || target.first == nullptr) {
        return;
    }
    const std::int64_t x0 = v.screenCorner.getX();
    const std::int64_t y0 = v.screenCorner.getY();
    const std::int64_t ou = v.dataOrigin.getX();
    const std::int64_t ov = v.dataOrigin.getY();
    const std::int64_t px = pivot.getX();
    const std::int64_t py = pivot.getY();
    std::int32_t s = 0;
    std::int32_t c = 0;
    getFixedSineCosine(angle, s, c);

    // The screen corners turned about the pivot's screen position.
    const std::int64_t qx = x0 + W * px / w;
    const std::int64_t qy = y0 + H * py / h;
    std::int64_t xMin = 0x7FFFFFFF;
    std::int64_t yMin = 0x7FFFFFFF;
    std::int64_t xMax = 0;
    std::int64_t yMax = 0;
    const std::array<std::int64_t, 4> cornerX { x0, x0 + W, x0 + W, x0 };
    const std::array<std::int64_t, 4> cornerY { y0, y0, y0 + H, y0 + H };
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int64_t dx = cornerX[i] - qx;
        const std::int64_t dy = cornerY[i] - qy;
        const std::int64_t rx = qx + ((dx * c - dy * s) >> 13);
        const std::int64_t ry = qy + ((dx * s + dy * c) >> 13);
        xMin = std::min(xMin, rx);
        yMin = std::min(yMin, ry);
        xMax = std::max(xMax, rx);
        yMax = std::max(yMax, ry);
    }
    const ClipRect area(clip, target);
    xMin = std::max(xMin, area.x0);
    yMin = std::max(yMin, area.y0);
    xMax = std::min(xMax, area.x1);
    yMax = std::min(yMax, area.y1);
    if (xMin >= xMax || yMin >= yMax) {
        return;
    }

    const std::int64_t ix = (w << 16) / W;
    const std::int64_t iy = (h << 16) / H;
    const std::int64_t U = v.image->getNumberOfUSamples();
    const std::int64_t V = v.image->getNumberOfVSamples();
    std::int32_t* const* rows = v.image->getRows();
    const ZENTVQBoundedColourLUT& lut = *v.colourLUT;
    // Each pixel's centre, in samples from the data origin (which the screen
    // corner shows), is turned back about the pivot in 16.16 and only then
    // truncated to a sample: turning truncated offsets instead would move a
    // turned image by a pixel and lose its first row or column.
    const std::int64_t pivotU = px << 16;
    const std::int64_t pivotV = py << 16;
    for (std::int64_t y = yMin; y < yMax; ++y) {
        const std::int64_t b = (y - y0) * iy + iy / 2 - pivotV;
        const std::int64_t ub = s * b;
        const std::int64_t vb = c * b;
        std::uint32_t* row = target.first + y * target.pitch;
        std::int64_t a = (xMin - x0) * ix + ix / 2 - pivotU;
        for (std::int64_t x = xMin; x < xMax; ++x, a += ix) {
            const std::int64_t su = ((c * a + ub) >> 29) + ou + px;
            const std::int64_t sv = ((vb - s * a) >> 29) + ov + py;
            if (su >= 0 && su < U && sv >= 0 && sv < V) {
                put(row[x], lut.getColourForValue(rows[sv][su]), blend);
            }
        }
    }
}

void ZENTVQImageRasteriser::drawAnyAngle(const ZENTVQImageViewport& v, const Pixels& target,
    const ZENTVQScanViewport& clip, std::uint32_t angle, const ZENTPoint2& pivot, bool blend) const
{
    const std::int64_t W = v.screenSize.getdX();
    const std::int64_t H = v.screenSize.getdY();
    const std::int64_t w = v.dataSize.getdX();
    const std::int64_t h = v.dataSize.getdY();
    if (w <= 0 || h <= 0 || W == 0 || H == 0 || v.image == nullptr || v.colourLUT == nullptr
        || target.first == nullptr) {
        return;
    }
    const ClipRect area(clip, target);
    if (area.getIsEmpty()) {
        return;
    }
    const std::int64_t x0 = v.screenCorner.getX();
    const std::int64_t y0 = v.screenCorner.getY();
    const std::int64_t ou = v.dataOrigin.getX();
    const std::int64_t ov = v.dataOrigin.getY();
    const std::int64_t px = pivot.getX();
    const std::int64_t py = pivot.getY();
    std::int32_t s = 0;
    std::int32_t c = 0;
    getFixedSineCosine(angle, s, c);

    // Source samples per destination pixel, and the source steps per
    // destination column and row.
    const std::int64_t ix = (w << 16) / W;
    const std::int64_t iy = (h << 16) / H;
    if (ix == 0 || iy == 0) {
        return;
    }
    const std::int64_t dux = (ix * c) >> 13;
    const std::int64_t dvx = (-s * ix) >> 13;
    const std::int64_t duy = (iy * s) >> 13;
    const std::int64_t dvy = (iy * c) >> 13;

    // The data rectangle's corners on the screen, no edge flat, the top
    // corner T and the bottom row.
    const std::int64_t ox = ou + px;
    const std::int64_t oy = ov + py;
    const std::array<std::int64_t, 4> cornerX { 0, w, w, 0 };
    const std::array<std::int64_t, 4> cornerY { 0, 0, h, h };
    std::array<std::int64_t, 4> DX {};
    std::array<std::int64_t, 4> DY {};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int64_t X = cornerX[i] - px;
        const std::int64_t Y = cornerY[i] - py;
        DX[i] = wrap32((((X * c - Y * s + (ox << 13)) << 3) / ix) + x0);
        DY[i] = wrap32((((X * s + Y * c + (oy << 13)) << 3) / iy) + y0);
    }
    std::size_t T = 0;
    std::int64_t yBottom = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t next = (i + 1) % 4;
        if (DX[i] == DX[next]) {
            ++DX[i];
        }
        if (DY[i] == DY[next]) {
            ++DY[i];
        }
        if (i == 0 || DY[i] < DY[T]) {
            T = i;
        }
        yBottom = i == 0 ? DY[i] : std::max(yBottom, DY[i]);
    }

    std::int64_t su = ou << 16;
    std::int64_t sv = ov << 16;
    if (T == 1 || T == 2) {
        su += w << 16;
    }
    if (T == 2 || T == 3) {
        sv += h << 16;
    }

    // The left edge walks the corners backwards from T, the right one
    // forwards; x values in 16.16.
    struct Edge {
        std::size_t current;
        std::size_t next;
        std::int64_t x;
        std::int64_t target;
        std::int64_t slope;
        std::int64_t direction;
    };
    const auto aim = [&DX, &DY](Edge& edge, std::size_t current, std::size_t next) {
        edge.current = current;
        edge.next = next;
        edge.x = DX[current] << 16;
        edge.target = DX[next] << 16;
        const std::int64_t rise = DY[next] - DY[current];
        // An edge left flat by the nudges is crossed in one row.
        edge.slope = rise != 0 ? ((DX[next] - DX[current]) << 16) / rise : (DX[next] - DX[current]) << 16;
        edge.direction = edge.slope >= 0 ? 1 : -1;
    };
    Edge left {};
    Edge right {};
    aim(left, T, (T + 3) % 4);
    aim(right, T, (T + 1) % 4);
    const std::int64_t xStart0 = left.x;

    const std::int64_t U = v.image->getNumberOfUSamples();
    const std::int64_t V = v.image->getNumberOfVSamples();
    std::int32_t* const* rows = v.image->getRows();
    const ZENTVQBoundedColourLUT& lut = *v.colourLUT;
    // Rows below the clip draw nothing, so the walk stops there.
    const std::int64_t yEnd = std::min(yBottom, area.y1);
    for (std::int64_t y = DY[T]; y < yEnd; ++y) {
        if (y >= area.y0) {
            std::int64_t xa = left.x >> 16;
            const std::int64_t xb = std::min(right.x >> 16, area.x1);
            const std::int64_t steps = (left.x - xStart0) >> 16;
            std::int64_t u = su + steps * dux;
            std::int64_t vv = sv + steps * dvx;
            if (xa < area.x0) {
                u += (area.x0 - xa) * dux;
                vv += (area.x0 - xa) * dvx;
                xa = area.x0;
            }
            std::uint32_t* row = target.first + y * target.pitch;
            for (std::int64_t x = xa; x < xb; ++x, u += dux, vv += dvx) {
                const std::int64_t iu = u >> 16;
                const std::int64_t iv = vv >> 16;
                if (iu >= 0 && iu < U && iv >= 0 && iv < V) {
                    put(row[x], lut.getColourForValue(rows[iv][iu]), blend);
                }
            }
        }
        su += duy;
        sv += dvy;
        left.x += left.slope;
        if ((left.x - left.target) * left.direction >= 0) {
            aim(left, left.next, (left.next + 3) % 4);
        }
        right.x += right.slope;
        if ((right.x - right.target) * right.direction >= 0) {
            aim(right, right.next, (right.next + 1) % 4);
        }
    }
}
