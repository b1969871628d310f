/*
 * Reads and writes the four numbers that make up a point, and turns cells into lengths and text.
 * Components are taken modulo 4, so a caller can pass a whole value index. Both length functions
 * drop the fraction when snapped, but getLength is told so by its caller while getPosition asks
 * ZENTVQDefectPrimitive.
 */
#include "ZENTVQShapeMeasures.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTVQDefectPrimitive.h"

namespace ZENTVQShapeMeasures {

std::int32_t getComponent(const ZENTPoint2M& point, std::uint32_t component)
{
    switch (component % 4) {
    case 0:
        return point.getX();
    case 1:
        return point.getFractionX();
    case 2:
        return point.getY();
    default:
        return point.getFractionY();
    }
}

void checkComponent(std::uint32_t component, std::int32_t value, int bits)
{
    // Fractions are the odd components, and 4h is even, so no modulo 4 is needed: index 7 is the y
    // fraction of handle 1.
    if (component % 2 == 1 && !ZENTIntegerArithmetic::getIsFractionValid(value, bits)) {
        throw new ZENTExceptionPoint2MInvalidDecimalPart;
    }
}

void setComponent(ZENTPoint2M& point, std::uint32_t component, std::int32_t value)
{
    checkComponent(component, value, point.getNumberOfFractionBits());
    switch (component % 4) {
    case 0:
        point.setX(value);
        break;
    case 1:
        point.setFractionX(value);
        break;
    case 2:
        point.setY(value);
        break;
    default:
        point.setFractionY(value);
        break;
    }
}

double getLength(std::int32_t integer, std::int32_t fraction, double pitch, bool snapped)
{
    // Integer 2, fraction 128 and pitch 0.5 give 2.5 x 0.5 = 1.25, or 1.0 when snapped.
    return (snapped ? double(integer) : integer + fraction / 256.0) * pitch;
}

void getPosition(const ZENTVQDefectPrimitive& shape, const ZENTPoint2M& point, double& x, double& y)
{
    const ZENTPoint2 origin = ZENTVQDefectPrimitive::getOriginOffset();
    const bool snapped = ZENTVQDefectPrimitive::getIsSnapped();
    const double scale = double(std::int64_t(1) << point.getNumberOfFractionBits());
    const double fractionX = snapped ? 0.0 : point.getFractionX() / scale;
    const double fractionY = snapped ? 0.0 : point.getFractionY() / scale;
    // Widened to 64 bits before the subtraction so that it cannot overflow. With x 10, fraction 64
    // of 256, origin 2 and pitch 0.5 the result is 8.25 x 0.5 = 4.125.
    x = (double(std::int64_t(point.getX()) - origin.getX()) + fractionX) * shape.getXPitch();
    y = (double(std::int64_t(point.getY()) - origin.getY()) + fractionY) * shape.getYPitch();
}

ZENTString getAreaText(ZENTVQDefectPrimitive& shape)
{
    // The integer division rounds down: 2 and 3 decimals give 2.
    const std::uint32_t precision = static_cast<std::uint32_t>(shape.getXDecimals() + shape.getYDecimals()) / 2;
    ZENTString text;
    text.format(u"Area: %4.*fsq.%s.", static_cast<int>(precision), shape.getArea(), shape.getUnitName());
    return text;
}

} // namespace ZENTVQShapeMeasures
