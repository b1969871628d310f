// T-scans: the merge rules per cell, the composition map, placing C-scans
// aligned, by inverse mapping and by scan-line rasterisation (only cells in
// use written, every value from a cell of the source), and the relative
// T-scans against reference C-scans.
#include "ZENTTScan.h"
#include "ScanRecordTestSupport.h"
#include "ZENTCScan.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using ScanRecordTest::Cells;
using ScanRecordTest::cellsOf;
using ScanRecordTest::countCells;
using ScanRecordTest::fillImage;

namespace {

// TE and CE are two distinct no-data values. As the content of a T-scan cell, both count as empty
// for a merge, and CE can also be copied in from a C-scan, so a cell that still reads TE tells
// that no placement wrote it as long as the source holds no TE.
constexpr std::int32_t TE = ZENTTScan::emptyValue;
constexpr std::int32_t CE = ZENTCScan::emptyValue;
// Read from a map entry that no placement has written, which lets the tests check the map and the
// image against each other cell by cell.
constexpr std::uint32_t noSource = ZENTTScanSampleCScanSetIndices::noSource;

// The second argument is the metric that the largest-peak rule looks at: 0 for amplitude, 1 for
// time of flight. The tests below also use -1 and 2 as metrics without a rule.
const ZENTCScanParameter amplitude(1, 0, 0, 0);
const ZENTCScanParameter timeOfFlight(1, 1, 0, 0);

// A composition map of its own rows, every record without source.
class CompositionMap {
public:
    // The cell rows get their full size first and their addresses are taken afterwards. The rows
    // must not be resized later, and a map must not be copied, because the row pointers of a copy
    // would still lead to the cells of the original.
    CompositionMap(std::uint32_t width, std::uint32_t height)
        : m_cells(height, std::vector<ZENTTScanSampleCScanSetIndices>(width))
    {
        for (auto& row : m_cells) {
            m_rows.push_back(row.data());
        }
    }
    ZENTTScan::MapRows rows() { return m_rows.data(); }
    const ZENTTScanSampleCScanSetIndices& at(std::uint32_t u, std::uint32_t v) const { return m_cells[v][u]; }
    ZENTTScanSampleCScanSetIndices& at(std::uint32_t u, std::uint32_t v) { return m_cells[v][u]; }

private:
    // Indexed row first, as the images are, so at(u, v) reads m_cells[v][u].
    std::vector<std::vector<ZENTTScanSampleCScanSetIndices>> m_cells;
    // Points into m_cells and owns nothing; addCScan and its relatives write their entries through
    // these pointers.
    std::vector<ZENTTScanSampleCScanSetIndices*> m_rows;
};

// A cleared T-scan of width x height cells in use.
ZENTTScan emptyTScan(
    std::uint32_t width, std::uint32_t height, std::uint32_t algorithm, const ZENTCScanParameter& parameter = amplitude)
{
    ZENTTScan tScan(width, height, parameter, algorithm);
    // Gives the cells TE, so a test finds the number of written cells as the cell total less the
    // count of TE.
    tScan.clear();
    return tScan;
}

// A C-scan whose cell (u, v) is value(u, v).
ZENTCScan cScanOf(std::uint32_t width, std::uint32_t height, const std::function<std::int32_t(int, int)>& value)
{
    // The C-scan gets the amplitude parameter even where its values stand for times. The merge
    // rule follows the T-scan's parameter, so this makes no difference to the tests.
    ZENTCScan cScan(width, height, amplitude);
    for (std::uint32_t v = 0; v < height; ++v) {
        for (std::uint32_t u = 0; u < width; ++u) {
            cScan.setSample(u, v, value(int(u), int(v)));
        }
    }
    return cScan;
}

// Cell (u, v) holds 1000 v + u + 1, so a value names its source cell.
ZENTCScan numbered(std::uint32_t width, std::uint32_t height)
{
    // Cell (2, 1) holds 1003, for example. The 1 added keeps 0 out of the values, and they stay
    // unique while the width is at most 1000.
    return cScanOf(width, height, [](int u, int v) { return 1000 * v + u + 1; });
}

ZENTCScan single(std::int32_t value)
{
    return cScanOf(1, 1, [value](int, int) { return value; });
}

} // namespace

// ---- merge rules ---------------------------------------------------------

