#pragma once

// The firing tables of a linear array probe. For each A-scan of a B-scan the
// board fires an aperture of neighbouring elements; the tables say how many
// A-scans a B-scan has, which element starts the aperture of each A-scan
// position, and in which order the positions are fired: straight along the
// array, or interleaved in four passes so that consecutive firings lie far
// apart (0, k, 2k, 3k, 1, k + 1, ... with k = ceil(N / 4)).
//
// The board loads the tables into the driver and uses the A-scans per B-scan
// as the height of live C-scans; the settings, the storage and the
// application build instances of their own to know the same numbers.
//
// buildTables reads the probe settings of a state (the Shared block or the
// master state of an instance): NumberArrayElementsAbsolute (9), the
// element pitch ratio ElPchRt (31), FirstTransducerLine (32),
// OptimiseExcitationPattern (16), LeadInElements (786) and LeadOutElements
// (787). Rebuilding zeroes the element table first; the A-scan index table
// keeps its entries beyond the new number of A-scans.
//
// Both tables hold 128 slots. Every reader throws
// ZENTExceptionPingPongTablesNotBuilt before the first buildTables; the two
// table readers throw ZENTExceptionSequenceInvalidIndex for a slot outside
// 0-127. A plain object of its owner's thread: no locking.

#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"

#include <cstdint>

class ZENTVQState;

ZENT_DECLARE_EXCEPTION(ZENTExceptionPingPongTablesNotBuilt, ZENTException, "ZENTExceptionPingPongTablesNotBuilt")

class ZENTVQPingPong : public ZENTObject {
public:
    // The slots of each table.
    static constexpr std::uint32_t tableSize = 128;
    // The passes of the interleaved order.
    static constexpr std::int32_t interleavePasses = 4;

    // Both tables 128 zeros, every number 0, not built.
    ZENTVQPingPong();
    ~ZENTVQPingPong() override = default;

    // Reads the probe settings of state and fills the tables. A setting the
    // state does not hold, or one that does not convert to its unit, throws
    // the settings model's exception and leaves the tables as they were.
    // More than 128 A-scans per B-scan throw ZENTExceptionSequenceInvalidIndex
    // while filling.
    void buildTables(const ZENTVQState& state);

    std::int32_t getNumberOfAScansPerBScan() const;
    std::int32_t getNumberOfElements() const;
    // The element that starts the aperture fired in slot.
    std::int32_t getSequenceElement(std::int32_t slot) const;
    // The A-scan position fired in slot.
    std::int32_t getAScanIndex(std::int32_t slot) const;
    // position x step + lead-in + element offset.
    std::int32_t getFirstElementOfAScan(std::int32_t position) const;

private:
    void checkBuilt() const;
    void clearElements();
    // getFirstElementOfAScan without the check.
    std::int32_t firstElementOf(std::int32_t position) const;
    // Element entries all 0, then slot s fires position s.
    void fillLinearOrder();
    // Element entries all 0, then the positions in four interleaved passes.
    void fillInterleavedOrder();

    bool m_built = false;
    std::int32_t m_usableElements = 0;
    std::int32_t m_totalElements = 0;
    std::int32_t m_aScansPerBScan = 0;
    std::int32_t m_step = 0;
    std::int32_t m_leadInElements = 0;
    std::int32_t m_leadOutElements = 0;
    std::int32_t m_elementOffset = 0;
    std::int32_t m_interleave = 0;
    std::int32_t m_interleaveFactor = 0;
    ZENTSequence<std::int32_t> m_elements { tableSize };
    ZENTSequence<std::int32_t> m_aScanIndices { tableSize };
};
