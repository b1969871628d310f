// One bank of 32 B-scans, each of 64 A-scans of 2048 16-bit samples with a
// CRC word after every body, and 8 gate words per A-scan: about 8 MiB.
// The download runs through the whole stack (the data collection library's
// foreground download, the hardware abstraction, the SDK stand-in and the
// simulated board's DMA); its twin copies the same bytes out of the board's
// memory with memcpy, so the ratio holds on a noisy machine.

#include "SimBoardBankLayout.h"
#include "SimBoardRegistry.h"
#include "ZENTCommonHAL.h"
#include "ZENTDataCollection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Measures how fast a full bank of scan data gets from a simulated board into a raw scan record,
// against a plain memory copy of the same blocks. A bank is written into the board's window once,
// on first use, and both benchmarks share it. The download benchmark hands the data collection
// library a table of callbacks, which answer from the same constants and layout that wrote the
// bank, so that the library looks for the data where it was put. The board must be configured
// before the hardware abstraction is initialised, and the library is initialised and released
// again in every benchmark run.
constexpr std::int32_t kCardType = 0x51;
constexpr std::uint32_t kSlots = 64;
constexpr std::uint32_t kSamples = 2048;
constexpr std::uint32_t kGateWords = 8;
constexpr std::uint32_t kTrailerWords = 7;
constexpr std::uint32_t kBScans = 32;
constexpr std::uint32_t kAScanBase = 0x10000;

// The board with its bank written once, and a driver that hands the same
// bank to every download.
struct Bank {
    std::unique_ptr<simboard::SimBoardBankLayout> layout;
    // Not owned: it comes from the registry and is never deleted here.
    simboard::SimBoard* board = nullptr;
    std::uint32_t gateBase = 0;

    Bank()
    {
        simboard::SimBankFormat format;
        format.samplesPerSlot.assign(kSlots, kSamples);
        format.crcWords = true;
        format.trailerWords = kTrailerWords;
        format.gateWordsPerSlot.assign(kSlots, kGateWords);
        layout = std::make_unique<simboard::SimBoardBankLayout>(format);
        // Rounds the end of the A-scan area up to a multiple of 16: an end of 100 would give 115 &
        // ~15 = 112, while 96 stays 96. Gate blocks therefore never overlap the A-scans.
        gateBase = kAScanBase + ((kBScans * layout->getAScanBlockSize() + 15) & ~15u);

        simboard::SimBoardConfig config;
        config.cardType = kCardType;
        config.windowSize = gateBase + kBScans * layout->getGateBlockSize() + 4096;
        // The samples of one B-scan alone take 64 * 2048 * 2 = 262144 bytes, exactly this size, so
        // a bank is far larger than the buffer.
        config.commonBufferSize = 256u << 10;
        simboard::SimBoardRegistry::getInstance().configure({ config });
        board = simboard::SimBoardRegistry::getInstance().getBoard(0);
        std::vector<std::vector<std::int16_t>> samples(kSlots, std::vector<std::int16_t>(kSamples));
        std::vector<std::vector<std::uint32_t>> gates(kSlots, std::vector<std::uint32_t>(kGateWords));
        for (std::uint32_t b = 0; b < kBScans; ++b) {
            for (std::uint32_t s = 0; s < kSlots; ++s) {
                // The pattern stays within -2048 to 2047 and differs between neighbouring samples.
                // For b = 1, s = 2, k = 3 the sum is 131 + 34 + 21 = 186, which gives -1862.
                for (std::uint32_t k = 0; k < kSamples; ++k)
                    samples[s][k] = static_cast<std::int16_t>((b * 131 + s * 17 + k * 7) % 4096 - 2048);
                // The sum is at most 31 + 63 + 7 = 101, so it never reaches the fixed upper bits:
                // b = 1, s = 2, g = 3 gives 0x30000006.
                for (std::uint32_t g = 0; g < kGateWords; ++g)
                    gates[s][g] = 0x30000000u | (b + s + g);
            }
            const std::vector<std::uint32_t> trailer(kTrailerWords, b);
            if (!layout->writeAScanBScan(*board, kAScanBase, b, samples, trailer)
                || !layout->writeGateBScan(*board, gateBase, b, gates, trailer))
                std::abort();
        }
        std::uint32_t found = 0;
        ZENT_HAL_Initialise();
        if (!ZENT_HAL_InitialiseCardType(simboard::kBridgeVendorId, simboard::kBridgeDeviceId, kCardType, &found)
            || !ZENT_HAL_InitialiseCard(kCardType, 0) || !ZENT_HAL_OpenDMAChannel(kCardType, 0))
            std::abort();
    }

    std::uint64_t aScanBytes() const { return static_cast<std::uint64_t>(kBScans) * layout->getAScanBlockSize(); }
    std::uint64_t gateBytes() const { return static_cast<std::uint64_t>(kBScans) * layout->getGateBlockSize(); }
};

Bank& bank()
{
    // Built on the first call and kept for the whole process, so repeated runs don't write the
    // bank again. The benchmarks call this before their timed loops, which keeps the setup out of
    // the results.
    static Bank made;
    return made;
}

