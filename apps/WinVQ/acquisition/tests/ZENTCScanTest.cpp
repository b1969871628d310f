// C-scans: the empty value, the probe rectangle, the quad-mesh intersection
// records and mirroring.
#include "ZENTCScan.h"
#include "ScanRecordTestSupport.h"

#include <gtest/gtest.h>

using ScanRecordTest::Cells;
using ScanRecordTest::cellsOf;
using ScanRecordTest::countCells;
using ScanRecordTest::fillImage;

namespace {

namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
namespace TwoD = ZENT::Geometry::TwoDimensional;

// Pairs a valid status for quad (u, v) with an ellipse for the same quad; they become the record's
// first and second. The ellipse centre is 16 times the indices, so record(5, 6, 2.5) has its
// centre at (80, 96), and a check can tell the two halves apart.
ZENTCScan::QuadIntersection record(int u, int v, double distance)
{
    const QuadMesh::QuadIndicesIntersectionStatus status(nullptr, ZENT::Geometry::ThreeDimensional::Point(0, 0, 0),
        TwoD::Point<int>(u, v), true, QuadMesh::QuadIntersectionData(distance, 0.0, -1.0), "part.quads");
    const QuadMesh::QuadIndicesEllipseIntersectionInfo ellipse(TwoD::Point<int>(u * 16, v * 16),
        TwoD::Vector<int>(8, 0), TwoD::Vector<int>(0, 8), TwoD::Vector<int>(-8, 0), TwoD::Vector<int>(0, -8), 16);
    return ZENTCScan::QuadIntersection(status, ellipse);
}

} // namespace

TEST(ZENTCScan, NewCScanState)
{
    ZENTCScan cScan(ZENTCScanParameter(2, 0, 0, 0));
    EXPECT_EQ(cScan.getEmptyValue(), 0x7FFFFFF1);
    EXPECT_EQ(cScan.getProbeRectangle().getPoint(), ZENTPoint2(0, 0));
    EXPECT_EQ(cScan.getProbeRectangle().getSize(), ZENTSize2(1, 1));
    // A new C-scan already holds one record, an invalid one, while its count is 0. The count is
    // kept apart from the length of the sequence, so the length does not tell how many records
    // count.
    EXPECT_EQ(cScan.getQuadIntersections().getSize(), 1u);
    EXPECT_FALSE(cScan.getQuadIntersections().getAt(0).first.getIsValid());
    EXPECT_EQ(cScan.getNumberOfQuadIntersections(), 0u);
    EXPECT_FALSE(cScan.getQuadIntersectionsFlag());

    ZENTCScan sized(3, 2, ZENTCScanParameter());
    EXPECT_EQ(sized.getProbeRectangle().getSize(), ZENTSize2(1, 1));
    // The cells are cleared before they are counted, so the check does not lean on what
    // construction leaves in them: 3 x 2 gives 6.
    sized.clear();
    EXPECT_EQ(countCells(sized, 0x7FFFFFF1), 6u);
}

TEST(ZENTCScan, QuadIntersectionsAreCopiedIn)
{
    ZENTCScan::QuadIntersectionSequence records(2);
    records[0] = record(3, 4, 1.5);
    records[1] = record(5, 6, 2.5);
    ZENTCScan cScan(ZENTCScanParameter(1, 1, 0, 0));
    // Two records go in with a count of 1. Both must be held and the count kept as given, not
    // derived from the sequence.
    cScan.setQuadIntersections(records, 1, true);
    // Overwriting the caller's record afterwards shows that the C-scan has its own copy: u must
    // still read 3, not 0.
    records[0] = record(0, 0, 0.0);

    const ZENTCScan::QuadIntersectionSequence& held = cScan.getQuadIntersections();
    ASSERT_EQ(held.getSize(), 2u);
    EXPECT_EQ(held.getAt(0).first.getIndices().getU(), 3);
    EXPECT_EQ(held.getAt(0).first.getFileName(), "part.quads");
    EXPECT_EQ(held.getAt(1).second.getCentre().getV(), 96);
    EXPECT_EQ(cScan.getNumberOfQuadIntersections(), 1u);
    EXPECT_TRUE(cScan.getQuadIntersectionsFlag());

    cScan.setProbeRectangle(ZENTRect2(ZENTPoint2(4, 5), ZENTSize2(2, 3)));
    // The braces matter: with round brackets this line would declare a function.
    ZENTCScan copy { ZENTCScanParameter() };
    copy = cScan;
    EXPECT_EQ(copy.getProbeRectangle().getPoint(), ZENTPoint2(4, 5));
    EXPECT_EQ(copy.getQuadIntersections().getSize(), 2u);
    EXPECT_EQ(copy.getNumberOfQuadIntersections(), 1u);
    EXPECT_TRUE(copy.getQuadIntersectionsFlag());
    EXPECT_EQ(copy.getCScanParameter(), cScan.getCScanParameter());
}

TEST(ZENTCScan, MirrorUReversesColumnsAndClearsTheIntersectionsFlag)
{
    ZENTCScan cScan(3, 2, ZENTCScanParameter());
    fillImage(cScan, { { 1, 2, 3 }, { 4, 5, 6 } });
    // The sequence's content plays no part here. The flag is set so that mirrorU has something to
    // clear.
    cScan.setQuadIntersections(ZENTCScan::QuadIntersectionSequence(), 1, true);
    cScan.mirrorU();
    EXPECT_EQ(cellsOf(cScan), (Cells { { 3, 2, 1 }, { 6, 5, 4 } }));
    EXPECT_FALSE(cScan.getQuadIntersectionsFlag());

    // Only the columns in use move.
    ZENTCScan wide(4, 1, ZENTCScanParameter());
    fillImage(wide, { { 1, 2, 3, 9 } });
    // With three of the four columns in use, column 0 swaps with column 2 and the 9 stays put. The
    // width goes back to 4 before the check, so that the 9 is compared too.
    wide.setNumberOfUSamples(3);
    wide.mirrorU();
    wide.setNumberOfUSamples(4);
    EXPECT_EQ(cellsOf(wide), (Cells { { 3, 2, 1, 9 } }));
}

TEST(ZENTCScan, MirrorVReversesTheRowsInUse)
{
    ZENTCScan cScan(2, 4, ZENTCScanParameter());
    fillImage(cScan, { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 } });
    // Three rows in use make { 3, 4 } the middle row, which mirrors onto itself, while { 7, 8 }
    // lies outside and must not move.
    cScan.setNumberOfVSamples(3);
    cScan.mirrorV();
    cScan.setNumberOfVSamples(4);
    EXPECT_EQ(cellsOf(cScan), (Cells { { 5, 6 }, { 3, 4 }, { 1, 2 }, { 7, 8 } }));
}
