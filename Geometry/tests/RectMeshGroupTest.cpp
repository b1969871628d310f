/*
 * Tests searching several quad meshes as one surface. A RectMeshGroup asks its members for a ray
 * hit and keeps the last winner at the front of its list; RectMeshGroups does the same one level
 * up with whole groups. Hit indices include the winning mesh's offset, so the members share one
 * index space. Because searches reorder the lists, setters taking one entry per mesh follow the
 * current order, and the sequence of searches and setter calls matters. Plates in memory record
 * their reads, while the fixture saves meshes for loading, copying and header queries.
 */
#include "RectMeshGroup.h"
#include "GeometryError.h"
#include "QuadIndicesIntersectionStatus.h"
#include "QuadMeshTestSupport.h"
#include "RectMeshGroups.h"
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "mtf_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroup;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroups;
using IntVector = ZENT::Geometry::TwoDimensional::Vector<int>;
using IndexBox = ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>;
using Mode = QuadIndicesIntersectionStatus::IntersectionQualityMode;

namespace {
const Vector down(0, 0, -1);

// The quality mode is static state shared by the tests, so a change has to be undone. The
// destructor does this even when a fatal assertion leaves the test early. The old mode is stored
// in the initialiser list, before the body sets the new one.
class ModeGuard {
public:
    explicit ModeGuard(Mode mode)
        : saved(QuadIndicesIntersectionStatus::getIntersectionQualityMode())
    {
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(mode);
    }
    ~ModeGuard() { QuadIndicesIntersectionStatus::setIntersectionQualityMode(saved); }

private:
    Mode saved;
};

AffineMap translation(double x, double y, double z)
{
    LinearMap l;
    l.setAsIdentity();
    return AffineMap(l, Vector(x, y, z));
}

// A recording mesh of 10 x 10 unit quads moved by (x, 0, 0).
class Plate : public RecordingMesh {
public:
    explicit Plate(double x)
        : RecordingMesh(10, 10)
    {
        transform(Point(), translation(x, 0, 0));
        // Cleared last, so that reads made while moving the plate are not taken for reads of a
        // search.
        reads.clear();
    }
};

void expectThrowText(const std::function<void()>& call, const char* text)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

// Each test gets its own folder with two saved meshes that lie apart in x, so a downward ray can
// hit at most one of them.
class RectMeshGroupFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A: 10 x 10 quads over x 0..10; B: 20 x 10 quads over x 20..40.
        RectMesh a;
        ASSERT_TRUE(a.setAsPlane({ 10, 10 }, 1.0, false, 100));
        a.save(dir.drive("A.quads").c_str());
        RectMesh b;
        ASSERT_TRUE(b.setAsPlane({ 20, 10 }, 1.0, false, 100));
        b.transform(Point(), translation(20, 0, 0));
        b.save(dir.drive("B.quads").c_str());
    }
    std::string file(const char* name) const { return dir.drive(name); }
    TempFolder dir;
};
} // namespace

TEST(MtfList, MoveToFront)
{
    // moveToFront returns the position the value had before. A value not in the list is inserted
    // in front and the old size is returned: 4 for the 9, which is no valid position in a list of
    // 4.
    ZENT::mtf_list<int> list { 1, 2, 3, 4 };
    EXPECT_EQ(list.moveToFront(3), 2u);
    EXPECT_EQ(list, (ZENT::mtf_list<int> { 3, 1, 2, 4 }));
    EXPECT_EQ(list.moveToFront(3), 0u);
    EXPECT_EQ(list.moveToFront(9), 4u);
    EXPECT_EQ(list, (ZENT::mtf_list<int> { 9, 3, 1, 2, 4 }));
}