TEST(ZENTTScan, ConstructionAndMergeAlgorithm)
{
    // Built without a size, so it has no cells until the assignment further down gives it some.
    ZENTTScan tScan(amplitude, 1);
    EXPECT_EQ(tScan.getEmptyValue(), 0x7FFFFFF0);
    EXPECT_EQ(tScan.getMergeAlgorithm(), 1u);
    EXPECT_EQ(tScan.getNumberOfUSamples(), 0u);

    tScan.setMergeAlgorithm(0);
    EXPECT_EQ(tScan.getMergeAlgorithm(), 0u);
    // The setter refuses an unknown algorithm and leaves the previous one in force. The
    // constructor takes such a number without complaint, which later tests use to reach the check
    // inside the merge.
    EXPECT_ZENT_THROW(tScan.setMergeAlgorithm(2), ZENTExceptionTScanUnsupportedMergeAlgorithm);
    EXPECT_EQ(tScan.getMergeAlgorithm(), 0u);
    EXPECT_ZENT_THROW(tScan.setMergeAlgorithm(0xFFFFFFFF), ZENTExceptionTScanUnsupportedMergeAlgorithm);
    EXPECT_EQ(tScan.getMergeAlgorithm(), 0u);

    ZENTTScan sized(4, 3, timeOfFlight, 0);
    // Assignment replaces the size and the parameter as well, here from an unsized amplitude
    // T-scan to 4 x 3 time of flight.
    tScan = sized;
    EXPECT_EQ(tScan.getSize(), ZENTSize2(4, 3));
    EXPECT_EQ(tScan.getCScanParameter(), timeOfFlight);
}

TEST(ZENTTScan, LargestPeakAmplitudeTakesTiesAndLargerValuesOnly)
{
    struct Case {
        std::int32_t incoming;
        bool taken;
    };
    // A tie goes to the newcomer, so 100 against 100 changes the source to 2. A cell without data
    // must not displace a value, while 0x7FFFFFFF counts as an ordinary, very large amplitude.
    for (const Case& c : { Case { 100, true }, Case { 101, true }, Case { 99, false }, Case { -5, false },
             Case { CE, false }, Case { 0x7FFFFFFF, true } }) {
        // A fresh T-scan and map per case, so that each comparison is against the first value of
        // 100.
        ZENTTScan tScan = emptyTScan(1, 1, ZENTTScan::mergeLargestPeak);
        CompositionMap map(1, 1);
        const ZENTCScan first = single(100);
        tScan.addCScan(ZENTPoint2(0, 0), &first, map.rows(), 1);
        ASSERT_EQ(map.at(0, 0).getSource(), 1u);

        const ZENTCScan second = single(c.incoming);
        tScan.addCScan(ZENTPoint2(0, 0), &second, map.rows(), 2);
        // Image and map have to change together: a cell that keeps its 100 must also keep source
        // 1, otherwise later time-of-flight merges would follow the wrong scan.
        EXPECT_EQ(tScan.getSample(0, 0), c.taken ? c.incoming : 100) << "incoming " << c.incoming;
        EXPECT_EQ(map.at(0, 0).getSource(), c.taken ? 2u : 1u) << "incoming " << c.incoming;
    }
}

TEST(ZENTTScan, EmptyCellsTakeAnyValueWhateverTheAlgorithm)
{
    struct Case {
        std::uint32_t algorithm;
        ZENTCScanParameter parameter;
    };
    const ZENTCScanParameter noMetric(1, -1, 0, 0);
    // Algorithm 7 and metric -1 have no merge rule, yet they pass here because the rule is looked
    // up when a filled cell is met, and the single cell is empty.
    for (const Case& c : { Case { 0, amplitude }, Case { 1, amplitude }, Case { 1, timeOfFlight }, Case { 1, noMetric },
             Case { 7, amplitude } }) {
        for (const std::int32_t empty : { TE, CE }) {
            // CE and TE are copied like any value, and the map then names source 9 for a cell that
            // still holds no data.
            for (const std::int32_t incoming : { 5, -5, CE, TE }) {
                ZENTTScan tScan(1, 1, c.parameter, c.algorithm);
                tScan.setSample(0, 0, empty);
                CompositionMap map(1, 1);
                const ZENTCScan cScan = single(incoming);
                tScan.addCScan(ZENTPoint2(0, 0), &cScan, map.rows(), 9);
                EXPECT_EQ(tScan.getSample(0, 0), incoming) << "algorithm " << c.algorithm;
                EXPECT_EQ(map.at(0, 0).getSource(), 9u);
            }
        }
    }
}

