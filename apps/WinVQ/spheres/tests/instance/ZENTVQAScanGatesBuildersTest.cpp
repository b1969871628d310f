// The A-scan and gates builders in an instance of the started program: the
// spheres they make in a new C-scan set-up, wired to the instance's source
// and tied to the shared sphere, the gates rules at work in the gates
// negotiator, the fixed A-scan place, and the gates of a T-scan set-up on
// its universal store's first generic store.
#include "AScanGatesTestSupport.h"

#include "ZENTVQSoftwareGating.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;
namespace headless = outside::win::headless;

constexpr std::int32_t instanceIndex = 2;

class BuildersFixture : public Fixture {
protected:
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    static bool negotiateIn(::ZENTVQSphere* sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere->getNegotiator()->negotiate(setting, result);
    }
    ::ZENTVQAScanSphere* aScan(std::uint32_t i = 0)
    {
        return dynamic_cast<::ZENTVQAScanSphere*>(instance().getSphere(Kind::kindAScan, i));
    }
    ::ZENTVQGatesSphere* gates()
    {
        return dynamic_cast<::ZENTVQGatesSphere*>(instance().getSphere(Kind::kindGates, 0));
    }
};

using ZENTVQAScanGatesBuilders = BuildersFixture;

TEST_F(ZENTVQAScanGatesBuilders, ANewCScanSetUpShowsTheAScanWithTheGatesOverIt)
{
    start("", { Kind::kindAScan, Kind::kindGates });
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    // No internal-error box for either kind.
    for (const auto& box : headless::takeMessageBoxRecords()) {
        EXPECT_EQ(std::string::npos, box.text.find("An internal error")) << box.text;
    }
    ASSERT_NE(nullptr, aScan());
    ASSERT_NE(nullptr, gates());
    ::ZENTVQAScanControl* view = aScan()->getAScanControl();
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, instance.getDataSource());
    EXPECT_EQ(static_cast<ZENTAScanDataSource*>(instance.getDataSource()), aScan()->getAScanDataSource());
    EXPECT_EQ(view, gates()->getAScanControl());
    EXPECT_EQ(instance.getDataSource(), gates()->getDataSource());
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(view));
    // Without a fixed place the A-scan takes its own.
    expectPlacedAt(*aScan()->getChildWindow(0), ZENTPoint2(400, 2000), ZENTSize2(10000, 10000));

    // Tied to the shared sphere both ways.
    ::ZENTVQSphere* shared = instance.getSphere(Kind::kindShared, 0);
    ASSERT_TRUE(negotiateIn(shared, ZENTVQSetting(instanceIndex, 172, 10, 33.0)));
    EXPECT_DOUBLE_EQ(33.0, stored(2433).getDouble());
    ASSERT_TRUE(negotiateIn(aScan(), ZENTVQSetting(instanceIndex, 2433, 10, 34.0)));
    EXPECT_DOUBLE_EQ(34.0, stored(172).getDouble());
    ASSERT_TRUE(negotiateIn(shared, ZENTVQSetting(instanceIndex, 173, unitSamples, 2400u)));
    EXPECT_EQ(2400u, stored(2434).getUnsignedLong());
    EXPECT_EQ(2400u, stored(2604).getUnsignedLong());
    // The range reached the gates: their limits follow it.
    EXPECT_EQ(2400u, stored(gateIndex(1, kStart) + 248).convert(unitSamples, false).getUnsignedLong());

    // The software gating is published in the gates block and the shared
    // one.
    ZENTVQSoftwareGating* gating = gates()->getOwnSoftwareGating();
    ASSERT_NE(nullptr, gating);
    EXPECT_EQ(gating, stored(2608).getKind5());
    EXPECT_EQ(gating, stored(785).getKind5());
}

TEST_F(ZENTVQAScanGatesBuilders, TheGatesNegotiatorRefusesAGateTriggeredByAnInactiveGate)
{
    start("", { Kind::kindAScan, Kind::kindGates });
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    headless::takeMessageBoxRecords();
    ASSERT_NE(nullptr, gates());
    // Gate 5 waits for gate 4, which is off.
    gates()->getState()->setSetting(ZENTVQSetting(instanceIndex, gateIndex(5, kTriggeredBy), unitPlain, 4u));
    EXPECT_FALSE(negotiateIn(gates(), ZENTVQSetting(instanceIndex, gateIndex(5, kIsActive), unitPlain, true)));
    EXPECT_FALSE(stored(gateIndex(5, kIsActive)).getBool());
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos,
        boxes[0].text.find("Gate 5 cannot be activated: it is triggered by gate 4, and gate 4 is not active."))
        << boxes[0].text;
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(aScan()->getAScanControl()));
}

