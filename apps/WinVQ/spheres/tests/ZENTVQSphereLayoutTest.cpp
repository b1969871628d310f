// The sphere base's window layouts, read from a system INI file with the
// edition's configurable layouts and the fixed layouts: which keys a layout
// reads, how the views are counted, placed, shown, hidden and frozen, and
// the number of configurable layouts the instance view dialog offers.
#include "ScanViewTestSupport.h"
#include "ZENTTestThrow.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSphere.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using WinVQViewsTest::TestScanView;

// Returns the text by value, so that a comparison can be written on one line and a failure prints
// readable characters.
std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// A sphere with views: each a child window with one scan control, neither
// owned by the sphere (the test keeps them). C-scan-like spheres have four
// views and may map layout positions to views through a table.
class ViewSphere : public ::ZENTVQSphere {
public:
    ViewSphere(const char* keyText, std::uint32_t views)
        : m_keyText(keyText)
        , m_views(views)
    {
    }
    void buildDialogs() override { }
    const ZENTString& getKeySubString() override { return m_keyText; }
    std::uint32_t getNumberOfViews() override { return m_views; }
    // at() throws for a view without an entry, so a wrong view number ends the test with an
    // exception instead of reading past the vector.
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override { return m_windows.at(view); }
    ZENTVQScanControl* getScanControl(std::uint32_t view) override { return m_controls.at(view); }
    // An empty table leaves the mapping to the base. Otherwise the position is the index into the
    // table and shownViews plays no part: with { 2, 0, 1, 3 }, position 0 is view 2.
    std::uint32_t getViewForLayoutPosition(std::uint32_t position, std::uint32_t shownViews) override
    {
        if (m_positionTable.empty()) {
            return ::ZENTVQSphere::getViewForLayoutPosition(position, shownViews);
        }
        return m_positionTable.at(position);
    }

    ZENTString m_keyText;
    std::uint32_t m_views;
    // Indexed by view number like m_controls, so both need m_views entries, which makeSphere()
    // adds in step. The pointers do not own: the fixture's own m_windows keeps the windows.
    std::vector<ZENTVQChildWindow*> m_windows;
    std::vector<ZENTVQScanControl*> m_controls;
    std::vector<std::uint32_t> m_positionTable;
};

// A sphere without views of its own and without a key text: only the base
// answers.
class PlainSphere : public ::ZENTVQSphere {
public:
    void buildDialogs() override { }
};

// Each test runs against a system INI file, a system type and shape resources that the whole
// program shares. SetUp() exchanges them and TearDown() puts them back, so a new test that changes
// one of them needs no cleanup of its own as long as TearDown() restores it.
class SphereLayoutFixture : public WinVQViewsTest::ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
        // The layouts' system INI file, for this test only. The shapes keep
        // the system INI file they were prepared with, which goes now: they
        // are prepared again on their next use.
        ::ZENTVQDefectPrimitive::releaseClassResources();
        // The earlier file goes before getInstance() is asked, so that the name and the load below
        // reach the instance the tests then read.
        WinVQTest::removeSystemINI();
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ini->setFileName(ZENTString(
            outside::path::toDriveForm(std::string(WINVQ_TEST_DATA_DIR) + "/SphereLayoutsSystem.ini").c_str()));
        ini->setIsReadOnly(true);
        ASSERT_TRUE(ini->load());
        // Kept for TearDown(), because the type is static and outlives the test. Some tests set it
        // to 1 or 2 to reach another edition's sections.
        m_systemType = ZENTVQSystemInfo::getSystemType();
        ZENTVQSystemInfo::setSystemType(0); // the VQ2 sections
    }

    void TearDown() override
    {
        // The spheres go before the windows, since they hold plain pointers to them.
        m_spheres.clear();
        m_windows.clear();
        ZENTVQSystemInfo::setSystemType(m_systemType);
        ::ZENTVQDefectPrimitive::releaseClassResources();
        // The layouts' file is taken away before the usual fixture file is installed, the reverse
        // of SetUp(), so that later tests in the same program read the settings they expect.
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ScanViewFixture::TearDown();
    }

    // A sphere of that key text with views windows and scan controls, all
    // visible and running to begin with.
    ViewSphere& makeSphere(const char* keyText, std::uint32_t views)
    {
        // The sphere lives on the heap, so the reference returned stays valid when a later call
        // makes the vector grow. Some tests hold two spheres at once or make one per case.
        m_spheres.push_back(std::make_unique<ViewSphere>(keyText, views));
        ViewSphere& sphere = *m_spheres.back();
        for (std::uint32_t v = 0; v < views; ++v) {
            m_windows.push_back(std::make_unique<ZENTVQChildWindow>());
            ZENTVQChildWindow* window = m_windows.back().get();
            // Visible here and running below: a layout that hides a view has to change both flags
            // to pass, and cannot succeed by leaving things as they were.
            window->setIsVisible(true);
            sphere.m_windows.push_back(window);
            TestScanView* control = makeLooseView(std::string(keyText) + std::to_string(v));
            control->setIsFrozen(false);
            sphere.m_controls.push_back(control);
        }
        return sphere;
    }

    // The two flags are compared separately, although the tests expect them as opposites: a view
    // on show runs, a hidden one is frozen.
    struct Expected {
        bool visible;
        bool frozen;
    };

    // Compares the flags view by view, in view order and not in layout position order. The size is
    // asserted first because the loop indexes the sphere's vectors with the length of the expected
    // list. A failed assertion leaves only this helper, and the calling test goes on.
    static void expectViews(ViewSphere& sphere, const std::vector<Expected>& expected)
    {
        ASSERT_EQ(sphere.m_windows.size(), expected.size());
        for (std::size_t v = 0; v < expected.size(); ++v) {
            SCOPED_TRACE("view " + std::to_string(v));
            EXPECT_EQ(sphere.m_windows[v]->getIsVisible(), expected[v].visible);
            EXPECT_EQ(sphere.m_controls[v]->getIsFrozen(), expected[v].frozen);
        }
    }

    static void expectPlacement(const ZENTVQChildWindow& window, int x, int y, int width, int height)
    {
        EXPECT_EQ(window.getLocation().getX(), x);
        EXPECT_EQ(window.getLocation().getY(), y);
        EXPECT_EQ(window.getWindowSize().getdX(), width);
        EXPECT_EQ(window.getWindowSize().getdY(), height);
    }

    // Declared before m_spheres, and so destroyed after it, which keeps the spheres' window
    // pointers valid to the end even without TearDown().
    std::vector<std::unique_ptr<ZENTVQChildWindow>> m_windows;
    std::vector<std::unique_ptr<ViewSphere>> m_spheres;
    int m_systemType = 0;
};

