// The B-scan view's model and interaction: construction and the shared
// mutexes, the data source's client, the settings it reads, its data range
// and histogram, screen-to-A-scan mapping, picking with the mouse and the
// recording of mouse events for macros.
#include "BScanViewTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

using View = ::ZENTVQBScanControl;

// A record showing count A-scans from first in rows rows from row top.
View::SampleMapping rowsRecord(std::int32_t top, std::int32_t rows, std::int32_t first, std::int32_t count)
{
    // Screen x runs along the samples and screen y along the A-scans. With rows 100 and count 20,
    // each A-scan takes five pixel rows, which the figures in the tests below depend on. The
    // record covers columns 40 to 239 and rows top to top + rows - 1.
    View::SampleMapping mapping;
    mapping.screenOrigin = ZENTPoint2(40, top);
    mapping.screenSize = ZENTSize2(200, rows);
    mapping.logicalOrigin = ZENTPoint2(0, first);
    mapping.logicalSize = ZENTSize2(500, count);
    return mapping;
}

ZENTMouseEvent mouseEvent(ZENTGizmo* view, std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers,
    std::int32_t x, std::int32_t y)
{
    return ZENTMouseEvent(view, action, buttons, modifiers, ZENTPoint2(x, y), 0, false);
}

class ZENTVQBScanControl : public BScanViewFixture {
protected:
    void TearDown() override
    {
        // The player is one object for the whole process, so a record level or a recording flag
        // left by one test would reach the next. releaseInstance hands the object over, and the
        // delete ends it before the base fixture is taken down.
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        BScanViewFixture::TearDown();
    }
};

TEST_F(ZENTVQBScanControl, ConstructionMakesTheSharedMutexesAndAZeroBScan)
{
    View* first = addBScanView(400, 300);
    View* second = addBScanView(200, 100, false);
    ASSERT_NE(first->getFirstMutex(), nullptr);
    ASSERT_NE(first->getSecondMutex(), nullptr);
    EXPECT_NE(first->getFirstMutex(), first->getSecondMutex());
    // Both views must hold the same pair of mutexes. With a pair of its own, a view would lock
    // without keeping the other view out.
    EXPECT_EQ(second->getFirstMutex(), first->getFirstMutex());
    EXPECT_EQ(second->getSecondMutex(), first->getSecondMutex());

    const ZENTBScan& bScan = second->getBScan();
    ASSERT_EQ(bScan.getNumberOfAScans(), 128u);
    ASSERT_EQ(bScan.getNumberOfSamples(), 16384u);
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // The last argument chooses between absolute values (true) and signed ones (false). The range
    // of 0 to 0 shows that the new samples are zeroed, not left uninitialised.
    second->getDataRange(minimum, maximum, false);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);

    // Both records start at the image corner with nothing shown.
    for (std::uint32_t adapter : { 0u, 1u }) {
        const SampleMapping& record = second->getSampleMapping(adapter);
        EXPECT_EQ(record.screenOrigin, ZENTPoint2(second->getLeftMargin(), second->getVerticalMargin()));
        EXPECT_EQ(record.screenSize, ZENTSize2(0, 0));
        EXPECT_EQ(record.logicalSize, ZENTSize2(1, 1));
        EXPECT_FALSE(second->getIsFramed(adapter));
    }
    EXPECT_EQ(utf8(second->getViewName()), "BScan");
    EXPECT_EQ(second->getSphereViewPosition(), 1);
    EXPECT_EQ(second->getSampleBitDepth(), 11);
}

TEST_F(ZENTVQBScanControl, CreateLinksBlockZeroOfTheBScanStateAndMeasuresOneSample)
{
    View* view = addBScanView(400, 300);
    // Block zero starts at the base itself, so the base and the block index are both 2499. The
    // view pointer setting lies one below the base.
    EXPECT_EQ(view->getColourMapSettingBase(), 2499);
    EXPECT_EQ(view->getViewPointerSettingIndex(), 2498);
    EXPECT_EQ(view->getColourMapBlockIndex(), 2499);
    const ZENTCScanParameter parameter = view->getColourMapParameter();
    EXPECT_EQ(parameter.getGate(), 0);
    EXPECT_EQ(parameter.getMetric(), 0);
    ASSERT_NE(view->getColourLUT(), nullptr);
    EXPECT_EQ(utf8(view->getColourMapName()), "Grey");

    const ZENTVQSetting& sample = view->getHorizontalAxisSetting();
    EXPECT_EQ(sample.getUnit(), 8);
    // The expected length comes from converting the same setting again, so it follows whatever the
    // fixture's instance holds. The check for more than zero is needed because two failed
    // conversions of 0.0 would compare as equal.
    const double expected = ZENTVQSetting(instance, View::onlineStateSetting, 6, 1u).convert(8, false).getDouble();
    EXPECT_GT(expected, 0.0);
    EXPECT_DOUBLE_EQ(sample.getDouble(), expected);
    ASSERT_NE(view->getMarkerTable(), nullptr);
    EXPECT_EQ(view->getMarkerTable()->getCentreColour(), View::markerColour);
}

