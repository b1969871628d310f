#include "RawScanCodes.h"
#include "RawScanPrivate.h"

#include <atomic>
#include <mutex>

using namespace rawscan;

namespace {

enum SharedPool { nodePool, internalPool, aScanHeaderPool, gateHeaderPool, sharedPoolCount };

// Both tables are zero until pools are made; constant-initialised, so they
// are ready before any load-time hook runs. The shared pools' handles are
// changed under the mutex but read without it once made: every list of
// every record asks for them.
struct PoolTables {
    std::mutex mutex;
    std::atomic<MemoryPoolHandle> shared[sharedPoolCount];
    PoolEntry cards[RAWSCAN_MAX_CARDS][poolsPerCard];
};

PoolTables tables;

uint32_t sharedBlockSize(int kind)
{
    switch (kind) {
    case nodePool:
        return sizeof(MemoryBlockNode);
    case internalPool:
        return sizeof(RawScanInternal);
    default:
        return sizeof(uint32_t);
    }
}

// With the tables locked: makes the shared pools not made yet.
int32_t allocStaticPools()
{
    for (int kind = 0; kind < sharedPoolCount; ++kind) {
        std::atomic<MemoryPoolHandle>& entry = tables.shared[kind];
        if (entry.load(std::memory_order_relaxed))
            continue;
        const MemoryPoolHandle handle = MemoryFactory_AllocPool(sharedBlockSize(kind));
        entry.store(handle, std::memory_order_release);
        if (!handle && kind != gateHeaderPool)
            return 0;
    }
    return 1;
}

MemoryPoolHandle sharedPool(int kind)
{
    if (const MemoryPoolHandle handle = tables.shared[kind].load(std::memory_order_acquire))
        return handle;
    std::lock_guard lock(tables.mutex);
    if (!tables.shared[kind].load(std::memory_order_relaxed))
        allocStaticPools();
    return tables.shared[kind].load(std::memory_order_relaxed);
}

// With the tables locked: a new pool when the size changed or none is
// there. A pool that cannot be made is tried again on the next request.
void sizePool(PoolEntry& entry, uint32_t size)
{
    if (entry.handle && entry.size == size)
        return;
    entry.handle = MemoryFactory_AllocPool(size);
    entry.size = entry.handle ? size : 0;
}

int32_t sizeCardPool(uint32_t card, uint32_t index, uint32_t size)
{
    if (card >= RAWSCAN_MAX_CARDS || index >= poolsPerCard)
        return fail(RawScan_PoolTableIndex);
    std::lock_guard lock(tables.mutex);
    sizePool(tables.cards[card][index], size);
    return 1;
}

MemoryPoolHandle cardPoolHandle(uint32_t card, uint32_t index)
{
    if (card >= RAWSCAN_MAX_CARDS || index >= poolsPerCard) {
        fail(RawScan_PoolTableIndex);
        return 0;
    }
    std::lock_guard lock(tables.mutex);
    return tables.cards[card][index].handle;
}

// When the library is loaded: ready the error service, make the library's
// codes readable and start with empty tables.
__attribute__((constructor)) void initialiseOnLoad()
{
    ZENT_InitErrorService();
    ZENT_RegisterGetCodeStringFunction(9, RawScan_GetCodeString);
    RawScan_InitRawScanMemoryPools();
}

} // namespace

namespace rawscan {

PoolEntry cardPool(uint32_t card, uint32_t index)
{
    std::lock_guard lock(tables.mutex);
    return tables.cards[card][index];
}

} // namespace rawscan

extern "C" {

int32_t RawScan_InitRawScanMemoryPools(void)
{
    std::lock_guard lock(tables.mutex);
    for (std::atomic<MemoryPoolHandle>& entry : tables.shared)
        entry.store(0, std::memory_order_release);
    for (auto& card : tables.cards)
        for (PoolEntry& entry : card)
            entry = {};
    return 1;
}

int32_t RawScan_AllocRawScanStaticMemoryPools(void)
{
    std::lock_guard lock(tables.mutex);
    return allocStaticPools();
}

int32_t RawScan_AllocRawScanAScanBodyMemoryPool(uint32_t card, uint32_t slot, uint32_t size)
{
    if (slot >= RAWSCAN_MAX_SLOTS)
        return fail(RawScan_PoolTableIndex);
    return sizeCardPool(card, slot, size);
}

int32_t RawScan_AllocRawScanAllAScanBodyMemoryPool(uint32_t card, uint32_t size)
{
    if (card >= RAWSCAN_MAX_CARDS)
        return fail(RawScan_PoolTableIndex);
    std::lock_guard lock(tables.mutex);
    PoolEntry* slots = tables.cards[card];
    bool anyDiffers = false;
    for (uint32_t slot = 0; slot < RAWSCAN_MAX_SLOTS; ++slot)
        anyDiffers = anyDiffers || !slots[slot].handle || slots[slot].size != size;
    if (!anyDiffers)
        return 1; // a new pool would never be used
    const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
    if (!pool)
        return 1;
    for (uint32_t slot = 0; slot < RAWSCAN_MAX_SLOTS; ++slot) {
        if (!slots[slot].handle || slots[slot].size != size)
            slots[slot] = { size, pool };
    }
    return 1;
}

int32_t RawScan_AllocRawScanBScanTrailerMemoryPool(uint32_t card, uint32_t size)
{
    return sizeCardPool(card, bScanTrailerPool, size);
}

int32_t RawScan_AllocRawScanGateValuesBodyMemoryPool(uint32_t card, uint32_t size)
{
    return sizeCardPool(card, gateBodyPool, size);
}

int32_t RawScan_AllocRawScanGateValuesTrailerMemoryPool(uint32_t card, uint32_t size)
{
    return sizeCardPool(card, gateTrailerPool, size);
}

MemoryPoolHandle RawScan_ReturnRawScanMemoryBlockNodeMemoryPool(void)
{
    return sharedPool(nodePool);
}

MemoryPoolHandle RawScan_ReturnRawScanProtectedMemoryPool(void)
{
    return sharedPool(internalPool);
}

MemoryPoolHandle RawScan_ReturnRawScanDataAHeaderMemoryPool(void)
{
    return sharedPool(aScanHeaderPool);
}

MemoryPoolHandle RawScan_ReturnRawScanDataBHeaderMemoryPool(void)
{
    return sharedPool(gateHeaderPool);
}

MemoryPoolHandle RawScan_ReturnRawScanAScanBodyMemoryPool(uint32_t card, uint32_t slot)
{
    if (slot >= RAWSCAN_MAX_SLOTS) {
        fail(RawScan_PoolTableIndex);
        return 0;
    }
    return cardPoolHandle(card, slot);
}

MemoryPoolHandle RawScan_ReturnRawScanBScanTrailerMemoryPool(uint32_t card)
{
    return cardPoolHandle(card, bScanTrailerPool);
}

MemoryPoolHandle RawScan_ReturnRawScanGateValuesBodyMemoryPool(uint32_t card)
{
    return cardPoolHandle(card, gateBodyPool);
}

MemoryPoolHandle RawScan_ReturnRawScanGateValuesTrailerMemoryPool(uint32_t card)
{
    return cardPoolHandle(card, gateTrailerPool);
}

} // extern "C"
