#include "DCTestDriver.h"

#include "RawScanExtract.h"
#include "SimBoardRegistry.h"
#include "ZENTCommonHAL.h"

#include <gtest/gtest.h>

#include <mutex>

namespace dctest {

namespace {

TestDriver* g_drivers[DC_MAX_CARDS] = {};

TestDriver& driver(std::int32_t card)
{
    return *TestDriver::of(card);
}

void lockCard(std::int32_t card)
{
    driver(card).banks().lock();
}

void unlockCard(std::int32_t card)
{
    driver(card).banks().unlock();
}

int32_t getBankBScanCount(std::int32_t card, std::int32_t* count)
{
    *count = static_cast<std::int32_t>(driver(card).banks().getWaitingBScanCount());
    return 1;
}

int32_t getAScanDataAddress(std::int32_t card, std::int32_t* address)
{
    auto& banks = driver(card).banks();
    *address = static_cast<std::int32_t>(banks.getAScanDataAddress(banks.getWaitingBank()));
    return 1;
}

int32_t getGateDataAddress(std::int32_t card, std::int32_t* address)
{
    auto& banks = driver(card).banks();
    *address = static_cast<std::int32_t>(banks.getGateDataAddress(banks.getWaitingBank()));
    return 1;
}

int32_t registerSettingsChanged(std::int32_t card, DCSettingsChangedFunction notification)
{
    driver(card).notification = notification;
    return 1;
}

void recover(std::int32_t card)
{
    ++driver(card).recoverCalls;
}

void onDataFull(std::int32_t card)
{
    ++driver(card).dataFullCalls;
}

int32_t getEightBitSamples(std::int32_t, std::int32_t* flag)
{
    *flag = 0;
    return 1;
}

int32_t prepareDownload(std::int32_t card, std::int32_t*)
{
    TestDriver& d = driver(card);
    ++d.prepareCalls;
    if (!d.registerPresent) {
        // Without a status register nobody acknowledges a bank: the one
        // handed to the previous download counts as taken.
        auto& banks = d.banks();
        if (d.handedOver && d.acknowledgeOnPrepare)
            banks.acknowledge();
        banks.handOver();
        d.handedOver = banks.getIsBankWaiting();
    }
    return 1;
}

int32_t fillRecord(std::int32_t card, RawScan* record, std::int32_t downloading)
{
    TestDriver& d = driver(card);
    const DriverOptions& o = d.options();
    const simboard::SimBoardBankLayout& layout = d.banks().getLayout();
    RawScanInternal& internal = *record->internal;
    record->aScansPerBScan = o.slots;
    record->storageMode = 2;
    record->eightBitSamples = 0;
    const std::uint32_t count = downloading ? d.banks().getWaitingBScanCount() : 0;
    record->bScanCount = count;
    record->aScanBScanCount = count;
    for (std::uint32_t s = 0; s < o.slots; ++s) {
        record->samplesPerSlot[s] = o.samples;
        record->gateWordsPerSlot[s] = o.gateWords;
        internal.slotOfAScan[s] = static_cast<std::uint16_t>(s);
        internal.gateOffsetPerSlot[s] = layout.getGateOffset(s);
        if (s < RAWSCAN_SELECTION_SLOTS)
            internal.setsPerSlot[s] = o.sets;
        for (std::uint32_t g = 0; g < RAWSCAN_GATES_PER_SLOT; ++g) {
            GateDescription& gate = record->gates[s][g];
            gate.enabled = g < o.gateWords ? 1 : 0;
            gate.peakMode = o.peakMode ? 1 : 0;
            gate.ownValidity = 1;
            gate.triggerGate = RAWSCAN_NO_TRIGGER_GATE;
            gate.selectionType = o.selectionType;
        }
    }
    internal.gateBlockSize = layout.getGateBlockSize();
    internal.crcFlag = o.crcWords ? 1 : 0;
    internal.trailerWords = o.trailerWords;
    internal.encoderWrap = 0;
    return 1;
}

int32_t getSetsPerSlot(std::int32_t card, std::int32_t)
{
    return static_cast<std::int32_t>(driver(card).options().sets);
}

int32_t getSamplesPerSlot(std::int32_t card, std::int32_t)
{
    return static_cast<std::int32_t>(driver(card).options().samples);
}

int32_t getGateOffset(std::int32_t card, std::int32_t slot)
{
    return static_cast<std::int32_t>(driver(card).banks().getLayout().getGateOffset(static_cast<std::uint32_t>(slot)));
}

int32_t getGateBlockSize(std::int32_t card)
{
    return static_cast<std::int32_t>(driver(card).banks().getLayout().getGateBlockSize());
}

int32_t getAScanOffset(std::int32_t card, std::int32_t slot)
{
    return static_cast<std::int32_t>(driver(card).banks().getLayout().getAScanOffset(static_cast<std::uint32_t>(slot)));
}

int32_t getAScanBlockSize(std::int32_t card)
{
    return static_cast<std::int32_t>(driver(card).banks().getLayout().getAScanBlockSize());
}

int32_t isSignMagnitude(std::int32_t card)
{
    return driver(card).options().signMagnitude ? 1 : 0;
}

int32_t getGateSelectionType(std::int32_t card, std::int32_t, std::int32_t)
{
    return driver(card).options().selectionType;
}

} // namespace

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
        ZENT_HAL_Initialise();
        std::uint32_t found = 0;
        ASSERT_EQ(
            1, ZENT_HAL_InitialiseCardType(simboard::kBridgeVendorId, simboard::kBridgeDeviceId, kCardType, &found));
        ASSERT_EQ(static_cast<std::uint32_t>(kBoards), found);
        for (std::uint32_t card = 0; card < kBoards; ++card) {
            ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kCardType, card));
            ASSERT_EQ(1, ZENT_HAL_OpenDMAChannel(kCardType, card));
        }
    });
}

