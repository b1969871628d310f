/*
 * Exercises group mediation by writing each call to a journal and comparing the exact order. A
 * proposal reaches the mediator through a proposer, the participants of its index vote, and an
 * accepted setting is recorded as pending. Only when the outermost mediation is accepted are the
 * pending settings committed, newest first, each to the ante recipient and then to the recipients.
 * The running flag and the pending stack are static, shared by the mediators of one setting type,
 * so a test that left something behind would disturb the next one.
 */
#include "MediationTestRoles.h"
#include "ZENTAntePostMediateNotifyMirroringGroupMediator.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PlainMediator = ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>;
using Journal = std::vector<std::string>;

// A mediator over [10, 19] whose ante recipient and one recipient write to
// the journal; afterwards no mediation may be left running or pending.
struct MediatorRig {
    MediatorRig()
    {
        // The range has to be set before participants are added: a new mediator covers only index
        // 0, and indices outside the range are skipped when a participant is connected.
        mediator.setRange(10, 19);
        mediator.setAnteRecipient(&ante);
        mediator.addRecipient(&told);
        mediator.addProposer(&proposer);
    }
    ~MediatorRig()
    {
        // Runs at the end of each test that uses the rig, also after refusals and exceptions,
        // before the members are destroyed.
        EXPECT_FALSE(PlainMediator::getIsMediating());
        EXPECT_EQ(PlainMediator::getPendingCount(), 0u);
    }
    bool propose(std::int32_t index) { return proposer.propose(valueSetting(1, index)); }

    // Declared first because the roles below are constructed with it. The mediator comes last and
    // is therefore destroyed first, while the roles it is connected to still exist.
    Journal journal;
    TestAnteRecipient ante { journal, "ante" };
    TestRecipient told { journal, "told" };
    ZENTVQStateProposer proposer;
    PlainMediator mediator;
};

TEST(ZENTGroupMediator, AnIndexWithoutParticipantsIsAcceptedAndCommitted)
{
    MediatorRig rig;
    // With nobody to object, the vote counts as accepted.
    EXPECT_TRUE(rig.propose(12));
    EXPECT_EQ(rig.journal, (Journal { "ante:12", "told:12" }));
}

TEST(ZENTGroupMediator, AVetoDoesNotStopTheOtherParticipants)
{
    MediatorRig rig;
    TestParticipant first(rig.journal, "p1", { 12 }, false), second(rig.journal, "p2", { 12 }),
        third(rig.journal, "p3", { 12 });
    // Connected as p1, p2, p3 and asked in the reverse order. One false is enough to refuse the
    // proposal, whatever the other two answer.
    for (TestParticipant* p : { &first, &second, &third }) {
        rig.mediator.addParticipant(p);
    }
    EXPECT_FALSE(rig.propose(12));
    // Newest first, all asked, nothing committed.
    EXPECT_EQ(rig.journal, (Journal { "p3:12", "p2:12", "p1:12" }));
}

TEST(ZENTGroupMediator, AnIndexOutsideTheRangeThrowsBeforeAnyParticipant)
{
    MediatorRig rig;
    TestParticipant everywhere(rig.journal, "p", { 9, 10, 19, 20 });
    rig.mediator.addParticipant(&everywhere);
    // 9 and 20 lie directly beside the range and are in the participant's own list, so an entry in
    // the journal would show that it had been asked.
    for (std::int32_t index : { 9, 20, -1 }) {
        EXPECT_ZENT_THROW(rig.propose(index), ZENTExceptionGroupMediatorInvalidValue);
    }
    EXPECT_TRUE(rig.journal.empty());
    // The indices of the list inside the range were connected, the others
    // skipped without error.
    EXPECT_TRUE(rig.propose(10));
    // 10 and 19 both work, so both ends belong to the range.
    EXPECT_TRUE(rig.propose(19));
    EXPECT_EQ(rig.journal, (Journal { "p:10", "ante:10", "told:10", "p:19", "ante:19", "told:19" }));
}

