/*
 * Chooses one B-scan per gate by a selection type and reads that B-scan's amplitude or depth from
 * the record's gate data. The extractions check their input, take the library-wide lock and let
 * choose search through a SlotReader, which decodes the gate words. For types 1 to 4, buildMask
 * first marks amplitude spikes, and the search passes over them. The caller's arrays supply the
 * reference values a search starts from, and one of them also receives the results.
 */
#include "RawScanSelection.h"
#include "RawScanPrivate.h"

#include <cmath>
#include <mutex>
#include <vector>

using namespace rawscan;

namespace {

// Limits spike detection to a record's first 1000 B-scans: later ones are neither marked nor used
// as neighbours.
constexpr uint32_t maskedAmplitudes = 1000;
constexpr uint32_t amplitudeBit = 1u << 29;
constexpr uint32_t timeOfFlightBit = 1u << 28;

// The library-wide selection mask and the amplitudes it is built from;
// one selection at a time uses them.
struct Selection {
    std::mutex mutex;
    std::vector<uint8_t> mask;
    float amplitudes[maskedAmplitudes] {};
};

Selection& selection()
{
    // Never deleted, so the mutex and mask stay usable for calls made while static objects are
    // being destroyed at exit. The language runs this initialisation once even when threads race
    // to the first call.
    static Selection* const instance = new Selection;
    return *instance;
}

// Reads the low bits as two's complement: with 12 bits, 0x7FF is 2047 and 0xFFF is 4095 - 4096 =
// -1. Higher bits are masked away, so the valid bits above the amplitude need no clearing.
int32_t signedField(uint32_t value, uint32_t bits)
{
    const auto raw = static_cast<int32_t>(value & ((1u << bits) - 1));
    return (raw & (1 << (bits - 1))) ? raw - (1 << bits) : raw;
}

int32_t amplitudeField(uint32_t word)
{
    return signedField(word >> 16, 12);
}

int32_t timeOfFlightField(uint32_t word)
{
    return signedField(word, 15);
}

// Reads the gate words of one slot in one B-scan, set by set.
class SlotReader {
public:
    SlotReader(const RawScan& record, uint32_t slot)
        : m_record(record)
        , m_slot(slot)
    {
        for (uint32_t g = 0, n = 0; g < RAWSCAN_GATES_PER_SLOT; ++g) {
            // Only enabled gates have a word in a set, packed in gate order: with gates 0 and 2
            // enabled, gate 2 has word 1.
            m_wordOfGate[g] = enabled(g) ? n++ : noWord;
        }
    }

    bool enabled(uint32_t gate) const { return m_record.gates[m_slot][gate].enabled == 1; }
    uint32_t sets() const { return m_record.internal->setsPerSlot[m_slot]; }

    // Points the reader at a B-scan; false when the record does not hold it.
    bool select(uint32_t bScan)
    {
        m_body = findBScan(m_record.internal->gateData, gateEntriesPerBScan, bScan);
        return m_body != nullptr;
    }

    // Gate g's word in set k; false when it lies outside the body.
    bool word(uint32_t gate, uint32_t set, uint32_t& value) const
    {
        // Each set takes the slot's gate words plus one more word. With 2 gate words, set 1 starts
        // 12 bytes on and its second word lies at 16. The gate must be enabled, or noWord would
        // enter the offset, and select must have succeeded before.
        const uint64_t offset = m_record.internal->gateOffsetPerSlot[m_slot]
            + (4ull * m_record.gateWordsPerSlot[m_slot] + 4) * set + 4ull * m_wordOfGate[gate];
        return readWord(*m_body, offset, value);
    }

