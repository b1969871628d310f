// The instance's C-scan builder in a started program: a new live C-scan
// set-up (the product's C-scan, gates and evaluation spheres, the test
// spheres of the other kinds) gets its C-scan sphere wired to the
// instance's data, tied to the shared, evaluation, gates and instance
// settings (not yet to the colour map, which comes later), with its tab
// pressed; a loaded scan file marks the sphere as showing a loaded scan.
//
// A tie is seen in the commits of the other side: a setting negotiated in
// the partner with its current value commits, re-indexed, in the C-scan
// negotiator, which a recorder there notes.
#include "InstanceSphereTestSupport.h"

#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateRecipient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr std::int32_t instanceIndex = 2;

// The C-scan block: minimums and maximums this far above their values; the
// shared block likewise.
constexpr std::int32_t cScanMinimum = 6994;
constexpr std::int32_t cScanMaximum = 13988;
constexpr std::int32_t sharedMinimum = 810;
constexpr std::int32_t sharedMaximum = 1620;
// The C-scan's colour-map option slots and the shared slots 32 to 63 they
// follow; the shared slots run from 187 (slot 0) to 780 (slot 98).
constexpr std::int32_t firstCScanOption = 3024;
constexpr std::int32_t lastCScanOption = 3215;
constexpr std::int32_t sharedOffset = 2645;
constexpr std::int32_t firstSharedOption = 187;
constexpr std::int32_t lastSharedOption = 780;

// Every index committed in the negotiator it is connected to.
class CommitRecorder : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override { indices.insert(setting.getSettingIndex()); }
    std::set<std::int32_t> take() { return std::exchange(indices, {}); }
    std::set<std::int32_t> indices;
};

class CScanBuilderFixture : public Fixture {
protected:
    void TearDown() override
    {
        if (m_watched != nullptr && m_instance != nullptr) {
            m_watched->getNegotiator()->removeRecipient(&m_recorder);
        }
        Fixture::TearDown();
    }

