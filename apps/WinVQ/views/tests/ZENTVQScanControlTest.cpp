// The scan view base's switches from the system INI file, fonts and pixel
// pitches, and the placing of views on the second display.
#include "ScanViewTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTSysLogSingleton.h"

using WinVQViewsTest::black;
using WinVQViewsTest::ScanViewFixture;
using WinVQViewsTest::TestScanView;

namespace {

// Each test writes its INI keys before it makes a view, because a view takes its switches from the
// file while it is being made. A key changed afterwards would not be what these checks measure.
class ZENTVQScanControlSwitches : public ScanViewFixture {
protected:
    // The base fixture is set up before the screens are opened. The call gives no third argument,
    // and the tests here count on the single monitor that results.
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
    }

    // Tests compare this result with a view's font by pointer. That works because the factory
    // hands out one shared object for equal arguments, so these must match the view's own request
    // exactly, colours included.
    static ZENTBitmapFont* factoryFont(std::uint32_t size)
    {
        return ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString("general"), size, 0xFFFFFFFFu, 0, 0, 1, 0xFF000001u);
    }
};

// ScreenDebug "all" turns on both outputs, while "timings" and "debug" turn on one each.
// ADCTestPattern "true" brings the debug lines even with ScreenDebug empty, but never the timings.
// Case matters for both keys: "True" counts as off.
TEST_F(ZENTVQScanControlSwitches, ScreenDebugAndTheTestPatternChooseTheOverlayLines)
{
    struct Case {
        const char* screenDebug;
        const char* testPattern;
        bool timings;
        bool debugLines;
    };
    const Case cases[] = {
        { "all", "false", true, true },
        { "All", "false", false, false }, // compared exactly
        { "timings", "false", true, false },
        { "debug", "false", false, true },
        { "none", "false", false, false },
        { "", "true", false, true },
        { "", "True", false, false },
    };
    for (const Case& c : cases) {
        setINI("Debug", "ScreenDebug", c.screenDebug);
        setINI("Debug", "ADCTestPattern", c.testPattern);
        // A new view is made for every row, so each row is judged by switches read after its own
        // two keys were set.
        TestScanView* view = makeLooseView();
        EXPECT_EQ(view->getShowsTimings(), c.timings) << c.screenDebug << " " << c.testPattern;
        EXPECT_EQ(view->getShowsDebugLines(), c.debugLines) << c.screenDebug << " " << c.testPattern;
    }
}

// The overlay in the picture: "all" draws the green frame-rate line and the
// log's screen-debug lines below it, "All" neither.
TEST_F(ZENTVQScanControlSwitches, TheOverlayLinesAppearInTheSavedPicture)
{
    ZENTSysLogSingleton::getInstance()->writeScreenDebug(0, u"DEBUG LINE");
    for (const char* value : { "all", "All" }) {
        setINI("Debug", "ScreenDebug", value);
        TestScanView* view = addScanView(ZENTSize2(400, 300), value);
        // On a black surface any lit pixel counted later must come from the overlay.
        view->getRenderSurface()->clear(black);
        {
            ZENTRenderer* renderer = nullptr;
            // The Drawing object fills in the renderer pointer, which is null until then. The
            // inner braces end the drawing before the picture is saved and read.
            ZENTRenderTarget::Drawing drawing(view, renderer);
            view->drawDebugOverlay(*renderer);
        }
        const outside::bmp::Image image
            = saveAndRead(*view, std::string(value) == "all" ? "overlay-shown.bmp" : "overlay-hidden.bmp");
        const auto h = static_cast<std::int32_t>(view->getOverlayFont()->getHeight());
        const bool shown = std::string(value) == "all";
        EXPECT_EQ(countLit(image, 3 * h, h, 400, 2 * h) > 0, shown) << value; // frame rate
        EXPECT_EQ(countLit(image, 3 * h, 2 * h, 400, 3 * h) > 0, shown) << value; // debug line 0
        EXPECT_EQ(countLit(image, 0, 0, 3 * h, 300), 0) << value;
        // The view is destroyed and taken out of the root before the next pass adds its own.
        // pop_back drops the last entry of m_views, so this must be the view added most recently.
        view->destroy();
        m_root->removeChild(view);
        m_views.pop_back();
    }
    ZENTSysLogSingleton::getInstance()->writeScreenDebug(0, u"");
}

TEST_F(ZENTVQScanControlSwitches, AViewCannotBeMadeWithoutItsSwitches)
{
    // A system INI file with nothing but the log's section.
    useSysLogSection("LogToFile = \"err\"\nLogToDebugger = \"none\"");
    // The missing switches make construction itself throw, and the fixture must not be left with
    // an entry for the half-made view.
    EXPECT_ZENT_THROW(makeLooseView(), ZENTException);
    EXPECT_TRUE(m_loose.empty());
}

