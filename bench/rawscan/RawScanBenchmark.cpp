// Extraction of a full record: 100 B-scans of 64 A-scans of 4096 16-bit
// samples, with 8 gate words per A-scan. Each extraction benchmark has a
// memcpy twin that copies the same bytes, from the same blocks, into the same
// destination, so that the ratio holds on a noisy machine.

#include "RawScanExtract.h"
#include "RawScanMemoryPools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t aScans = 64;
constexpr uint32_t samples = 4096;
constexpr uint32_t bScans = 100;
constexpr uint32_t gateWords = 8;
constexpr uint32_t trailerWords = 7;
// The gate set of one A-scan takes 36 bytes: 4 leading bytes, then 8 words of 4 bytes.
constexpr uint32_t gateSetBytes = 4 * gateWords + 4;

// bodies and gateBodies point into blocks held through record, so they are valid only while this
// object lives. It must not be copied: the copy's destructor would release the same blocks again.
class FullRecord {
public:
    FullRecord()
    {
        // The pool sizes follow the layout set below: 8192 bytes for an A-scan body, 64 * 36 =
        // 2304 for the gate sets of a B-scan and 28 for each trailer.
        RawScan_AllocRawScanAllAScanBodyMemoryPool(0, samples * 2);
        RawScan_AllocRawScanBScanTrailerMemoryPool(0, 4 * trailerWords);
        RawScan_AllocRawScanGateValuesBodyMemoryPool(0, aScans * gateSetBytes);
        RawScan_AllocRawScanGateValuesTrailerMemoryPool(0, 4 * trailerWords);
        if (!RawScan_InitialiseRawScan(&record))
            std::abort();
        record.aScansPerBScan = aScans;
        record.aScanBScanCount = bScans;
        record.bScanCount = bScans;
        record.internal->trailerWords = trailerWords;
        record.internal->gateBlockSize = aScans * gateSetBytes + 4 * trailerWords;
        // Slot s carries A-scan s. The memcpy twins depend on this, because they index bodies,
        // collected by slot, with an A-scan number.
        for (uint32_t s = 0; s < aScans; ++s) {
            record.samplesPerSlot[s] = samples;
            record.gateWordsPerSlot[s] = gateWords;
            record.internal->slotOfAScan[s] = static_cast<uint16_t>(s);
            // Steps over the set's 4 leading bytes: slot 0 starts at 4, slot 1 at 40 and slot 63
            // at 2272, whose 32 bytes end exactly at 2304.
            record.internal->gateOffsetPerSlot[s] = 4 + s * gateSetBytes;
        }
        // Evaluated left to right, so both allocations have succeeded before the fills run.
        if (!RawScan_AllocRawScanDataAMemoryBlockNode(&record) || !RawScan_AllocRawScanDataBMemoryBlockNode(&record)
            || !RawScan_FillRawScanWithTestAScanData(&record) || !RawScan_FillRawScanWithTestCScanData(&record))
            std::abort();
        for (uint32_t b = 0; b < bScans; ++b) {
            MemoryBlock* gate = nullptr;
            RawScan_GetRawScanGateValuesBody(&record, b, &gate);
            gateBodies.push_back(static_cast<const unsigned char*>(gate->pointer));
            for (uint32_t s = 0; s < aScans; ++s) {
                MemoryBlock* header = nullptr;
                RawScan_GetRawScanAScanHeader(&record, s, b, &header);
                // The body is the block right after the header block. Pushing by B-scan and then
                // by slot puts it at index b * aScans + s.
                bodies.push_back(header[1].pointer);
            }
        }
    }
    ~FullRecord()
    {
        RawScan_FreeRawScanDataAMemoryBlockNode(&record);
        RawScan_FreeRawScanDataBMemoryBlockNode(&record);
        RawScan_UninitialiseRawScan(&record);
    }

    RawScan record {};
    std::vector<const void*> bodies; // [b][slot]
    std::vector<const unsigned char*> gateBodies; // [b]
};

