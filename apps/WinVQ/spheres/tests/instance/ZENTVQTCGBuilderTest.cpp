// The TCG builder in an instance of the started program: the sphere over
// the first A-scan sphere's view, tied to the shared sphere and wired to the
// instance's source; without an A-scan sphere a view of its own; and on the
// simulated board, the card's TCG block following a committed number of
// custom points.
#include "AScanGatesTestSupport.h"

#include "ZENTTarnelBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCustomTCGRenderObjectProximityNode.h"
#include "ZENTVQTCGSphere.h"

#include "SimCardTCGSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;
using WinVQStartTest::cardTCG;
using WinVQStartTest::CardTCG;
namespace headless = outside::win::headless;

using Sphere = ::ZENTVQTCGSphere;
constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t unitMessage = 28;

class TCGBuilderFixture : public Fixture {
protected:
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    static bool negotiateIn(::ZENTVQSphere* sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere->getNegotiator()->negotiate(setting, result);
    }
    ::ZENTVQAScanSphere* aScanOf(ZENTVQInstanceSphere& instance)
    {
        return dynamic_cast<::ZENTVQAScanSphere*>(instance.getSphere(Kind::kindAScan, 0));
    }
    Sphere* tcgOf(ZENTVQInstanceSphere& instance)
    {
        return dynamic_cast<Sphere*>(instance.getSphere(Kind::kindTCG, 0));
    }
    static std::vector<std::string> internalErrors()
    {
        std::vector<std::string> texts;
        for (const auto& box : headless::takeMessageBoxRecords()) {
            if (box.text.find("An internal error") != std::string::npos) {
                texts.push_back(box.text);
            }
        }
        return texts;
    }
};

using ZENTVQTCGBuilder = TCGBuilderFixture;

TEST_F(ZENTVQTCGBuilder, ANewCScanSetUpDrawsTheCurveOverTheAScanAndTiesTheSharedSettings)
{
    start("", { Kind::kindAScan, Kind::kindTCG });
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    EXPECT_TRUE(internalErrors().empty());
    ::ZENTVQAScanSphere* aScan = aScanOf(instance);
    Sphere* tcg = tcgOf(instance);
    ASSERT_NE(nullptr, aScan);
    ASSERT_NE(nullptr, tcg);
    EXPECT_EQ(aScan->getAScanControl(), tcg->getAScanControl());
    EXPECT_EQ(0u, tcg->getNumberOfChildWindows());
    EXPECT_EQ(instance.getDataSource(), tcg->getDataSource());
    EXPECT_EQ(2u, stored(Sphere::indexNumberOfPoints).getUnsignedLong());
    EXPECT_EQ(
        1u, aScan->getAScanControl()->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject()->getChildCount());

    // Tied to the shared sphere both ways.
    ::ZENTVQSphere* shared = instance.getSphere(Kind::kindShared, 0);
    ASSERT_TRUE(negotiateIn(shared, ZENTVQSetting(instanceIndex, 173, unitSamples, 2400u)));
    EXPECT_EQ(2400u, stored(Sphere::indexRange).convert(unitSamples, false).getUnsignedLong());
    // The range reached the TCG sphere: its points may lie up to it.
    EXPECT_EQ(
        2400u, stored(Sphere::depthIndex(1) + Sphere::maximumOffset).convert(unitSamples, false).getUnsignedLong());
    ASSERT_TRUE(negotiateIn(shared, ZENTVQSetting(instanceIndex, 172, 10, 31.0)));
    EXPECT_DOUBLE_EQ(31.0, stored(Sphere::indexGain).getDouble());
    ASSERT_TRUE(negotiateIn(tcg, ZENTVQSetting(instanceIndex, Sphere::indexGain, 10, 32.0)));
    EXPECT_DOUBLE_EQ(32.0, stored(172).getDouble());
    for (auto [own, partner] :
        { std::pair { 23947, 170 }, std::pair { 23948, 171 }, std::pair { 23950, 4 }, std::pair { 23949, 783 } }) {
        SCOPED_TRACE(own);
        EXPECT_EQ(storedIn(instanceIndex, partner), storedIn(instanceIndex, own));
    }
}

TEST_F(ZENTVQTCGBuilder, WithoutAnAScanSphereTheTCGSphereShowsAViewOfItsOwn)
{
    // The A-scan builder fails: the TCG builder has no view to share.
    start("", { Kind::kindTCG });
    journal.failInit[Kind::kindAScan] = true;
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    headless::takeMessageBoxRecords();
    ASSERT_EQ(0u, instance.getNumberOfSpheres(Kind::kindAScan));
    Sphere* tcg = tcgOf(instance);
    ASSERT_NE(nullptr, tcg);
    ASSERT_EQ(1u, tcg->getNumberOfChildWindows());
    ASSERT_NE(nullptr, tcg->getAScanControl());
    EXPECT_EQ(
        1u, tcg->getAScanControl()->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject()->getChildCount());
    expectPlacedAt(*tcg->getChildWindow(0), ZENTPoint2(0, 12800), ZENTSize2(16384, 12800));
}

TEST_F(ZENTVQTCGBuilder, OnTheSimulatedBoardTheCardsTCGFollowsACommittedNumberOfPoints)
{
    start("", { Kind::kindAScan, Kind::kindTCG });
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    app.dispatchPostedSetting(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
    ASSERT_EQ(1u, app.getNumberOfInstances());
    ZENTVQInstanceSphere& instance = *app.getInstance(0);
    instance.suppressDefaultSettingsSave();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(instance.getDataSource());
    ASSERT_NE(nullptr, board);
    Sphere* tcg = tcgOf(instance);
    ASSERT_NE(nullptr, tcg);
    EXPECT_EQ(static_cast<ZENTGenericDataSource*>(board), tcg->getDataSource());
    const std::int32_t index = instance.getInstanceSphereIndex();

    // Custom points: the card loads the curve of the two points.
    ASSERT_TRUE(negotiateIn(tcg, ZENTVQSetting(index, Sphere::indexActiveState, 1, 1u)));
    const CardTCG two = cardTCG(board->getCardIndex());
    ASSERT_FALSE(two.codes.empty());

    // A third point at a higher level, committed by its number: a new load
    // with another curve.
    ZENTVQState* state = tcg->getState();
    const ZENTVQSetting second = state->getSetting(Sphere::depthIndex(1));
    const std::uint32_t secondDepth = second.convert(unitSamples, false).getUnsignedLong();
    state->setSetting(
        ZENTVQSetting(index, Sphere::depthIndex(2), unitSamples, secondDepth + secondDepth / 2).convert(7, false));
    state->setSetting(ZENTVQSetting(index, Sphere::deltaGainIndex(2), 10, 30.0));
    ASSERT_TRUE(negotiateIn(tcg, ZENTVQSetting(index, Sphere::indexNumberOfPoints, 1, 3u)));
    const CardTCG three = cardTCG(board->getCardIndex());
    EXPECT_GT(three.loads, two.loads);
    EXPECT_EQ(two.codes.size(), three.codes.size());
    EXPECT_NE(two.codes, three.codes);
    // The curve on the A-scan view has the third point too.
    EXPECT_EQ(
        2u, tcg->getAScanControl()->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject()->getChildCount());

    app.dispatchPostedSetting(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
    EXPECT_EQ(0u, app.getNumberOfInstances());
}

} // namespace

} // namespace WINVQ_TEST_FILE
