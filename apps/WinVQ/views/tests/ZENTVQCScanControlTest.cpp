// The C-scan view's model: construction, create, the fetch of each pass,
// its data range, histogram and values, the scan following and the mode
// queries.

#include "CScanViewTestSupport.h"

#include "ZENTINIFile.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTVQPositionArrow.h"

#include <gtest/gtest.h>

#include <thread>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

using Control = ::ZENTVQCScanControl;
using Posted = std::vector<std::pair<std::int32_t, double>>;

// Marks a cell that holds no sample. The tests expect it throughout a fresh or cleared image, and
// also feed it in as a value that the range and the histogram must skip.
constexpr std::int32_t empty = ZENTCScan::emptyValue;

// Inside this namespace the unqualified name means this fixture and hides the view class of the
// same name, so the tests reach the view through the Control alias, which is declared with a
// leading ::.
class ZENTVQCScanControl : public CScanViewFixture { };

// Construction and create ------------------------------------------------------------------

TEST_F(ZENTVQCScanControl, IsBuiltWithAnEmptyImageOfFullCapacity)
{
    // The view is constructed but create() has not run on it. Tests that tick a view take it from
    // addCScanView instead.
    Control* view = makeCScanView();
    const ZENTCScan& image = view->getCScanImage();
    EXPECT_EQ(image.getUCapacity(), 65536u);
    EXPECT_EQ(image.getVCapacity(), 64u);
    EXPECT_EQ(image.getSample(0, 0), empty);
    // Cell (65535, 63) is the last one of a 65536 x 64 image, so the fill is seen at both ends of
    // the storage.
    EXPECT_EQ(image.getSample(65535, 63), empty);
    // The range starts out dirty because nothing has been computed yet; a first getDataRange call
    // has to look at the image.
    EXPECT_TRUE(view->getIsDataRangeDirty());
    EXPECT_EQ(view->getReadoutMean().getSize(), 4u); // the fixture's NumMeanCScanValues
    EXPECT_EQ(view->getCalibrationMean().getSize(), 1u);
    // Neither the 3-D edition nor a 3-D device here.
    EXPECT_FALSE(view->getHas3DDevice());
    EXPECT_FALSE(view->getIsMappedRenderingEnabled());
    EXPECT_FALSE(view->hasBackSurface());
    for (const Control::ImageMapping& mapping : view->getImageMappings()) {
        EXPECT_EQ(mapping.image, nullptr);
    }
    EXPECT_EQ(view->getContextRectangle(1).getSize(), ZENTSize2(1, 1));
}

TEST_F(ZENTVQCScanControl, CreateRefusesAViewWithoutASphere)
{
    Control* view = makeCScanView();
    // setSphere accepts null without complaint. The missing sphere is reported later, by create().
    view->setSphere(nullptr);
    EXPECT_EQ(view->getColourMappedSphere(), nullptr);
    EXPECT_ZENT_THROW(view->create(), ZENTExceptionVQCScanControlMissingSphere);
    view->setSphere(&m_cScanSphere);
    EXPECT_EQ(view->getColourMappedSphere(), &m_sphere);
}

TEST_F(ZENTVQCScanControl, AMissingINIKeyOrSectionFailsConstruction)
{
    // A case with an empty key and sectionGone set removes the whole section, which must raise a
    // different exception from a single missing key.
    struct Case {
        const char* section;
        const char* key;
        bool sectionGone;
    };
    for (const Case& c : { Case { "CScan", "NumMeanCScanValues", false }, Case { "CScan", "NumCalAmpNumValues", false },
             Case { "Graphics", "EnableMappedScan3DRendering", false }, Case { "CScan", "", true } }) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        // Each case starts from settings that lack just the one entry, so the exception can be put
        // down to that entry.
        useSystemINI(systemINIWithout(c.section, c.key));
        if (c.sectionGone) {
            EXPECT_ZENT_THROW(delete new Control(), ZENTExceptionINIFileMissingSection);
        } else {
            // If the constructor throws, the new expression releases the memory itself and the
            // delete is not reached. If it does not throw, the delete keeps the unexpected view
            // from leaking.
            EXPECT_ZENT_THROW(delete new Control(), ZENTExceptionINIFileMissingKey);
        }
    }
    // The complete settings have to be back before the loop below, which overwrites single values
    // in them.
    restoreSystemINI();
    for (const auto& [section, key, value] :
        { std::tuple { "Debug", "ScreenDebug", "none" }, std::tuple { "Debug", "ADCTestPattern", "false" },
            std::tuple { "Graphics", "EnableSec2DRendering", "false" },
            std::tuple { "Graphics", "EnableSec3DRendering", "false" } }) {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString(section), ZENTString(key), ZENTString(value));
    }
    // There is no assertion because none is needed: an exception leaving the constructor would
    // fail the test by itself.
    delete new Control();
}

TEST_F(ZENTVQCScanControl, ASecondViewKeepsTheViewMutexesOfTheFirst)
{
    Control* first = makeCScanView(0);
    ZENTMutex* firstMutex = first->getFirstMutex();
    ZENTMutex* secondMutex = first->getSecondMutex();
    ASSERT_NE(firstMutex, nullptr);
    ASSERT_NE(secondMutex, nullptr);
    EXPECT_NE(firstMutex, secondMutex);
    // The first view is not used after this point, and the two mutex pointers are only compared,
    // not followed. Equal addresses then show that the mutexes belong to the views in common
    // rather than to one view.
    m_looseViews.clear();
    Control* second = makeCScanView(1);
    EXPECT_EQ(second->getFirstMutex(), firstMutex);
    EXPECT_EQ(second->getSecondMutex(), secondMutex);
}

TEST_F(ZENTVQCScanControl, TheViewLockHoldsTheFourMutexesAndGivesThemBack)
{
    Control* view = makeCScanView();
    {
        // The lock is taken without naming a view, so it covers mutexes shared by the views. The
        // inner block ends both locks before the checks that follow it.
        Control::ViewLock lock;
        // Nested takes by the holder pass.
        Control::ViewLock nested;
        // Since nested takes by the holder pass, trying the mutex from the holding thread would
        // prove nothing. The question has to be whether somebody else could take it.
        EXPECT_FALSE(WinVQTest::getIsFreeElsewhere(view->getFirstMutex()));
        EXPECT_FALSE(WinVQTest::getIsFreeElsewhere(view->getSecondMutex()));
    }
    // The mutexes were taken twice, so they are free here only if both the nested and the outer
    // lock gave back their take.
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(view->getFirstMutex()));
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(view->getSecondMutex()));
}

