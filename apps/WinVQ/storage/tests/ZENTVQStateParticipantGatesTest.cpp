// The gates sphere's rules: the interface gate, the maximum number of
// gates, trigger and end-by chains, switching gates off, and the starts and
// widths proposed again after a velocity or sampling-frequency change.
#include "ZENTVQStateParticipantGates.h"
#include "GatesRulesTestSupport.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTMessageBox.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTVQSystemINIFile.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace headless = outside::win::headless;

namespace {

using Gate = GatesRulesInstance::Gate;
using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 83;
// Captured entries are compared as level and text together, so an entry with the right words at
// another level fails these tests too.
constexpr std::uint32_t notice = 6;

constexpr std::int32_t activeIndex = 2593;
constexpr std::int32_t sampleFrequency = 2601;
constexpr std::int32_t sharedSampleFrequency = 4;
constexpr std::int32_t gatesLockToTrigger = 2609;
constexpr std::int32_t gatesMaxPeakOverwrite = 2610;
constexpr std::int32_t deactivatedGate = 2611;
// These come in pairs, a switch and the number of the gate it uses. Switching a gate off is
// checked against that number: with 1 stored, switching off gate 2 leaves settings 2609 and 2610
// true; with 2 stored, both turn false.
constexpr std::int32_t bScanLockToTrigger = 2507;
constexpr std::int32_t bScanLockToTriggerGate = 2508;
constexpr std::int32_t cScanMaxPeakOverwrite = 2976;
constexpr std::int32_t cScanMaxPeakGate = 2977;

// The newline is part of the expected value, because the box text is compared as a whole string.
const char* const rejectedGatesText
    = "Some gates are rejected because they are larger than the allowed maximum gates\n";

// The value goes into the one shared system INI instance and so outlives the test body; TearDown
// puts the fixture's INI back. The tests for MaxGates write it before they build their
// participant.
void setSystemText(const char16_t* section, const char16_t* key, const char* value)
{
    ZENTVQSystemINIFile::getInstance()->setString(ZENTString(section), ZENTString(key), ZENTString(value));
}

// Taking the records also empties them, so each call returns the boxes shown since the last one.
// Tests rely on this when they expect one text after a refusal and an empty list after the
// accepted proposals that follow.
std::vector<std::string> boxTexts()
{
    std::vector<std::string> texts;
    for (const auto& record : headless::takeMessageBoxRecords()) {
        // The style is checked for each box on the way, so a test that compares texts alone still
        // fails when a box is not an information box.
        EXPECT_EQ(record.flags, ZENTMessageBoxMFC::flagsForStyle(ZENTMessageBox::styleInformation));
        texts.push_back(record.text);
    }
    return texts;
}

// An instance whose gates 0 to 2 are active; what the participant proposes
// to starts and widths is recorded by a stand-in, which refuses the index
// refuseIndex when set.
class ZENTVQStateParticipantGates : public ::testing::Test {
protected:
    // Timers and box records are shared between tests. Without the reset, a box still queued by an
    // earlier test would be counted among the timer listeners here.
    void SetUp() override
    {
        WinVQTest::resetTestTimers();
        headless::resetMessageBoxes();
        // Start and width alternate, gate by gate: gate g has its start at place 2g and its width
        // at 2g + 1, so gate 3's width is entry 7 of 16. The sampling-frequency test expects the
        // proposals in this order.
        for (std::uint32_t gate = 0; gate < 8; ++gate) {
            m_recorded.push_back(GatesRulesInstance::index(gate, Gate::start));
            m_recorded.push_back(GatesRulesInstance::index(gate, Gate::width));
        }
    }
    // Tests here overwrite INI texts or remove the INI altogether, which would otherwise reach the
    // next test.
    void TearDown() override { WinVQTest::installFixtureSystemINI(); }

    // A stand-in over the starts and widths of all gates, recording each
    // proposal and refusing refuseIndex.
    void recordPlacements()
    {
        for (std::int32_t index : m_recorded) {
            m_gates.rig().addStandIn(Sphere::gates, { index }, [this](const ZENTVQSetting& s) {
                m_placements.emplace_back(s.getSettingIndex(), s.getUnit());
                return s.getSettingIndex() != m_refuseIndex;
            });
        }
    }

