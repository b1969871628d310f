/*
 * Builds the texts of a line between two points and tests whether a cell lies on it. The length
 * and the extents come from the positions that ZENTVQShapeMeasures::getPosition yields for the
 * ends, whereas the hit test works on the stored points in whole numbers. Part 0 of the info text
 * embeds both measurement texts, so a change to their wording shows there too.
 */
#include "ZENTVQLineDefectPrimitive.h"

#include "ZENTVQShapeMeasures.h"

#include <cmath>

ZENTVQLineDefectPrimitive::~ZENTVQLineDefectPrimitive() = default;

ZENTString ZENTVQLineDefectPrimitive::getMeasurementText()
{
    requireArrays();
    const ZENTPoint2M* p = getPoints();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    ZENTVQShapeMeasures::getPosition(*this, p[0], x0, y0);
    ZENTVQShapeMeasures::getPosition(*this, p[1], x1, y1);
    const double length = std::sqrt((y1 - y0) * (y1 - y0) + (x1 - x0) * (x1 - x0));
    // The length mixes both axes, so it takes the mean of their decimals, rounded down: 2 and 3
    // give 5 / 2 = 2.
    const std::uint32_t precision = static_cast<std::uint32_t>(getXDecimals() + getYDecimals()) / 2;
    ZENTString text;
    text.format(u"Length: %4.*f%s.", int(precision), length, getUnitName());
    return text;
}

ZENTString ZENTVQLineDefectPrimitive::getExtentText()
{
    // The difference of the two ends as their labels show them (while
    // snapped, of their cells, not the whole part of their difference).
    requireArrays();
    const ZENTPoint2M* p = getPoints();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    ZENTVQShapeMeasures::getPosition(*this, p[0], x0, y0);
    ZENTVQShapeMeasures::getPosition(*this, p[1], x1, y1);
    ZENTString text;
    text.format(u"dX: %4.*f, dY: %4.*f%s.", getXDecimals(), x1 - x0, getYDecimals(), y1 - y0, getUnitName());
    return text;
}

ZENTString ZENTVQLineDefectPrimitive::getInfoText(std::int32_t part)
{
    // 0 is even as well, so it is excluded here; otherwise the full text would come back empty.
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    const ZENTString point = getEvaluationText(u"Point");
    const ZENTString ends = point + ZENTString(u" 0: ") + getPointText(0) + ZENTString(u" ") + point
        + ZENTString(u" 1: ") + getPointText(1) + ZENTString(u"\n");
    if (part != 0) {
        return ends;
    }
    // ends already closes with a line break, so the extents follow it directly.
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + getMeasurementText() + ZENTString(u"\n") + ends
        + getExtentText();
}

bool ZENTVQLineDefectPrimitive::getIsInside(const ZENTPoint2& cell)
{
    requireArrays();
    const ZENTPoint2M* p = getPoints();
    using Wide = __int128;
    const Wide ax = p[0].getX();
    const Wide ay = p[0].getY();
    const Wide ex = Wide(p[1].getX()) - ax;
    const Wide ey = Wide(p[1].getY()) - ay;
    const Wide x = cell.getX();
    const Wide y = cell.getY();
    // The line's cell in the cell's column, then in its row; divisions
    // truncate toward zero, and a zero extent skips its step.
    if (ex != 0 && ax + ex * (x - ax) / ex == x && ay + ey * (x - ax) / ex == y) {
        return true;
    }
    // Steep lines need this second test: from (0, 0) to (1, 5) the column test accepts only row 0
    // in column 0, but for row 3 this one gets x = 0 + 1 * 3 / 5 = 0, so cell (0, 3) counts.
    if (ey != 0 && ax + ex * (y - ay) / ey == x && ay + ey * (y - ay) / ey == y) {
        return true;
    }
    return false;
}
