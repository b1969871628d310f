#pragma once

// The image of one gate value over the scanned area (ZENTImageScan; empty
// cells hold emptyValue), with where the probe was at the latest update:
// the probe rectangle in cells and the quad-mesh intersection records of
// the A-scan positions, both copied in from the position map by the
// acquisition board on every C-scan update.
//
// Locking as ZENTImageScan: the image's own mutex, taken by its users.

#include "ZENTImageScan.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"

#include "QuadIndicesEllipseIntersectionInfo.h"
#include "QuadIndicesIntersectionStatus.h"

#include <cstdint>
#include <utility>

class ZENTCScan : public ZENTImageScan {
public:
    // Where one element's beam met the part's quad mesh, and its footprint
    // on the cell grid.
    using QuadIntersection = std::pair<ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus,
        ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesEllipseIntersectionInfo>;
    using QuadIntersectionSequence = ZENTSequence<QuadIntersection>;

    // A cell without data.
    static constexpr std::int32_t emptyValue = 0x7FFFFFF1;

    // The image constructors; the probe rectangle is the cell (0, 0), the
    // records one default record, with a count of 0 and the flag false.
    explicit ZENTCScan(const ZENTCScanParameter& parameter);
    ZENTCScan(std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter);
    ZENTCScan(const ZENTCScan& other) = default;
    ~ZENTCScan() override = default;

    // The image (ZENTImageScan::operator=) with the probe rectangle and the
    // intersection records.
    ZENTCScan& operator=(const ZENTCScan& other);
    using ZENTImageScan::operator=;

    std::int32_t getEmptyValue() const override { return emptyValue; }

    const ZENTRect2& getProbeRectangle() const { return m_probeRectangle; }
    ZENTRect2& getProbeRectangle() { return m_probeRectangle; }
    void setProbeRectangle(const ZENTRect2& rectangle) { m_probeRectangle = rectangle; }

    // The records become a copy of records (its whole length); count says
    // how many of them are valid.
    void setQuadIntersections(const QuadIntersectionSequence& records, std::uint32_t count, bool flag);
    const QuadIntersectionSequence& getQuadIntersections() const { return m_quadIntersections; }
    QuadIntersectionSequence& getQuadIntersections() { return m_quadIntersections; }
    std::uint32_t getNumberOfQuadIntersections() const { return m_numberOfQuadIntersections; }
    bool getQuadIntersectionsFlag() const { return m_quadIntersectionsFlag; }

    // Reverses the columns in use of every row in use (cell u moves to
    // U-1-u) and clears the quad-intersections flag, which no longer
    // describes the mirrored cells.
    void mirrorU();
    // Reverses the order of the rows in use.
    void mirrorV();

private:
    ZENTRect2 m_probeRectangle { ZENTPoint2(0, 0), ZENTSize2(1, 1) };
    QuadIntersectionSequence m_quadIntersections;
    std::uint32_t m_numberOfQuadIntersections = 0;
    bool m_quadIntersectionsFlag = false;
};
