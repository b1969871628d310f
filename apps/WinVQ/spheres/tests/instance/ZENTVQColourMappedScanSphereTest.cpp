// The colour-mapped base of the view spheres in a started program: the
// colour-map options, the automatic range and the histogram link reaching
// the views of their parameter, the rebuild posted through the
// application, the focus notices making a view the colour-map view, and
// the colour table and focus data that follow that view.
#include "BScanColourMapTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQColourMappedScanSphere.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace BScanColourMapTest;

using ZENTVQColourMappedScanSphere = SphereFixture;
using BScan = ::ZENTVQBScanSphere;

// A colour-mapped sphere whose views are the test's: it reports each view
// whose gate, metric and relative flag match the parameter. Its colour-map
// settings are those of the C-scan block; it has no state of its own.
class ParameterSphere : public ::ZENTVQColourMappedScanSphere {
public:
    ParameterSphere() { setColourMapSettingIndices(3024, 3215, 3022, 3021); }
    void buildDialogs() override { }
    ZENTVQColourMappedScanControl* findColourMappedScanControl(
        const ZENTCScanParameter& parameter, std::uint32_t& position) override
    {
        while (position < views.size()) {
            ZENTVQColourMappedScanControl* view = views[position++];
            const ZENTCScanParameter own = view->getColourMapParameter();
            if (own.getGate() == parameter.getGate() && own.getMetric() == parameter.getMetric()
                && own.getIsRelative() == parameter.getIsRelative()) {
                return view;
            }
        }
        return nullptr;
    }
    std::int32_t getColourMapViewSettingIndex() override { return 3008; }
    std::int32_t getColourLUTSettingIndex() override { return 3227; }
    std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) override
    {
        return (amplitude ? 3228 : 3230) + (maximum ? 1 : 0);
    }
    std::vector<ZENTVQColourMappedScanControl*> views;
};

TEST_F(ZENTVQColourMappedScanSphere, AnOptionOfOneParameterAsksOnlyTheViewsOfThatParameterToRebuild)
{
    startProgram();
    TestMappedView amplitude(ZENTCScanParameter(0, 0, 0, 0));
    TestMappedView timeOfFlight(ZENTCScanParameter(0, 1, 0, 0));
    TestMappedView secondTimeOfFlight(ZENTCScanParameter(0, 1, 0, 0));
    ParameterSphere sphere;
    sphere.views = { &amplitude, &timeOfFlight, &secondTimeOfFlight };
    // The low threshold of parameter 2 (gate 0, time of flight, plain).
    sphere.accept(ZENTVQSetting(sphereInstance, 3024 + 6 * 2 + 1, unitPlain, 0u));
    EXPECT_FALSE(amplitude.getIsRebuildPending());
    EXPECT_TRUE(timeOfFlight.getIsRebuildPending());
    EXPECT_TRUE(secondTimeOfFlight.getIsRebuildPending());
    // Outside the options nothing is asked.
    sphere.accept(ZENTVQSetting(sphereInstance, 3216, unitPlain, 0u));
    EXPECT_FALSE(amplitude.getIsRebuildPending());
    // The messages of views that are gone by then are dropped.
    pumpFor(std::chrono::milliseconds(50));
}

TEST_F(ZENTVQColourMappedScanSphere, AnOptionOfParameter0RebuildsTheBScanViewsTableAndTheBlockTakesIt)
{
    startProgram();
    BScan& sphere = makeBScan();
    ::ZENTVQBScanControl* view = sphere.getBScanControl();
    // The B-scan view is the colour-map view.
    store(ZENTVQSetting(sphereInstance, BScan::indexColourMapView, unitPlain, 0u));
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, 2499, unitPlain, 2u))); // CMOScheme00
    EXPECT_TRUE(view->getIsRebuildPending());
    // What the application's handler does with the posted request.
    ASSERT_TRUE(ZENTVQColourMappedScanControl::rebuildColourLUTOfPostedView(view));
    EXPECT_FALSE(view->getIsRebuildPending());
    ASSERT_NE(nullptr, view->getColourLUT());
    EXPECT_EQ(m_library->getColourMapName(2), view->getColourMapName());
    // The rebuilt table became the block's colour table.
    EXPECT_EQ(static_cast<ZENTColourLUT*>(view->getColourLUT()), stored(BScan::indexColourLUT).getKind12());
}

TEST_F(ZENTVQColourMappedScanSphere, AnAutoSetValueOfMinus1MatchesNoViewOfTheBScan)
{
    startProgram();
    BScan& sphere = makeBScan();
    const ZENTVQSetting low = stored(2500);
    const ZENTVQSetting high = stored(2501);
    sphere.accept(ZENTVQSetting(sphereInstance, BScan::indexAutoSetColourMap, unitPlain, std::int32_t(-1)));
    EXPECT_FALSE(sphere.getBScanControl()->getIsRebuildPending());
    EXPECT_DOUBLE_EQ(low.getDouble(), stored(2500).getDouble());
    EXPECT_DOUBLE_EQ(high.getDouble(), stored(2501).getDouble());
    // Parameter 0 matches the view: its range is set and a rebuild asked.
    sphere.accept(ZENTVQSetting(sphereInstance, BScan::indexAutoSetColourMap, unitPlain, std::int32_t(0)));
    EXPECT_TRUE(sphere.getBScanControl()->getIsRebuildPending());
}

TEST_F(ZENTVQColourMappedScanSphere, CreateHistogramLinksTheFirstMatchingView)
{
    startProgram();
    BScan& sphere = makeBScan();
    sphere.accept(ZENTVQSetting(sphereInstance, BScan::indexCreateHistogram, unitPlain, std::int32_t(0)));
    EXPECT_EQ(static_cast<ZENTVQColourMappedScanControl*>(sphere.getBScanControl()), stored(2498).getKind10());
}

