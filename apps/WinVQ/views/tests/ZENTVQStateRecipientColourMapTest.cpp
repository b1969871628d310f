// The colour-map sphere's in-mediation consequences: the active colour-map
// slot of the chosen view and the renumbering of views after a map is
// deleted, on an instance with the real catalogues.
#include "ZENTVQStateRecipientColourMap.h"
#include "RuleTestInstance.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
constexpr std::int32_t instance = 72;

constexpr std::int32_t activeIndex = 68014;
constexpr std::int32_t colourMapView = 68015;
constexpr std::int32_t deletedMap = 68023;
constexpr std::int32_t scheme(std::int32_t view)
{
    return 68062 + 6 * view;
}
// C-scan view k (1 to 4): metric, gate, relative amplitude and relative
// time-of-flight gates.
constexpr std::int32_t cScanView(std::int32_t k)
{
    return 9939 + 5 * (k - 1);
}

class ZENTVQStateRecipientColourMap : public ::testing::Test {
protected:
    explicit ZENTVQStateRecipientColourMap(
        std::initializer_list<Sphere> spheres = { Sphere::bScan, Sphere::cScan, Sphere::colourMap },
        std::function<void(SphereStateTestMaster&)> own = {})
        : m_rig(instance, spheres, std::move(own))
    {
        m_rig.registry().add<::ZENTVQStateRecipientColourMap, ::ZENTVQStateRecipientColourMap>();
        m_recipient.reset(createFromClassFactory<::ZENTVQStateRecipientColourMap>(globalClassFactory));
        ZENTVQStateNegotiator& negotiator = m_rig.negotiator(Sphere::colourMap);
        negotiator.addGroupRecipient(m_recipient.get());
        negotiator.addSuggester(m_recipient.get());
        // Records the active index whenever it is mediated.
        m_rig.addStandIn(Sphere::colourMap, { activeIndex }, [this](const ZENTVQSetting& s) {
            m_activeIndices.push_back(s.getUnsignedLong());
            return true;
        });
    }

    bool chooseView(std::uint32_t view)
    {
        return m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, colourMapView, 1, view));
    }
    void store(std::int32_t index, std::uint32_t value) { m_rig.store(ZENTVQSetting(instance, index, 1, value)); }

    RuleTestInstance m_rig;
    std::unique_ptr<::ZENTVQStateRecipientColourMap> m_recipient;
    std::vector<std::uint32_t> m_activeIndices;
};

// A C-scan view's slot packs its gate, metric and relative gate: the
// relative gate comes from the metric's own setting, 8 meaning none.
struct ViewCase {
    std::int32_t view;
    std::uint32_t metric;
    std::uint32_t gate;
    std::uint32_t relativeAmplitude;
    std::uint32_t relativeTimeOfFlight;
    std::uint32_t expected;
};

TEST_F(ZENTVQStateRecipientColourMap, ACScanViewSelectsTheSlotOfItsGateMetricAndRelativeGate)
{
    const ViewCase cases[] = {
        // index = relative + 2 (metric + 2 (gate + 8 x scan type 1))
        { 2, 1, 3, 8, 5, 1 + 2 * (1 + 2 * (3 + 8)) },
        { 2, 1, 3, 5, 8, 0 + 2 * (1 + 2 * (3 + 8)) },
        { 1, 0, 2, 4, 8, 1 + 2 * (0 + 2 * (2 + 8)) },
        { 4, 0, 7, 8, 4, 0 + 2 * (0 + 2 * (7 + 8)) },
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view);
        const std::int32_t base = cScanView(c.view);
        store(base, c.metric);
        store(base + 1, c.gate);
        store(base + 2, c.relativeAmplitude);
        store(base + 3, c.relativeTimeOfFlight);
        m_activeIndices.clear();
        EXPECT_TRUE(chooseView(std::uint32_t(c.view)));
        EXPECT_EQ(m_activeIndices, (std::vector<std::uint32_t> { c.expected }));
        EXPECT_EQ(m_rig.stored(activeIndex).getUnsignedLong(), c.expected);
        // The view choice is committed with it.
        EXPECT_EQ(m_rig.stored(colourMapView).getUnsignedLong(), std::uint32_t(c.view));
    }
}

TEST_F(ZENTVQStateRecipientColourMap, TheBScanViewSelectsSlotZero)
{
    store(activeIndex, 47);
    EXPECT_TRUE(chooseView(0));
    EXPECT_EQ(m_activeIndices, (std::vector<std::uint32_t> { 0 }));
    EXPECT_EQ(m_rig.stored(activeIndex).getUnsignedLong(), 0u);
}

