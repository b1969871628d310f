// The binding of overlays to a sphere's settings: the proposer and
// recipient links to the sphere's negotiator, echo suppression, the value
// and coordinate convention, and the mutex under which committed settings
// move the objects.

#include "GatesRulesTestSupport.h"

#include "ZENTMutex.h"
#include "ZENTTestMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace overlaymaptest {

using Gate = ZENTVQGatesSettings::GateSetting;
using Sphere = RuleTestInstance::Sphere;
using Map = ::ZENTVQRenderPrimitiveValueSettingMap;

// Not 0, because an unbound overlay reports instance 0 and the tests tell bound from unbound by
// that index.
constexpr std::int32_t instance = 74;

using WinVQTest::getIsFreeElsewhere;

// An overlay that notes the committed settings it follows; it can propose
// with its own echo flag held.
class NotingOverlay : public Map {
public:
    // The echo flag is tested before anything else, so a held flag suppresses both the note in
    // m_seen and the m_onAccept callback.
    void settingAccepted(const ZENTVQSetting& setting) override
    {
        if (m_echo) {
            return;
        }
        m_seen.push_back(setting.getSettingIndex());
        if (m_onAccept) {
            m_onAccept();
        }
    }
    // The guard is a local, so m_echo stays set for the whole of propose(), commits included, and
    // is cleared whether propose() returns or throws. A plain assignment after the call would
    // leave the flag set after an exception, and the overlay would then ignore all later settings.
    bool proposeHeld(const ZENTVQSetting& setting)
    {
        const EchoSuppression held(m_echo);
        return propose(setting);
    }
    using Map::proposeValue;
    using Map::readSetting;

    bool m_echo = false;
    // Indices in order of arrival, without their values; a test that needs a value reads it from
    // the store.
    std::vector<std::int32_t> m_seen;
    // Runs inside settingAccepted, so it sees the locks that are held while a commit is delivered.
    // An empty function is skipped.
    std::function<void()> m_onAccept;
};

// The fixture carries the name of the class under test, so inside this namespace the bare name
// means the fixture. The tests reach the tested class through Map, whose alias starts at the
// global namespace.
class ZENTVQRenderPrimitiveValueSettingMap : public ::testing::Test {
protected:
    ZENTVQStateNegotiator& gatesNegotiator() { return m_gates.rig().negotiator(Sphere::gates); }
    static std::int32_t index(std::int32_t gate, Gate k) { return ZENTVQGatesSettings::gateSettingIndex(gate, k); }
    static ZENTVQSetting start(std::int32_t gate, std::uint32_t value)
    {
        return ZENTVQSetting(instance, index(gate, Gate::start), 6, value);
    }
    // Counts the mediations of an index.
    int& countMediations(std::int32_t settingIndex)
    {
        auto count = std::make_shared<int>(0);
        m_counts.push_back(count);
        // Answers true so that it only counts and never turns a proposal down.
        m_gates.rig().addStandIn(Sphere::gates, { settingIndex }, [count](const ZENTVQSetting&) {
            ++*count;
            return true;
        });
        return *count;
    }

    GatesRulesInstance m_gates { instance };
    std::vector<std::shared_ptr<int>> m_counts;
};

// The unbound overlay is destroyed at the inner brace, before the bound one proposes. If its
// destructor removed links it never made, the bound overlay would miss its own commit below.
TEST_F(ZENTVQRenderPrimitiveValueSettingMap, AnOverlayWithoutNegotiatorDetachesNothing)
{
    NotingOverlay bound;
    bound.setNegotiator(&gatesNegotiator());
    {
        NotingOverlay unbound;
        EXPECT_EQ(unbound.getNegotiator(), nullptr);
        EXPECT_EQ(unbound.getSphereInstanceIndex(), 0);
        // Without a mediator a proposal reaches nobody.
        EXPECT_TRUE(unbound.propose(start(1, 50)));
        EXPECT_EQ(m_gates.storedGate(1, Gate::start), 136u);
    }
    // Proposed without the echo flag, so the overlay is told of its own setting.
    ASSERT_TRUE(bound.propose(start(1, 60)));
    EXPECT_EQ(bound.m_seen, std::vector<std::int32_t> { index(1, Gate::start) });
    EXPECT_EQ(m_gates.storedGate(1, Gate::start), 60u);
}

TEST_F(ZENTVQRenderPrimitiveValueSettingMap, TheSameNegotiatorTwiceLeavesOneLinkOfEachKind)
{
    int& mediations = countMediations(index(2, Gate::start));
    NotingOverlay overlay;
    overlay.setNegotiator(&gatesNegotiator());
    overlay.setNegotiator(&gatesNegotiator());
    EXPECT_EQ(overlay.getNegotiator(), &gatesNegotiator());
    EXPECT_EQ(overlay.getSphereInstanceIndex(), instance);

    // A doubled proposer link would show as a second mediation, a doubled recipient link as the
    // index noted twice.
    ASSERT_TRUE(overlay.propose(start(2, 300)));
    EXPECT_EQ(mediations, 1);
    EXPECT_EQ(overlay.m_seen, std::vector<std::int32_t> { index(2, Gate::start) });
}

