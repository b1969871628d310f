#pragma once

// The handles of a measurement shape whose count is fixed (the point, the
// ellipse and the circle): the points (cells with 8 fraction bits), one
// selection flag per handle and the global setting index of each value (4h
// + c: integer x, x fraction, integer y, y fraction). The arrays are absent
// until allocate; every access checks the arrays and the index. The shape
// that holds it decides when it has changed.

#include "ZENTPoint2M.h"
#include "ZENTSize2M.h"
#include "ZENTVQSettingIndex.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZENTVQShapeHandles {
public:
    // Which exception a bad value index raises:
    // ZENTExceptionDefectPrimitiveInvalidPointIndex or
    // ZENTExceptionDefectPrimitiveInvalidValueIndex.
    enum class ValueIndexError { pointIndex, valueIndex };

    ZENTVQShapeHandles(std::uint32_t handles, ValueIndexError valueIndexError);

    // Points (0, 0) with 8 fraction bits, clear flags, setting indices 0.
    void allocate();
    void release();
    // The first point, or null while the arrays are absent.
    ZENTPoint2M* getPoints() { return m_points.empty() ? nullptr : m_points.data(); }
    std::uint32_t getNumberOfHandles() const { return m_handles; }
    std::uint32_t getNumberOfValues() const { return 4 * m_handles; }

    // Throw ZENTExceptionDefectPrimitiveInvalidPointIndex while the arrays
    // are absent or for a handle index beyond them.
    ZENTPoint2M& getHandle(std::uint32_t handleIndex);
    bool getIsSelected(std::uint32_t handleIndex);

    // Value operations; a bad value index raises the chosen exception, a
    // fraction outside 0 to 255 ZENTExceptionPoint2MInvalidDecimalPart,
    // and neither changes anything.
    void setValue(std::uint32_t valueIndex, std::int32_t value);
    std::int32_t getValue(std::uint32_t valueIndex);
    void setSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex);
    ZENTVQSettingIndex getSettingIndex(std::uint32_t valueIndex);
    // The flag of handle valueIndex / 4; whether it changed.
    bool setIsSelected(std::uint32_t valueIndex, bool selected);
    // Every flag; whether any changed.
    bool setAreAllSelected(bool selected);

    // Every handle moves by the offset.
    void moveBy(const ZENTSize2M& offset);

private:
    void requireArrays() const;
    void requireValueIndex(std::uint32_t valueIndex) const;

    std::uint32_t m_handles;
    ValueIndexError m_valueIndexError;
    std::vector<ZENTPoint2M> m_points; // empty while the arrays are absent
    std::unique_ptr<bool[]> m_selected;
    std::unique_ptr<ZENTVQSettingIndex[]> m_settingIndices;
};
