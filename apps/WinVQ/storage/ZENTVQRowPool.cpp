// Row blocks of the generic data store: carving, free lists and the
// sanitizer's view of them.
#include "ZENTVQRowPool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>

#if defined(WINVQ_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define WINVQ_ROW_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define WINVQ_ROW_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
constexpr std::size_t rowGap = 16;
#else
#define WINVQ_ROW_POOL_POISON(address, size) ((void)(address), (void)(size))
#define WINVQ_ROW_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
constexpr std::size_t rowGap = 0;
#endif

namespace {

constexpr std::size_t rowAlignment = 16;
// Blocks grow from 16 rows, doubling, up to about this size, so that a
// small store reserves little and a large one takes few blocks.
constexpr std::size_t largestBlockBytes = std::size_t(8) << 20;
constexpr std::size_t hugePageBytes = std::size_t(2) << 20;
// The most the large blocks of cleared pools may hold while they wait for
// another pool.
constexpr std::size_t reserveMostBytes = std::size_t(256) << 20;

// Large blocks of pools that were cleared or destroyed. Loading a scan file
// or starting a scan fills a new store with tens of megabytes of rows; on
// fresh memory most of that time is the system zeroing and mapping pages,
// so a store's large blocks wait here (up to reserveMostBytes, the rest
// freed) for the next store's instead of going back to the system. A block
// is held by one pool or by the reserve, never both; it is kept poisoned
// under AddressSanitizer, so a row of a gone store is still reported if
// used. Shared by every store, on any thread: one lock, taken once per
// block of megabytes.
class BlockReserve {
public:
    // Keeps the block; false (and nothing kept) when the reserve is full.
    bool keep(char* begin, std::size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (bytes > reserveMostBytes - m_bytes) {
            return false;
        }
        m_blocks.push_back({ begin, bytes });
        m_bytes += bytes;
        return true;
    }

    // The smallest block of at least bytes and less than twice as many
    // (a larger one would sit mostly unused), or null.
    char* take(std::size_t bytes, std::size_t& taken)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto best = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            if (it->bytes >= bytes && it->bytes / 2 < bytes && (best == m_blocks.end() || it->bytes < best->bytes)) {
                best = it;
            }
        }
        if (best == m_blocks.end()) {
            return nullptr;
        }
        char* begin = best->begin;
        taken = best->bytes;
        m_bytes -= best->bytes;
        *best = m_blocks.back();
        m_blocks.pop_back();
        return begin;
    }

private:
    struct Kept {
        char* begin;
        std::size_t bytes;
    };
    std::mutex m_mutex;
    std::vector<Kept> m_blocks;
    std::size_t m_bytes = 0;
};

// Never destroyed: pools of static stores may be cleared after every other
// static object has gone.
BlockReserve& blockReserve()
{
    static BlockReserve* const reserve = new BlockReserve;
    return *reserve;
}

} // namespace

ZENTVQRowPool::Length& ZENTVQRowPool::lengthFor(std::uint32_t samples)
{
    for (Length& length : m_lengths) {
        if (length.samples == samples) {
            return length;
        }
    }
    Length length;
    length.samples = samples;
    const std::size_t bytes = std::size_t(samples) * sizeof(std::int16_t) + rowGap;
    length.stride = (bytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    m_lengths.push_back(std::move(length));
    return m_lengths.back();
}

bool ZENTVQRowPool::addBlock(std::size_t lengthClass)
{
    Length& length = m_lengths[lengthClass];
    const std::size_t most = std::max<std::size_t>(1, largestBlockBytes / length.stride);
    std::size_t rows = std::min(length.nextBlockRows, most);
    std::size_t bytes = rows * length.stride;
    char* begin = nullptr;
    if (bytes >= hugePageBytes) {
        // Large blocks on huge pages where the system has them: a fault per
        // 2 MiB instead of one per 4 KiB page when the rows are first
        // written, which is most of a large file's load.
        bytes = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
        std::size_t taken = 0;
        begin = blockReserve().take(bytes, taken);
        if (begin != nullptr) {
            bytes = taken;
        } else {
            begin = static_cast<char*>(std::aligned_alloc(hugePageBytes, bytes));
#if defined(MADV_HUGEPAGE)
            if (begin != nullptr) {
                madvise(begin, bytes, MADV_HUGEPAGE);
            }
#endif
        }
        rows = bytes / length.stride;
    } else {
        begin = static_cast<char*>(std::aligned_alloc(rowAlignment, bytes));
    }
    if (begin == nullptr) {
        return false;
    }
    WINVQ_ROW_POOL_POISON(begin, bytes);
    Block block { begin, begin + bytes, lengthClass, std::vector<std::uint64_t>((rows + 63) / 64, 0) };
    const auto at = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), block, [](const Block& a, const Block& b) { return a.begin < b.begin; });
    m_blocks.insert(at, std::move(block));
    length.cursor = begin;
    length.limit = begin + rows * length.stride;
    length.nextBlockRows = std::min(rows * 2, most);
    m_reservedBytes += bytes;
    return true;
}

