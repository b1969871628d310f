// Quick normalisation in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically, with the settings posted the way a
// playing macro sends them. The simulated probe's delay line matches the
// program's default probe delay, so under the default settings the
// interface gate sees the test piece's interface echo on every element.
#include "ScriptedUserSupport.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTTarnelBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSharedSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitSeconds = 5;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t indexNormalise = 21;
constexpr std::int32_t indexQuickNormDelay = 795;

using WinVQProgramQuickNorm = SimulatedBoardProgramFixture;

TEST_F(WinVQProgramQuickNorm, TheInterfaceGateSeesTheTestPieceAndQuickNormalisationSetsEveryElementsCorrection)
{
    ZENTVQApplicationMFC& application = startApplication();
    ZENTVQAppSphere& app = *application.getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    outside::win::headless::takeMessageBoxRecords();
    ZENTVQSettingPoster().post(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    ZENTVQInstanceSphere& instance = *app.getInstance(0);
    instance.suppressDefaultSettingsSave();
    const std::int32_t index = instance.getInstanceSphereIndex();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(instance.getDataSource());
    ASSERT_NE(nullptr, board);

    // The live column of the interface gate: an amplitude on every element.
    ZENTCScanDataSource& source = *board;
    const std::uint32_t client = source.addClient();
    const ZENTCScanParameter interfaceGate(0, 0, 0, 0);
    ZENTCScan column(interfaceGate);
    source.getCScan(client, interfaceGate, &column, 1, nullptr, nullptr);
    source.removeClient(client);
    const std::uint32_t elements = column.getNumberOfVSamples();
    ASSERT_GT(elements, 1u);
    for (std::uint32_t e = 0; e < elements; ++e) {
        EXPECT_GT(column.getSample(0, e), 0) << "element " << e;
    }

    ZENTVQSettingPoster().post(ZENTVQSetting(index, indexQuickNormDelay, unitSeconds, 0.5));
    ZENTVQSettingPoster().post(ZENTVQSetting(index, ZENTVQSharedSphere::indexQuickNorm, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return stored(index, indexNormalise).getBool(); }, std::chrono::seconds(30)));
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        EXPECT_EQ(box.text.find("Quick normalisation stopped"), std::string::npos) << box.text;
    }

    // Each fired element got its correction; together they keep the mean
    // gain, and none reaches the limit.
    double sum = 0.0;
    bool anyNonZero = false;
    for (std::uint32_t e = 0; e < elements; ++e) {
        const double db = stored(index, ZENTVQSharedSphere::indexFirstNormalisationValue + std::int32_t(e))
                              .convert(unitDecibels, false)
                              .getDouble();
        anyNonZero = anyNonZero || db != 0.0;
        EXPECT_LT(std::abs(db), 3.0) << "element " << e;
        sum += std::pow(10.0, db / 20.0);
    }
    EXPECT_TRUE(anyNonZero);
    EXPECT_NEAR(1.0, sum / double(elements), 0.01);

    ZENTVQSettingPoster().post(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
    pumpFor(std::chrono::milliseconds(300));
}

} // namespace

} // namespace WINVQ_TEST_FILE