    // Whether the gate counts in a set for the valid bit: by its own bit, or
    // by the bits of every gate on its trigger chain. A chain that leaves
    // the slot's gates or runs in a circle is not valid.
    bool valid(uint32_t gate, uint32_t set, uint32_t bit, bool& ok) const
    {
        const GateDescription& description = m_record.gates[m_slot][gate];
        if (!enabled(gate))
            return false;
        uint32_t value = 0;
        if (description.ownValidity) {
            ok = word(gate, set, value);
            return ok && (value & bit);
        }
        // The gate's own bit is not tested on this path. With neither own validity nor a trigger
        // gate, the loop is skipped and the gate counts in every set.
        int32_t next = description.triggerGate;
        for (uint32_t steps = 0; next != RAWSCAN_NO_TRIGGER_GATE; ++steps) {
            // The range test has to come before next is used as an index. A chain without repeats
            // cannot pass more than RAWSCAN_GATES_PER_SLOT gates, so reaching that many steps
            // means a circle.
            if (next < 0 || next >= static_cast<int32_t>(RAWSCAN_GATES_PER_SLOT) || steps == RAWSCAN_GATES_PER_SLOT
                || !enabled(static_cast<uint32_t>(next)))
                return false;
            if (!word(static_cast<uint32_t>(next), set, value)) {
                ok = false;
                return false;
            }
            if (!(value & bit))
                return false;
            next = m_record.gates[m_slot][next].triggerGate;
        }
        return true;
    }

    bool amplitude(uint32_t gate, int16_t& result) const
    {
        result = 0;
        if (!enabled(gate))
            return true; // no word in any set
        int32_t kept = 0;
        bool have = false;
        const bool ok = forEachValidSet(gate, amplitudeBit, [&](uint32_t, uint32_t value) {
            const int32_t a = amplitudeField(value);
            // Keeps the largest signed amplitude, except that a kept 0 gives way to whatever comes
            // next: 0, -5, -3 end as -3.
            if (!have || kept == 0 || a > kept)
                kept = a;
            have = true;
        });
        result = static_cast<int16_t>(kept);
        return ok;
    }

    bool depth(uint32_t gate, int16_t& result) const
    {
        result = 0;
        if (!enabled(gate))
            return true;
        const int64_t n = sets();
        const bool byAmplitude = m_record.gates[m_slot][gate].peakMode != 0;
        int16_t kept = 0;
        int32_t keptAmplitude = 0;
        bool have = false;
        const bool ok = forEachValidSet(gate, timeOfFlightBit, [&](uint32_t k, uint32_t value) {
            // Spreads each time-of-flight step over n values, one per set: with n = 4 a field of
            // 10 gives 43 in set 0 and 40 in set 3. With a single set the field comes out
            // unchanged. The result is reduced to 16 bits.
            const auto d = static_cast<int16_t>(static_cast<uint16_t>(n * (timeOfFlightField(value) + 1) - k - 1));
            const int32_t a = amplitudeField(value);
            const bool better = byAmplitude ? a > keptAmplitude : d < kept;
            // A nonzero peakMode keeps the depth from the set with the largest amplitude;
            // otherwise the smallest depth is kept. Here too a kept 0 is replaced by the next
            // value.
            if (!have || kept == 0 || better) {
                kept = d;
                keptAmplitude = a;
            }
            have = true;
        });
        result = kept;
        return ok;
    }

private:
    // Calls visit(set, word) for each set in which the gate is valid for the
    // bit; false when a word lies outside the body.
    template <typename Visit> bool forEachValidSet(uint32_t gate, uint32_t bit, Visit visit) const
    {
        for (uint32_t k = 0; k < sets(); ++k) {
            bool ok = true;
            if (!valid(gate, k, bit, ok)) {
                if (!ok)
                    return false;
                continue;
            }
            uint32_t value = 0;
            // A gate that is valid through its trigger chain has not had its own word read yet, so
            // this read can still fail.
            if (!word(gate, k, value))
                return false;
            visit(k, value);
        }
        return true;
    }