TEST_F(ZENTVQBScanControl, TheClientLeavesASourceOnceEvenWhenDestroyedTwice)
{
    View* view = addBScanView(200, 100, false);
    // This source is a local and is gone when the test body returns, while the view is not deleted
    // in the body. The view therefore has to leave it before the end, which the destroy calls
    // below see to.
    FakeBScanSource other;
    view->setBScanDataSource(&m_source);
    ASSERT_EQ(m_source.m_clients.size(), 1u);
    const std::uint32_t handle = view->getClientHandle();
    EXPECT_EQ(*m_source.m_clients.begin(), handle);

    view->setBScanDataSource(&other);
    EXPECT_TRUE(m_source.m_clients.empty());
    EXPECT_EQ(other.m_clients.size(), 1u);

    // Freezing suspends the client at its source without removing it. The handle is asked for
    // again here because the view has changed sources since it was first read.
    view->setIsFrozen(true);
    EXPECT_TRUE(other.m_suspended[view->getClientHandle()]);
    view->setIsFrozen(false);
    EXPECT_FALSE(other.m_suspended[view->getClientHandle()]);

    // The toolkit's destroy, then the destructor's.
    view->destroy();
    view->destroy();
    EXPECT_TRUE(other.m_clients.empty());
    // destroy() ends the view's links but not the object, so the getters can still be called. The
    // first call clears the source pointer, which leaves the second nothing to remove.
    EXPECT_EQ(other.m_badRemovals, 0);
    EXPECT_EQ(view->getBScanDataSource(), nullptr);
    EXPECT_EQ(view->getMarkerTable(), nullptr);
}

TEST_F(ZENTVQBScanControl, TheDataRangeAndHistogramSkipMissingRows)
{
    View* view = addBScanView(200, 100, false);
    ZENTBScan& bScan = view->getBScan();
    // Two A-scans borrowed, the third missing.
    std::vector<std::int16_t> a { -300, 20 };
    std::vector<std::int16_t> b { 200, -5 };
    // Ownership is switched off before any row is set, because the rows point into a and b. The
    // vectors free that memory themselves, so a B-scan that owned its rows would free it a second
    // time.
    bScan.setIsDataOwning(false);
    bScan.allocate(3, 2);
    bScan.setNumberOfAScans(3);
    bScan.setNumberOfSamples(2);
    // Rows 0 and 2 are set and row 1 is the gap, so the scan has to step over a missing row in the
    // middle and still reach the row after it.
    bScan.setAScan(0, a.data(), false);
    bScan.setAScan(2, b.data(), false);

    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    view->getDataRange(minimum, maximum, true);
    // In absolute values the samples are 300, 20, 200 and 5, which gives 5 to 300. Signed, the
    // same samples give -300 to 200.
    EXPECT_EQ(minimum, 5);
    EXPECT_EQ(maximum, 300);
    view->getDataRange(minimum, maximum, false);
    EXPECT_EQ(minimum, -300);
    EXPECT_EQ(maximum, 200);

    ZENTVQHistogram* histogram = view->updateHistogram();
    ASSERT_NE(histogram, nullptr);
    // The histogram is built over the absolute range, not the signed one.
    EXPECT_EQ(histogram->getMinimum(), 5);
    EXPECT_EQ(histogram->getMaximum(), 300);

    // Samples -300 and 200 alone.
    a = { -300, 200 };
    // Assigning two values to a vector of two reuses its storage, so row 0 still points at live
    // samples. Lowering the count to 1 takes b out of the range without clearing its row. The
    // absolute minimum is now 200, although the signed minimum is -300.
    bScan.setNumberOfAScans(1);
    view->getDataRange(minimum, maximum, true);
    EXPECT_EQ(minimum, 200);
    EXPECT_EQ(maximum, 300);
    view->getDataRange(minimum, maximum, false);
    EXPECT_EQ(minimum, -300);
    EXPECT_EQ(maximum, 200);

    // An empty B-scan leaves the starting values.
    bScan.setNumberOfAScans(0);
    view->getDataRange(minimum, maximum, false);
    // The search starts with the minimum at the largest integer and the maximum at the smallest,
    // and no sample moves them. A caller can tell an empty B-scan by a minimum above the maximum.
    // The smallest integer is written as a subtraction because 0x80000000 would be an unsigned
    // literal.
    EXPECT_EQ(minimum, 0x7FFFFFFF);
    EXPECT_EQ(maximum, -0x7FFFFFFF - 1);
}

