// The switch: where its lever ends and how it is drawn, presses that flip
// it (disabled or not) without taking the focus, the state signal, its
// colour table, and its reduced window.
#include "ZENTTextDialTestSupport.h"

#include "ZENTFrameTestSupport.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "MfcWindows.h"

#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQCompositeTest;
using namespace outside::mfc;

// Keeps every state the switch's signal fires.
class StateRecorder {
public:
    void listenTo(::ZENTSwitch& lever)
    {
        // The connected function points at this recorder, so the recorder has to outlive the
        // levers it hears. The fixture holds it as a member, while the levers belong to the test
        // bodies and go first.
        lever.getStateSignal().connect(new NodWinkFunction<StateRecorder, bool>(this, &StateRecorder::heard));
    }
    void heard(bool state) { m_states.push_back(state); }
    std::vector<bool> m_states;
};

// The fixture has the same name as the class under test, so in here the toolkit's switch has to be
// written ::ZENTSwitch. Without the colons the name means the fixture.
class ZENTSwitch : public CompositeFixture {
protected:
    // A shown switch of 64 x 64 at (20, y) of the dialog, heard.
    void open(::ZENTSwitch& lever, int y = 20)
    {
        openOnDialog(lever, 20, y, 64, 64);
        // Connected only after openOnDialog, so a state fired while the switch is being opened is
        // not recorded. The tests compare the whole list and count on it starting empty.
        m_heard.listenTo(lever);
        pumpUntilIdle();
    }
    static ::ZENTSwitchMessageHandlerMFC* window(::ZENTSwitch& lever)
    {
        // The cast gives null when the handler is of another type or there is none, so the tests
        // call this only on an opened switch.
        return dynamic_cast<::ZENTSwitchMessageHandlerMFC*>(lever.getMessageHandler());
    }

    StateRecorder m_heard;
};

TEST_F(ZENTSwitch, TheLeverRunsFromTheMiddleDownToTheRightWhenOnAndToTheLeftWhenOff)
{
    struct Case {
        ZENTSize2 size;
        ZENTPoint2 on;
        ZENTPoint2 off;
    };
    const Case cases[] = {
        { ZENTSize2(64, 64), ZENTPoint2(51, 51), ZENTPoint2(13, 51) }, // r = 28: 19.8 truncates to 19
        { ZENTSize2(100, 50), ZENTPoint2(81, 56), ZENTPoint2(19, 56) }, // r = 44
        { ZENTSize2(16, 16), ZENTPoint2(12, 12), ZENTPoint2(4, 12) }, // r = 7: 4.9 truncates to 4
    };
    // No window is needed: size and state alone give the lever's end. The height does not limit r:
    // at 100 x 50 it is 44, its diagonal share of 31.1 truncates to 31, and from the middle (50,
    // 25) the end is (81, 56), below the control's own 50 rows.
    for (const Case& c : cases) {
        ::ZENTSwitch lever;
        lever.setSize(c.size);
        EXPECT_FALSE(lever.getState());
        EXPECT_EQ(lever.getLeverEnd(), c.off);
        lever.setState(true);
        EXPECT_EQ(lever.getLeverEnd(), c.on);
    }
}

TEST_F(ZENTSwitch, TheLeverIsDrawnOverTheSkinInItsProfileAndOnlyTheCurrentOne)
{
    ::ZENTSwitch lever;
    open(lever);
    lever.setIsVisible(true);
    // The buffer holds the skin without the lever, while the render surface read further down has
    // the lever on it. This picture is therefore the baseline for what must stay unchanged or come
    // back.
    const WinVQRenderTest::Picture skin = WinVQRenderTest::readPixels(*lever.getBuffer());
    // A colour from the light middle of the lever's profile.
    const ZENTGaussianColourLUT& profile = lever.getColourLUT();
    const auto onLever = [&profile](std::uint32_t pixel) {
        for (std::int32_t i = 0; i < 64; ++i) {
            if (pixel == profile.getColour(i)) {
                return true;
            }
        }
        return false;
    };
    // The skin must not already have a lever colour at the two probed points, or the checks below
    // would pass with no lever drawn.
    ASSERT_FALSE(onLever(skin.at(45, 45)));
    ASSERT_FALSE(onLever(skin.at(19, 45)));

    lever.setState(true);
    WinVQRenderTest::Picture drawn = WinVQRenderTest::readPixels(*lever.getRenderSurface());
    // At 64 x 64 the middle is (32, 32) and the lever ends at (51, 51) when on. So (45, 45) and
    // (50, 50) lie on it and (54, 54) is past its end. (19, 45) mirrors (45, 45) on the off side.
    EXPECT_TRUE(onLever(drawn.at(45, 45))) << "on the line down to the right";
    EXPECT_TRUE(onLever(drawn.at(50, 50))) << "near its end";
    EXPECT_FALSE(onLever(drawn.at(54, 54))) << "beyond its end";
    EXPECT_EQ(drawn.at(19, 45), skin.at(19, 45));
    EXPECT_EQ(drawn.at(5, 5), skin.at(5, 5)) << "the skin around it";

    lever.setState(false);
    drawn = WinVQRenderTest::readPixels(*lever.getRenderSurface());
    EXPECT_TRUE(onLever(drawn.at(19, 45))) << "on the line down to the left";
    EXPECT_EQ(drawn.at(45, 45), skin.at(45, 45)) << "the lever before is gone";
    lever.destroy();
}