TEST(RectMeshGroup, SearchMovesTheWinnerToTheFront)
{
    ModeGuard mode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    Plate a(0);
    Plate b(20);
    // The offset is added to the indices of a hit: x = 25.5 is 5.5 into B, quad 5, reported as
    // 105.
    b.setOffset({ 100, 0 });
    RectMeshGroup group;
    group.addQuadMesh(&a);
    group.addQuadMesh(&b);
    EXPECT_EQ(group.getLastIntersectedRectMesh(), &a);

    // Above B: A is tried first and misses, B wins and moves to the front.
    QuadIndicesIntersectionStatus s = group.getIntersectionStatus(Point(25.5, 5.5, 10), down, true);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(&s.getQuadMesh(), &b);
    EXPECT_EQ(s.getIndices(), GridIndex(105, 5));
    EXPECT_EQ(group.getLastIntersectedRectMesh(), &b);
    EXPECT_FALSE(a.reads.empty());

    // The previous hit was good and B hits again: A is not searched.
    a.reads.clear();
    s = group.getIntersectionStatus(Point(26.5, 5.5, 10), down, false);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(s.getIndices(), GridIndex(106, 5));
    EXPECT_TRUE(a.reads.empty());

    // Above A: B misses first, A wins.
    s = group.getIntersectionStatus(Point(3.5, 4.5, 10), down, false);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(s.getIndices(), GridIndex(3, 4));
    EXPECT_EQ(group.getLastIntersectedRectMesh(), &a);

    // No member hits: invalid, order kept, and the next search tries all.
    s = group.getIntersectionStatus(Point(500, 500, 10), down, true);
    EXPECT_FALSE(s.getIsValid());
    EXPECT_EQ(group.getLastIntersectedRectMesh(), &a);
    // A is in front and would give a good hit by itself, so reads on B show that the miss just
    // before made this search go through the other members too.
    b.reads.clear();
    s = group.getIntersectionStatus(Point(4.5, 4.5, 10), down, false);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_FALSE(b.reads.empty());
}

TEST(RectMeshGroup, DistanceModeSearchesEveryMember)
{
    ModeGuard mode(QuadIndicesIntersectionStatus::QualityDistance);
    // Two plates above each other: the nearer one wins; equal distances go
    // to the member tried first.
    Plate low(0);
    Plate high(0);
    high.transform(Point(), translation(0, 0, 2));
    Plate twin(0);
    RectMeshGroup group;
    group.addQuadMesh(&low);
    group.addQuadMesh(&high);
    group.addQuadMesh(&twin);
    // high lies at z = 2, so its distance from z = 10 is 8 against 10 for the others. As second in
    // the list it can win only if the search goes on after the hit on low.
    QuadIndicesIntersectionStatus s = group.getIntersectionStatus(Point(5.5, 5.5, 10), down, true);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(&s.getQuadMesh(), &high);
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getDistanceToObject(), 8.0);
    // high is in front now; reads on both others show that a hit at the front does not end the
    // search in this mode.
    low.reads.clear();
    twin.reads.clear();
    s = group.getIntersectionStatus(Point(5.5, 5.5, 10), down, false);
    EXPECT_FALSE(low.reads.empty());
    EXPECT_FALSE(twin.reads.empty());

    RectMeshGroup equal;
    equal.addQuadMesh(&twin);
    equal.addQuadMesh(&low);
    s = equal.getIntersectionStatus(Point(5.5, 5.5, 10), down, true);
    EXPECT_EQ(&s.getQuadMesh(), &twin);
}

TEST(RectMeshGroup, EmptyGroup)
{
    // An empty group answers without an exception, but the mesh pointer is null, so callers have
    // to test it before use.
    RectMeshGroup group;
    EXPECT_EQ(group.getLastIntersectedRectMesh(), nullptr);
    EXPECT_FALSE(group.getIntersectionStatus(Point(), down, true).getIsValid());
    const IndexBox box = group.getUVBoundingBox();
    EXPECT_EQ(box.getp(), GridIndex(0, 0));
    EXPECT_EQ(box.getd(), IntVector(0, 0));
}