TEST_F(ZENTVQBScanControl, TheVerticalAxisFollowsTheApplicationState)
{
    View* view = addBScanView(200, 100, false);
    // No state has been stored yet, and the element pitch applies. Of the states tried here only 1
    // selects the C-scan pitch, and the same view follows each stored change without being made
    // again.
    EXPECT_EQ(view->getVerticalAxisSetting().getSettingIndex(), View::elementPitchSetting);
    storeLong(View::applicationStateSetting, 1);
    EXPECT_EQ(view->getVerticalAxisSetting().getSettingIndex(), View::cScanPitchVSetting);
    storeLong(View::applicationStateSetting, 2);
    EXPECT_EQ(view->getVerticalAxisSetting().getSettingIndex(), View::elementPitchSetting);
}

// GoogleTest makes fixtures through their default constructor, so the flag that gives the instance
// its T-scan state is passed to the base here.
class ZENTVQBScanControlWithTScan : public BScanViewFixture {
protected:
    ZENTVQBScanControlWithTScan()
        : BScanViewFixture(true)
    {
    }
};

TEST_F(ZENTVQBScanControlWithTScan, AnInstanceWithATScanStateRulesByTheTScanPitch)
{
    View* view = addBScanView(200, 100, false);
    // State 1 is the telling case: without a T-scan state it would select the C-scan pitch.
    for (std::int32_t state : { 0, 1, 2 }) {
        storeLong(View::applicationStateSetting, state);
        EXPECT_EQ(view->getVerticalAxisSetting().getSettingIndex(), View::tScanPitchVSetting) << state;
    }
}

TEST_F(ZENTVQBScanControl, PointsMapToTheAScansOfTheirRows)
{
    View* view = addBScanView(400, 300, false);
    // 20 A-scans from A-scan 5 in 100 rows from row 30.
    view->setSampleMapping(0, rowsRecord(30, 100, 5, 20));
    // The index is 5 + (y - 30) x 20 / 100, rounded down. Row 129 gives 5 + 19.8, so 24, and row
    // 80 gives 5 + 10 = 15. The edges are half open: columns 40 to 239 and rows 30 to 129 are
    // inside, and column 240 and row 130 are not.
    struct Case {
        ZENTPoint2 point;
        bool inside;
        std::int32_t index;
    };
    for (const Case& c : {
             Case { ZENTPoint2(40, 129), true, 24 }, // the last pixel row
             Case { ZENTPoint2(239, 30), true, 5 },
             Case { ZENTPoint2(100, 80), true, 15 },
             Case { ZENTPoint2(100, 130), false, 0 },
             Case { ZENTPoint2(100, 29), false, 0 },
             Case { ZENTPoint2(39, 80), false, 0 },
             Case { ZENTPoint2(240, 80), false, 0 },
         }) {
        std::int32_t index = -1;
        EXPECT_EQ(view->screenToAScanIndex(c.point, index), c.inside) << c.point.getX() << "," << c.point.getY();
        // The index has a meaning only when the call returns true, so it is not checked for points
        // outside.
        if (c.inside) {
            EXPECT_EQ(index, c.index);
        }
    }

    std::int32_t y = -1;
    EXPECT_TRUE(view->aScanIndexToScreenY(10, y, 0));
    // The reverse mapping gives the middle row of an A-scan's band. A-scan 10 is the sixth shown,
    // its band is rows 55 to 59, and the middle is 57.
    EXPECT_EQ(y, 57);
    EXPECT_TRUE(view->aScanIndexToScreenY(5, y, 0));
    EXPECT_EQ(y, 32);
    EXPECT_TRUE(view->aScanIndexToScreenY(24, y, 0));
    EXPECT_EQ(y, 127);
    // The record shows A-scans 5 to 24, so 25 and 4 are the nearest indices on either side that
    // have no row.
    EXPECT_FALSE(view->aScanIndexToScreenY(25, y, 0));
    EXPECT_FALSE(view->aScanIndexToScreenY(4, y, 0));
    // Adapter 1 has its own record, which shows nothing here.
    EXPECT_FALSE(view->aScanIndexToScreenY(10, y, 1));
}

