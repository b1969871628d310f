#pragma once

// What the position-map tests share: the test stop-watch behind the class
// factory (the test sets the time), a C-scan block for the map's instance
// holding PitchU and Length, card 0 of the board driver stand-in with a clean
// call log and no scripted failures, and raw scan records of the raw scan
// library.

#include "../../settings/tests/SettingsTestStates.h"
#include "RawScanTestRecord.h"
#include "TNCallPrintSupport.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestTimers.h"
#include "ZENTVQSetting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>

namespace PositionMapTest {

constexpr std::int32_t instance = 6;
constexpr std::int32_t card = 0;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitUCells = 26;

class Fixture : public ::testing::Test {
protected:
    Fixture()
        : m_scope(&m_registry)
    {
        WinVQTest::addTestTimerRows(m_registry);
        WinVQTest::resetTestTimers();
        m_cScan.init();
        setPitchMillimetres(1.0);
        setLength(0);
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, zenttn::getCard(card));
        ASSERT_TRUE(zenttn::getCard(card)->reset(simboard::SimDriverState {}));
        zenttn::clearFailures();
        zenttn::clearCallLog();
    }
    void TearDown() override { zenttn::clearFailures(); }

    void setPitchMillimetres(double pitch)
    {
        m_cScan.setSetting(ZENTVQSetting(instance, 2973, unitMillimetres, pitch));
    }
    void setPitchMetres(double pitch) { m_cScan.setSetting(ZENTVQSetting(instance, 2973, unitMetres, pitch)); }
    void setLength(std::uint32_t cells) { m_cScan.setSetting(ZENTVQSetting(instance, 2971, unitUCells, cells)); }

    // A record of bScans B-scans of aScans A-scans each, on card 0.
    static std::unique_ptr<RawScanTestRecord> makeRecord(std::uint32_t aScans, std::uint32_t bScans)
    {
        RawScanTestLayout layout;
        layout.aScans = aScans;
        layout.aScanBScans = bScans;
        layout.bScans = bScans;
        layout.card = std::uint32_t(card);
        auto record = std::make_unique<RawScanTestRecord>(layout);
        EXPECT_EQ(aScans, record->record().aScansPerBScan);
        EXPECT_EQ(bScans, record->record().bScanCount);
        return record;
    }

    static zenttn::TNCall call(const char* function, std::initializer_list<std::int64_t> arguments)
    {
        return zenttn::TNCall { function, arguments };
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;
    TestState m_cScan { instance, "CScan", 2965, 3054 };
};

} // namespace PositionMapTest