using ZENTVQSphereLayout = SphereLayoutFixture;

// The cases sit at the edges of the ranges: 0 and 18 end the numbered configurable layouts, 19 to
// 25 each have a name of their own, and from 26 on the plain key "Layout" is shared, however large
// the number.
TEST_F(ZENTVQSphereLayout, EachLayoutHasItsSectionAndKeyPrefix)
{
    const struct {
        std::uint32_t layout;
        const char* section;
        const char* key;
    } cases[] = {
        { 0, "VQ2ConfigurableWindowLayouts", "Layout0" },
        { 18, "VQ2ConfigurableWindowLayouts", "Layout18" },
        { 19, "FixedWindowLayouts", "TScanLayout" },
        { 20, "FixedWindowLayouts", "ABTLayout" },
        { 21, "FixedWindowLayouts", "CScanCMapEditLayout" },
        { 22, "FixedWindowLayouts", "TScanCMapEditLayout" },
        { 23, "FixedWindowLayouts", "WizardSelectLayout" },
        { 24, "FixedWindowLayouts", "ShapeCreateSelectLayout" },
        { 25, "FixedWindowLayouts", "ThreeDCalibrateLayout" },
        { 26, "FixedWindowLayouts", "Layout" },
        { 1000, "FixedWindowLayouts", "Layout" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ZENTString section;
        ZENTString key;
        ::ZENTVQSphere::getWindowLayoutSectionAndKey(c.layout, section, key);
        EXPECT_EQ(toStd(section), c.section);
        EXPECT_EQ(toStd(key), c.key);
    }
    // The type is read on each call, not remembered: the same function now answers with another
    // edition's section.
    ZENTVQSystemInfo::setSystemType(2);
    ZENTString section;
    ZENTString key;
    ::ZENTVQSphere::getWindowLayoutSectionAndKey(7, section, key);
    EXPECT_EQ(toStd(section), "TinvelConfigurableWindowLayouts");
}

TEST_F(ZENTVQSphereLayout, AOneViewSphereReadsItsKeyWithoutAPositionAndIsPlacedShownAndRunning)
{
    ViewSphere& sphere = makeSphere("AScan", 1);
    // Starts from the opposite of what makeSphere() sets, so that the layout itself must show the
    // view and let it run.
    sphere.m_windows[0]->setIsVisible(false);
    sphere.m_controls[0]->setIsFrozen(true);
    sphere.applyWindowLayout(3);
    expectViews(sphere, { { true, false } });
    expectPlacement(*sphere.m_windows[0], 10, 20, 300, 200);
    EXPECT_EQ(sphere.getNumberOfShownViews(), 1u);
    EXPECT_EQ(sphere.getCurrentWindowLayout(), 3u);
}

TEST_F(ZENTVQSphereLayout, NamedPositionsArePlacedHiddenOnesCountedAndTheRestHiddenAndFrozen)
{
    ViewSphere& sphere = makeSphere("CScan", 4);
    sphere.applyWindowLayout(3);
    // Three are counted though only two are visible: the hidden position 1 counts like the placed
    // positions 0 and 2, while view 3 has no position at all.
    EXPECT_EQ(sphere.getNumberOfShownViews(), 3u);
    expectViews(sphere, { { true, false }, { false, true }, { true, false }, { false, true } });
    expectPlacement(*sphere.m_windows[0], 0, 0, 400, 300);
    expectPlacement(*sphere.m_windows[2], 400, 0, 400, 300);
}

TEST_F(ZENTVQSphereLayout, ALayoutWithoutKeysOrWithNoneHidesAndFreezesEveryViewAndShowsNone)
{
    ViewSphere& cscan = makeSphere("CScan", 4);
    ViewSphere& ascan = makeSphere("AScan", 1);
    for (std::uint32_t layout : { 4u, 9u }) { // "none" and absent keys; no keys at all
        SCOPED_TRACE(layout);
        for (ViewSphere* sphere : { &cscan, &ascan }) {
            // A count that neither layout gives, set anew on each pass, so the 0 below must have
            // been written by applyWindowLayout().
            sphere->setNumberOfShownViews(7);
            sphere->applyWindowLayout(layout);
            EXPECT_EQ(sphere->getNumberOfShownViews(), 0u);
            for (std::size_t v = 0; v < sphere->m_windows.size(); ++v) {
                EXPECT_FALSE(sphere->m_windows[v]->getIsVisible());
                EXPECT_TRUE(sphere->m_controls[v]->getIsFrozen());
            }
        }
    }
}

TEST_F(ZENTVQSphereLayout, HiddenTakesAPositionSoItCountsAsShownWhileTheViewIsHiddenAndFrozen)
{
    ViewSphere& sphere = makeSphere("AScan", 1);
    sphere.applyWindowLayout(6);
    // Here "hidden" differs from "none": both leave the view hidden and frozen, but "none" gives a
    // count of 0 and "hidden" a count of 1.
    EXPECT_EQ(sphere.getNumberOfShownViews(), 1u);
    expectViews(sphere, { { false, true } });
}

TEST_F(ZENTVQSphereLayout, PositionsRunWithoutGapsSoAMissingKeyFailsAfterTheEarlierViewsWerePlaced)
{
    ViewSphere& sphere = makeSphere("CScan", 4);
    sphere.applyWindowLayout(3); // a layout to leave
    // The count looks at how many keys name a position, not at their numbers, so the gap at key 1
    // does not lower it.
    EXPECT_EQ(sphere.countLayoutViews(ZENTString("VQ2ConfigurableWindowLayouts"), ZENTString("Layout5CScan")), 2u);
    // Layout 3 left view 0 visible and running. Turning both flags round shows afterwards that
    // layout 5 did apply position 0 before it failed.
    sphere.m_windows[0]->setIsVisible(false);
    sphere.m_controls[0]->setIsFrozen(true);
    // Keys 0 and 2 are counted; positions 0 and 1 are read, and key 1 is
    // missing.
    EXPECT_ZENT_THROW(sphere.applyWindowLayout(5), ZENTExceptionINIFileMissingKey);
    expectPlacement(*sphere.m_windows[0], 0, 0, 100, 100);
    EXPECT_TRUE(sphere.m_windows[0]->getIsVisible());
    EXPECT_FALSE(sphere.m_controls[0]->getIsFrozen());
    // Nothing after the failure: the earlier layout's count and number stay.
    EXPECT_EQ(sphere.getNumberOfShownViews(), 3u);
    EXPECT_EQ(sphere.getCurrentWindowLayout(), 3u);
    EXPECT_TRUE(sphere.m_controls[3]->getIsFrozen());
}

TEST_F(ZENTVQSphereLayout, NoneAndHiddenAreCaseSensitiveSoNoneCapitalisedIsAMalformedPlacement)
{
    ViewSphere& sphere = makeSphere("AScan", 1);
    // "None" is not "none", so it counts as a position. Applying the layout then reads it as a
    // placement, which fails.
    EXPECT_EQ(sphere.countLayoutViews(ZENTString("VQ2ConfigurableWindowLayouts"), ZENTString("Layout7AScan")), 1u);
    EXPECT_ZENT_THROW(sphere.applyWindowLayout(7), ZENTException);
}

TEST_F(ZENTVQSphereLayout, FixedLayoutsReadTheirOwnKeysInFixedWindowLayouts)
{
    const struct {
        std::uint32_t layout;
        bool shown;
        int x, y, width, height;
    } cases[] = {
        { 19, false, 0, 0, 0, 0 }, // TScanLayoutAScan = none
        { 20, true, 11, 12, 130, 140 },
        { 21, true, 1, 2, 30, 40 },
        { 22, false, 0, 0, 0, 0 },
        { 26, true, 5, 6, 70, 80 },
        { 40, true, 5, 6, 70, 80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // A new sphere for each case starts visible and running, so the result of one layout
        // cannot pass for that of the next.
        ViewSphere& sphere = makeSphere("AScan", 1);
        sphere.applyWindowLayout(c.layout);
        EXPECT_EQ(sphere.getNumberOfShownViews(), c.shown ? 1u : 0u);
        expectViews(sphere, { { c.shown, !c.shown } });
        // A layout that shows nothing gives no placement to compare, so the zeros in its row are
        // not used.
        if (c.shown) {
            expectPlacement(*sphere.m_windows[0], c.x, c.y, c.width, c.height);
        }
    }
}

TEST_F(ZENTVQSphereLayout, ThePositionsAreMappedToViewsByTheSphere)
{
    ViewSphere& sphere = makeSphere("CScan", 4);
    // Position 0 goes to view 2 and position 1 to view 0, so the window at x 0 is view 2 and the
    // one at x 200 is view 0. Views 1 and 3 get no position and are hidden.
    sphere.m_positionTable = { 2, 0, 1, 3 };
    sphere.applyWindowLayout(21); // positions 0 and 1
    EXPECT_EQ(sphere.getNumberOfShownViews(), 2u);
    expectViews(sphere, { { true, false }, { false, true }, { true, false }, { false, true } });
    expectPlacement(*sphere.m_windows[2], 0, 0, 200, 150);
    expectPlacement(*sphere.m_windows[0], 200, 0, 200, 150);
}

TEST_F(ZENTVQSphereLayout, ReapplyingPlacesTheViewsOfTheCurrentLayoutAgain)
{
    ViewSphere& sphere = makeSphere("CScan", 4);
    sphere.applyWindowLayout(3);
    // Three different things are disturbed, each in another view: visibility in view 1, freezing
    // in view 3 and place in view 2. One reapply without a layout number has to mend them all.
    sphere.m_windows[1]->setIsVisible(true);
    sphere.m_controls[3]->setIsFrozen(false);
    sphere.m_windows[2]->setLocation(ZENTPoint2(1, 1));
    sphere.reapplyWindowLayout();
    expectViews(sphere, { { true, false }, { false, true }, { true, false }, { false, true } });
    expectPlacement(*sphere.m_windows[2], 400, 0, 400, 300);
}

TEST_F(ZENTVQSphereLayout, ASphereWithoutViewsOnlyCountsAndTheBaseKeyTextBecomesPartOfTheKey)
{
    PlainSphere sphere;
    EXPECT_EQ(toStd(sphere.getKeySubString()), "getKeySubString  not implemented for this sphere");
    EXPECT_EQ(sphere.getNumberOfViews(), 1u);
    // With the base's single view the key has no position number: it is the layout's prefix
    // followed directly by the key text, here the base's message with its two spaces. The entry is
    // added to the loaded file for this test, and TearDown() removes that file.
    ZENTVQSystemINIFile::getInstance()->setString(ZENTString("FixedWindowLayouts"),
        ZENTString("ABTLayoutgetKeySubString  not implemented for this sphere"), ZENTString("hidden"));
    // "hidden" places nothing, so the layout can be counted for a sphere that has no window to
    // move.
    sphere.applyWindowLayout(20);
    EXPECT_EQ(sphere.getNumberOfShownViews(), 1u);
    sphere.applyWindowLayout(21);
    EXPECT_EQ(sphere.getNumberOfShownViews(), 0u);
    EXPECT_EQ(sphere.getCurrentWindowLayout(), 21u);
}

TEST_F(ZENTVQSphereLayout, TheConfigurableLayoutsAreTheConsecutiveLayoutEntriesOfTheInstanceViewDialog)
{
    // Layout0 to Layout2 are there, Layout3 is not, Layout4 is.
    EXPECT_EQ(::ZENTVQSphere::getNumberOfConfigurableLayouts(), 3u);
    // A missing entry merely ends the count, but a missing section throws, so the wrong file is
    // not taken for an edition without configurable layouts.
    ZENTVQSystemInfo::setSystemType(1); // no VQ3D texts in this file
    EXPECT_ZENT_THROW(::ZENTVQSphere::getNumberOfConfigurableLayouts(), ZENTExceptionINIFileMissingSection);
}

} // namespace

} // namespace WINVQ_TEST_FILE
