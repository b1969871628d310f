#pragma once

// The per-cell work of composing C-scans into a T-scan (ZENTTScan): the
// cell merger, chosen once per placement, and the three ways of walking a
// placed C-scan. Internal to ZENTTScan.cpp; kept apart so that the
// placement arithmetic reads on its own.
//
// Everything works on row pointers and integers: rotation in 13-bit fixed
// point (scale 8192), edges and source positions in 16.16 fixed point.
// Products and shifts are taken in 64 bits, where they cannot overflow for
// any image size; shifts of negative values round toward minus infinity.

#include "ZENTCScan.h"
#include "ZENTSize2.h"
#include "ZENTTScan.h"

#include <algorithm>
#include <cstdint>

namespace ZENTTScanPlacement {

enum class MergeRule { zOrder, largestAmplitude, followSource, unsupportedMetric, unsupportedAlgorithm };

// Merges a new value into one T-scan cell by rule, recording its source in
// the composition map when withMap.
template <MergeRule rule, bool withMap> class CellMerger {
public:
    CellMerger(std::int32_t* const* rows, ZENTTScan::MapRows map, std::uint32_t source)
        : m_rows(rows)
        , m_map(map)
        , m_source(source)
    {
    }

    // Value n of source cell (su, sv) into cell (x, y).
    void operator()(std::int64_t x, std::int64_t y, std::int32_t n, std::int64_t su, std::int64_t sv) const
    {
        std::int32_t& cell = m_rows[y][x];
        if (!takes(cell, x, y, n)) {
            return;
        }
        cell = n;
        if constexpr (withMap) {
            ZENTTScanSampleCScanSetIndices& entry = m_map[y][x];
            entry.sourceAndColumn = (std::uint32_t(su) << 16) | m_source;
            entry.row = std::uint32_t(sv) & 0xFFFF;
        }
    }

private:
    bool takes(std::int32_t cell, std::int64_t x, std::int64_t y, std::int32_t n) const
    {
        if (cell == ZENTTScan::emptyValue || cell == ZENTCScan::emptyValue) {
            return true;
        }
        if constexpr (rule == MergeRule::zOrder) {
            return true;
        } else if constexpr (rule == MergeRule::largestAmplitude) {
            return n >= cell && n != ZENTCScan::emptyValue;
        } else if constexpr (rule == MergeRule::followSource) {
            // Without a map no cell records a source to follow.
            if constexpr (withMap) {
                return m_map[y][x].getSource() == m_source;
            } else {
                return false;
            }
        } else if constexpr (rule == MergeRule::unsupportedMetric) {
            throw new ZENTExceptionTScanUnsupportedGateMetric;
        } else {
            throw new ZENTExceptionTScanUnsupportedMergeAlgorithm;
        }
    }

    std::int32_t* const* m_rows;
    ZENTTScan::MapRows m_map;
    std::uint32_t m_source;
};

// What a placement needs to know of both images.
struct Images {
    std::int64_t tWidth; // T-scan columns in use
    std::int64_t tHeight; // T-scan rows in use
    const std::int32_t* const* source; // C-scan rows
    std::int64_t width; // C-scan columns in use
    std::int64_t height; // C-scan rows in use
};

// Sine and cosine of an angle in 1/8192 of a turn, scaled by 8192 and
// truncated toward zero, as ZENTSize2::rotate takes them.
struct Rotation {
    explicit Rotation(std::uint32_t angle);
    std::int64_t s;
    std::int64_t c;
};

// C-scan cell (k, r) into T-scan cell (x + k, y + r) for every such cell in
// the T-scan. Nothing unless x and y are at most the T-scan's columns and
// rows in use; a negative position places only the part inside.
template <typename Merge> void placeAligned(const Images& im, std::int64_t x, std::int64_t y, const Merge& merge)
{
    if (x > im.tWidth || y > im.tHeight) {
        return;
    }
    const std::int64_t w = x + im.width < im.tWidth ? im.width : im.tWidth - x;
    const std::int64_t h = y + im.height < im.tHeight ? im.height : im.tHeight - y;
    for (std::int64_t r = std::max<std::int64_t>(0, -y); r < h; ++r) {
        const std::int32_t* row = im.source[r];
        for (std::int64_t k = std::max<std::int64_t>(0, -x); k < w; ++k) {
            merge(x + k, y + r, row[k], k, r);
        }
    }
}

// Inverse mapping: every T-scan cell in the bounding box of the four rotated
// corners (clipped to the cells in use, upper bounds exclusive) takes the
// source cell it maps back to, when that lies in the C-scan.
template <typename Merge>
void placeByInverseMapping(const Images& im, const ZENTPoint2& position, const ZENTPoint2& pivot, std::uint32_t angle,
    const Rotation& rotation, const Merge& merge)
{
    const ZENTPoint2 centre = position + pivot;
    const ZENTSize2 corners[4] = { ZENTSize2(0, 0), ZENTSize2(int(im.width), 0),
        ZENTSize2(int(im.width), int(im.height)), ZENTSize2(0, int(im.height)) };
    std::int64_t uLow = INT64_MAX, uHigh = INT64_MIN, vLow = INT64_MAX, vHigh = INT64_MIN;
    for (const ZENTSize2& corner : corners) {
        const ZENTPoint2 turned = centre + (position + corner - centre).rotate(int(angle));
        uLow = std::min<std::int64_t>(uLow, turned.getX());
        uHigh = std::max<std::int64_t>(uHigh, turned.getX());
        vLow = std::min<std::int64_t>(vLow, turned.getY());
        vHigh = std::max<std::int64_t>(vHigh, turned.getY());
    }
    uLow = std::max<std::int64_t>(uLow, 0);
    vLow = std::max<std::int64_t>(vLow, 0);
    uHigh = std::min(uHigh, im.tWidth);
    vHigh = std::min(vHigh, im.tHeight);

    const std::int64_t px = pivot.getX(), py = pivot.getY();
    for (std::int64_t v = vLow; v < vHigh; ++v) {
        const std::int64_t dv = v - centre.getY();
        std::int64_t du = uLow - centre.getX();
        // The numerators of u' and v' before the shift, stepped per column.
        std::int64_t nu = rotation.c * du + rotation.s * dv;
        std::int64_t nv = -rotation.s * du + rotation.c * dv;
        for (std::int64_t u = uLow; u < uHigh; ++u, nu += rotation.c, nv -= rotation.s) {
            const std::int64_t su = (nu >> 13) + px;
            const std::int64_t sv = (nv >> 13) + py;
            if (su >= 0 && su < im.width && sv >= 0 && sv < im.height) {
                merge(u, v, im.source[sv][su], su, sv);
            }
        }
    }
}

// One side of the rotated rectangle during the scan-line walk: its x in
// 16.16 and its slope (x per row, 16.16) towards the corner it heads for.
struct Edge {
    int from;
    int target;
    std::int64_t x;
    std::int64_t slope;
    std::int64_t sign;
};

// The corners of the rotated rectangle in T-scan cells, after the fix-up
// that moves apart corners sharing an x or a y with their successor.
struct RotatedCorners {
    std::int64_t x[4];
    std::int64_t y[4];

