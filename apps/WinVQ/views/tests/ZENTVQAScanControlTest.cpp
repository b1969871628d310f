/*
 * Tests the A-scan view from two sides. Some tests feed it settings, logons and data sources and
 * read back its lock flags, mutexes and client handles. The others store settings and samples,
 * draw a frame with drawAScan, and compare the lines recorded for a colour table, or the pixels of
 * the surface, with positions worked out by hand. A frame has to be drawn before its lines or
 * pixels are read, and the lines are those of the latest frame. Rights are taken when a view is
 * made, so a test logs its user on before it calls addAScanView.
 */
#include "AScanViewTestSupport.h"

#include "LoadedScanStoreTestSupport.h"
#include "ZENTVQGateSettingPointRenderObject.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

constexpr std::int32_t applicationState = ZENTVQAScanControl::applicationStateSetting;

} // namespace

// Adds nothing to the shared fixture; it gives the tests of the view's state a suite name apart
// from those that inspect drawn frames.
class ZENTVQAScanControlModel : public AScanViewFixture { };

// Compares addresses, not contents: both views must hold the very same two mutex objects, and the
// two must differ from each other. The arbitrators of the second view are then compared with the
// mutex obtained from the first, which shows that the sharing reaches the overlays too.
TEST_F(ZENTVQAScanControlModel, ASecondViewUsesTheSameTwoMutexes)
{
    ZENTVQAScanControl* first = addAScanView(200, 100);
    ZENTVQAScanControl* second = addAScanView(200, 100);
    ASSERT_NE(first->getFirstMutex(), nullptr);
    ASSERT_NE(first->getSecondMutex(), nullptr);
    EXPECT_NE(first->getFirstMutex(), first->getSecondMutex());
    EXPECT_EQ(first->getFirstMutex(), second->getFirstMutex());
    EXPECT_EQ(first->getSecondMutex(), second->getSecondMutex());
    // The arbitrators guard their objects with the first mutex.
    ZENTVQAScanRenderObjectMouseArbitrator* overlays = second->getRenderObjectMouseArbitrator();
    ZENTVQAScanLeftBorderRenderObjectMouseArbitrator* border = second->getLeftBorderMouseArbitrator();
    ASSERT_NE(overlays, nullptr);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(overlays->getMutex(), first->getFirstMutex());
    EXPECT_EQ(border->getMutex(), first->getFirstMutex());
    EXPECT_EQ(overlays->getAScanControl(), second);
    EXPECT_NE(overlays->getGatesRenderObject(), nullptr);
    EXPECT_NE(overlays->getCustomTCGRenderObject(), nullptr);
    EXPECT_NE(border->getGainLine(), nullptr);
    EXPECT_EQ(first->getViewName(), ZENTString("AScan"));
    EXPECT_EQ(first->getInterfaceGateText(), ZENTString("Interface gate"));
}

TEST_F(ZENTVQAScanControlModel, ANewSourceRemovesTheClientFromTheOldOneFirst)
{
    ZENTVQAScanControl* view = addAScanView(200, 100);
    // Asserted rather than expected, because the next line dereferences begin(), which is not
    // allowed on an empty container.
    ASSERT_EQ(m_source.m_clients.size(), 1u);
    EXPECT_EQ(view->getClientHandle(), *m_source.m_clients.begin());
    FakeAScanSource other;
    view->setAScanDataSource(&other);
    EXPECT_TRUE(m_source.m_clients.empty());
    ASSERT_EQ(other.m_clients.size(), 1u);
    EXPECT_EQ(view->getClientHandle(), *other.m_clients.begin());
    view->setIsFrozen(true);
    // The suspension is looked up under the handle the view received from the new source, so this
    // also shows that freezing follows the change of source.
    EXPECT_TRUE(other.m_suspended[view->getClientHandle()]);
    // The second source is a local of this test, so the view is detached before it goes out of
    // scope. A null source is accepted and still removes the client from the source held until
    // then.
    view->setAScanDataSource(nullptr);
    EXPECT_TRUE(other.m_clients.empty());
    EXPECT_EQ(view->getAScanDataSource(), nullptr);
}

TEST_F(ZENTVQAScanControlModel, FreezingAViewWithoutASourceChangesOnlyItsHoldFlag)
{
    // The false leaves the view unconnected to m_source, which is why m_source must see neither a
    // suspension nor a request below.
    ZENTVQAScanControl* view = addAScanView(200, 100, false);
    view->setIsFrozen(true);
    EXPECT_TRUE(view->getIsFrozen());
    EXPECT_TRUE(m_source.m_suspended.empty());
    view->setIsFrozen(false);
    EXPECT_FALSE(view->getIsFrozen());
    // Without a source a frame only clears the surface.
    drawAScan(*view);
    EXPECT_TRUE(drawnLines().empty());
    EXPECT_TRUE(m_source.m_requests.empty());
}