TEST_F(ZENTVQRenderPrimitiveValueSettingMap, AnotherNegotiatorTakesBothLinksAndDestructionRemovesThem)
{
    int& gateMediations = countMediations(index(2, Gate::start));
    auto overlay = std::make_unique<NotingOverlay>();
    overlay->setNegotiator(&gatesNegotiator());
    overlay->setNegotiator(&m_gates.rig().negotiator(Sphere::bScan));
    // The proposal now goes to the B-scan negotiator, which throws for a gate's index instead of
    // returning false. The count of 0 below shows that the old proposer link is gone.
    EXPECT_ZENT_THROW(overlay->propose(start(2, 300)), ZENTExceptionGroupMediatorInvalidValue);
    EXPECT_EQ(gateMediations, 0);
    // The gates' commits no longer reach it.
    ASSERT_TRUE(m_gates.propose(start(2, 310)));
    EXPECT_TRUE(overlay->m_seen.empty());

    // Bound to the gates again, so that the destructor has live links to remove; a recipient link
    // left behind would be called on a dead object by the next commit.
    overlay->setNegotiator(&gatesNegotiator());
    overlay.reset();
    ASSERT_TRUE(m_gates.propose(start(2, 320)));
    // The commits of 310 and 320 make two; the proposal that threw added none.
    EXPECT_EQ(gateMediations, 2);
}

TEST_F(ZENTVQRenderPrimitiveValueSettingMap, ARefusedProposalKeepsTheStoredSettingAndClearsTheEchoFlag)
{
    NotingOverlay overlay;
    overlay.setNegotiator(&gatesNegotiator());
    // Read back under the same argument 20 that the proposals use, so the comparison needs no
    // conversion by hand.
    const double before = m_gates.rig().stored(index(1, Gate::threshold)).convert(20, false).getDouble();
    // Above the 100 % the bounds allow.
    EXPECT_FALSE(overlay.proposeHeld(ZENTVQSetting(instance, index(1, Gate::threshold), 20, 150.0)));
    EXPECT_FALSE(overlay.m_echo);
    EXPECT_DOUBLE_EQ(m_gates.rig().stored(index(1, Gate::threshold)).convert(20, false).getDouble(), before);
    EXPECT_TRUE(overlay.m_seen.empty());

    // A participant's exception passes through, and the flag is clear.
    m_gates.rig().addStandIn(Sphere::gates, { index(1, Gate::threshold) },
        [](const ZENTVQSetting&) -> bool { throw new ZENTException("refused"); });
    EXPECT_ZENT_THROW(overlay.proposeHeld(ZENTVQSetting(instance, index(1, Gate::threshold), 20, 40.0)), ZENTException);
    EXPECT_FALSE(overlay.m_echo);
}

TEST_F(ZENTVQRenderPrimitiveValueSettingMap, AnOverlayHoldingItsEchoFlagIgnoresEverySettingOfThatMediation)
{
    NotingOverlay proposer;
    NotingOverlay other;
    proposer.setNegotiator(&gatesNegotiator());
    other.setNegotiator(&gatesNegotiator());
    // Another role proposes the width while the start is mediated; both
    // commit with the outer mediation.
    m_gates.rig().addStandIn(Sphere::gates, { index(1, Gate::start) }, [this](const ZENTVQSetting&) {
        // Goes through m_gates and not through the proposer, so the proposer can ignore the width
        // only because its flag covers the whole outer mediation, not just the index it proposed.
        return m_gates.propose(ZENTVQSetting(instance, index(1, Gate::width), 6, 200u));
    });
    ASSERT_TRUE(proposer.proposeHeld(start(1, 70)));
    EXPECT_TRUE(proposer.m_seen.empty());
    // The start and the width, one entry each; their order is left open.
    EXPECT_EQ(other.m_seen.size(), 2u);
    EXPECT_NE(std::find(other.m_seen.begin(), other.m_seen.end(), index(1, Gate::width)), other.m_seen.end());
    EXPECT_EQ(m_gates.storedGate(1, Gate::width), 200u);

    // Once the flag is clear the proposer follows its own settings again.
    ASSERT_TRUE(proposer.proposeValue(index(1, Gate::start), 39, ZENTValue(std::int32_t(80))));
    EXPECT_FALSE(proposer.m_seen.empty());
    EXPECT_EQ(proposer.readSetting(index(1, Gate::start), 6).getUnsignedLong(), 80u);
}

