// Downloading a bank from the board into a raw scan record: blocks through
// the common buffer by DMA with their CRC words checked on the fly, bad
// A-scan bodies copied again and classified, header words checked against
// the board, and the per-card statistics and bad-scan hook.

#include "DCCrcCopy.h"
#include "DCState.h"

#include "ZENTCommonHAL.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace dc {

namespace {

using Clock = std::chrono::steady_clock;

// Block descriptions of a record, freed on every way out.
class Descriptions {
public:
    Descriptions() = default;
    ~Descriptions()
    {
        if (m_items != nullptr)
            RawScan_FreeRawDescriptions(m_items);
    }
    Descriptions(const Descriptions&) = delete;
    Descriptions& operator=(const Descriptions&) = delete;

    BlockDescription** out() { return &m_items; }
    uint32_t* outCount() { return &m_count; }
    BlockDescription* items() { return m_items; }
    uint32_t count() const { return m_count; }

private:
    BlockDescription* m_items = nullptr;
    uint32_t m_count = 0;
};

// Which list entry receives description i: the A-scan list has 2N + 1
// entries per B-scan (header and body per slot, then the trailer); the gate
// list a body and, when there are trailer words, a trailer.
class EntryFinder {
public:
    EntryFinder(RawScan* record, bool aScans, uint32_t perBScan)
        : m_record(record)
        , m_aScans(aScans)
        , m_perBScan(perBScan)
    {
    }

    MemoryBlock* find(uint32_t description)
    {
        // The download asks for the descriptions in order: the one after
        // the last found is the next entry of its B-scan, or the first of
        // the next B-scan, with no division per block.
        uint32_t bScan = 0;
        uint32_t position = 0;
        if (m_entries != nullptr && description != 0 && description == m_description + 1) {
            bScan = m_bScan;
            position = m_position + 1;
            if (position == m_perBScan) {
                position = 0;
                ++bScan;
            }
        } else {
            bScan = description / m_perBScan;
            position = description % m_perBScan;
        }
        if (m_entries == nullptr || bScan != m_bScan) {
            m_entries = nullptr;
            const int32_t found = m_aScans ? RawScan_GetRawScanAScanHeader(m_record, 0, bScan, &m_entries)
                                           : RawScan_GetRawScanGateValuesBody(m_record, bScan, &m_entries);
            if (!found)
                return nullptr;
            m_bScan = bScan;
        }
        m_description = description;
        m_position = position;
        return m_entries + position;
    }

    // The entry steps after the one last found, while in the same B-scan.
    const MemoryBlock* ahead(uint32_t steps) const
    {
        if (m_entries == nullptr || m_position + steps >= m_perBScan)
            return nullptr;
        return m_entries + m_position + steps;
    }

private:
    RawScan* m_record;
    bool m_aScans;
    uint32_t m_perBScan;
    MemoryBlock* m_entries = nullptr;
    uint32_t m_bScan = 0;
    // The description last found and its place in its B-scan.
    uint32_t m_description = 0;
    uint32_t m_position = 0;
};

// The board's bytes from a start address on, brought into the common
// buffer by DMA one buffer-full at a time.
class BoardStream {
public:
    BoardStream(ThreadState& state, const uint8_t* buffer, uint32_t bufferSize, uint32_t start, uint64_t end)
        : m_state(state)
        , m_buffer(buffer)
        , m_bufferSize(bufferSize)
        , m_next(start)
        , m_end(end)
    {
    }

    // The next count bytes when the common buffer already holds all of them
    // (and moves past them), else null with nothing moved: most blocks lie
    // whole in one buffer-full, and need no piecewise reads.
    const uint8_t* whole(uint64_t count)
    {
        if (m_filled - m_position < count)
            return nullptr;
        const uint8_t* from = m_buffer + m_position;
        m_position += count;
        return from;
    }