TEST_F(ZENTVQCScanControl, EveryConstructionReplacesTheSharedCalibrationTimerWhileReadersKeepTheirs)
{
    makeCScanView();
    // The test keeps its own shared reference, as a reader of the timer would. This is what keeps
    // the old timer alive once the next construction puts a new one in the shared place.
    std::shared_ptr<ZENTTimer> held = Control::getCalibrationTimer();
    ASSERT_NE(held, nullptr);
    makeCScanView(1);
    // Because the old timer is still held, its address cannot be reused for the new one, which
    // makes comparing the pointers meaningful.
    EXPECT_NE(Control::getCalibrationTimer(), held);
    // The reader's timer is still alive and usable.
    held->reset();
    EXPECT_EQ(held->getElapsed(), 0);
}

TEST_F(ZENTVQCScanControl, IsNamedByItsPlaceInTheLayout)
{
    Control* view = makeCScanView();
    view->setViewNumber(2);
    EXPECT_EQ(CScanViewFixture::utf8(view->getViewName()), "CScan2");
    // The name has to follow a later change of the number, so it may not be fixed when it is first
    // asked for.
    view->setViewNumber(0);
    EXPECT_EQ(CScanViewFixture::utf8(view->getViewName()), "CScan0");
}

TEST_F(ZENTVQCScanControl, CreateLoadsThePositionArrowAndTheSourceClientComesAndGoes)
{
    Control* view = addCScanView();
    ASSERT_NE(view->getPositionArrow(), nullptr);
    ASSERT_NE(view->getPositionArrow()->getImage(), nullptr);
    EXPECT_EQ(view->getPositionArrow()->getImage()->getSize(),
        ZENTSize2(Control::positionArrowSide, Control::positionArrowSide));
    // Creating the view with a source has already registered its client there, exactly once.
    ASSERT_EQ(m_source.m_clients.size(), 1u);
    EXPECT_EQ(*m_source.m_clients.begin(), view->getDataSourceClient());
    ScriptedCScanSource other;
    // Changing the source moves the client: it leaves the old source and joins the new one, so no
    // registration is left behind.
    view->setDataSource(&other);
    EXPECT_TRUE(m_source.m_clients.empty());
    EXPECT_EQ(other.m_clients.size(), 1u);
    // destroy() must take the client out and forget the source. Here the source is a local object
    // that ends with the test, while the fixture still holds the view.
    view->destroy();
    EXPECT_TRUE(other.m_clients.empty());
    EXPECT_EQ(view->getDataSource(), nullptr);
}

TEST_F(ZENTVQCScanControl, FreezingSuspendsTheClientAndUnfreezingRecordsTheConditions)
{
    Control* view = addCScanView();
    // Cleared first, so that a request seen later can come only from the unfreezing.
    view->clearTextureRebuildRequest();
    view->setIsFrozen(true);
    EXPECT_TRUE(m_source.m_suspended[view->getDataSourceClient()]);
    // Freezing alone asks for no new texture; the request is made on the way out of the frozen
    // state.
    EXPECT_FALSE(view->getIsTextureRebuildRequested());
    // The state and the dimension are changed while the view is frozen. Finding them in the record
    // shows that it is made at unfreezing and not at freezing.
    storeLong(Control::applicationStateSetting, 2);
    storeUnsigned(Control::dimensionViewSetting, 1);
    view->setIsFrozen(false);
    EXPECT_FALSE(m_source.m_suspended[view->getDataSourceClient()]);
    const Control::RecordedConditions& recorded = view->getRecordedConditions();
    // Application state 2 counts as scanning, which excludes both reviewing and live idle.
    EXPECT_TRUE(recorded.isScanning);
    EXPECT_FALSE(recorded.isReviewing);
    EXPECT_FALSE(recorded.isLiveIdle);
    EXPECT_TRUE(recorded.isDimension3D);
    EXPECT_TRUE(recorded.hasImage);
    // The instance has no 3-D state: the mirrors count as false.
    EXPECT_FALSE(recorded.isWizardCalibrating);
    EXPECT_FALSE(recorded.isTestPart);
    EXPECT_TRUE(view->getIsTextureRebuildRequested());
}

// The fetch ---------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControl, TheFirstTickRequestsATableRebuildAndCopiesTheCScan)
{
    // The value of a cell spells out its position: (7, 3) holds 7 x 10 + 3 = 73. The changed cells
    // listed next follow the same rule, with 34 at (3, 4) and 51 at (5, 1).
    m_source.fill(20, 5, 11, [](std::uint32_t u, std::uint32_t v) { return std::int32_t(u * 10 + v); });
    m_source.m_changes = { { ZENTPoint2(3, 4), 34 }, { ZENTPoint2(5, 1), 51 } };
    // Stored before the first tick, so the gate must already be in the parameter of the first
    // request.
    storeUnsigned(Control::gateIndexViewSetting, 2);
    Control* view = addCScanView();
    // Takes away what creating the view may have left in the queue, so that the pending rebuild
    // below is the tick's own.
    handleRebuildMessages();
    view->tick();
    EXPECT_TRUE(view->getIsRebuildPending());
    EXPECT_TRUE(view->getIsDataRangeDirty());
    ASSERT_EQ(m_source.m_requests.size(), 1u);
    EXPECT_EQ(m_source.m_requests[0].client, view->getDataSourceClient());
    EXPECT_EQ(m_source.m_requests[0].flag, 1u);
    EXPECT_EQ(m_source.m_requests[0].parameter.getGate(), 2);
    EXPECT_EQ(view->getCScanImage().getNumberOfUSamples(), 20u);
    EXPECT_EQ(view->getCScanImage().getSample(7, 3), 73);
    EXPECT_EQ(view->getSampleBitDepth(), 11);
    ASSERT_EQ(view->getNewCellCount(), 2u);
    // Index 1 is the second change in the source's list, so the order of the changes is kept as
    // well.
    EXPECT_EQ(view->getNewCells().getAt(1).sample, 51);

    // Nothing changed: no second request.
    EXPECT_EQ(handleRebuildMessages(), 1);
    std::int32_t low = 0;
    std::int32_t high = 0;
    // Reading the range is what clears the dirty flag. Without this call the flag of the first
    // tick would still be set after the second, and the check below would say nothing.
    view->getDataRange(low, high, false);
    view->tick();
    EXPECT_FALSE(view->getIsRebuildPending());
    EXPECT_FALSE(view->getIsDataRangeDirty());
}