TEST(RectMeshGroup, SettersMatchMeshesInListOrder)
{
    Plate a(0);
    Plate b(20);
    RectMeshGroup group;
    group.addQuadMesh(&a);
    group.addQuadMesh(&b);
    // One bit per position, counted from the lowest: 0x1 makes B active at position 0 alone, while
    // A is active at positions 0 to 31.
    group.setActivePositionFlags({ 0xFFFFFFFFu, 0x1u });
    group.setPosition(1);
    // B is inactive at position 1: only A can answer.
    EXPECT_FALSE(group.getIntersectionStatus(Point(25.5, 5.5, 10), down, true).getIsValid());
    group.setPosition(0);
    // The setter call below depends on this hit, which brings B to the front; the miss above left
    // the order as it was.
    ASSERT_TRUE(group.getIntersectionStatus(Point(25.5, 5.5, 10), down, true).getIsValid());
    // B is in front now: the first entry of a list goes to B.
    group.setDoFlipAxes({ true, false }, { false, false });
    const QuadIndicesIntersectionStatus s = group.getIntersectionStatus(Point(25.5, 5.5, 10), down, true);
    // Flipping u over 10 quads turns 5 into 9 - 5 = 4. Had the first entry gone to A, B would
    // still answer (5, 5).
    EXPECT_EQ(s.getIndices(), GridIndex(4, 5));

    // Compared character for character. The last two are equal because a wrong number of u flags
    // and a wrong number of v flags give the same message.
    const char* const texts[] = {
        "Geometry::ThreeDimensional::QuadMesh::setDoFlipNormals::load: number of doFlipNormals and quad meshes "
        "mismatch.",
        "Geometry::ThreeDimensional::QuadMesh::setActivePositionFlags::load: number of activePositionFlags and quad "
        "meshes mismatch.",
        "Geometry::ThreeDimensional::QuadMesh::setDoFlipAxes::load: number of doFlipUAxes or doFlipVAxes and quad "
        "meshes mismatch.",
        "Geometry::ThreeDimensional::QuadMesh::setDoFlipAxes::load: number of doFlipUAxes or doFlipVAxes and quad "
        "meshes mismatch.",
    };
    expectThrowText([&] { group.setDoFlipNormals({ true }); }, texts[0]);
    expectThrowText([&] { group.setActivePositionFlags({ 1, 2, 3 }); }, texts[1]);
    expectThrowText([&] { group.setDoFlipAxes({ true, true }, { true }); }, texts[2]);
    expectThrowText([&] { group.setDoFlipAxes({}, { true, true }); }, texts[3]);
    // Nothing changed by the refused calls.
    EXPECT_EQ(group.getIntersectionStatus(Point(25.5, 5.5, 10), down, true).getIndices(), GridIndex(4, 5));
}

TEST_F(RectMeshGroupFiles, LoadedMeshesAreSearchedAsOneSurface)
{
    ModeGuard mode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    RectMeshGroup group;
    group.load({ file("A.quads"), file("B.quads") }, { IntVector(0, 0), IntVector(10, 0) });
    ASSERT_NE(group.getLastIntersectedRectMesh(), nullptr);
    EXPECT_EQ(group.getLastIntersectedRectMesh()->getShortFileName(), "A");
    const QuadIndicesIntersectionStatus s = group.getIntersectionStatus(Point(30.5, 2.5, 5), down, true);
    ASSERT_TRUE(s.getIsValid());
    // x = 30.5 is 10.5 into B, quad 10, and B's offset adds 10. The box below spans A's u range 0
    // to 10 and B's 10 to 30.
    EXPECT_EQ(s.getIndices(), GridIndex(20, 2));
    EXPECT_EQ(s.getFileName(), "B");
    EXPECT_EQ(group.getLastIntersectedRectMesh()->getShortFileName(), "B");
    const IndexBox box = group.getUVBoundingBox();
    EXPECT_EQ(box.getd(), IntVector(30, 10));

    // A copy is independent: its own meshes, in the source's current order.
    RectMeshGroup copy(group);
    ASSERT_NE(copy.getLastIntersectedRectMesh(), group.getLastIntersectedRectMesh());
    EXPECT_EQ(copy.getLastIntersectedRectMesh()->getShortFileName(), "B");
    // B has the offset (10, 0) in the source, so indices from a copy can differ from those of the
    // source.
    EXPECT_EQ(copy.getLastIntersectedRectMesh()->getOffset(), IntVector(0, 0)); // a new mesh's offset
    copy.getIntersectionStatus(Point(2.5, 2.5, 5), down, true);
    EXPECT_EQ(copy.getLastIntersectedRectMesh()->getShortFileName(), "A");
    EXPECT_EQ(group.getLastIntersectedRectMesh()->getShortFileName(), "B");
    const auto& sameGroup = group;
    // Assigns the group to itself through a reference. The check after the next assignment covers
    // this one too: copy has A in front and can get B there only from an intact group.
    group = sameGroup; // changes nothing
    copy = group;
    EXPECT_EQ(copy.getLastIntersectedRectMesh()->getShortFileName(), "B");

    // clear deletes the loaded meshes (LeakSanitizer checks it).
    group.clear();
    EXPECT_EQ(group.getLastIntersectedRectMesh(), nullptr);
}