TEST_F(ZENTVQAScanControlModel, TheApplicationStateSuppressesTheOverlays)
{
    ZENTVQAScanControl* view = addAScanView(200, 100);
    const ZENTVQAScanRenderObjectMouseArbitrator& overlays = *view->getRenderObjectMouseArbitrator();
    const ZENTVQAScanLeftBorderRenderObjectMouseArbitrator& border = *view->getLeftBorderMouseArbitrator();
    struct Case {
        std::int32_t state;
        bool gates;
        bool tcg;
    };
    // State 1 locks the TCG and the gain but leaves the gates free, state 2 locks gates, TCG and
    // gain, and state 0 releases them. Zero comes last so that it has locks to release, and so
    // that the check after the loop starts with the gates unlocked.
    for (const Case& c : { Case { 1, false, true }, Case { 2, true, true }, Case { 0, false, false } }) {
        view->accept(ZENTVQSetting(instance, applicationState, 1, c.state));
        EXPECT_EQ(overlays.getIsGatesLockedByState(), c.gates) << c.state;
        EXPECT_EQ(overlays.getIsTCGLockedByState(), c.tcg) << c.state;
        // The gain has no column of its own in the table because it is expected to follow the TCG
        // in the three states.
        EXPECT_EQ(border.getIsGainLockedByState(), c.tcg) << c.state;
    }
    // Another setting is ignored.
    view->accept(ZENTVQSetting(instance, ZENTVQAScanControl::gainSetting, 1, 2));
    // The ignored setting carries the value 2, which as an application state would have locked the
    // gates. Had the view looked at the value without checking the setting's identity, this flag
    // would now be true.
    EXPECT_FALSE(overlays.getIsGatesLockedByState());
}

TEST_F(ZENTVQAScanControlModel, AUserDeniedTheGateMouseHasTheGatesDeniedAtEveryState)
{
    // The logon comes before the view is made, since the view takes its rights flags at creation.
    ASSERT_TRUE(logOn("Operator", "operator pass"));
    ZENTVQAScanControl* view = addAScanView(200, 100);
    const ZENTVQAScanRenderObjectMouseArbitrator& overlays = *view->getRenderObjectMouseArbitrator();
    EXPECT_TRUE(overlays.getIsGatesLockedByRights());
    EXPECT_FALSE(overlays.getIsTCGLockedByRights());
    EXPECT_FALSE(view->getLeftBorderMouseArbitrator()->getIsGainLockedByRights());
    // States 0 and 1 do not lock the gates by themselves, so there the combined flag can be true
    // through the rights alone. A state change must therefore not clear the lock by rights.
    for (std::int32_t state : { 0, 1, 2 }) {
        view->accept(ZENTVQSetting(instance, applicationState, 1, state));
        EXPECT_TRUE(overlays.getIsGatesLocked()) << state;
    }
}

// The case with nobody logged on has to run first, as the loop logs users on but never off. A new
// view is made for each case because the flags belong to the user present at creation. Trainee and
// Operator have opposite rights, so swapped flags for the gates and the TCG would show.
TEST_F(ZENTVQAScanControlModel, TheDenyFlagsAreThoseOfTheUserLoggedOnAtCreate)
{
    struct Case {
        const char* user; // null: nobody logged on
        const char* password;
        bool gates;
        bool tcg;
        bool gain;
    };
    // Before any logon every listed entry is denied.
    for (const Case& c :
        { Case { nullptr, nullptr, true, true, true }, Case { "Trainee", "trainee pass", false, true, true },
            Case { "Operator", "operator pass", true, false, false } }) {
        if (c.user != nullptr) {
            ASSERT_TRUE(logOn(c.user, c.password)) << c.user;
        }
        ZENTVQAScanControl* view = addAScanView(200, 100);
        const ZENTVQAScanRenderObjectMouseArbitrator& overlays = *view->getRenderObjectMouseArbitrator();
        const char* who = c.user != nullptr ? c.user : "nobody";
        EXPECT_EQ(overlays.getIsGatesLockedByRights(), c.gates) << who;
        EXPECT_EQ(overlays.getIsTCGLockedByRights(), c.tcg) << who;
        EXPECT_EQ(view->getLeftBorderMouseArbitrator()->getIsGainLockedByRights(), c.gain) << who;
    }
}