TEST_F(ZENTVQCScanControl, ANewSourceOrParameterRequestsARebuildAndDirtiesTheRange)
{
    Control* view = addCScanView();
    view->tick();
    handleRebuildMessages();
    std::int32_t low = 0;
    std::int32_t high = 0;
    view->getDataRange(low, high, false);
    // Start with both the rebuild and the range settled, so that the next tick can raise them only
    // because of the new source.
    ASSERT_FALSE(view->getIsDataRangeDirty());

    ScriptedCScanSource stored;
    stored.m_live = false;
    view->setDataSource(&stored);
    view->tick();
    EXPECT_TRUE(view->getIsRebuildPending());
    EXPECT_TRUE(view->getIsDataRangeDirty());
    handleRebuildMessages();
    view->getDataRange(low, high, false);

    // This time the source stays the same and the metric alone changes. A different parameter has
    // to be enough for a new table and a new range.
    storeUnsigned(Control::metricViewSetting, 1);
    view->tick();
    EXPECT_TRUE(view->getIsRebuildPending());
    EXPECT_TRUE(view->getIsDataRangeDirty());
    // The second source is a local of this test, so the view must let go of it before it goes out
    // of scope.
    view->setDataSource(nullptr);
}

TEST_F(ZENTVQCScanControl, AFailedFetchEndsThePassAndIsLoggedOncePerKind)
{
    // The view first gets an image of 5s. The source then moves on to 9s, so the value found in
    // the view tells whether a fetch went through.
    m_source.fill(4, 2, 11, [](std::uint32_t, std::uint32_t) { return 5; });
    Control* view = addCScanView();
    view->tick();
    handleRebuildMessages();
    m_source.fill(4, 2, 11, [](std::uint32_t, std::uint32_t) { return 9; });
    ZENTLogEntryCapture capture;
    m_source.m_failure = [] { return new ZENTException("The source failed"); };
    // Changes the parameter as well, so that a rebuild is due as soon as a pass gets beyond its
    // fetch.
    storeUnsigned(Control::metricViewSetting, 1);
    view->tick();
    view->tick();
    // A failure of another kind is logged again, even though the previous kind has already been
    // reported.
    m_source.m_failure = [] { return new ZENTExceptionVQCScanControlMissingSphere(); };
    view->tick();
    view->tick();
    // The stores' answer for a gate value they do not hold is no error.
    m_source.m_failure = [] { return new ZENTException("ZENTExceptionVQGenericDataStoreMissingCScanParameters"); };
    // The missing parameter is recognised here from the text of a plain exception, which carries
    // the name of the store's exception. This fifth failing tick must add no entry.
    view->tick();
    const auto& entries = ZENTLogEntryCapture::entries();
    // Five ticks failed but two entries remain: one for each of the two real kinds, none for their
    // repeats and none for the missing parameter.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, u"ZENTVQCScanControl The source failed\n");
    EXPECT_EQ(entries[1].second, u"ZENTVQCScanControl ZENTExceptionVQCScanControlMissingSphere\n");
    // The pass ended before the parameter was taken as seen.
    EXPECT_FALSE(view->getIsRebuildPending());
    // The failed fetches left the last good image untouched.
    EXPECT_EQ(view->getCScanImage().getSample(0, 0), 5);
    m_source.m_failure = nullptr;
    // With the source working again the parameter still counts as new. The same tick therefore
    // requests the rebuild that was held back and brings in the 9s.
    view->tick();
    EXPECT_TRUE(view->getIsRebuildPending());
    EXPECT_EQ(view->getCScanImage().getSample(0, 0), 9);
}

// Range, histogram and values ---------------------------------------------------------------

TEST_F(ZENTVQCScanControl, TheDataRangeSkipsReservedValuesAndIsCached)
{
    // The rows are indexed by v and the columns by u. With the empty cell and 0x7FFFFFF0 left out,
    // the values are -300, 200, 50 and -10, which gives the range -300 to 200.
    m_source.fill(3, 2, 11, [](std::uint32_t u, std::uint32_t v) {
        const std::int32_t values[2][3] = { { -300, empty, 200 }, { 0x7FFFFFF0, 50, -10 } };
        return values[v][u];
    });
    Control* view = addCScanView();
    view->tick();
    std::int32_t low = 0;
    std::int32_t high = 0;
    view->getDataRange(low, high, false);
    EXPECT_EQ(low, -300);
    EXPECT_EQ(high, 200);
    // Cached: the absolute range of the same image comes from the cache.
    view->getDataRange(low, high, true);
    // The absolute flag has no effect until the range is dirty again. A caller that switches
    // between plain and absolute on the same image gets the earlier answer.
    EXPECT_EQ(low, -300);
    EXPECT_EQ(high, 200);

    // The first source is refilled with empty cells now, but the view does not see them until it
    // is switched back to this source and ticked.
    m_source.fill(2, 1, 11, [](std::uint32_t, std::uint32_t) { return empty; });
    ScriptedCScanSource other;
    other.fill(2, 1, 11, [](std::uint32_t u, std::uint32_t) { return u == 0 ? -300 : 200; });
    view->setDataSource(&other);
    view->tick();
    view->getDataRange(low, high, true);
    // In absolute terms -300 counts as 300 and 200 stays 200, so the lower end is 200 and not 0.
    EXPECT_EQ(low, 200);
    EXPECT_EQ(high, 300);

    view->setDataSource(&m_source);
    view->tick();
    view->getDataRange(low, high, false);
    // With no usable sample the ends keep their starting values, the largest integer as the low
    // and the smallest as the high. Low above high therefore means that there is no range, and
    // code using it must expect this.
    EXPECT_EQ(low, 0x7FFFFFFF);
    EXPECT_EQ(high, -0x7FFFFFFF - 1);
}

TEST_F(ZENTVQCScanControl, TheHistogramCountsEverySampleOfTheImage)
{
    m_source.fill(
        40, 10, 11, [](std::uint32_t u, std::uint32_t v) { return u == 0 ? empty : std::int32_t(u * 100 + v); });
    Control* view = addCScanView();
    view->tick();
    ZENTVQHistogram* histogram = view->updateHistogram();
    ASSERT_NE(histogram, nullptr);
    // Column 0 is empty and does not count. The smallest value is then 1 x 100 + 0 = 100 and the
    // largest 39 x 100 + 9 = 3909.
    EXPECT_EQ(histogram->getMinimum(), 100);
    EXPECT_EQ(histogram->getMaximum(), 3909);
    EXPECT_EQ(view->getHistogramBucketWidth(), 1);
    std::uint32_t counted = 0;
    for (std::uint32_t i = 0; i < histogram->getNumberOfBuckets(); ++i) {
        counted += histogram->getBucketValue(i);
    }
    // The buckets together hold the 39 filled columns of 10 rows, 390 samples; the 10 empty cells
    // are not counted anywhere.
    EXPECT_EQ(counted, 39u * 10u);
}

