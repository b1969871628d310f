#pragma once

// The pools every block of a raw scan record comes from: four shared by all
// cards (memory-block nodes, internal blocks, A-scan and gate data headers)
// and, per card 0 to 7, one A-scan body pool per slot 0 to 127 and one pool
// each for B-scan trailers, gate bodies and gate trailers. A pool once made
// stays with the memory factory until MemoryFactory_FreePools; a size change
// makes a new pool and blocks of the old one stay valid.
//
// Threads: the tables are guarded; any thread may call these functions.

#include <stdint.h>

#include "RawScanCodes.h"
#include "ZENTMemoryFactory.h"
#include "ZENTRawScanExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RAWSCAN_MAX_CARDS 8

// Forgets every pool (the pools themselves stay with the memory factory).
ZENT_RAWSCAN_API int32_t RawScan_InitRawScanMemoryPools(void);
// Makes the shared pools that are not made yet; 0 when the node, internal
// block or A-scan header pool cannot be made.
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanStaticMemoryPools(void);

// Give a card's pools a block size: a new pool is made when the size differs
// from the recorded one or when no pool is recorded. 0 only for a card or
// slot outside the table.
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanAScanBodyMemoryPool(uint32_t card, uint32_t slot, uint32_t size);
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanAllAScanBodyMemoryPool(uint32_t card, uint32_t size);
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanBScanTrailerMemoryPool(uint32_t card, uint32_t size);
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanGateValuesBodyMemoryPool(uint32_t card, uint32_t size);
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanGateValuesTrailerMemoryPool(uint32_t card, uint32_t size);

// The shared pools, made first when they are not; 0 when that fails.
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanMemoryBlockNodeMemoryPool(void);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanProtectedMemoryPool(void);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanDataAHeaderMemoryPool(void);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanDataBHeaderMemoryPool(void);

// A card's recorded pools; 0 when none (or for a card or slot outside the
// table, with the code recorded).
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanAScanBodyMemoryPool(uint32_t card, uint32_t slot);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanBScanTrailerMemoryPool(uint32_t card);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanGateValuesBodyMemoryPool(uint32_t card);
ZENT_RAWSCAN_API MemoryPoolHandle RawScan_ReturnRawScanGateValuesTrailerMemoryPool(uint32_t card);

#ifdef __cplusplus
}
#endif
