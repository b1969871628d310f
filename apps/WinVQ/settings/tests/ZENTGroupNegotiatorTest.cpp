#include "ZENTGroupNegotiator.h"
#include "MediationTestRoles.h"
#include "ZENTAntePostMediateNotifyMirroringGroupMediator.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace {

using PlainNegotiator
    = ZENTGroupNegotiator<ZENTVQSetting, ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>>;

std::int32_t valueOf(const ZENTVQSetting& setting)
{
    return setting.getLong();
}

// A negotiator over [10, 19] with a suggester; its participant accepts only
// the value 7 at index 10. Arbitrators A (connected first) and B on 10.
struct NegotiatorRig {
    NegotiatorRig()
    {
        negotiator.setRange(10, 19);
        negotiator.addSuggester(&suggester);
        negotiator.addRecipient(&told);
        onlySeven.setAction([](const ZENTVQSetting& s) { return valueOf(s) == 7; });
        negotiator.addParticipant(&onlySeven);
        negotiator.addArbitrator(&a);
        negotiator.addArbitrator(&b);
    }
    bool suggest(std::int32_t value, ZENTVQSetting& result)
    {
        journal.clear();
        return suggester.suggest(valueSetting(1, 10, value), result);
    }

    Journal journal;
    bool bAdjusts = false;
    TestParticipant onlySeven { journal, "vote", { 10 } };
    TestArbitrator a { journal, "A", { 10 } };
    TestArbitrator b { journal, "B", { 10 }, [this](const ZENTVQSetting&, ZENTVQSetting& candidate) {
                          candidate = valueSetting(1, 10, 7);
                          return bAdjusts;
                      } };
    TestRecipient told { journal, "told" };
    ZENTVQStateSuggester suggester;
    PlainNegotiator negotiator;
};

TEST(ZENTGroupNegotiator, ArbitratorsOfAnIndexTakeTurnsAcrossNegotiations)
{
    NegotiatorRig rig;
    ZENTVQSetting result = valueSetting(1, 10, 99);
    EXPECT_FALSE(rig.suggest(1, result));
    EXPECT_EQ(rig.journal, (Journal { "vote:10", "B:10", "A:10" }));
    EXPECT_EQ(valueOf(result), 99); // untouched on refusal
    // The next refused suggestion asks B first again.
    EXPECT_FALSE(rig.suggest(2, result));
    EXPECT_EQ(rig.journal, (Journal { "vote:10", "B:10", "A:10" }));

    // B adjusts, the adjusted candidate is accepted and committed.
    rig.bAdjusts = true;
    EXPECT_TRUE(rig.suggest(3, result));
    EXPECT_EQ(rig.journal, (Journal { "vote:10", "B:10", "vote:10", "told:10" }));
    EXPECT_EQ(valueOf(result), 7);
    // B was asked last, so A is first now.
    rig.bAdjusts = false;
    EXPECT_FALSE(rig.suggest(4, result));
    EXPECT_EQ(rig.journal, (Journal { "vote:10", "A:10", "B:10" }));
}

TEST(ZENTGroupNegotiator, ANegotiationTriesAtMostOncePerArbitrator)
{
    NegotiatorRig rig;
    // Both answer true without making the candidate acceptable.
    TestArbitrator hopeful(rig.journal, "H", { 10 }, [](const ZENTVQSetting&, ZENTVQSetting&) { return true; });
    rig.negotiator.addArbitrator(&hopeful);
    ZENTVQSetting result;
    rig.journal.clear();
    EXPECT_FALSE(rig.suggester.suggest(valueSetting(1, 10, 1), result));
    // Three arbitrators added, so three turns: H (newest), B, A; H answers
    // true, so one more mediation follows its turn.
    EXPECT_EQ(rig.journal, (Journal { "vote:10", "H:10", "vote:10", "B:10", "A:10" }));
    EXPECT_EQ(rig.negotiator.getArbitratorCount(), 3u);
}

TEST(ZENTGroupNegotiator, AnArbitratorOutsideTheRangeStillCounts)
{
    Journal journal;
    PlainNegotiator negotiator;
    negotiator.setRange(10, 19);
    TestParticipant veto(journal, "veto", { 10 }, false);
    negotiator.addParticipant(&veto);
    TestArbitrator outside(journal, "X", { 5, 50 }), inside(journal, "A", { 10 });
    negotiator.addArbitrator(&outside);
    EXPECT_EQ(negotiator.getArbitratorCount(), 1u);
    ZENTVQSetting result;
    EXPECT_FALSE(negotiator.negotiate(valueSetting(1, 10), result));
    EXPECT_EQ(journal, (Journal { "veto:10" })); // nobody to ask
    negotiator.addArbitrator(&inside);
    journal.clear();
    // Two turns, one arbitrator on the index: it is asked twice.
    EXPECT_FALSE(negotiator.negotiate(valueSetting(1, 10), result));
    EXPECT_EQ(journal, (Journal { "veto:10", "A:10", "A:10" }));
}

TEST(ZENTGroupNegotiator, ASuggesterNeedsANegotiatorAndAllOfThemMustAccept)
{
    ZENTVQStateSuggester suggester;
    ZENTVQSetting result;
    EXPECT_ZENT_THROW(suggester.suggest(valueSetting(1, 10), result), ZENTExceptionGroupSuggesterMissingNegotiator);

    Journal journal;
    PlainNegotiator first, second;
    first.setRange(10, 19);
    second.setRange(10, 19);
    // Each negotiator's arbitrator adjusts the value to its own answer.
    TestParticipant firstVote(journal, "first", { 10 }), secondVote(journal, "second", { 10 });
    firstVote.setAction([](const ZENTVQSetting& s) { return valueOf(s) == 1; });
    secondVote.setAction([](const ZENTVQSetting& s) { return valueOf(s) == 2; });
    TestArbitrator toOne(journal, "a1", { 10 }, [](const ZENTVQSetting&, ZENTVQSetting& c) {
        c = valueSetting(1, 10, 1);
        return true;
    });
    TestArbitrator toTwo(journal, "a2", { 10 }, [](const ZENTVQSetting&, ZENTVQSetting& c) {
        c = valueSetting(1, 10, 2);
        return true;
    });
    first.addParticipant(&firstVote);
    first.addArbitrator(&toOne);
    second.addParticipant(&secondVote);
    second.addArbitrator(&toTwo);
    first.addSuggester(&suggester);
    second.addSuggester(&suggester);
    EXPECT_TRUE(suggester.suggest(valueSetting(1, 10, 0), result));
    // Both accepted; the one connected first ran last and has the last word.
    EXPECT_EQ(valueOf(result), 1);
    EXPECT_EQ(journal.front(), "second:10");

    // One refusing makes the suggestion refused, though the other accepted.
    secondVote.setAnswer(false);
    secondVote.setAction(nullptr);
    EXPECT_FALSE(suggester.suggest(valueSetting(1, 10, 0), result));
}

} // namespace
