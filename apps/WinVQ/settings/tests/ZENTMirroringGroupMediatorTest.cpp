/*
 * Exercises mirroring, where an index of one mediator is paired with an index of another so that a
 * setting mediated at one is also mediated at its partner. Pairs are registered from either side
 * and stored at both, and each partner's vote counts for the origin. Votes and announcements go to
 * one journal whose order is compared, and pair counts are read on both sides. The mediators share
 * the static running flag and pending stack, so the origin and its mirrored settings are accepted
 * or dropped together.
 */
#include "MediationTestRoles.h"
#include "ZENTAntePostMediateNotifyMirroringGroupMediator.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using PlainMediator = ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>;
using Partners = ZENTPtrSequence<ZENTMirroringGroupMediator<ZENTVQSetting>>;

// Builds the partner argument of addMirror and removeMirror. The sequence gets its full length
// first because the slots are then assigned by index. Null entries are passed through, which one
// of the tests relies on.
Partners partnerList(std::initializer_list<ZENTMirroringGroupMediator<ZENTVQSetting>*> mediators)
{
    Partners list(std::uint32_t(mediators.size()));
    std::uint32_t k = 0;
    for (auto* mediator : mediators) {
        list[k++] = mediator;
    }
    return list;
}

// P over [10, 19] and Q over [20, 29], each with a participant on every
// index and a recipient; P.10 mirrored with Q.20.
struct MirrorRig {
    MirrorRig()
    {
        p.setRange(10, 19);
        q->setRange(20, 29);
        p.addParticipant(&atP);
        q->addParticipant(&atQ);
        p.addRecipient(&toldP);
        q->addRecipient(&toldQ);
        // Both ranges must already be set, since the index on either side is checked against its
        // mediator's range. The 1 is the number of pairs to read from the two parallel lists.
        p.addMirror(10, 1, partnerList({ q.get() }), indexList({ 20 }));
    }
    ~MirrorRig()
    {
        EXPECT_FALSE(PlainMediator::getIsMediating());
        EXPECT_EQ(PlainMediator::getPendingCount(), 0u);
    }

    Journal journal;
    TestParticipant atP { journal, "P", { 10, 11, 12 } };
    TestParticipant atQ { journal, "Q", { 20, 21 } };
    TestRecipient toldP { journal, "toldP" };
    TestRecipient toldQ { journal, "toldQ" };
    PlainMediator p;
    // Held by pointer so that a test can destroy Q while P lives on.
    std::unique_ptr<PlainMediator> q = std::make_unique<PlainMediator>();
};

TEST(ZENTMirroringGroupMediator, AMirroredSettingIsMediatedOnceAtThePartnerAndAnnouncedAfterTheOrigin)
{
    MirrorRig rig;
    // The pair is served before P's own participant, so 20 is voted on and recorded before 10.
    // Taking the newest first then announces 10 at P before 20 at Q.
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 10, 5)));
    // Q does not send 20 back to P.10; 20 was recorded first, so 10 is
    // committed first.
    EXPECT_EQ(rig.journal, (Journal { "Q:20", "P:10", "toldP:10", "toldQ:20" }));
    // No mirroring is in progress once the mediation is over.
    EXPECT_EQ(rig.p.getMirroringIndex(), -1);
    // Both ways: mediating Q.20 reaches P.10.
    rig.journal.clear();
    EXPECT_TRUE(rig.q->mediate(valueSetting(1, 20, 5)));
    EXPECT_EQ(rig.journal, (Journal { "P:10", "Q:20", "toldQ:20", "toldP:10" }));
    // An index without pairs is not mirrored.
    rig.journal.clear();
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 11)));
    EXPECT_EQ(rig.journal, (Journal { "P:11", "toldP:11" }));
}

TEST(ZENTMirroringGroupMediator, ARefusalAtThePartnerRefusesTheOrigin)
{
    MirrorRig rig;
    rig.atQ.setAnswer(false);
    EXPECT_FALSE(rig.p.mediate(valueSetting(1, 10)));
    // P's own participant is still asked after Q has refused, but neither side announces anything.
    EXPECT_EQ(rig.journal, (Journal { "Q:20", "P:10" }));
}

TEST(ZENTMirroringGroupMediator, TheMirroredCopyKeepsValueUnitAndInstance)
{
    MirrorRig rig;
    ZENTVQSetting seen;
    rig.atQ.setAction([&seen](const ZENTVQSetting& s) {
        seen = s;
        return true;
    });
    // Instance 3, unit 8 and value 2.5 must arrive unchanged; only the index is translated, from
    // 10 to 20.
    EXPECT_TRUE(rig.p.mediate(ZENTVQSetting(3, 10, 8, 2.5)));
    EXPECT_EQ(seen.getSettingIndex(), 20);
    EXPECT_EQ(seen.getInstanceIndex(), 3);
    EXPECT_EQ(seen.getUnit(), 8);
    EXPECT_EQ(seen.getDouble(), 2.5);
}