TEST_F(ZENTVQAScanGatesBuilders, WithTheFixedFlagALateAScanSitsAtTheFixedPlace)
{
    // A T-scan set-up has no A-scan until its A/B layout asks for one.
    start("", { Kind::kindAScan, Kind::kindGates });
    SpyInstance& instance = make();
    initOrFail(instance);
    headless::takeMessageBoxRecords();
    ASSERT_EQ(0u, instance.getNumberOfSpheres(Kind::kindAScan));
    instance.setIsAScanWindowFixed(true);
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].addSetting, true);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    ASSERT_NE(nullptr, aScan());
    expectPlacedAt(*aScan()->getChildWindow(0), ZENTPoint2(0, 2000), ZENTSize2(64000, 20000));
    // A late sphere made its dialog at init and is selected.
    EXPECT_NE(nullptr, aScan()->getControlDialog());
    EXPECT_EQ(std::int32_t(Kind::kindAScan), instance.getSelectedSphereKind());
    EXPECT_FALSE(aScan()->getBuildFlag());
}

// Two A-scan spheres of one instance would hold the same settings and both
// be tied to the shared ones, so that nothing of the second could ever be
// committed: a second one asked for late is refused with a box, and the
// first keeps its view, its dialog, the gates and its ties.
TEST_F(ZENTVQAScanGatesBuilders, ASecondAScanAddedLateToACScanSetUpIsRefusedWithABoxAndTheFirstStaysWhole)
{
    start("", { Kind::kindAScan, Kind::kindGates });
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, instance.getNumberOfSpheres(Kind::kindAScan));
    ::ZENTVQAScanSphere* first = aScan(0);
    ASSERT_NE(nullptr, first);
    ::ZENTVQAScanControl* firstView = first->getAScanControl();
    // The first sphere selected with its dialog shown.
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].selectSetting, true);
    headless::takeMessageBoxRecords();
    ZENTVQControlDialog* firstDialog = first->getControlDialog();
    const std::int32_t selectedKind = instance.getSelectedSphereKind();
    const std::int32_t selectedIndex = instance.getSelectedSphereIndex();
    const std::uint32_t windows = m_application->getMainWindow()->getNumberOfChildren();

    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].addSetting, true);
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("A second A-scan view cannot be added")) << boxes[0].text;
    EXPECT_EQ(std::string::npos, boxes[0].text.find("An internal error")) << boxes[0].text;

    // Nothing was built, and nothing of the first was taken away.
    EXPECT_EQ(1u, instance.getNumberOfSpheres(Kind::kindAScan));
    EXPECT_EQ(nullptr, aScan(1));
    EXPECT_EQ(first, aScan(0));
    EXPECT_EQ(windows, m_application->getMainWindow()->getNumberOfChildren());
    EXPECT_EQ(selectedKind, instance.getSelectedSphereKind());
    EXPECT_EQ(selectedIndex, instance.getSelectedSphereIndex());
    EXPECT_EQ(firstDialog, first->getControlDialog());
    EXPECT_EQ(firstView, first->getAScanControl());
    EXPECT_EQ(firstView, gates()->getAScanControl());
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(firstView));

    // The first still follows the shared sphere both ways.
    ::ZENTVQSphere* shared = instance.getSphere(Kind::kindShared, 0);
    ASSERT_TRUE(negotiateIn(shared, ZENTVQSetting(instanceIndex, 172, 10, 31.0)));
    EXPECT_DOUBLE_EQ(31.0, stored(2433).getDouble());
    ASSERT_TRUE(negotiateIn(first, ZENTVQSetting(instanceIndex, 2433, 10, 36.0)));
    EXPECT_DOUBLE_EQ(36.0, stored(172).getDouble());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQAScanGatesBuilders, GatesOfATScanSetUpTakeTheFirstGenericStoreOfTheUniversalStore)
{
    // The program has no T-scan sphere yet: that kind's builder reports its
    // missing class, and the gates have no T-scan partner.
    start("", { Kind::kindAScan, Kind::kindGates, Kind::kindTScan });
    SpyInstance& instance = make();
    initOrFail(instance);
    headless::takeMessageBoxRecords();
    ASSERT_NE(nullptr, instance.getUniversalDataStore());
    ASSERT_EQ(0u, instance.getNumberOfSpheres(Kind::kindGates));
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].addSetting, true);
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindGates].addSetting, true);
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
    ASSERT_NE(nullptr, gates());
    ZENTGenericDataStore* first = instance.getUniversalDataStore()->getGenericDataStore(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, gates()->getGenericDataStore());
    EXPECT_EQ(first, gates()->getOwnSoftwareGating()->getDataStore());
    EXPECT_EQ(nullptr, gates()->getDataSource());
    // A late gates sphere gates without a timer and draws over the A-scan.
    EXPECT_FALSE(gates()->getIsInitialSphere());
    ASSERT_NE(nullptr, aScan());
    EXPECT_EQ(aScan()->getAScanControl(), gates()->getAScanControl());
}

} // namespace

} // namespace WINVQ_TEST_FILE
