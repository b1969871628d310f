// The B-scan and colour-map builders in an instance of the started program:
// the settings each ties, to which partners, in a new C-scan set-up; the
// instance's listener on the B-scan view.
#include "InstanceSphereTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQColourMapSphere.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr std::int32_t instanceIndex = 2;

class BuildersFixture : public Fixture {
protected:
    void build(std::vector<std::uint32_t> real)
    {
        start("", std::move(real));
        SpyInstance& made = makeLive();
        initOrFail(made);
        made.suppressDefaultSettingsSave();
    }
    ::ZENTVQBScanSphere* bScan()
    {
        return dynamic_cast<::ZENTVQBScanSphere*>(instance().getSphere(Kind::kindBScan, 0));
    }
    ::ZENTVQColourMapSphere* colourMap()
    {
        return dynamic_cast<::ZENTVQColourMapSphere*>(instance().getSphere(Kind::kindColourMap, 0));
    }
    static bool negotiate(::ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    static void expectNoInternalErrorBox()
    {
        for (const auto& box : headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
    }
};

using ZENTVQColourMapBScanBuilders = BuildersFixture;

TEST_F(ZENTVQColourMapBScanBuilders, ABScanWithoutColourMapAndGatesTiesTheSharedSettingsSlot00AndTheRangeMaximum)
{
    // The gates sphere fails, and the colour-map sphere comes later.
    journal.failInit[Kind::kindGates] = true;
    build({ Kind::kindAScan, Kind::kindBScan });
    headless::takeMessageBoxRecords();
    ::ZENTVQBScanSphere* sphere = bScan();
    ASSERT_NE(nullptr, sphere);
    ZENTVQStateNegotiator* negotiator = sphere->getNegotiator();
    // 13 shared settings, the 18 of slot 00 and the A-scan's range maximum.
    EXPECT_EQ(32u, negotiator->getPairTotal());
    for (std::int32_t index : { 2479, 2506, 2582, 2480, 2481, 2482, 2485, 2495, 2496, 2497, 2498, 2505, 2484, 2558 }) {
        EXPECT_EQ(1u, negotiator->getPairCount(index)) << index;
    }
    for (std::int32_t j = 0; j < 6; ++j) {
        EXPECT_EQ(1u, negotiator->getPairCount(2499 + j));
        EXPECT_EQ(1u, negotiator->getPairCount(2537 + j));
        EXPECT_EQ(1u, negotiator->getPairCount(2575 + j));
    }
    EXPECT_EQ(0u, negotiator->getPairCount(2507));
    EXPECT_EQ(0u, negotiator->getPairCount(2509));

    // Given the instance's source; tied both ways.
    EXPECT_EQ(static_cast<ZENTBScanDataSource*>(instance().getDataSource()), sphere->getBScanDataSource());
    ::ZENTVQSphere* shared = instance().getSphere(Kind::kindShared, 0);
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 172, 10, 31.0)));
    EXPECT_DOUBLE_EQ(31.0, stored(2481).getDouble());
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 187, 1, 2u))); // CMOScheme00
    EXPECT_EQ(2u, stored(2499).getUnsignedLong());
    // Slot 00's option reached the B-scan view as a rebuild request.
    EXPECT_TRUE(sphere->getBScanControl()->getIsRebuildPending());
    // The shared range reaches the B-scan, whose horizontal pan may go as
    // far as the range.
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 173, 6, 2400u)));
    EXPECT_EQ(2400u, stored(2482).convert(6, false).getUnsignedLong());
    EXPECT_NEAR(2400.0, double(stored(2562).convert(6, false).getUnsignedLong()), 1.0);
}

TEST_F(ZENTVQColourMapBScanBuilders, PressesOnTheBScanViewReachTheInstancesListener)
{
    build({ Kind::kindAScan, Kind::kindBScan });
    expectNoInternalErrorBox();
    ASSERT_NE(nullptr, bScan());
    ZENTMouseEvent doubleClick;
    doubleClick.fromString(ZENTString("2, 1, (6400, 4267) 0, 0"));
    using Container = ZENTVQApplicationMessage::MouseEventContainer;
    const std::uint32_t before = instance().getNumberOfScanViewDoubleClicks();
    EXPECT_TRUE(instance().replayMouseEvent(Container(instanceIndex, Kind::kindBScan, 0, doubleClick)));
    EXPECT_EQ(before + 1, instance().getNumberOfScanViewDoubleClicks());
    EXPECT_EQ(Kind::kindBScan, std::uint32_t(instance().getMouseListener(Kind::kindBScan).getViewNumber()));
}

TEST_F(ZENTVQColourMapBScanBuilders, InACScanSetUpTheColourMapIsTiedToTheFirstBScanCScanAndEvaluationSpheres)
{
    build({ Kind::kindCScan, Kind::kindEvaluation, Kind::kindGates, Kind::kindAScan, Kind::kindBScan,
        Kind::kindColourMap });
    expectNoInternalErrorBox();
    ::ZENTVQColourMapSphere* sphere = colourMap();
    ASSERT_NE(nullptr, sphere);
    ASSERT_NE(nullptr, bScan());
    ZENTVQStateNegotiator* negotiator = sphere->getNegotiator();
    // Seven shared settings, the 1782 of the option slots, five with each
    // of the B-scan and C-scan spheres and two with the evaluation sphere;
    // there is no T-scan sphere here.
    EXPECT_EQ(7u + 1782u + 10u + 2u, negotiator->getPairTotal());
    for (std::int32_t index = 68026; index <= 68030; ++index) {
        EXPECT_EQ(2u, negotiator->getPairCount(index)) << index;
    }
    EXPECT_EQ(1u, negotiator->getPairCount(68031));
    EXPECT_EQ(1u, negotiator->getPairCount(68032));
    // The B-scan, built earlier, is tied to the colour map and the gates.
    EXPECT_EQ(1u, bScan()->getNegotiator()->getPairCount(2509));
    EXPECT_EQ(1u, bScan()->getNegotiator()->getPairCount(2507));

    // Slot 40 (68302 to 68307) follows the shared slot 40 (427 to 432),
    // as the C-scan's own slot settings (3072 to 3077) do.
    ::ZENTVQSphere* shared = instance().getSphere(Kind::kindShared, 0);
    for (std::int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(1u, negotiator->getPairCount(68302 + k));
        EXPECT_EQ(1u, negotiator->getPairCount(68302 + k + 642));
        EXPECT_EQ(1u, negotiator->getPairCount(68302 + k + 1284));
    }
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 427, 1, 3u))); // CMOScheme40
    EXPECT_EQ(3u, stored(68302).getUnsignedLong());
    EXPECT_EQ(3u, stored(3072).getUnsignedLong());
    ASSERT_TRUE(negotiate(*sphere, ZENTVQSetting(instanceIndex, 68302, 1, 2u)));
    EXPECT_EQ(2u, stored(427).getUnsignedLong());
    EXPECT_EQ(2u, stored(3072).getUnsignedLong());

    // The colour table of the B-scan reaches the colour map.
    EXPECT_EQ(stored(2509).getKind12(), stored(68026).getKind12());
}

} // namespace

} // namespace WINVQ_TEST_FILE