// Tests in this suite read the lines a frame recorded, picked out by the colour table they were
// drawn with, and so need no bitmap for most checks.
class ZENTVQAScanControlFrame : public AScanViewFixture {
protected:
    // The row of the waveform's segment ends at column x.
    std::vector<DrawnLine> waveform(ZENTVQAScanControl& view) { return linesOf(&view.getWaveformTable()); }
};

// A rectified sample has its zero on the bottom row and full scale, 2048, on the top row. With a
// height of 300, 2048 lands on y0, 1024 on y0 + 150 and 0 on y0 + 300.
TEST_F(ZENTVQAScanControlFrame, RectifiedSamplesReachTheTopAndHalfHeight)
{
    ZENTVQAScanControl* view = addAScanView(500, 300);
    const ZENTVQAScanControl::SampleMapping& mapping = view->getSampleMapping(0);
    for (std::int16_t sample : { std::int16_t(2048), std::int16_t(1024), std::int16_t(0) }) {
        m_source.m_samples.assign(100, sample);
        drawAScan(*view);
        const std::int32_t y0 = mapping.screenOrigin.getY();
        const std::int32_t h = mapping.screenSize.getdY();
        // The size passed to addAScanView is that of the waveform rectangle, not of the view with
        // its margins, so positions are reckoned from the mapping's origin.
        ASSERT_EQ(h, 300);
        const std::vector<DrawnLine> lines = waveform(*view);
        // A segment joins two neighbouring samples, so 100 samples give 99 segments and the last
        // sample appears as the end of the last one.
        ASSERT_EQ(lines.size(), 99u);
        // Every sample is drawn at its value, the record's last one too.
        EXPECT_EQ(lines.front().from.getY(), y0 + h - (sample * h) / 2048) << sample;
        EXPECT_EQ(lines[50].to.getY(), y0 + h - (sample * h) / 2048) << sample;
        EXPECT_EQ(lines.back().to.getY(), y0 + h - (sample * h) / 2048) << sample;
    }
    // 6 horizontal and 6 vertical graticule lines.
    EXPECT_EQ(plainLinesOf(ZENTVQAScanControl::graticuleColour).size(), 12u);
}

// A loaded ABC-scan's store is the view's source: the point chosen on the
// C-scan (its column the B-scan, its row the A-scan) is the A-scan drawn.
TEST_F(ZENTVQAScanControlFrame, ALoadedScansStoreGivesTheAScanOfTheChosenPoint)
{
    ZENTVQGenericDataStore store;
    ASSERT_TRUE(fillLoadedScanStore(store, 5, 4, 6));
    ZENTVQAScanControl* view = addAScanView(500, 300, false);
    view->setAScanDataSource(&store);
    struct Point {
        std::uint32_t u; // column: the B-scan
        std::uint32_t v; // row: the A-scan
    };
    // Column and row differ in both points, so an exchange of the two indices would fetch another
    // A-scan. The second point also takes the column back to 0, which shows that a stored index is
    // followed from one frame to the next.
    for (const Point& p : { Point { 3, 1 }, Point { 0, 2 } }) {
        storeUnsigned(ZENTVQAScanControl::aScanIndexSetting, p.v);
        m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::sharedBScanIndexSetting, 44, p.u));
        drawAScan(*view);
        const ZENTAScan& shown = view->getAScan();
        ASSERT_EQ(shown.getNumberOfSamples(), 6u);
        for (std::uint32_t s = 0; s < 6; ++s) {
            EXPECT_EQ(shown.getSamples16()[s], loadedScanSample(p.u, p.v, s)) << p.u << ", " << p.v;
        }
    }
    // The store is a local of this test, so the view lets go of it before it is destroyed.
    view->setAScanDataSource(nullptr);
}

TEST_F(ZENTVQAScanControlFrame, RFSamplesAreCentredOnTheMiddleLine)
{
    storeUnsigned(ZENTVQAScanControl::rectificationSetting, 2);
    ZENTVQAScanControl* view = addAScanView(500, 300);
    const std::int32_t y0 = view->getSampleMapping(0).screenOrigin.getY();
    // In RF mode zero lies on the middle line and full scale is half the height: with 300 rows,
    // 2048 is drawn 150 rows above the middle at y0, and -2048 150 rows below it at y0 + 300.
    m_source.m_samples = { 0, 2048, -2048, 0 };
    drawAScan(*view);
    const std::vector<DrawnLine> lines = waveform(*view);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from.getY(), y0 + 150);
    EXPECT_EQ(lines[0].to.getY(), y0);
    EXPECT_EQ(lines[1].to.getY(), y0 + 300);
    // The RF graticule has more lines than the rectified one, which has 12.
    EXPECT_EQ(plainLinesOf(ZENTVQAScanControl::graticuleColour).size(), 22u);
}