TEST(ZENTTScan, ZOrderKeepsTheCScanPlacedLast)
{
    ZENTTScan tScan = emptyTScan(3, 1, ZENTTScan::mergeZOrder);
    CompositionMap map(3, 1);
    const ZENTCScan high = cScanOf(3, 1, [](int u, int) { return 500 + u; });
    const ZENTCScan low = cScanOf(2, 1, [](int u, int) { return 10 + u; });
    tScan.addCScan(ZENTPoint2(0, 0), &high, map.rows(), 0);
    // Placed one column to the right, so T-scan column 2 comes from column 1 of this C-scan. That
    // is why the map entry checked below names column 1 and not 2.
    tScan.addCScan(ZENTPoint2(1, 0), &low, map.rows(), 1);
    EXPECT_EQ(cellsOf(tScan), (Cells { { 500, 10, 11 } }));
    EXPECT_EQ(map.at(0, 0).getSource(), 0u);
    EXPECT_EQ(map.at(2, 0).getSource(), 1u);
    EXPECT_EQ(map.at(2, 0).getColumn(), 1u);
    // Even a C-scan cell without data wins.
    const ZENTCScan blank = single(CE);
    tScan.addCScan(ZENTPoint2(0, 0), &blank, map.rows(), 2);
    EXPECT_EQ(tScan.getSample(0, 0), CE);
}

TEST(ZENTTScan, TimeOfFlightFollowsTheAmplitudeWinner)
{
    // Two scans over the same three cells, each giving an amplitude and a
    // time-of-flight C-scan, composed scan by scan over one map as the
    // universal store does.
    ZENTTScan amplitudes = emptyTScan(3, 1, ZENTTScan::mergeLargestPeak, amplitude);
    ZENTTScan times = emptyTScan(3, 1, ZENTTScan::mergeLargestPeak, timeOfFlight);
    CompositionMap map(3, 1);
    const ZENTCScan amplitude0 = cScanOf(3, 1, [](int u, int) { return std::vector<int> { 50, 10, 30 }[u]; });
    const ZENTCScan time0 = cScanOf(3, 1, [](int u, int) { return 100 + u; });
    const ZENTCScan amplitude1 = cScanOf(3, 1, [](int u, int) { return std::vector<int> { 20, 40, 30 }[u]; });
    const ZENTCScan time1 = cScanOf(3, 1, [](int u, int) { return 200 + u; });
    // Within a scan the amplitudes must go in before the times: the amplitude merge writes the
    // winner into the map, and the time merge then takes a filled cell only where the map names
    // its own source.
    amplitudes.addCScan(ZENTPoint2(0, 0), &amplitude0, map.rows(), 0);
    times.addCScan(ZENTPoint2(0, 0), &time0, map.rows(), 0);
    amplitudes.addCScan(ZENTPoint2(0, 0), &amplitude1, map.rows(), 1);
    times.addCScan(ZENTPoint2(0, 0), &time1, map.rows(), 1);
    EXPECT_EQ(cellsOf(amplitudes), (Cells { { 50, 40, 30 } }));
    // Cell 0 keeps scan 0 since 50 beats 20, so its time stays 100. Cell 1 goes to scan 1 with 40
    // over 10, giving 201. Cell 2 is a tie at 30, which the later scan wins, giving 202.
    EXPECT_EQ(cellsOf(times), (Cells { { 100, 201, 202 } }));
    EXPECT_EQ(map.at(0, 0).getSource(), 0u);
    EXPECT_EQ(map.at(1, 0).getSource(), 1u);

    // Without a map there is no source to follow: filled cells stay.
    const ZENTCScan time2 = cScanOf(3, 1, [](int, int) { return 7; });
    times.addCScan(ZENTPoint2(0, 0), &time2, nullptr, 1);
    EXPECT_EQ(cellsOf(times), (Cells { { 100, 201, 202 } }));
}