    static constexpr uint32_t noWord = 0xFFFFFFFFu;
    const RawScan& m_record;
    uint32_t m_slot;
    uint32_t m_wordOfGate[RAWSCAN_GATES_PER_SLOT];
    const MemoryBlock* m_body = nullptr;
};

bool readAmplitude(SlotReader& reader, uint32_t gate, uint32_t bScan, int16_t& value)
{
    // select sets the body pointer that the read goes through, so it has to come first and
    // succeed.
    return reader.select(bScan) && reader.amplitude(gate, value);
}

bool readDepth(SlotReader& reader, uint32_t gate, uint32_t bScan, int16_t& value)
{
    return reader.select(bScan) && reader.depth(gate, value);
}

// Marks the B-scans whose amplitude is a spike against a neighbour in its
// window; with the selection locked.
bool buildMask(Selection& s, const RawScan& record, SlotReader& reader, uint32_t gate)
{
    const uint32_t count = record.bScanCount;
    if (s.mask.size() < count) {
        // Releases the old buffer before the larger one is requested, so the two are not held
        // together. The old marks are not needed, as the loop below rewrites every entry below
        // count.
        s.mask.clear();
        s.mask.shrink_to_fit();
        s.mask.resize(count);
    }
    const int64_t w = record.internal->selectionHalfWindow;
    const float factor = record.internal->selectionSpikeFactor;
    const int64_t n = std::min<uint32_t>(count, maskedAmplitudes);
    const int64_t width = std::min<int64_t>(2 * w + 1, n - 1);
    for (int64_t i = 0; i < n; ++i) {
        int16_t a = 0;
        if (!readAmplitude(reader, gate, static_cast<uint32_t>(i), a))
            return false;
        s.amplitudes[i] = std::fabs(static_cast<float>(a));
    }
    for (int64_t i = 0; i < count; ++i) {
        s.mask[i] = 0;
        if (w <= 0 || i >= static_cast<int64_t>(maskedAmplitudes))
            continue;
        int64_t low = i - w;
        int64_t high = i + w;
        // A window that runs past an end is moved inward. With 10 B-scans and w = 2, width is 5:
        // B-scan 0 is compared with 0 to 5, and B-scan 9 with 5 to 9.
        if (low < 0) {
            low = 0;
            high = width;
        }
        if (high >= n) {
            low = n - width;
            high = n - 1;
        }
        low = std::max<int64_t>(low, 0);
        for (int64_t j = low; j <= high; ++j) {
            // One neighbour is enough: with a factor of 0.5, an amplitude of 100 is marked as soon
            // as a value in the window is below 50.
            if (s.amplitudes[i] * factor > s.amplitudes[j]) {
                s.mask[i] = 1;
                break;
            }
        }
    }
    return true;
}

// Checks shared by the selection functions; 0 or the code of the fault.
int32_t checkInput(const RawScan* record, uint32_t slot)
{
    if (!record || !record->internal)
        return RawScan_NullArgument;
    if (!record->internal->gateData)
        return RawScan_GateValuesNoGateData;
    if (slot >= RAWSCAN_SELECTION_SLOTS)
        return RawScan_IndexOutsideRecord;
    return 0;
}

// The B-scan chosen for a gate, -1 when none qualifies, -2 when the record
// could not be read (code recorded); with the selection locked.
int32_t choose(Selection& s, const RawScan& record, SlotReader& reader, int32_t type, uint32_t gate,
    const int16_t* amplitudes, const int16_t* depths)
{
    const uint32_t count = record.bScanCount;
    switch (type) {
    // Type 0 takes the last B-scan, type 5 the one whose number equals the gate's, and unlisted
    // types the first. None of these reads gate data or uses the mask.
    case 0:
        return count > 0 ? static_cast<int32_t>(count - 1) : -1;
    case 5:
        // Only a B-scan the record holds can be chosen.
        return gate < count ? static_cast<int32_t>(gate) : -1;
    case 1:
    case 2:
    case 3:
    case 4:
        break;
    default:
        return count > 0 ? 0 : -1;
    }
    if (!buildMask(s, record, reader, gate)) {
        fail(RawScan_BlockOverrun);
        return -2;
    }
    const bool byAmplitude = type <= 2;
    const bool larger = type == 1 || type == 3;
    // The caller's value is the bar a B-scan has to reach, so possibly none qualifies. Types 1 and
    // 2 compare absolute amplitudes, types 3 and 4 signed depths.
    int32_t reference = byAmplitude ? std::abs(amplitudes[gate]) : depths[gate];
    int32_t chosen = -1;
    for (uint32_t i = 0; i < count; ++i) {
        int16_t value = 0;
        if (!(byAmplitude ? readAmplitude(reader, gate, i, value) : readDepth(reader, gate, i, value))) {
            fail(RawScan_BlockOverrun);
            return -2;
        }
        if (s.mask[i])
            continue;
        const int32_t v = byAmplitude ? std::abs(value) : value;
        // Equality counts, so the last of equal candidates wins: type 1 with a reference of 40 and
        // unmasked amplitudes 30, 50, 50 chooses B-scan 2.
        if (larger ? v >= reference : v <= reference) {
            chosen = static_cast<int32_t>(i);
            reference = v;
        }
    }
    return chosen;
}

// Both gate readings: each enabled gate gets the value of its chosen B-scan.
int32_t extractValues(RawScan* record, uint32_t slot, int16_t* amplitudes, int16_t* depths, bool wantDepth)
{
    if (const int32_t code = checkInput(record, slot))
        return fail(code);
    if (!amplitudes || !depths)
        return fail(RawScan_NullArgument);
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    SlotReader reader(*record, slot);
    // The output array also holds references: choose reads gate g's entry before the result
    // replaces it. Extracting amplitudes first therefore changes the references that types 1 and 2
    // use in a later depth extraction with the same arrays.
    int16_t* out = wantDepth ? depths : amplitudes;
    for (uint32_t g = 0; g < RAWSCAN_GATES_PER_SLOT; ++g) {
        if (!reader.enabled(g)) {
            out[g] = 0;
            continue;
        }
        const int32_t chosen = choose(s, *record, reader, record->gates[slot][g].selectionType, g, amplitudes, depths);
        // choose has already recorded the code, so fail is not called again. Gates handled before
        // this one keep their new values.
        if (chosen == -2)
            return 0;
        // No B-scan qualified, so the caller's value stays in place.
        if (chosen < 0)
            continue;
        int16_t value = 0;
        const bool read = wantDepth ? readDepth(reader, g, static_cast<uint32_t>(chosen), value)
                                    : readAmplitude(reader, g, static_cast<uint32_t>(chosen), value);
        if (!read)
            return fail(RawScan_BlockOverrun);
        out[g] = value;
    }
    return 1;
}

} // namespace