// Every shown sample of a long A-scan falls into column i x w / n, and each
// column holds the smallest and the largest of its samples; shown samples
// outside the record count as 0.
TEST_F(ZENTVQAScanControlFrame, LongAScansShowTheExtremesOfEveryColumnsSamples)
{
    struct Case {
        std::uint32_t n;
        std::uint32_t w;
        std::int32_t offset;
    };
    // 4000 samples in 500 columns are exactly 8 a column, while 1234 give an uneven 2.468. Offset
    // 37 runs 37 samples past the end of the record and -50 starts 50 before its beginning. With
    // 501 samples column 0 takes samples 0 and 1, and the others take one each.
    for (const Case c : { Case { 4000, 500, 0 }, Case { 1234, 500, 0 }, Case { 1234, 500, 37 }, Case { 1234, 500, -50 },
             Case { 501, 500, 0 }, Case { 16384, 1366, 3 } }) {
        SCOPED_TRACE(
            std::to_string(c.n) + " samples, " + std::to_string(c.w) + " columns, offset " + std::to_string(c.offset));
        std::vector<std::int16_t> samples(c.n);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The values climb in steps of 37 from -1000 and wrap round before passing 1000, so
            // both signs occur and a column's extremes need not be its first and last samples.
            samples[i] = static_cast<std::int16_t>((i * 37) % 2001 - 1000);
        }
        std::vector<ZENTVQAScanControl::TraceColumn> columns(c.w);
        ZENTVQAScanControl::decimate(samples.data(), c.n, c.offset, c.w, columns.data());
        // The starting limits lie outside the 16-bit range, so the first sample put in a column
        // replaces both. No column stays empty, because no case has fewer samples than columns.
        struct Seen {
            std::int32_t low = 1 << 20;
            std::int32_t high = -(1 << 20);
        };
        std::vector<Seen> expected(c.w);
        for (std::int64_t i = 0; i < std::int64_t(c.n); ++i) {
            const std::int64_t at = i + c.offset;
            // The offset moves the place read, not the column: the column follows from i alone.
            // With 1234 samples and offset 37, i = 1233 reads place 1270, beyond the record, and
            // so counts as 0 in the last column.
            const std::int32_t value = at >= 0 && at < std::int64_t(c.n) ? samples[std::size_t(at)] : 0;
            Seen& seen = expected[std::size_t(i * c.w / c.n)];
            seen.low = std::min(seen.low, value);
            seen.high = std::max(seen.high, value);
        }
        for (std::uint32_t u = 0; u < c.w; ++u) {
            ASSERT_EQ(columns[u].low, expected[u].low) << u;
            ASSERT_EQ(columns[u].high, expected[u].high) << u;
        }
    }

    // On the screen: a column's span, then a join to the next column; a
    // flat A-scan needs the joins alone.
    ZENTVQAScanControl* view = addAScanView(500, 200);
    m_source.m_samples.assign(4000, 1024);
    drawAScan(*view);
    // In a flat A-scan a column's low equals its high, so no vertical span is drawn, and 500
    // columns need 499 joins.
    EXPECT_EQ(linesOf(&view->getWaveformTable()).size(), 499u);
    // 367 x 500 / 4000 is 45.875, hence column 45, which holds samples 360 to 367. The echo is the
    // last of them, so the trace leaves the column from the top. It adds a single vertical span to
    // the 499 joins.
    m_source.m_samples[367] = 2048;
    drawAScan(*view);
    const std::vector<DrawnLine> lines = linesOf(&view->getWaveformTable());
    ASSERT_EQ(lines.size(), 500u);
    const std::int32_t x0 = view->getSampleMapping(0).screenOrigin.getX();
    const std::int32_t top = view->getSampleMapping(0).screenOrigin.getY();
    const std::int32_t half = top + 100;
    // Sample 367 lies in column 45: up to the top there, down again to
    // the next column.
    const auto column45 = std::find_if(lines.begin(), lines.end(),
        [&](const DrawnLine& l) { return l.from.getX() == x0 + 45 && l.to.getX() == x0 + 45; });
    ASSERT_NE(column45, lines.end());
    EXPECT_EQ(column45->from.getY(), half);
    EXPECT_EQ(column45->to.getY(), top);
    EXPECT_EQ(std::next(column45)->from, ZENTPoint2(x0 + 45, top));
    EXPECT_EQ(std::next(column45)->to, ZENTPoint2(x0 + 46, half));
}

