// The dial: its range and value, the value signal of setValue and stepBy,
// its pictures and the image factory it shares, and the indicator turned
// to the value on its surface.
#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTRenderSurface.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTTestThrow.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQValueWidgetTest;

// Counts the paints the dial makes of itself.
class CountingDial : public ::ZENTDial {
public:
    void paint(const ZENTPaintEvent& e) override
    {
        // Counts first, then lets the real dial draw, so its surface can still be examined.
        ++m_painted;
        ::ZENTDial::paint(e);
    }
    int m_painted = 0;
};

class ZENTDial : public ValueWidgetFixture {
protected:
    // A dial 96 x 96 at (20, 20) of the dialog, heard by the recorder.
    void openHeard(::ZENTDial& dial)
    {
        openOnDialog(dial, 20, 20, 96, 96);
        m_heard.listenTo(dial);
        outside::mfc::pumpUntilIdle();
    }

    // The middle of the white pixels of the dial's surface, or (-1, -1).
    static ZENTPoint2 whiteCentre(::ZENTDial& dial)
    {
        // The indicator is found by its colour, so the result means something only while it is the
        // one white thing in the picture. Call this after a paint.
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*dial.getRenderSurface());
        std::int64_t sumX = 0;
        std::int64_t sumY = 0;
        std::int64_t count = 0;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            for (std::int32_t x = 0; x < picture.width; ++x) {
                // The mask drops the top byte, so a pixel counts as white whatever that byte
                // holds.
                if ((picture.at(x, y) & 0xFFFFFFu) == 0xFFFFFFu) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        if (count == 0) {
            return ZENTPoint2(-1, -1);
        }
        // Whole-number division cuts each mean down by less than a pixel, which the tolerances in
        // the checks absorb.
        return ZENTPoint2(static_cast<std::int32_t>(sumX / count), static_cast<std::int32_t>(sumY / count));
    }

    ValueRecorder m_heard;
};

TEST_F(ZENTDial, ANewDialSitsInTheMiddleOfItsRangeWithTheIndicatorHalfATurnRound)
{
    ::ZENTDial dial;
    std::int32_t minimum = -1;
    std::int32_t maximum = -1;
    dial.getRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 32768);
    EXPECT_EQ(dial.getValue(), 16384);
    // 1024 units make a full turn, so 512 is half of one.
    EXPECT_EQ(dial.getIndicatorAngle(), 512);

    openHeard(dial);
    dial.paint(ZENTPaintEvent(false, true, false));
    // Half a turn: the indicator points straight up from the knob's middle.
    const ZENTPoint2 centre = whiteCentre(dial);
    EXPECT_NEAR(centre.getX(), 48, 2);
    EXPECT_LT(centre.getY(), 40);
    EXPECT_TRUE(m_heard.m_values.empty());
    dial.destroy();
}

TEST_F(ZENTDial, TheIndicatorSweepsFromOneSideBelowThroughTheTopToTheOther)
{
    CountingDial dial;
    openHeard(dial);
    // Not signalled, but still repainted, so the surface can be read at once without a call to
    // paint.
    dial.setValue(0, false);
    const ZENTPoint2 atMinimum = whiteCentre(dial);
    dial.setValue(32768, false);
    const ZENTPoint2 atMaximum = whiteCentre(dial);
    // 928 lies 416 past the half turn at 512; a sweep that is even on both sides starts at 512 -
    // 416 = 96.
    EXPECT_EQ(dial.getIndicatorAngle(), 928);

    EXPECT_GT(atMinimum.getY(), 48) << "both ends lie below the middle";
    EXPECT_GT(atMaximum.getY(), 48);
    // The product is negative just when the two offsets from the middle have opposite signs. With
    // ends at x = 20 and 76, say, the offsets are -28 and 28, and the next check compares -28 with
    // 48 - 76 = -28.
    EXPECT_LT((atMinimum.getX() - 48) * (atMaximum.getX() - 48), 0) << "on either side";
    EXPECT_NEAR(atMinimum.getX() - 48, 48 - atMaximum.getX(), 3) << "mirror images";
    EXPECT_NEAR(atMinimum.getY(), atMaximum.getY(), 3);
    dial.destroy();
}

TEST_F(ZENTDial, SetValueSignalsAChangeOnceAndRefusesValuesOutsideTheRange)
{
    CountingDial dial;
    openHeard(dial);
    // Opening the dial may have painted it, so the count starts again here.
    dial.m_painted = 0;

    dial.setValue(32768, true);
    EXPECT_EQ(m_heard.m_values, (std::vector<std::int32_t> { 32768 }));
    EXPECT_EQ(dial.m_painted, 1);
    dial.setValue(32768, true);
    EXPECT_EQ(m_heard.m_values.size(), 1u) << "the same value fires nothing";
    EXPECT_EQ(dial.m_painted, 1) << "and paints nothing";

    EXPECT_ZENT_THROW(dial.setValue(32769, true), ZENTExceptionDialInvalidValue);
    EXPECT_ZENT_THROW(dial.setValue(-1, false), ZENTExceptionDialInvalidValue);
    // Both refusals left the earlier value in place.
    EXPECT_EQ(dial.getValue(), 32768);

    dial.setValue(100, false);
    EXPECT_EQ(dial.getValue(), 100);
    EXPECT_EQ(m_heard.m_values.size(), 1u) << "not notified";
    EXPECT_EQ(dial.m_painted, 2) << "but repainted";
    dial.destroy();
}