TEST_F(RectMeshGroupFiles, FailedLoads)
{
    RectMeshGroup group;
    group.load({ file("A.quads") }, { IntVector(0, 0) });
    RectMesh* const before = group.getLastIntersectedRectMesh();
    expectThrowText(
        [&] {
            // Three names against two offsets are refused before the old meshes are dropped, so
            // even the pointer below stays the same.
            group.load({ file("A.quads"), file("B.quads"), file("A.quads") }, { {}, {} });
        },
        "Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::load: number of fileNames and offsets mismatch.");
    EXPECT_EQ(group.getLastIntersectedRectMesh(), before);

    // The meshes before a missing file stay; the failing one is not added.
    expectThrowText(
        [&] {
            // Once the counts match, the old content is replaced and files are added one by one. B
            // stays when the second file fails, and the box is B's 20 x 10 alone.
            group.load({ file("B.quads"), file("none.quads") }, { {}, {} });
        },
        "Quad-mesh file open failure.");
    ASSERT_NE(group.getLastIntersectedRectMesh(), nullptr);
    EXPECT_EQ(group.getLastIntersectedRectMesh()->getShortFileName(), "B");
    EXPECT_EQ(group.getUVBoundingBox().getd(), IntVector(20, 10));
}

TEST_F(RectMeshGroupFiles, UVBoxAndExtents)
{
    RectMesh twenty;
    ASSERT_TRUE(twenty.setAsPlane({ 20, 10 }, 1.0, false, 100));
    twenty.save(file("C.quads").c_str());
    RectMeshGroups groups;
    groups.load({ { file("C.quads") } }, { { IntVector(100, 50) } });
    const IndexBox box = groups.getUVBoundingBox();
    EXPECT_EQ(box.getp(), GridIndex(0, 0));
    // The box takes in the index origin as well as the mesh: 100 + 20 = 120 and 50 + 10 = 60, with
    // p at (0, 0).
    EXPECT_EQ(box.getd(), IntVector(120, 60));
    EXPECT_EQ(groups.getExtents(), ZENT::Geometry::TwoDimensional::Vector<std::uint32_t>(120, 60));

    // The same from the headers, without loading.
    const IndexBox fromFiles = RectMeshGroup::getUVBoundingBox({ file("C.quads") }, { IntVector(100, 50) });
    EXPECT_EQ(fromFiles.getd(), IntVector(120, 60));
    const IndexBox both = RectMeshGroups::getUVBoundingBox(
        { { file("C.quads") }, { file("A.quads") } }, { { IntVector(100, 50) }, { IntVector(-5, -5) } });
    EXPECT_EQ(both.getp(), GridIndex(-5, -5));
    // A's offset moves p below zero, so the box runs from -5 to 120 and from -5 to 60.
    EXPECT_EQ(both.getd(), IntVector(125, 65));
    expectThrowText([&] { RectMeshGroup::getUVBoundingBox({ file("C.quads") }, {}); },
        "Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::getUVBoundingBox: number of fileNames and offsets "
        "mismatch.");
    expectThrowText([&] { RectMeshGroups::getUVBoundingBox({ { file("C.quads") } }, {}); },
        "Geometry::ThreeDimensional::QuadMesh::RectMeshGroups::getUVBoundingBox: number of groupFileNames and "
        "groupOffsets mismatch.");
}

TEST_F(RectMeshGroupFiles, QuadAreaInfosFromHeaders)
{
    dir.write("one.quads", QuadsBytes().header(1, 10, 10, 0).bytes);
    QuadsBytes three;
    // Written field by field so that mean, least and greatest area differ: 3.0, 0.25 and 7.0. No
    // points follow for the 10 x 10 quads, so the answer has to come from the header.
    three.raw("ZENTQuad").u32(1).raw(std::string(128, '\0')).u32(10).u32(10).f64(3.0).f64(0.25).f64(7.0).u32(0);
    dir.write("three.quads", three.bytes);
    double minArea = 0, meanArea = 0, maxArea = 0, totalArea = 0;
    EXPECT_TRUE(RectMeshGroups::getQuadAreaInfos(
        { { file("one.quads") }, { file("three.quads") } }, minArea, meanArea, maxArea, totalArea));
    // Each file counts with its number of quads: 100 * 1 + 100 * 3 = 400, and the mean is 400 /
    // 200 = 2.
    EXPECT_EQ(totalArea, 400.0);
    EXPECT_EQ(meanArea, 2.0);
    EXPECT_EQ(minArea, 0.25);
    EXPECT_EQ(maxArea, 7.0);

    // Without a file the answer is false and the outputs keep their start values, 1e20 for the
    // minimum and 0 for maximum and total. The mean is 0 / 0, which is NaN, so the return value
    // has to be checked before the numbers are used.
    EXPECT_FALSE(RectMeshGroups::getQuadAreaInfos({ {} }, minArea, meanArea, maxArea, totalArea));
    EXPECT_EQ(minArea, 1e20);
    EXPECT_EQ(maxArea, 0.0);
    EXPECT_EQ(totalArea, 0.0);
    EXPECT_TRUE(std::isnan(meanArea));
}