extern "C" {

int32_t RawScan_Initialise(void)
{
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    s.mask.clear();
    return 1;
}

// Waits for a running selection through the lock, then gives the mask's storage back. A later
// selection still works, since buildMask grows the mask again.
int32_t RawScan_Uninitialise(void)
{
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    s.mask.clear();
    s.mask.shrink_to_fit();
    return 1;
}

// True for the types whose search reads the gate's own words.
int32_t RawScan_ReturnIsSelectionGateDependent(int32_t selectionType)
{
    return selectionType >= 1 && selectionType <= 4;
}

// Takes the selection type from the caller instead of the gate's description, and writes to
// neither array.
int32_t RawScan_ExtractSelectSpecificBScanIndex(RawScan* record, uint32_t slot, int32_t selectionType, uint32_t gate,
    const int16_t* amplitudes, const int16_t* depths)
{
    if (const int32_t code = checkInput(record, slot)) {
        fail(code);
        return -1;
    }
    if (gate >= RAWSCAN_GATES_PER_SLOT) {
        fail(RawScan_IndexOutsideRecord);
        return -1;
    }
    if (!amplitudes || !depths) {
        fail(RawScan_NullArgument);
        return -1;
    }
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    SlotReader reader(*record, slot);
    const int32_t chosen = choose(s, *record, reader, selectionType, gate, amplitudes, depths);
    // Both no match and a failed read come out as -1; the code recorded for the failed read is
    // what tells them apart.
    return chosen < 0 ? -1 : chosen;
}

int32_t RawScan_ExtractGateDepthValues(RawScan* record, uint32_t slot, int16_t* amplitudes, int16_t* depths)
{
    return extractValues(record, slot, amplitudes, depths, true);
}

int32_t RawScan_ExtractGateAmplitudeValues(RawScan* record, uint32_t slot, int16_t* amplitudes, int16_t* depths)
{
    return extractValues(record, slot, amplitudes, depths, false);
}

} // extern "C"