TEST(ZENTMirroringGroupMediator, PairsAreRegisteredAndRemovedBothWays)
{
    MirrorRig rig;
    EXPECT_EQ(rig.p.getPairCount(10), 1u);
    EXPECT_EQ(rig.q->getPairCount(20), 1u);
    // A second pair for P.10, from Q's side; the same pair twice is stored
    // twice.
    rig.q->addMirror(21, 1, partnerList({ &rig.p }), indexList({ 10 }));
    rig.q->addMirror(21, 1, partnerList({ &rig.p }), indexList({ 10 }));
    // P.10 now holds Q.20 once and Q.21 twice. Q also counts three, one at 20 and two at 21.
    EXPECT_EQ(rig.p.getPairCount(10), 3u);
    EXPECT_EQ(rig.q->getPairTotal(), 3u);
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 10)));
    // A pair stored twice is also mediated and announced twice.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "toldQ:21"), 2);

    // Takes away one of the two equal pairs, on both sides, although they were registered from Q
    // and are removed from P.
    rig.p.removeMirror(10, 1, partnerList({ rig.q.get() }), indexList({ 21 }));
    EXPECT_EQ(rig.p.getPairCount(10), 2u);
    EXPECT_EQ(rig.q->getPairCount(21), 1u);
    rig.q->removeMirror(21, 1, partnerList({ &rig.p }), indexList({ 10 }));
    rig.q->removeMirror(20, 1, partnerList({ &rig.p }), indexList({ 10 }));
    EXPECT_EQ(rig.p.getPairTotal(), 0u);
    EXPECT_EQ(rig.q->getPairTotal(), 0u);
    // No pair left: P.10 stays at P.
    rig.journal.clear();
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 10)));
    EXPECT_EQ(rig.journal, (Journal { "P:10", "toldP:10" }));
    // Mirrored again later, P's mirroring participant runs once.
    rig.p.addMirror(10, 1, partnerList({ rig.q.get() }), indexList({ 20 }));
    rig.journal.clear();
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 10)));
    EXPECT_EQ(rig.journal, (Journal { "Q:20", "P:10", "toldP:10", "toldQ:20" }));
}

TEST(ZENTMirroringGroupMediator, RemovingAnUnknownPairThrows)
{
    MirrorRig rig;
    // Partner and index must both match: P.10 is paired with Q but not with 21, and P.11 has no
    // pairs at all.
    EXPECT_ZENT_THROW(rig.p.removeMirror(10, 1, partnerList({ rig.q.get() }), indexList({ 21 })),
        ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair);
    EXPECT_ZENT_THROW(rig.p.removeMirror(11, 1, partnerList({ rig.q.get() }), indexList({ 20 })),
        ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair);
    // Pairs removed before the missing one stay removed; nothing is passed
    // on to the partner.
    EXPECT_ZENT_THROW(rig.p.removeMirror(10, 2, partnerList({ rig.q.get(), rig.q.get() }), indexList({ 20, 20 })),
        ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair);
    EXPECT_EQ(rig.p.getPairCount(10), 0u);
    EXPECT_EQ(rig.q->getPairCount(20), 1u);
}

TEST(ZENTMirroringGroupMediator, InvalidRegistrationsThrowAndStoreNothing)
{
    MirrorRig rig;
    // 9 lies just below P's range. An origin index is checked for removal in the same way as for
    // adding.
    EXPECT_ZENT_THROW(
        rig.p.addMirror(9, 1, partnerList({ rig.q.get() }), indexList({ 20 })), ZENTExceptionGroupMediatorInvalidValue);
    EXPECT_ZENT_THROW(rig.p.removeMirror(30, 1, partnerList({ rig.q.get() }), indexList({ 20 })),
        ZENTExceptionGroupMediatorInvalidValue);
    // A partner index outside the partner's range, or no partner.
    EXPECT_ZENT_THROW(rig.p.addMirror(11, 1, partnerList({ rig.q.get() }), indexList({ 30 })),
        ZENTExceptionGroupMediatorInvalidValue);
    EXPECT_ZENT_THROW(
        rig.p.addMirror(11, 1, partnerList({ nullptr }), indexList({ 20 })), ZENTExceptionGroupMediatorInvalidValue);
    // Two pairs are announced but the lists hold one, so reading the second fails. The first pair
    // was valid and is not kept either, as the totals below show.
    EXPECT_ZENT_THROW(
        rig.p.addMirror(11, 2, partnerList({ rig.q.get() }), indexList({ 20 })), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(rig.p.getPairTotal(), 1u);
    EXPECT_EQ(rig.q->getPairTotal(), 1u);
}

TEST(ZENTMirroringGroupMediator, ADestroyedPartnerIsForgotten)
{
    MirrorRig rig;
    // The lists are read in parallel, giving the pairs 11 with Q.21 and 11 with Q.20; with the
    // rig's own pair that makes three.
    rig.p.addMirror(11, 2, partnerList({ rig.q.get(), rig.q.get() }), indexList({ 21, 20 }));
    EXPECT_EQ(rig.p.getPairTotal(), 3u);
    // Destroying Q removes its pairs from P at every index, without a call to removeMirror.
    rig.q.reset();
    EXPECT_EQ(rig.p.getPairTotal(), 0u);
    EXPECT_EQ(rig.p.getPairCount(11), 0u);
    // With the pairs gone, 10 is mediated at P alone and nothing reaches for the destroyed
    // partner.
    EXPECT_TRUE(rig.p.mediate(valueSetting(1, 10)));
    EXPECT_EQ(rig.journal, (Journal { "P:10", "toldP:10" }));
}

} // namespace
