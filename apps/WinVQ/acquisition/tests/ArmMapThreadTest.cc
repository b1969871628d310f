// The measuring arm's position map on a card as the program runs it: the
// sampling status register, the collection thread and the board's own
// clock. With a foreground download the collection library reports data as
// sampled at all times, so only here can a card fail to sample.
#include "ArmMapTestSupport.h"

#include "SimBoardBanks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace ArmMapTest;

class ZENTVQFaroArmUVIndicesMapThreaded : public ArmFixture {
protected:
    ZENTVQFaroArmUVIndicesMapThreaded()
        : ArmFixture(false, true)
    {
    }

    // The card's register stands still showing nothing sampled, whatever
    // the triggers do; released, it shows the card's state again.
    static void stallRegisterEmpty(bool stalled)
    {
        simboard::SimDriverCard* driverCard = zenttn::getCard(card);
        driverCard->lock();
        simboard::SimBoardBanks& banks = driverCard->getBanks();
        banks.setRegisterStalled(stalled);
        if (stalled) {
            driverCard->getBoard().writeWord(banks.getConfig().statusRegisterOffset, 0);
        }
        driverCard->unlock();
    }
};

TEST_F(ZENTVQFaroArmUVIndicesMapThreaded, ACardThatNeverSamplesEndsTheCheckAfterSevenBoundedPolls)
{
    commitArmScanSettings();
    ::ZENTVQFaroArmUVIndicesMap* map = armMap();
    ASSERT_NE(nullptr, map);
    constexpr std::chrono::milliseconds bound { 30 };
    map->setSampledDataTimeout(bound);
    const std::int32_t before = map->getResynchronisationCount();
    stallRegisterEmpty(true);
    zenttn::clearCallLog();
    const auto start = std::chrono::steady_clock::now();
    map->checkArmIsResponding();
    const auto waited = std::chrono::steady_clock::now() - start;
    stallRegisterEmpty(false);
    // Each forced trigger waited out its bound and counted as unanswered.
    EXPECT_EQ(7u, forcedTriggers());
    EXPECT_EQ(before + 7, map->getResynchronisationCount());
    EXPECT_GE(waited, 7 * bound);
}

} // namespace