    // A new live C-scan set-up on the recording board, its C-scan sphere
    // watched.
    ::ZENTVQCScanSphere* buildLive()
    {
        start("", { Kind::kindCScan, Kind::kindEvaluation, Kind::kindGates, Kind::kindAScan });
        SpyInstance& made = makeLive();
        initOrFail(made);
        made.suppressDefaultSettingsSave();
        for (const auto& box : headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
        return watch();
    }
    ::ZENTVQCScanSphere* watch()
    {
        auto* cScan = dynamic_cast<::ZENTVQCScanSphere*>(instance().getSphere(Kind::kindCScan, 0));
        if (cScan != nullptr) {
            m_watched = cScan;
            cScan->getNegotiator()->addRecipient(&m_recorder);
        }
        return cScan;
    }

    ::ZENTVQSphere* first(std::uint32_t kind) { return instance().getSphere(kind, 0); }
    // Negotiates the partner's setting of index with its current value;
    // false when refused.
    static bool renegotiate(::ZENTVQSphere& partner, std::int32_t index)
    {
        ZENTVQSetting result;
        return partner.getNegotiator()->negotiate(ZENTVQSetting(instanceIndex).getCurrentSetting(index), result);
    }
    static bool negotiate(::ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    // The C-scan indices of the option slots (values, minimums, maximums)
    // among those committed.
    static std::vector<std::int32_t> optionIndicesOf(const std::set<std::int32_t>& committed)
    {
        std::vector<std::int32_t> found;
        for (std::int32_t index : committed) {
            for (std::int32_t offset : { 0, cScanMinimum, cScanMaximum }) {
                if (index >= firstCScanOption + offset && index <= lastCScanOption + offset) {
                    found.push_back(index);
                }
            }
        }
        return found;
    }

    CommitRecorder m_recorder;
    ::ZENTVQCScanSphere* m_watched = nullptr;
};

using ZENTVQCScanSphereBuilder = CScanBuilderFixture;

TEST_F(ZENTVQCScanSphereBuilder, ALiveSetUpWiresTheSphereToTheInstanceAndPressesItsTab)
{
    ::ZENTVQCScanSphere* cScan = buildLive();
    ASSERT_NE(nullptr, cScan);
    ASSERT_NE(nullptr, instance().getDataSource());
    EXPECT_EQ(static_cast<ZENTCScanDataSource*>(instance().getDataSource()), cScan->getCScanDataSource());
    EXPECT_EQ(instance().getGenericDataStore(), cScan->getDataStore());
    EXPECT_EQ(&instance(), cScan->getInstanceSphere());
    EXPECT_FALSE(cScan->getIsLoadedScan());
    EXPECT_EQ(std::int32_t(Kind::kindCScan), instance().getSelectedSphereKind());

    ZENTVQControlDialog* tabs = instance().getSecondaryDialog();
    ASSERT_NE(nullptr, tabs);
    const std::int32_t select = ZENTVQInstanceSphere::sphereKinds[Kind::kindCScan].selectSetting;
    ZENTVQButtonSuggester* tab = nullptr;
    for (std::uint32_t i = 0; i < tabs->getNumberOfChildren(); ++i) {
        auto* button = dynamic_cast<ZENTVQButtonSuggester*>(tabs->getChild(i));
        if (button != nullptr && button->getSettingIndex() == select) {
            tab = button;
        }
    }
    ASSERT_NE(nullptr, tab);
    EXPECT_TRUE(tab->getIsDown());
}

TEST_F(ZENTVQCScanSphereBuilder, AtInitialisationTheEvaluationAndGatesAreTiedButNotTheColourMap)
{
    ::ZENTVQCScanSphere* cScan = buildLive();
    ASSERT_NE(nullptr, cScan);
    ::ZENTVQSphere* evaluation = first(Kind::kindEvaluation);
    ::ZENTVQSphere* gates = first(Kind::kindGates);
    ASSERT_NE(nullptr, evaluation);
    ASSERT_NE(nullptr, gates);

    // Evaluation settings of other names, and the two C-scan settings of
    // one name told apart by index.
    struct Tie {
        std::int32_t partner;
        std::int32_t own;
    };
    for (const Tie& tie : { Tie { 70435, 3243 }, Tie { 70429, 3235 }, Tie { 70456, 3254 }, Tie { 70440, 3245 },
             Tie { 70451, 3249 }, Tie { 70479, 9928 } }) {
        m_recorder.take();
        ASSERT_TRUE(renegotiate(*evaluation, tie.partner)) << tie.partner;
        EXPECT_EQ(1u, m_recorder.take().count(tie.own)) << tie.partner;
    }
    ASSERT_TRUE(negotiate(*evaluation, ZENTVQSetting(instanceIndex, 70451, 8, 321.0)));
    EXPECT_DOUBLE_EQ(321.0, stored(3249).getDouble());

    for (const Tie& tie : { Tie { 2610, 2976 }, Tie { 2611, 9929 }, Tie { 2612, 3225 } }) {
        m_recorder.take();
        ASSERT_TRUE(renegotiate(*gates, tie.partner)) << tie.partner;
        EXPECT_EQ(1u, m_recorder.take().count(tie.own)) << tie.partner;
    }
    ASSERT_TRUE(negotiate(*gates, ZENTVQSetting(instanceIndex, 2612, 1, 3u)));
    EXPECT_EQ(3u, stored(3225).getUnsignedLong());

    // The instance's own SelectEvaluationSphere.
    m_recorder.take();
    ASSERT_TRUE(renegotiate(instance(), 69965));
    EXPECT_EQ(1u, m_recorder.take().count(3226));

    // The colour-map sphere came after the C-scan sphere: nothing of the
    // colour map's is tied.
    for (std::int32_t own = 3227; own <= 3231; ++own) {
        EXPECT_EQ(0u, cScan->getNegotiator()->getPairCount(own)) << own;
    }
}

TEST_F(ZENTVQCScanSphereBuilder, EachColourMapOptionFollowsTheSharedSettingTwentySixFortyFiveBelow)
{
    ::ZENTVQCScanSphere* cScan = buildLive();
    ASSERT_NE(nullptr, cScan);
    ::ZENTVQSphere* shared = first(Kind::kindShared);
    ASSERT_NE(nullptr, shared);
    for (std::int32_t own = firstCScanOption; own <= lastCScanOption; ++own) {
        const std::int32_t partner = own - sharedOffset;
        struct Tie {
            std::int32_t partner;
            std::int32_t own;
        };
        for (const Tie& tie : { Tie { partner, own }, Tie { partner + sharedMaximum, own + cScanMaximum },
                 Tie { partner + sharedMinimum, own + cScanMinimum } }) {
            EXPECT_EQ(1u, cScan->getNegotiator()->getPairCount(tie.own)) << tie.own;
            m_recorder.take();
            ASSERT_TRUE(renegotiate(*shared, tie.partner)) << tie.partner;
            EXPECT_EQ(std::vector<std::int32_t> { tie.own }, optionIndicesOf(m_recorder.take())) << tie.partner;
        }
    }
    // The shared slots 00 to 31 and 64 to 98 reach no C-scan option.
    for (std::int32_t partner = firstSharedOption; partner <= lastSharedOption; ++partner) {
        if (partner >= firstCScanOption - sharedOffset && partner <= lastCScanOption - sharedOffset) {
            continue;
        }
        for (std::int32_t offset : { 0, sharedMaximum, sharedMinimum }) {
            m_recorder.take();
            ASSERT_TRUE(renegotiate(*shared, partner + offset)) << partner + offset;
            EXPECT_TRUE(optionIndicesOf(m_recorder.take()).empty()) << partner + offset;
        }
    }
    // A threshold of shared slot 40 arrives as the C-scan's slot 8.
    const std::int32_t low40 = firstSharedOption + 6 * 40 + 1;
    const ZENTVQSetting current = stored(low40);
    const double wanted = current.getDouble() + 1.0;
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, low40, current.getUnit(), wanted)));
    EXPECT_DOUBLE_EQ(wanted, stored(low40 + sharedOffset).getDouble());
}