FullRecord& fullRecord()
{
    // Built on first use and shared by the benchmarks, which fetch it before their timed loops.
    static FullRecord record;
    return record;
}

// Widened to 64 bits before multiplying, so that larger counts would not wrap. The present ones
// give 52,428,800 sample bytes and 204,800 gate bytes.
constexpr uint64_t aScanBytes = uint64_t { bScans } * aScans * samples * 2;
constexpr uint64_t gateBytes = uint64_t { bScans } * aScans * gateWords * 4;

// Both vectors are zero-filled before main runs, so no timed pass pays for the first touch of
// their memory.
std::vector<int16_t> aScanDestination(uint64_t { bScans } * aScans * samples);
std::vector<uint32_t> gateDestination(uint64_t { bScans } * aScans * gateWords);

void BM_ExtractEveryAScanAndGateValue(benchmark::State& state)
{
    FullRecord& full = fullRecord();
    for (auto _ : state) {
        for (uint32_t b = 0; b < bScans; ++b) {
            for (uint32_t a = 0; a < aScans; ++a) {
                // For b = 2 and a = 3 the cell is 131, so its samples start at element 536,576 and
                // its gate words at element 1048.
                const uint64_t cell = uint64_t { b } * aScans + a;
                // SkipWithError does not leave the inner loops: the current pass runs to its end,
                // and only then does the outer loop stop.
                if (!RawScan_ExtractAScan(b, a, &full.record, &aScanDestination[cell * samples], samples)
                    || !RawScan_ExtractGateValues(b, a, &full.record, &gateDestination[cell * gateWords], gateWords))
                    state.SkipWithError("extraction failed");
            }
        }
        benchmark::DoNotOptimize(aScanDestination.data());
        benchmark::DoNotOptimize(gateDestination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (aScanBytes + gateBytes)));
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    FullRecord& full = fullRecord();
    for (auto _ : state) {
        for (uint32_t b = 0; b < bScans; ++b) {
            for (uint32_t a = 0; a < aScans; ++a) {
                const uint64_t cell = uint64_t { b } * aScans + a;
                std::memcpy(&aScanDestination[cell * samples], full.bodies[cell], samples * 2);
                // The source offset repeats gateOffsetPerSlot, so the two must change together.
                std::memcpy(
                    &gateDestination[cell * gateWords], full.gateBodies[b] + 4 + a * gateSetBytes, gateWords * 4);
            }
        }
        benchmark::DoNotOptimize(aScanDestination.data());
        benchmark::DoNotOptimize(gateDestination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (aScanBytes + gateBytes)));
}

// Each call moves only 32 bytes, so the cost of the call itself weighs far more here than beside
// the sample copies.
void BM_ExtractEveryGateValue(benchmark::State& state)
{
    FullRecord& full = fullRecord();
    for (auto _ : state) {
        for (uint32_t b = 0; b < bScans; ++b)
            for (uint32_t a = 0; a < aScans; ++a)
                if (!RawScan_ExtractGateValues(
                        b, a, &full.record, &gateDestination[(uint64_t { b } * aScans + a) * gateWords], gateWords))
                    state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(gateDestination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gateBytes));
}

// The copy size is a compile-time constant, so the compiler may replace each memcpy with a few
// moves, leaving little but the memory traffic.
void BM_MemcpyGateBytes(benchmark::State& state)
{
    FullRecord& full = fullRecord();
    for (auto _ : state) {
        for (uint32_t b = 0; b < bScans; ++b)
            for (uint32_t a = 0; a < aScans; ++a)
                std::memcpy(&gateDestination[(uint64_t { b } * aScans + a) * gateWords],
                    full.gateBodies[b] + 4 + a * gateSetBytes, gateWords * 4);
        benchmark::DoNotOptimize(gateDestination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gateBytes));
}

} // namespace

BENCHMARK(BM_ExtractEveryAScanAndGateValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
// A pass moves 1/256 of the sample bytes, hence the finer unit.
BENCHMARK(BM_ExtractEveryGateValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyGateBytes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