    // An accepted proposal ends up in the store, where the tests read it back. The direct calls of
    // participate in this file look at the participant's answer alone.
    bool propose(const ZENTVQSetting& s) { return m_gates.propose(s); }
    // Shared SampleFrequency in MHz, mirrored into the gates block within
    // the same mediation, as the shared sphere mirrors it.
    bool proposeFrequency(double megahertz)
    {
        if (!m_mirroring) {
            m_mirroring = true;
            m_gates.rig().addStandIn(Sphere::shared, { sharedSampleFrequency }, [this](const ZENTVQSetting& s) {
                return propose(ZENTVQSetting(instance, sampleFrequency, s.getUnit(), s.getDouble()));
            });
        }
        return m_gates.rig().propose(Sphere::shared, ZENTVQSetting(instance, sharedSampleFrequency, 4, megahertz));
    }
    std::uint32_t stored(std::int32_t index) { return m_gates.rig().stored(index).getUnsignedLong(); }

    GatesRulesInstance m_gates { instance };
    std::vector<std::int32_t> m_recorded;
    // Setting index and unit of each proposal, in the order made; the proposed value itself is not
    // kept.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_placements;
    std::int32_t m_refuseIndex = 0;
    bool m_mirroring = false;
};

// The fixture has the same name as the class under test, so the tests write the class with a
// leading :: to reach the global one. This test builds its own participant, since the maximum has
// to be in the INI first.
TEST_F(ZENTVQStateParticipantGates, BeyondMaxGatesAnActivationIsRefusedAndTheFirstQueuesOneBox)
{
    setSystemText(u"CScan", u"MaxGates", "4");
    ::ZENTVQStateParticipantGates participant;
    participant.setState(&m_gates.rig().state(Sphere::gates));
    // Everything below assumes a maximum of 4, which allows gates 0 to 3, so the test stops here
    // if the text was not taken.
    ASSERT_EQ(participant.getMaxGates(), 4u);

    // Gate 4 is the first one beyond the maximum, because gates count from 0.
    EXPECT_FALSE(participant.participate(m_gates.activeSetting(4, true)));
    EXPECT_TRUE(boxTexts().empty()) << "the box waits for the timer";
    EXPECT_EQ(WinVQTest::getTimerListeners().size(), 1u);
    EXPECT_FALSE(participant.participate(m_gates.activeSetting(5, true)));
    EXPECT_EQ(WinVQTest::getTimerListeners().size(), 1u) << "no second box";
    // Refusals are counted even when they queue no box: gates 4 and 5 make 2.
    EXPECT_EQ(participant.getRejectedGateCount(), 2u);

    // The tick shows the queued box and also ends its timer, as the empty listener list after the
    // next refusal confirms.
    WinVQTest::tickTimers();
    EXPECT_EQ(boxTexts(), std::vector<std::string> { rejectedGatesText });
    EXPECT_FALSE(participant.participate(m_gates.activeSetting(7, true)));
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty()) << "queued once in the participant's life";

    // Below the maximum the rule does not apply; ActiveIndex stays below it.
    EXPECT_TRUE(participant.participate(m_gates.activeSetting(3, true)));
    // ActiveIndex follows the same limit, 4 refused and 3 accepted, but its refusal brings up no
    // box.
    EXPECT_FALSE(participant.participate(ZENTVQSetting(instance, activeIndex, 1, 4u)));
    EXPECT_TRUE(participant.participate(ZENTVQSetting(instance, activeIndex, 1, 3u)));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQStateParticipantGates, AMaxGatesOutsideOneToEightOrMissingIsEight)
{
    // 1 and 8 are the ends of the range and are kept; their neighbours 0 and 9, a negative number
    // and a word all fall back to 8.
    const std::pair<const char*, std::uint32_t> cases[]
        = { { "0", 8 }, { "9", 8 }, { "1", 1 }, { "8", 8 }, { "-1", 8 }, { "many", 8 } };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        setSystemText(u"CScan", u"MaxGates", text);
        // A new participant is built for each text, so no case can see the maximum found for the
        // one before.
        EXPECT_EQ(::ZENTVQStateParticipantGates().getMaxGates(), expected);
    }
    WinVQTest::removeSystemINI();
    ::ZENTVQStateParticipantGates withoutKey;
    EXPECT_EQ(withoutKey.getMaxGates(), 8u);
    withoutKey.setState(&m_gates.rig().state(Sphere::gates));
    // Gate 7 is the last of eight, so it is accepted exactly when the fallback really is 8.
    EXPECT_TRUE(withoutKey.participate(m_gates.activeSetting(7, true)));
    EXPECT_TRUE(withoutKey.participate(ZENTVQSetting(instance, activeIndex, 1, 7u)));
}