std::int16_t* ZENTVQRowPool::allocate(std::uint32_t numberOfSamples)
{
    if (numberOfSamples == 0) {
        numberOfSamples = 1;
    }
    Length& length = lengthFor(numberOfSamples);
    std::int16_t* row = nullptr;
    if (!length.freeRows.empty()) {
        row = length.freeRows.back();
        length.freeRows.pop_back();
    } else {
        if (length.cursor == length.limit && !addBlock(std::size_t(&length - m_lengths.data()))) {
            return nullptr;
        }
        row = reinterpret_cast<std::int16_t*>(length.cursor);
        length.cursor += length.stride;
    }
    mark(*blockOf(row), row, true);
    ++m_rowsGivenOut;
    WINVQ_ROW_POOL_UNPOISON(row, std::size_t(numberOfSamples) * sizeof(std::int16_t));
    return row;
}

bool ZENTVQRowPool::mark(Block& block, const std::int16_t* row, bool givenOut)
{
    const std::size_t index
        = std::size_t(reinterpret_cast<const char*>(row) - block.begin) / m_lengths[block.lengthClass].stride;
    std::uint64_t& word = block.givenOut[index / 64];
    const std::uint64_t bit = std::uint64_t(1) << (index % 64);
    if (((word & bit) != 0) == givenOut) {
        return false;
    }
    word ^= bit;
    return true;
}

ZENTVQRowPool::Block* ZENTVQRowPool::blockOf(const void* row)
{
    const char* address = static_cast<const char*>(row);
    auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), address, [](const char* a, const Block& block) { return a < block.begin; });
    if (after == m_blocks.begin()) {
        return nullptr;
    }
    Block& block = *(after - 1);
    return address < block.end ? &block : nullptr;
}

bool ZENTVQRowPool::release(std::int16_t* row)
{
    Block* block = row != nullptr ? blockOf(row) : nullptr;
    if (block == nullptr) {
        return false;
    }
    Length& length = m_lengths[block->lengthClass];
    const auto offset = std::size_t(reinterpret_cast<char*>(row) - block->begin);
    // Past the block's last whole row lies no row (a huge block's tail).
    if (offset % length.stride != 0 || offset / length.stride >= block->givenOut.size() * 64
        || !mark(*block, row, false)) {
        return false;
    }
    --m_rowsGivenOut;
    WINVQ_ROW_POOL_POISON(row, length.stride);
    length.freeRows.push_back(row);
    return true;
}

void ZENTVQRowPool::clear()
{
    for (const Block& block : m_blocks) {
        const auto bytes = std::size_t(block.end - block.begin);
        if (bytes >= hugePageBytes) {
            // Its rows are all gone: poisoned as a whole while it waits.
            WINVQ_ROW_POOL_POISON(block.begin, bytes);
            if (blockReserve().keep(block.begin, bytes)) {
                continue;
            }
        }
        WINVQ_ROW_POOL_UNPOISON(block.begin, bytes);
        std::free(block.begin);
    }
    m_blocks.clear();
    m_lengths.clear();
    m_reservedBytes = 0;
    m_rowsGivenOut = 0;
}
