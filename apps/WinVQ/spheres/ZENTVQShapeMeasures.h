#pragma once

// Small pieces the measurement shapes share: reading and writing one value
// of a handle (4h + c: integer x, x fraction, integer y, y fraction), a
// coordinate in length units, and the area line of the closed shapes.

#include "ZENTPoint2M.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTVQDefectPrimitive;

namespace ZENTVQShapeMeasures {

// Component c mod 4 of a point.
std::int32_t getComponent(const ZENTPoint2M& point, std::uint32_t component);
// Writes component c mod 4; a fraction outside the point's range throws
// ZENTExceptionPoint2MInvalidDecimalPart before anything is stored.
void setComponent(ZENTPoint2M& point, std::uint32_t component, std::int32_t value);
// Throws ZENTExceptionPoint2MInvalidDecimalPart when component c would be
// a fraction outside 0 to 2^bits - 1.
void checkComponent(std::uint32_t component, std::int32_t value, int bits);

// (integer + fraction / 256) x pitch, or integer x pitch when snapped.
double getLength(std::int32_t integer, std::int32_t fraction, double pitch, bool snapped);

// Where a point of a shape lies in length units, as every figure of the
// shape shows and writes it (corner and point labels, centres, the point
// file, the defect statistics): its cell less the origin offset, plus its
// fraction unless the shapes are snapped, times the shape's pitches. A
// cell's corner with the lower x and y is at its integer position, so a
// cell covers [i, i + 1) pitches and its middle lies half a pitch further.
void getPosition(const ZENTVQDefectPrimitive& shape, const ZENTPoint2M& point, double& x, double& y);

// "Area: %4.*fsq.%s." with (x decimals + y decimals) / 2 decimals, the
// shape's cached area and its unit name.
ZENTString getAreaText(ZENTVQDefectPrimitive& shape);

} // namespace ZENTVQShapeMeasures