TEST_F(ZENTVQStateParticipantGates, WithoutItsStateEverySettingIsRefused)
{
    ::ZENTVQStateParticipantGates participant;
    EXPECT_FALSE(participant.participate(m_gates.activeSetting(1, true)));
    // Index 0 lies below every maximum from 1 to 8, so the refusal can only come from the missing
    // state.
    EXPECT_FALSE(participant.participate(ZENTVQSetting(instance, activeIndex, 1, 0u)));
}

TEST_F(ZENTVQStateParticipantGates, TheInterfaceGateKeepsItsFixedProperties)
{
    // Each row holds one value that gate 0 must refuse, one it must accept and the log text of the
    // refusal. For the trigger and end-by links the accepted value is 8, one past the last gate,
    // which stands for none.
    struct Case {
        Gate k;
        std::uint32_t refused;
        std::uint32_t accepted;
        const char16_t* entry;
    };
    const Case cases[] = {
        { Gate::triggeredByIndex, 3, 8, u"Participant Gates rejected Triggered By change on interface gate\n" },
        { Gate::endBy, 1, 8, u"Participant Gates rejected End Before change on interface gate\n" },
        { Gate::polarity, 0, 1, u"Participant Gates rejected Polarity change on interface gate\n" },
        { Gate::amplitudePeak, 0, 1, u"Participant Gates rejected Amp Peak change on interface gate\n" },
        { Gate::depthPeak, 2, 1, u"Participant Gates rejected Depth Peak change on interface gate\n" },
        { Gate::depthFeature, 1, 0,
            u"Participant Gates rejected Depth Feature (distance metric) change on interface gate\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.k));
        ZENTLogEntryCapture capture;
        // The participant is asked directly, so the answer is its own and not that of another
        // party to the mediation.
        EXPECT_FALSE(m_gates.participant().participate(m_gates.gateSetting(0, c.k, c.refused)));
        EXPECT_EQ(ZENTLogEntryCapture::entries(), (Entries { { notice, c.entry } }));
        // Cleared between the two calls; otherwise the refusal's entry would still be there when
        // the accepted value is expected to log nothing.
        ZENTLogEntryCapture::entries().clear();
        EXPECT_TRUE(m_gates.participant().participate(m_gates.gateSetting(0, c.k, c.accepted)));
        EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    }
    ZENTLogEntryCapture capture;
    // Gate 0 can't be switched off, and the stored value has to remain true after the attempt.
    EXPECT_FALSE(propose(m_gates.activeSetting(0, false)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { notice, u"Participant Gates rejected disable of interface gates\n" } }));
    EXPECT_TRUE(m_gates.rig().stored(GatesRulesInstance::index(0, Gate::isActive)).getBool());
    // Its other settings are free, as any gate's.
    EXPECT_TRUE(propose(m_gates.gateSetting(0, Gate::edgeLevel, 1)));
}