    void aim(Edge& edge, int from, int target) const
    {
        edge.from = from;
        edge.target = target;
        edge.x = x[from] * 65536;
        edge.slope = ((x[target] - x[from]) * 65536) / (y[target] - y[from]);
        edge.sign = edge.slope > 0 ? 1 : -1;
    }

    // Advances an edge one row; once its x has passed its target corner's it
    // heads on for the next corner (step +1 or +3 round the four).
    void advance(Edge& edge, int step) const
    {
        edge.x += edge.slope;
        if ((edge.x - x[edge.target] * 65536) * edge.sign >= 0) {
            aim(edge, edge.target, (edge.target + step) % 4);
        }
    }
};

// Scan-line rasterisation of the rotated rectangle. False, with nothing
// merged, when two neighbouring corners share a row even after the fix-up
// (a rectangle too thin for the edge walk); the caller then maps inversely.
template <typename Merge>
bool placeByRasterisation(
    const Images& im, const ZENTPoint2& position, const ZENTPoint2& pivot, const Rotation& rotation, const Merge& merge)
{
    const std::int64_t px = pivot.getX(), py = pivot.getY();
    // The walk's origin lies one cell up and left of the position.
    const std::int64_t rx = std::int64_t(position.getX()) - 1 + px;
    const std::int64_t ry = std::int64_t(position.getY()) - 1 + py;
    const std::int64_t sourceX[4] = { 0, im.width, im.width, 0 };
    const std::int64_t sourceY[4] = { 0, 0, im.height, im.height };

    RotatedCorners k;
    for (int i = 0; i < 4; ++i) {
        const std::int64_t dx = sourceX[i] - px, dy = sourceY[i] - py;
        k.x[i] = ((dx * rotation.c - dy * rotation.s) >> 13) + rx;
        k.y[i] = ((dx * rotation.s + dy * rotation.c) >> 13) + ry;
    }
    for (int i = 0; i < 4; ++i) {
        if (k.x[i] == k.x[(i + 1) % 4]) {
            ++k.x[i];
        }
        if (k.y[i] == k.y[(i + 1) % 4]) {
            ++k.y[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (k.y[i] == k.y[(i + 1) % 4]) {
            return false;
        }
    }
    int top = 0;
    for (int i = 1; i < 4; ++i) {
        if (k.y[i] < k.y[top]) {
            top = i;
        }
    }
    const std::int64_t bottom = std::max({ k.y[0], k.y[1], k.y[2], k.y[3] });

    // Corners run clockwise on the grid, so the left side heads for the
    // corner before the top one and the right side for the one after.
    Edge left {}, right {};
    k.aim(left, top, (top + 3) % 4);
    k.aim(right, top, (top + 1) % 4);

    // Source position (16.16) of the top corner's column on the current
    // row, and the steps of the source position per column and per row.
    std::int64_t a = sourceX[top] * 65536;
    std::int64_t b = sourceY[top] * 65536;
    const std::int64_t stepU = 8 * rotation.c, stepV = -8 * rotation.s;
    const std::int64_t topX = k.x[top] * 65536;

    for (std::int64_t y = k.y[top]; y < bottom && y < im.tHeight; ++y) {
        if (y >= 0) {
            std::int64_t xl = left.x >> 16;
            std::int64_t xr = std::min(right.x >> 16, im.tWidth);
            const std::int64_t offset = (left.x - topX) >> 16;
            std::int64_t su = offset * stepU + a;
            std::int64_t sv = offset * stepV + b;
            if (xl < 0) {
                su -= xl * stepU;
                sv -= xl * stepV;
                xl = 0;
            }
            for (std::int64_t x = xl; x < xr; ++x, su += stepU, sv += stepV) {
                const std::int64_t cu = su >> 16, cv = sv >> 16;
                if (cu >= 0 && cu < im.width && cv >= 0 && cv < im.height) {
                    merge(x, y, im.source[cv][cu], cu, cv);
                }
            }
        }
        a += 8 * rotation.s;
        b += 8 * rotation.c;
        k.advance(left, 3);
        k.advance(right, 1);
    }
    return true;
}

} // namespace ZENTTScanPlacement
