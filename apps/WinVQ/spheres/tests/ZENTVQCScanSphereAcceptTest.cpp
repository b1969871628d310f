// The C-scan sphere's reactions to committed settings besides the scan
// state: gate deactivation, the active view, the pitches, configuration
// files no longer in use, the wait cursor and the normalisation statistics.
#include "CScanSphereScanTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQNormalisationParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;

// Adding one viewGroupSize gives the same setting for the view at index 1.
constexpr std::int32_t gateIndexView1 = 9940;
// Its values count views from 1 while getActiveViewIndex counts from 0, so 3 selects index 2.
constexpr std::int32_t colourMapView = 3008;

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Views count from 0. Within a group, offset 1 holds the gate shown, offset 2 the reference gate
// for amplitude and offset 3 the one for time of flight.
std::int32_t groupOf(std::int32_t view)
{
    return CS::indexFirstViewGroup + CS::viewGroupSize * view;
}

using ZENTVQCScanSphereAccept = Fixture;

TEST_F(ZENTVQCScanSphereAccept, DeactivatingAGateRepointsEveryViewShowingItBeforeReturningToNone)
{
    makeSphere(4);
    // View 0 shows gate 3, view 1 measures relative to it in amplitude,
    // view 2 in time of flight; view 3 has nothing of it.
    put(groupOf(0) + 1, 1, std::uint32_t(3));
    put(groupOf(1) + 2, 1, std::uint32_t(3));
    put(groupOf(2) + 3, 1, std::uint32_t(3));
    put(groupOf(3) + 1, 1, std::uint32_t(5));
    // Cleared after the preparing puts, so the sequence below starts with the deactivation itself.
    m_recorder.commits.clear();
    ASSERT_TRUE(commit(CS::indexDeactGateIndex, 1, std::uint32_t(3)));
    std::vector<std::pair<std::int32_t, std::uint32_t>> order;
    for (const ZENTVQSetting& s : m_recorder.commits) {
        const std::int32_t index = s.getSettingIndex();
        // Keeps only the four view groups and the deactivation index. The order is then compared
        // as a whole, so an unwanted commit to view 3 would fail the test as surely as a missing
        // one.
        if ((index >= groupOf(0) && index <= groupOf(3) + 4) || index == CS::indexDeactGateIndex) {
            order.emplace_back(index, s.getUnsignedLong());
        }
    }
    // Without an active gate 1 a view's gate becomes the interface gate.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected { { CS::indexDeactGateIndex, 3u },
        { groupOf(0) + 1, 0u }, { groupOf(1) + 2, 8u }, { groupOf(2) + 3, 0u },
        { CS::indexDeactGateIndex, 0xFFFFFFFFu } };
    // The request for gate 3 comes first, then one change for each of views 0, 1 and 2, and the
    // return to none comes last. Listeners thus see no view on gate 3 once the index is back at
    // 0xFFFFFFFF.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(stored(groupOf(3) + 1).getUnsignedLong(), 5u);
    uint32_t view = 0;
    std::int32_t kind = 0;
    // Both outputs start at 0, so the next two checks prove that a failed search writes its own
    // "nothing found" values.
    EXPECT_FALSE(m_sphere->findViewUsingGate(3, view, kind));
    EXPECT_EQ(view, 0xFFFFFFFFu);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(m_sphere->findViewUsingGate(5, view, kind));
    EXPECT_EQ(view, 3u);
    // Kind 0 stands for the gate shown, as gate 5 was put at offset 1 of view 3.
    EXPECT_EQ(kind, 0);
}

TEST_F(ZENTVQCScanSphereAccept, ColourMapViewSelectsViewsOneToFourOnly)
{
    makeSphere(4);
    // These are the values just outside the range on either side; the active view must stay at
    // index 0.
    for (std::uint32_t number : { 0u, 5u }) {
        commit(colourMapView, 1, number);
        EXPECT_EQ(m_sphere->getActiveViewIndex(), 0u) << number;
    }
    ASSERT_TRUE(commit(colourMapView, 1, std::uint32_t(3)));
    EXPECT_EQ(m_sphere->getActiveViewIndex(), 2u);
    // A per-view setting renames its window and offers the view again.
    m_recorder.commits.clear();
    commit(gateIndexView1 + CS::viewGroupSize, 1, std::uint32_t(1));
    EXPECT_NE(toStd(m_sphere->getViewWindow(1)->getTitle()).find("Gate 1"), std::string::npos);
}