TEST_F(ZENTSwitch, ThreePressesLeaveItOnAndFireEachNewState)
{
    ::ZENTSwitch lever;
    open(lever);
    // Apart, so that no two make a double click.
    for (const int x : { 10, 30, 50 }) {
        click(lever, x, 30);
    }
    EXPECT_TRUE(lever.getState());
    EXPECT_TRUE(window(lever)->getState()) << "the window's copy agrees";
    EXPECT_EQ(m_heard.m_states, (std::vector<bool> { true, false, true }));
    lever.destroy();
}

TEST_F(ZENTSwitch, APressFlipsEvenADisabledSwitchAndNeverTakesTheFocus)
{
    WinVQBindingTest::TestButton other;
    openButton(other, m_dialog, 200, 20, 60, 30);
    ::ZENTSwitch lever;
    open(lever);
    WinVQFrameTest::RecordingMouseListener mouse;
    lever.addMouseListener(&mouse);
    focus(other);
    ASSERT_TRUE(other.getHasFocus());

    // Disabled only after the other button has the focus, so one click shows both that the flip
    // still happens and that the focus does not move.
    lever.setIsDisabled(true);
    click(lever, 30, 30);
    EXPECT_TRUE(lever.getState());
    EXPECT_EQ(m_heard.m_states, (std::vector<bool> { true }));
    EXPECT_TRUE(other.getHasFocus()) << "the focus stays where it was";
    EXPECT_FALSE(lever.getHasFocus());
    EXPECT_TRUE(mouse.m_buttons.empty()) << "no mouse event is fired";

    // Given the focus, its window does not tell the switch.
    focus(lever);
    // The platform's focus and the toolkit's own flag part ways here: GetFocus names the switch's
    // window while getHasFocus stays false.
    EXPECT_EQ(GetFocus(), window(lever)->GetSafeHwnd());
    EXPECT_FALSE(lever.getHasFocus());
    lever.destroy();
    other.destroy();
}

TEST_F(ZENTSwitch, SetStateSignalsAndDrawsOnlyAChange)
{
    ::ZENTSwitch lever;
    open(lever);
    // The switch starts off, so this sets the state it already has and must fire nothing. Of the
    // two calls with true below, only the first is a change, which leaves one entry.
    lever.setState(false);
    EXPECT_TRUE(m_heard.m_states.empty());
    lever.setState(true);
    lever.setState(true);
    EXPECT_EQ(m_heard.m_states, (std::vector<bool> { true }));
    EXPECT_FALSE(window(lever)->getState()) << "only presses change the window's copy";
    lever.destroy();
}

TEST_F(ZENTSwitch, CreateBuildsTheLeversColourTableAndTheSkinnedBuffer)
{
    ::ZENTSwitch lever;
    open(lever);
    const ZENTGaussianColourLUT& lut = lever.getColourLUT();
    EXPECT_EQ(lut.getCentreColour(), 0xFFDDDDDDu);
    EXPECT_EQ(lut.getOuterColour(), 0xFF00964Du);
    EXPECT_EQ(lut.getNumberOfColours(), 256u);
    EXPECT_EQ(lut.getStandardDeviation(), 119u);
    // The colours and the deviation checked above are only the table's settings. Reading entries
    // shows that it was also filled: entry 0 is the centre colour and entry 200 already differs
    // from it.
    EXPECT_EQ(lut.getColour(0), 0xFFDDDDDDu) << "built";
    EXPECT_NE(lut.getColour(200), lut.getColour(0)) << "fading outwards";
    EXPECT_TRUE(lever.getIsBuffered());
    EXPECT_EQ(lever.getBackgroundSkin(), ZENTString(u"skins\\dial_skin_background.bmp"));
    lever.destroy();
}

TEST_F(ZENTSwitch, TheWindowIsAHiddenTabStopNumberedThreeThatReportsNoKeys)
{
    ::ZENTSwitch first;
    createIn(first, m_dialog, ZENTSize2(64, 64));
    expectWindow<ZENTSwitchMessageHandler, ::ZENTSwitchMessageHandlerMFC>(
        first, windowOf(m_dialog), u"Test2", 0x40010000u, 3);
    ::ZENTSwitch second;
    open(second, 100);
    // Both switches on the dialog have the number 3, so it cannot be used to tell them apart.
    EXPECT_EQ(windowOf(second)->GetDlgCtrlID(), 3);

    WinVQToolkitTest::RecordingKeyListener keys;
    second.addKeyListener(&keys);
    focus(second);
    key('A');
    key(VK_RETURN);
    EXPECT_TRUE(keys.m_heard.empty());
    EXPECT_FALSE(second.getState()) << "keys flip nothing";

    ZENTControl windowless;
    ::ZENTSwitch orphan;
    // The parent was never created and has no window to hold a child, so create throws instead of
    // leaving a switch without a window.
    orphan.setParent(&windowless);
    EXPECT_ZENT_THROW(orphan.create(), ZENTExceptionDialMessageHandlerCreateFail);
    first.destroy();
    second.destroy();
}

TEST_F(ZENTSwitch, DeletingASwitchDestroysItsWindow)
{
    auto lever = std::make_unique<::ZENTSwitch>();
    open(*lever);
    // The handle is copied while the switch still exists, because afterwards there is no object
    // left to ask. IsWindow can then be called on the bare handle.
    const HWND handle = windowOf(*lever)->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(handle));
    lever.reset(); // no destroy first
    EXPECT_FALSE(IsWindow(handle));
}

} // namespace

} // namespace WINVQ_TEST_FILE
