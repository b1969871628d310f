#include "ZENTMemoryFactory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#if defined(WINVQ_ADDRESS_SANITIZER)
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
// How much memory of freed pools is kept mapped for the next pools.
constexpr std::size_t slabCacheBytes = std::size_t { 256 } << 20;
// Pools found without the factory's lock, by handle modulo this.
constexpr std::size_t recentPoolSlots = 64;
// Blocks carved from the newest slab at a time (see carve).
constexpr std::size_t carveBatchBlocks = 16;

struct Slab;
struct Pool;

// Lies in front of every block (of a slab: written when the block is first
// carved). A block of MemoryFactory_Alloc has no slab.
struct alignas(alignment) BlockHeader {
    Slab* slab;
    BlockHeader* nextFree;
};
static_assert(sizeof(BlockHeader) == alignment);

// One stretch of a pool's memory: this record, then blockCount blocks.
struct alignas(alignment) Slab {
    Pool* pool;
    MemoryPoolHandle handle; // of the pool the slab was made for
    std::size_t blockCount;
    std::size_t inUse;
    std::size_t bytes; // of the whole stretch, this record included
};

// A pool's record outlives the pool: freeing the pools voids it (handle 0)
// and keeps it for a later pool, so that a thread that found it without the
// factory's lock can always lock its mutex and see whether it is still the
// pool it looked for.
struct Pool {
    MemoryPoolHandle handle; // 0 once voided; changed under mutex
    std::size_t blockSize;
    std::size_t stride; // header and block, rounded to the alignment
    std::mutex mutex;
    BlockHeader* freeList = nullptr; // blocks given back, the latest first
    // The part of the newest slab no block was taken from yet: its blocks are
    // carved a few at a time as they are taken, so that growth touches none
    // of them.
    Slab* carveSlab = nullptr;
    char* carveNext = nullptr;
    char* carveEnd = nullptr;
    std::vector<Slab*> slabs;
    std::size_t nextSlabBlocks = firstSlabBlocks;
    Pool* nextVoided = nullptr; // under the factory's lock
};

// Pools are looked up under a shared lock and changed under their own mutex;
// freeing all pools takes the lock exclusively, so it never pulls a pool away
// from under a thread that is using it. Taking a block first tries the pool
// last seen for its handle's slot, without the shared lock: a raw scan takes
// a block per A-scan, and the shared lock cost more than the rest of the
// call.
struct Factory {
    std::shared_mutex mutex;
    std::unordered_map<MemoryPoolHandle, Pool*> pools;
    Pool* voided = nullptr; // records of freed pools, for the next pools
    std::array<std::atomic<Pool*>, recentPoolSlots> recent {};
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

void releaseMemory(void* memory, std::size_t bytes)
{
    UNPOISON(memory, bytes);
    ::operator delete(memory, std::align_val_t(alignment));
}

void releaseSlab(Slab* slab)
{
    releaseMemory(slab, slab->bytes);
}

// The memory of freed pools, kept by size for the next pools: a scan frees
// every pool before it starts and makes them again, and memory that stays
// mapped spares the new scan a page fault on every page it fills.
class SlabCache {
public:
    // Keeps the slab's memory, or gives it back when the cache is full.
    void keep(Slab* slab)
    {
        if (!tryKeep(slab))
            releaseSlab(slab);
    }

    // A kept stretch of at least bytes and at most twice that, with its
    // size; null when there is none.
    void* take(std::size_t bytes, std::size_t& taken)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_stretches.lower_bound(bytes);
        if (found == m_stretches.end() || found->first / 2 > bytes)
            return nullptr;
        taken = found->first;
        void* memory = found->second;
        m_stretches.erase(found);
        m_bytes -= taken;
        UNPOISON(memory, taken);
        return memory;
    }

private:
    // False when the cache is full or has no room to note the stretch.
    bool tryKeep(Slab* slab)
    {
        const std::size_t bytes = slab->bytes;
        std::lock_guard lock(m_mutex);
        if (m_bytes + bytes > slabCacheBytes)
            return false;
        try {
            m_stretches.emplace(bytes, slab);
        } catch (const std::bad_alloc&) {
            return false;
        }
        POISON(slab, bytes);
        m_bytes += bytes;
        return true;
    }