    // Copies count bytes into destination (null: skips them), running the
    // CRC over them when crc is given.
    bool read(uint8_t* destination, uint32_t count, const uint32_t* table, uint32_t* crc)
    {
        while (count > 0) {
            if (m_position == m_filled && !refill())
                return false;
            const uint32_t take = std::min(count, m_filled - m_position);
            const uint8_t* from = m_buffer + m_position;
            if (crc != nullptr)
                *crc = copyWithCrc(table, *crc, from, destination, take);
            else if (destination != nullptr)
                std::memcpy(destination, from, take);
            m_position += take;
            count -= take;
            if (destination != nullptr)
                destination += take;
        }
        return true;
    }

private:
    bool refill()
    {
        if (m_next >= m_end || m_bufferSize == 0)
            return fail(DC_NotAllBlocksDMAOK) != 0;
        const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(m_end - m_next, m_bufferSize));
        // The clock is read only when the DMAs are being timed.
        const bool timed = m_state.timeDmas;
        const Clock::time_point start = timed ? Clock::now() : Clock::time_point {};
        if (!ZENT_HAL_PerformDMARead(m_state.config.halCardType, static_cast<uint32_t>(m_state.card), m_next, chunk))
            return false;
        if (timed) {
            const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            m_state.dmaMicroseconds += static_cast<uint64_t>(micro);
            m_state.dmaBytes += chunk;
            if (m_state.dmaBytes > kDmaRateBytes) {
                const uint64_t microseconds = std::max<uint64_t>(m_state.dmaMicroseconds, 1);
                const uint64_t rate = m_state.dmaBytes * 1000000 / microseconds / 1024;
                m_state.dmaRate.store(static_cast<int32_t>(std::min<uint64_t>(rate, INT32_MAX)));
                m_state.dmaBytes = 0;
                m_state.dmaMicroseconds = 0;
            }
        }
        m_next += chunk;
        m_position = 0;
        m_filled = chunk;
        return true;
    }

    ThreadState& m_state;
    const uint8_t* m_buffer;
    uint32_t m_bufferSize;
    uint32_t m_next;
    uint64_t m_end;
    uint32_t m_position = 0;
    uint32_t m_filled = 0;
};

