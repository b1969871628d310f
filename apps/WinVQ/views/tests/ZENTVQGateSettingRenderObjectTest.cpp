// The gate bars: picking proposes the active gate, dragging moves the bar
// into its threshold, drawing only with a positive length and from the top
// for negative polarity, and one colour table per gate.

#include "GateOverlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace gatebartest {

using namespace WinVQGateOverlayTest;
using Node = ZENTGeometricObjectProximityNode;

class ZENTVQGateSettingRenderObject : public GateOverlayFixture {
protected:
    using Bar = ::ZENTVQGateSettingRenderObject;

    std::uint32_t storedActiveIndex() { return stored(activeIndexSetting, 1).getUnsignedLong(); }

    // Whether the colour lies on exactly one row, within a row of the
    // expected one (the line's profile).
    static bool getIsOnOneRowNear(const std::vector<std::int32_t>& rows, std::int32_t row)
    {
        return rows.size() == 1 && std::abs(rows.front() - row) <= 1;
    }

    // The rows holding the colour anywhere in the picture.
    static std::vector<std::int32_t> rowsOf(const WinVQRenderTest::Picture& picture, std::uint32_t colour)
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            for (std::int32_t x = 0; x < picture.width; ++x) {
                if (getIsNearColour(picture.at(x, y), colour)) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(ZENTVQGateSettingRenderObject, PickingABarProposesItsGateAsActiveEvenOnAHandle)
{
    Bar& first = addBar(1);
    Bar& second = addBar(2);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 400, 50.0));
    ASSERT_NO_FATAL_FAILURE(placeGate(2, 2000, 400, 25.0));
    ASSERT_EQ(storedActiveIndex(), 0u);

    press(pixelOf(second.getHandle(0).getPoint()));
    EXPECT_EQ(storedActiveIndex(), 2u);
    EXPECT_EQ(second.getPickState(), Node::stateChild);
    EXPECT_EQ(second.getPickedChild(), 0u);
    EXPECT_EQ(second.getHandle(0).getPickState(), Node::stateSelf);

    press(pixelOf(ZENTPoint2(1200, 2048)));
    EXPECT_EQ(storedActiveIndex(), 1u);
    EXPECT_EQ(first.getPickState(), Node::stateSelf);
    EXPECT_TRUE(m_root.getIsPicked());

    // Far from every bar nothing is picked or proposed.
    press(pixelOf(ZENTPoint2(3500, 500)));
    EXPECT_FALSE(m_root.getIsPicked());
    EXPECT_EQ(storedActiveIndex(), 1u);
}

TEST_F(ZENTVQGateSettingRenderObject, DraggingABarMovesItVerticallyIntoTheThreshold)
{
    Bar& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 400, 50.0));

    press(pixelOf(ZENTPoint2(1200, 2048)));
    ASSERT_EQ(bar.getPickState(), Node::stateSelf);
    // 16 pixels up are 256 logical units; the sideways part is dropped.
    dragBy(10, -16);
    EXPECT_EQ(bar.getHandle(0).getPoint(), ZENTPoint2(1000, 2304));
    EXPECT_EQ(bar.getHandle(1).getPoint(), ZENTPoint2(1400, 2304));
    EXPECT_DOUBLE_EQ(storedThreshold(1), 56.25);
    EXPECT_EQ(storedSamples(1, Gate::start), 1000);
    EXPECT_EQ(storedSamples(1, Gate::width), 400);
}

TEST_F(ZENTVQGateSettingRenderObject, ABarWhoseEndIsNotRightOfItsStartIsNotDrawnButCanBePicked)
{
    Bar& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 200, 50.0));
    const std::uint32_t colour = Bar::gateColours[1];
    EXPECT_FALSE(rowsOf(WinVQRenderTest::readPixels(*drawGroup(viewWidth, viewHeight)), colour).empty());

    // Triggered at 1000 and ended at 500: the end lands left of the start.
    const std::int32_t gates[] = { 1 };
    const std::int32_t starts[] = { 1000 };
    const std::int32_t ends[] = { 500 };
    m_group->setGateOffsets(gates, starts, ends, 1, 4096, 0);
    ASSERT_LT(bar.getHandle(1).getPosition().getX(), bar.getHandle(0).getPosition().getX());
    EXPECT_TRUE(rowsOf(WinVQRenderTest::readPixels(*drawGroup(viewWidth, viewHeight)), colour).empty());

    press(pixelOf(ZENTPoint2(1850, 2048)));
    EXPECT_TRUE(m_root.getIsPicked());
    EXPECT_EQ(stored(activeIndexSetting, 1).getUnsignedLong(), 1u);
}

TEST_F(ZENTVQGateSettingRenderObject, PolarityTwoMeasuresTheThresholdFromTheTop)
{
    Bar& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 1000, 25.0));
    const std::uint32_t colour = Bar::gateColours[1];
    // 25 % of 256 rows: 64 rows from the bottom.
    EXPECT_FALSE(bar.getIsNegativePolarity());
    EXPECT_TRUE(getIsOnOneRowNear(rowsOf(WinVQRenderTest::readPixels(*drawGroup(viewWidth, viewHeight)), colour), 191));

    ASSERT_TRUE(proposePlain(1, Gate::polarity, 2));
    EXPECT_TRUE(bar.getIsNegativePolarity());
    EXPECT_TRUE(getIsOnOneRowNear(rowsOf(WinVQRenderTest::readPixels(*drawGroup(viewWidth, viewHeight)), colour), 64));
    EXPECT_FALSE(bar.getIsYFlipped());
    EXPECT_FALSE(bar.getHandle(0).getIsYFlipped());
    // Hit tests follow the drawing: the bar is found at the top.
    press(ZENTPoint2(187, 64));
    EXPECT_EQ(bar.getPickState(), Node::stateSelf);
    // Dragged down from the top the threshold grows.
    dragBy(0, 16);
    EXPECT_DOUBLE_EQ(storedThreshold(1), 31.25);
    EXPECT_EQ(bar.getHandle(1).getPoint(), ZENTPoint2(2000, 1280));
}

TEST_F(ZENTVQGateSettingRenderObject, EachGateShadesItsBarWithATableAroundItsColour)
{
    for (std::int32_t gate = 0; gate < Bar::numberOfGates; ++gate) {
        Bar& bar = addBar(gate);
        auto* table = dynamic_cast<ZENTGaussianColourLUT*>(bar.getColourLUT());
        ASSERT_NE(table, nullptr) << gate;
        EXPECT_EQ(table, Bar::getGateColourTable(gate));
        EXPECT_EQ(table->getCentreColour(), Bar::gateColours[std::size_t(gate)]);
        EXPECT_EQ(table->getNumberOfColours(), 256u);
        EXPECT_EQ(table->getStandardDeviation(), 119u);
        EXPECT_EQ(table->getColour(0), Bar::gateColours[std::size_t(gate)]);
    }
    // A second bar of a gate shares the table of the first.
    EXPECT_EQ(addBar(3).getColourLUT(), m_group->getGate(3).getColourLUT());
    EXPECT_EQ(Bar::getGateColourTable(8), nullptr);
    EXPECT_EQ(Bar::getGateColourTable(-1), nullptr);
}

} // namespace gatebartest

} // namespace WINVQ_TEST_FILE