TEST_F(ZENTDial, StepByKeepsTheValueInTheRangeAndSignalsEveryNonZeroStep)
{
    // fires stands for the signal and the repaint together. Unlike setValue, stepBy signals even
    // when the held value stays the same; only a step of zero is silent.
    struct Case {
        std::int32_t start;
        std::int32_t delta;
        std::int32_t value;
        bool fires;
    };
    // The largest step guards the addition: 100 + 2147483647 does not fit in 32 bits, and a sum
    // that wrapped to a negative number would end at 0 instead of 32768.
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        { 32768, 10, 32768, true }, // held at the end, yet signalled
        { 0, -5, 0, true },
        { 100, 50, 150, true },
        { 100, -150, 0, true },
        { 100, 0, 100, false },
        { 100, most, 32768, true }, // no wrap past the range
        { 100, least, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        CountingDial dial;
        openHeard(dial);
        dial.setValue(c.start, false);
        // setValue has just painted, so the count is cleared after it and covers stepBy alone.
        dial.m_painted = 0;
        dial.stepBy(c.delta);
        EXPECT_EQ(dial.getValue(), c.value);
        EXPECT_EQ(m_heard.m_values, c.fires ? std::vector<std::int32_t> { c.value } : std::vector<std::int32_t> {});
        EXPECT_EQ(dial.m_painted, c.fires ? 1 : 0);
        // The recorder is shared by all the cases, so this value must not reach the next one's
        // comparison.
        m_heard.m_values.clear();
        dial.destroy();
    }
}

TEST_F(ZENTDial, ClampToRangeKeepsAValueBetweenTheEnds)
{
    const ::ZENTDial dial;
    EXPECT_EQ(dial.clampToRange(-7), 0);
    EXPECT_EQ(dial.clampToRange(0), 0);
    EXPECT_EQ(dial.clampToRange(1234), 1234);
    EXPECT_EQ(dial.clampToRange(32768), 32768);
    EXPECT_EQ(dial.clampToRange(40000), 32768);
}

TEST_F(ZENTDial, CreateMakesTheKeyedBufferedKnobAndDestroyGivesTheSharedFactoryBack)
{
    // The counts are compared with the number at the start, so dials alive elsewhere do not
    // disturb the test.
    const std::uint32_t before = ::ZENTDial::getImageFactoryUseCount();
    ::ZENTDial first;
    ::ZENTDial second;
    // The use is taken on construction: neither dial has been opened yet.
    EXPECT_EQ(::ZENTDial::getImageFactoryUseCount(), before + 2);
    openHeard(first);
    EXPECT_TRUE(first.getIsColourKeyed());
    EXPECT_TRUE(first.getIsBuffered());
    EXPECT_EQ(first.getBackgroundSkin(), ZENTString(u"skins\\knob_back.bmp"));
    ASSERT_NE(first.getIndicatorImage(), nullptr);
    ASSERT_NE(first.getKnobImage(), nullptr);
    EXPECT_EQ(first.getIndicatorImage()->getSize(), ZENTSize2(64, 64)) << "two thirds of 96";
    EXPECT_EQ(first.getKnobImage()->getSize(), ZENTSize2(64, 64));
    EXPECT_NE(dynamic_cast<ZENTDialMessageHandlerMFC*>(first.getMessageHandler()), nullptr);

    first.destroy();
    // One use is left over the start, the one the second dial still holds.
    EXPECT_EQ(::ZENTDial::getImageFactoryUseCount(), before + 1);
    EXPECT_EQ(first.getMessageHandler(), nullptr);
    first.destroy(); // twice gives back nothing more
    // Had the second call given back another use, the other dial's share would be gone and the
    // count would be down to its starting number.
    EXPECT_EQ(::ZENTDial::getImageFactoryUseCount(), before + 1);
    // Painted after destroy it draws nothing and does not fail.
    first.paint(ZENTPaintEvent(false, false, false));
}

TEST_F(ZENTDial, TheWindowsStepsReachStepBy)
{
    ::ZENTDial dial;
    openHeard(dial);
    auto* window = dynamic_cast<ZENTDialMessageHandlerMFC*>(dial.getMessageHandler());
    ASSERT_NE(window, nullptr);
    // Fired by hand, the signal stands in for a drag and tests the link from the window to stepBy
    // alone: 16384 + 31 = 16415, then 16415 - 5 = 16410.
    window->getStepSignal().fire(31);
    window->getStepSignal().fire(-5);
    EXPECT_EQ(dial.getValue(), 16384 + 26);
    EXPECT_EQ(m_heard.m_values, (std::vector<std::int32_t> { 16415, 16410 }));
    dial.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