TEST_F(ZENTVQCScanControl, ATimeOfFlightHistogramHasTheBucketWidthOfOneSample)
{
    m_source.fill(4, 4, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u * 1000); });
    storeUnsigned(Control::metricViewSetting, 1);
    Control* view = addCScanView();
    view->tick();
    struct Case {
        double frequencyMHz;
        double velocity;
        // Worked through with f in hertz: 5920 / 100e6 x 524288 = 31.04 gives 31, and 6000 / 40e6
        // x 524288 = 78.64 gives 78. 100 / 100e6 x 524288 = 0.52 is cut to 0 and so becomes 1, as
        // does a velocity of 0, because a bucket may not have width 0.
        std::int32_t width;
    };
    // trunc(c / f x 524288), 1 when that is 0.
    for (const Case& c :
        { Case { 100.0, 5920.0, 31 }, Case { 40.0, 6000.0, 78 }, Case { 100.0, 100.0, 1 }, Case { 100.0, 0.0, 1 } }) {
        SCOPED_TRACE(c.velocity);
        storeDouble(Control::sharedSampleFrequencySetting, 4, c.frequencyMHz);
        storeDouble(Control::sharedDefaultMaterialVelocitySetting, 9, c.velocity);
        // No tick runs between the cases, so updateHistogram has to read the frequency and the
        // velocity itself at each call.
        ZENTVQHistogram* histogram = view->updateHistogram();
        ASSERT_NE(histogram, nullptr);
        EXPECT_EQ(view->getHistogramBucketWidth(), c.width);
    }
}

TEST_F(ZENTVQCScanControl, NoHistogramWhileTheScanDataIsUnavailable)
{
    Control* view = addCScanView();
    for (const auto& [state, live, none] :
        { std::tuple { 6, true, true }, std::tuple { 7, true, true }, std::tuple { 4, false, true },
            std::tuple { 5, false, true }, std::tuple { 4, true, false }, std::tuple { 1, false, false } }) {
        SCOPED_TRACE(state);
        // States 6 and 7 make the data unavailable even with a live source. States 4 and 5 do so
        // only when the source is not live, and state 1 does not even then.
        storeLong(Control::cScanStateSetting, state);
        m_source.m_live = live;
        EXPECT_EQ(view->isScanDataUnavailable(), none);
        // Unavailable data shows as a null histogram and not as an empty one, so callers have to
        // test the pointer.
        EXPECT_EQ(view->updateHistogram() == nullptr, none);
    }
}

TEST_F(ZENTVQCScanControl, TheValueOfASampleFollowsTheViewsMetric)
{
    // 10 fraction bits.
    m_source.fill(3, 1, 10, [](std::uint32_t u, std::uint32_t) {
        // The third value is a reserved one. It stands inside the image but must be treated as
        // having no value.
        const std::int32_t values[3] = { 512, -256, 0x7FFFFFF0 };
        return values[u];
    });
    Control* view = addCScanView(400, 300, true, 1);
    view->tick();
    // The view was added as view 1, whose metric setting lies 5 after that of view 0. Storing to
    // the plain index would leave this view unchanged.
    const std::int32_t metric = Control::metricViewSetting + 5;
    storeUnsigned(metric, 0);
    ZENTVQImageScanSampleValue value = view->getValueAt(ZENTPoint2(0, 0));
    EXPECT_EQ(value.metric, 0);
    // 512 / 1024 is 0.5, which metric 0 gives as 50.
    EXPECT_DOUBLE_EQ(value.value, 50.0);
    storeUnsigned(metric, 1);
    value = view->getValueAt(ZENTPoint2(1, 0));
    EXPECT_EQ(value.metric, 1);
    // -256 / 1024 is -0.25, which metric 1 gives as -250: the sign is kept and the factor is 1000
    // instead of 100.
    EXPECT_DOUBLE_EQ(value.value, -250.0);
    // Reserved values and cells outside the image have no value.
    for (const ZENTPoint2& cell : { ZENTPoint2(2, 0), ZENTPoint2(3, 0), ZENTPoint2(0, 1), ZENTPoint2(-1, 0) }) {
        // The four cells are the reserved sample, one right of the image, one below it and one
        // left of it.
        value = view->getValueAt(cell);
        // Metric -1 is what marks a missing value. The 0.0 beside it could also be a real reading,
        // so the metric must be looked at first.
        EXPECT_EQ(value.metric, -1);
        EXPECT_EQ(value.value, 0.0);
    }
    storeUnsigned(metric, 2);
    // An unknown metric throws even for a valid cell; it is not reported as a missing value.
    EXPECT_ZENT_THROW(view->getValueAt(ZENTPoint2(0, 0)), ZENTExceptionVQImageScanControlUnsupportedGateMetric);
    // The tool tip reads the same values.
    storeUnsigned(metric, 0);
    ZENTVQImageScanSampleValue tip;
    view->getSampleValue(tip, ZENTPoint2(0, 0));
    EXPECT_DOUBLE_EQ(tip.value, 50.0);
}

TEST_F(ZENTVQCScanControl, TheImageViewsQueriesReadTheCScanSettings)
{
    m_source.fill(7, 3, 11, [](std::uint32_t, std::uint32_t) { return 1; });
    Control* view = addCScanView();
    view->tick();
    ZENTSize2 size;
    view->getImageSize(size);
    EXPECT_EQ(size, ZENTSize2(7, 3));
    storeBool(Control::toolTipEnabledSetting, true);
    storeBool(Control::toolTipFloatingSetting, true);
    storeBool(Control::crossHairEnabledSetting, true);
    EXPECT_TRUE(view->getIsToolTipEnabled());
    EXPECT_TRUE(view->getIsToolTipFloating());
    EXPECT_TRUE(view->getIsCrossHairEnabled());
    // Both tool tip settings are still true, but without any C-scan there is nothing to describe,
    // so the queries answer false.
    m_source.m_numberOfCScans = 0;
    EXPECT_FALSE(view->getIsToolTipEnabled());
    EXPECT_FALSE(view->getIsToolTipFloating());
    storeLong(Control::focusSampleUSetting, 12);
    storeLong(Control::focusSampleVSetting, 3);
    ZENTPoint2 focus;
    view->getFocusSample(focus);
    EXPECT_EQ(focus, ZENTPoint2(12, 3));
    ZENTString text;
    view->getFocusSampleText(text);
    EXPECT_EQ(CScanViewFixture::utf8(text), "(12, 3).");
    storeLong(Control::applicationStateSetting, 2);
    EXPECT_TRUE(view->getIsScanning());
    EXPECT_FALSE(view->getIsReviewing());
    EXPECT_FALSE(view->getIsNotScanning());
    EXPECT_TRUE(view->getAreRulersShown());
    storeLong(Control::applicationStateSetting, 0);
    EXPECT_FALSE(view->getAreRulersShown());
    EXPECT_EQ(view->getSphereViewPosition(), 2);
    EXPECT_EQ(view->getColourMapScanType(), 1u);
    EXPECT_EQ(view->getMaskStatusSettingIndex(), 3260);
    EXPECT_EQ(view->getReferenceAmplitudeSettingIndex(), view->getMaskReferenceAmplitudeSettingIndex());
    // The axes are the grid pitches.
    storeDouble(Control::pitchUSetting, 8, 0.5);
    // The axis query hands back the pitch setting, so the value reads as it was stored, without
    // conversion.
    EXPECT_DOUBLE_EQ(view->getHorizontalAxisSetting().getDouble(), 0.5);
}

