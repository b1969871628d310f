/*
 * Keeps one point, one selection flag and four setting indices per handle in parallel arrays that
 * are made and dropped together. Handle access passes through getHandle and single-value access
 * through requireValueIndex; both test the index first and the arrays second. Value index v
 * belongs to handle v / 4, and ZENTVQShapeMeasures picks the component inside that point.
 */
#include "ZENTVQShapeHandles.h"

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQShapeMeasures.h"

ZENTVQShapeHandles::ZENTVQShapeHandles(std::uint32_t handles, ValueIndexError valueIndexError)
    : m_handles(handles)
    , m_valueIndexError(valueIndexError)
{
}

void ZENTVQShapeHandles::allocate()
{
    m_points.assign(m_handles, ZENTPoint2M(ZENTVQDefectPrimitive::fractionBits));
    // The trailing () clears the flags; without it they would start with indeterminate values.
    m_selected.reset(new bool[m_handles]());
    m_settingIndices.reset(new ZENTVQSettingIndex[getNumberOfValues()]());
}

void ZENTVQShapeHandles::release()
{
    // Swapping with an empty vector gives the storage back, which clear() need not do, and leaves
    // the emptiness that getPoints and requireArrays take as absence.
    std::vector<ZENTPoint2M>().swap(m_points);
    m_selected.reset();
    m_settingIndices.reset();
}

void ZENTVQShapeHandles::requireArrays() const
{
    if (m_points.empty() || !m_selected || !m_settingIndices) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

void ZENTVQShapeHandles::requireValueIndex(std::uint32_t valueIndex) const
{
    if (valueIndex >= getNumberOfValues()) {
        if (m_valueIndexError == ValueIndexError::valueIndex) {
            throw new ZENTExceptionDefectPrimitiveInvalidValueIndex;
        }
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
    // Absent arrays raise the point-index exception whichever error was chosen for bad indices.
    requireArrays();
}

ZENTPoint2M& ZENTVQShapeHandles::getHandle(std::uint32_t handleIndex)
{
    if (handleIndex >= m_handles) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
    requireArrays();
    return m_points[handleIndex];
}

bool ZENTVQShapeHandles::getIsSelected(std::uint32_t handleIndex)
{
    // Called for its checks alone; the flag is read only once the index and the arrays have
    // passed.
    getHandle(handleIndex);
    return m_selected[handleIndex];
}

void ZENTVQShapeHandles::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    requireValueIndex(valueIndex);
    // The whole index is handed on because setComponent takes it modulo 4: index 6 is component 2,
    // the integer y, of handle 1.
    ZENTVQShapeMeasures::setComponent(m_points[valueIndex / 4], valueIndex, value);
}

std::int32_t ZENTVQShapeHandles::getValue(std::uint32_t valueIndex)
{
    requireValueIndex(valueIndex);
    return ZENTVQShapeMeasures::getComponent(m_points[valueIndex / 4], valueIndex);
}

void ZENTVQShapeHandles::setSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex)
{
    requireValueIndex(valueIndex);
    m_settingIndices[valueIndex] = settingIndex;
}

ZENTVQSettingIndex ZENTVQShapeHandles::getSettingIndex(std::uint32_t valueIndex)
{
    requireValueIndex(valueIndex);
    return m_settingIndices[valueIndex];
}

bool ZENTVQShapeHandles::setIsSelected(std::uint32_t valueIndex, bool selected)
{
    requireValueIndex(valueIndex);
    bool& flag = m_selected[valueIndex / 4];
    const bool changed = flag != selected;
    flag = selected;
    return changed;
}

bool ZENTVQShapeHandles::setAreAllSelected(bool selected)
{
    requireArrays();
    bool changed = false;
    for (std::uint32_t i = 0; i < m_handles; ++i) {
        // The || skips only the comparison once a change is known; the store below still runs for
        // each handle.
        changed = changed || m_selected[i] != selected;
        m_selected[i] = selected;
    }
    return changed;
}

void ZENTVQShapeHandles::moveBy(const ZENTSize2M& offset)
{
    requireArrays();
    for (ZENTPoint2M& point : m_points) {
        point += offset;
    }
}
