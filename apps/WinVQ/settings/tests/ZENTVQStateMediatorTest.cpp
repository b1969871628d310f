/*
 * Follows settings through the state mediator, from proposal over vote to commit. A proposal marks
 * its index as temporary, so participants can read the proposed value beside the stored one; a
 * refusal clears the mark, and an accepted outermost proposal commits itself and the accepted
 * proposals nested in it. The roles write their calls into a journal, whose order the tests
 * compare. The mediating flag, the pending entries and the count of marks are static and shared by
 * all mediators, so each rig checks on destruction that they are back at rest.
 */
#include "ZENTVQStateMediator.h"
#include "MediationTestRoles.h"
#include "SettingsTestStates.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// With useTemporary the proposed value is read while the index is marked, otherwise the stored
// one. Without a mark both ways give the stored value.
std::int32_t storedValue(const ZENTVQState& state, std::int32_t index, bool useTemporary)
{
    ZENTVQValue value;
    state.getValue(value, index, useTemporary);
    return value.getLong();
}

// A state "Amp" of an instance over [first, first + 29] (ten values with
// bounds -100 and 100, all 0) and its state mediator, whose ante recipient
// stores committed settings in the state. Setting first + 2 is "Gain".
struct StateRig {
    explicit StateRig(std::int32_t instance, std::int32_t first = 1, const char* name = "Amp")
        : state(instance, name, first, first + 29)
        , ante(journal, "ante", &state)
        , instance(instance)
    {
        state.init();
        for (std::int32_t index = first; index < first + 10; ++index) {
            state.store(valueSetting(instance, index), valueSetting(instance, index + 10, -100),
                valueSetting(instance, index + 20, 100));
        }
        // The name is kept by index and not in the setting object, so setting it on a temporary is
        // enough. For a rig starting at 1 this names index 3.
        valueSetting(instance, first + 2).setName(ZENTString("Gain"));
        // The instance index has to come first, since checkReady throws without it.
        mediator.setSphereInstanceIndex(instance);
        mediator.checkReady();
        mediator.setRange(first, first + 29);
        mediator.setAnteRecipient(&ante);
        mediator.addRecipient(&told);
        mediator.addProposer(&proposer);
    }
    // Runs at the end of each test that uses a rig, also after refusals and exceptions. Anything
    // left in the static state would make the next outermost proposal look nested.
    ~StateRig()
    {
        EXPECT_FALSE(ZENTVQStateMediator::getIsMediating());
        EXPECT_EQ(ZENTVQStateMediator::getPendingCount(), 0u);
        EXPECT_EQ(ZENTVQStateMediator::getTemporaryCount(), 0u);
    }
    bool propose(std::int32_t index, std::int32_t value = 0)
    {
        return proposer.propose(valueSetting(instance, index, value));
    }

    // The order matters: the roles below take the journal and ante also the address of the state,
    // so both must be constructed before them.
    Journal journal;
    TestState state;
    TestAnteRecipient ante;
    TestRecipient told { journal, "told" };
    ZENTVQStateProposer proposer;
    ZENTVQStateMediator mediator;
    std::int32_t instance;
};

// Index 3's participant proposes 4 and 5; a participant on 4 may veto.
struct ChainRig : StateRig {
    ChainRig()
        : StateRig(5)
    {
        onThree.setAction([this](const ZENTVQSetting&) {
            // Both proposals are made inside the vote on 3 and are therefore nested. Their answers
            // are just noted; returning true accepts 3 even if 4 was refused.
            journal.push_back(propose(4, 40) ? "4 accepted" : "4 refused");
            journal.push_back(propose(5, 50) ? "5 accepted" : "5 refused");
            // Three marks are raised now: the stack doubled from one place.
            journal.push_back("marks " + std::to_string(ZENTVQStateMediator::getTemporaryCount()));
            return true;
        });
        mediator.addParticipant(&onThree);
        mediator.addParticipant(&onFour);
    }
    TestParticipant onThree { journal, "on3", { 3 } };
    TestParticipant onFour { journal, "on4", { 4 } };
};

// The suite's fixture, named as the class under test (so it lives in a
// namespace of its own): notices of the system log go to its file.
namespace logged {

class ZENTVQStateMediator : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // One test counts a notice in the log file, so the file has to take messages of that
        // level.
        useSysLogSection("LogToFile = \"notice\"\nLogToDebugger = \"none\"");
    }
};

TEST_F(ZENTVQStateMediator, CheckReadyNeedsTheSphereInstanceIndex)
{
    ::ZENTVQStateMediator mediator;
    EXPECT_ZENT_THROW(mediator.checkReady(), ZENTExceptionVQStateMediatorMissingSphereInstanceIndex);
    mediator.setSphereInstanceIndex(4);
    EXPECT_NO_THROW(mediator.checkReady());
    EXPECT_EQ(mediator.getSphereInstanceIndex(), 4);
}