TEST(ZENTGroupMediator, ARangeMustNotEndBeforeItStarts)
{
    PlainMediator mediator;
    EXPECT_ZENT_THROW(mediator.setRange(5, 4), ZENTExceptionGroupMediatorInvalidValue);
    // The failed call leaves the initial range 0 to 0 in place.
    EXPECT_EQ(mediator.getFirst(), 0);
    EXPECT_EQ(mediator.getLast(), 0);
    // A range of a single index is valid, and so are negative indices.
    mediator.setRange(-3, -3);
    EXPECT_TRUE(mediator.mediate(valueSetting(1, -3)));
}

TEST(ZENTGroupMediator, RemoveParticipantTakesOnlyTheFirstConnection)
{
    MediatorRig rig;
    TestParticipant veto(rig.journal, "veto", { 11, 12 }, false), other(rig.journal, "other", { 11 });
    rig.mediator.addParticipant(&veto);
    rig.mediator.addParticipant(&veto);
    rig.mediator.removeParticipant(&other); // not connected: nothing changes
    // Each removal undoes one addParticipant, at all the indices of that connection. The veto was
    // added twice, so one vote remains on 11 and the proposal is still refused; after the second
    // removal 12 is free as well.
    rig.mediator.removeParticipant(&veto);
    EXPECT_FALSE(rig.propose(11));
    EXPECT_EQ(rig.journal, (Journal { "veto:11" }));
    rig.mediator.removeParticipant(&veto);
    rig.journal.clear();
    EXPECT_TRUE(rig.propose(12));
    EXPECT_EQ(rig.journal, (Journal { "ante:12", "told:12" }));
}

TEST(ZENTGroupMediator, RecipientsConnectedLaterAreToldEarlierAndRemovalTakesOne)
{
    MediatorRig rig;
    TestRecipient late(rig.journal, "late");
    rig.mediator.addRecipient(&late);
    // Connecting a recipient twice is allowed and means it is told twice for each commit.
    rig.mediator.addRecipient(&late);
    EXPECT_TRUE(rig.propose(13));
    EXPECT_EQ(rig.journal, (Journal { "ante:13", "late:13", "late:13", "told:13" }));
    rig.mediator.removeRecipient(&late);
    rig.journal.clear();
    EXPECT_TRUE(rig.propose(13));
    EXPECT_EQ(rig.journal, (Journal { "ante:13", "late:13", "told:13" }));
}

TEST(ZENTGroupMediator, ASecondAnteRecipientThrowsAndTheFirstStays)
{
    MediatorRig rig;
    TestAnteRecipient second(rig.journal, "second");
    EXPECT_ZENT_THROW(rig.mediator.setAnteRecipient(&second),
        ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent);
    EXPECT_EQ(rig.mediator.getAnteRecipient(), &rig.ante);
    EXPECT_TRUE(rig.propose(10));
    EXPECT_EQ(rig.journal, (Journal { "ante:10", "told:10" }));
}

TEST(ZENTGroupMediator, RemoveProposerDisconnectsTheMediator)
{
    MediatorRig rig;
    rig.mediator.removeProposer(&rig.proposer);
    EXPECT_TRUE(rig.proposer.getMediatorSignal().getIsEmpty());
    // A true answer alone does not show that anything was committed, since an unconnected proposer
    // returns it too.
    EXPECT_TRUE(rig.propose(10)); // nobody asked: true
    EXPECT_TRUE(rig.journal.empty());
}