// Scan following -----------------------------------------------------------------------------

TEST_F(ZENTVQCScanControl, AStartOfTheScanDisplayClearsTheImageAndReportsReady)
{
    m_source.fill(4, 2, 11, [](std::uint32_t, std::uint32_t) { return 7; });
    Control* view = addCScanView();
    view->tick();
    // Drops what creating and ticking the view may have posted, so that the list compared below
    // comes from followScanState.
    pumpMessages();
    // This and the low memory mark are set against the state a view begins with: the start must
    // take over the first and reset the second.
    storeBool(Control::sharedReverseScanRenderSetting, true);
    Control::setIsLowMemoryStopPosted(true);
    EXPECT_EQ(view->followScanState(2), Control::scanDisplayStarted);
    EXPECT_TRUE(view->getIsScanDisplayActive());
    EXPECT_TRUE(view->getIsReverseScanRender());
    EXPECT_FALSE(Control::getIsLowMemoryStopPosted());
    // The source still holds 7s, so the empty cell shows that the start itself cleared the image.
    // The samples return with a later fetch.
    EXPECT_EQ(view->getCScanImage().getSample(0, 0), empty);
    EXPECT_EQ(posted(), (Posted { { Control::readySetting, 1.0 } }));
    // Already active: state 2 again does nothing of the start.
    EXPECT_EQ(view->followScanState(2), Control::scanDisplayInactive);
    // State 2 starts the display, but seeing it again does not keep the display active.
    EXPECT_FALSE(view->getIsScanDisplayActive());
    pumpMessages();
}

TEST_F(ZENTVQCScanControl, StoppingReportsReadyAndDirtiesTheRange)
{
    Control* view = addCScanView();
    // Joins a running scan at state 4, which makes the display active without reporting Ready, so
    // that there is something to stop.
    view->followScanState(4);
    std::int32_t low = 0;
    std::int32_t high = 0;
    // Clears the dirty flag, so that finding it set afterwards is the work of the stop.
    view->getDataRange(low, high, false);
    pumpMessages();
    storeBool(Control::sharedReverseScanRenderSetting, true);
    EXPECT_EQ(view->followScanState(6), Control::scanDisplayStopped);
    EXPECT_FALSE(view->getIsScanDisplayActive());
    // The shared setting is still true. The stop switches the view's own flag off whatever that
    // setting says.
    EXPECT_FALSE(view->getIsReverseScanRender());
    EXPECT_TRUE(view->getIsDataRangeDirty());
    EXPECT_EQ(posted(), (Posted { { Control::readySetting, 1.0 } }));
    // 6 while inactive: nothing more.
    EXPECT_EQ(view->followScanState(6), Control::scanDisplayInactive);
    EXPECT_TRUE(posted().empty());
}

// The render thread sees only the states its frames happen to meet, and a
// layout chosen during the scan places views that never started a display
// of it: every view must still report Ready once at the stop it meets, or
// the sphere waits for it for ever.
TEST_F(ZENTVQCScanControl, EveryViewReportsReadyOnceAtTheStopWhateverStatesItMissed)
{
    Control* view = addCScanView();
    pumpMessages();
    struct Case {
        std::vector<std::int32_t> seen;
        // For 2, 3, 6 there is one Ready at 2 and one at 6, while 4, 6 gives the stop's alone. In
        // 2, 6, 5, 6 the second stop reports again because state 5 came between, whereas a 6
        // directly after a 6 adds nothing.
        int readies; // the start's and the stop's
    };
    for (const Case& c : { Case { { 2, 3, 6 }, 2 }, Case { { 2, 3, 4, 5, 6 }, 2 }, Case { { 2, 5, 6 }, 2 },
             Case { { 2, 0, 6 }, 2 }, Case { { 2, 3, 7, 6 }, 2 }, Case { { 2, 6, 6 }, 2 }, Case { { 4, 6 }, 1 },
             Case { { 5, 6, 6 }, 1 }, Case { { 6 }, 1 }, Case { { 2, 6, 5, 6 }, 3 } }) {
        std::string trace;
        for (std::int32_t s : c.seen) {
            trace += std::to_string(s) + " ";
        }
        SCOPED_TRACE(trace);
        // Together with the live source this keeps the view from ending the scan by itself in
        // states 4 and 5, which would mix other posts into the case.
        storeBool(Control::buttonRequestsAbortSetting, false);
        m_source.m_live = true;
        std::int32_t last = 0;
        for (std::int32_t s : c.seen) {
            last = view->followScanState(s);
        }
        Posted settings = posted();
        const auto readies = std::count_if(
            settings.begin(), settings.end(), [](const auto& s) { return s.first == Control::readySetting; });
        EXPECT_EQ(readies, c.readies);
        EXPECT_FALSE(view->getIsScanDisplayActive());
        // When the state before the last was already 6, the stop was reported there and the last
        // call returns inactive. The result is therefore checked only where the final 6 is the
        // first of its run.
        if (c.seen.size() < 2 || c.seen[c.seen.size() - 2] != 6) {
            EXPECT_EQ(last, Control::scanDisplayStopped);
        }
        // State 0 makes the view ready to report a new stop. Without it the case made of a lone 6,
        // which follows a case ending in 6, would count no Ready. What this step posts is then
        // thrown away.
        view->followScanState(0);
        pumpMessages();
        posted();
    }
}