TEST_F(ZENTVQColourMappedScanSphere, AViewThatLosesTheFocusChangesNothing)
{
    startProgram();
    BScan& sphere = makeBScan();
    TestMappedView view;
    view.m_samples = { 0, 1024 };
    store(ZENTVQSetting(sphereInstance, BScan::indexColourMapView, unitPlain, 4u));
    store(ZENTVQSetting(sphereInstance, 2511, unitPercent, 77.0));
    sphere.viewFocusChanged(1, &view, false);
    EXPECT_EQ(4u, storedUnsigned(BScan::indexColourMapView, unitPlain));
    EXPECT_DOUBLE_EQ(77.0, stored(2511).getDouble());
}

TEST_F(ZENTVQColourMappedScanSphere, AViewThatGainsTheFocusBecomesTheColourMapViewEvenWhenItsTableIsRefused)
{
    startProgram();
    BScan& sphere = makeBScan();
    TestMappedView view;
    view.m_samples = { 0, 1024 };
    NotingParticipant tables { BScan::indexColourLUT };
    tables.refuses = true;
    sphere.getNegotiator()->addParticipant(&tables);
    store(ZENTVQSetting(sphereInstance, BScan::indexColourMapView, unitPlain, 4u));
    sphere.viewFocusChanged(1, &view, true);
    sphere.getNegotiator()->removeParticipant(&tables);
    EXPECT_EQ(0u, storedUnsigned(BScan::indexColourMapView, unitPlain));
    // Both table proposals were made (emptied first) and refused.
    EXPECT_EQ(2u, tables.noted.size());
    // An 11-bit amplitude view of raw data 0 to 1024 focuses 0 to 50 %.
    EXPECT_DOUBLE_EQ(0.0, stored(2510).getDouble());
    EXPECT_DOUBLE_EQ(50.0, stored(2511).getDouble());
}

TEST_F(ZENTVQColourMappedScanSphere, ARefusedColourMapViewThrows)
{
    startProgram();
    BScan& sphere = makeBScan();
    TestMappedView view;
    NotingParticipant views { BScan::indexColourMapView };
    views.refuses = true;
    sphere.getNegotiator()->addParticipant(&views);
    EXPECT_ZENT_THROW(sphere.viewFocusChanged(1, &view, true), ZENTExceptionVQColourMappedScanSphereProposeFailed);
    sphere.getNegotiator()->removeParticipant(&views);
}

TEST_F(ZENTVQColourMappedScanSphere, OnlyTheColourMapViewsTableChangesReachTheBlock)
{
    startProgram();
    BScan& sphere = makeBScan();
    ZENTVQBoundedColourLUT marker;
    TestMappedView view;
    view.m_samples = { 0, 1024 };
    store(ZENTVQSetting(sphereInstance, BScan::indexColourMapView, unitPlain, 0u));
    store(ZENTVQSetting(sphereInstance, BScan::indexColourLUT, unitPlain, static_cast<ZENTColourLUT*>(&marker)));
    store(ZENTVQSetting(sphereInstance, 2511, unitPercent, 77.0));

    // View number 3 is not the colour-map view (0 is view number 1).
    sphere.viewColourLUTChanged(3, &view, false);
    sphere.viewColourLUTChanged(3, &view, true);
    EXPECT_EQ(&marker, stored(BScan::indexColourLUT).getKind12());
    EXPECT_DOUBLE_EQ(77.0, stored(2511).getDouble());

    // While the colour-map view rebuilds its table, the block holds none.
    sphere.viewColourLUTChanged(1, &view, true);
    EXPECT_EQ(nullptr, stored(BScan::indexColourLUT).getKind12());
    EXPECT_DOUBLE_EQ(77.0, stored(2511).getDouble());

    // Afterwards it holds the view's table, and the focus follows its data.
    store(ZENTVQSetting(sphereInstance, BScan::indexColourLUT, unitPlain, static_cast<ZENTColourLUT*>(&marker)));
    sphere.viewColourLUTChanged(1, &view, false);
    EXPECT_EQ(static_cast<ZENTColourLUT*>(view.getColourLUT()), stored(BScan::indexColourLUT).getKind12());
    EXPECT_DOUBLE_EQ(50.0, stored(2511).getDouble());
}

TEST_F(ZENTVQColourMappedScanSphere, FocusDataFollowTheViewsDataRange)
{
    startProgram();
    BScan& sphere = makeBScan();
    store(ZENTVQSetting(sphereInstance, 2510, unitPercent, 11.0));
    store(ZENTVQSetting(sphereInstance, 2511, unitPercent, 77.0));

    // An empty view proposes nothing.
    TestMappedView empty;
    sphere.updateFocusData(&empty);
    EXPECT_DOUBLE_EQ(11.0, stored(2510).getDouble());
    EXPECT_DOUBLE_EQ(77.0, stored(2511).getDouble());

    // 8-bit samples of 64 to 192: 25 % to 75 %.
    TestMappedView eightBits;
    eightBits.m_bits = 8;
    eightBits.m_samples = { 192, 64, 100 };
    sphere.updateFocusData(&eightBits);
    EXPECT_DOUBLE_EQ(25.0, stored(2510).getDouble());
    EXPECT_DOUBLE_EQ(75.0, stored(2511).getDouble());

    // Metrics other than amplitude and time of flight are not shown.
    TestMappedView other(ZENTCScanParameter(0, 2, 0, 0));
    other.m_samples = { 1 };
    EXPECT_ZENT_THROW(sphere.updateFocusData(&other), ZENTExceptionVQColourMappedScanSphereUnsupportedScanMetric);
}

} // namespace

} // namespace WINVQ_TEST_FILE
