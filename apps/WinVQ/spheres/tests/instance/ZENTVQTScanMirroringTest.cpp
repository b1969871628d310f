// The T-scan builder and the instance's table-driven mirroring in a new
// T-scan set-up of the started program (shared, colour map, evaluation and
// T-scan spheres, each the program's own): which partners the T-scan
// sphere is tied to, that the ties carry values both ways, the 32 option
// slots, the set-up without an evaluation sphere, and the failures of the
// mirroring operation itself.
#include "InstanceSphereTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr std::int32_t instanceIndex = 2;

class TScanMirroringFixture : public Fixture {
protected:
    // A new T-scan set-up whose shared, colour-map, evaluation and T-scan
    // spheres are the program's.
    SpyInstance& build()
    {
        start("", { Kind::kindTScan, Kind::kindColourMap, Kind::kindEvaluation });
        SpyInstance& made = make();
        initOrFail(made);
        return made;
    }
    ZENTVQSphere* sphere(std::uint32_t kind) { return instance().getSphere(kind, 0); }
    ZENTVQStateNegotiator* negotiatorOf(std::uint32_t kind)
    {
        ZENTVQSphere* found = sphere(kind);
        return found != nullptr ? found->getNegotiator() : nullptr;
    }
    static bool negotiate(ZENTVQSphere& on, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        try {
            return on.getNegotiator()->negotiate(setting, result);
        } catch (ZENTException* e) {
            ADD_FAILURE() << setting.getSettingIndex() << " threw " << toStd(ZENTString(e->getText()));
            delete e;
            return false;
        }
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    static void expectNoInternalErrorBox()
    {
        for (const auto& box : headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
    }
    // Whether the T-scan's own setting is tied to the partner's: taking the
    // tie off fails when it is not there.
    bool isTied(std::int32_t own, ZENTVQSphere& partner, std::int32_t partnerIndex)
    {
        ZENTVQSphere::MirrorPartners partners(1);
        partners[0] = partner.getNegotiator();
        ZENTSequence<std::int32_t> indices(1);
        indices[0] = partnerIndex;
        try {
            sphere(Kind::kindTScan)->unmirrorSettings(own, 1, partners, indices);
        } catch (ZENTException* e) {
            delete e;
            return false;
        }
        // Tied again, so that one check does not change the next.
        sphere(Kind::kindTScan)->mirrorSettings(own, 1, partners, indices);
        return true;
    }
};

using ZENTVQTScanMirroring = TScanMirroringFixture;
using ZENTVQTScanBuilder = TScanMirroringFixture;

// One entry of each partner kind, the first and last of the runs, and the
// entries of the same own setting with two partners.
struct TieCase {
    std::int32_t own;
    std::uint32_t partnerKind;
    std::int32_t partner;
};
constexpr TieCase tieCases[] = {
    { 24128, Kind::kindShared, 181 }, // ColourMapView
    { 24340, Kind::kindShared, 783 }, // SuggestAllInProgress
    { 24132, Kind::kindShared, 571 }, // CMOScheme64
    { 24323, Kind::kindShared, 762 }, // CMOMeanCoord95
    { 53414, Kind::kindShared, 2191 }, // maximum of CMOScheme64
    { 53605, Kind::kindShared, 2382 }, // maximum of CMOMeanCoord95
    { 38773, Kind::kindShared, 1381 }, // minimum of CMOScheme64
    { 38964, Kind::kindShared, 1572 }, // minimum of CMOMeanCoord95
    { 24114, Kind::kindInstance, 69943 }, // SelectViewABScans
    { 24328, Kind::kindInstance, 69979 }, // FocusCScanSetIndex
    { 33570, Kind::kindEvaluation, 70445 }, // ZoomImageScanControlParameters
    { 33570, Kind::kindColourMap, 68031 }, // and with the colour map
    { 33594, Kind::kindEvaluation, 70456 }, // the edited annotation
    { 33585, Kind::kindEvaluation, 70440 }, // the selected one's annotation
    { 33572, Kind::kindEvaluation, 70479 }, // SaveDefPs
    { 33564, Kind::kindShared, 807 }, // AspectRatio, PrintAspectRatio
    { 24123, Kind::kindColourMap, 68026 }, // pLUT, by the builder
    { 24127, Kind::kindColourMap, 68030 }, // FocusDataMaxToF, by the builder
};

TEST_F(ZENTVQTScanMirroring, InTheInitialOrderEveryPartnerIsThere)
{
    SpyInstance& made = build();
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQTScanSphere*>(sphere(Kind::kindTScan)));
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQColourMapSphere*>(sphere(Kind::kindColourMap)));
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQEvaluationSphere*>(sphere(Kind::kindEvaluation)));
    expectNoInternalErrorBox();
    ASSERT_NE(nullptr, negotiatorOf(Kind::kindTScan));
    // 57 single settings and three runs of 192 from the table, five from the
    // builder.
    EXPECT_EQ(57u + 3u * 192u + 5u, negotiatorOf(Kind::kindTScan)->getPairTotal());
    for (const TieCase& tie : tieCases) {
        ZENTVQSphere* partner = tie.partnerKind == Kind::kindInstance ? &made : sphere(tie.partnerKind);
        EXPECT_TRUE(isTied(tie.own, *partner, tie.partner)) << tie.own << " with " << tie.partner;
    }
    // The two zoom settings have two partners each; the rest one.
    EXPECT_EQ(2u, negotiatorOf(Kind::kindTScan)->getPairCount(33571));
    EXPECT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(33606));
    EXPECT_EQ(0u, negotiatorOf(Kind::kindTScan)->getPairCount(24091));
}

