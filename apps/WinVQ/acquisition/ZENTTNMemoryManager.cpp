/*
 * Forwards returned blocks and purges to the data collection library under the stored card index;
 * allocation yields null.
 */
#include "ZENTTNMemoryManager.h"

#include "ZENTDataCollection.h"

void* ZENTTNMemoryManager::allocate(std::uint32_t /*size*/)
{
    return nullptr;
}

void ZENTTNMemoryManager::free(void* block)
{
    DC_FreeAScan(static_cast<std::int32_t>(m_card), block);
}

void ZENTTNMemoryManager::purge()
{
    DC_PurgeRawScanPools(static_cast<std::int32_t>(m_card));
}
