/*
 * Models a shape made of one marked cell and one name handle, both held in m_handles.
 * allocatePoints has to run before operations that reach a handle, which throw until then. Edits
 * to points and values write to m_handles first and call markChanged last, so a refused index or
 * fraction leaves the shape unmarked. Distances, the inside test, the centre and the outline work
 * on whole cells through cellOf.
 */
#include "ZENTVQPointDefectPrimitive.h"

#include "ZENTRenderer.h"

namespace {

constexpr std::int32_t armLength = 5;
constexpr std::int32_t softLineHalfWidth = 3;

// Binds the point as a plain ZENTPoint2, which keeps the fractions out of comparisons and
// distances.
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
    m_handles.allocate();
}

void ZENTVQPointDefectPrimitive::freePoints()
{
    m_handles.release();
}

// Only the first screen point is read, and the arms are added to it directly, so the X keeps its
// size at any image scale. For a vertex at (100, 50) the lines run (95, 45) to (105, 55) and (95,
// 55) to (105, 45).
void ZENTVQPointDefectPrimitive::drawOutline(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    const ZENTPoint2& s = screenPoints[0];
    const std::uint32_t colour = getColour(m_handles.getIsSelected(0));
    ZENTColourLUT* weights = getLineWeights();
    renderer.drawLine(s - ZENTSize2(armLength, armLength), s + ZENTSize2(armLength, armLength), colour, nullptr,
        weights, softLineHalfWidth, &clip);
    renderer.drawLine(ZENTPoint2(s.getX() - armLength, s.getY() + armLength),
        ZENTPoint2(s.getX() + armLength, s.getY() - armLength), colour, nullptr, weights, softLineHalfWidth, &clip);
}

ZENTPoint2M& ZENTVQPointDefectPrimitive::getRotationHandle()
{
    return m_handles.getHandle(0);
}

bool ZENTVQPointDefectPrimitive::getIsHandleSelected(std::uint32_t handleIndex)
{
    return m_handles.getIsSelected(handleIndex);
}

ZENTPoint2M* ZENTVQPointDefectPrimitive::getInfoAnchorPoint()
{
    return &m_handles.getHandle(nameHandle);
}

void ZENTVQPointDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    m_handles.getHandle(handleIndex) = point;
    markChanged();
}

void ZENTVQPointDefectPrimitive::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    m_handles.setValue(valueIndex, value);
    markChanged();
}

std::int32_t ZENTVQPointDefectPrimitive::getValue(std::uint32_t valueIndex)
{
    return m_handles.getValue(valueIndex);
}

// Unlike setValue, this does not call markChanged.
void ZENTVQPointDefectPrimitive::setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex)
{
    m_handles.setSettingIndex(valueIndex, settingIndex);
}

ZENTVQSettingIndex ZENTVQPointDefectPrimitive::getValueSettingIndex(std::uint32_t valueIndex)
{
    return m_handles.getSettingIndex(valueIndex);
}

void ZENTVQPointDefectPrimitive::moveBy(const ZENTSize2M& offset)
{
    m_handles.moveBy(offset);
    markChanged();
}

void ZENTVQPointDefectPrimitive::setIsHandleSelected(std::uint32_t valueIndex, bool selected)
{
    if (m_handles.setIsSelected(valueIndex, selected)) {
        markChanged();
    }
}

void ZENTVQPointDefectPrimitive::setAreAllHandlesSelected(bool selected)
{
    if (m_handles.setAreAllSelected(selected)) {
        markChanged();
    }
}

// Returns the squared distance, not a handle index; the handle is told through the value indices,
// four per handle with x at 0 and y at 2. With the vertex at (10, 10), the name handle at (20, 10)
// and the cell (15, 10), both distances are 25, so the vertex wins.
std::uint32_t ZENTVQPointDefectPrimitive::findNearestHandle(
    const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex)
{
    const std::uint32_t toVertex = squaredDistance(cell, cellOf(m_handles.getHandle(0)));
    const std::uint32_t toName = squaredDistance(cell, cellOf(m_handles.getHandle(nameHandle)));
    const bool vertexWins = toVertex <= toName;
    if (xValueIndex != nullptr) {
        *xValueIndex = vertexWins ? 0 : 4 * nameHandle;
    }
    if (yValueIndex != nullptr) {
        *yValueIndex = vertexWins ? 2 : 4 * nameHandle + 2;
    }
    return vertexWins ? toVertex : toName;
}

// Covers both handles, so a cell on the name handle gives 0 too.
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
    return cell == cellOf(m_handles.getHandle(0));
}

ZENTPoint2 ZENTVQPointDefectPrimitive::getCentre()
{
    return cellOf(m_handles.getHandle(0));
}

// Appends without clearing, so cells already in the list stay.
void ZENTVQPointDefectPrimitive::getOutlineCells(std::vector<ZENTPoint2>& cells)
{
    cells.push_back(cellOf(m_handles.getHandle(0)));
}