TEST_F(ZENTVQTScanMirroring, TheOptionSlotsFollowSharedSlots64To95AndNoOther)
{
    build();
    ASSERT_NE(nullptr, sphere(Kind::kindShared));
    ASSERT_NE(nullptr, sphere(Kind::kindTScan));
    ZENTVQSphere& shared = *sphere(Kind::kindShared);
    // Every one of the 32 slots' settings, values, minimums and maximums,
    // has exactly one partner.
    for (std::int32_t k = 0; k < 192; ++k) {
        ASSERT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(24132 + k)) << k;
        ASSERT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(38773 + k)) << k;
        ASSERT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(53414 + k)) << k;
    }
    // Schemes of slots 64 and 95 arrive; those of 63 and 96 do not.
    EXPECT_TRUE(negotiate(shared, ZENTVQSetting(instanceIndex, 187 + 6 * 64, 1, 7u)));
    EXPECT_TRUE(negotiate(shared, ZENTVQSetting(instanceIndex, 187 + 6 * 95, 1, 9u)));
    EXPECT_EQ(7u, stored(24132).getUnsignedLong());
    EXPECT_EQ(9u, stored(24132 + 6 * 31).getUnsignedLong());
    EXPECT_TRUE(negotiate(shared, ZENTVQSetting(instanceIndex, 187 + 6 * 63, 1, 11u)));
    EXPECT_TRUE(negotiate(shared, ZENTVQSetting(instanceIndex, 187 + 6 * 96, 1, 11u)));
    for (std::int32_t slot = 0; slot < 32; ++slot) {
        EXPECT_NE(11u, stored(24132 + 6 * slot).getUnsignedLong()) << slot;
    }
    // And back from the T-scan to the shared slot.
    EXPECT_TRUE(negotiate(*sphere(Kind::kindTScan), ZENTVQSetting(instanceIndex, 24132 + 6 * 10 + 3, 18, 4.0)));
    EXPECT_DOUBLE_EQ(4.0, stored(187 + 6 * 74 + 3).getDouble()); // CMOZoom74
}

TEST_F(ZENTVQTScanMirroring, WithoutAnEvaluationSphereItsEntriesArePassedOver)
{
    // The evaluation sphere's init fails; the rest is built.
    journal.failInit[Kind::kindEvaluation] = true;
    start("", { Kind::kindTScan, Kind::kindColourMap });
    SpyInstance& made = make();
    initOrFail(made);
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size()); // the evaluation builder's
    EXPECT_EQ(nullptr, sphere(Kind::kindEvaluation));
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQTScanSphere*>(sphere(Kind::kindTScan)));
    // The 35 entries with an evaluation partner are left out.
    EXPECT_EQ(57u - 35u + 3u * 192u + 5u, negotiatorOf(Kind::kindTScan)->getPairTotal());
    EXPECT_EQ(0u, negotiatorOf(Kind::kindTScan)->getPairCount(33583)); // EvaluationToolTypeIndex
    EXPECT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(33570)); // the colour map's zoom only
}

