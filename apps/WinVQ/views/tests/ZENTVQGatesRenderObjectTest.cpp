// The gate bar group: its bars drawn into a picture, the sideways shift of
// triggered and ended gates, and the group as a node of the proximity tree.

#include "GateOverlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace WINVQ_TEST_FILE {

namespace gategrouptest {

using namespace WinVQGateOverlayTest;
using Bar = ::ZENTVQGateSettingRenderObject;

class ZENTVQGatesRenderObject : public GateOverlayFixture { };

// Where a colour lies in a picture: its pixels' bounding rows and columns
// and how many columns of a row hold it.
struct Extent {
    std::int32_t left = 1 << 30;
    std::int32_t right = -1;
    std::int32_t top = 1 << 30;
    std::int32_t bottom = -1;
    int count = 0;
};

Extent extentOf(const outside::bmp::Image& image, std::uint32_t colour)
{
    Extent e;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            if (getIsNearColour(image.at(x, y), colour)) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                ++e.count;
            }
        }
    }
    return e;
}

int countInRow(const outside::bmp::Image& image, std::int32_t row, std::uint32_t colour)
{
    int count = 0;
    for (std::int32_t x = 0; x < image.width; ++x) {
        count += getIsNearColour(image.at(x, row), colour) ? 1 : 0;
    }
    return count;
}

// Gate 0 over 10 to 30 % of the range at 50 %, gate 3 over 60 to 90 % at
// 25 % with negative polarity, in a 400 x 200 view.
TEST_F(ZENTVQGatesRenderObject, TwoGatesAreDrawnOnTheirRowsBetweenTheirStartsAndEnds)
{
    useView(WinVQOverlayTest::viewMapping(400, 200));
    m_gates.setActive(3, true);
    addBar(0);
    addBar(3);
    ASSERT_TRUE(proposeRange(1000));
    ASSERT_NO_FATAL_FAILURE(placeGate(0, 100, 200, 50.0));
    ASSERT_NO_FATAL_FAILURE(placeGate(3, 600, 300, 25.0));
    ASSERT_TRUE(proposePlain(3, Gate::polarity, 2));

    std::unique_ptr<ZENTRenderSurface> surface = drawGroup(400, 200);
    const outside::bmp::Image image = saveAndRead(*surface, "gates.bmp");
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 200);

    // Where the mapping puts each bar: its row, start and end columns.
    struct Expected {
        std::uint32_t colour;
        ZENTPoint2 start;
        ZENTPoint2 end;
    };
    const auto at = [this](std::int32_t x, std::int32_t y, bool mirrored) {
        const ZENTPoint2 mapped = ZENTRenderObject::mapPoint(ZENTPoint2(x, y), m_mapping);
        return mirrored ? ZENTRenderObject::flipPointVertically(mapped, m_mapping) : mapped;
    };
    // Gate 0 is measured from the bottom (row 99), gate 3 from the top
    // (row 50); 10 % of 400 columns is column 40, give or take the
    // truncations.
    const Expected expected[] = {
        { Bar::gateColours[0], at(409, 2048, true), at(1228, 2048, true) },
        { Bar::gateColours[3], at(2457, 1024, false), at(3686, 1024, false) },
    };
    EXPECT_EQ(expected[0].start, ZENTPoint2(39, 99));
    EXPECT_EQ(expected[1].end, ZENTPoint2(359, 50));
    for (const Expected& gate : expected) {
        SCOPED_TRACE(testing::Message() << std::hex << gate.colour);
        const Extent e = extentOf(image, gate.colour);
        ASSERT_GT(e.count, 0);
        // The colour lies on one row of the line's profile, from
        // the start column to the end column, and nowhere else.
        EXPECT_EQ(e.top, e.bottom);
        EXPECT_LE(std::abs(e.top - gate.start.getY()), 1);
        EXPECT_LE(std::abs(e.left - gate.start.getX()), 1);
        EXPECT_LE(std::abs(e.right - gate.end.getX()), 1);
        EXPECT_GE(countInRow(image, e.top, gate.colour), gate.end.getX() - gate.start.getX() - 1);
        EXPECT_EQ(e.count, countInRow(image, e.top, gate.colour));
    }
}

TEST_F(ZENTVQGatesRenderObject, TriggeredAndEndedGatesAreShiftedSideways)
{
    Bar& first = addBar(1);
    Bar& second = addBar(2);
    Bar& third = addBar(5);
    third.setOffsetRecursively(ZENTSize2(7, 0));
    // Gate 2 is listed twice: the first entry counts.
    const std::int32_t gates[] = { 2, 1, 2 };
    const std::int32_t starts[] = { 600, 300, 900 };
    const std::int32_t ends[] = { 0, 700, 0 };
    m_group->setGateOffsets(gates, starts, ends, 3, 2000, 100);

    // 4096 x (300 - 100) / 2000 and 4096 x (700 - 100) / 2000.
    EXPECT_EQ(first.getOffset(), ZENTSize2(409, 0));
    EXPECT_EQ(first.getHandle(0).getOffset(), ZENTSize2(409, 0));
    EXPECT_EQ(first.getHandle(1).getOffset(), ZENTSize2(1228, 0));
    // Not ended: the end handle moves with the start.
    EXPECT_EQ(second.getOffset(), ZENTSize2(1024, 0));
    EXPECT_EQ(second.getHandle(1).getOffset(), ZENTSize2(1024, 0));
    // Not listed: kept.
    EXPECT_EQ(third.getHandle(0).getOffset(), ZENTSize2(7, 0));

    // Below the origin the shift is negative; a zero scale moves nothing.
    const std::int32_t one[] = { 1 };
    const std::int32_t before[] = { 50 };
    const std::int32_t none[] = { 0 };
    m_group->setGateOffsets(one, before, none, 1, 2000, 100);
    EXPECT_EQ(first.getHandle(1).getOffset(), ZENTSize2(-102, 0));
    m_group->setGateOffsets(one, starts, ends, 1, 0, 100);
    EXPECT_EQ(first.getHandle(1).getOffset(), ZENTSize2(-102, 0));
}

TEST_F(ZENTVQGatesRenderObject, TheGroupIsAsNearAsItsNearestBar)
{
    const ZENTPoint2 pointer = pixelOf(ZENTPoint2(1200, 2048));
    EXPECT_EQ(m_group->getNumberOfChildNodes(), 0u);
    EXPECT_EQ(m_group->getProximity(ZENTRenderObject::flipPointVertically(pointer, m_mapping), m_mapping), 0xFFFFFFFFu);

    addBar(1);
    addBar(2);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 400, 50.0));
    ASSERT_NO_FATAL_FAILURE(placeGate(2, 1000, 400, 25.0));
    EXPECT_EQ(m_group->getNumberOfChildNodes(), 2u);
    EXPECT_EQ(m_group->getChildNode(1), static_cast<ZENTGeometricObjectProximityNode*>(&m_group->getGate(1)));
    EXPECT_ZENT_THROW(m_group->getChildNode(2), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);

    // Three pixels above gate 1's bar, far above gate 2's.
    const ZENTPoint2 above = ZENTRenderObject::flipPointVertically(pixelOf(ZENTPoint2(1200, 2048 + 48)), m_mapping);
    EXPECT_EQ(m_group->getProximity(above, m_mapping), 9u);
    EXPECT_EQ(m_group->getGate(1).getProximity(above, m_mapping), 67u * 67u);
}

} // namespace gategrouptest

} // namespace WINVQ_TEST_FILE