TEST_F(ZENTVQCScanSphereAccept, TheElementPitchSetsTheLinePitchOnlyForTheEncoder)
{
    makeSphere(4);
    put(m_sphere->getPitchVSettingIndex(), 8, 0.8);
    // With device 2 the line pitch must keep its 0.8, and with device 0 it must follow the element
    // pitch.
    put(CS::indexDevice, 1, std::int32_t(2));
    commit(CS::indexElementPitch, 32, std::uint32_t(2));
    EXPECT_DOUBLE_EQ(storedIn(m_sphere->getPitchVSettingIndex(), 8), 0.8);
    put(CS::indexDevice, 1, std::int32_t(0));
    commit(CS::indexElementPitch, 32, std::uint32_t(3));
    EXPECT_NEAR(storedIn(m_sphere->getPitchVSettingIndex(), 8), storedIn(CS::indexElementPitch, 8), 1e-9);
    // Guards the check above: had the element pitch itself been 0.8, an unchanged line pitch would
    // have passed.
    EXPECT_NE(storedIn(m_sphere->getPitchVSettingIndex(), 8), 0.8);
    // The arm's coupling takes the U pitch.
    put(m_sphere->getPitchUSettingIndex(), 8, 1.25);
    commit(CS::indexHasLoadedArm, 1, true);
    EXPECT_NEAR(storedIn(m_sphere->getPitchVSettingIndex(), 8), 1.25, 1e-9);
}

TEST_F(ZENTVQCScanSphereAccept, ConfigurationFilesOutOfUseResetTheFirstTransducerLine)
{
    makeSphere(4);
    put(CS::indexFirstTransducerLine, 1, std::uint32_t(5));
    // Put to true first, so that the commit below is a real change from in use to out of use.
    put(CS::indexLoadIni, 1, true);
    commit(CS::indexLoadIni, 1, false);
    EXPECT_EQ(stored(CS::indexFirstTransducerLine).getUnsignedLong(), 0u);
}

TEST_F(ZENTVQCScanSphereAccept, TheWaitCursorStateMakesAndDropsTheSharedCursor)
{
    makeSphere(4);
    EXPECT_TRUE(commit(CS::indexWaitCursorState, 28, true));
    EXPECT_TRUE(commit(CS::indexWaitCursorState, 28, false));
    // LeakSanitizer checks that the cursor went.
}

TEST_F(ZENTVQCScanSphereAccept, ShapeColoursGoToEveryViewAndTheLabelColourToNewShapes)
{
    makeSphere(4);
    // Three different values, so a colour sent to the wrong place shows up.
    ASSERT_TRUE(commit(CS::indexToolTipColourIndex, 1, std::uint32_t(3)));
    ASSERT_TRUE(commit(CS::indexCrossHairColourIndex, 1, std::uint32_t(4)));
    ASSERT_TRUE(commit(CS::indexLabelColourIndex, 1, std::uint32_t(5)));
    for (std::uint32_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(m_sphere->getCScanControl(v)->getToolTipColourIndex(), 3u);
        EXPECT_EQ(m_sphere->getCScanControl(v)->getCrossHairColourIndex(), 4u);
        EXPECT_EQ(m_sphere->getCScanControl(v)->getLabelColourIndex(), 5u);
    }
    EXPECT_EQ(m_sphere->getDefectColourIndex(), 5u);
}

TEST_F(ZENTVQCScanSphereAccept, PrintingBeforeAnyScanPrintsNothingAndReportsNoError)
{
    // The sphere is made before the source is set to fail, so only the fetches for printing meet
    // the failure.
    makeSphere(1);
    // The stores' answer while no scan holds the view's gate value.
    m_source.m_failure = [] { return new ZENTExceptionVQGenericDataStoreMissingCScanParameters(); };
    for (const std::int32_t index : { CS::indexPrintToFile, CS::indexPrint, CS::indexPrintAll }) {
        // The count is taken afresh for each command, so each must cause exactly one fetch.
        const std::size_t fetches = m_source.m_requests.size();
        EXPECT_TRUE(commit(index, CS::unitMessage, true)) << index;
        // The active view was asked and found nothing to print.
        EXPECT_EQ(m_source.m_requests.size(), fetches + 1) << index;
        EXPECT_TRUE(m_mainWindow->getIsVisible()) << index;
    }
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    m_source.m_failure = nullptr;
}

TEST_F(ZENTVQCScanSphereAccept, GoingIdleAndLeavingTheApplicationEndDrawing)
{
    makeSphere(4);
    const std::int32_t drawing = m_sphere->getDrawingEnabledSettingIndex();
    put(drawing, 1, true);
    commit(CS::indexApplicationState, 1, std::int32_t(1));
    commit(CS::indexApplicationState, 1, std::int32_t(0));
    EXPECT_FALSE(stored(drawing).getBool());
    // Switched on again because the first route, the application going idle, has just switched it
    // off. The second route is the scan state going from preparing to idle.
    put(drawing, 1, true);
    commit(CS::indexCScanState, 1, std::int32_t(CS::statePreparing));
    commit(CS::indexCScanState, 1, std::int32_t(CS::stateIdle));
    EXPECT_FALSE(stored(drawing).getBool());
    EXPECT_FALSE(m_sphere->getHasWaitCursor());
}