TEST(ZENTTScan, UnsupportedAlgorithmOrMetricThrowsAtTheFirstFilledCell)
{
    // Cells before the filled one are merged and keep their new values.
    const ZENTCScan cScan = cScanOf(3, 1, [](int u, int) { return 60 + u; });
    ZENTTScan badAlgorithm(3, 1, amplitude, 2);
    // Cell 0 is empty and takes 60 before the algorithm matters. Cell 1 is filled, so the merge
    // throws there and cell 2 is never reached.
    fillImage(badAlgorithm, { { TE, 5, TE } });
    EXPECT_ZENT_THROW(
        badAlgorithm.addCScan(ZENTPoint2(0, 0), &cScan, nullptr, 0), ZENTExceptionTScanUnsupportedMergeAlgorithm);
    EXPECT_EQ(cellsOf(badAlgorithm), (Cells { { 60, 5, TE } }));

    ZENTTScan badMetric(3, 1, ZENTCScanParameter(1, 2, 0, 0), ZENTTScan::mergeLargestPeak);
    // The same course with CE as the empty value, so both kinds of empty cell are seen to be
    // passed before the throw.
    fillImage(badMetric, { { CE, 5, TE } });
    EXPECT_ZENT_THROW(
        badMetric.addCScan(ZENTPoint2(0, 0), &cScan, nullptr, 0), ZENTExceptionTScanUnsupportedGateMetric);
    EXPECT_EQ(cellsOf(badMetric), (Cells { { 60, 5, TE } }));

    // Z order does not look at the metric.
    ZENTTScan zOrder(3, 1, ZENTCScanParameter(1, 2, 0, 0), ZENTTScan::mergeZOrder);
    fillImage(zOrder, { { 1, 2, 3 } });
    zOrder.addCScan(ZENTPoint2(0, 0), &cScan, nullptr, 0);
    EXPECT_EQ(cellsOf(zOrder), (Cells { { 60, 61, 62 } }));
}

// ---- aligned placement ---------------------------------------------------

TEST(ZENTTScan, AddCScanMergesTheOverlapOnly)
{
    struct Case {
        int x, y;
        std::uint32_t merged;
    };
    const ZENTCScan cScan = numbered(10, 2);
    // The T-scan is 8 x 3 and the C-scan 10 x 2. At (0, 0) the overlap is 8 x 2 = 16, at (2, 2) it
    // is 6 x 1 = 6, and at (-8, -1) source columns 8 and 9 of row 1 remain, which makes 2.
    // Positions at or past the right or lower edge give 0.
    for (const Case& c : { Case { 0, 0, 16 }, Case { 5, 0, 6 }, Case { 7, 1, 2 }, Case { 8, 0, 0 }, Case { 9, 0, 0 },
             Case { 0, 3, 0 }, Case { 2, 2, 6 }, Case { -8, -1, 2 } }) {
        ZENTTScan tScan = emptyTScan(8, 3, ZENTTScan::mergeZOrder);
        tScan.addCScan(ZENTPoint2(c.x, c.y), &cScan, nullptr, 0);
        EXPECT_EQ(8u * 3u - countCells(tScan, TE), c.merged) << "at " << c.x << ", " << c.y;
    }
    // At (5, 0): three columns, from source columns 0 to 2.
    ZENTTScan tScan = emptyTScan(8, 3, ZENTTScan::mergeZOrder);
    CompositionMap map(8, 3);
    tScan.addCScan(ZENTPoint2(5, 0), &cScan, map.rows(), 4);
    EXPECT_EQ(cellsOf(tScan),
        (Cells {
            { TE, TE, TE, TE, TE, 1, 2, 3 }, { TE, TE, TE, TE, TE, 1001, 1002, 1003 }, Cells::value_type(8, TE) }));
    EXPECT_EQ(map.at(7, 1).getSource(), 4u);
    EXPECT_EQ(map.at(7, 1).getColumn(), 2u);
    EXPECT_EQ(map.at(7, 1).getRow(), 1u);
    // The raw field equals the row number, so its upper bits are clear.
    EXPECT_EQ(map.at(7, 1).row, 1u);
    EXPECT_EQ(map.at(4, 1).getSource(), noSource);

    // A negative position places the part inside, from the matching source cells.
    ZENTTScan clipped = emptyTScan(8, 3, ZENTTScan::mergeZOrder);
    clipped.addCScan(ZENTPoint2(-8, -1), &cScan, map.rows(), 5);
    // T-scan cell (0, 0) lies 8 columns and 1 row into the C-scan, so it takes source cell (8, 1),
    // which holds 1000 + 8 + 1.
    EXPECT_EQ(clipped.getSample(0, 0), 1009);
    EXPECT_EQ(clipped.getSample(1, 0), 1010);
}