TEST_F(ZENTVQStateParticipantGates, AGateIsActivatedOnlyWhenItsTriggerGateIsActive)
{
    m_gates.setActive(2, false);
    // The link is put in place directly. Proposing it would fail, since a trigger gate has to be
    // active and gate 2 was just switched off.
    m_gates.setLink(3, Gate::triggeredByIndex, 2);
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(m_gates.activeSetting(3, true)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { notice,
            u"Participant Gates rejected activate of gate 3 because it is triggered by gate 2 which is not "
            u"active\n" } }));
    // This box is there at once, without a timer tick, unlike the one for too many gates.
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Gate 3 waits for gate 2; gate 2 is off." });
    EXPECT_FALSE(m_gates.rig().stored(GatesRulesInstance::index(3, Gate::isActive)).getBool());

    // Triggered by an active gate, or by none, it goes on.
    m_gates.setLink(3, Gate::triggeredByIndex, 1);
    EXPECT_TRUE(propose(m_gates.activeSetting(3, true)));
    // 8 means triggered by none, so there is no other gate whose state could hold this one back.
    m_gates.setLink(4, Gate::triggeredByIndex, 8);
    EXPECT_TRUE(propose(m_gates.activeSetting(4, true)));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQStateParticipantGates, AGateThatAnActiveGateDependsOnStaysActive)
{
    // Gate 5 has to be active for its link to count; the end of this test shows the same kind of
    // link having no effect once it is off.
    m_gates.setActive(5, true);
    m_gates.setLink(5, Gate::triggeredByIndex, 2);
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(m_gates.activeSetting(2, false)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { notice,
            u"Participant Gates rejected deactivate of gate 2 because gate 5 is triggered by this gate\n" } }));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Gate 2 stays: gate 2 triggers gate 5." });

    // The trigger link is taken away before the end-by link is set, so the second refusal can only
    // be due to the end-by link.
    m_gates.setLink(5, Gate::triggeredByIndex, 8);
    m_gates.setLink(5, Gate::endBy, 2);
    ZENTLogEntryCapture::entries().clear();
    EXPECT_FALSE(propose(m_gates.activeSetting(2, false)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { notice, u"Participant Gates rejected deactivate of gate 2 because gate 5 is end by this gate\n" } }));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Gate 2 stays: gate 2 ends gate 5." });

    // An inactive gate's links do not hold anything.
    m_gates.setActive(5, false);
    // Gate 5 still names gate 2 as its end-by gate here; being inactive is all that lets gate 2
    // go.
    EXPECT_TRUE(propose(m_gates.activeSetting(2, false)));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQStateParticipantGates, SwitchingAGateOffReleasesWhatUsesIt)
{
    // Stores the whole starting position: both switches on, the gates they use, and the two gates
    // settings true. Each half of the test begins from it, so a false value afterwards must come
    // from the switching off.
    const auto useGate = [&](std::uint32_t lockGate, std::uint32_t peakGate) {
        m_gates.rig().store(ZENTVQSetting(instance, bScanLockToTrigger, 1, true));
        m_gates.rig().store(ZENTVQSetting(instance, bScanLockToTriggerGate, 1, lockGate));
        m_gates.rig().store(ZENTVQSetting(instance, cScanMaxPeakOverwrite, 1, true));
        m_gates.rig().store(ZENTVQSetting(instance, cScanMaxPeakGate, 1, peakGate));
        m_gates.rig().store(ZENTVQSetting(instance, gatesLockToTrigger, 1, true));
        m_gates.rig().store(ZENTVQSetting(instance, gatesMaxPeakOverwrite, 1, true));
    };
    // Used elsewhere: only the deactivated gate is proposed.
    useGate(1, 1);
    // The B-scan lock and the C-scan peak both use gate 1, so switching off gate 2 must leave them
    // alone.
    EXPECT_TRUE(propose(m_gates.activeSetting(2, false)));
    EXPECT_EQ(stored(deactivatedGate), 2u);
    EXPECT_TRUE(m_gates.rig().stored(gatesLockToTrigger).getBool());
    EXPECT_TRUE(m_gates.rig().stored(gatesMaxPeakOverwrite).getBool());

    // Used by the gate: both are released with it.
    m_gates.setActive(2, true);
    // Gate 2 went off in the first half and was made active again above, so that this proposal is
    // a real change.
    useGate(2, 2);
    EXPECT_TRUE(propose(m_gates.activeSetting(2, false)));
    EXPECT_FALSE(m_gates.rig().stored(GatesRulesInstance::index(2, Gate::isActive)).getBool());
    EXPECT_FALSE(m_gates.rig().stored(gatesLockToTrigger).getBool());
    EXPECT_FALSE(m_gates.rig().stored(gatesMaxPeakOverwrite).getBool());
}

TEST_F(ZENTVQStateParticipantGates, WithoutBScanAndCScanStatesOnlyTheDeactivatedGateIsProposed)
{
    // This rig has just the shared and gates spheres, so there are no B-scan or C-scan settings to
    // compare the gate with. The change must still succeed and record gate 1 as deactivated.
    GatesRulesInstance gatesOnly { instance + 1, { Sphere::shared, Sphere::gates } };
    EXPECT_TRUE(gatesOnly.propose(gatesOnly.activeSetting(1, false)));
    EXPECT_EQ(gatesOnly.rig().stored(deactivatedGate).getUnsignedLong(), 1u);
}