// A one-sample echo over a low noise floor, wherever it falls among the
// columns, is drawn up (or, in RF, down) to its own value within a pixel,
// with the extrema envelope on or off, at the column its position gives.
TEST_F(ZENTVQAScanControlFrame, AOneSampleEchoIsDrawnToItsValueAtItsColumn)
{
    struct Case {
        const char* what;
        std::uint32_t n;
        std::uint32_t at;
        std::int16_t value;
        bool rf;
        bool extrema;
    };
    // The cases put the echo first, last and inside a column, at both ends of the record, and in
    // records with more and with fewer samples than columns, since an echo could be lost at any of
    // these places.
    constexpr Case cases[] = {
        { "eight samples a column, the column's last", 4000, 367, 917, false, false },
        { "eight samples a column, the column's last, extrema on", 4000, 367, 917, false, true },
        { "a column's first", 4000, 368, 1640, false, false },
        { "2.47 samples a column", 1234, 616, 917, false, false },
        { "2.47 samples a column, extrema on", 1234, 617, 1500, false, true },
        { "the first sample", 4000, 0, 1800, false, false },
        { "the last sample", 4000, 3999, 1600, false, false },
        { "RF, a negative echo", 4000, 1203, -1500, true, false },
        { "RF, a positive echo, extrema on", 1234, 5, 1800, true, true },
        { "fewer samples than columns", 300, 150, 1500, false, false },
        { "fewer samples than columns, extrema on", 300, 151, 1500, false, true },
        { "fewer samples than columns, the last", 300, 299, 1200, false, false },
    };
    constexpr std::int32_t w = 500;
    constexpr std::int32_t h = 300;
    ZENTVQAScanControl* view = addAScanView(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view is reused, so both settings are written in every case; otherwise a case would
        // inherit the mode of the one before.
        storeUnsigned(ZENTVQAScanControl::rectificationSetting, c.rf ? 2u : 0u);
        storeBool(ZENTVQAScanControl::extremaSetting, c.extrema);
        std::vector<std::int16_t> samples(c.n);
        for (std::uint32_t i = 0; i < c.n; ++i) {
            // The floor stays below 300 of 2048, under 44 rows of 300 in rectified mode. In RF the
            // odd samples are negated so that the noise lies on both sides of the middle line.
            const auto floor = static_cast<std::int16_t>((i * 7) % 300);
            samples[i] = c.rf && (i & 1u) != 0 ? static_cast<std::int16_t>(-floor) : floor;
        }
        samples[c.at] = c.value;
        m_source.m_samples = samples;
        drawAScan(*view);
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
        const ZENTVQAScanControl::SampleMapping& mapping = view->getSampleMapping(0);
        const std::int32_t x0 = mapping.screenOrigin.getX();
        const std::int32_t y0 = mapping.screenOrigin.getY();
        const std::int32_t span = c.rf ? h / 2 : h;
        // Screen rows grow downwards, so the height is subtracted from the zero line. In RF a
        // negative value has a negative height and ends below the middle: -1500 over a span of 150
        // is about 110 rows down.
        const std::int32_t expected = (c.rf ? y0 + h / 2 : y0 + h) - ZENTVQAScanControl::pixelHeight(c.value, span);
        const std::int32_t column = x0 + static_cast<std::int32_t>(std::int64_t(c.at) * w / c.n);
        // The neighbouring columns are included because the position is rounded down: sample 616
        // of 1234 belongs at 249.6 and is sought around 249. The last argument chooses whether the
        // highest or the lowest point of the trace is wanted.
        const std::int32_t reach = traceReach(picture, column - 1, column + 1, c.value > 0);
        EXPECT_NEAR(reach, expected, 1) << "column " << column - x0;
        // Away from the echo the trace stays down at the noise floor.
        if (c.value > 0) {
            // Three columns on either side are left out to clear the joins that slope down from
            // the echo. For an echo at the edge of the record one of the ranges is empty, and the
            // test on left and right then skips the comparison.
            for (const auto& [left, right] : { std::pair { x0, column - 3 }, std::pair { column + 3, x0 + w - 1 } }) {
                const std::int32_t elsewhere = traceReach(picture, left, right, true);
                if (left <= right) {
                    // A greater row is lower on the screen, so the trace elsewhere must stay more
                    // than a quarter of the span beneath the echo's tip.
                    EXPECT_GT(elsewhere, expected + span / 4) << left - x0 << " to " << right - x0;
                }
            }
        }
    }
}