TEST_F(ZENTVQScanControlSwitches, SecondDisplayRenderingNeedsTwoMonitors)
{
    // Both switches are on, so the two false answers below can only come from the monitor count.
    setINI("Graphics", "EnableSec2DRendering", "true");
    setINI("Graphics", "EnableSec3DRendering", "yes");
    TestScanView* view = addScanView(ZENTSize2(100, 100));
    EXPECT_EQ(view->getMonitorCount(), 1u);
    EXPECT_FALSE(view->getIsSecondary2DRenderingEnabled());
    EXPECT_FALSE(view->getIsSecondary3DRenderingEnabled());
    // Font index 1 is valid even with one monitor and then has size 768, as if the pitch ratio
    // were 1. The pixel pitch has no such stand-by: index 1 throws there, while fonts throw from
    // index 2.
    EXPECT_EQ(view->getFont(0), factoryFont(1024));
    EXPECT_EQ(view->getFont(1), factoryFont(768));
    EXPECT_DOUBLE_EQ(view->getHorizontalMillimetresPerPixel(0), 0.25);
    EXPECT_DOUBLE_EQ(view->getVerticalMillimetresPerPixel(0), 0.25);
    EXPECT_ZENT_THROW(view->getHorizontalMillimetresPerPixel(1), ZENTExceptionScanControlInvalidMonitorIndex);
    EXPECT_ZENT_THROW(view->getFont(2), ZENTExceptionScanControlInvalidMonitorIndex);
}

// The fixture gives back what a test set, however often it set a key: a
// key set three times ends with the value it had before the first.
TEST_F(ZENTVQScanControlSwitches, KeysSetTwiceComeBackToTheirValueBeforeTheFirst)
{
    // The value is read afresh from the INI singleton on each call, so the same lambda serves
    // before and after the restore.
    const auto probe = [] {
        ZENTString value;
        ZENTVQSystemINIFile::getInstance()->getString(ZENTString("Debug"), ZENTString("FixtureProbe"), value);
        std::string text;
        value.toStdString(text);
        return text;
    };
    setINI("Debug", "FixtureProbe", "first");
    setINI("Debug", "FixtureProbe", "second");
    setINI("Debug", "FixtureProbe", "third");
    EXPECT_EQ(probe(), "third");
    // Restoring in mid-test lets the result be checked here. Going back one step would give
    // "second", so the fixture has to remember the value from before the first write.
    restoreINI();
    // An absent key comes back empty.
    EXPECT_EQ(probe(), "");
}

// The third argument of openScreens yields a second monitor whose pixel pitch differs from the
// first one's.
class ZENTVQScanControlTwoDisplays : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768, 0.5);
    }
};

TEST_F(ZENTVQScanControlTwoDisplays, TheSecondDisplaysFontFollowsThePitchRatio)
{
    // The switch is also accepted in capitals. The 3D key is not set here, so two monitors alone
    // must not turn 3D rendering on.
    setINI("Graphics", "EnableSec2DRendering", "TRUE");
    TestScanView* view = addScanView(ZENTSize2(100, 100));
    EXPECT_EQ(view->getMonitorCount(), 2u);
    EXPECT_TRUE(view->getIsSecondary2DRenderingEnabled());
    EXPECT_FALSE(view->getIsSecondary3DRenderingEnabled());
    const double ratio = view->getHorizontalMillimetresPerPixel(1) / view->getHorizontalMillimetresPerPixel(0);
    // A ratio of 1 would give size 768, the same as with one monitor, and the font check would
    // prove nothing.
    EXPECT_NE(ratio, 1.0);
    // The cast truncates: a ratio of 1.3 would give 998.4 and so size 998. Rounding instead could
    // ask the factory for a different font.
    const auto size = static_cast<std::uint32_t>(768 * ratio);
    EXPECT_EQ(view->getFont(1),
        ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString("general"), size, 0xFFFFFFFFu, 0, 0, 1, 0xFF000001u));
}

TEST_F(ZENTVQScanControlTwoDisplays, AViewOnTheSharedSurfaceTakesItsPlaceFromItsLayoutKey)
{
    // The key is the layout name followed by the view's name, here "TScanLayout" and "Shared". The
    // value holds x, y, width and height in that order.
    ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
    setINI("FixedWindowLayouts", "TScanLayoutShared", "32768,0,32768,49000");
    TestScanView* view = makeLooseView("Shared");
    view->m_usesSharedSurfaces = true;
    // The point passed in does not become the view's place. For a view on the shared surface the
    // call is a cue to read the layout again.
    view->locationChanged(ZENTPoint2(5, 5));
    EXPECT_EQ(view->getRenderOrigin(), ZENTPoint2(32768, 0));
    EXPECT_EQ(view->getRenderExtent(), ZENTSize2(32768, 65536));
    // The dirty flag is static, so it is asked of the class and not of this view.
    EXPECT_TRUE(ZENTControlRR::getIsSurfaceDirty());
    EXPECT_EQ(view->m_layoutChanges, 1);

    // A view that does not draw there keeps its place, but hears of the change.
    TestScanView* other = makeLooseView("Shared");
    // This view has the same key, but its shared-surface flag was not set, so neither the key nor
    // the size passed in changes its extent.
    other->windowSizeChanged(ZENTSize2(10, 10));
    EXPECT_EQ(other->getRenderExtent(), ZENTSize2(0, 0));
    EXPECT_EQ(other->m_layoutChanges, 1);
}

