#pragma once

// The memory of the A-scan rows a generic data store allocates itself. A
// store read from a file or filled by a scan holds tens of thousands of
// rows of one length; taking each from the heap on its own costs far more
// than the samples' copy (the heap grows a page at a time, each new page a
// fault), so rows are carved from large blocks, one run of blocks per row
// length, and a released row waits on its length's free list for the next
// row of that length. The blocks go back when the pool is cleared or
// destroyed: the large ones (2 MiB and more) to a reserve shared by every
// pool, of at most 256 MiB, from which the next pool's large blocks are
// taken before new memory is asked for; the rest to the system.
//
// Rows start on 16-byte boundaries, as the heap's own would. Under
// AddressSanitizer a poisoned gap follows every row and free rows are
// poisoned, so that an overrun from one row into its neighbour is still
// reported. Not thread safe: it belongs to its store and follows the
// store's locking.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZENTVQRowPool {
public:
    ZENTVQRowPool() = default;
    ~ZENTVQRowPool() { clear(); }
    ZENTVQRowPool(const ZENTVQRowPool&) = delete;
    ZENTVQRowPool& operator=(const ZENTVQRowPool&) = delete;

    // A row of numberOfSamples samples (at least one), its content
    // undefined; null when no memory can be had.
    std::int16_t* allocate(std::uint32_t numberOfSamples);
    // Takes back a row allocate gave; false (and nothing done) for an
    // address no block of the pool holds and for a row already taken back
    // (or never given out).
    bool release(std::int16_t* row);
    // The rows given out and not taken back.
    std::size_t getRowsGivenOut() const { return m_rowsGivenOut; }
    // Frees every block: every row given out is gone.
    void clear();

    // The bytes the blocks hold, given out or not.
    std::size_t getReservedBytes() const { return m_reservedBytes; }

private:
    struct Block {
        char* begin;
        char* end;
        std::size_t lengthClass; // index into m_lengths
        // One bit per row of the block: set while the row is given out.
        std::vector<std::uint64_t> givenOut;
    };
    struct Length {
        std::uint32_t samples;
        std::size_t stride;
        std::vector<std::int16_t*> freeRows;
        char* cursor = nullptr;
        char* limit = nullptr;
        std::size_t nextBlockRows = 16;
    };

    Length& lengthFor(std::uint32_t samples);
    bool addBlock(std::size_t lengthClass);
    Block* blockOf(const void* row);
    // Marks row (of block) given out or back; false when it already was.
    bool mark(Block& block, const std::int16_t* row, bool givenOut);

    std::vector<Block> m_blocks; // by begin address
    std::vector<Length> m_lengths;
    std::size_t m_reservedBytes = 0;
    std::size_t m_rowsGivenOut = 0;
};