// Normalisation statistics over gate 1's amplitude C-scan: the rows' sums
// (from 1) and deviations over every column but the last.
class NormalisationStatistics : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The record only points to the fixture's arrays, so the results are read from them
        // directly.
        m_record.amplitudes = m_amplitudes.data();
        m_record.deviations = m_deviations.data();
    }
    void compute(
        std::uint32_t columns, std::uint32_t rows, std::function<std::int32_t(std::uint32_t, std::uint32_t)> at)
    {
        m_source.fill(columns, rows, 11, at);
        // Made on the first call, after the source is filled; later calls in the same test reuse
        // the sphere with new data.
        if (!m_sphere) {
            makeSphere(4);
        }
        // Committing the record's address runs the calculation, and the results are in the record
        // when the commit returns.
        ASSERT_TRUE(commit(CS::indexNormalisationParameters, 1, &m_record));
        // Withdraws the address again while the results stay in the record for the test to read.
        commit(CS::indexNormalisationParameters, 1, static_cast<ZENTVQNormalisationParameters*>(nullptr));
    }

    std::array<std::int32_t, ZENTVQNormalisationParameters::maximumBeams> m_amplitudes {};
    std::array<double, ZENTVQNormalisationParameters::maximumBeams> m_deviations {};
    ZENTVQNormalisationParameters m_record;
};

using ZENTVQCScanSphereAcceptNormalisation = NormalisationStatistics;

TEST_F(ZENTVQCScanSphereAcceptNormalisation, RowsAreSummedFromOneWithoutTheLastColumnAndWithoutEmptyCells)
{
    constexpr std::int32_t empty = 0x7FFFFFF0;
    // Row 0: 100 %, 50 %, an empty cell, and a last column left out; row 1
    // only empty cells.
    compute(4, 2, [](std::uint32_t u, std::uint32_t v) {
        if (v == 1) {
            return empty;
        }
        // The last value is large enough to upset both sum and deviation if its column were
        // included.
        const std::int32_t row[] = { 2048, 1024, empty, 99999 };
        return row[u];
    });
    ASSERT_EQ(m_record.count, 2u);
    EXPECT_EQ(m_amplitudes[0], 1 + 2048 + 1024);
    // 2048 counts as 100 percent and two cells are used. The sum includes the starting 1, so the
    // mean is 3073 * 100 / 4096, about 75.02 and not 75.
    const double mean = 3073.0 * 100.0 / (2.0 * 2048.0);
    EXPECT_DOUBLE_EQ(
        m_deviations[0], std::sqrt(((100.0 - mean) * (100.0 - mean) + (50.0 - mean) * (50.0 - mean)) / 2.0));
    EXPECT_EQ(m_amplitudes[1], 1);
    // A row without usable cells keeps its starting sum of 1 and gets deviation 0, with no
    // division by its cell count of zero.
    EXPECT_EQ(m_deviations[1], 0.0);
}

TEST_F(ZENTVQCScanSphereAcceptNormalisation, LargeSumsSaturateAndDegenerateScansGiveNoStatistics)
{
    // This value lies just below the empty cells and still counts. Three columns give 1 + 3 *
    // 2147483392 = 6442450177, far beyond 32 bits, so the sum stops at the maximum instead of
    // wrapping.
    compute(4, 1, [](std::uint32_t, std::uint32_t) { return std::int32_t(0x7FFFFF00); });
    ASSERT_EQ(m_record.count, 1u);
    EXPECT_EQ(m_amplitudes[0], std::numeric_limits<std::int32_t>::max());
    // One column, or nothing but empty cells: no statistics.
    compute(1, 3, [](std::uint32_t, std::uint32_t) { return 2048; });
    EXPECT_EQ(m_record.count, 0u);
    // Differs from the empty value in the test above, so more than one value marks an empty cell.
    compute(5, 3, [](std::uint32_t, std::uint32_t) { return std::int32_t(0x7FFFFFF5); });
    EXPECT_EQ(m_record.count, 0u);
    // More rows than the record holds fill the record.
    compute(3, 200, [](std::uint32_t, std::uint32_t v) { return std::int32_t(v); });
    EXPECT_EQ(m_record.count, ZENTVQNormalisationParameters::maximumBeams);
    // Two of the three columns count, and each holds the row number: 1 + 2 * 127 = 255.
    EXPECT_EQ(m_amplitudes[127], 1 + 2 * 127);
}

} // namespace

} // namespace WINVQ_TEST_FILE
