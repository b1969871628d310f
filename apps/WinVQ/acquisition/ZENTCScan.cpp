/*
 * Adds a probe rectangle and quad intersection records to an image scan, whose base class does the
 * storage and reversals.
 */
#include "ZENTCScan.h"

ZENTCScan::ZENTCScan(const ZENTCScanParameter& parameter)
    : ZENTImageScan(parameter)
{
}

ZENTCScan::ZENTCScan(std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter)
    : ZENTImageScan(uCapacity, vCapacity, parameter)
{
}

ZENTCScan& ZENTCScan::operator=(const ZENTCScan& other)
{
    if (this == &other) {
        return *this;
    }
    ZENTImageScan::operator=(other);
    m_probeRectangle = other.m_probeRectangle;
    m_quadIntersections = other.m_quadIntersections;
    m_numberOfQuadIntersections = other.m_numberOfQuadIntersections;
    m_quadIntersectionsFlag = other.m_quadIntersectionsFlag;
    return *this;
}

void ZENTCScan::setQuadIntersections(const QuadIntersectionSequence& records, std::uint32_t count, bool flag)
{
    m_quadIntersections = records;
    // The count is kept as given, not checked against the sequence.
    m_numberOfQuadIntersections = count;
    m_quadIntersectionsFlag = flag;
}

void ZENTCScan::mirrorU()
{
    reverseColumnOrder();
    // Records and count stay; setQuadIntersections or an assignment can set the flag again.
    m_quadIntersectionsFlag = false;
}

void ZENTCScan::mirrorV()
{
    reverseRowOrder();
}
