/*
 * Sets up simulated boards and a driver for the tests, feeds them B-scans and checks what comes
 * back. Every sample, gate word and trailer word is computed from the B-scan's number and its
 * place, so mismatches can work out the expected values again instead of storing them. A
 * TestDriver resets its card from the options, and acquire then builds numbered B-scans and
 * triggers the banks with them. The same options must go to mismatches, as they decide the shape
 * and the peak gate times. The boards are configured once per process and shared by all drivers.
 */
#include "DCTestDriver.h"

#include "RawScanExtract.h"
#include "SimBoardRegistry.h"
#include "ZENTError.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace dctest {

namespace {

// The current driver of each card, not owned: the constructor enters it and the destructor sets it
// back to null.
TestDriver* g_drivers[DC_MAX_CARDS] = {};

// Returns a reference, for use in the constructor's initialiser list, so a missing card ends the
// process instead of yielding null.
simboard::SimDriverCard& driverCard(int card)
{
    simboard::SimDriverCard* found = zenttn::getCard(card);
    if (found == nullptr)
        std::abort();
    return *found;
}

} // namespace

// Only the first call in a process takes effect, and its window size stays. A test that needs
// larger windows has to call this before it creates a TestDriver, whose constructor calls it too.
void setUpBoards(std::uint32_t windowSize)
{
    static std::once_flag once;
    std::call_once(once, [windowSize] {
        simboard::SimBoardConfig config;
        config.cardType = kCardType;
        config.windowSize = windowSize;
        config.commonBufferSize = kCommonBufferSize;
        std::vector<simboard::SimBoardConfig> boards;
        for (int card = 0; card < kBoards; ++card) {
            config.slot = static_cast<std::uint8_t>(3 + card);
            boards.push_back(config);
        }
        simboard::SimBoardRegistry::getInstance().configure(boards);
        // A second loop, because all boards are configured together before the first one is
        // readied.
        for (int card = 0; card < kBoards; ++card)
            ASSERT_TRUE(zenttn::readyHardware(card)) << std::hex << ZENT_GetLastError();
    });
}

simboard::SimBoard& board(int card)
{
    return *simboard::SimBoardRegistry::getInstance().getBoard(static_cast<std::size_t>(card));
}

std::int16_t sampleValue(std::uint32_t n, std::uint32_t slot, std::uint32_t k)
{
    // Ranges from -2000 to 1999. B-scan 3, slot 1, sample 2 gives 111 + 101 + 14 = 226, less 2000,
    // so -1774.
    return static_cast<std::int16_t>(static_cast<std::int32_t>((n * 37 + slot * 101 + k * 7) % 4000) - 2000);
}

std::uint32_t gateWordValue(std::uint32_t n, std::uint32_t set, std::uint32_t gate)
{
    // Eleven bits, so the amplitude never reaches bit 11 of its field, the sign. With n = 2, set 1
    // and gate 1 it is 32 and the time 172, which makes the word 0x302000AC.
    const std::uint32_t amplitude = (n * 13 + set * 5 + gate) & 0x7FF;
    const std::uint32_t time = (n * 29 + set * 3 + gate * 11 + 100) & 0x3FFF;
    return (1u << 29) | (1u << 28) | (amplitude << 16) | time;
}

std::uint32_t trailerValue(std::uint32_t n, std::uint32_t word)
{
    // Values stay distinct within and between B-scans for up to ten words; word 10 would equal
    // word 0 of the next B-scan.
    return n * 10 + word;
}

// Finds the gate behind stored word w by counting the gates not disabled. With gate 1 disabled,
// word 0 is gate 0 and word 1 is gate 2. The loop ends only when it finds the gate, so w must be
// below the number of enabled gates.
std::uint32_t gateOfWord(const DriverOptions& options, std::uint32_t w)
{
    std::uint32_t g = 0;
    for (std::uint32_t enabled = 0;; ++g) {
        if ((options.disabledGates >> g) & 1u)
            continue;
        if (enabled++ == w)
            return g;
    }
}

bool isPeakGate(const DriverOptions& options, std::uint32_t gate)
{
    return options.peakMode || ((options.peakGates >> gate) & 1u) != 0;
}

TestDriver::TestDriver(int card, const DriverOptions& options)
    : m_index(card)
    , m_card((setUpBoards(), driverCard(card)))
    , m_options(options)
{
    simboard::SimDriverState state;
    state.aScansPerBScan = options.slots;
    state.samples = options.samples;
    state.bScanOnDemand = false; // the tests acquire every B-scan themselves
    std::uint32_t enabled = 0;
    for (std::uint32_t g = 0; g < simboard::kDriverGates; ++g) {
        // Enables gates from 0 upwards, passing over the disabled ones, until gateWords are
        // active. This must agree with gateOfWord, which maps the words back to gates.
        const bool active = enabled < options.gateWords && !((options.disabledGates >> g) & 1u);
        enabled += active ? 1 : 0;
        state.gates[g][simboard::gateword::active] = active ? 1 : 0;
        state.gates[g][simboard::gateword::peakMode] = isPeakGate(options, g) ? 1 : 0;
        state.gates[g][simboard::gateword::selectionType] = static_cast<std::uint32_t>(options.selectionType);
    }
    state.setsPerSlot = options.sets;
    state.trailerWords = options.trailerWords;
    state.bScansPerBank = options.bScansPerBank;
    state.crcWords = options.crcWords;
    state.signMagnitude = options.signMagnitude ? 1 : 0;
    EXPECT_TRUE(m_card.reset(state));
    EXPECT_TRUE(banks().getIsValid());
    g_drivers[card] = this;
}

