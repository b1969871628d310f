// The custom TCG in the whole program: the application started in-process
// as main() starts it, on the headless display and one simulated board,
// logged on automatically. The settings go the way a playing macro sends
// them (posted to the user-interface thread and negotiated there as the
// user's changes): New C-scan, then the TCG switched to its custom points
// and the second point moved; the simulated card loads each curve.
#include "ScriptedUserSupport.h"

#include "ZENTTarnelBoard.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQTCGSphere.h"

#include "SimCardTCGSupport.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitMessage = 28;

using WinVQProgram = SimulatedBoardProgramFixture;

// The TCG switched to custom points and the second point moved: each
// change reaches the TCG block and the card loads the new curve.
TEST_F(WinVQProgram, TheTCGSwitchedToCustomPointsAndASecondPointMovedReachTheCard)
{
    ZENTVQApplicationMFC& application = startApplication();
    ZENTVQAppSphere& app = *application.getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    outside::win::headless::takeMessageBoxRecords();

    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    ZENTVQInstanceSphere& instance = *app.getInstance(0);
    instance.suppressDefaultSettingsSave();
    const std::int32_t index = instance.getInstanceSphereIndex();
    auto* tcg = dynamic_cast<ZENTVQTCGSphere*>(instance.getSphere(ZENTVQInstanceSphere::kindTCG, 0));
    ASSERT_NE(nullptr, tcg);
    auto* board = dynamic_cast<ZENTTarnelBoard*>(instance.getDataSource());
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(instance.getDataSource(), tcg->getDataSource());
    // The TCG sphere's curve lies over the A-scan sphere's view.
    auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(instance.getSphere(ZENTVQInstanceSphere::kindAScan, 0));
    ASSERT_NE(nullptr, aScan);
    EXPECT_EQ(aScan->getAScanControl(), tcg->getAScanControl());
    ASSERT_EQ(2u, stored(index, ZENTVQTCGSphere::indexNumberOfPoints).getUnsignedLong());

    send(ZENTVQSetting(index, ZENTVQTCGSphere::indexActiveState, unitPlain, 1u));
    EXPECT_EQ(1u, stored(index, ZENTVQTCGSphere::indexActiveState).getUnsignedLong());
    const CardTCG custom = cardTCG(board->getCardIndex());
    ASSERT_FALSE(custom.codes.empty());

    // The second point chosen and moved to three quarters of the range,
    // 10 dB up: a new curve on the card.
    const std::uint32_t range
        = stored(index, ZENTVQTCGSphere::indexRange).convert(unitSamples, false).getUnsignedLong();
    send(ZENTVQSetting(index, ZENTVQTCGSphere::indexActiveIndex, unitPlain, 1u));
    send(ZENTVQSetting(index, ZENTVQTCGSphere::depthIndex(1), unitSamples, range * 3 / 4));
    send(ZENTVQSetting(index, ZENTVQTCGSphere::deltaGainIndex(1), unitDecibels, 10.0));
    EXPECT_EQ(1u, stored(index, ZENTVQTCGSphere::indexActiveIndex).getUnsignedLong());
    EXPECT_EQ(
        range * 3 / 4, stored(index, ZENTVQTCGSphere::depthIndex(1)).convert(unitSamples, false).getUnsignedLong());
    EXPECT_DOUBLE_EQ(10.0, stored(index, ZENTVQTCGSphere::deltaGainIndex(1)).getDouble());
    const CardTCG moved = cardTCG(board->getCardIndex());
    EXPECT_GT(moved.loads, custom.loads);
    EXPECT_EQ(custom.codes.size(), moved.codes.size());
    EXPECT_NE(custom.codes, moved.codes);
    // The curve's end holds the second point's level, 10 dB above the
    // first curve's.
    EXPECT_GT(moved.codes.back(), custom.codes.back());

    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
}

} // namespace

} // namespace WINVQ_TEST_FILE