    std::mutex m_mutex;
    std::multimap<std::size_t, void*> m_stretches;
    std::size_t m_bytes = 0;
};

// Never destroyed, as the factory.
SlabCache& slabCache()
{
    static SlabCache* const instance = new SlabCache;
    return *instance;
}

// Both made when the library is loaded, so that no call of the C interface
// meets a failing first allocation of theirs.
[[maybe_unused]] const bool madeOnLoad = (factory(), slabCache(), true);

// Forgets the part of the newest slab not carved yet.
void stopCarving(Pool& pool)
{
    pool.carveSlab = nullptr;
    pool.carveNext = nullptr;
    pool.carveEnd = nullptr;
}

// Makes a new slab the one blocks are carved from; false when there is no
// memory.
bool grow(Pool& pool)
{
    // Room for the slab's entry first, so that nothing is left to undo when
    // there is none: the C callers expect null, and an exception would end
    // the program at their boundary.
    try {
        pool.slabs.reserve(pool.slabs.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::size_t count = pool.nextSlabBlocks;
    std::size_t bytes = sizeof(Slab) + count * pool.stride;
    std::size_t cachedBytes = 0;
    void* memory = slabCache().take(bytes, cachedBytes);
    if (memory) {
        bytes = cachedBytes;
        count = (bytes - sizeof(Slab)) / pool.stride;
    }
    while (!memory && count > 0) {
        bytes = sizeof(Slab) + count * pool.stride;
        memory = ::operator new(bytes, std::align_val_t(alignment), std::nothrow);
        if (memory)
            break;
        count /= 2;
    }
    if (!memory)
        return false;
    auto* slab = new (memory) Slab { &pool, pool.handle, count, 0, bytes };
    pool.slabs.push_back(slab); // reserved above: cannot throw
    pool.carveSlab = slab;
    pool.carveNext = reinterpret_cast<char*>(blockOfSlab(slab, pool.stride, 0));
    pool.carveEnd = pool.carveNext + count * pool.stride;
    POISON(pool.carveNext, count * pool.stride);
    if (count >= pool.nextSlabBlocks && (pool.nextSlabBlocks * 2) * pool.stride <= largestSlabBytes)
        pool.nextSlabBlocks *= 2;
    return true;
}

Pool* findPool(Factory& f, MemoryPoolHandle handle)
{
    const auto found = f.pools.find(handle);
    return found == f.pools.end() ? nullptr : found->second;
}

// With the pool's mutex held: puts a block of the pool's record back on its
// free list.
void giveBack(Pool& pool, BlockHeader* header)
{
    Slab* slab = header->slab;
    // A block whose pool was freed meanwhile has nowhere to go back to.
    if (pool.handle == 0 || pool.handle != slab->handle)
        return;
    header->nextFree = pool.freeList;
    pool.freeList = header;
    --slab->inUse;
    POISON(payloadOf(header), pool.stride - sizeof(BlockHeader));
}

// Hands out a block whose header notes its slab. Its link is left as it
// is: only blocks on the free list have one that is read, and a carved
// block costs one store to a line not in the cache rather than two.
void* handOut(Pool& pool, BlockHeader* header)
{
    // Only the asked size is usable: a write past it is caught by the
    // address sanitizer even where the block is rounded up.
    UNPOISON(payloadOf(header), pool.blockSize);
    return payloadOf(header);
}

// Carves the next few blocks of the newest slab (which has some left): the
// first is handed out, the others become the free list (which is empty
// whenever this is called). A batch rather than one block a call: the
// pool's lock waits for the stores before it to reach the cache, and a
// header of a slab not touched yet is a miss; a batch of them written
// together costs about one.
void* carve(Pool& pool)
{
    Slab* slab = pool.carveSlab;
    const std::size_t stride = pool.stride;
    char* const first = pool.carveNext;
    char* const end = first + std::min<std::size_t>(carveBatchBlocks, (pool.carveEnd - first) / stride) * stride;
    for (char* at = first; at < end; at += stride) {
        auto* header = reinterpret_cast<BlockHeader*>(at);
        UNPOISON(header, sizeof(BlockHeader));
        header->slab = slab;
        if (at != first)
            header->nextFree = at + stride < end ? reinterpret_cast<BlockHeader*>(at + stride) : nullptr;
    }
    pool.carveNext = end;
    pool.freeList = first + stride < end ? reinterpret_cast<BlockHeader*>(first + stride) : nullptr;
    ++slab->inUse;
    return handOut(pool, reinterpret_cast<BlockHeader*>(first));
}

// Takes a block of a live pool, under its mutex: a block given back first
// (the most recently used memory), else one carved from the newest slab;
// null when no memory is left.
void* takeFrom(Pool& pool)
{
    if (BlockHeader* header = pool.freeList) {
        pool.freeList = header->nextFree;
        // The next block's header is read by the next call, which a list
        // taking a block per A-scan makes soon: its line is asked for now.
        if (pool.freeList != nullptr)
            __builtin_prefetch(pool.freeList, 1, 3);
        ++header->slab->inUse;
        return handOut(pool, header);
    }
    if (pool.carveNext == pool.carveEnd && !grow(pool))
        return nullptr;
    return carve(pool);
}

std::atomic<Pool*>& recentSlot(Factory& f, MemoryPoolHandle handle)
{
    return f.recent[handle % recentPoolSlots];
}

// The live pool of the handle, with its mutex locked by lock; null (and
// lock left unlocked) when there is none. Pool records are never deleted,
// so the one seen last in the handle's slot can be locked whatever happened
// to it since; it is the pool only if it still carries the handle.
Pool* lockPool(MemoryPoolHandle handle, std::unique_lock<std::mutex>& lock)
{
    if (handle == 0)
        return nullptr;
    Factory& f = factory();
    if (Pool* recent = recentSlot(f, handle).load(std::memory_order_acquire)) {
        lock = std::unique_lock(recent->mutex);
        if (recent->handle == handle)
            return recent;
        lock.unlock();
    }
    std::shared_lock shared(f.mutex);
    Pool* pool = findPool(f, handle);
    if (!pool)
        return nullptr;
    recentSlot(f, handle).store(pool, std::memory_order_release);
    lock = std::unique_lock(pool->mutex);
    return pool;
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
    Factory& f = factory();
    std::unique_lock lock(f.mutex);
    Pool* pool = f.voided;
    if (!pool) {
        pool = new (std::nothrow) Pool;
        if (!pool)
            return 0;
        pool->handle = 0;
    }
    const MemoryPoolHandle handle = f.nextHandle;
    try {
        f.pools.emplace(handle, pool);
    } catch (const std::bad_alloc&) {
        if (pool != f.voided)
            delete pool;
        return 0;
    }
    if (pool == f.voided) {
        f.voided = pool->nextVoided;
        pool->nextVoided = nullptr;
    }
    ++f.nextHandle;
    {
        // A thread that found the voided record may still look at it.
        std::lock_guard poolLock(pool->mutex);
        pool->handle = handle;
        pool->blockSize = size;
        pool->stride = sizeof(BlockHeader) + (size + alignment - 1) / alignment * alignment;
        pool->freeList = nullptr;
        stopCarving(*pool);
        pool->slabs.clear();
        pool->nextSlabBlocks = firstSlabBlocks;
    }
    recentSlot(f, handle).store(pool, std::memory_order_release);
    return handle;
}

void* MemoryFactory_AllocFromPool(MemoryPoolHandle handle)
{
    std::unique_lock<std::mutex> lock;
    Pool* pool = lockPool(handle, lock);
    return pool ? takeFrom(*pool) : nullptr;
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
    // The block's pool is live as long as the block is, and its record is
    // never deleted: its own mutex is enough.
    Pool& pool = *header->slab->pool;
    std::lock_guard lock(pool.mutex);
    giveBack(pool, header);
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
    for (auto& slot : f.recent)
        slot.store(nullptr, std::memory_order_relaxed);
    for (auto& [handle, pool] : f.pools) {
        std::lock_guard poolLock(pool->mutex);
        for (Slab* slab : pool->slabs)
            slabCache().keep(slab);
        pool->slabs.clear();
        pool->freeList = nullptr;
        stopCarving(*pool);
        pool->handle = 0;
        pool->nextVoided = f.voided;
        f.voided = pool;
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
        if (slab == pool->carveSlab)
            stopCarving(*pool);
        releaseSlab(slab);
        return true;
    });
    pool->nextSlabBlocks = firstSlabBlocks;
}

} // extern "C"
