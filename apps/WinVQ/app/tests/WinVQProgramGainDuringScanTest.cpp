// The gain of a scan in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically, a New C-scan open. The keys are pressed
// on the display as the user presses them: F12 starts a short scan, F11
// is pressed six times while it runs, F12 stops it. The card amplifies the
// echoes by the gain curve it holds; after the scan the gain that the
// scan shows and stores is the one that curve was loaded with.
#include "ScriptedUserSupport.h"

#include "ZENTTarnelBoard.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "PointerInput.h"
#include "SimCardTCGSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitDecibel = 10;
constexpr std::int32_t unitUPitches = 26;
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t indexSharedDevice = 33;
constexpr std::int32_t indexSharedGain = 172;
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t device1DTestMap = 4;
constexpr std::int32_t keyF11 = 0x7A;
constexpr std::int32_t keyF12 = 0x7B;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;

class WinVQProgramGainDuringScan : public SimulatedBoardProgramFixture { };

TEST_F(WinVQProgramGainDuringScan, F11WhileScanningLeavesTheScansGainThatOfItsEchoes)
{
    Instance* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(instance->getDataSource());
    ASSERT_NE(nullptr, board);
    // A short scan on the timed 1-D test map, at 44 dB.
    send(ZENTVQSetting(index, indexSharedDevice, unitPlain, device1DTestMap));
    send(ZENTVQSetting(index, indexSharedRepetitionRate, unitHertz, 500u));
    send(ZENTVQSetting(index, indexSharedDitchAScanData, unitPlain, true));
    send(ZENTVQSetting(index, ZENTVQCScanSphere::indexLength, unitUPitches, 300u));
    send(ZENTVQSetting(index, indexSharedGain, unitDecibel, 44.0));
    const auto gain = [&] { return stored(index, indexSharedGain).convert(unitDecibel, false).getDouble(); };
    const auto state = [&] { return stored(index, Instance::indexCScanStateMirror).getAsLong(); };
    ASSERT_DOUBLE_EQ(44.0, gain());
    pumpFor(std::chrono::milliseconds(300));
    const CardTCG atStart = cardTCG(board->getCardIndex());
    ASSERT_FALSE(atStart.codes.empty());

    namespace input = outside::display::headless;
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
    for (int press = 0; press < 6; ++press) {
        input::injectKey(keyF11);
        pumpFor(std::chrono::milliseconds(100));
    }
    const double shownWhileScanning = gain();
    const CardTCG whileScanning = cardTCG(board->getCardIndex());
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();

    // The card held the curve of 44 dB from the start to the end of the
    // scan: its echoes were taken at 44 dB, and so the scan shows and
    // stores 44 dB, during the scan as after it.
    EXPECT_EQ(atStart.codes, whileScanning.codes);
    EXPECT_EQ(atStart.codes, cardTCG(board->getCardIndex()).codes);
    EXPECT_DOUBLE_EQ(44.0, shownWhileScanning);
    EXPECT_DOUBLE_EQ(44.0, gain());
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
