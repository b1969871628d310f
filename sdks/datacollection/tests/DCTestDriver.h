#pragma once

// The tests' side of the board driver: it programs a card of the board
// driver library (outside/ZENTTN), whose callbacks serve the data
// collection library from the card's state and banks, with the options of a
// test, and makes B-scans whose every sample, gate word and encoder word can
// be predicted.
//
// The hardware abstraction is set up once per process over simulated
// boards of one card type (a fresh process would be needed to set it up
// again); each test programs its card anew, which empties its banks.

#include "SimDriverCard.h"
#include "ZENTDataCollection.h"
#include "ZENTDataCollectionSnapshot.h"

#include <cstdint>
#include <vector>

namespace dctest {

inline constexpr std::int32_t kCardType = 0x3C;
inline constexpr std::uint32_t kStatusRegister = 0x40;
inline constexpr std::uint32_t kCommonBufferSize = 4096;
inline constexpr int kBoards = 2;

// Sets up the boards and the hardware abstraction (first call only), with
// windows of windowSize bytes.
void setUpBoards(std::uint32_t windowSize = 1u << 20);
simboard::SimBoard& board(int card);

struct DriverOptions {
    std::uint32_t slots = 4;
    std::uint32_t samples = 16;
    std::uint32_t gateWords = 2; // per set; the first gateWords gates are enabled
    std::uint32_t sets = 1;
    std::uint32_t trailerWords = 7;
    std::uint32_t bScansPerBank = 4;
    bool crcWords = true;
    bool signMagnitude = false;
    bool peakMode = false; // every gate in peak mode
    // Gates (bits) in peak mode besides, and gates left disabled: the
    // gateWords enabled gates are then the first ones not disabled.
    std::uint32_t peakGates = 0;
    std::uint32_t disabledGates = 0;
    std::int32_t selectionType = 0; // of every gate
};

// The gate behind word w of a set, and whether it is in peak mode.
std::uint32_t gateOfWord(const DriverOptions& options, std::uint32_t w);
bool isPeakGate(const DriverOptions& options, std::uint32_t gate);

// A predictable B-scan: number n counts the B-scans a card's board acquired.
std::int16_t sampleValue(std::uint32_t n, std::uint32_t slot, std::uint32_t k);
std::uint32_t gateWordValue(std::uint32_t n, std::uint32_t set, std::uint32_t gate);
std::uint32_t trailerValue(std::uint32_t n, std::uint32_t word);

class TestDriver {
public:
    TestDriver(int card, const DriverOptions& options);
    ~TestDriver();

    simboard::SimBoardBanks& banks() { return m_card.getBanks(); }
    const DriverOptions& options() const { return m_options; }
    // Acquires count predictable B-scans; returns how many were kept.
    std::uint32_t acquire(std::uint32_t count);
    std::uint32_t acquired() const { return m_acquired; }
    simboard::SimBScan makeBScan(std::uint32_t n) const;

    // What the data collection library did through the driver's callbacks.
    int recoverCalls() const;
    int dataFullCalls() const;
    int prepareCalls() const;
    DCSettingsChangedFunction notification() const;
    // false: the driver hands banks over itself before each download.
    void setRegisterPresent(bool present);
    // Without a register: whether a new download takes the previous bank.
    void setAcknowledgeOnPrepare(bool acknowledge);

    static TestDriver* of(std::int32_t card);

private:
    simboard::SimDriverState state() const { return m_card.getState(); }

    int m_index;
    simboard::SimDriverCard& m_card;
    DriverOptions m_options;
    std::uint32_t m_acquired = 0;
};

// A configuration whose callbacks are served by the drivers of its cards.
DCConfiguration makeConfiguration(int cards, bool boardPresent, bool crcEnabled = true, bool simulatedHeaders = false);

// A record the caller owns, initialised and freed with its data.
class OwnedRecord {
public:
    OwnedRecord();
    ~OwnedRecord();
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;
    RawScan* get() { return &m_record; }
    RawScan* operator->() { return &m_record; }

private:
    RawScan m_record {};
};

// Checks every A-scan, gate word and encoder word of B-scan b of a record
// against B-scan number n of the board; returns the number of mismatches.
int mismatches(RawScan* record, std::uint32_t b, std::uint32_t n, const DriverOptions& options);

// Waits (a bounded time) for the predicate.
template <typename Predicate> bool eventually(Predicate predicate, int milliseconds = 5000);

} // namespace dctest

#include <chrono>
#include <thread>

template <typename Predicate> bool dctest::eventually(Predicate predicate, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
