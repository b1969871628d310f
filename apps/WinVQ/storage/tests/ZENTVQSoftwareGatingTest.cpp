// Re-gating of the scan held in a data store: the cells of a pass, the
// count of finished passes, the timer's slices, reloads on changed gate
// settings, the online switch, cancelling and finishing a pending pass.
#include "ZENTVQSoftwareGating.h"

#include "../../acquisition/tests/SoftwareGatingTestSupport.h"
#include "DataStoreTestSupport.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTReferenceHandles.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTTestTimers.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQTestApplication.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"
#include "WinWaitCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using GS = ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t emptyCell = 0x7FFFFFF1;

// The program's store, taking test time for every B-scan it hands out and
// counting the B-scan clients it has, and the wait cursors in use while it
// does.
class TimedStore : public ZENTVQGenericDataStore {
public:
    void getBScanForWriting(std::uint32_t index, ZENTBScan** bScan) override
    {
        WinVQTest::moveTestTime(millisecondsPerBScan);
        if (millisecondsPerBScan != 0) {
            waitCursorDepths.push_back(outside::win::getWaitCursorDepth());
        }
        ZENTVQGenericDataStore::getBScanForWriting(index, bScan);
    }
    std::uint32_t addBScanClient() override
    {
        ++clients;
        return ZENTVQGenericDataStore::addBScanClient();
    }
    void removeBScanClient(std::uint32_t handle) override
    {
        --clients;
        ZENTVQGenericDataStore::removeBScanClient(handle);
    }

    std::int64_t millisecondsPerBScan = 0;
    int clients = 0;
    std::vector<std::uint32_t> waitCursorDepths;
};

class Rows {
public:
    Rows()
    {
        WinVQTest::addTestTimerRows(m_registry);
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        m_registry.add<ZENTWaitCursor, ZENTWaitCursor>();
    }

private:
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

class ZENTVQSoftwareRegating : public ::testing::Test {
protected:
    static constexpr std::int32_t instance = 43;
    static constexpr std::uint32_t samples = 1024;

    void SetUp() override
    {
        WinVQTest::resetTestTimers();
        drainQueue();
        // Gate 0 off; gate 1 over (150, 250); gate 2 350 to 450 after gate
        // 1's echo, on inverted samples; 5920 m/s at 100 MHz.
        m_states.setRange(samples);
        m_states.setGate(0, GS::isActive, false);
        m_states.setGate(1, GS::start, std::uint32_t(150));
        m_states.setGate(1, GS::width, std::uint32_t(100));
        m_states.setLinks(2, 1, 8);
        m_states.setGate(2, GS::start, std::uint32_t(350));
        m_states.setGate(2, GS::width, std::uint32_t(100));
        m_states.setGate(2, GS::polarity, std::uint32_t(2));
        for (std::int32_t g : { 1, 2 }) {
            m_states.setGate(g, GS::velocity, 5920.0);
            m_states.setGate(g, GS::threshold, 0.2);
        }
    }
    // Posted settings the test did not look at go to the application, which
    // deletes them.
    void TearDown() override { m_application.processMessages(); }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    // A store of bScans x aScans A-scans, each with an echo at 200 and an
    // inverted one at 600, but for an absent one.
    void fillStore(std::uint32_t bScans, std::uint32_t aScans, std::uint32_t absentB = ~0u, std::uint32_t absentA = ~0u)
    {
        configureStore(m_store, bScans, aScans, samples);
        for (std::uint32_t b = 0; b < bScans; ++b) {
            for (std::uint32_t a = 0; a < aScans; ++a) {
                if (b == absentB && a == absentA) {
                    continue;
                }
                m_store.allocateAScanRow(b, a);
                std::int16_t* row = const_cast<std::int16_t*>(rowAt(m_store, b, a));
                std::fill(row, row + samples, std::int16_t(0));
                row[200] = 900;
                row[600] = -700;
            }
        }
    }