TEST_F(RectMeshGroupFiles, GroupsAreSearchedAndPlacedAsOne)
{
    ModeGuard mode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    RectMeshGroups groups;
    EXPECT_EQ(groups.getLastIntersectedRectMesh(), nullptr);
    groups.load({ { file("A.quads") }, { file("B.quads") } }, { { IntVector(0, 0) }, { IntVector(0, 20) } });
    EXPECT_EQ(groups.getLastIntersectedRectMesh()->getShortFileName(), "A");
    // The second group is lifted by 100 in z.
    groups.transform({ Point(), Point() }, { translation(0, 0, 0), translation(0, 0, 100) });
    QuadIndicesIntersectionStatus s = groups.getIntersectionStatus(Point(25.5, 5.5, 110), down, true);
    ASSERT_TRUE(s.getIsValid());
    // y = 5.5 gives quad row 5, plus the group's offset 20. The distance is 110 - 100 = 10.
    EXPECT_EQ(s.getIndices(), GridIndex(5, 25));
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getDistanceToObject(), 10.0);
    EXPECT_EQ(groups.getLastIntersectedRectMesh()->getShortFileName(), "B");
    // The lists now go to B's group first.
    groups.setActivePositionFlags({ { 0x2u }, { 0xFFFFFFFFu } });
    groups.setPosition(0);
    EXPECT_FALSE(groups.getIntersectionStatus(Point(25.5, 5.5, 110), down, true).getIsValid());
    groups.setPosition(1);
    EXPECT_TRUE(groups.getIntersectionStatus(Point(25.5, 5.5, 110), down, true).getIsValid());
    groups.setDoFlipNormals({ { false }, { false } });
    groups.setDoFlipAxes({ { false }, { false } }, { { false }, { false } });

    RectMeshGroups copy(groups);
    EXPECT_NE(copy.getLastIntersectedRectMesh(), groups.getLastIntersectedRectMesh());
    EXPECT_EQ(copy.getLastIntersectedRectMesh()->getShortFileName(), "B");

    const char* prefix = "Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::";
    // Returns a temporary string whose c_str() stays valid until the end of the full expression,
    // so it outlives the call to expectThrowText.
    const auto text = [&](const char* rest) { return std::string(prefix) + rest; };
    // Both lists have the wrong size, and the message names the origins, so these are checked
    // first. The next call passes matching origins to reach the check of the maps.
    expectThrowText([&] { groups.transform({ Point() }, {}); }, text("transform: groupOrigins size mismatch.").c_str());
    expectThrowText(
        [&] {
            groups.transform({ Point(), Point() }, {});
        },
        text("transform: groupMaps size mismatch.").c_str());
    expectThrowText(
        [&] { groups.setDoFlipNormals({}); }, text("setDoFlipNormals: groupDoFlipNormals size mismatch.").c_str());
    expectThrowText([&] { groups.setActivePositionFlags({}); },
        text("setActivePositionFlags: groupPositionActiveFlags size mismatch.").c_str());
    expectThrowText(
        [&] {
            groups.setDoFlipAxes({ {}, {} }, {});
        },
        text("setDoFlipAxes: groupDoFlipUAxes or groupDoFlipVAxes size mismatch.").c_str());
    expectThrowText([&] { groups.load({ {} }, {}); },
        "Geometry::ThreeDimensional::QuadMesh::RectMeshGroups::load: number of groupFileNames and groupOffsets "
        "mismatch.");
    // An inner mismatch surfaces as the group's error.
    expectThrowText(
        [&] {
            // Two outer entries satisfy the check on the number of groups; the empty inner list
            // then fails in the group, which holds one mesh.
            groups.setDoFlipNormals({ { true }, {} });
        },
        "Geometry::ThreeDimensional::QuadMesh::setDoFlipNormals::load: number of doFlipNormals and quad meshes "
        "mismatch.");

    // A group whose file is missing is not added.
    expectThrowText(
        [&] {
            groups.load({ { file("A.quads") }, { file("none.quads") } }, { { {} }, { {} } });
        },
        "Quad-mesh file open failure.");
    EXPECT_EQ(groups.getLastIntersectedRectMesh()->getShortFileName(), "A");
    // The earlier load had B at v 20 to 30, so a 10 x 10 box shows that the old groups were
    // replaced.
    EXPECT_EQ(groups.getUVBoundingBox().getd(), IntVector(10, 10));
}

} // namespace WINVQ_TEST_FILE