TEST(ZENTTScan, OnlyCellsInUseTakePart)
{
    // A C-scan using 2 x 1 of its 4 x 3 cells, into a T-scan using 3 x 2.
    ZENTCScan cScan = numbered(4, 3);
    // Lowering the number of cells in use leaves the capacity as it was, so the numbers in the
    // other cells are still there and would show up if the merge read too far.
    cScan.setNumberOfUSamples(2);
    cScan.setNumberOfVSamples(1);
    ZENTTScan tScan = emptyTScan(5, 4, ZENTTScan::mergeZOrder);
    tScan.setNumberOfUSamples(3);
    tScan.setNumberOfVSamples(2);
    tScan.addCScan(ZENTPoint2(2, 1), &cScan, nullptr, 0);
    // Back to the full size so that cells outside the former 3 x 2 can be compared too. They were
    // cleared before the size was lowered. Source cells 1 and 2 aim at columns 2 and 3, and just
    // column 2 was in use.
    tScan.setNumberOfUSamples(5);
    tScan.setNumberOfVSamples(4);
    EXPECT_EQ(cellsOf(tScan),
        (Cells {
            Cells::value_type(5, TE), { TE, TE, 1, TE, TE }, Cells::value_type(5, TE), Cells::value_type(5, TE) }));
}

// ---- rotated placement ---------------------------------------------------

TEST(ZENTTScan, AngleZeroAndWholeTurnsMatchAddCScan)
{
    const ZENTCScan cScan = numbered(6, 4);
    for (const ZENTPoint2& position : { ZENTPoint2(0, 0), ZENTPoint2(3, 2), ZENTPoint2(7, 5), ZENTPoint2(-2, -1) }) {
        ZENTTScan aligned = emptyTScan(10, 7, ZENTTScan::mergeZOrder);
        CompositionMap alignedMap(10, 7);
        aligned.addCScan(position, &cScan, alignedMap.rows(), 3);
        // A whole turn is 8192 angle units, so 2048 is a quarter and 4096 a half. An angle of
        // several turns has to be reduced to 0 and not treated as a rotation.
        for (const std::uint32_t angle : { 0u, 8192u, 3u * 8192u }) {
            ZENTTScan rotated = emptyTScan(10, 7, ZENTTScan::mergeZOrder);
            CompositionMap rotatedMap(10, 7);
            rotated.addRotatedCScan(position, &cScan, angle, ZENTPoint2(0, 0), rotatedMap.rows(), 3);
            EXPECT_EQ(cellsOf(rotated), cellsOf(aligned)) << "angle " << angle << " at " << position.getX();
            for (std::uint32_t v = 0; v < 7; ++v) {
                for (std::uint32_t u = 0; u < 10; ++u) {
                    // The packed words are compared as they are, so the two ways of placing must
                    // agree on source, column and row in unwritten cells as well.
                    ASSERT_EQ(rotatedMap.at(u, v).sourceAndColumn, alignedMap.at(u, v).sourceAndColumn);
                    ASSERT_EQ(rotatedMap.at(u, v).row, alignedMap.at(u, v).row);
                }
            }
        }
    }
}

TEST(ZENTTScan, QuarterAndHalfTurnsByInverseMapping)
{
    // A quarter turn about the position: T-scan cell (u, v) takes source
    // cell (v - Qy, Qx - u); the box's far corner row falls outside.
    const ZENTCScan cScan = numbered(3, 2);
    ZENTTScan quarter = emptyTScan(8, 9, ZENTTScan::mergeZOrder);
    quarter.addRotatedCScan(ZENTPoint2(5, 5), &cScan, 2048, ZENTPoint2(0, 0), nullptr, 0);
    // Columns 0 to 2 map to v = 5 to 7, and row 1 maps to u = 4. Row 0 would map to u = 5, which
    // is the part left out, so 3 of the 6 source cells arrive.
    EXPECT_EQ(8u * 9u - countCells(quarter, TE), 3u);
    EXPECT_EQ(quarter.getSample(4, 5), 1001);
    // With Q = (5, 5), cell (4, 6) takes source cell (6 - 5, 5 - 4) = (1, 1), which holds 1002.
    EXPECT_EQ(quarter.getSample(4, 6), 1002);
    EXPECT_EQ(quarter.getSample(4, 7), 1003);

    // A half turn about the pivot (2, 1) of a 4 x 3 C-scan at (10, 10):
    // cell (u, v) takes source cell (14 - u, 12 - v).
    const ZENTCScan wide = numbered(4, 3);
    ZENTTScan half = emptyTScan(20, 20, ZENTTScan::mergeZOrder);
    half.addRotatedCScan(ZENTPoint2(10, 10), &wide, 4096, ZENTPoint2(2, 1), nullptr, 0);
    // Source column 0 would land at u = 14 and source row 0 at v = 12. Both fall outside the
    // placed box, which leaves 3 x 2 of the 4 x 3 cells.
    EXPECT_EQ(20u * 20u - countCells(half, TE), 6u);
    for (int v = 10; v <= 11; ++v) {
        for (int u = 11; u <= 13; ++u) {
            EXPECT_EQ(half.getSample(u, v), 1000 * (12 - v) + (14 - u) + 1) << u << ", " << v;
        }
    }
}