TEST_F(ZENTVQStateMediator, DuringTheVoteTheProposedValueIsTemporary)
{
    StateRig rig(5);
    TestParticipant reader(rig.journal, "vote", { 3 });
    bool answer = false;
    reader.setAction([&](const ZENTVQSetting&) {
        EXPECT_TRUE(rig.state.getIsTemporary(3));
        EXPECT_EQ(storedValue(rig.state, 3, true), 42);
        EXPECT_EQ(storedValue(rig.state, 3, false), 0);
        EXPECT_EQ(::ZENTVQStateMediator::getTemporaryCount(), 1u);
        return answer;
    });
    rig.mediator.addParticipant(&reader);
    // A refusal asks no ante recipient and tells nobody, so this round adds a single vote entry to
    // the journal. Afterwards a read with useTemporary gives the stored 0 again.
    EXPECT_FALSE(rig.propose(3, 42));
    EXPECT_FALSE(rig.state.getIsTemporary(3));
    EXPECT_EQ(storedValue(rig.state, 3, true), 0);

    answer = true;
    EXPECT_TRUE(rig.propose(3, 42));
    EXPECT_FALSE(rig.state.getIsTemporary(3));
    EXPECT_EQ(storedValue(rig.state, 3, false), 42);
    EXPECT_EQ(rig.journal, (Journal { "vote:3", "vote:3", "ante:3", "told:3" }));
}

TEST_F(ZENTVQStateMediator, ASettingNoStateHoldsIsRefusedByTheLookupBeforeAnyMark)
{
    StateRig rig(5);
    // Instance 0 names no instance at all, 9 is one without a state. Both fail before a
    // participant is asked, and the rig's destructor confirms that no mark was raised.
    EXPECT_ZENT_THROW(rig.mediator.mediate(valueSetting(0, 3)), ZENTExceptionVQSettingMissingInstanceSpecifier);
    EXPECT_ZENT_THROW(rig.mediator.mediate(valueSetting(9, 3)), ZENTException);
    EXPECT_TRUE(rig.journal.empty());
}

TEST_F(ZENTVQStateMediator, AfterAParticipantThrowsTheNextMediationIsOutermostAndCommits)
{
    StateRig rig(5);
    TestParticipant thrower(rig.journal, "thrower", { 3 });
    thrower.setAction([&rig](const ZENTVQSetting&) -> bool {
        EXPECT_TRUE(rig.propose(4, 1));
        // These exceptions are thrown by pointer. As the lambda has no return statement, its bool
        // result must be spelled out.
        throw new ZENTException("participant failed");
    });
    rig.mediator.addParticipant(&thrower);
    EXPECT_ZENT_THROW(rig.propose(3, 1), ZENTException);
    EXPECT_FALSE(::ZENTVQStateMediator::getIsMediating());
    EXPECT_EQ(::ZENTVQStateMediator::getTemporaryCount(), 0u);
    EXPECT_FALSE(rig.state.getIsTemporary(3));
    EXPECT_FALSE(rig.state.getIsTemporary(4));
    // Were the mediating flag still raised, this proposal would count as nested and wait for an
    // outer commit. That 2 is stored at once shows it is outermost.
    EXPECT_TRUE(rig.propose(4, 2));
    EXPECT_EQ(storedValue(rig.state, 4, false), 2);
    EXPECT_EQ(storedValue(rig.state, 3, false), 0);
}

TEST_F(ZENTVQStateMediator, AnAcceptedChainStoresEachSettingAndLeavesNoMark)
{
    ChainRig rig;
    EXPECT_TRUE(rig.propose(3, 30));
    // The nested answers come before any storing. The commit then takes the outermost setting
    // first and the nested ones from last to first, 3, 5, 4, with ante ahead of told for each.
    EXPECT_EQ(rig.journal,
        (Journal { "on3:3", "on4:4", "4 accepted", "5 accepted", "marks 3", "ante:3", "told:3", "ante:5", "told:5",
            "ante:4", "told:4" }));
    for (std::int32_t index : { 3, 4, 5 }) {
        EXPECT_EQ(storedValue(rig.state, index, false), index * 10);
        EXPECT_FALSE(rig.state.getIsTemporary(index));
    }
}

TEST_F(ZENTVQStateMediator, AfterANestedRefusalTheRefusedIndexCanBeMediatedAgain)
{
    ChainRig rig;
    rig.onFour.setAnswer(false);
    EXPECT_TRUE(rig.propose(3, 30));
    // Only two marks are counted, those of 3 and 5: the mark of 4 is taken down as soon as it is
    // refused, not at the end of the outermost mediation.
    EXPECT_EQ(rig.journal,
        (Journal { "on3:3", "on4:4", "4 refused", "5 accepted", "marks 2", "ante:3", "told:3", "ante:5", "told:5" }));
    EXPECT_EQ(storedValue(rig.state, 4, false), 0);
    EXPECT_FALSE(rig.state.getIsTemporary(4));
    rig.onFour.setAnswer(true);
    // A mark left on 4 would make this proposal fail as already temporary. It is outermost now, so
    // 41 is stored directly.
    EXPECT_TRUE(rig.propose(4, 41));
    EXPECT_EQ(storedValue(rig.state, 4, false), 41);
}