    // The RegateCount values posted so far.
    std::vector<std::uint32_t> posted()
    {
        EXPECT_TRUE(m_application.processMessages());
        std::vector<std::uint32_t> counts;
        for (ZENTApplicationMessage* message : m_application.getReceivedMessages()) {
            const auto* setting = dynamic_cast<ZENTVQApplicationMessage*>(message);
            if (setting != nullptr && setting->getSetting().getSettingIndex() == 2612) {
                EXPECT_EQ(setting->getSetting().getInstanceIndex(), instance);
                counts.push_back(setting->getSetting().getUnsignedLong());
            }
        }
        return counts;
    }

    ZENTCScan* cScan(std::int32_t gate, std::int32_t metric)
    {
        ZENTCScan* c = nullptr;
        m_store.getCScanForWriting(ZENTCScanParameter(gate, metric, 0, 0), &c);
        return c;
    }
    std::int32_t time(std::int32_t gate, std::uint32_t b, std::uint32_t a) { return cScan(gate, 1)->getSample(b, a); }
    std::int32_t amplitude(std::int32_t gate, std::uint32_t b, std::uint32_t a)
    {
        return cScan(gate, 0)->getSample(b, a);
    }

    // An object on the instance and the store, without or with its timer.
    void make(ZENTVQSoftwareGating& gating, bool timer)
    {
        gating.setInstanceIndex(instance);
        gating.setDataStore(&m_store);
        if (!timer) {
            gating.disableTimer();
        }
        gating.init();
    }

    // A gate setting committed to the state and handed to the object.
    template <typename T> void commit(ZENTVQSoftwareGating& gating, std::int32_t gate, GS k, T value)
    {
        m_states.setGate(gate, k, value);
        gating.settingChanged(
            ZENTVQSetting(instance, ZENTVQGatesSettings::gateSettingIndex(gate, k), GatesInstance::unitOf(k), value));
    }

