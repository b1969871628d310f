#include "ZENTVQPointDefectPrimitive.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTRenderer.h"

namespace {

constexpr std::int32_t armLength = 5;
constexpr std::int32_t softLineHalfWidth = 3;

const ZENTPoint2& cellOf(const ZENTPoint2M& point)
{
    return point;
}

} // namespace

ZENTVQPointDefectPrimitive::~ZENTVQPointDefectPrimitive()
{
    freePoints();
}

void ZENTVQPointDefectPrimitive::allocatePoints()
{
    m_points.reset(new ZENTPoint2M[numberOfHandles] { ZENTPoint2M(fractionBits), ZENTPoint2M(fractionBits) });
    m_handleSelected.reset(new bool[numberOfHandles]());
    m_valueSettingIndices.reset(new ZENTVQSettingIndex[numberOfValues]());
}

void ZENTVQPointDefectPrimitive::freePoints()
{
    m_points.reset();
    m_handleSelected.reset();
    m_valueSettingIndices.reset();
}

void ZENTVQPointDefectPrimitive::requireArrays() const
{
    if (!m_points || !m_handleSelected || !m_valueSettingIndices) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

void ZENTVQPointDefectPrimitive::requireHandleIndex(std::uint32_t handleIndex)
{
    if (handleIndex >= numberOfHandles) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

void ZENTVQPointDefectPrimitive::requireValueIndex(std::uint32_t valueIndex)
{
    if (valueIndex >= numberOfValues) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

void ZENTVQPointDefectPrimitive::drawOutline(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    requireArrays();
    const ZENTPoint2& s = screenPoints[0];
    const std::uint32_t colour = getColour(m_handleSelected[0]);
    ZENTColourLUT* weights = getLineWeights();
    renderer.drawLine(s - ZENTSize2(armLength, armLength), s + ZENTSize2(armLength, armLength), colour, nullptr,
        weights, softLineHalfWidth, &clip);
    renderer.drawLine(ZENTPoint2(s.getX() - armLength, s.getY() + armLength),
        ZENTPoint2(s.getX() + armLength, s.getY() - armLength), colour, nullptr, weights, softLineHalfWidth, &clip);
}

ZENTPoint2M& ZENTVQPointDefectPrimitive::getRotationHandle()
{
    requireArrays();
    return m_points[0];
}

bool ZENTVQPointDefectPrimitive::getIsHandleSelected(std::uint32_t handleIndex)
{
    requireHandleIndex(handleIndex);
    requireArrays();
    return m_handleSelected[handleIndex];
}

ZENTPoint2M* ZENTVQPointDefectPrimitive::getInfoAnchorPoint()
{
    requireArrays();
    return &m_points[nameHandle];
}

void ZENTVQPointDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    requireHandleIndex(handleIndex);
    requireArrays();
    m_points[handleIndex] = point;
    markChanged();
}

void ZENTVQPointDefectPrimitive::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    requireValueIndex(valueIndex);
    requireArrays();
    ZENTPoint2M& point = m_points[valueIndex / 4];
    const std::uint32_t component = valueIndex % 4;
    // A bad fraction is refused before it is stored, so the point stays whole.
    if ((component == 1 || component == 3)
        && !ZENTIntegerArithmetic::getIsFractionValid(value, point.getNumberOfFractionBits())) {
        throw new ZENTExceptionPoint2MInvalidDecimalPart;
    }
    switch (component) {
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
    markChanged();
}

std::int32_t ZENTVQPointDefectPrimitive::getValue(std::uint32_t valueIndex)
{
    requireValueIndex(valueIndex);
    requireArrays();
    const ZENTPoint2M& point = m_points[valueIndex / 4];
    switch (valueIndex % 4) {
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

void ZENTVQPointDefectPrimitive::setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex)
{
    requireValueIndex(valueIndex);
    requireArrays();
    m_valueSettingIndices[valueIndex] = settingIndex;
}

ZENTVQSettingIndex ZENTVQPointDefectPrimitive::getValueSettingIndex(std::uint32_t valueIndex)
{
    requireValueIndex(valueIndex);
    requireArrays();
    return m_valueSettingIndices[valueIndex];
}

void ZENTVQPointDefectPrimitive::moveBy(const ZENTSize2M& offset)
{
    requireArrays();
    for (std::uint32_t i = 0; i < numberOfHandles; ++i) {
        m_points[i] += offset;
    }
    markChanged();
}

void ZENTVQPointDefectPrimitive::setIsHandleSelected(std::uint32_t valueIndex, bool selected)
{
    requireValueIndex(valueIndex);
    requireArrays();
    bool& flag = m_handleSelected[valueIndex / 4];
    if (flag != selected) {
        flag = selected;
        markChanged();
    }
}

void ZENTVQPointDefectPrimitive::setAreAllHandlesSelected(bool selected)
{
    requireArrays();
    for (std::uint32_t i = 0; i < numberOfHandles; ++i) {
        if (m_handleSelected[i] != selected) {
            m_handleSelected[i] = selected;
            markChanged();
        }
    }
}

std::uint32_t ZENTVQPointDefectPrimitive::findNearestHandle(
    const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex)
{
    requireArrays();
    const std::uint32_t toVertex = squaredDistance(cell, cellOf(m_points[0]));
    const std::uint32_t toName = squaredDistance(cell, cellOf(m_points[nameHandle]));
    const bool vertexWins = toVertex <= toName;
    if (xValueIndex != nullptr) {
        *xValueIndex = vertexWins ? 0 : 4 * nameHandle;
    }
    if (yValueIndex != nullptr) {
        *yValueIndex = vertexWins ? 2 : 4 * nameHandle + 2;
    }
    return vertexWins ? toVertex : toName;
}

std::uint32_t ZENTVQPointDefectPrimitive::getSquaredDistance(const ZENTPoint2& cell)
{
    return findNearestHandle(cell, nullptr, nullptr);
}

ZENTString ZENTVQPointDefectPrimitive::getInfoText(std::int32_t part)
{
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    ZENTString pointLine = getEvaluationText(u"Point") + ZENTString(u" : ") + getPointText(0);
    if (part != 0) {
        return pointLine;
    }
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + pointLine;
}

bool ZENTVQPointDefectPrimitive::getIsInside(const ZENTPoint2& cell)
{
    requireArrays();
    return cell == cellOf(m_points[0]);
}

ZENTPoint2 ZENTVQPointDefectPrimitive::getCentre()
{
    requireArrays();
    return cellOf(m_points[0]);
}

void ZENTVQPointDefectPrimitive::getOutlineCells(std::vector<ZENTPoint2>& cells)
{
    requireArrays();
    cells.push_back(cellOf(m_points[0]));
}