TEST(ZENTTScan, RotatedPlacementWritesOnlyInsideAndTakesOnlyFromInside)
{
    // Angles by inverse mapping (multiples of 512) and by rasterisation, with
    // C-scans thin and wide, placed across every edge of the T-scan. Each
    // written cell must hold the value of the source cell its map entry names.
    std::vector<std::uint32_t> angles;
    // Except for 0, no angle in this list is a multiple of 512, since 61 and 512 share no factor
    // and their product lies far above 8192. These angles therefore go through the rasterisation.
    for (std::uint32_t angle = 0; angle < 8192; angle += 61) {
        angles.push_back(angle);
    }
    // Starts at 512 because the first list already holds angle 0.
    for (std::uint32_t angle = 512; angle < 8192; angle += 512) {
        angles.push_back(angle);
    }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes { { 1, 1 }, { 1, 7 }, { 7, 1 }, { 13, 9 } };
    // The cells in use are 30 x 20, so these positions lie before the upper left corner, inside,
    // and close to the right and lower edges. With the pivots they push parts of the C-scan over
    // each edge.
    const std::vector<ZENTPoint2> positions { ZENTPoint2(-5, -3), ZENTPoint2(0, 0), ZENTPoint2(10, 12),
        ZENTPoint2(25, 3), ZENTPoint2(28, 18) };
    const std::vector<ZENTPoint2> pivots { ZENTPoint2(0, 0), ZENTPoint2(3, 2), ZENTPoint2(-4, 6) };
    std::uint32_t placements = 0, written = 0;
    for (const auto& [width, height] : sizes) {
        const ZENTCScan cScan = numbered(width, height);
        for (const std::uint32_t angle : angles) {
            for (const ZENTPoint2& position : positions) {
                for (const ZENTPoint2& pivot : pivots) {
                    // The T-scan's capacity is larger than its cells in use,
                    // so a write past them would show.
                    ZENTTScan tScan = emptyTScan(34, 22, ZENTTScan::mergeZOrder);
                    tScan.setNumberOfUSamples(30);
                    tScan.setNumberOfVSamples(20);
                    CompositionMap map(34, 22);
                    tScan.addRotatedCScan(position, &cScan, angle, pivot, map.rows(), 6);
                    ++placements;
                    for (std::uint32_t v = 0; v < 22; ++v) {
                        for (std::uint32_t u = 0; u < 34; ++u) {
                            // Read through the row pointers, so that the cells beyond the 30 x 20
                            // in use can be looked at as well.
                            const std::int32_t value = tScan.getRows()[v][u];
                            const ZENTTScanSampleCScanSetIndices& entry = map.at(u, v);
                            // The numbered C-scan holds no TE, so this cell was not written, and
                            // its map entry must be untouched too.
                            if (value == TE) {
                                ASSERT_EQ(entry.getSource(), noSource);
                                continue;
                            }
                            ++written;
                            ASSERT_TRUE(u < 30 && v < 20) << "angle " << angle << " wrote " << u << ", " << v;
                            ASSERT_EQ(entry.getSource(), 6u);
                            ASSERT_LT(entry.getColumn(), width);
                            ASSERT_LT(entry.getRow(), height);
                            // Column and row are checked against the C-scan first. The upper half
                            // of the row field must also stay clear, as it does in an aligned
                            // placement.
                            ASSERT_EQ(entry.row >> 16, 0u);
                            ASSERT_EQ(value, std::int32_t(1000 * entry.getRow() + entry.getColumn() + 1))
                                << "angle " << angle;
                        }
                    }
                }
            }
        }
    }
    // Keeps the test from passing with nothing placed: the checks above skip unwritten cells, so
    // on average more than one cell per placement must have been written.
    EXPECT_GT(written, placements);
}