// 100 samples across 500 columns stand 5 pixels apart. The last one, sample 99, is drawn at 495,
// so the waveform ends short of the right edge instead of being stretched to meet it.
TEST_F(ZENTVQAScanControlFrame, ShortAScansAreStretched)
{
    ZENTVQAScanControl* view = addAScanView(500, 200);
    m_source.m_samples.assign(100, 512);
    drawAScan(*view);
    const std::vector<DrawnLine> lines = waveform(*view);
    ASSERT_EQ(lines.size(), 99u);
    const std::int32_t x0 = view->getSampleMapping(0).screenOrigin.getX();
    EXPECT_EQ(lines[0].from.getX(), x0);
    EXPECT_EQ(lines[0].to.getX(), x0 + 5);
    EXPECT_EQ(lines[98].to.getX(), x0 + 495);
}

TEST_F(ZENTVQAScanControlFrame, LockedToTheTriggerTheWaveformMovesLeftAndTheArrowPointsLeft)
{
    storeBool(ZENTVQAScanControl::lockToTriggerSetting, true);
    storeLong(ZENTVQAScanControl::bScanApplicationStateSetting, 1);
    ZENTVQAScanControl* view = addAScanView(500, 200);
    m_source.m_samples.assign(100, 0);
    m_source.m_samples[20] = 2048;
    // The offset expected below is the trigger less the reference, 15 - 5 = 10 samples.
    m_source.m_trigger = 15;
    m_source.m_reference = 5;
    // A bar of the interface gate, as the gates sphere builds it, shows
    // where the arbitrator was told the gates are.
    m_source.m_gatePosition = 40;
    auto* bar = new ZENTVQGateSettingRenderObject;
    bar->setGateIndex(0);
    bar->addEndPoints();
    bar->getHandle(0).setPoint(ZENTPoint2(1000, 2048));
    bar->getHandle(1).setPoint(ZENTPoint2(2000, 2048));
    view->getRenderObjectMouseArbitrator()->getGatesRenderObject()->addGate(bar);
    drawAScan(*view);
    EXPECT_TRUE(view->getIsLockedToTrigger());
    EXPECT_EQ(view->getTriggerOffset(), 10);
    const std::vector<DrawnLine> lines = waveform(*view);
    ASSERT_EQ(lines.size(), 99u);
    const std::int32_t top = view->getSampleMapping(0).screenOrigin.getY();
    // Sample 20 is shown at position 10.
    EXPECT_EQ(lines[10].from.getY(), top);
    // Position 10 is the end of segment 9 as well as the start of segment 10, so the peak is
    // checked from both sides.
    EXPECT_EQ(lines[9].to.getY(), top);
    const std::vector<DrawnLine> arrow = linesOf(&view->getOffsetArrowTable());
    ASSERT_EQ(arrow.size(), 3u);
    const std::int32_t x0 = view->getSampleMapping(0).screenOrigin.getX();
    // 10 samples of a range of 500 are 10 pixels; the shaft runs left from the right edge.
    EXPECT_EQ(arrow[0].from.getX(), x0 + 500);
    EXPECT_EQ(arrow[0].to.getX(), x0 + 500 - 8);
    // Not triggered, the gate is shifted left by the trigger offset: 10 of
    // 500 samples across 4096 units; and it was drawn.
    EXPECT_EQ(bar->getOffset(), ZENTSize2(-4096 * 10 / 500, 0));
    // The shift has to reach the handles as well as the bar. In integers -40960 / 500 is -81, as
    // the division drops the fraction of -81.92.
    EXPECT_EQ(bar->getHandle(1).getOffset(), ZENTSize2(-4096 * 10 / 500, 0));
    EXPECT_EQ(linesOf(ZENTVQGateSettingRenderObject::getGateColourTable(0)).size(), 1u);
}