void noLock(std::int32_t) { }
// Reports a full bank on every call, so no acquisition is needed between downloads.
int32_t bankBScans(std::int32_t, std::int32_t* count)
{
    *count = kBScans;
    return 1;
}
int32_t aScanAddress(std::int32_t, std::int32_t* address)
{
    *address = kAScanBase;
    return 1;
}
int32_t gateAddress(std::int32_t, std::int32_t* address)
{
    *address = static_cast<std::int32_t>(bank().gateBase);
    return 1;
}
int32_t registerNotification(std::int32_t, DCSettingsChangedFunction)
{
    return 1;
}
void nothing(std::int32_t) { }
int32_t twoByteSamples(std::int32_t, std::int32_t* flag)
{
    *flag = 0;
    return 1;
}
int32_t prepare(std::int32_t, std::int32_t*)
{
    return 1;
}
// Describes the bank to the library. The values must match the format used in the Bank
// constructor, including the CRC flag and trailer words. It writes through record->internal, which
// must already point to storage.
int32_t fill(std::int32_t, RawScan* record, std::int32_t)
{
    const simboard::SimBoardBankLayout& layout = *bank().layout;
    record->aScansPerBScan = kSlots;
    record->bScanCount = kBScans;
    record->aScanBScanCount = kBScans;
    record->storageMode = 2;
    for (std::uint32_t s = 0; s < kSlots; ++s) {
        record->samplesPerSlot[s] = kSamples;
        record->gateWordsPerSlot[s] = kGateWords;
        record->internal->slotOfAScan[s] = static_cast<std::uint16_t>(s);
        record->internal->gateOffsetPerSlot[s] = layout.getGateOffset(s);
        // This array has only RAWSCAN_SELECTION_SLOTS entries, so later slots are left out.
        if (s < RAWSCAN_SELECTION_SLOTS)
            record->internal->setsPerSlot[s] = 1;
        for (std::uint32_t g = 0; g < kGateWords; ++g)
            record->gates[s][g].enabled = 1;
    }
    record->internal->gateBlockSize = layout.getGateBlockSize();
    record->internal->crcFlag = 1;
    record->internal->trailerWords = kTrailerWords;
    return 1;
}
int32_t oneSet(std::int32_t, std::int32_t)
{
    return 1;
}
int32_t samplesPerSlot(std::int32_t, std::int32_t)
{
    return kSamples;
}
int32_t gateOffset(std::int32_t, std::int32_t slot)
{
    return static_cast<std::int32_t>(bank().layout->getGateOffset(static_cast<std::uint32_t>(slot)));
}
int32_t gateBlockSize(std::int32_t)
{
    return static_cast<std::int32_t>(bank().layout->getGateBlockSize());
}
int32_t aScanOffset(std::int32_t, std::int32_t slot)
{
    return static_cast<std::int32_t>(bank().layout->getAScanOffset(static_cast<std::uint32_t>(slot)));
}
int32_t aScanBlockSize(std::int32_t)
{
    return static_cast<std::int32_t>(bank().layout->getAScanBlockSize());
}
int32_t notSignMagnitude(std::int32_t)
{
    return 0;
}
int32_t selectionType(std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

void BM_BankDownloadWithCrc(benchmark::State& state)
{
    Bank& b = bank();
    // Zeroes the whole structure, so a callback not assigned below stays null.
    DCConfiguration c {};
    c.cardCount = 1;
    c.halCardType = kCardType;
    c.trailerWordsPerBScan = kTrailerWords;
    c.crcEnabled = 1;
    c.boardPresent = 0;
    c.lock = &noLock;
    c.unlock = &noLock;
    c.getBankBScanCount = &bankBScans;
    c.getGateDataAddress = &gateAddress;
    c.getAScanDataAddress = &aScanAddress;
    c.registerSettingsChanged = &registerNotification;
    c.recover = &nothing;
    c.onDataFull = &nothing;
    c.getEightBitSamples = &twoByteSamples;
    c.prepareDownload = &prepare;
    c.fillRecord = &fill;
    c.getSetsPerSlot = &oneSet;
    c.getSamplesPerSlot = &samplesPerSlot;
    c.getGateOffset = &gateOffset;
    c.getGateBlockSize = &gateBlockSize;
    c.getAScanOffset = &aScanOffset;
    c.getAScanBlockSize = &aScanBlockSize;
    c.isSignMagnitude = &notSignMagnitude;
    c.getGateSelectionType = &selectionType;
    if (!DC_CollectInitialise(&c) || !DC_AllocCardMemoryPools(0, 0))
        std::abort();
    RawScan record {};
    if (!RawScan_InitialiseRawScan(&record))
        std::abort();
    // The record is reused, and its data is freed in each pass, so the measured time covers both
    // the download and the release.
    for (auto _ : state) {
        if (!DC_GetRawScan(0, &record))
            state.SkipWithError("download failed");
        DC_FreeRawScanData(&record, 0);
    }
    // Read before the library is uninitialised. Recovered errors count as failures too, since a
    // run that needed recovery doesn't measure a plain download.
    DCCRCStatistics statistics {};
    DC_GetCRCStatistics(0, &statistics);
    if (statistics.counters[DC_CRC_RECOVERED] + statistics.counters[DC_CRC_UNRECOVERED] != 0)
        state.SkipWithError("CRC mismatches");
    RawScan_UninitialiseRawScan(&record);
    DC_CollectUninitialise();
    // Counts whole blocks, as the memcpy twin does, so the two throughput figures compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (b.aScanBytes() + b.gateBytes())));
}
BENCHMARK(BM_BankDownloadWithCrc)->Unit(benchmark::kMillisecond);

void BM_BankMemcpy(benchmark::State& state)
{
    Bank& b = bank();
    const std::uint64_t bytes = b.aScanBytes() + b.gateBytes();
    // Allocated and zeroed before the loop, so neither cost is timed.
    std::vector<std::uint8_t> destination(bytes);
    for (auto _ : state) {
        // Two copies, because alignment may leave a gap between the areas in the window; the
        // destination packs them together.
        std::memcpy(destination.data(), b.board->getWindow() + kAScanBase, b.aScanBytes());
        std::memcpy(destination.data() + b.aScanBytes(), b.board->getWindow() + b.gateBase, b.gateBytes());
        // Keeps the compiler from dropping copies whose result is never read.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BankMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
