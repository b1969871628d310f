#include "ZENTMemoryFactory.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t alignment = 16;
constexpr std::size_t firstSlabBlocks = 16;
constexpr std::size_t largestSlabBytes = std::size_t { 4 } << 20;

struct Slab;
struct Pool;

// Lies in front of every block. A block of MemoryFactory_Alloc has no slab.
struct alignas(alignment) BlockHeader {
    Slab* slab;
    BlockHeader* nextFree;
};
static_assert(sizeof(BlockHeader) == alignment);

// One stretch of a pool's memory: this record, then blockCount blocks.
struct alignas(alignment) Slab {
    Pool* pool;
    std::size_t blockCount;
    std::size_t inUse;
};

struct Pool {
    MemoryPoolHandle handle;
    std::size_t blockSize;
    std::size_t stride; // header and block, rounded to the alignment
    std::mutex mutex;
    BlockHeader* freeList = nullptr;
    std::vector<Slab*> slabs;
    std::size_t nextSlabBlocks = firstSlabBlocks;
};

// Pools are looked up under a shared lock and changed under their own mutex;
// freeing all pools takes the lock exclusively, so it never pulls a pool away
// from under a thread that is using it.
struct Factory {
    std::shared_mutex mutex;
    std::unordered_map<MemoryPoolHandle, Pool*> pools;
    MemoryPoolHandle nextHandle = 1;
};

// Never destroyed: blocks may be freed by other libraries' exit code.
Factory& factory()
{
    static Factory* const instance = new Factory;
    return *instance;
}

void* payloadOf(BlockHeader* header)
{
    return reinterpret_cast<char*>(header) + sizeof(BlockHeader);
}

BlockHeader* headerOf(void* block)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - sizeof(BlockHeader));
}

BlockHeader* blockOfSlab(Slab* slab, std::size_t stride, std::size_t index)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(slab) + sizeof(Slab) + index * stride);
}

void releaseSlab(Slab* slab, std::size_t stride)
{
    UNPOISON(slab, sizeof(Slab) + slab->blockCount * stride);
    ::operator delete(static_cast<void*>(slab), std::align_val_t(alignment));
}

// Adds a slab's blocks to the free list; false when there is no memory.
bool grow(Pool& pool)
{
    std::size_t count = pool.nextSlabBlocks;
    void* memory = nullptr;
    while (count > 0) {
        memory = ::operator new(sizeof(Slab) + count * pool.stride, std::align_val_t(alignment), std::nothrow);
        if (memory)
            break;
        count /= 2;
    }
    if (!memory)
        return false;
    auto* slab = new (memory) Slab { &pool, count, 0 };
    pool.slabs.push_back(slab);
    for (std::size_t i = count; i-- > 0;) {
        BlockHeader* header = blockOfSlab(slab, pool.stride, i);
        header->slab = slab;
        header->nextFree = pool.freeList;
        pool.freeList = header;
        POISON(payloadOf(header), pool.stride - sizeof(BlockHeader));
    }
    if (count == pool.nextSlabBlocks && (count * 2) * pool.stride <= largestSlabBytes)
        pool.nextSlabBlocks = count * 2;
    return true;
}

Pool* findPool(Factory& f, MemoryPoolHandle handle)
{
    const auto found = f.pools.find(handle);
    return found == f.pools.end() ? nullptr : found->second;
}

void returnToPool(BlockHeader* header)
{
    Slab* slab = header->slab;
    Pool& pool = *slab->pool;
    std::lock_guard lock(pool.mutex);
    header->nextFree = pool.freeList;
    pool.freeList = header;
    --slab->inUse;
    POISON(payloadOf(header), pool.stride - sizeof(BlockHeader));
}

void freePlain(BlockHeader* header)
{
    ::operator delete(static_cast<void*>(header), std::align_val_t(alignment));
}

} // namespace

extern "C" {

MemoryPoolHandle MemoryFactory_AllocPool(uint32_t blockSize)
{
    const std::size_t size = std::max<std::size_t>(blockSize, 1);
    auto* pool = new (std::nothrow) Pool;
    if (!pool)
        return 0;
    pool->blockSize = size;
    pool->stride = sizeof(BlockHeader) + (size + alignment - 1) / alignment * alignment;
    Factory& f = factory();
    std::unique_lock lock(f.mutex);
    pool->handle = f.nextHandle++;
    try {
        f.pools.emplace(pool->handle, pool);
    } catch (const std::bad_alloc&) {
        delete pool;
        return 0;
    }
    return pool->handle;
}

void* MemoryFactory_AllocFromPool(MemoryPoolHandle handle)
{
    Factory& f = factory();
    std::shared_lock lock(f.mutex);
    Pool* pool = findPool(f, handle);
    if (!pool)
        return nullptr;
    std::lock_guard poolLock(pool->mutex);
    if (!pool->freeList && !grow(*pool))
        return nullptr;
    BlockHeader* header = pool->freeList;
    pool->freeList = header->nextFree;
    header->nextFree = nullptr;
    ++header->slab->inUse;
    // Only the asked size is usable: a write past it is caught by the
    // address sanitizer even where the block is rounded up.
    UNPOISON(payloadOf(header), pool->blockSize);
    return payloadOf(header);
}

void MemoryFactory_FreeToPool(MemoryPoolHandle, void* block)
{
    if (!block)
        return;
    BlockHeader* header = headerOf(block);
    if (!header->slab) {
        freePlain(header);
        return;
    }
    Factory& f = factory();
    std::shared_lock lock(f.mutex);
    returnToPool(header);
}

void* MemoryFactory_Alloc(uint32_t size)
{
    void* memory = ::operator new(
        sizeof(BlockHeader) + std::max<std::size_t>(size, 1), std::align_val_t(alignment), std::nothrow);
    if (!memory)
        return nullptr;
    auto* header = new (memory) BlockHeader { nullptr, nullptr };
    return payloadOf(header);
}

void MemoryFactory_Free(void* block)
{
    MemoryFactory_FreeToPool(0, block);
}

MemoryPoolHandle MemoryFactory_FindPool(void* block)
{
    if (!block)
        return 0;
    BlockHeader* header = headerOf(block);
    if (!header->slab)
        return 0;
    Factory& f = factory();
    std::shared_lock lock(f.mutex);
    return header->slab->pool->handle;
}

void MemoryFactory_FreePools(void)
{
    Factory& f = factory();
    std::unique_lock lock(f.mutex);
    for (auto& [handle, pool] : f.pools) {
        for (Slab* slab : pool->slabs)
            releaseSlab(slab, pool->stride);
        delete pool;
    }
    f.pools.clear();
}

void MemoryFactory_PurgeMemoryPool(MemoryPoolHandle handle)
{
    Factory& f = factory();
    std::shared_lock lock(f.mutex);
    Pool* pool = findPool(f, handle);
    if (!pool)
        return;
    std::lock_guard poolLock(pool->mutex);
    // Unlink the free blocks of slabs that have none in use, then let those
    // slabs go.
    BlockHeader** link = &pool->freeList;
    while (*link) {
        BlockHeader* header = *link;
        if (header->slab->inUse == 0)
            *link = header->nextFree;
        else
            link = &header->nextFree;
    }
    std::erase_if(pool->slabs, [pool](Slab* slab) {
        if (slab->inUse != 0)
            return false;
        releaseSlab(slab, pool->stride);
        return true;
    });
    pool->nextSlabBlocks = firstSlabBlocks;
}

} // extern "C"
