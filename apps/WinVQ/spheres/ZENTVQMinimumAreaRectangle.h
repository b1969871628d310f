#pragma once

// The smallest rectangle, at any rotation, around a region of image cells,
// in the form in which a rectangle shape keeps its corners and its angle.
// Defect detection fits each region it finds and turns the result into a
// rectangle shape.

#include "ZENTPoint2.h"

#include <cstdint>
#include <vector>

// cells: the region, at least one cell. corners: filled with four corners,
// each (integer x, x fraction, integer y, y fraction) in cells, the
// fractions in steps of 1 / fractionScale (the caller passes 256). xPitch,
// yPitch: the physical size of a cell, so that cells that are not square
// are fitted correctly. unused: not read. angle (may be null): the
// rotation in steps of 1 / angleScale of a turn (the caller passes 8192),
// truncated toward zero.
//
// The search tries 90 one-degree steps over a quarter turn on the cells'
// corners and keeps the first smallest area, so an axis-aligned fit wins
// ties. With oriented false the corners are the fitted rectangle's size
// laid along the image axes (lowest x and y first, then +x, +x+y, +y),
// which turned by the angle about their centre give the fitted rectangle;
// with oriented true they are the fitted rectangle itself. With centred
// true they are shifted so that their centre is the fitted rectangle's.
// Nothing is kept between calls.
void findMinimumAreaRectangle(const std::vector<ZENTPoint2>& cells, std::int32_t corners[4][4],
    std::int32_t fractionScale, double xPitch, double yPitch, const void* unused, std::int32_t* angle,
    std::int32_t angleScale, bool oriented, bool centred);