TEST_F(ZENTVQTScanMirroring, TheOperationRefusesKindsWithoutBlocksAndAMissingOwnSphere)
{
    SpyInstance& made = build();
    headless::takeMessageBoxRecords();
    ASSERT_NE(nullptr, sphere(Kind::kindTScan));
    ASSERT_NE(nullptr, sphere(Kind::kindShared));
    EXPECT_ZENT_THROW(
        made.initSphereMirroring(Kind::kind3D, 0, 0), ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex);
    EXPECT_ZENT_THROW(
        made.initSphereMirroring(Kind::kindInstance, 0, 0), ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex);
    // No second T-scan sphere.
    EXPECT_ZENT_THROW(
        made.initSphereMirroring(Kind::kindTScan, 1, 0), ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere);
    // A kind without a table ties nothing.
    const std::uint32_t before = negotiatorOf(Kind::kindShared)->getPairTotal();
    made.initSphereMirroring(Kind::kindShared, 0, 0);
    EXPECT_EQ(before, negotiatorOf(Kind::kindShared)->getPairTotal());
    // Partner index 1 of each kind is not there: only the instance's
    // entries are tied again (the own setting then holds two ties).
    made.initSphereMirroring(Kind::kindTScan, 0, 1);
    EXPECT_EQ(2u, negotiatorOf(Kind::kindTScan)->getPairCount(24114));
    EXPECT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(24128));
}

TEST_F(ZENTVQTScanBuilder, ItsLookUpTableAndFocusRangesFollowTheColourMapsBothWays)
{
    build();
    ASSERT_NE(nullptr, sphere(Kind::kindColourMap));
    ASSERT_NE(nullptr, sphere(Kind::kindTScan));
    ZENTVQSphere& colourMap = *sphere(Kind::kindColourMap);
    for (std::int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(1u, negotiatorOf(Kind::kindTScan)->getPairCount(24123 + k)) << k;
        EXPECT_EQ(1u, negotiatorOf(Kind::kindColourMap)->getPairCount(68026 + k)) << k;
    }
    EXPECT_TRUE(negotiate(colourMap, ZENTVQSetting(instanceIndex, 68028, 20, 55.0))); // FocusDataMaxAmp
    EXPECT_DOUBLE_EQ(55.0, stored(24125).getDouble());
    EXPECT_TRUE(negotiate(*sphere(Kind::kindTScan), ZENTVQSetting(instanceIndex, 24124, 20, 12.0)));
    EXPECT_DOUBLE_EQ(12.0, stored(68027).getDouble());
}

TEST_F(ZENTVQTScanBuilder, TheEvaluationSphereHasItsFourOwnTiesAndTheToolTiesOfTheTable)
{
    build();
    ASSERT_NE(nullptr, sphere(Kind::kindTScan));
    ZENTVQStateNegotiator* evaluation = negotiatorOf(Kind::kindEvaluation);
    ASSERT_NE(nullptr, evaluation);
    // Two with the shared sphere, two with the instance, 35 from the T-scan.
    EXPECT_EQ(4u + 35u, evaluation->getPairTotal());
    for (std::int32_t own : { 70448, 70480, 70478, 70474, 70435, 70429, 70445 }) {
        EXPECT_EQ(own == 70474 ? 2u : 1u, evaluation->getPairCount(own)) << own;
    }
    // A tool setting chosen in the evaluation sphere reaches the T-scan.
    EXPECT_TRUE(negotiate(*sphere(Kind::kindEvaluation), ZENTVQSetting(instanceIndex, 70435, 1, 3u)));
    EXPECT_EQ(3u, stored(33583).getUnsignedLong());
}

TEST_F(ZENTVQTScanBuilder, ALoadedTScanFileOpensWithItsSphereTiedAndNoErrorBox)
{
    start("", { Kind::kindTScan, Kind::kindColourMap, Kind::kindEvaluation });
    // A T-scan file of settings only, as a new T-scan set-up leaves its
    // defaults.
    std::filesystem::copy_file(savedTScanDefaults(), native("loaded.tscan.tif"));
    headless::takeMessageBoxRecords();
    journal.reset();
    SpyInstance& loaded = make(drive("loaded.tscan.tif"));
    initOrFail(loaded);
    EXPECT_EQ(3, loaded.getInstanceMode());
    auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(sphere(Kind::kindTScan));
    ASSERT_NE(nullptr, tScan);
    EXPECT_EQ(loaded.getUniversalDataStore(), tScan->getUniversalDataStore());
    EXPECT_EQ(57u + 3u * 192u + 5u, tScan->getNegotiator()->getPairTotal());
    EXPECT_EQ(ZENTVQInstanceSphere::viewTScan, loaded.getCurrentView());
    expectNoInternalErrorBox();
    loaded.suppressDefaultSettingsSave();
}

} // namespace

} // namespace WINVQ_TEST_FILE
