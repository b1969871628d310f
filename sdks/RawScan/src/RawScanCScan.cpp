#include "RawScanExtract.h"
#include "RawScanPrivate.h"

#include <algorithm>

using namespace rawscan;

namespace {

constexpr int32_t scaleShift = 15;

// One step of a checked program: an operator, or a gate operand naming the
// word's place after the slot's header and the field it takes.
struct Step {
    enum Kind { add, subtract, divide, multiply, timeOfFlight, amplitude } kind;
    uint32_t word;
};

// A program checked once for the whole grid. The stack depth of every step
// depends on the program alone, so a program that would underflow or leave
// nothing is refused before any cell is computed.
struct Program {
    Step steps[RAWSCAN_MAX_PROGRAM_TOKENS];
    uint32_t length = 0;
    int32_t shift = 0;
    int32_t error = 0; // code the first cell fails with, 0 when valid
};

Program compile(const int32_t* tokens, const int32_t (&wordOfGate)[RAWSCAN_GATES_PER_SLOT])
{
    Program program;
    for (uint32_t i = 0; i < RAWSCAN_MAX_PROGRAM_TOKENS && tokens[i] != RAWSCAN_TOKEN_END; ++i) {
        if (tokens[i] == RAWSCAN_TOKEN_DIVIDE) {
            program.shift = scaleShift;
            break;
        }
    }
    uint32_t depth = 0;
    for (uint32_t i = 0; i < RAWSCAN_MAX_PROGRAM_TOKENS; ++i) {
        const int32_t token = tokens[i];
        if (token == RAWSCAN_TOKEN_END)
            break;
        if (token >= RAWSCAN_TOKEN_ADD && token <= RAWSCAN_TOKEN_MULTIPLY) {
            if (depth < 2) {
                program.error = RawScan_CScanInvalidProgram;
                return program;
            }
            --depth;
            program.steps[program.length++] = { static_cast<Step::Kind>(token), 0 };
        } else if (token >= 256 && token <= 278) {
            // 256, 257 and 274 to 278 name no gate 0 to 7.
            const int32_t gate = (token - 258) / 2;
            if (token < 258 || gate >= RAWSCAN_GATES_PER_SLOT || wordOfGate[gate] < 0) {
                program.error = RawScan_CScanNoSuchGate;
                return program;
            }
            ++depth;
            program.steps[program.length++]
                = { (token & 1) ? Step::amplitude : Step::timeOfFlight, static_cast<uint32_t>(wordOfGate[gate]) };
        } else {
            program.error = RawScan_CScanInvalidProgram; // operator 4 and anything unknown
            return program;
        }
    }
    if (depth == 0)
        program.error = RawScan_CScanInvalidProgram;
    return program;
}

int32_t wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t operandOf(uint32_t word, Step::Kind kind)
{
    if (kind == Step::timeOfFlight) {
        if (!(word & (1u << 28)))
            return 0;
        const auto tof = static_cast<int32_t>(word & 0x7FFFu);
        return (tof & 0x4000) ? tof - 0x8000 : tof;
    }
    if (!(word & (1u << 29)))
        return 0;
    const auto amplitude = static_cast<int32_t>((word >> 16) & 0xFFFu);
    return (amplitude & 0x800) ? amplitude - 0x1000 : amplitude;
}

// The field an operand step takes from one slot's gate words; false when
// its word lies outside the body or the slot has fewer words than the gate
// needs.
inline bool readOperand(const Step& step, const MemoryBlock& body, uint64_t firstWord, uint32_t wordsInSlot,
    int32_t& operand, int32_t& code)
{
    uint32_t word = 0;
    if (step.word >= wordsInSlot) {
        code = RawScan_CScanNoSuchGate;
        return false;
    }
    if (!readWord(body, firstWord + 4ull * step.word, word)) {
        code = RawScan_BlockOverrun;
        return false;
    }
    operand = operandOf(word, step.kind);
    return true;
}

// Runs the program over one slot's gate words; false when a word lies
// outside the body or the slot has fewer words than a gate needs.
bool evaluate(const Program& program, const MemoryBlock& body, uint64_t firstWord, uint32_t wordsInSlot,
    int32_t& result, int32_t& code)
{
    // A lone operand, the usual program, is its field: no divide, so no
    // scale, and nothing to wrap.
    if (program.length == 1 && program.shift == 0)
        return readOperand(program.steps[0], body, firstWord, wordsInSlot, result, code);
    int64_t stack[RAWSCAN_MAX_PROGRAM_TOKENS];
    uint32_t depth = 0;
    for (uint32_t i = 0; i < program.length; ++i) {
        const Step& step = program.steps[i];
        if (step.kind == Step::timeOfFlight || step.kind == Step::amplitude) {
            int32_t operand = 0;
            if (!readOperand(step, body, firstWord, wordsInSlot, operand, code))
                return false;
            stack[depth++] = wrap(static_cast<int64_t>(operand) * (int64_t { 1 } << program.shift));
            continue;
        }
        int64_t t = stack[--depth];
        const int64_t m = stack[--depth];
        int64_t value = 0;
        if (m != 0 && t != 0) {
            switch (step.kind) {
            case Step::add:
                value = m + t;
                break;
            case Step::subtract:
                value = m - t;
                break;
            case Step::divide:
                t >>= program.shift;
                value = t == 0 ? 0 : m / t;
                break;
            default:
                t >>= program.shift;
                value = m * t;
                break;
            }
        }
        stack[depth++] = wrap(value);
    }
    result = static_cast<int32_t>(stack[depth - 1]);
    return true;
}

} // namespace