TEST_F(ZENTVQAScanControlFrame, AGradientTCGRisesAndStaysFlatAtTheTop)
{
    storeUnsigned(ZENTVQAScanControl::tcgActiveStateSetting, 0);
    m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::gainSetting, 10, 40.0));
    m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::tcgLogGradientSetting, 12, 0.5));
    ZENTVQAScanControl* view = addAScanView(500, 200);
    // 500 samples over 500 columns make one sample one pixel, so sample numbers can be used
    // directly as distances from x0.
    m_source.m_samples.assign(500, 0);
    drawAScan(*view);
    const std::vector<DrawnLine> curve = linesOf(&view->getScaleTable());
    ASSERT_EQ(curve.size(), 3u);
    const std::int32_t x0 = view->getSampleMapping(0).screenOrigin.getX();
    // 40 dB at 0.5 dB per sample reaches 80 dB at sample 80.
    EXPECT_EQ(curve[1].from.getX(), x0);
    EXPECT_EQ(curve[1].to.getX(), x0 + 80);
    EXPECT_LT(curve[1].to.getY(), curve[1].from.getY());
    // From sample 80 on the curve is held at 80 dB, the top of the scale, and runs level to the
    // right edge.
    EXPECT_EQ(curve[2].from.getY(), curve[2].to.getY());
    EXPECT_EQ(curve[2].to.getX(), x0 + 500);
    // The 80 dB scale covers the 200 rows of the plot, so the climb from 40 to 80 dB is 100 rows.
    EXPECT_EQ(curve[0].from.getY() - curve[2].to.getY(), 100);
}

TEST_F(ZENTVQAScanControlFrame, ExtremaWhileACScanRunsDrawsNoEnvelopeButKeepsItsColours)
{
    storeBool(ZENTVQAScanControl::extremaSetting, true);
    m_source.m_numberOfAScans = 3;
    m_source.m_perAScan = { { 0, 100, 0, 0 }, { 0, -300, 0, 0 }, { 0, 700, 0, 0 } };
    // The shown A-scan is the one AScan.AScanIndex names.
    m_source.m_samples = { 0, 50, 0, 0 };
    ZENTVQAScanControl* view = addAScanView(500, 200);
    drawAScan(*view);
    // The envelope is drawn in plain extremaColour lines and the waveform through a separate
    // extrema table, so the two can be counted apart.
    EXPECT_EQ(plainLinesOf(ZENTVQAScanControl::extremaColour).size(), 4u);
    EXPECT_EQ(linesOf(&view->getExtremaWaveformTable()).size(), 3u);

    // The same view draws again with only this setting changed, so any difference between the
    // frames comes from the C-scan state.
    storeLong(ZENTVQAScanControl::cScanStateSetting, 1);
    drawAScan(*view);
    EXPECT_TRUE(plainLinesOf(ZENTVQAScanControl::extremaColour).empty());
    EXPECT_EQ(linesOf(&view->getExtremaWaveformTable()).size(), 3u);
    // With extrema on, the waveform keeps to its extrema table even while the envelope is left
    // out; the usual waveform table must stay unused.
    EXPECT_TRUE(linesOf(&view->getWaveformTable()).empty());
}

class ZENTVQAScanControlPictures : public AScanViewFixture {
protected:
    // Saves the view's surface and reads the file back, so the tests look at what was really
    // written. If the file cannot be read, a failure is recorded and an empty image returned, so a
    // caller should check the size before it reads pixels.
    outside::bmp::Image saveView(ZENTVQAScanControl& view, const std::string& name)
    {
        view.getRenderSurface()->saveBitmap(ZENTString(drivePath(name).c_str()));
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }
};

TEST_F(ZENTVQAScanControlPictures, AConstantRectifiedAScanIsDrawnAtHalfHeightOnTheGraticule)
{
    storeUnsigned(ZENTVQAScanControl::tcgActiveStateSetting, 1);
    storeBool(ZENTVQAScanControl::tcgTriggerPointSetting, true);
    m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::gainSetting, 10, 20.0));
    ZENTVQAScanControl* view = addAScanView(500, 300);
    m_source.m_samples.assign(1000, 1024);
    drawAScan(*view);
    const outside::bmp::Image image = saveView(*view, "ascan-rectified.bmp");
    const ZENTVQAScanControl::SampleMapping& mapping = view->getSampleMapping(0);
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t y0 = mapping.screenOrigin.getY();
    // Stops the test before any pixel is read if the image is empty or too narrow for the columns
    // used below.
    ASSERT_GT(image.width, x0 + 500);
    // The waveform's centre pixel at half height of a column.
    EXPECT_EQ(rgb(image.at(x0 + 123, y0 + 150)), 0x00FF00u);
    // Graticule rows at 20 % steps, away from the waveform and the columns.
    for (std::int32_t i = 1; i < 5; ++i) {
        const std::int32_t y = y0 + (i * 300) / 5;
        if (i != 2) {
            EXPECT_EQ(rgb(image.at(x0 + 50, y)), 0x006600u) << i;
        }
    }
    // Black elsewhere in the waveform rectangle.
    EXPECT_EQ(rgb(image.at(x0 + 50, y0 + 30)), 0u);
    EXPECT_EQ(rgb(image.at(x0 + 250, y0 + 250)), 0u);
    // The gain line: 20 dB of 80 is a quarter of the span above the bottom.
    const std::int32_t gainRow = y0 + 300 - 75;
    // The line must leave some colour on its own row and none four rows higher, which bounds its
    // thickness without fixing its exact shade.
    EXPECT_NE(rgb(image.at(x0 + 230, gainRow)), 0u);
    EXPECT_EQ(rgb(image.at(x0 + 230, gainRow - 4)), 0u);
}