TEST_F(ZENTVQCScanControl, AJumpStraightToScanningActivatesWithoutClearing)
{
    m_source.fill(4, 2, 11, [](std::uint32_t, std::uint32_t) { return 7; });
    Control* view = addCScanView();
    view->tick();
    pumpMessages();
    EXPECT_EQ(view->followScanState(0), Control::scanDisplayInactive);
    EXPECT_EQ(view->followScanState(4), Control::scanDisplayActive);
    EXPECT_TRUE(view->getIsScanDisplayActive());
    // The display became active without passing state 2, so the samples already fetched are kept.
    EXPECT_EQ(view->getCScanImage().getSample(0, 0), 7);
    EXPECT_EQ(view->followScanState(4), Control::scanDisplayActive);
    // Paused (5) is not scanning: the display goes inactive.
    EXPECT_EQ(view->followScanState(5), Control::scanDisplayInactive);
    // Neither the late activation nor the pause reports Ready; that belongs to the start and the
    // stop.
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQCScanControl, AScanWhoseSourceIsNotLiveOrWhoseAbortWasAskedIsEnded)
{
    Control* view = addCScanView();
    pumpMessages();
    // Ending a scan takes two posts in this order: first the abort request is taken back, then the
    // state is set to 6.
    const Posted end { { Control::buttonRequestsAbortSetting, 0.0 }, { Control::cScanStateSetting, 6.0 } };
    struct Case {
        std::int32_t state;
        bool live;
        bool abort;
        bool ends;
    };
    for (const Case& c : { Case { 4, true, false, false }, Case { 4, false, false, true },
             Case { 5, false, false, true }, Case { 4, true, true, true }, Case { 5, true, true, true },
             Case { 3, false, true, false }, Case { 6, false, true, false } }) {
        SCOPED_TRACE(std::to_string(c.state) + (c.live ? " live" : "") + (c.abort ? " abort" : ""));
        m_source.m_live = c.live;
        storeBool(Control::buttonRequestsAbortSetting, c.abort);
        // In states 4 and 5 either reason is enough to end the scan. In 3 and 6 nothing is ended,
        // even with a dead source and an abort request together.
        view->followScanState(c.state);
        Posted settings = posted();
        // State 6 also reports Ready at the stop, which is not the subject here, so those posts
        // are removed before comparing.
        std::erase_if(settings, [](const auto& s) { return s.first == Control::readySetting; });
        EXPECT_EQ(settings, c.ends ? end : Posted {});
    }
}

TEST_F(ZENTVQCScanControl, FollowingTheRegionBringsItsEndsIntoView)
{
    Control* view = addCScanView();
    pumpMessages();
    storeDouble(Control::pitchUSetting, 8, 2.0);
    storeDouble(Control::pitchVSetting, 8, 1.0);
    storeDouble(Control::panULowerLimitSetting, unitMetres, 0.0);
    // Limits from 0 to 10 m leave room for all the pans below, the largest being 70 x 2 mm = 0.14
    // m, so no case has to move a limit as well.
    storeDouble(Control::panUUpperLimitSetting, unitMetres, 10.0);
    storeDouble(Control::panVLowerLimitSetting, unitMetres, 0.0);
    storeDouble(Control::panVUpperLimitSetting, unitMetres, 10.0);
    ZENTCScan& image = view->getCScanImage();
    struct Case {
        const char* what;
        ZENTRect2 region;
        // 0.040 m at 2 mm per sample is sample 20, the left edge of the view at the start of the
        // cases.
        double panU; // metres
        double panV;
        std::int32_t visibleU;
        std::int32_t visibleV;
        // Where an end is brought to the far side, the pan is the region's end less the visible
        // count: 90 - 50 = 40 for the right end, 35 - 20 = 15 for the bottom and 120 - 50 = 70 for
        // the wide region. The directions differ on oversized regions: across, the right end is
        // shown; down, the top.
        std::int32_t expectedU;
        std::int32_t expectedV;
    };
    // Samples are 2 mm across and 1 mm down.
    for (const Case& c : { // 60..89 narrower than 50 from 20: the right end at the right of the view.
             Case { "right end", ZENTRect2(ZENTPoint2(60, 0), ZENTSize2(30, 5)), 0.040, 0.0, 50, 20, 40, 0 },
             // 10..29 left of 20: the left end at the left.
             Case { "left end", ZENTRect2(ZENTPoint2(10, 0), ZENTSize2(20, 5)), 0.040, 0.0, 50, 20, 10, 0 },
             // Inside: nothing moves.
             Case { "inside", ZENTRect2(ZENTPoint2(25, 2), ZENTSize2(10, 5)), 0.040, 0.0, 50, 20, 20, 0 },
             // A region taller than the view shows its top.
             Case { "taller", ZENTRect2(ZENTPoint2(25, 6), ZENTSize2(10, 30)), 0.040, 0.0, 50, 20, 20, 6 },
             // Its top above the pan: the top comes into view.
             Case { "top", ZENTRect2(ZENTPoint2(25, 3), ZENTSize2(10, 5)), 0.040, 0.010, 50, 20, 20, 3 },
             // Its bottom below the view, shorter than it: the bottom at the bottom.
             Case { "bottom", ZENTRect2(ZENTPoint2(25, 30), ZENTSize2(10, 5)), 0.040, 0.0, 50, 20, 20, 15 },
             // Wider than the view: its scanned right end stays in view.
             Case { "wider", ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(120, 5)), 0.040, 0.0, 50, 20, 70, 0 } }) {
        SCOPED_TRACE(c.what);
        image.setProbeRectangle(c.region);
        // Stored in millimetres, as the pitches: whole samples exactly.
        storeDouble(Control::panUSetting, 8, c.panU * 1000.0);
        storeDouble(Control::panVSetting, 8, c.panV * 1000.0);
        // Starting values that no case expects, so an output that was not written would show.
        std::int32_t u = -1;
        std::int32_t v = -1;
        view->followScanRegion(c.visibleU, c.visibleV, u, v);
        EXPECT_EQ(u, c.expectedU);
        EXPECT_EQ(v, c.expectedV);
        // The posted pans are in metres although the settings were stored in millimetres: sample
        // 40 is 40 x 0.002 = 0.08. A pan that does not change need not be posted, so this loop
        // checks the values that are there and does not demand any.
        for (const auto& [index, value] : posted()) {
            if (index == Control::panUSetting) {
                EXPECT_NEAR(value, c.expectedU * 0.002, 1e-12);
            } else if (index == Control::panVSetting) {
                EXPECT_NEAR(value, c.expectedV * 0.001, 1e-12);
            }
        }
    }
}