simboard::SimBoard& board(int card)
{
    return *simboard::SimBoardRegistry::getInstance().getBoard(static_cast<std::size_t>(card));
}

std::int16_t sampleValue(std::uint32_t n, std::uint32_t slot, std::uint32_t k)
{
    return static_cast<std::int16_t>(static_cast<std::int32_t>((n * 37 + slot * 101 + k * 7) % 4000) - 2000);
}

std::uint32_t gateWordValue(std::uint32_t n, std::uint32_t set, std::uint32_t gate)
{
    const std::uint32_t amplitude = (n * 13 + set * 5 + gate) & 0x7FF;
    const std::uint32_t time = (n * 29 + set * 3 + gate * 11 + 100) & 0x3FFF;
    return (1u << 29) | (1u << 28) | (amplitude << 16) | time;
}

std::uint32_t trailerValue(std::uint32_t n, std::uint32_t word)
{
    return n * 10 + word;
}

TestDriver::TestDriver(int card, const DriverOptions& options)
    : m_card(card)
    , m_options(options)
{
    setUpBoards();
    simboard::SimBankConfig config;
    config.format.samplesPerSlot.assign(options.slots, options.samples);
    config.format.bytesPerSample = 2;
    config.format.crcWords = options.crcWords;
    config.format.trailerWords = options.trailerWords;
    config.format.gateWordsPerSlot.assign(options.slots, options.gateWords);
    config.format.setsPerSlot.assign(options.slots, options.sets);
    config.bScansPerBank = options.bScansPerBank;
    config.statusRegisterOffset = kStatusRegister;
    config.wakeSemaphore = "DC_PlxSemaphore" + std::to_string(card);
    board(card).clearReadFaults();
    m_banks = std::make_unique<simboard::SimBoardBanks>(board(card), config);
    EXPECT_TRUE(m_banks->getIsValid());
    g_drivers[card] = this;
}

TestDriver::~TestDriver()
{
    board(m_card).clearReadFaults();
    g_drivers[m_card] = nullptr;
}

TestDriver* TestDriver::of(std::int32_t card)
{
    return g_drivers[card];
}

simboard::SimBScan TestDriver::makeBScan(std::uint32_t n) const
{
    simboard::SimBScan b;
    for (std::uint32_t s = 0; s < m_options.slots; ++s) {
        std::vector<std::int16_t> samples(m_options.samples);
        for (std::uint32_t k = 0; k < m_options.samples; ++k) {
            std::int16_t value = sampleValue(n, s, k);
            if (m_options.signMagnitude && value < 0)
                value = static_cast<std::int16_t>(0x8000 | static_cast<std::uint16_t>(-value));
            samples[k] = value;
        }
        b.samples.push_back(std::move(samples));
    }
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
    for (std::uint32_t i = 0; i < count; ++i)
        if (m_banks->trigger(makeBScan(m_acquired++)))
            ++kept;
    return kept;
}

DCConfiguration makeConfiguration(int cards, bool boardPresent, bool crcEnabled, bool simulatedHeaders)
{
    DCConfiguration c {};
    c.cardCount = cards;
    c.statusRegisterOffset = static_cast<std::int32_t>(kStatusRegister);
    c.halCardType = kCardType;
    c.snapshotGateValues = 8;
    c.trailerWordsPerBScan = static_cast<std::int32_t>(TestDriver::of(0)->options().trailerWords);
    c.crcEnabled = crcEnabled ? 1 : 0;
    c.boardPresent = boardPresent ? 1 : 0;
    c.simulatedHeaders = simulatedHeaders ? 1 : 0;
    c.lock = &lockCard;
    c.unlock = &unlockCard;
    c.getBankBScanCount = &getBankBScanCount;
    c.getGateDataAddress = &getGateDataAddress;
    c.getAScanDataAddress = &getAScanDataAddress;
    c.registerSettingsChanged = &registerSettingsChanged;
    c.recover = &recover;
    c.onDataFull = &onDataFull;
    c.getEightBitSamples = &getEightBitSamples;
    c.prepareDownload = &prepareDownload;
    c.fillRecord = &fillRecord;
    c.getSetsPerSlot = &getSetsPerSlot;
    c.getSamplesPerSlot = &getSamplesPerSlot;
    c.getGateOffset = &getGateOffset;
    c.getGateBlockSize = &getGateBlockSize;
    c.getAScanOffset = &getAScanOffset;
    c.getAScanBlockSize = &getAScanBlockSize;
    c.isSignMagnitude = &isSignMagnitude;
    c.getGateSelectionType = &getGateSelectionType;
    return c;
}

OwnedRecord::OwnedRecord()
{
    EXPECT_EQ(1, RawScan_InitialiseRawScan(&m_record));
}

OwnedRecord::~OwnedRecord()
{
    if (m_record.internal != nullptr && pThreadStates != nullptr
        && (m_record.internal->aScanData != nullptr || m_record.internal->gateData != nullptr))
        DC_FreeRawScanData(&m_record, 0);
    if (pThreadStates != nullptr)
        RawScan_UninitialiseRawScan(&m_record);
}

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
            std::uint32_t expected = gateWordValue(n, a * options.sets, g);
            if (options.peakMode)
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