TEST(ZENTTScan, RasterisedPlacementCoversTheRotatedArea)
{
    // Well inside the T-scan a rotated C-scan covers about its own area,
    // each source cell about once.
    const ZENTCScan cScan = numbered(40, 25);
    // None of these is a multiple of 512, so each takes the rasterising route.
    for (const std::uint32_t angle : { 100u, 700u, 1500u, 3000u, 5000u, 7900u }) {
        ZENTTScan tScan = emptyTScan(120, 120, ZENTTScan::mergeZOrder);
        // The pivot sits at (70, 62), the position plus (20, 12). The farthest corner of the 40 x
        // 25 cells is about 24 away from it, so at no angle does a part leave the 120 x 120 cells.
        tScan.addRotatedCScan(ZENTPoint2(50, 50), &cScan, angle, ZENTPoint2(20, 12), nullptr, 0);
        const std::uint32_t covered = 120u * 120u - countCells(tScan, TE);
        // The C-scan has 40 x 25 = 1000 cells. Rounding along the slanted edges changes the count
        // a little, so between 850 and 1150 is accepted; holes inside the area would lower it.
        EXPECT_GT(covered, 1000u * 85 / 100) << "angle " << angle;
        EXPECT_LT(covered, 1000u * 115 / 100) << "angle " << angle;
    }
}

TEST(ZENTTScan, EmptyOrMissingCScansAreNotPlaced)
{
    ZENTTScan tScan = emptyTScan(5, 5, ZENTTScan::mergeZOrder);
    // Has no cells at all, whereas noRows keeps its columns and capacity and just has no row in
    // use.
    ZENTCScan none(amplitude);
    ZENTCScan noRows = numbered(3, 3);
    noRows.setNumberOfVSamples(0);
    // One angle for each way of placing: aligned, rasterised and inverse mapping. The empty and
    // null checks have to hold in all three.
    for (const std::uint32_t angle : { 0u, 700u, 1024u }) {
        tScan.addRotatedCScan(ZENTPoint2(1, 1), &none, angle, ZENTPoint2(0, 0), nullptr, 0);
        tScan.addRotatedCScan(ZENTPoint2(1, 1), &noRows, angle, ZENTPoint2(1, 1), nullptr, 0);
        tScan.addRotatedCScan(ZENTPoint2(1, 1), nullptr, angle, ZENTPoint2(0, 0), nullptr, 0);
    }
    tScan.addCScan(ZENTPoint2(1, 1), &none, nullptr, 0);
    tScan.addCScan(ZENTPoint2(1, 1), nullptr, nullptr, 0);
    EXPECT_EQ(countCells(tScan, TE), 25u);
}

// ---- relative T-scans ----------------------------------------------------

namespace {

// A 4 x 1 T-scan with cells c, composed from two sources whose map entries
// point at column u of row 0 of source u % 2, except the last cell.
struct RelativeFixture {
    ZENTTScan tScan = emptyTScan(4, 1, ZENTTScan::mergeZOrder);
    CompositionMap map { 4, 1 };
    ZENTCScan reference0 = numbered(4, 1);
    ZENTCScan reference1 = numbered(4, 1);
    // The merge source in a map entry is the index into this array. The pointers lead to this
    // object's own members, so a fixture is built in place and not copied.
    const ZENTImageScan* references[2] = { &reference0, &reference1 };

    RelativeFixture(const Cells& cells, const Cells& r0, const Cells& r1)
    {
        fillImage(tScan, cells);
        fillImage(reference0, r0);
        fillImage(reference1, r1);
        // Stops before cell 3, whose entry keeps noSource and so stands for a cell without a
        // reference.
        for (std::uint32_t u = 0; u < 3; ++u) {
            // The column goes into the upper 16 bits and the source into the lower 16. Cell 2
            // becomes 0x00020000, which is column 2 of source 0.
            map.at(u, 0).sourceAndColumn = (u << 16) | (u % 2);
            map.at(u, 0).row = 0;
        }
    }
};

} // namespace