extern "C" int32_t RawScan_ExtractCScan(const int32_t* tokens, uint32_t firstBScan, uint32_t numberOfBScans,
    RawScan* record, CScanGrid* grid, uint32_t maxAScans, uint32_t maxBScans)
{
    if (!record || !tokens || !grid)
        return fail(RawScan_NullArgument);
    if (!record->internal || !record->internal->gateData)
        return fail(RawScan_CScanNoGateData);
    const RawScanInternal& internal = *record->internal;
    if (static_cast<uint64_t>(firstBScan) + numberOfBScans > record->bScanCount)
        return fail(RawScan_CScanInvalidBounds);
    const uint32_t count = numberOfBScans ? numberOfBScans : record->bScanCount - firstBScan;
    if (record->sequencedData)
        return fail(RawScan_CScanSequenced);
    // Gate operands are numbered by the enabled gates of slot 0.
    int32_t wordOfGate[RAWSCAN_GATES_PER_SLOT];
    int32_t enabled = 0;
    for (uint32_t g = 0; g < RAWSCAN_GATES_PER_SLOT; ++g) {
        const GateDescription& gate = record->gates[0][g];
        wordOfGate[g] = gate.enabled == 1 ? enabled++ : -1;
        if (gate.ownValidity == 0)
            return fail(RawScan_CScanNoSuchGate);
    }
    if (record->storageMode == 0)
        return fail(RawScan_CScanNoCScanData);
    const uint32_t n = record->aScansPerBScan;
    if (n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_CScanHeaderCorrupt);
    if (maxAScans > 0 && maxBScans > 0) {
        if (!grid->rows)
            return fail(RawScan_NullArgument);
        for (uint32_t i = 0; i < maxAScans; ++i)
            if (!grid->rows[i])
                return fail(RawScan_NullArgument);
    }

    const Program program = compile(tokens, wordOfGate);
    const uint32_t columns = std::min(count, maxBScans);
    const uint32_t rows = std::min(n, maxAScans);
    // What every cell reads of the record, taken once: the compiler must
    // assume a cell's store could change anything reachable from the record.
    const uint16_t* const slotOfAScan = internal.slotOfAScan;
    const uint32_t* const offsetPerSlot = internal.gateOffsetPerSlot;
    const uint32_t* const wordsPerSlot = record->gateWordsPerSlot;
    int32_t* const* const targets = grid->rows;
    for (uint32_t q = 0; q < columns; ++q) {
        const MemoryBlock* entries = findBScan(internal.gateData, gateEntriesPerBScan, firstBScan + q);
        if (!entries)
            return fail(RawScan_CScanInvalidBounds); // the record counts more B-scans than it holds
        const MemoryBlock body = entries[0];
        for (uint32_t i = 0; i < rows; ++i) {
            const uint32_t slot = slotOfAScan[i];
            if (slot >= RAWSCAN_MAX_SLOTS || offsetPerSlot[slot] < 4)
                return fail(RawScan_CScanHeaderCorrupt);
            const uint64_t firstWord = offsetPerSlot[slot];
            const uint32_t wordsInSlot = wordsPerSlot[slot];
            uint32_t header = 0;
            if (!readWord(body, firstWord - 4, header))
                return fail(RawScan_CScanHeaderCorrupt);
            int32_t isHeader = 0;
            if (!checkHeader(RAWSCAN_GATE_HEADER, header, slot, &isHeader))
                return fail(isHeader ? RawScan_CScanDesynchronised : RawScan_CScanHeaderCorrupt);
            if (program.error)
                return fail(program.error);
            int32_t cell = 0;
            int32_t code = 0;
            if (!evaluate(program, body, firstWord, wordsInSlot, cell, code))
                return fail(code);
            targets[i][q] = cell;
        }
    }
    // The cells past those computed, when there are any. A grid of no
    // columns has none, and its rows need not be there.
    if (maxBScans > 0 && (columns < maxBScans || rows < maxAScans)) {
        for (uint32_t i = 0; i < maxAScans; ++i) {
            const uint32_t from = i < rows ? columns : 0;
            std::fill(targets[i] + from, targets[i] + maxBScans, 0);
        }
    }
    grid->aScans = n;
    grid->bScans = record->bScanCount;
    grid->scale = program.shift ? 32768u : 1u;
    return 1;
}