    Rows m_rows;
    ZENTVQTestApplication m_application;
    GatesInstance m_states { instance };
    TimedStore m_store;
};

TEST_F(ZENTVQSoftwareRegating, APassWritesEveryActiveGatesCells)
{
    // A-scan (2, 3) absent, (1, 2) without echo.
    fillStore(3, 4, 2, 3);
    std::int16_t* quiet = const_cast<std::int16_t*>(rowAt(m_store, 1, 2));
    std::fill(quiet, quiet + samples, std::int16_t(0));

    ZENTVQSoftwareGating gating;
    make(gating, false);
    gating.regate(false);

    // Gate 1 at 200: (200 x 31782) >> 11; gate 2 at 600, triggered at 200:
    // ((400 x 31782) >> 11) + gate 1's value.
    const std::int32_t t1 = (200 * 31782) >> 11;
    EXPECT_EQ(t1, 3103);
    EXPECT_EQ(time(1, 0, 0), t1);
    EXPECT_EQ(time(2, 0, 0), 6207 + t1);
    EXPECT_EQ(amplitude(1, 0, 0), 900);
    EXPECT_EQ(amplitude(2, 2, 1), 700);
    EXPECT_EQ(time(2, 2, 2), 6207 + t1);
    // No echo: 0 in both; absent: the empty value in both.
    for (std::int32_t g : { 1, 2 }) {
        EXPECT_EQ(time(g, 1, 2), 0);
        EXPECT_EQ(amplitude(g, 1, 2), 0);
        EXPECT_EQ(time(g, 2, 3), emptyCell);
        EXPECT_EQ(amplitude(g, 2, 3), emptyCell);
    }
    // An inactive gate gets no C-scans.
    EXPECT_FALSE(m_store.hasCScan(ZENTCScanParameter(0, 1, 0, 0)));
    EXPECT_FALSE(m_store.hasCScan(ZENTCScanParameter(3, 0, 0, 0)));
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(m_store.clients, 0);
}

TEST_F(ZENTVQSoftwareRegating, DepthsOfTwoMetresAndMore)
{
    // 30000 samples at 15000 m/s and 40 MHz: 5.625 m, whose product with
    // the distance factor needs more than 32 bits.
    const std::uint32_t n = 32000;
    m_states.setRange(n);
    m_states.setSampleFrequency(40.0);
    m_states.setGate(2, GS::isActive, false);
    m_states.setGate(1, GS::start, std::uint32_t(29000));
    m_states.setGate(1, GS::width, std::uint32_t(2000));
    m_states.setGate(1, GS::velocity, 15000.0);
    configureStore(m_store, 1, 1, n);
    m_store.allocateAScanRow(0, 0);
    std::int16_t* row = const_cast<std::int16_t*>(rowAt(m_store, 0, 0));
    std::fill(row, row + n, std::int16_t(0));
    row[30000] = 900;

    ZENTVQSoftwareGating gating;
    make(gating, false);
    gating.regate(true);
    const std::int64_t expected = (std::int64_t(30000) * 201326) >> 11;
    EXPECT_EQ(time(1, 0, 0), expected);
    EXPECT_NEAR(double(expected), 5.625 * 524288.0, 10.0);
}

TEST_F(ZENTVQSoftwareRegating, NothingWithoutAStoreOrItsBScans)
{
    ZENTVQSoftwareGating gating;
    gating.setInstanceIndex(instance);
    gating.disableTimer();
    gating.init();
    gating.regate(true);
    gating.setDataStore(&m_store);
    configureStore(m_store, 0, 4, samples);
    gating.regate(true);
    gating.recomputeWithWaitCursor(true);
    EXPECT_EQ(m_store.getNumberOfCScans(), 0u);
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQSoftwareRegating, FinishedPassesAreCountedFromEachNewObject)
{
    fillStore(2, 2);
    {
        ZENTVQSoftwareGating gating;
        make(gating, false);
        gating.regate(false);
        gating.regate(true);
    }
    ZENTVQSoftwareGating fresh;
    make(fresh, false);
    fresh.regate(false);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1, 2, 1 }));
}

TEST_F(ZENTVQSoftwareRegating, ALoopOfLinksStartsNoPass)
{
    fillStore(2, 2);
    m_states.setLinks(1, 2, 8);
    ZENTVQSoftwareGating gating;
    make(gating, false);
    gating.regate(true);
    EXPECT_TRUE(posted().empty());
    EXPECT_FALSE(m_store.hasCScan(ZENTCScanParameter(1, 1, 0, 0)));
}

TEST_F(ZENTVQSoftwareRegating, TheTimerReloadsChangedSettingsAndStartsAPass)
{
    fillStore(2, 2);
    ZENTVQSoftwareGating gating;
    make(gating, true);

    // Settings that change no copy of an active gate request nothing: an
    // inactive gate's, the range mirror, an unchanged value.
    commit(gating, 3, GS::start, std::uint32_t(20));
    gating.settingChanged(ZENTVQSetting(instance, 2604, 6, samples));
    commit(gating, 1, GS::velocity, 5920.0);
    EXPECT_EQ(WinVQTest::tickTimers(), 0u);
    EXPECT_TRUE(posted().empty());

    // A changed gate velocity: the next tick reloads and re-gates.
    commit(gating, 1, GS::velocity, 2960.0);
    EXPECT_EQ(WinVQTest::getTimerListenerPeriod(&gating), 10u);
    WinVQTest::advanceTimers(10);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(time(1, 1, 1), (200 * 15891) >> 11);
    // So does another sample frequency (its mirror in the Gates state).
    m_states.setSampleFrequency(50.0);
    gating.settingChanged(ZENTVQSetting(instance, 2601, 4, 50.0));
    WinVQTest::tickTimers();
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1, 2 }));
    EXPECT_EQ(time(1, 1, 1), (200 * 31782) >> 11);
}