uint32_t readLittleEndian(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Header words read from the board one at a time. The card's HAL entry is
// looked up on the first read and kept for the rest of the check (the card
// lock is held, so the card stays registered): each word then costs the
// board read alone.
class BoardWords {
public:
    explicit BoardWords(const ThreadState& state)
        : m_cardType(state.config.halCardType)
        , m_card(static_cast<uint32_t>(state.card))
    {
    }

    // The word at a board address; false (with the HAL's error recorded)
    // when the card cannot be reached or the read fails.
    bool read(uint64_t address, uint32_t* word)
    {
        if (address > std::numeric_limits<uint32_t>::max())
            return false;
        if (m_getWord == nullptr) {
            ZENTHAL* hal = nullptr;
            if (!ZENT_HAL_GetHALData(m_cardType, m_card, &hal, &m_stateIndex))
                return false;
            m_getWord = hal->operations->getWord;
        }
        return m_getWord(m_stateIndex, static_cast<uint32_t>(address), word) != 0;
    }

private:
    int32_t m_cardType;
    uint32_t m_card;
    uint32_t m_stateIndex = 0;
    int32_t (*m_getWord)(uint32_t, uint32_t, uint32_t*) = nullptr;
};

uint32_t crcWordBytes(const BlockDescription& description)
{
    return (description.flags & RAWSCAN_BLOCK_HAS_CRC) ? 4 : 0;
}

// Gives each description its board address, running on from start.
bool placeDescriptions(BlockDescription* descriptions, uint32_t count, uint32_t start)
{
    uint64_t at = start;
    for (uint32_t i = 0; i < count; ++i) {
        if (at > std::numeric_limits<uint32_t>::max())
            return false;
        descriptions[i].offset = static_cast<uint32_t>(at);
        at += static_cast<uint64_t>(descriptions[i].size) + crcWordBytes(descriptions[i]);
    }
    return true;
}

enum class BlockResult { Done, BadCrc, Failed };

constexpr std::size_t maxPrefetchBytes = 4096;

// Asks for the lines of a block about to be written, for writing: a
// processor without the instruction takes it as a no-op.
void prefetchForWriting(const void* at, std::size_t bytes)
{
    const auto* line = static_cast<const char*>(at);
    for (std::size_t done = 0; done < bytes; done += 64) {
#if defined(__x86_64__)
        asm volatile("prefetchw %0" : : "m"(line[done]));
#else
        __builtin_prefetch(line + done, 1, 3);
#endif
    }
}

// Downloads blocks from..count-1 into their entries; done counts the
// blocks finished. Stops at a block whose CRC word does not match (unless
// headers are simulated, which also waives CRC checks).
BlockResult downloadBlocks(ThreadState& state, BlockDescription* descriptions, uint32_t from, uint32_t count,
    EntryFinder& entries, uint32_t& done)
{
    done = from;
    if (from >= count)
        return BlockResult::Done;
    void* buffer = nullptr;
    uint32_t bufferSize = 0;
    if (!ZENT_HAL_GetCommonBufferInfo(
            state.config.halCardType, static_cast<uint32_t>(state.card), &buffer, &bufferSize))
        return BlockResult::Failed;
    const BlockDescription& last = descriptions[count - 1];
    const uint64_t end = static_cast<uint64_t>(last.offset) + last.size + crcWordBytes(last);
    BoardStream stream(state, static_cast<const uint8_t*>(buffer), bufferSize, descriptions[from].offset, end);
    const uint32_t* table = state.crcTable.empty() ? nullptr : state.crcTable.data();
    const bool crcWaived = state.config.simulatedHeaders != 0;

    // The finder and the block number are worked on in local copies, which
    // the copies' calls cannot reach, and handed back once at the end.
    EntryFinder finder = entries;
    BlockResult result = BlockResult::Done;
    uint32_t i = from;
    for (; i < count; ++i) {
        const BlockDescription& block = descriptions[i];
        MemoryBlock* entry = finder.find(i);
        if (entry == nullptr || entry->pointer == nullptr || entry->size < block.size) {
            fail(DC_InternalDataFormatError);
            result = BlockResult::Failed;
            break;
        }
        auto* destination = static_cast<uint8_t*>(entry->pointer);
        // The store's blocks are rarely in cache: the lines of the entry two
        // A-scans ahead (of the same kind as this one) are asked for while
        // this one is copied.
        if (const MemoryBlock* next = finder.ahead(4); next != nullptr && next->pointer != nullptr)
            prefetchForWriting(next->pointer, std::min<std::size_t>(next->size, maxPrefetchBytes));
        const bool hasCrc = (block.flags & RAWSCAN_BLOCK_HAS_CRC) != 0;
        const bool checked = hasCrc && table != nullptr;
        uint32_t crc = 0xFFFFFFFFu;
        uint32_t boardCrc = 0;
        if (const uint8_t* bytes = stream.whole(static_cast<uint64_t>(block.size) + crcWordBytes(block))) {
            if (checked)
                crc = copyWithCrc(table, crc, bytes, destination, block.size);
            else if (block.size == 4)
                std::memcpy(destination, bytes, 4); // a header word: no call for it
            else
                std::memcpy(destination, bytes, block.size);
            if (hasCrc)
                boardCrc = readLittleEndian(bytes + block.size);
        } else {
            // A block across the end of the common buffer.
            uint8_t word[4];
            if (!stream.read(destination, block.size, table, checked ? &crc : nullptr)
                || (hasCrc && !stream.read(word, 4, nullptr, nullptr))) {
                result = BlockResult::Failed;
                break;
            }
            if (hasCrc)
                boardCrc = readLittleEndian(word);
        }
        if (checked && ~crc != boardCrc && !crcWaived) {
            result = BlockResult::BadCrc;
            break;
        }
    }
    entries = finder;
    done = i;
    return result;
}

// The running CRC of a block (the board's word after it is its complement).
uint32_t crcOf(const ThreadState& state, const void* bytes, uint32_t size)
{
    return copyWithCrc(state.crcTable.data(), 0xFFFFFFFFu, static_cast<const uint8_t*>(bytes), nullptr, size);
}

// A body whose CRC word did not match: copied again from the board's window
// until a copy matches or two copies agree, then classified and reported.
bool retryBody(ThreadState& state, const BlockDescription& block, MemoryBlock& entry, uint32_t bankStart,
    uint32_t bScan, uint32_t slot)
{
    const int32_t type = state.config.halCardType;
    const auto card = static_cast<uint32_t>(state.card);
    const uint32_t crcAddress = block.offset + block.size;
    uint32_t word = 0;
    if (!ZENT_HAL_GetWord(type, card, crcAddress, &word))
        return false;
    uint32_t firmware = ~word;
    const uint32_t software = crcOf(state, entry.pointer, block.size);
    if (software == firmware)
        return true;

    if (!ZENT_HAL_BoardByteCopy(type, card, block.offset, entry.pointer, block.size))
        return false;
    uint32_t copy = crcOf(state, entry.pointer, block.size);
    uint32_t previous = copy;
    uint32_t kind = DC_BAD_SCAN_UNRECOVERED;
    if (copy == firmware)
        kind = DC_BAD_SCAN_RECOVERED;
    else if (copy == software) {
        kind = DC_BAD_SCAN_PSEUDO_RECOVERED;
        ZENT_LogLine(9, "CRC PSEUDO RECOVER firmware %x software %x ", firmware, software);
    } else {
        ZENT_LogLine(9, "CRC RETRIES firmware %x software dma %x software memcpy %x", firmware, software, copy);
        for (int32_t round = 1; round <= kCrcRetries; ++round) {
            if (!ZENT_HAL_GetWord(type, card, crcAddress, &word))
                return false;
            firmware = ~word;
            if (!ZENT_HAL_BoardByteCopy(type, card, block.offset, entry.pointer, block.size))
                return false;
            previous = copy;
            copy = crcOf(state, entry.pointer, block.size);
            ZENT_LogLine(9, "CRC retry %d firmware %x software %x", round, firmware, copy);
            if (copy == firmware || copy == previous)
                break;
        }
        if (copy == firmware)
            kind = DC_BAD_SCAN_RECOVERED;
        else if (copy == previous)
            kind = DC_BAD_SCAN_PSEUDO_RECOVERED;
    }

    const int counter = kind == DC_BAD_SCAN_RECOVERED ? DC_CRC_RECOVERED
        : kind == DC_BAD_SCAN_PSEUDO_RECOVERED        ? DC_CRC_PSEUDO_RECOVERED
                                                      : DC_CRC_UNRECOVERED;
    ++state.statistics.counters[counter];
    if (state.hook != nullptr) {
        const BadScanEvent event { bScan, slot, block.offset - bankStart, block.offset - bankStart + block.size, kind };
        state.hook(&event, nullptr, state.hookUser);
    }
    return true;
}

// Writes word into the record's header (a shared header word, or a gate
// body position) unless it is already there.
void putHeader(uint8_t* at, uint32_t word)
{
    std::memcpy(at, &word, 4);
}

// Hands the shape of a record, as the slot places depend on it (slots,
// samples, gate words and places, CRC words, trailer), piece by piece to
// visit(first, count).
template <typename Visit> void visitShape(const RawScan& record, Visit visit)
{
    const RawScanInternal& internal = *record.internal;
    const uint32_t slots = std::min<uint32_t>(record.aScansPerBScan, RAWSCAN_MAX_SLOTS);
    const uint32_t fields[] = { record.aScansPerBScan, record.storageMode, record.eightBitSamples,
        internal.gateBlockSize, internal.crcFlag, internal.trailerWords };
    visit(fields, std::size(fields));
    visit(record.samplesPerSlot, slots);
    visit(record.gateWordsPerSlot, slots);
    visit(internal.gateOffsetPerSlot, slots);
    visit(internal.slotOfAScan, slots);
    visit(internal.setsPerSlot, RAWSCAN_SELECTION_SLOTS);
}

// Whether the slot places of one kind (A-scan or gate) asked for an
// earlier record still hold for this one: no settings change reported since,
// and the same shape as the driver filled it in. Anything else forgets both
// kinds. The shape is compared where it lies and copied only when it differs.
bool knowsSlotPlaces(ThreadState& state, const RawScan& record, bool aScans)
{
    SlotPlaces& places = state.slotPlaces;
    const std::vector<uint32_t>& known = places.shape;
    std::size_t at = 0;
    bool same = true;
    visitShape(record, [&](const auto* first, std::size_t count) {
        same = same && count <= known.size() - at && std::equal(first, first + count, known.begin() + at);
        at += count;
    });
    same = same && at == known.size();
    const uint32_t generation = state.settingsGeneration.load();
    if (generation != places.generation || !same) {
        places.generation = generation;
        places.shape.clear();
        visitShape(record, [&](const auto* first, std::size_t count) {
            places.shape.insert(places.shape.end(), first, first + count);
        });
        places.aScansKnown = false;
        places.gatesKnown = false;
        return false;
    }
    return aScans ? places.aScansKnown : places.gatesKnown;
}

bool checkAScanHeaders(ThreadState& state, RawScan* record)
{
    const DCConfiguration& config = state.config;
    int32_t address = 0;
    if (!config.getAScanDataAddress(state.card, &address))
        return false;
    const auto blockSize = static_cast<uint32_t>(config.getAScanBlockSize(state.card));
    // The slots' offsets are the same in every B-scan of the record, and in
    // every record of its shape until the settings change.
    const std::vector<uint32_t>& slotOffsets = state.slotPlaces.aScanOffsets;
    if (!config.simulatedHeaders && record->aScanBScanCount != 0 && !knowsSlotPlaces(state, *record, true)) {
        state.slotPlaces.aScanOffsets.resize(record->aScansPerBScan);
        for (uint32_t slot = 0; slot < record->aScansPerBScan; ++slot)
            state.slotPlaces.aScanOffsets[slot]
                = static_cast<uint32_t>(config.getAScanOffset(state.card, static_cast<int32_t>(slot)));
        state.slotPlaces.aScansKnown = true;
    }
    BoardWords board(state);
    bool corrupt = false;
    bool desynchronised = false;
    for (uint32_t b = 0; b < record->aScanBScanCount; ++b) {
        const uint64_t base = static_cast<uint32_t>(address) + static_cast<uint64_t>(b) * blockSize;
        // The B-scan's list entries: slot s's header is entry 2s.
        MemoryBlock* entries = nullptr;
        if (record->aScansPerBScan != 0 && !RawScan_GetRawScanAScanHeader(record, 0, b, &entries))
            return fail(DC_InternalDataFormatError) != 0;
        for (uint32_t slot = 0; slot < record->aScansPerBScan; ++slot) {
            const MemoryBlock* header = entries + 2 * slot;
            if (header->pointer == nullptr || header->size < 4)
                return fail(DC_InternalDataFormatError) != 0;
            auto* recordHeader = static_cast<uint8_t*>(header->pointer);
            uint32_t word = RAWSCAN_ASCAN_HEADER + slot;
            if (config.simulatedHeaders)
                putHeader(recordHeader, word);
            else if (!board.read(base + slotOffsets[slot] - 4, &word))
                return false;
            int32_t looksLikeHeader = 0;
            if (RawScan_CheckAScanHeader(word, slot, &looksLikeHeader)) {
                ++state.statistics.counters[DC_CRC_ASCAN_HEADERS_RIGHT];
                continue;
            }
            putHeader(recordHeader, word);
            if (looksLikeHeader) {
                ++state.statistics.counters[DC_CRC_ASCAN_HEADERS_DESYNCHRONISED];
                desynchronised = true;
            } else {
                ++state.statistics.counters[DC_CRC_ASCAN_HEADERS_CORRUPT];
                corrupt = true;
            }
        }
    }
    if (corrupt)
        return fail(DC_InternalDataFormatError) != 0;
    if (desynchronised)
        return fail(DC_AScanDesynchronisation) != 0;
    return true;
}

bool checkGateHeaders(ThreadState& state, RawScan* record)
{
    const DCConfiguration& config = state.config;
    int32_t address = 0;
    if (!config.getGateDataAddress(state.card, &address))
        return false;
    const auto blockSize = static_cast<uint32_t>(config.getGateBlockSize(state.card));
    const uint32_t slots = std::min<uint32_t>(record->aScansPerBScan, RAWSCAN_MAX_SLOTS);
    // The slots' gate sets and offsets, the same in every B-scan of the
    // record, and in every record of its shape until the settings change.
    SlotPlaces& places = state.slotPlaces;
    if (record->bScanCount != 0 && !knowsSlotPlaces(state, *record, false)) {
        places.gateSets.resize(slots);
        places.gateOffsets.resize(slots);
        for (uint32_t slot = 0; slot < slots; ++slot) {
            places.gateSets[slot]
                = static_cast<uint16_t>(config.getSetsPerSlot(state.card, static_cast<int32_t>(slot)));
            places.gateOffsets[slot]
                = static_cast<uint32_t>(config.getGateOffset(state.card, static_cast<int32_t>(slot)));
        }
        places.gatesKnown = true;
    }
    // In peak mode the board reports each valid time of flight one sample
    // late. Which words of a slot's set need that put right (the places,
    // among the slot's words, of its enabled gates in peak mode) is the same
    // in every set, so it is worked out once per slot.
    struct PeakWords {
        uint8_t count = 0;
        uint8_t at[RAWSCAN_GATES_PER_SLOT] = {};
    };
    PeakWords peakWords[RAWSCAN_MAX_SLOTS];
    if (record->bScanCount != 0) {
        for (uint32_t slot = 0; slot < slots; ++slot) {
            PeakWords& peak = peakWords[slot];
            const uint32_t gateWords = record->gateWordsPerSlot[slot];
            uint32_t n = 0;
            for (uint32_t gate = 0; gate < RAWSCAN_GATES_PER_SLOT && n < gateWords; ++gate) {
                const GateDescription& description = record->gates[slot][gate];
                if (description.enabled != 1)
                    continue;
                if (description.peakMode != 0)
                    peak.at[peak.count++] = static_cast<uint8_t>(n);
                ++n;
            }
        }
    }
    BoardWords board(state);
    bool corrupt = false;
    bool desynchronised = false;
    for (uint32_t b = 0; b < record->bScanCount; ++b) {
        MemoryBlock* body = nullptr;
        if (!RawScan_GetRawScanGateValuesBody(record, b, &body) || body->pointer == nullptr)
            return fail(DC_InternalDataFormatError) != 0;
        auto* bytes = static_cast<uint8_t*>(body->pointer);
        const uint64_t base = static_cast<uint32_t>(address) + static_cast<uint64_t>(b) * blockSize;
        uint32_t index = 0;
        for (uint32_t slot = 0; slot < slots; ++slot) {
            const uint16_t sets = places.gateSets[slot];
            const uint32_t gateWords = record->gateWordsPerSlot[slot];
            const uint32_t first = places.gateOffsets[slot];
            const PeakWords& peak = peakWords[slot];
            for (uint32_t set = 0; set < sets; ++set, ++index) {
                const uint64_t offset = first + static_cast<uint64_t>(4 * gateWords + 4) * set - 4;
                if (offset + 4 + 4ull * gateWords > body->size)
                    return fail(DC_InternalDataFormatError) != 0;
                uint32_t word = RAWSCAN_GATE_HEADER + index;
                if (config.simulatedHeaders)
                    putHeader(bytes + offset, word);
                else if (!board.read(base + offset, &word))
                    return false;
                int32_t looksLikeHeader = 0;
                if (RawScan_CheckCScanHeader(word, index, &looksLikeHeader))
                    ++state.statistics.counters[DC_CRC_GATE_HEADERS_RIGHT];
                else {
                    putHeader(bytes + offset, word);
                    if (looksLikeHeader) {
                        ++state.statistics.counters[DC_CRC_GATE_HEADERS_DESYNCHRONISED];
                        desynchronised = true;
                    } else {
                        ++state.statistics.counters[DC_CRC_GATE_HEADERS_CORRUPT];
                        corrupt = true;
                    }
                }
                for (uint32_t p = 0; p < peak.count; ++p) {
                    uint8_t* at = bytes + offset + 4 + 4 * peak.at[p];
                    uint32_t value = 0;
                    std::memcpy(&value, at, 4);
                    if (value & (1u << 28)) {
                        value = (value & ~0x7FFFu) | ((value - 1) & 0x7FFFu);
                        std::memcpy(at, &value, 4);
                    }
                }
            }
        }
    }
    if (corrupt)
        return fail(DC_InternalDataFormatError) != 0;
    if (desynchronised)
        return fail(DC_CScanDesynchronisation) != 0;
    return true;
}

// Makes the record's block descriptions and list of one kind and places the
// descriptions on the board from the address the driver gives.
bool prepareBlocks(ThreadState& state, RawScan* record, bool aScans, Descriptions& descriptions, int32_t& address)
{
    const bool described = aScans
        ? RawScan_CreateRawScanBScanDescriptions(record, descriptions.out(), descriptions.outCount())
        : RawScan_CreateRawGateValueDescriptions(record, descriptions.out(), descriptions.outCount());
    if (!described)
        return false;
    if (!(aScans ? RawScan_AllocRawScanDataAMemoryBlockNode(record) : RawScan_AllocRawScanDataBMemoryBlockNode(record)))
        return false;
    if (!(aScans ? state.config.getAScanDataAddress(state.card, &address)
                 : state.config.getGateDataAddress(state.card, &address)))
        return false;
    if (!placeDescriptions(descriptions.items(), descriptions.count(), static_cast<uint32_t>(address)))
        return fail(DC_InternalDataFormatError) != 0;
    return true;
}

} // namespace