TEST_F(ZENTVQCScanControl, AProbePastTheImagesEndIsFollowedOnlyToItsEdge)
{
    Control* view = addCScanView();
    pumpMessages();
    // At 1 mm a cell, pans stored in millimetres are cell numbers, and the upper limits of 1 m lie
    // at cell 1000, well clear of the results.
    storeDouble(Control::pitchUSetting, 8, 1.0);
    storeDouble(Control::pitchVSetting, 8, 1.0);
    storeDouble(Control::panULowerLimitSetting, unitMetres, 0.0);
    storeDouble(Control::panUUpperLimitSetting, unitMetres, 1.0);
    storeDouble(Control::panVLowerLimitSetting, unitMetres, 0.0);
    storeDouble(Control::panVUpperLimitSetting, unitMetres, 1.0);
    ZENTCScan& image = view->getCScanImage();
    // Replaces the view's large image by one of 80 x 16 cells, so that there is an end for the
    // probe to run past.
    image = ZENTCScan(80, 16, ZENTCScanParameter());
    image.setNumberOfUSamples(80);
    image.setNumberOfVSamples(16);
    struct Case {
        const char* what;
        ZENTRect2 region;
        std::int32_t visibleU;
        // The last pan that still fills the view is 80 - 50 = 30, and a probe before the first
        // cell gives 0. With 100 cells visible the whole image fits, and the starting pan of 10 is
        // kept.
        std::int32_t expectedU; // the pan, in cells
    };
    // An 80-cell image, 50 cells in view: however far the probe runs on
    // past the last cell (or back before the first), the view stops at the
    // image's end, and the scanned cells stay in view.
    for (const Case& c : { Case { "at the end", ZENTRect2(ZENTPoint2(79, 0), ZENTSize2(1, 16)), 50, 30 },
             Case { "a little past", ZENTRect2(ZENTPoint2(85, 0), ZENTSize2(1, 16)), 50, 30 },
             Case { "far past", ZENTRect2(ZENTPoint2(5000, 0), ZENTSize2(1, 16)), 50, 30 },
             Case { "straddling", ZENTRect2(ZENTPoint2(70, 0), ZENTSize2(40, 16)), 50, 30 },
             Case { "before the start", ZENTRect2(ZENTPoint2(-40, 0), ZENTSize2(1, 16)), 50, 0 },
             // The whole image in view: nothing moves.
             Case { "wider view", ZENTRect2(ZENTPoint2(300, 0), ZENTSize2(1, 16)), 100, 10 } }) {
        SCOPED_TRACE(c.what);
        image.setProbeRectangle(c.region);
        storeDouble(Control::panUSetting, 8, 10.0);
        storeDouble(Control::panVSetting, 8, 0.0);
        std::int32_t u = -1;
        std::int32_t v = -1;
        view->followScanRegion(c.visibleU, 20, u, v);
        EXPECT_EQ(u, c.expectedU);
        EXPECT_EQ(v, 0);
        // Followed there, the pan stays put while the probe runs on.
        storeDouble(Control::panUSetting, 8, double(u));
        // Empties the list of posts, so that the check further down sees those of the second call
        // only.
        posted();
        // Moves the probe 7 cells further with its size unchanged, as if the scan had gone on.
        image.setProbeRectangle(ZENTRect2(ZENTPoint2(c.region.getPoint().getX() + 7, 0), c.region.getSize()));
        view->followScanRegion(c.visibleU, 20, u, v);
        EXPECT_EQ(u, c.expectedU);
        // For a probe that begins at cell 79 or later, both positions come down to the same edge
        // of the image. The pan is already right, and posting it again on each pass would be
        // needless traffic.
        if (c.region.getPoint().getX() >= 79) {
            EXPECT_TRUE(posted().empty());
        }
    }
}

TEST_F(ZENTVQCScanControl, APanOfZeroLowersAPositiveLowerLimitBeforeThePan)
{
    Control* view = addCScanView();
    pumpMessages();
    // The lower limit of 5 mm lies above the pan of 0 that the region at the first cell will call
    // for.
    storeDouble(Control::panULowerLimitSetting, unitMetres, 0.005);
    storeDouble(Control::panUUpperLimitSetting, unitMetres, 1.0);
    storeDouble(Control::panVLowerLimitSetting, unitMetres, 0.0);
    storeDouble(Control::panVUpperLimitSetting, unitMetres, 1.0);
    storeDouble(Control::panUSetting, 8, 10.0);
    storeDouble(Control::panVSetting, 8, 0.0);
    view->getCScanImage().setProbeRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(5, 2)));
    std::int32_t u = -1;
    std::int32_t v = -1;
    view->followScanRegion(50, 20, u, v);
    EXPECT_EQ(u, 0);
    // The limit goes out before the pan. In the other order the pan of 0 would arrive while the
    // range still began at 5 mm.
    EXPECT_EQ(posted(), (Posted { { Control::panULowerLimitSetting, 0.0 }, { Control::panUSetting, 0.0 } }));
    // Nothing moves and both lie within their limits: nothing posted.
    storeDouble(Control::panULowerLimitSetting, unitMetres, 0.0);
    // The test stores the two results itself, so the next call starts from the state the posts
    // were meant to bring about.
    storeDouble(Control::panUSetting, 8, 0.0);
    view->followScanRegion(50, 20, u, v);
    EXPECT_TRUE(posted().empty());
    // A pan above the upper limit raises it.
    storeDouble(Control::panUUpperLimitSetting, unitMetres, 0.0);
    view->getCScanImage().setProbeRectangle(ZENTRect2(ZENTPoint2(60, 0), ZENTSize2(10, 2)));
    view->followScanRegion(50, 20, u, v);
    // The region covers 60 to 69, so the pan becomes 70 - 50 = 20 cells.
    EXPECT_EQ(u, 20);
    const Posted settings = posted();
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].first, Control::panUUpperLimitSetting);
    // 20 cells are 0.020 m here. The upper limit of 0 is raised just that far, and again before
    // the pan itself.
    EXPECT_NEAR(settings[0].second, 0.020, 1e-12);
    EXPECT_EQ(settings[1].first, Control::panUSetting);
}

// Mode queries -----------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControl, TheSurfaceQueriesFollowTheRenderAndPictureModes)
{
    // Both switches are set before the view is built, along with the second screen, so that the
    // view finds them at its construction.
    setINI("Graphics", "EnableSec2DRendering", "true");
    setINI("Graphics", "EnableSec3DRendering", "true");
    // Both switches take effect with exactly two displays.
    // The second display's pitch is the one the other two-display tests
    // use: the views keep the first pitches they see for the process.
    openScreens(1024, 768, 0.5);
    Control* view = makeCScanView();
    // Without these two the table below could not show a second surface, so the test stops here if
    // either is off.
    ASSERT_TRUE(view->getIsSecondary2DRenderingEnabled());
    ASSERT_TRUE(view->getIsSecondary3DRenderingEnabled());
    struct Case {
        std::int32_t renderMode;
        std::int32_t pictureMode;
        bool ownSurfaces;
        bool second;
        bool shared;
    };
    for (const Case& c : { Case { 0, 0, false, false, true }, Case { 1, 0, true, true, false },
             Case { 1, 1, false, false, true }, Case { 1, 2, false, false, true } }) {
        SCOPED_TRACE(std::to_string(c.renderMode) + "/" + std::to_string(c.pictureMode));
        view->setRenderMode(c.renderMode);
        view->setDisplayMode(c.pictureMode);
        // Own surfaces need render mode 1 together with picture mode 0. The other picture modes
        // fall back to the shared surfaces even in render mode 1, and in these cases a view uses
        // one kind or the other, not both.
        EXPECT_EQ(view->drawsOwnSurfaces(), c.ownSurfaces);
        EXPECT_EQ(view->hasSecondSurface(), c.second);
        EXPECT_EQ(view->usesSharedSurfaces(), c.shared);
    }
}