TEST_F(ZENTVQBScanControl, ShiftMovesAndRightPressesPickTheAScanUnderThePointer)
{
    View* view = addBScanView(400, 300, false);
    view->setSampleMapping(0, rowsRecord(30, 100, 5, 20));
    // The call returns the indices posted so far and forgets them. The result is dropped so that
    // the checks below see only what the mouse events post.
    postedAScanIndices();
    const std::int32_t down = ZENTMouseEvent::actionButtonDown;
    const std::int32_t move = ZENTMouseEvent::actionMove;
    const std::uint32_t left = ZENTMouseEvent::buttonLeft;
    const std::uint32_t right = ZENTMouseEvent::buttonRight;
    const std::uint32_t shift = ZENTMouseEvent::modifierShift;

    // A left press or drag without shift must not pick, even though the point lies on A-scan 15.
    view->mouseButton(mouseEvent(view, down, left, 0, 100, 80));
    view->mouseMoved(mouseEvent(view, move, left, 0, 100, 80));
    EXPECT_TRUE(postedAScanIndices().empty());

    view->mouseMoved(mouseEvent(view, move, 0, shift, 100, 30));
    view->mouseMoved(mouseEvent(view, move, 0, shift, 100, 129));
    EXPECT_EQ(postedAScanIndices(), (std::vector<std::uint32_t> { 5, 24 }));

    // Three picks follow: a right press at row 80 gives 15, a move with right alone at row 85
    // gives 16, and a left press with shift at row 90 gives 17.
    view->mouseButton(mouseEvent(view, down, right, 0, 100, 80));
    view->mouseMoved(mouseEvent(view, move, right, 0, 100, 85));
    view->mouseButton(mouseEvent(view, down, left, shift, 100, 90));
    // Right held with left is not right alone; a release never picks.
    view->mouseMoved(mouseEvent(view, move, left | right, 0, 100, 95));
    view->mouseButton(mouseEvent(view, ZENTMouseEvent::actionButtonUp, right, shift, 100, 95));
    // Outside the image nothing is picked.
    view->mouseMoved(mouseEvent(view, move, 0, shift, 100, 200));
    // Row 95 belongs to A-scan 18. Its absence shows that neither the move with both buttons nor
    // the release with shift held has picked anything.
    EXPECT_EQ(postedAScanIndices(), (std::vector<std::uint32_t> { 15, 16, 17 }));
}

TEST_F(ZENTVQBScanControl, MouseEventsAreRecordedForMacrosUnlessOneIsPlaying)
{
    View* view = addBScanView(400, 300, false);
    view->setSampleMapping(0, rowsRecord(30, 100, 5, 20));
    postedAScanIndices();
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // The log may already hold lines from earlier work, so only the text after this length is
    // searched.
    const std::size_t start = readLog().size();
    view->mouseMoved(mouseEvent(view, ZENTMouseEvent::actionMove, 0, ZENTMouseEvent::modifierShift, 100, 30));
    view->mouseButton(mouseEvent(view, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, 100, 30));
    std::string log = readLog().substr(start);
    std::size_t records = 0;
    for (std::size_t at = log.find("MouseAction. BScan 0"); at != std::string::npos;
         at = log.find("MouseAction. BScan 0", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 2u) << log;
    EXPECT_NE(log.find("MacroPlayer instance 83 setting"), std::string::npos) << log;
    // Recording and picking are separate: the left press is recorded but picks nothing, so two
    // records stand against one posted index.
    EXPECT_EQ(postedAScanIndices(), (std::vector<std::uint32_t> { 5 }));

    // Played back: not recorded again, but the A-scan is still picked.
    player->setPlaying(true);
    // Recording is still switched on here, so the missing record can only come from the playing
    // flag.
    const std::size_t played = readLog().size();
    view->mouseMoved(mouseEvent(view, ZENTMouseEvent::actionMove, 0, ZENTMouseEvent::modifierShift, 100, 129));
    log = readLog().substr(played);
    EXPECT_EQ(log.find("MouseAction"), std::string::npos) << log;
    EXPECT_EQ(postedAScanIndices(), (std::vector<std::uint32_t> { 24 }));
    player->setPlaying(false);
    player->setRecording(false);
}

TEST_F(ZENTVQBScanControl, TheDataCentreAndOriginComeFromRecordZero)
{
    View* view = addBScanView(400, 300, false);
    // With 21 A-scans the halving has to round: 5 + 21 / 2 is 5 + 10 = 15 in whole numbers. Across
    // the samples, the centre is 0 + 500 / 2 = 250. The origin is the record's logical one, not
    // its place on the screen.
    view->setSampleMapping(0, rowsRecord(30, 100, 5, 21));
    EXPECT_EQ(view->getDataCentre(), ZENTPoint2(250, 15));
    EXPECT_EQ(view->getDataOrigin(), ZENTPoint2(0, 5));
}

} // namespace

} // namespace WINVQ_TEST_FILE
