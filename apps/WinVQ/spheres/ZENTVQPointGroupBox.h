#pragma once

// One group of connected regions during the defect detection: the boundary
// pixels of the regions it holds, the rectangle fitted around them and its
// measures. A box starts with one region; merging moves the points and
// region indices of a nearby box into it. An empty index list marks a
// group that was dropped (too short) or absorbed by another.
//
// A plain value: copying copies both lists.

#include "ZENTPoint2.h"

#include <cstdint>
#include <vector>

struct ZENTVQPointGroupBox {
    // The elements of a corner: whole and 1/256 parts of U, then of V.
    static constexpr int cornerX = 0;
    static constexpr int cornerFractionX = 1;
    static constexpr int cornerY = 2;
    static constexpr int cornerFractionY = 3;

    std::vector<ZENTPoint2> points; // boundary pixels (U, V) of the regions held
    double length = 0.0; // mm, 0 until measured
    double area = 0.0; // mm2, 0 until measured
    // The fitted rectangle's corners in samples, unrotated and centred on
    // the fit (lowest U and V first, then +U, +U+V, +V); 0 until fitted.
    std::int32_t corners[4][4] = {};
    std::int32_t angle = 0; // the fit's rotation in 1/8192 of a turn
    std::vector<std::uint32_t> indices; // regions held; empty: dropped or absorbed
};
