#pragma once

// Pools of fixed-size blocks, plus plain allocation, for the raw scan records
// of the board support libraries.
//
// A pool hands out blocks of at least the size it was made with, aligned for
// any fundamental type (16 bytes). A pool handle is a number that is never
// reused: after MemoryFactory_FreePools every handle made before is void and
// every call given one fails (null, 0) instead of touching freed memory.
// Blocks stay valid until they are freed or their pool is freed.
//
// Threads: every function may be called from any thread at the same time.

#include <stddef.h>
#include <stdint.h>

#include "ZENTMemoryFactoryExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// A pool handle; 0 is none.
typedef uintptr_t MemoryPoolHandle;

// A new pool of blocks of blockSize bytes (at least 1); 0 on failure.
ZENT_MEMORY_FACTORY_API MemoryPoolHandle MemoryFactory_AllocPool(uint32_t blockSize);
// A block of the pool, or null when the pool is void or no memory is left.
ZENT_MEMORY_FACTORY_API void* MemoryFactory_AllocFromPool(MemoryPoolHandle pool);
// Gives a pool's block back. A block of another live pool goes back to its
// own pool; a block of no pool is freed as by MemoryFactory_Free.
ZENT_MEMORY_FACTORY_API void MemoryFactory_FreeToPool(MemoryPoolHandle pool, void* block);
// A block of size bytes (at least 1), or null.
ZENT_MEMORY_FACTORY_API void* MemoryFactory_Alloc(uint32_t size);
// Frees a block of MemoryFactory_Alloc or of a pool; null is ignored.
ZENT_MEMORY_FACTORY_API void MemoryFactory_Free(void* block);
// The pool a block came from; 0 for a block of MemoryFactory_Alloc, for null,
// or when the pool is gone.
ZENT_MEMORY_FACTORY_API MemoryPoolHandle MemoryFactory_FindPool(void* block);
// Frees every pool with all its blocks, handed out or not; every pool handle
// becomes void.
ZENT_MEMORY_FACTORY_API void MemoryFactory_FreePools(void);
// Gives the memory of the pool's wholly unused stretches back to the system;
// blocks in use stay valid.
ZENT_MEMORY_FACTORY_API void MemoryFactory_PurgeMemoryPool(MemoryPoolHandle pool);

#ifdef __cplusplus
}
#endif