TEST_F(ZENTVQStateMediator, ARecipientsRefusedProposalLeavesTheCommitsOtherEntriesCommitted)
{
    ChainRig rig;
    TestParticipant vetoSix(rig.journal, "veto6", { 6 }, false);
    rig.mediator.addParticipant(&vetoSix);
    rig.told.setAction([&rig](const ZENTVQSetting& s) {
        // The recipient is also told of 5 and 4; the check limits it to one proposal, made while
        // those two still wait to be committed. Refusing 6 must discard the entry of 6 and leave
        // theirs.
        if (s.getSettingIndex() == 3) {
            rig.journal.push_back(rig.propose(6, 60) ? "6 accepted" : "6 refused");
        }
    });
    EXPECT_TRUE(rig.propose(3, 30));
    EXPECT_EQ(rig.journal,
        (Journal { "on3:3", "on4:4", "4 accepted", "5 accepted", "marks 3", "ante:3", "told:3", "veto6:6", "6 refused",
            "ante:5", "told:5", "ante:4", "told:4" }));
    EXPECT_EQ(storedValue(rig.state, 4, false), 40);
    EXPECT_EQ(storedValue(rig.state, 5, false), 50);
    EXPECT_EQ(storedValue(rig.state, 6, false), 0);
}

TEST_F(ZENTVQStateMediator, AMirrorPairMarksBothIndicesAndClearsBoth)
{
    StateRig a(5, 1, "A"), b(5, 31, "B");
    ZENTPtrSequence<ZENTMirroringGroupMediator<ZENTVQSetting>> partners(1);
    partners[0] = &b.mediator;
    // Both rigs belong to instance 5 but cover separate blocks, 1 to 30 and 31 to 60. The mirror
    // ties index 4 of the first to 35 of the second, so a proposal for 4 is also voted on, stored
    // and told at b, in b's own journal.
    a.mediator.addMirror(4, 1, partners, indexList({ 35 }));
    TestParticipant atB(b.journal, "atB", { 35 });
    atB.setAction([&](const ZENTVQSetting&) {
        EXPECT_TRUE(a.state.getIsTemporary(4));
        EXPECT_TRUE(b.state.getIsTemporary(35));
        return true;
    });
    b.mediator.addParticipant(&atB);
    EXPECT_TRUE(a.propose(4, 9));
    EXPECT_EQ(storedValue(a.state, 4, false), 9);
    EXPECT_EQ(storedValue(b.state, 35, false), 9);
    EXPECT_FALSE(a.state.getIsTemporary(4));
    EXPECT_FALSE(b.state.getIsTemporary(35));
    EXPECT_EQ(b.journal, (Journal { "atB:35", "ante:35", "told:35" }));
}

TEST_F(ZENTVQStateMediator, EachMarkIsClearedInTheInstanceThatRaisedIt)
{
    // Two instances with blocks over the same indices.
    StateRig five(5), six(6);
    TestParticipant crossing(five.journal, "crossing", { 5 });
    // The nested proposal goes to another instance while five is voting. Index 7 exists in both
    // states, so clearing a mark by index alone could reach the wrong one.
    crossing.setAction([&six](const ZENTVQSetting&) { return six.propose(7, 70); });
    five.mediator.addParticipant(&crossing);
    EXPECT_TRUE(five.propose(5, 50));
    EXPECT_EQ(storedValue(six.state, 7, false), 70);
    EXPECT_FALSE(six.state.getIsTemporary(7));
    EXPECT_FALSE(five.state.getIsTemporary(5));
    EXPECT_FALSE(five.state.getIsTemporary(7));
}

TEST_F(ZENTVQStateMediator, ProposingTheIndexBeingMediatedIsRefusedWithOneNotice)
{
    StateRig rig(5);
    TestParticipant again(rig.journal, "again", { 3 });
    again.setAction([&rig](const ZENTVQSetting& s) {
        // Index 3 is marked at this point, so the inner proposal is turned down without a second
        // vote. Its 7 is lost, and the outer 5 is what gets stored.
        rig.journal.push_back(rig.propose(3, 7) ? "again accepted" : "again refused");
        return true;
    });
    rig.mediator.addParticipant(&again);
    EXPECT_TRUE(rig.propose(3, 5));
    // The inner proposal asked nobody; the outer mediation went on.
    EXPECT_EQ(rig.journal, (Journal { "again:3", "again refused", "ante:3", "told:3" }));
    EXPECT_EQ(storedValue(rig.state, 3, false), 5);
    // Despite its name this leaves the text available: readLog comes after it and still finds the
    // notice written during the proposal.
    deleteLog();
    const std::string log = readLog();
    // The setting appears as state name and setting name, here Amp.Gain for index 3.
    const std::regex notice(
        std::string(stamp) + "notice ZENTVQStateMediator::mediate setting Amp.Gain is already temp");
    // Counting the matches, not just finding one, also catches a second notice from the outer
    // mediation. On failure the whole log is printed.
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), notice), std::sregex_iterator()), 1) << log;
}

} // namespace logged

} // namespace