std::int32_t downloadAScanData(ThreadState& state, RawScan* record)
{
    Descriptions descriptions;
    int32_t address = 0;
    if (!prepareBlocks(state, record, true, descriptions, address))
        return 0;
    BlockDescription* blocks = descriptions.items();
    const uint32_t count = descriptions.count();

    const uint32_t perBScan = 2 * record->aScansPerBScan + 1;
    EntryFinder entries(record, true, perBScan);
    uint32_t done = 0;
    while (done < count) {
        const BlockResult result = downloadBlocks(state, blocks, done, count, entries, done);
        if (result == BlockResult::Done)
            break;
        if (result == BlockResult::Failed)
            return 0;
        // Only A-scan bodies (odd positions in a B-scan) carry CRC words.
        const uint32_t position = done % perBScan;
        MemoryBlock* entry = entries.find(done);
        if (position % 2 == 0 || entry == nullptr)
            return fail(DC_BadBlockCRC);
        if (!retryBody(state, blocks[done], *entry, static_cast<uint32_t>(address), done / perBScan, position / 2))
            return 0;
        ++done;
    }

    state.statistics.counters[DC_CRC_ASCANS] += static_cast<uint64_t>(record->aScanBScanCount) * record->aScansPerBScan;
    if (!checkAScanHeaders(state, record))
        return 0;
    if (state.config.isSignMagnitude(state.card))
        RawScan_ConvertRawScanFromSignMagToTwosComp(record);
    return 1;
}