TEST_F(ZENTVQStateParticipantGates, ATriggerGateMustBeActiveAndFreeOfLoops)
{
    ZENTLogEntryCapture capture;
    // Links run from 0 to 8, with 8 for none, so 9 is out of range; that refusal leaves no entry,
    // unlike the inactive gate 4 below.
    EXPECT_FALSE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 9)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty()) << "refused silently";

    EXPECT_FALSE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 4)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { notice, u"Participant Gates rejected triggered by of 4 because triggerd by gate is not active\n" } }));

    // Gate 1 triggered by 2; then gate 2 by 1 would loop.
    EXPECT_TRUE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 2)));
    EXPECT_EQ(m_gates.storedGate(1, Gate::triggeredByIndex), 2u);
    ZENTLogEntryCapture::entries().clear();
    // Gate 1 already waits for gate 2, so this link would close the ring 1, 2, 1. Gate 2 is
    // active, which leaves the chain as the reason, and its link must remain 8.
    EXPECT_FALSE(propose(m_gates.gateSetting(2, Gate::triggeredByIndex, 1)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { notice, u"Participant Gates rejected triggered by of 1 because of dependency chain problem\n" } }));
    EXPECT_EQ(m_gates.storedGate(2, Gate::triggeredByIndex), 8u);
    // Gate 0 and none never loop.
    EXPECT_TRUE(propose(m_gates.gateSetting(2, Gate::triggeredByIndex, 0)));
    // Choosing none ends a chain at once, just as gate 0 did for gate 2 above.
    EXPECT_TRUE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 8)));
}

TEST_F(ZENTVQStateParticipantGates, WithoutASoftwareGatingObjectNoTriggerGateCanBeChecked)
{
    // The null pointer replaces the object needed to check a trigger gate. The link from gate 1 to
    // gate 2 refused below is accepted in the test before this one, while 8 names no gate and
    // passes unchecked.
    m_gates.rig().store(
        ZENTVQSetting(instance, GatesRulesInstance::softwareGating, 1, static_cast<ZENTVQSoftwareGating*>(nullptr)));
    EXPECT_FALSE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 2)));
    EXPECT_TRUE(propose(m_gates.gateSetting(1, Gate::triggeredByIndex, 8)));
}

TEST_F(ZENTVQStateParticipantGates, AnEndByGateMustBeActiveNotTheInterfaceAndFreeOfLoops)
{
    recordPlacements();
    ZENTLogEntryCapture capture;
    // 0 is the interface gate, 9 is out of range, 5 is inactive and 2 is an active gate. The
    // accepted one comes last, so gate 2 is what remains stored.
    const std::pair<std::uint32_t, bool> cases[] = { { 0, false }, { 9, false }, { 5, false }, { 2, true } };
    for (const auto& [gate, accepted] : cases) {
        SCOPED_TRACE(gate);
        EXPECT_EQ(propose(m_gates.gateSetting(1, Gate::endBy, gate)), accepted);
    }
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty()) << "end-by refusals are silent";
    EXPECT_EQ(m_gates.storedGate(1, Gate::endBy), 2u);
    // Choosing an end-by gate proposes no placement; the change back to none does.
    EXPECT_TRUE(m_placements.empty());
    // Gate 1 ends at gate 2, so gate 2 cannot end at gate 1.
    EXPECT_FALSE(propose(m_gates.gateSetting(2, Gate::endBy, 1)));

    // Back to none: the width alone ends the window again.
    EXPECT_TRUE(propose(m_gates.gateSetting(1, Gate::endBy, 8)));
    using Placements = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Gate 1's width is proposed once, in unit 6, and its start not at all.
    EXPECT_EQ(m_placements, (Placements { { GatesRulesInstance::index(1, Gate::width), 6 } }));
    // None again: nothing to propose.
    m_placements.clear();
    EXPECT_TRUE(propose(m_gates.gateSetting(1, Gate::endBy, 8)));
    EXPECT_TRUE(m_placements.empty());
    // A refused width refuses the change to none.
    m_gates.setLink(1, Gate::endBy, 2);
    m_refuseIndex = GatesRulesInstance::index(1, Gate::width);
    EXPECT_FALSE(propose(m_gates.gateSetting(1, Gate::endBy, 8)));
    EXPECT_EQ(m_gates.storedGate(1, Gate::endBy), 2u);
}