TEST(ZENTTScan, SubtractRelativeCScansPerSource)
{
    struct Case {
        std::int32_t cell, reference0, reference1;
        std::int32_t expected[4];
    };
    // Cell 0 against reference 0, cell 1 against reference 1, cell 2 against
    // reference 0, cell 3 without source.
    for (const Case& c : { Case { 50, 20, 80, { 30, 30, 30, 50 } }, Case { 50, 0, 50, { 0, 0, 0, 50 } },
             Case { 0, 7, 7, { 0, 0, 0, 0 } }, Case { 50, CE, TE, { 50, 50, 50, 50 } },
             Case { TE, 20, 20, { TE, TE, TE, TE } }, Case { -10, 30, -30, { 40, 20, 40, -10 } } }) {
        // The reference values stand just in the columns the map points at, with 0 elsewhere, so
        // reading a wrong column or source would change the result.
        RelativeFixture f({ { c.cell, c.cell, c.cell, c.cell } }, { { c.reference0, 0, c.reference0, 0 } },
            { { 0, c.reference1, 0, 0 } });
        f.tScan.subtractRelativeCScans(f.map.rows(), f.references);
        EXPECT_EQ(cellsOf(f.tScan), (Cells { { c.expected[0], c.expected[1], c.expected[2], c.expected[3] } }))
            << "cell " << c.cell << " references " << c.reference0 << ", " << c.reference1;
    }
}

TEST(ZENTTScan, DivideRelativeCScansUsesTheTScansFractionBits)
{
    RelativeFixture f({ { 3, -7, 5, 9 } }, { { 2, 0, TE, 0 } }, { { 0, 2, 0, 0 } });
    // The two images get different fraction bits, so the expected 24 shows that the shift is the
    // T-scan's 4 and not the reference's 11.
    f.tScan.setNumberOfFractionBits(4);
    f.reference0.setNumberOfFractionBits(11);
    f.tScan.divideByRelativeCScans(f.map.rows(), f.references);
    // (3 << 4) / 2, (-7 << 4) / 2 truncated toward zero, a reference without data, no source.
    EXPECT_EQ(cellsOf(f.tScan), (Cells { { 24, -56, 5, 9 } }));

    RelativeFixture g({ { 5, 1, 0, 9 } }, { { 3, 0, 4, 0 } }, { { 0, 0, 0, 0 } });
    g.tScan.divideByRelativeCScans(g.map.rows(), g.references);
    // Without a set number of fraction bits the quotient is whole: 5 / 3 gives 1. The reference of
    // cell 1 is 0, and the result is 0 instead of a division by zero. Cell 3 has no source and
    // keeps 9.
    EXPECT_EQ(cellsOf(g.tScan), (Cells { { 1, 0, 0, 9 } }));
}

TEST(ZENTTScan, RelativeCScansCheckTheReferenceCell)
{
    RelativeFixture f({ { 50, 50, 50, 50 } }, { { 20, 20, 20, 20 } }, { { 20, 20, 20, 20 } });
    // Cell 1 points past reference 1's columns in use; cell 0 is done before.
    f.reference1.setNumberOfUSamples(1);
    // The cells are worked through in order and written at once, so the throw at cell 1 leaves
    // cell 0 already changed to 50 - 20 = 30 and the rest as they were.
    EXPECT_ZENT_THROW(
        f.tScan.subtractRelativeCScans(f.map.rows(), f.references), ZENTExceptionImageScanInvalidSampleIndex);
    EXPECT_EQ(cellsOf(f.tScan), (Cells { { 30, 50, 50, 50 } }));

    RelativeFixture g({ { 50, 50, 50, 50 } }, { { 20, 20, 20, 20 } }, { { 20, 20, 20, 20 } });
    // Cell 0 uses source 0 and is divided first, giving 50 / 20 = 2. The missing reference is
    // noticed when cell 1 asks for source 1.
    g.references[1] = nullptr;
    EXPECT_ZENT_THROW(
        g.tScan.divideByRelativeCScans(g.map.rows(), g.references), ZENTExceptionImageScanInvalidRelativeScan);
    EXPECT_EQ(cellsOf(g.tScan), (Cells { { 2, 50, 50, 50 } }));
}
