// Row blocks of the generic data store: carving, free lists and the
// sanitizer's view of them.
#include "ZENTVQRowPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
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
        rows = bytes / length.stride;
        begin = static_cast<char*>(std::aligned_alloc(hugePageBytes, bytes));
#if defined(MADV_HUGEPAGE)
        if (begin != nullptr) {
            madvise(begin, bytes, MADV_HUGEPAGE);
        }
#endif
    } else {
        begin = static_cast<char*>(std::aligned_alloc(rowAlignment, bytes));
    }
    if (begin == nullptr) {
        return false;
    }
    WINVQ_ROW_POOL_POISON(begin, bytes);
    const Block block { begin, begin + bytes, lengthClass };
    m_blocks.insert(std::upper_bound(m_blocks.begin(), m_blocks.end(), block,
                        [](const Block& a, const Block& b) { return a.begin < b.begin; }),
        block);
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
    WINVQ_ROW_POOL_UNPOISON(row, std::size_t(numberOfSamples) * sizeof(std::int16_t));
    return row;
}

const ZENTVQRowPool::Block* ZENTVQRowPool::blockOf(const void* row) const
{
    const char* address = static_cast<const char*>(row);
    auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), address,
        [](const char* a, const Block& block) { return a < block.begin; });
    if (after == m_blocks.begin()) {
        return nullptr;
    }
    const Block& block = *(after - 1);
    return address < block.end ? &block : nullptr;
}

bool ZENTVQRowPool::release(std::int16_t* row)
{
    const Block* block = row != nullptr ? blockOf(row) : nullptr;
    if (block == nullptr) {
        return false;
    }
    Length& length = m_lengths[block->lengthClass];
    const auto offset = std::size_t(reinterpret_cast<char*>(row) - block->begin);
    if (offset % length.stride != 0) {
        return false;
    }
    WINVQ_ROW_POOL_POISON(row, length.stride);
    length.freeRows.push_back(row);
    return true;
}

void ZENTVQRowPool::clear()
{
    for (const Block& block : m_blocks) {
        WINVQ_ROW_POOL_UNPOISON(block.begin, std::size_t(block.end - block.begin));
        std::free(block.begin);
    }
    m_blocks.clear();
    m_lengths.clear();
    m_reservedBytes = 0;
}