std::int32_t downloadGateData(ThreadState& state, RawScan* record)
{
    Descriptions descriptions;
    int32_t address = 0;
    if (!prepareBlocks(state, record, false, descriptions, address))
        return 0;
    BlockDescription* blocks = descriptions.items();
    const uint32_t count = descriptions.count();
    const uint32_t perBScan = record->internal->trailerWords != 0 ? 2 : 1;
    EntryFinder entries(record, false, perBScan);
    uint32_t done = 0;
    const BlockResult result = downloadBlocks(state, blocks, 0, count, entries, done);
    if (result == BlockResult::BadCrc)
        return fail(DC_BadBlockCRC);
    if (result == BlockResult::Failed)
        return 0;
    if (done < count)
        return fail(DC_NotAllBlocksDMAOK);
    return checkGateHeaders(state, record) ? 1 : 0;
}

std::int32_t downloadBank(ThreadState& state, RawScan* record)
{
    const DCConfiguration& config = state.config;
    const Clock::time_point start = Clock::now();
    int32_t unused = 0;
    int32_t count = 0;
    if (!config.prepareDownload(state.card, &unused) || !config.getBankBScanCount(state.card, &count))
        return 0;
    if (count <= 0)
        return fail(DC_InvalidNumberOfBScansInBank);
    if (!config.fillRecord(state.card, record, 1))
        return 0;
    record->cardIndex = static_cast<uint32_t>(state.card);

    const bool done = downloadAScanData(state, record) && (record->storageMode == 0 || downloadGateData(state, record));
    if (!done)
        freeLists(record);

    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = seconds > 0 ? count / seconds : static_cast<double>(INT32_MAX);
    state.bScansPerSecond = static_cast<int32_t>(std::min(rate, static_cast<double>(INT32_MAX)));
    return done ? 1 : 0;
}

} // namespace dc

extern "C" {

int32_t DC_GetCRCStatistics(int32_t card, DCCRCStatistics* statistics)
{
    if (statistics == nullptr)
        return dc::fail(DC_FatalError);
    return dc::underCardLock(card, [&](ThreadState& state) {
        *statistics = state.statistics;
        return 1;
    });
}

int32_t DC_ResetCRCStatistics(int32_t card)
{
    return dc::underCardLock(card, [](ThreadState& state) {
        state.statistics = DCCRCStatistics {};
        return 1;
    });
}

int32_t DC_SetCRCBadScanHook(int32_t card, DCBadScanHook hook, void* userValue)
{
    return dc::underCardLock(card, [&](ThreadState& state) {
        state.hook = hook;
        state.hookUser = userValue;
        return 1;
    });
}

} // extern "C"