// A participant of A (10) that proposes B (11) and then C (12).
struct ChainRig : MediatorRig {
    // The action stands in for A's vote and runs while 10 is being mediated, so 11 and 12 are
    // nested: if accepted they are recorded, but not committed yet. The nested line notes both
    // answers, for example "nested -C" when only 12 was accepted. answerForA is read when the
    // action runs, so a test can still change it after construction.
    ChainRig()
    {
        mediator.addParticipant(&onA);
        onA.setAction([this](const ZENTVQSetting&) {
            EXPECT_TRUE(PlainMediator::getIsMediating());
            const bool b = propose(11);
            const bool c = propose(12);
            journal.push_back(std::string("nested ") + (b ? "B" : "-") + (c ? "C" : "-"));
            return answerForA;
        });
        mediator.addGroupRecipient(&group);
    }
    TestParticipant onA { journal, "onA", { 10 } };
    TestGroupRecipient group { journal, "group" };
    bool answerForA = true;
};

TEST(ZENTGroupMediator, AnAcceptedChainCommitsNewestFirstEachAnteBeforeItsRecipients)
{
    ChainRig rig;
    EXPECT_TRUE(rig.propose(10));
    // Recorded in the order 11, 12, 10, because A's own setting is recorded only after its
    // participant has returned. Taking them from the top gives 10, 12, 11. The group recipient is
    // told at each acceptance, before any commit.
    EXPECT_EQ(rig.journal,
        (Journal { "onA:10", "group:11", "group:12", "nested BC", "group:10", "ante:10", "told:10", "ante:12",
            "told:12", "ante:11", "told:11" }));
}

TEST(ZENTGroupMediator, ARefusedChainCommitsNothingButGroupRecipientsWereTold)
{
    ChainRig rig;
    rig.answerForA = false;
    EXPECT_FALSE(rig.propose(10));
    // The group recipient has already heard of 11 and 12 when A refuses, so hearing of a setting
    // there does not mean that it will be committed.
    EXPECT_EQ(rig.journal, (Journal { "onA:10", "group:11", "group:12", "nested BC" }));
    EXPECT_EQ(PlainMediator::getPendingCount(), 0u);
}

TEST(ZENTGroupMediator, ANestedRefusalOnlyRefusesThatProposal)
{
    ChainRig rig;
    TestParticipant vetoB(rig.journal, "vetoB", { 11 }, false);
    rig.mediator.addParticipant(&vetoB);
    // A ignores the refusal of 11 and still answers true, so 10 and 12 go through while 11 is
    // missing from both the group entries and the commit.
    EXPECT_TRUE(rig.propose(10));
    EXPECT_EQ(rig.journal,
        (Journal {
            "onA:10", "vetoB:11", "group:12", "nested -C", "group:10", "ante:10", "told:10", "ante:12", "told:12" }));
}

// The recipient "told" proposes 15 when told of 10, while 11 and 12 are
// still pending from the running commit.
struct CommitRig : ChainRig {
    CommitRig()
    {
        told.setAction([this](const ZENTVQSetting& s) {
            // Limited to 10 because the recipient is also told of 15; proposing again then would
            // recurse without end.
            if (s.getSettingIndex() == 10) {
                // During a commit no mediation is running, so the proposal of 15 counts as
                // outermost and starts a commit of its own.
                EXPECT_FALSE(PlainMediator::getIsMediating());
                journal.push_back(propose(15) ? "15 accepted" : "15 refused");
            }
        });
    }
};

TEST(ZENTGroupMediator, AnAcceptedProposalOfARecipientCommitsTheRestOfTheRunningCommit)
{
    CommitRig rig;
    EXPECT_TRUE(rig.propose(10));
    // When 15 is proposed, 11 and 12 are still on the stack and 15 goes on top. Its commit empties
    // the stack as 15, 12, 11 before propose returns, which is why "15 accepted" comes last and
    // the first commit finds nothing left to do.
    EXPECT_EQ(rig.journal,
        (Journal { "onA:10", "group:11", "group:12", "nested BC", "group:10", "ante:10", "told:10", "group:15",
            "ante:15", "told:15", "ante:12", "told:12", "ante:11", "told:11", "15 accepted" }));
}

