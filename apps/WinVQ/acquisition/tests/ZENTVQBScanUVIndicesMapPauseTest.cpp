// The maps whose B-scans come from the card's own triggering (the encoder,
// the 2-D encoder and the 1-D test map) keep the card's triggers off while
// the scan is paused: the first CScanState 5 (Shared or its C-scan mirror)
// selects software triggering, the next 4 their own triggering again, and
// a pause that ends in any other state leaves the triggers to the scan's
// end.

#include "ZENTVQ1DTestBScanUVIndicesMap.h"
#include "ZENTVQ2DEncoderUVIndicesMap.h"
#include "ZENTVQEncoderBScanUVIndicesMap.h"

#include "EncoderMapTestSupport.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EncoderMapTest;
using Calls = std::vector<zenttn::TNCall>;

constexpr std::int32_t sharedState = 180;
constexpr std::int32_t cScanState = 2965;

class ZENTVQBScanUVIndicesMapPause : public EncoderFixture {
protected:
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<ZENTVQBScanUVIndicesMap>()> make;
        std::uint32_t trigger; // the map's own trigger select
    };
    static std::vector<Kind> kinds()
    {
        return {
            { "encoder", [] { return std::make_unique<::ZENTVQEncoderBScanUVIndicesMap>(); }, 2 },
            { "2-D encoder", [] { return std::make_unique<::ZENTVQ2DEncoderUVIndicesMap>(); }, 2 },
            { "1-D test", [] { return std::make_unique<::ZENTVQ1DTestBScanUVIndicesMap>(); }, 3 },
        };
    }

    // A map of the kind, scanning, its driver calls forgotten.
    std::unique_ptr<ZENTVQBScanUVIndicesMap> scanning(const Kind& kind)
    {
        std::unique_ptr<ZENTVQBScanUVIndicesMap> map = kind.make();
        map->setInstanceIndex(instance);
        map->setCardIndex(card);
        map->init();
        startScanOf(*map, 40);
        EXPECT_TRUE(map->getHoldsTriggersWhilePaused());
        EXPECT_EQ(kind.trigger, zenttn::getCard(card)->getState().triggerSelect);
        return map;
    }

    // The driver calls the setting made.
    static Calls callsOf(ZENTVQBScanUVIndicesMap& map, std::int32_t index, std::int32_t state)
    {
        zenttn::clearCallLog();
        map.settingChanged(ZENTVQSetting(instance, index, unitPlain, state));
        return zenttn::getCallLog();
    }
};

TEST_F(ZENTVQBScanUVIndicesMapPause, APauseTurnsTheTriggersOffAndGoingOnTurnsThemOnAgain)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<ZENTVQBScanUVIndicesMap> map = scanning(kind);
        const Calls off { call("TN_SetTriggerSelect", { card, 1 }) };
        const Calls on { call("TN_SetTriggerSelect", { card, std::int64_t(kind.trigger) }) };
        // Shared first, then its mirror: one call each way.
        EXPECT_EQ(off, callsOf(*map, sharedState, 5));
        EXPECT_TRUE(map->getIsHoldingTriggers());
        EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect);
        EXPECT_EQ(Calls {}, callsOf(*map, cScanState, 5));
        EXPECT_EQ(Calls {}, callsOf(*map, 2971, 5)) << "another setting";
        EXPECT_EQ(on, callsOf(*map, sharedState, 4));
        EXPECT_FALSE(map->getIsHoldingTriggers());
        EXPECT_EQ(kind.trigger, zenttn::getCard(card)->getState().triggerSelect);
        EXPECT_EQ(Calls {}, callsOf(*map, cScanState, 4));
        // The mirror first this time.
        EXPECT_EQ(off, callsOf(*map, cScanState, 5));
        EXPECT_EQ(Calls {}, callsOf(*map, sharedState, 5));
        EXPECT_EQ(on, callsOf(*map, cScanState, 4));
        // Scanning without a pause before: nothing.
        EXPECT_EQ(Calls {}, callsOf(*map, sharedState, 4));
    }
}

TEST_F(ZENTVQBScanUVIndicesMapPause, APauseEndedByStoppingLeavesTheTriggersOff)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<ZENTVQBScanUVIndicesMap> map = scanning(kind);
        callsOf(*map, sharedState, 5);
        EXPECT_EQ(Calls {}, callsOf(*map, sharedState, 6));
        EXPECT_FALSE(map->getIsHoldingTriggers());
        EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect);
        EXPECT_EQ(Calls {}, callsOf(*map, cScanState, 7));
        EXPECT_EQ(Calls {}, callsOf(*map, cScanState, 4)) << "the pause is over";
    }
}

TEST_F(ZENTVQBScanUVIndicesMapPause, ARefusedTriggerThrowsItsText)
{
    const std::unique_ptr<ZENTVQBScanUVIndicesMap> map = scanning(kinds().front());
    zenttn::setFailure("TN_SetTriggerSelect", 1, "refused", 2);
    EXPECT_EQ(u"ZENTVQBScanUVIndicesMap::setSoftwareTriggering() TN_SetTriggerSelect failed",
        thrownText([&] { callsOf(*map, sharedState, 5); }));
    EXPECT_EQ(u"ZENTVQBScanUVIndicesMap::holdTriggersWhilePaused() TN_SetTriggerSelect failed",
        thrownText([&] { callsOf(*map, sharedState, 4); }));
    zenttn::clearFailures();
}

} // namespace