TEST_F(ZENTVQStateParticipantGates, AVelocityChangeProposesTheGatesStartAndWidthAgain)
{
    recordPlacements();
    const std::int32_t velocity = GatesRulesInstance::index(2, Gate::velocity);
    EXPECT_TRUE(propose(ZENTVQSetting(instance, velocity, 9, 3100.0)));
    using Placements = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Only gate 2's own placement is proposed, the start before the width; the other gates are
    // untouched by its velocity.
    EXPECT_EQ(m_placements,
        (Placements {
            { GatesRulesInstance::index(2, Gate::start), 6 }, { GatesRulesInstance::index(2, Gate::width), 6 } }));
    EXPECT_EQ(m_gates.rig().stored(velocity).getDouble(), 3100.0);

    // Either refusal is enough to refuse the velocity, which must stay at the 3100.0 stored
    // before.
    for (Gate refused : { Gate::start, Gate::width }) {
        SCOPED_TRACE(int(refused));
        m_refuseIndex = GatesRulesInstance::index(2, refused);
        EXPECT_FALSE(propose(ZENTVQSetting(instance, velocity, 9, 4000.0)));
        EXPECT_EQ(m_gates.rig().stored(velocity).getDouble(), 3100.0);
    }
}

TEST_F(ZENTVQStateParticipantGates, ASamplingFrequencyChangeProposesEveryStartAndWidthAgain)
{
    recordPlacements();
    // There is no earlier frequency to scale from yet, so this call sets the 100 MHz that the
    // change to 50 is measured against.
    EXPECT_TRUE(proposeFrequency(100.0));
    EXPECT_TRUE(m_placements.empty()) << "the first frequency is only remembered";

    EXPECT_TRUE(proposeFrequency(50.0));
    // Eight gates with a start and a width each make 16. The loop below reads that many entries,
    // so a wrong count has to stop the test.
    ASSERT_EQ(m_placements.size(), 16u);
    for (std::uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(m_placements[k].first, m_recorded[k]);
        EXPECT_EQ(m_placements[k].second, 6) << "in sample points";
    }
    // At half the frequency a window covers half the points.
    EXPECT_EQ(stored(GatesRulesInstance::index(1, Gate::width)), 64u);

    m_placements.clear();
    // Gate 3's width is the eighth proposal, so gate 1's has already been accepted when the
    // refusal comes. Its stored width must still be 64 afterwards: one refusal undoes the whole
    // change, including the frequency in both blocks.
    m_refuseIndex = GatesRulesInstance::index(3, Gate::width);
    EXPECT_FALSE(proposeFrequency(100.0));
    // Both frequencies are converted to unit 4, megahertz, so the comparison does not depend on
    // the unit they are stored in.
    EXPECT_EQ(m_gates.rig().stored(sampleFrequency).convert(4, false).getDouble(), 50.0);
    EXPECT_EQ(m_gates.rig().stored(sharedSampleFrequency).convert(4, false).getDouble(), 50.0);
    EXPECT_EQ(stored(GatesRulesInstance::index(1, Gate::width)), 64u);
}

TEST_F(ZENTVQStateParticipantGates, AGateMessageTakesItsNumbersWithoutUsingTheTextAsAFormat)
{
    // Handed to a printf-style function, %s and %p would read arguments that were not passed. The
    // numbers here are 6, 2 and 2: %02d gives 06, %x and %u give 2 each, and the later %d are left
    // as text because the three numbers are used up.
    setSystemText(u"EnglishMessageBoxText", u"ActivateGateRelativeGateInactive", "%s: gate %02d (%x) by %u%% %d %d %p");
    m_gates.setActive(2, false);
    m_gates.setLink(6, Gate::triggeredByIndex, 2);
    EXPECT_FALSE(propose(m_gates.activeSetting(6, true)));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "%s: gate 06 (2) by 2% %d %d %p" });
}

TEST(ZENTVQStateParticipantGatesMessage, OnlyTheFirstThreeIntegerDirectivesAreFilled)
{
    // The numbers are 3, 2 and 11, used in that order. Flags, width, precision and length prefixes
    // are honoured, so %5d gives 3 after four blanks and %hx gives b for 11. Directives that are
    // not filled, such as %s, %*d or %123d, stay as written and use up no number, which is why the
    // last %d of that row gets 3.
    const std::pair<const char*, const char*> cases[] = {
        { "Gate %d, %i, %u.", "Gate 3, 2, 11." },
        { "%5d|%-3d|%+d", "    3|2  |+11" },
        { "%ld %I64d %hx %X", "3 2 b %X" },
        { "%.3d", "003" },
        { "%s %S %n %p %c", "%s %S %n %p %c" },
        { "%*d %123d %d", "%*d %123d 3" },
        { "100%% and %", "100% and %" },
        { "%", "%" },
        { "no numbers", "no numbers" },
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        std::string text;
        ::ZENTVQStateParticipantGates::formatGateMessage(ZENTString(format), 3, 2, 11).toStdString(text);
        EXPECT_EQ(text, expected);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
