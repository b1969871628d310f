// The gain line in the A-scan view's left border: bound to AScan.Gain and
// AScan.OnlineState as the A-scan sphere binds it, dragged through the
// view's left-border arbitrator, labelled with the gain of its position.

#include "AScanOverlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace WINVQ_TEST_FILE {

namespace gainlinetest {

using namespace WinVQViewsTest;
using Line = ::ZENTVQGainSettingLineRenderObject;

class ZENTVQGainSettingLineRenderObject : public AScanOverlayFixture {
protected:
    void SetUp() override
    {
        AScanOverlayFixture::SetUp();
        border().setGainLockedByRights(false);
    }

    // Where the line's left end is drawn, and a pixel along it.
    ZENTPoint2 lineStart() { return pixelOf(gainLine().getEndPoint(0)->getPosition(), borderMapping()); }
    ZENTPoint2 onLine() { return lineStart() + ZENTSize2(m_view->getLeftMargin() / 2, 0); }
    std::string label() { return plain(gainLine().getLabelText(borderMapping())); }
    double storedGain() { return stored(aScanGain, 10).getDouble(); }
};

TEST_F(ZENTVQGainSettingLineRenderObject, FortyDecibelsLieAtHalfHeightAndReadFortyPointZero)
{
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, true));
    EXPECT_EQ(gainLine().getEndPoint(0)->getPoint(), ZENTPoint2(0, 2048));
    EXPECT_EQ(gainLine().getEndPoint(1)->getPoint(), ZENTPoint2(4096, 2048));
    EXPECT_EQ(label(), "40.0dB");
    EXPECT_EQ(gainLine().getColourLUT(), Line::getLineColourTable());
    EXPECT_NE(gainLine().getLabelFont(), nullptr);
    ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanGain, 10, 7.5)));
    EXPECT_EQ(gainLine().getEndPoint(1)->getPoint(), ZENTPoint2(4096, 384));
    EXPECT_EQ(label(), "7.5dB");
}

// The label tells the committed gain as the Gain box rounds it, not the
// gain of the line's whole logical height below it.
TEST_F(ZENTVQGainSettingLineRenderObject, TheLabelReadsTheGainAsTheGainBoxShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, true));
    for (const double gain : { 59.76, 0.04, 79.96 }) {
        ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanGain, 10, gain)));
        ZENTString box;
        stored(aScanGain, 10).toString(box, 1);
        EXPECT_EQ(label(), plain(box)) << gain;
    }
}

TEST_F(ZENTVQGainSettingLineRenderObject, OfflineTheLineNeitherHighlightsNorPicksAndTheCursorStays)
{
    CursorCountingWindow window;
    m_view->setParent(&window);
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, false));
    hover(border(), onLine());
    EXPECT_FALSE(border().getIsHighlighted());
    press(border(), onLine());
    EXPECT_FALSE(border().getIsPicked());
    dragBy(border(), 0, -32);
    EXPECT_DOUBLE_EQ(storedGain(), 40.0);
    EXPECT_EQ(border().getCursorKind(), 11u);
    EXPECT_TRUE(window.m_asked.empty());

    // Online, the same hover shows the hand.
    ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanOnline, 1, true)));
    hover(border(), onLine());
    EXPECT_TRUE(border().getIsHighlighted());
    EXPECT_EQ(window.m_asked, std::vector<std::uint32_t> { 10u });
    m_view->setParent(m_root.get());
}

TEST_F(ZENTVQGainSettingLineRenderObject, DraggingProposesTheGainOfThePositionEvenWhenRefused)
{
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, true));
    press(border(), onLine());
    ASSERT_TRUE(border().getIsPicked());
    // 16 pixels up are 256 logical units of 4096: 5 dB.
    dragBy(border(), 3, -16);
    EXPECT_DOUBLE_EQ(storedGain(), 45.0);
    EXPECT_EQ(gainLine().getEndPoint(0)->getPoint(), ZENTPoint2(0, 2304));
    EXPECT_EQ(label(), "45.0dB");

    bool refuse = true;
    m_rig->addStandIn(Sphere::aScan, { aScanGain }, [&](const ZENTVQSetting&) { return !refuse; });
    dragBy(border(), 0, -16);
    EXPECT_DOUBLE_EQ(storedGain(), 45.0);
    // The line keeps the drag's place and its label tells that place.
    EXPECT_EQ(gainLine().getEndPoint(0)->getPoint(), ZENTPoint2(0, 2560));
    EXPECT_EQ(label(), "50.0dB");
    // The next committed gain places it again.
    refuse = false;
    ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanGain, 10, 45.0)));
    EXPECT_EQ(gainLine().getEndPoint(0)->getPoint(), ZENTPoint2(0, 2304));
}

} // namespace gainlinetest

} // namespace WINVQ_TEST_FILE