class ZENTVQScanControlLayout : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
        // The view is made before the layout name is set, and one test changes the name again. The
        // key must therefore be built when a layout is applied, not kept from construction.
        m_view = makeLooseView("Test");
        ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
        ZENTVQSystemInfo::setLayoutNumber(2); // no colour map
    }

    TestScanView* m_view = nullptr;
};

TEST_F(ZENTVQScanControlLayout, FourValuesGiveOriginAndExtentInSixtyFourThousandths)
{
    setINI("FixedWindowLayouts", "TScanLayoutTest", "0,0,65535,49000");
    // Starting at 7 shows that all four components are written.
    ZENTPoint2 origin(7, 7);
    ZENTSize2 extent(7, 7);
    m_view->applyFixedWindowLayout(origin, extent);
    EXPECT_EQ(origin, ZENTPoint2(0, 0));
    // The width 65535 passes unchanged. The height is scaled after 2000 is taken off: (49000 -
    // 2000) x 65536 / 47000 = 65536.
    EXPECT_EQ(extent, ZENTSize2(65535, 65536));
}

TEST_F(ZENTVQScanControlLayout, AnAbsentKeyLeavesOriginAndExtent)
{
    // No test gives this view's key a value (a key once set stays in the file).
    TestScanView* view = makeLooseView("Absent");
    ZENTPoint2 origin(0, 0);
    ZENTSize2 extent(0, 0);
    view->applyFixedWindowLayout(origin, extent);
    EXPECT_EQ(origin, ZENTPoint2(0, 0));
    EXPECT_EQ(extent, ZENTSize2(0, 0));
    // A view placed by an absent key stays at (0, 0) on first use.
    view->m_usesSharedSurfaces = true;
    view->locationChanged(ZENTPoint2(1, 1));
    EXPECT_EQ(view->getRenderOrigin(), ZENTPoint2(0, 0));
    EXPECT_EQ(view->getRenderExtent(), ZENTSize2(0, 0));
}

TEST_F(ZENTVQScanControlLayout, MalformedOrWrappingValuesAreRefusedAndLeaveThePlace)
{
    // Refused are too few numbers, letters, a blank before a comma, a negative number, and
    // anything above 65535, including a number too long for an integer. The height must also be at
    // least 2000, because 2000 is subtracted from it and 1999 would wrap.
    for (const char* value : { "1000,2000,3000", "", "a,b,c,d", "1000 ,2000,3000,4000", "-1,0,100,3000",
             "0,0,65536,3000", "0,0,100,1999", "0,0,100,65536", "99999999999999999999,0,1,2000" }) {
        setINI("FixedWindowLayouts", "TScanLayoutTest", value);
        ZENTPoint2 origin(3, 4);
        ZENTSize2 extent(5, 6);
        try {
            m_view->applyFixedWindowLayout(origin, extent);
            ADD_FAILURE() << "accepted " << value;
        } catch (ZENTException* exception) {
            // The exception is thrown as a pointer, so the handler must delete it. Its text names
            // the section and the full key.
            EXPECT_EQ(ZENTString(exception->getText()),
                ZENTString("Invalid window location coordinates in [FixedWindowLayouts] TScanLayoutTest"))
                << value;
            delete exception;
        }
        // All values must be checked before the first is written, or a refusal would leave a
        // half-changed place.
        EXPECT_EQ(origin, ZENTPoint2(3, 4)) << value;
        EXPECT_EQ(extent, ZENTSize2(5, 6)) << value;
    }
}

TEST_F(ZENTVQScanControlLayout, ConfigurableLayoutsAreNumberedAndAColourMapNarrowsTheWidth)
{
    // The name "Layout" leads to another section, and there the layout number stands between
    // layout name and view name. A blank after a comma and text after the fourth number are
    // accepted.
    ZENTVQSystemInfo::setLayoutName(ZENTString("Layout"));
    setINI("VQ2ConfigurableWindowLayouts", "Layout2Test", "30200, 4700,30200,2000 tail");
    ZENTPoint2 origin;
    ZENTSize2 extent;
    m_view->applyFixedWindowLayout(origin, extent);
    EXPECT_EQ(origin, ZENTPoint2(30200, 6553)); // 4700 x 65536 / 47000, truncated
    // The smallest height, 2000, becomes 0, and without a colour map the width is taken as it
    // stands.
    EXPECT_EQ(extent, ZENTSize2(30200, 0));

    // Layout 1 has a colour map in the fixture: widths count in 1/60400.
    ZENTVQSystemInfo::setLayoutNumber(1);
    // The numbers below hold only with a colour map, so the test stops here if the fixture has
    // none.
    ASSERT_TRUE(ZENTVQSystemInfo::getIsLayoutColourMapPresent());
    setINI("VQ2ConfigurableWindowLayouts", "Layout1Test", "30200,0,60400,49000");
    m_view->applyFixedWindowLayout(origin, extent);
    // 30200 x 65536 / 60400 = 32768, and the full 60400 gives 65536.
    EXPECT_EQ(origin, ZENTPoint2(32768, 0));
    EXPECT_EQ(extent, ZENTSize2(65536, 65536));
}

} // namespace
