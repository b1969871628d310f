#pragma once

// The raw gate words the board keeps while a scan runs: for every cell
// (u, v) of the scan image, the words of the A-scan last accepted for that
// cell, one 32-bit word per enabled gate. At the end of the scan the board
// decodes the whole store into an amplitude and a time-of-flight C-scan per
// gate. The store does not interpret the words.
//
// A dense grid of U x V cells of G words each, in one allocation: cell
// (u, v) is the G words from word (u x V + v) x G, so the cells of one u are
// consecutive and word k of a cell is the word of the k-th enabled gate. A
// written word is never 0 (its tag bits are binary 10), so a cell whose
// first word is 0 has not been written since the store was sized.
//
// The board touches every accepted cell once per raw scan record: access is
// bare address arithmetic. Callers pass u < U, v < V and k < G (debug builds
// assert it). Used by the board's thread alone: no locking.

#include "ZENTObject.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

class ZENTTarnelBoardGatedRawDataStore : public ZENTObject {
public:
    // The words asked for do not fit in the address space: a kind of the
    // runtime's out-of-memory exception, with a text saying what was asked.
    class SizeTooLarge : public std::bad_array_new_length {
    public:
        SizeTooLarge(std::uint32_t u, std::uint32_t v, std::uint32_t g);
        const char* what() const noexcept override { return m_text.c_str(); }

    private:
        std::string m_text;
    };

    // No words, every size 0.
    ZENTTarnelBoardGatedRawDataStore() = default;
    ~ZENTTarnelBoardGatedRawDataStore() override = default;

    ZENTTarnelBoardGatedRawDataStore(const ZENTTarnelBoardGatedRawDataStore&) = delete;
    ZENTTarnelBoardGatedRawDataStore& operator=(const ZENTTarnelBoardGatedRawDataStore&) = delete;

    // Frees the words and makes u x v x g new ones, all 0; (0, 0, 0) only
    // releases the memory (when a scan ends). A size beyond the address
    // space throws SizeTooLarge and leaves the store as it was; a failing
    // allocation throws std::bad_alloc and leaves an empty store.
    void allocate(std::uint32_t u, std::uint32_t v, std::uint32_t g);

    // The first word of cell (u, v); the caller reads or writes up to G
    // words from there.
    std::uint32_t* getCell(std::uint32_t u, std::uint32_t v) const { return m_words.get() + cellStart(u, v); }
    std::uint32_t getWord(std::uint32_t u, std::uint32_t v, std::uint32_t k) const
    {
        assert(k < m_g);
        return m_words[cellStart(u, v) + k];
    }
    void setWord(std::uint32_t u, std::uint32_t v, std::uint32_t k, std::uint32_t word)
    {
        assert(k < m_g);
        m_words[cellStart(u, v) + k] = word;
    }

    std::uint32_t getNumberOfGates() const { return m_g; }
    std::uint32_t getNumberOfUCells() const { return m_u; }
    std::uint32_t getNumberOfVCells() const { return m_v; }

private:
    // The index of the first word of cell (u, v).
    std::size_t cellStart(std::uint32_t u, std::uint32_t v) const
    {
        assert(u < m_u && v < m_v);
        return (std::size_t(u) * m_v + v) * m_g;
    }

    std::uint32_t m_u = 0;
    std::uint32_t m_v = 0;
    std::uint32_t m_g = 0;
    std::unique_ptr<std::uint32_t[]> m_words;
};