TEST_F(ZENTVQCScanControl, TheCursorArrowShowsOnlyIn3DWhileReviewingOutsideCalibration)
{
    Control* view = makeCScanView();
    storeLong(Control::applicationStateSetting, 1);
    storeBool(Control::wizardIsCalibSetting, false);
    // State and calibration already allow the arrow; the render mode, still 0, is what holds it
    // back. The following steps then change one condition at a time.
    EXPECT_FALSE(view->isCursorArrowShown());
    view->setRenderMode(1);
    EXPECT_TRUE(view->isCursorArrowShown());
    storeBool(Control::wizardIsCalibSetting, true);
    EXPECT_FALSE(view->isCursorArrowShown());
    // Calibration is switched off again so that the last check can fail only through the
    // application state.
    storeBool(Control::wizardIsCalibSetting, false);
    storeLong(Control::applicationStateSetting, 2);
    EXPECT_FALSE(view->isCursorArrowShown());
}

TEST_F(ZENTVQCScanControl, CursorIndicesAreGivenOnlyWhileReviewing)
{
    Control* view = makeCScanView();
    view->setCursorAScanIndex(5);
    view->setCursorBScanIndex(17);
    // Odd starting values, so that a refused query can be seen to leave both outputs as they were.
    std::int32_t aScan = -4;
    std::int32_t bScan = -9;
    for (std::int32_t state : { 0, 2, 3 }) {
        storeLong(Control::applicationStateSetting, state);
        EXPECT_FALSE(view->getCursorIndices(aScan, bScan));
        EXPECT_EQ(aScan, -4);
        EXPECT_EQ(bScan, -9);
    }
    storeLong(Control::applicationStateSetting, 1);
    EXPECT_TRUE(view->getCursorIndices(aScan, bScan));
    EXPECT_EQ(aScan, 5);
    EXPECT_EQ(bScan, 17);
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    // The tracked cell has the B-scan index 17 as u and the A-scan index 5 as v, the reverse of
    // the order in which getCursorIndices gives them.
    EXPECT_TRUE(view->getTrackedCell(u, v));
    EXPECT_EQ(u, 17u);
    EXPECT_EQ(v, 5u);
}

TEST_F(ZENTVQCScanControl, TheColourMapParameterComesFromTheViewsOwnSettings)
{
    Control* view = makeCScanView(2);
    // View 2 reads 9950 (gate), 9949 (metric) and 9951 or 9952 (reference).
    storeUnsigned(9950, 3);
    storeUnsigned(9949, 0);
    storeUnsigned(9951, 1);
    // The two reference settings belong to the two metrics: metric 0 reads the first, here gate 1,
    // and metric 1 the second, here 8.
    storeUnsigned(9952, 8);
    ZENTCScanParameter parameter = view->getColourMapParameter();
    EXPECT_EQ(parameter.getGate(), 3);
    EXPECT_EQ(parameter.getMetric(), 0);
    EXPECT_EQ(parameter.getReferenceGate(), 1);
    // A reference gate below 8 makes the parameter relative.
    EXPECT_EQ(parameter.getIsRelative(), 1);
    storeUnsigned(9949, 1);
    parameter = view->getColourMapParameter();
    EXPECT_EQ(parameter.getMetric(), 1);
    // Reference 8 is none: plain.
    EXPECT_NE(parameter.getIsRelative(), 1);
    // View 0's settings are left alone.
    storeUnsigned(Control::gateIndexViewSetting, 6);
    // View 0 now asks for gate 6, yet this view still answers with the 3 from its own setting.
    EXPECT_EQ(view->getColourMapParameter().getGate(), 3);
}

TEST_F(ZENTVQCScanControl, TheImageAreaExtentIsTheContextLessTheMarginsInMetres)
{
    Control* view = makeCScanView();
    view->setContextRectangle(0, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(800, 600)));
    double width = 0.0;
    double height = 0.0;
    view->getImageAreaExtent(width, height, 0);
    // The left and right margins can differ and are taken off one by one, while the vertical
    // margin counts twice. At 0.25 mm a pixel, dividing by 1000 gives metres.
    const double across = 800 - view->getLeftMargin() - view->getRightMargin();
    const double down = 600 - 2 * view->getVerticalMargin();
    EXPECT_DOUBLE_EQ(width, across * 0.25 / 1000.0);
    EXPECT_DOUBLE_EQ(height, down * 0.25 / 1000.0);
    // One display: adapter 1 is unknown.
    EXPECT_ZENT_THROW(view->getImageAreaExtent(width, height, 1), ZENTExceptionScanControlInvalidMonitorIndex);
}

TEST_F(ZENTVQCScanControl, TheLabelColourReachesTheSpheresShapes)
{
    Control* view = makeCScanView();
    view->setLabelColourIndex(3);
    EXPECT_EQ(view->getLabelColourIndex(), 3u);
    // The list and its mutex are the sphere's own, compared by address and not by content, so the
    // view keeps no second copy that could fall behind.
    EXPECT_EQ(view->getDefectPrimitives(), &m_cScanSphere.m_shapes);
    EXPECT_EQ(view->getDefectPrimitivesMutex(), m_cScanSphere.m_mutex.get());
    EXPECT_EQ(view->getNumberOfDefectPrimitives(), 0u);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    storeUnsigned(Control::defectPrimitiveColourIndexSetting, 6);
    view->getDefectPrimitiveColours(first, second);
    // The two colours come from the primitive colour index 6 and not from the label colour index 3
    // set above. Both are opaque, a light grey and a dark one.
    EXPECT_EQ(first, 0xFFC0C0C0u);
    EXPECT_EQ(second, 0xFF404040u);
}

TEST_F(ZENTVQCScanControl, AChangedTableAsksForANewTexture)
{
    Control* view = addCScanView();
    // Creating the view may already have asked for a texture, so the request is cleared before the
    // change is reported.
    view->clearTextureRebuildRequest();
    view->notifyColourLUTChanged();
    EXPECT_TRUE(view->getIsTextureRebuildRequested());
    // The news also goes on to the colour-mapped sphere, not just to the view's own texture.
    EXPECT_FALSE(m_sphere.m_notices.empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