TEST_F(ZENTVQAScanControlPictures, AnRFRampAndAGradientTCGAreDrawn)
{
    storeUnsigned(ZENTVQAScanControl::rectificationSetting, 2);
    ZENTVQAScanControl* rf = addAScanView(500, 300);
    m_source.m_samples.resize(1000);
    for (std::size_t i = 0; i < 1000; ++i) {
        // The ramp starts at -2048 and passes 0 at sample 500, since 500 x 4096 / 1000 is 2048.
        // Sample 500 of 1000 falls in column 250 of 500.
        m_source.m_samples[i] = static_cast<std::int16_t>((static_cast<std::int32_t>(i) * 4096) / 1000 - 2048);
    }
    drawAScan(*rf);
    const outside::bmp::Image ramp = saveView(*rf, "ascan-rf-ramp.bmp");
    const std::int32_t x0 = rf->getSampleMapping(0).screenOrigin.getX();
    const std::int32_t y0 = rf->getSampleMapping(0).screenOrigin.getY();
    // The ramp crosses the middle line half-way across.
    EXPECT_GE((ramp.at(x0 + 250, y0 + 150) >> 8) & 0xFFu, 0x80u);
    // Column 120 shows sample 240, whose value is 983 - 2048 = -1065. The trace is thus well below
    // the middle there, and a point near the top stays black.
    EXPECT_EQ(rgb(ramp.at(x0 + 120, y0 + 20)), 0u);

    // The same view goes back to rectified mode through the stored settings alone; the next frame
    // picks them up.
    storeUnsigned(ZENTVQAScanControl::rectificationSetting, 0);
    storeUnsigned(ZENTVQAScanControl::tcgActiveStateSetting, 0);
    m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::gainSetting, 10, 40.0));
    m_rig->store(ZENTVQSetting(instance, ZENTVQAScanControl::tcgLogGradientSetting, 12, 0.1));
    m_source.m_samples.assign(500, 0);
    drawAScan(*rf);
    const outside::bmp::Image tcg = saveView(*rf, "ascan-gradient-tcg.bmp");
    // 40 dB is half the span; 80 dB reached at sample 400 stays at the top.
    EXPECT_NE(rgb(tcg.at(x0 + 450, y0)), 0u);
    EXPECT_NE(rgb(tcg.at(x0 + 200, y0 + 100)), 0u);
}

// The view's gate read-outs and the overlay's gate bars take their colours
// from one table, so that a gate is drawn in one colour everywhere.
TEST(ZENTVQAScanControl, GateColoursAreTheOverlaysOneTable)
{
    // Compares addresses, so a second table with equal colours would fail: a later change to one
    // could leave the other behind.
    EXPECT_EQ(&ZENTVQAScanControl::gateColours, &ZENTVQGateSettingRenderObject::gateColours);
    ASSERT_EQ(ZENTVQAScanControl::gateColours.size(), std::size_t(ZENTVQGateSettingRenderObject::numberOfGates));
    ASSERT_EQ(ZENTVQAScanControl::gateColours.size(), std::size_t(ZENTVQAScanControl::numberOfGates));
    // Every gate is told apart by its colour, and each is opaque.
    for (std::size_t g = 0; g < ZENTVQAScanControl::gateColours.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(ZENTVQAScanControl::gateColours[g] >> 24, 0xFFu);
        // Comparing a gate with those before it covers every pair once and never sets a colour
        // against itself.
        for (std::size_t h = 0; h < g; ++h) {
            EXPECT_NE(ZENTVQAScanControl::gateColours[g], ZENTVQAScanControl::gateColours[h]);
        }
    }
}

} // namespace WINVQ_TEST_FILE
