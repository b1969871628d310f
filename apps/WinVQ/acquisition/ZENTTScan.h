#pragma once

// The image into which the C-scans of several scans are composed: each
// C-scan is placed at a position, optionally rotated about a pivot, and
// where placed C-scans overlap the merge algorithm decides which value a
// cell keeps:
// - 0, z order: the C-scan placed later wins;
// - 1, largest peak: for the amplitude metric (0) of the T-scan's own
//   parameter the larger value wins (ties to the newcomer, a C-scan cell
//   without data never); for time of flight (1) a cell follows the source
//   that its composition-map entry records, so a time-of-flight T-scan
//   composed after the amplitude T-scan of the same map shows the time of
//   flight of each cell's highest amplitude.
// A cell holding 0x7FFFFFF0 (this image's empty value) or 0x7FFFFFF1 (a
// C-scan's) takes any value.
//
// A composition map, owned by the caller (the universal data store), has
// one row of ZENTTScanSampleCScanSetIndices per T-scan row, one record per
// cell; when one is given, every value a cell takes records its source
// there. The source index is the small number the caller gives each C-scan
// it places.
//
// Positions, pivots and source cells are in cells; angles are counts of
// 1/8192 of a turn with sine and cosine scaled by 8192, as ZENTSize2::rotate
// has them. Placement writes only cells in use of this image and reads only
// cells in use of the C-scan.
//
// Locking as ZENTImageScan: the image's own mutex, taken by its users.

#include "ZENTImageScan.h"
#include "ZENTPoint2.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTScanUnsupportedMergeAlgorithm, ZENTException, "ZENTExceptionTScanUnsupportedMergeAlgorithm")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTScanUnsupportedGateMetric, ZENTException, "ZENTExceptionTScanUnsupportedGateMetric")

// Where one T-scan cell's value came from (8 bytes).
struct ZENTTScanSampleCScanSetIndices {
    // The source index of a cell without source.
    static constexpr std::uint32_t noSource = 0xFFFF;

    // Bits 0-15 the source index (noSource: none), bits 16-31 the source column.
    std::uint32_t sourceAndColumn = noSource;
    // Bits 0-15 the source row, bits 16-31 zero.
    std::uint32_t row = 0;

    std::uint32_t getSource() const { return sourceAndColumn & 0xFFFF; }
    std::uint32_t getColumn() const { return sourceAndColumn >> 16; }
    std::uint32_t getRow() const { return row & 0xFFFF; }
};
static_assert(sizeof(ZENTTScanSampleCScanSetIndices) == 8);

class ZENTTScan : public ZENTImageScan {
public:
    // The rows of a composition map, indexed by row, then column.
    using MapRows = ZENTTScanSampleCScanSetIndices* const*;
    using ConstMapRows = const ZENTTScanSampleCScanSetIndices* const*;

    // A cell without data.
    static constexpr std::int32_t emptyValue = 0x7FFFFFF0;
    static constexpr std::uint32_t mergeZOrder = 0;
    static constexpr std::uint32_t mergeLargestPeak = 1;

    // The image constructors (ZENTImageScan) with the merge algorithm, which
    // is not checked here: merging with an unsupported one throws.
    ZENTTScan(const ZENTCScanParameter& parameter, std::uint32_t mergeAlgorithm);
    ZENTTScan(std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter,
        std::uint32_t mergeAlgorithm);
    ZENTTScan(const ZENTTScan& other) = default;
    ~ZENTTScan() override = default;

    // The image (ZENTImageScan::operator=) and the merge algorithm.
    ZENTTScan& operator=(const ZENTTScan& other) = default;
    using ZENTImageScan::operator=;

    std::int32_t getEmptyValue() const override { return emptyValue; }

    std::uint32_t getMergeAlgorithm() const { return m_mergeAlgorithm; }
    // 0 or 1; another value throws ZENTExceptionTScanUnsupportedMergeAlgorithm
    // and keeps the algorithm.
    void setMergeAlgorithm(std::uint32_t algorithm);

    // Merges C-scan cell (k, r) into cell (position + (k, r)) for every cell
    // of the C-scan that lands on a cell in use; nothing when position lies
    // beyond the columns or rows in use (or cScan is null). Throws as
    // described above; cells merged before an exception keep their values.
    void addCScan(const ZENTPoint2& position, const ZENTImageScan* cScan, MapRows map, std::uint8_t sourceIndex);

    // Places the C-scan rotated by angle about position + pivot. Angles that
    // are multiples of 512 (axis-aligned and 1/16-turn steps) are placed by
    // inverse mapping over the bounding box of the rotated corners, others
    // by scan-line rasterisation of the rotated rectangle in 16.16 fixed
    // point (falling back to inverse mapping when the rotated rectangle is
    // too thin to rasterise). A C-scan with no cells in use is not placed.
    void addRotatedCScan(const ZENTPoint2& position, const ZENTImageScan* cScan, std::uint32_t angle,
        const ZENTPoint2& pivot, MapRows map, std::uint8_t sourceIndex);

    // Relative T-scans: for every cell in use whose map entry has a source s
    // (cells without one, and cells without data, stay), r is the cell
    // (column, row) of the entry in references[s] (outside its cells in use
    // throws ZENTExceptionImageScanInvalidSampleIndex; a null reference
    // ZENTExceptionImageScanInvalidRelativeScan). A cell or r of 0 gives 0.
    // Subtract: |c - r| unless r holds no data. Divide: (c << this image's
    // fraction bits) / r, truncated, unless r holds no data. references must
    // have an element for every source index the map holds.
    void subtractRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references);
    void divideByRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references);

private:
    // Calls place (merger) with the cell merger for this image's algorithm
    // and metric.
    template <typename Place> void compose(MapRows map, std::uint8_t sourceIndex, Place place);
    template <typename Combine>
    void combineWithRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references, Combine combine);

    std::uint32_t m_mergeAlgorithm;
};