TEST_F(ZENTVQCScanSphereBuilder, PartnersOfOtherNamesAndOfOneSharedNameAreTiedByIndex)
{
    ::ZENTVQCScanSphere* cScan = buildLive();
    ASSERT_NE(nullptr, cScan);
    ::ZENTVQSphere* shared = first(Kind::kindShared);
    ASSERT_NE(nullptr, shared);
    struct Tie {
        std::int32_t partner;
        std::int32_t own;
    };
    // CScanHeight, PrintActualSize (one of the two C-scan settings named
    // "Print All"), PrintAspectRatio, the maximum of AScanIndex.
    for (const Tie& tie : { Tie { 24, 2972 }, Tie { 806, 3223 }, Tie { 807, 3224 }, Tie { 1648, 17000 } }) {
        m_recorder.take();
        ASSERT_TRUE(renegotiate(*shared, tie.partner)) << tie.partner;
        const std::set<std::int32_t> committed = m_recorder.take();
        EXPECT_EQ(1u, committed.count(tie.own)) << tie.partner;
        EXPECT_EQ(0u, committed.count(3222)) << tie.partner;
    }
    // The print commands print when committed (here a view without a scan):
    // their ties are counted, one each side, instead.
    for (const Tie& tie : { Tie { 803, 3220 }, Tie { 804, 3221 }, Tie { 805, 3222 } }) {
        EXPECT_EQ(1u, cScan->getNegotiator()->getPairCount(tie.own)) << tie.own;
        EXPECT_EQ(1u, shared->getNegotiator()->getPairCount(tie.partner)) << tie.partner;
    }
    const bool aspect = stored(807).getBool();
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 807, 1, !aspect)));
    EXPECT_EQ(!aspect, stored(3224).getBool());
    const std::uint32_t height = stored(24).getUnsignedLong();
    ASSERT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, 24, 27, height + 8)));
    EXPECT_EQ(height + 8, stored(2972).getUnsignedLong());
}

TEST_F(ZENTVQCScanSphereBuilder, ALoadedScanFileMarksTheSphereAsShowingALoadedScan)
{
    start("", { Kind::kindCScan, Kind::kindEvaluation, Kind::kindGates, Kind::kindAScan });
    // A waveform file is a loaded C-scan (mode 2) even when the codec finds
    // nothing in it.
    SpyInstance& loaded = make(drive("missing.wfm"));
    initOrFail(loaded);
    loaded.suppressDefaultSettingsSave();
    ASSERT_EQ(2, loaded.getInstanceMode());
    ::ZENTVQCScanSphere* cScan = watch();
    ASSERT_NE(nullptr, cScan);
    EXPECT_TRUE(cScan->getIsLoadedScan());
    // The file's store came after the spheres: the sphere shows it as the
    // instance's new data source.
    ASSERT_NE(nullptr, loaded.getDataSource());
    EXPECT_EQ(static_cast<ZENTCScanDataSource*>(loaded.getDataSource()), cScan->getCScanDataSource());
}

} // namespace

} // namespace WINVQ_TEST_FILE