TestDriver::~TestDriver()
{
    // The board outlives this driver, so read faults set by one test would otherwise still be
    // there for the next.
    m_card.getBoard().clearReadFaults();
    g_drivers[m_index] = nullptr;
}

TestDriver* TestDriver::of(std::int32_t card)
{
    return g_drivers[card];
}

int TestDriver::recoverCalls() const
{
    return static_cast<int>(state().recoverCalls);
}

int TestDriver::dataFullCalls() const
{
    return static_cast<int>(state().dataFullCalls);
}

int TestDriver::prepareCalls() const
{
    return static_cast<int>(state().prepareCalls);
}

DCSettingsChangedFunction TestDriver::notification() const
{
    return state().settingsChanged;
}

void TestDriver::setRegisterPresent(bool present)
{
    m_card.modify([&](simboard::SimDriverState& s) { s.registerPresent = present; });
}

void TestDriver::setAcknowledgeOnPrepare(bool acknowledge)
{
    m_card.modify([&](simboard::SimDriverState& s) { s.acknowledgeOnPrepare = acknowledge; });
}

simboard::SimBScan TestDriver::makeBScan(std::uint32_t n) const
{
    simboard::SimBScan b;
    for (std::uint32_t s = 0; s < m_options.slots; ++s) {
        std::vector<std::int16_t> samples(m_options.samples);
        for (std::uint32_t k = 0; k < m_options.samples; ++k) {
            std::int16_t value = sampleValue(n, s, k);
            // Turns a negative value into sign and magnitude: -5 becomes 0x8005. The check in
            // mismatches still expects -5, so the library has to convert it back.
            if (m_options.signMagnitude && value < 0)
                value = static_cast<std::int16_t>(0x8000 | static_cast<std::uint16_t>(-value));
            samples[k] = value;
        }
        b.samples.push_back(std::move(samples));
    }
    // Sets are numbered through all slots, so those of slot a begin at a * sets. The index g below
    // is the word's position, not its gate number.
    const std::uint32_t sets = m_options.slots * m_options.sets;
    for (std::uint32_t set = 0; set < sets; ++set) {
        std::vector<std::uint32_t> words;
        for (std::uint32_t g = 0; g < m_options.gateWords; ++g)
            words.push_back(gateWordValue(n, set, g));
        b.gateWords.push_back(std::move(words));
    }
    for (std::uint32_t w = 0; w < m_options.trailerWords; ++w)
        b.trailer.push_back(trailerValue(n, w));
    return b;
}

std::uint32_t TestDriver::acquire(std::uint32_t count)
{
    std::uint32_t kept = 0;
    // The number advances for a refused B-scan too, so each trigger keeps its own number and a
    // loss shows as a gap. The return value counts those the banks took.
    for (std::uint32_t i = 0; i < count; ++i)
        if (banks().trigger(makeBScan(m_acquired++)))
            ++kept;
    return kept;
}

DCConfiguration makeConfiguration(int cards, bool boardPresent, bool crcEnabled, bool simulatedHeaders)
{
    DCConfiguration c = zenttn::makeDataCollectionConfiguration(cards, boardPresent);
    c.crcEnabled = crcEnabled ? 1 : 0;
    c.simulatedHeaders = simulatedHeaders ? 1 : 0;
    return c;
}

OwnedRecord::OwnedRecord()
{
    EXPECT_EQ(1, RawScan_InitialiseRawScan(&m_record));
}

OwnedRecord::~OwnedRecord()
{
    // A null pThreadStates means the library is shut down, and then neither call is made. Tests
    // therefore let the record go out of scope before they uninitialise. The sample and gate data
    // are freed first, while the record still has its internal part.
    if (m_record.internal != nullptr && pThreadStates != nullptr
        && (m_record.internal->aScanData != nullptr || m_record.internal->gateData != nullptr))
        DC_FreeRawScanData(&m_record, 0);
    if (pThreadStates != nullptr)
        RawScan_UninitialiseRawScan(&m_record);
}

// Compares the record's B-scan at position b with the values of B-scan number n. Returns how many
// differ, or -1 if something could not be extracted, so 0 alone means a full match.
int mismatches(RawScan* record, std::uint32_t b, std::uint32_t n, const DriverOptions& options)
{
    int wrong = 0;
    std::vector<std::int16_t> samples(options.samples);
    for (std::uint32_t a = 0; a < options.slots; ++a) {
        if (!RawScan_ExtractAScan(b, a, record, samples.data(), options.samples))
            return -1;
        for (std::uint32_t k = 0; k < options.samples; ++k)
            wrong += samples[k] != sampleValue(n, a, k);
        std::vector<std::uint32_t> words(options.gateWords);
        if (!RawScan_ExtractGateValues(b, a, record, words.data(), options.gateWords))
            return -1;
        for (std::uint32_t g = 0; g < options.gateWords; ++g) {
            // The first set of the slot is the one compared: with two sets per slot, slot 1
            // expects the words of set 2.
            std::uint32_t expected = gateWordValue(n, a * options.sets, g);
            if (isPeakGate(options, gateOfWord(options, g)))
                expected = (expected & ~0x7FFFu) | ((expected - 1) & 0x7FFFu);
            wrong += words[g] != expected;
        }
    }
    for (std::uint32_t w = 0; w < options.trailerWords; ++w) {
        std::int32_t value = 0;
        if (!RawScan_ExtractEncoderValue(b, w, record, &value))
            return -1;
        // A wrapping encoder reads its last word as the first.
        const bool wraps = record->internal->encoderWrap && w + 1 == options.trailerWords;
        wrong += static_cast<std::uint32_t>(value) != trailerValue(n, wraps ? 0 : w);
    }
    return wrong;
}

} // namespace dctest