TEST_F(ZENTVQStateRecipientColourMap, AViewWithoutItsStateSuggestsNothingAndOneBeyondTheTScanViewThrows)
{
    // This instance has no T-scan state.
    EXPECT_TRUE(chooseView(5));
    EXPECT_TRUE(m_activeIndices.empty());
    EXPECT_EQ(m_rig.stored(colourMapView).getUnsignedLong(), 5u);
    // The view setting's bounds stop a view beyond 5 in the mediation, so
    // the recipient is told directly.
    EXPECT_ZENT_THROW(m_recipient->accept(ZENTVQSetting(instance, colourMapView, 1, 6u)),
        ZENTExceptionVQStateRecipientColourMapBadView);
    EXPECT_TRUE(m_activeIndices.empty());
}

class ZENTVQStateRecipientColourMapAlone : public ZENTVQStateRecipientColourMap {
protected:
    ZENTVQStateRecipientColourMapAlone()
        : ZENTVQStateRecipientColourMap({ Sphere::colourMap })
    {
    }
};

TEST_F(ZENTVQStateRecipientColourMapAlone, WithoutScanStatesNoViewSuggests)
{
    for (std::uint32_t view = 0; view <= 5; ++view) {
        EXPECT_TRUE(chooseView(view));
    }
    EXPECT_TRUE(m_activeIndices.empty());
}

// An instance whose T-scan catalogue holds the focus gate's settings.
class ZENTVQStateRecipientColourMapTScan : public ZENTVQStateRecipientColourMap {
protected:
    ZENTVQStateRecipientColourMapTScan()
        : ZENTVQStateRecipientColourMap({ Sphere::tScan, Sphere::colourMap }, [](SphereStateTestMaster& master) {
            master.define(tScanFocusGate, ZENTString("FocusGateIndex"), 1, 0u, 0u, 7u);
            master.define(tScanFocusGate + 1, ZENTString("FocusGateMetric"), 1, 0u, 0u, 1u);
            master.define(tScanFocusGate + 2, ZENTString("FocusGateRelativeIndex"), 1, 0u, 0u, 8u);
        })
    {
    }
    static constexpr std::int32_t tScanFocusGate = 24099;
};

TEST_F(ZENTVQStateRecipientColourMapTScan, TheTScanViewSelectsTheSlotOfItsFocusGate)
{
    // The relative index counts from 1, 0 meaning not relative.
    store(tScanFocusGate, 4);
    store(tScanFocusGate + 1, 1);
    store(tScanFocusGate + 2, 3);
    EXPECT_TRUE(chooseView(5));
    store(tScanFocusGate + 2, 0);
    EXPECT_TRUE(chooseView(5));
    EXPECT_EQ(
        m_activeIndices, (std::vector<std::uint32_t> { 1 + 2 * (1 + 2 * (4 + 8 * 2)), 0 + 2 * (1 + 2 * (4 + 8 * 2)) }));
    // This instance has no B-scan or C-scan state.
    EXPECT_TRUE(chooseView(0));
    EXPECT_TRUE(chooseView(3));
    EXPECT_EQ(m_activeIndices.size(), 2u);
}

TEST_F(ZENTVQStateRecipientColourMap, DeletingAMapMovesItsViewsToMapZeroAndLaterMapsDown)
{
    const std::uint32_t before[] = { 3, 4, 5, 2, 0, 3, 1 };
    const std::uint32_t after[] = { 0, 3, 4, 2, 0, 0, 1 };
    for (std::int32_t v = 0; v < 7; ++v) {
        store(scheme(v), before[v]);
    }
    store(scheme(98), 5);
    // A view below the deleted map keeps its map (here its default).
    const std::uint32_t untouched = m_rig.stored(scheme(7)).getUnsignedLong();
    ASSERT_LT(untouched, 3u);
    EXPECT_TRUE(m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, deletedMap, 36, 3u)));
    for (std::int32_t v = 0; v < 7; ++v) {
        EXPECT_EQ(m_rig.stored(scheme(v)).getUnsignedLong(), after[v]) << "view " << v;
    }
    EXPECT_EQ(m_rig.stored(scheme(98)).getUnsignedLong(), 4u);
    EXPECT_EQ(m_rig.stored(scheme(7)).getUnsignedLong(), untouched);
}

TEST_F(ZENTVQStateRecipientColourMap, ARefusedSuggestionThrowsOutOfTheMediation)
{
    m_rig.addStandIn(Sphere::colourMap, { scheme(1) }, [](const ZENTVQSetting&) { return false; });
    store(scheme(1), 4);
    EXPECT_ZENT_THROW(m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, deletedMap, 36, 3u)),
        ZENTExceptionVQStateRecipientColourMapSuggestFail);
    EXPECT_EQ(m_rig.stored(scheme(1)).getUnsignedLong(), 4u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
