// The board's memory manager: made by the class factory for
// "ZENTMemoryManager", lent out by the board with the board's card, and
// giving A-scan buffers detached from a raw scan record back to their pool.
#include "BoardTestSupport.h"

#include "ZENTAScan.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTNMemoryManager.h"

#include "RawScanExtract.h"
#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t card = 1;

class ZENTTNMemoryManager : public BoardTest::Fixture {
protected:
    ZENTTNMemoryManager() { m_registry.add<ZENTMemoryManager, ::ZENTTNMemoryManager>(); }
};

TEST_F(ZENTTNMemoryManager, TheFactoryMakesTheBoardsManagerForCardZeroThatAllocatesNothing)
{
    ZENTSmartPointer2<ZENTMemoryManager> made(createFromClassFactory<ZENTMemoryManager>(globalClassFactory));
    auto* manager = dynamic_cast<::ZENTTNMemoryManager*>(made.get());
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(0u, manager->getCard());
    EXPECT_EQ(nullptr, manager->allocate(2048));
    manager->setCard(3);
    EXPECT_EQ(3u, manager->getCard());
}

TEST_F(ZENTTNMemoryManager, ADetachedAScanGoesBackToItsPoolThroughTheBoardsManager)
{
    ::ZENTTarnelBoard board;
    board.setCardIndex(card);
    board.setUp();
    const std::uint32_t client = static_cast<ZENTAScanDataSource&>(board).addClient();
    board.setAScanClientSuspended(client, false);
    ZENTAScan aScan(true);
    board.getAScan(client, 0, 0, &aScan, nullptr, nullptr, nullptr);
    ASSERT_TRUE(board.getIsRawScanDataReady());

    ZENTMemoryManager& manager = board.getMemoryManager();
    EXPECT_EQ(std::uint32_t(card), static_cast<::ZENTTNMemoryManager&>(manager).getCard());
    {
        const ZENTCriticalSectionLock lock = board.getLock();
        RawScan& record = board.getRawScan();
        std::int16_t* samples = nullptr;
        std::int32_t count = 0;
        ASSERT_EQ(1, RawScan_ExtractAScanPtr(record.bScanCount - 1, 5, &record, &samples, &count));
        ASSERT_NE(nullptr, samples);
        EXPECT_EQ(512, count);
        const MemoryPoolHandle pool = MemoryFactory_FindPool(samples);
        ASSERT_NE(0u, pool);

        manager.free(samples);
        // The pool hands the block it got back out first.
        void* again = MemoryFactory_AllocFromPool(pool);
        EXPECT_EQ(static_cast<void*>(samples), again);
        MemoryFactory_FreeToPool(pool, again);
    }
    // Purging keeps the pools usable: the next record is served.
    manager.purge();
    board.getAScan(client, 0, 0, &aScan, nullptr, nullptr, nullptr);
    EXPECT_TRUE(board.getIsRawScanDataReady());
    EXPECT_EQ(2u, BoardTest::countCalls("TN_SetForceBScanTrigger"));
    board.shutDown();
}

} // namespace