TEST_F(ZENTVQSoftwareRegating, EachGateSettingComparesItsOwnCopy)
{
    fillStore(1, 1);
    ZENTVQSoftwareGating gating;
    make(gating, true);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool reloads;
    };
    const Case cases[] = {
        { "the same start", [&] { commit(gating, 1, GS::start, std::uint32_t(150)); }, false },
        { "another start", [&] { commit(gating, 1, GS::start, std::uint32_t(140)); }, true },
        // The width is compared as the window end, start + width.
        { "the same width", [&] { commit(gating, 1, GS::width, std::uint32_t(100)); }, false },
        { "another width", [&] { commit(gating, 1, GS::width, std::uint32_t(90)); }, true },
        { "a threshold of the same sample units", [&] { commit(gating, 1, GS::threshold, 0.2001); }, false },
        { "another threshold", [&] { commit(gating, 1, GS::threshold, 0.3); }, true },
        // An A-scan posts its threshold in percent.
        { "the same threshold in percent",
            [&] {
                gating.settingChanged(
                    ZENTVQSetting(instance, ZENTVQGatesSettings::gateSettingIndex(1, GS::threshold), 20, 30.0));
            },
            false },
        { "polarity", [&] { commit(gating, 1, GS::polarity, std::uint32_t(0)); }, true },
        { "amplitude peak", [&] { commit(gating, 1, GS::amplitudePeak, std::uint32_t(1)); }, true },
        { "depth peak", [&] { commit(gating, 1, GS::depthPeak, std::uint32_t(1)); }, true },
        { "depth feature", [&] { commit(gating, 1, GS::depthFeature, std::uint32_t(2)); }, true },
        { "edge level", [&] { commit(gating, 1, GS::edgeLevel, std::uint32_t(1)); }, true },
        { "trigger", [&] { commit(gating, 2, GS::triggeredByIndex, std::uint32_t(8)); }, true },
        { "end-by gate", [&] { commit(gating, 2, GS::endBy, std::uint32_t(1)); }, true },
        { "end offset", [&] { commit(gating, 2, GS::end, std::int32_t(-5)); }, true },
        { "the same end offset", [&] { commit(gating, 2, GS::end, std::int32_t(-5)); }, false },
        { "switching a gate on", [&] { commit(gating, 3, GS::isActive, true); }, true },
    };
    std::size_t passes = 0;
    for (const Case& c : cases) {
        c.change();
        WinVQTest::tickTimers();
        passes += c.reloads ? 1 : 0;
        EXPECT_EQ(posted().size(), passes) << c.what;
    }
}

TEST_F(ZENTVQSoftwareRegating, OnlineOnlyAForcedRecomputationRegates)
{
    fillStore(2, 2);
    m_states.sharedState().setSetting(ZENTVQSetting(instance, 170, 1, true));
    ZENTVQSoftwareGating gating;
    make(gating, true);
    commit(gating, 1, GS::velocity, 2960.0);
    WinVQTest::tickTimers();
    EXPECT_TRUE(posted().empty());
    EXPECT_FALSE(m_store.hasCScan(ZENTCScanParameter(1, 1, 0, 0)));
    // The copies were reloaded all the same.
    gating.regate(true);
    EXPECT_EQ(time(1, 1, 1), (200 * 15891) >> 11);

    // A forced recomputation under the wait cursor.
    const std::uint32_t before = outside::win::getWaitCursorDepth();
    commit(gating, 1, GS::velocity, 5920.0);
    m_store.millisecondsPerBScan = 1;
    gating.recomputeWithWaitCursor(true);
    EXPECT_EQ(time(1, 1, 1), (200 * 31782) >> 11);
    ASSERT_FALSE(m_store.waitCursorDepths.empty());
    EXPECT_EQ(m_store.waitCursorDepths.back(), before + 1);
    EXPECT_EQ(outside::win::getWaitCursorDepth(), before);
    gating.recomputeWithWaitCursor(false);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1, 2 }));
}