TEST_F(ZENTVQRenderPrimitiveValueSettingMap, CommittedSettingsMoveTheObjectsUnderTheirMutex)
{
    // Declared before the overlay and so destroyed after it; the overlay is handed only a raw
    // pointer.
    std::unique_ptr<ZENTMutex> mutex(createFromClassFactory<ZENTMutex>(globalClassFactory));
    NotingOverlay overlay;
    overlay.setNegotiator(&gatesNegotiator());
    overlay.setObjectsMutex(mutex.get());
    EXPECT_EQ(overlay.getObjectsMutex(), mutex.get());
    std::vector<bool> freeDuringAccept;
    // Asked while settingAccepted runs. It has to be asked for another thread, since the thread
    // that holds the mutex can take it again, as the nested lock below shows.
    overlay.m_onAccept = [&] { freeDuringAccept.push_back(getIsFreeElsewhere(mutex.get())); };

    ASSERT_TRUE(m_gates.propose(start(1, 90)));
    {
        // A caller that holds the mutex already (a drag) is not blocked.
        const ZENTMutexLock held(mutex.get(), -1);
        ASSERT_TRUE(m_gates.propose(start(1, 91)));
    }
    // One entry for each commit. The second would be false through the outer lock alone; what that
    // commit shows is that it returns at all.
    EXPECT_EQ(freeDuringAccept, (std::vector<bool> { false, false }));
    EXPECT_TRUE(getIsFreeElsewhere(mutex.get()));
}

// value = origin + span x coordinate / 4096; coordinate = (value - origin)
// x 4096 / span truncated toward zero, in the kind of the left operand.
TEST_F(ZENTVQRenderPrimitiveValueSettingMap, ValuesAndCoordinatesFollowTheKindOfTheirOperands)
{
    struct Case {
        ZENTValue value;
        ZENTValue origin;
        ZENTValue span;
        std::int32_t coordinate;
    };
    // Worked: 250 x 4096 / 1000 = 1024; 333 x 4096 / 1000 = 1363.968, cut to 1363. The negative
    // rows give -1363 where rounding down would give -1364. With an origin, (150 - 100) x 4096 /
    // 200 = 1024.
    const Case cases[] = {
        { ZENTValue(std::int32_t(250)), ZENTValue(std::int32_t(0)), ZENTValue(std::int32_t(1000)), 1024 },
        { ZENTValue(std::int32_t(333)), ZENTValue(std::int32_t(0)), ZENTValue(std::int32_t(1000)), 1363 },
        { ZENTValue(std::int32_t(-333)), ZENTValue(std::int32_t(0)), ZENTValue(std::int32_t(1000)), -1363 },
        { ZENTValue(std::int32_t(150)), ZENTValue(std::int32_t(100)), ZENTValue(std::int32_t(200)), 1024 },
        { ZENTValue(33.3), ZENTValue(0.0), ZENTValue(100.0), 1363 },
        { ZENTValue(-33.3), ZENTValue(0.0), ZENTValue(100.0), -1363 },
    };
    int row = 0;
    for (const Case& c : cases) {
        // A value that no row expects, so a call that returns true without writing its result
        // fails.
        std::int32_t coordinate = 7;
        ASSERT_TRUE(Map::valueToCoordinate(c.value, c.origin, c.span, coordinate)) << "case " << row;
        EXPECT_EQ(coordinate, c.coordinate) << "case " << row;
        ++row;
    }
    // Integer spans divide as integers, doubles as doubles.
    EXPECT_EQ(Map::coordinateToValue(1363, ZENTValue(std::int32_t(0)), ZENTValue(std::int32_t(1000))).getLong(), 332);
    EXPECT_DOUBLE_EQ(Map::coordinateToValue(1024, ZENTValue(0.0), ZENTValue(100.0)).getDouble(), 25.0);
    // A span of 4096 makes one coordinate step one unit: 5 + 10 = 15. In the first check 1000 x
    // 1363 / 4096 = 332.76 is cut to 332, so an integer 333 does not survive the way there and
    // back.
    EXPECT_EQ(Map::coordinateToValue(10, ZENTValue(std::int32_t(5)), ZENTValue(std::int32_t(4096))).getLong(), 15);
    // No span yet: nothing is placed.
    std::int32_t untouched = 7;
    EXPECT_FALSE(Map::valueToCoordinate(
        ZENTValue(std::int32_t(5)), ZENTValue(std::int32_t(0)), ZENTValue(std::int32_t(0)), untouched));
    // A double division by zero would not stop the program but give infinity, so the zero span has
    // to be caught for this kind as well.
    EXPECT_FALSE(Map::valueToCoordinate(ZENTValue(5.0), ZENTValue(0.0), ZENTValue(0.0), untouched));
    // Both refusals leave the caller's variable as it was.
    EXPECT_EQ(untouched, 7);
}

} // namespace overlaymaptest

} // namespace WINVQ_TEST_FILE