TEST(ZENTGroupMediator, ARefusedProposalOfARecipientDropsOnlyItsOwnEntries)
{
    CommitRig rig;
    // 15's participant proposes 16 (accepted, recorded) and then refuses 15.
    TestParticipant on15(rig.journal, "on15", { 15 });
    on15.setAction([&rig](const ZENTVQSetting&) {
        EXPECT_TRUE(rig.propose(16));
        return false;
    });
    rig.mediator.addParticipant(&on15);
    EXPECT_TRUE(rig.propose(10));
    // The refusal cuts the stack back to its height when 15 was proposed: 16 goes, 11 and 12 stay.
    // The first commit then continues with them, after "15 refused".
    EXPECT_EQ(rig.journal,
        (Journal { "onA:10", "group:11", "group:12", "nested BC", "group:10", "ante:10", "told:10", "on15:15",
            "group:16", "15 refused", "ante:12", "told:12", "ante:11", "told:11" }));
}

TEST(ZENTGroupMediator, AnExceptionFromAParticipantLeavesNothingRunningOrPending)
{
    MediatorRig rig;
    TestParticipant proposesThenThrows(rig.journal, "thrower", { 10 });
    // The return type must be written out: the body has no return statement, so it would be
    // deduced as void and could not serve as a vote.
    proposesThenThrows.setAction([&rig](const ZENTVQSetting&) -> bool {
        EXPECT_TRUE(rig.propose(11));
        EXPECT_EQ(PlainMediator::getPendingCount(), 1u);
        // Exceptions are thrown as pointers here, so a handler by reference would not catch them.
        throw new ZENTException("participant failed");
    });
    rig.mediator.addParticipant(&proposesThenThrows);
    EXPECT_ZENT_THROW(rig.propose(10), ZENTException);
    EXPECT_FALSE(PlainMediator::getIsMediating());
    EXPECT_EQ(PlainMediator::getPendingCount(), 0u);
    // The next mediation is outermost and commits.
    rig.journal.clear();
    // If the running flag had stayed set, 12 would count as nested and would be recorded without
    // being told to anyone.
    EXPECT_TRUE(rig.propose(12));
    EXPECT_EQ(rig.journal, (Journal { "ante:12", "told:12" }));
}

TEST(ZENTGroupMediator, AnExceptionFromARecipientDropsTheRestOfTheCommit)
{
    MediatorRig rig;
    TestParticipant onA(rig.journal, "onA", { 10 });
    onA.setAction([&rig](const ZENTVQSetting&) { return rig.propose(11); });
    rig.mediator.addParticipant(&onA);
    rig.told.setAction([](const ZENTVQSetting&) { throw new ZENTException("recipient failed"); });
    EXPECT_ZENT_THROW(rig.propose(10), ZENTException);
    // 11 was recorded before 10 and would be committed after it, so the exception at 10 means
    // nobody is told of 11. The recipient writes its entry before running its action, hence
    // "told:10".
    EXPECT_EQ(rig.journal, (Journal { "onA:10", "ante:10", "told:10" }));
}

TEST(ZENTGroupMediator, ThePendingStackGrowsBeyondItsFirstSize)
{
    MediatorRig rig;
    // A participant that proposes its own index again, 100 deep: more
    // entries than the stack's first 64.
    int remaining = 100;
    TestParticipant chain(rig.journal, "c", { 10 });
    chain.setAction([&](const ZENTVQSetting&) {
        // The first call leaves 99, and the hundredth leaves 0 and stops, so 100 settings are
        // pending before the first is committed.
        if (--remaining > 0) {
            EXPECT_TRUE(rig.propose(10));
        }
        return true;
    });
    rig.mediator.addParticipant(&chain);
    rig.journal.clear();
    EXPECT_TRUE(rig.propose(10));
    // Counting 100 shows that no entry was lost when the stack grew.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "told:10"), 100);
}

} // namespace