TEST_F(ZENTVQSoftwareRegating, ALongPassSpansSeveralTicks)
{
    // Ten B-scans, each taking 30 ms of test time: a slice handles four (0,
    // 30, 60 and 90 ms have passed before each) and yields at 120 ms.
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    const std::int32_t t1 = (200 * 31782) >> 11;

    gating.regate(false);
    EXPECT_EQ(time(1, 3, 1), t1);
    EXPECT_EQ(time(1, 4, 0), emptyCell);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(m_store.clients, 0);

    WinVQTest::tickTimers();
    EXPECT_EQ(time(1, 7, 1), t1);
    EXPECT_EQ(time(1, 8, 0), emptyCell);
    EXPECT_TRUE(posted().empty());

    WinVQTest::tickTimers();
    EXPECT_EQ(time(1, 9, 1), t1);
    EXPECT_EQ(amplitude(2, 9, 1), 700);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(m_store.clients, 0);
    // Nothing pending: ticks do nothing more.
    WinVQTest::tickTimers();
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
}

TEST_F(ZENTVQSoftwareRegating, TheObjectIsAmongTheTimersOnlyWhileItHasWork)
{
    // Ten B-scans of 30 ms each: a pass takes three slices.
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    const auto listening = [&] { return WinVQTest::getIsTimerListenerRegistered(&gating); };
    EXPECT_FALSE(listening());
    commit(gating, 1, GS::velocity, 5920.0);
    EXPECT_FALSE(listening());
    EXPECT_EQ(WinVQTest::tickTimers(), 0u);

    // A requested reload ticks until the pass it starts has ended: the
    // first tick starts it and goes on at once (eight B-scans), the second
    // ends it.
    commit(gating, 1, GS::velocity, 2960.0);
    EXPECT_TRUE(listening());
    std::size_t ticks = 0;
    while (listening() && ticks < 10) {
        WinVQTest::tickTimers();
        ++ticks;
    }
    EXPECT_EQ(ticks, 2u);
    EXPECT_FALSE(listening());
    EXPECT_EQ(time(1, 9, 1), (200 * 15891) >> 11);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));

    // A pass that yields is pending until its ticks, finishing it, a cancel
    // or another store end it; then no tick is left.
    struct Case {
        const char* what;
        std::function<void()> end;
        std::size_t finishedPasses; // in all, so far
    };
    const Case cases[] = {
        { "the ticks",
            [] {
                WinVQTest::tickTimers();
                WinVQTest::tickTimers();
            },
            2 },
        { "finishing at once", [&] { gating.finishPendingRegate(); }, 3 },
        { "a cancel", [&] { gating.cancelRegate(); }, 3 },
        { "another store", [&] { gating.setDataStore(nullptr); }, 3 },
    };
    for (const Case& c : cases) {
        gating.setDataStore(&m_store);
        gating.regate(false);
        EXPECT_TRUE(listening()) << c.what;
        c.end();
        EXPECT_FALSE(listening()) << c.what;
        EXPECT_EQ(posted().size(), c.finishedPasses) << c.what;
        EXPECT_EQ(WinVQTest::tickTimers(), 0u) << c.what;
    }
    EXPECT_EQ(time(1, 9, 1), (200 * 15891) >> 11);
}

TEST_F(ZENTVQSoftwareRegating, AReloadThatStartsNoPassLeavesTheTimers)
{
    fillStore(2, 2);
    m_states.sharedState().setSetting(ZENTVQSetting(instance, 170, 1, true));
    ZENTVQSoftwareGating gating;
    make(gating, true);
    commit(gating, 1, GS::velocity, 2960.0);
    EXPECT_EQ(WinVQTest::tickTimers(), 1u);
    EXPECT_FALSE(WinVQTest::getIsTimerListenerRegistered(&gating));
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQSoftwareRegating, FinishingAPendingPassRunsTheRestAtOnce)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    gating.finishPendingRegate();
    EXPECT_TRUE(posted().empty());
    gating.regate(false);
    EXPECT_EQ(time(1, 4, 0), emptyCell);
    gating.finishPendingRegate();
    EXPECT_EQ(time(1, 9, 1), (200 * 31782) >> 11);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
    // A pass started again begins at B-scan 0 and slices as before.
    gating.regate(false);
    WinVQTest::tickTimers();
    gating.finishPendingRegate();
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1, 2 }));
}

