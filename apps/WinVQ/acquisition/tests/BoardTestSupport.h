#pragma once

// What the acquisition board's tests share: a registry with the board and
// enumerator rows and the timer fakes, two simulated cards that make
// B-scans only when a test asks and download in the foreground, the driver's
// call log and scripted failures cleared, system INI values changed for
// one test, and the settings the board posted.

#include "TNCallPrintSupport.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTString.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTarnelBoardEnumerator.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestTimers.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTestApplication.h"

#include "SimBoardRegistry.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"
#include "ZENTDataCollection.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace BoardTest {

inline constexpr unsigned cards = 2;

// A system INI value for the lifetime of the object; the old value comes
// back afterwards (every key the tests change is in the fixture file).
class ScopedINIValue {
public:
    ScopedINIValue(const char* section, const char* key, const char* value)
        : m_section(section)
        , m_key(key)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ini->getString(m_section, m_key, m_old);
        ini->setString(m_section, m_key, ZENTString(value));
    }
    ~ScopedINIValue() { ZENTVQSystemINIFile::getInstance()->setString(m_section, m_key, m_old); }
    ScopedINIValue(const ScopedINIValue&) = delete;
    ScopedINIValue& operator=(const ScopedINIValue&) = delete;

private:
    ZENTString m_section;
    ZENTString m_key;
    ZENTString m_old;
};

// The driver calls since the log was cleared, with their arguments; the
// queries of the last error and the error log left out.
inline std::vector<zenttn::TNCall> driverCalls()
{
    std::vector<zenttn::TNCall> calls;
    for (const zenttn::TNCall& call : zenttn::getCallLog()) {
        if (call.function != "TN_ReturnNumberOfErrorLogLines" && call.function != "TN_GetLastError"
            && call.function != "TN_GetCodeString") {
            calls.push_back(call);
        }
    }
    return calls;
}

inline std::size_t countCalls(const std::string& function)
{
    std::size_t n = 0;
    for (const zenttn::TNCall& call : zenttn::getCallLog()) {
        n += call.function == function ? 1 : 0;
    }
    return n;
}

// The settings posted to the test application since the last look (all, or
// those of one index), after its message loop ran, which frees every posted
// message. The application installs the registry in use when it is made.
class PostedSettings {
public:
    std::vector<ZENTVQSetting> take(std::int32_t index = -1)
    {
        m_application.processMessages();
        std::vector<ZENTVQSetting> found;
        const auto& received = m_application.getReceivedMessages();
        for (std::size_t k = m_seen; k < received.size(); ++k) {
            auto* message = dynamic_cast<ZENTVQApplicationMessage*>(received[k]);
            if (message != nullptr && (index < 0 || message->getSetting().getSettingIndex() == index)) {
                found.push_back(message->getSetting());
            }
        }
        m_seen = received.size();
        return found;
    }

private:
    ZENTVQTestApplication m_application;
    std::size_t m_seen = 0;
};

// Drops what is left in this thread's message queue.
inline void drainThreadMessages()
{
    WinVQTest::discardQueuedMessages();
}

inline std::string text(const ZENTString& s)
{
    std::string out;
    s.toStdString(out);
    return out;
}

class Fixture : public ::testing::Test {
protected:
    Fixture()
        : m_scope(&m_registry)
    {
        WinVQTest::addTestTimerRows(m_registry);
        m_registry.add<ZENTGenericAcquisitionBoard, ZENTTarnelBoard>();
        m_registry.add<ZENTGenericAcquisitionBoardEnumerator, ZENTTarnelBoardEnumerator>();
    }

    void SetUp() override
    {
        // The simulated boards are chosen once per process: the driver
        // readies the hardware abstraction over the boards there are then.
        // Each card has a slot of its own on the bus.
        static const bool configured = [] {
            std::vector<simboard::SimBoardConfig> boards(cards);
            for (unsigned c = 0; c < cards; ++c) {
                boards[c].slot = static_cast<std::uint8_t>(c);
            }
            zenttn::forgetCards();
            simboard::SimBoardRegistry::getInstance().configure(boards);
            return true;
        }();
        (void)configured;
        // The hardware abstraction finds a card only when the cards below it
        // were opened before it, as the program opens them.
        for (unsigned c = 0; c < cards; ++c) {
            ASSERT_TRUE(zenttn::readyHardware(static_cast<std::int32_t>(c))) << std::hex << TN_GetLastError();
        }
        for (unsigned c = 0; c < cards; ++c) {
            simboard::SimDriverState state;
            state.registerPresent = false;
            ASSERT_TRUE(zenttn::getCard(static_cast<std::int32_t>(c))->reset(state));
            zenttn::getCard(static_cast<std::int32_t>(c))->getAcquisition().setTestClock(true);
        }
        zenttn::clearFailures();
        zenttn::clearCallLog();
        WinVQTest::resetTestTimers();
        ZENTTarnelBoard::resetServiceCallCounter();
        // The self-check receiver is shared by every board of the process.
        ZENTTarnelBoard().setSelfCheckCallback(nullptr);
    }

    void TearDown() override
    {
        for (unsigned c = 0; c < cards; ++c) {
            TN_Uninitialise(static_cast<std::int32_t>(c));
        }
        TN_SetInitialisationStatusCallback(nullptr);
        zenttn::clearFailures();
        ZENTVQSharedState::setZeroOffsetQuery(nullptr);
        ZENTTarnelBoard::resetServiceCallCounter();
    }

    // One download into a record of the card's own, so that its transfer
    // statistics grow; the card must be initialised.
    static void download(std::int32_t card)
    {
        ASSERT_EQ(1, DC_AllocCardMemoryPools(card, 0));
        RawScan record {};
        ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
        ASSERT_EQ(1, TN_SetForceBScanTrigger(card));
        EXPECT_EQ(1, DC_GetRawScan(card, &record)) << std::hex << TN_GetLastError();
        DC_FreeRawScanData(&record, 0);
        RawScan_UninitialiseRawScan(&record);
    }

    static DCCRCStatistics cardStatistics(std::int32_t card)
    {
        DCCRCStatistics block {};
        EXPECT_EQ(1, DC_GetCRCStatistics(card, &block));
        return block;
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;
};

} // namespace BoardTest