TEST_F(ZENTVQSoftwareRegating, CancellingKeepsTheCellsWrittenSoFar)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    gating.regate(false);
    commit(gating, 1, GS::velocity, 2960.0);
    gating.cancelRegate();
    WinVQTest::tickTimers();
    WinVQTest::tickTimers();
    for (std::uint32_t b = 0; b < 10; ++b) {
        EXPECT_EQ(time(1, b, 0), b < 4 ? (200 * 31782) >> 11 : emptyCell) << b;
    }
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQSoftwareRegating, ANewStoreEndsThePendingPass)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    gating.regate(false);
    TimedStore other;
    gating.setDataStore(&other);
    WinVQTest::tickTimers();
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(time(1, 9, 0), emptyCell);
}

TEST_F(ZENTVQSoftwareRegating, ABadGateParameterLeavesThePassAsItWas)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, true);
    gating.regate(false);
    // A polarity beyond the catalogue's bounds, stored directly.
    m_states.setGate(2, GS::polarity, std::uint32_t(3));
    gating.reloadGateParameters();
    EXPECT_ZENT_THROW(WinVQTest::tickTimers(), ZENTExceptionSoftwareGatingBadGateParameter);
    EXPECT_EQ(m_store.clients, 0);
    EXPECT_TRUE(WinVQTest::getIsTimerListenerRegistered(&gating));
    // Still pending from B-scan 4, nothing past it written.
    EXPECT_EQ(time(1, 5, 0), emptyCell);
    m_states.setGate(2, GS::polarity, std::uint32_t(2));
    gating.reloadGateParameters();
    WinVQTest::tickTimers();
    EXPECT_EQ(time(1, 4, 0), (200 * 31782) >> 11);
    gating.finishPendingRegate();
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
}

TEST_F(ZENTVQSoftwareRegating, WithoutTimerAPassRunsToItsEnd)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    ZENTVQSoftwareGating gating;
    make(gating, false);
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    gating.regate(false);
    EXPECT_EQ(time(1, 9, 1), (200 * 31782) >> 11);
    EXPECT_EQ(posted(), (std::vector<std::uint32_t> { 1 }));
}

TEST_F(ZENTVQSoftwareRegating, TheObjectIsPublishedByHandleNeverByText)
{
    ZENTVQSoftwareGating gating;
    const ZENTVQSetting published(instance, 2608, 1, &gating);
    EXPECT_EQ(published.getKind(), ZENTVQValue::kindSoftwareGating);
    EXPECT_EQ(published.getKind5(), &gating);
    // The stored word is the handle table's, not the address.
    EXPECT_EQ(published.getKind6Value(), ZENTReferenceHandles::intern(&gating));
    // A value from a macro or a settings file cannot become one.
    ZENTVQSetting fromText(published);
    EXPECT_ZENT_THROW(fromText.setFromString(ZENTVQValue::kindSoftwareGating, ZENTValue::typeKind6, ZENTString("4096")),
        ZENTExceptionVQSettingSetFromStringFailUnsupportedType);
    EXPECT_EQ(fromText.getKind5(), &gating);
}

TEST_F(ZENTVQSoftwareRegating, TheObjectLeavesTheTimersWithItsEnd)
{
    fillStore(10, 2);
    m_store.millisecondsPerBScan = 30;
    {
        ZENTVQSoftwareGating gating;
        make(gating, true);
        gating.regate(false);
        EXPECT_EQ(WinVQTest::getTimerListeners().size(), 1u);
    }
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
}

} // namespace
