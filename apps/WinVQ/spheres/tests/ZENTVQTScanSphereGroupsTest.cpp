// The T-scan sphere's groups of C-scan sets: single-set groups and their
// persistent pairs, grouping by a rectangle and ungrouping, closing the
// holes, removing and renumbering sets, the group centre, expansion and
// collapse through the real universal data store and T-scan view, the
// focus set's store, the merge algorithm, and the building of groups from
// persistent pairs as a file brings them.
#include "TScanPlacedSetsTestSupport.h"

#include "ZENTMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTVQPackedFields.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <numbers>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanPlacedSetsTest;

// Twenty set bits, so both ten-bit fields read 1023. The tests expect this word in a slot that
// holds no pair.
constexpr std::uint32_t emptyPair = 0xFFFFFu;

// The helpers read the pairs back from the stored settings, not from the sphere's own group lists,
// so a test can check that the two agree.
class ZENTVQTScanSphereGroups : public PlacedSetsFixture {
protected:
    // The slot counts from 0 at the first pair's setting index; the count of pairs sits under an
    // index of its own.
    static PackedField10x10 pair(std::uint32_t slot)
    {
        return stored(TScan::indexFirstGroupValue + std::int32_t(slot)).getPacked10x10();
    }
    static std::uint32_t pairWord(std::uint32_t slot) { return pair(slot).toWord(); }
    static std::uint32_t numberOfPairs() { return stored(TScan::indexGroupNumberOfValues).getUnsignedLong(); }

    // The parameters run slot, group, set, but the packed field takes the set first.
    // pairSetting(1, 0, 2) puts set 2 into group 0 and carries that pair in slot 1.
    ZENTVQSetting pairSetting(std::uint32_t slot, std::uint32_t group, std::uint32_t set)
    {
        return ZENTVQSetting(
            sphereInstance, TScan::indexFirstGroupValue + std::int32_t(slot), 1, PackedField10x10 { set, group });
    }
};

TEST_F(ZENTVQTScanSphereGroups, EachAddedSetIsAGroupOfItsOwnWithItsPairRecorded)
{
    TScan& sphere = singleGroups(3);
    ASSERT_EQ(3u, sphere.getNumberOfGroups());
    for (std::uint32_t g = 0; g < 3; ++g) {
        EXPECT_EQ(std::vector<std::uint32_t> { g }, members(sphere, g));
        EXPECT_EQ(g, sphere.getSetGroup(g));
        // singleGroups places set g at U 30 x g, V 10, with 20 x 10 cells, so the origins are (0,
        // 10), (30, 10) and (60, 10).
        EXPECT_EQ(ZENTPoint2(std::int32_t(30 * g), 10), sphere.getGroupElementOrigin(g, 0));
        // Set in bits 10-19, group in bits 0-9.
        EXPECT_EQ((g << 10) | g, pairWord(g));
    }
    EXPECT_EQ(3u, numberOfPairs());
    // Slot 3 is the first one past the count and must still be empty.
    EXPECT_EQ(emptyPair, pairWord(3));
    EXPECT_FALSE(sphere.getIsWritingGroupValues());
    // Composed where they were placed.
    EXPECT_EQ(0u, sourceAt(5, 15));
    // Set 2 covers U 60 to 79 and V 10 to 19, so cell (65, 15) lies inside it.
    EXPECT_EQ(2u, sourceAt(65, 15));
}

// What the sphere's recipient sees while the pairs are written: the flag
// that tells it to leave them alone.
class WritingFlagRecorder : public ZENTVQStateRecipient {
public:
    // The recorder keeps only a reference, so the sphere has to outlive it.
    explicit WritingFlagRecorder(TScan& sphere)
        : m_sphere(sphere)
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        const std::int32_t index = setting.getSettingIndex();
        // Both ends are excluded: the count's own index below, and the index just past the last
        // pair slot above.
        if (index > TScan::indexGroupNumberOfValues
            && index < TScan::indexFirstGroupValue + std::int32_t(TScan::groupValueSlots)) {
            // The flag is read at the moment the setting arrives, so each pair raises exactly one
            // of the two counters.
            pairsWritten += m_sphere.getIsWritingGroupValues() ? 1 : 0;
            pairsUnflagged += m_sphere.getIsWritingGroupValues() ? 0 : 1;
        } else if (index == TScan::indexGroupNumberOfValues) {
            // The flag's states are kept in order of arrival, because compaction must show a
            // different pattern from plain appending.
            countsWhileWriting.push_back(m_sphere.getIsWritingGroupValues());
        }
    }
    int pairsWritten = 0;
    int pairsUnflagged = 0;
    std::vector<bool> countsWhileWriting;

private:
    TScan& m_sphere;
};

TEST_F(ZENTVQTScanSphereGroups, ThePairsAreWrittenUnderTheWritingFlag)
{
    // The sets are added without groups here. singleGroups would have written the pairs before the
    // recorder was listening.
    TScan& sphere = makeTScan();
    addSet({ 0, 10, 20, 10 });
    addSet({ 30, 10, 20, 10 });
    WritingFlagRecorder seen(sphere);
    sphere.getNegotiator()->addRecipient(&seen);
    sphere.makeSingleSetGroup(0, false);
    sphere.makeSingleSetGroup(1, false);
    // A recorded pair is flagged, the count after it is not.
    EXPECT_EQ(2, seen.pairsWritten);
    EXPECT_EQ(0, seen.pairsUnflagged);
    EXPECT_EQ((std::vector<bool> { false, false }), seen.countsWhileWriting);
    // Only the count history starts afresh. pairsWritten runs on from 2, which the total below
    // includes.
    seen.countsWhileWriting.clear();
    // The rectangle touches both sets, so grouping appends two more pairs and the slots in use go
    // from two to four.
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(60, 30)), nullptr);
    sphere.compactGroups();
    // Compaction keeps the flag up throughout: the count to 0, two pairs
    // with their counts, and two emptied slots.
    EXPECT_EQ(0, seen.pairsUnflagged);
    // Two pairs come from the single groups, two are appended by the grouping, two are rewritten
    // by the compaction, and two empty words go into slots 2 and 3.
    EXPECT_EQ(2 + 2 + 2 + 2, seen.pairsWritten);
    ASSERT_EQ(5u, seen.countsWhileWriting.size());
    // The first two counts belong to the grouping, which raises the flag for the pairs alone. The
    // last three, 0 then one after each rewritten pair, arrive while compaction holds it up.
    EXPECT_EQ((std::vector<bool> { false, false, true, true, true }), seen.countsWhileWriting);
    EXPECT_FALSE(sphere.getIsWritingGroupValues());
    // The recorder is a local object, so it must leave the negotiator before it goes out of scope.
    sphere.getNegotiator()->removeRecipient(&seen);
}

TEST_F(ZENTVQTScanSphereGroups, GroupingWaitsForTheViewsFirstMutex)
{
    TScan& sphere = singleGroups(2);
    ZENTMutex* mutex = sphere.getTScanControl()->getFirstMutex();
    ASSERT_NE(nullptr, mutex);
    // The promise makes sure the thread owns the mutex before the grouping starts. Without it the
    // grouping could run first and the test would prove nothing.
    std::promise<void> held;
    std::atomic<bool> released { false };
    // The render thread's part: it holds the mutex a while, then lets go.
    std::thread drawing([&] {
        mutex->lock(-1);
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Set before the unlock, so whoever gets the mutex next is bound to see it true. Set
        // afterwards, a grouping that waited correctly could still read false.
        released = true;
        mutex->unlock();
    });
    held.get_future().wait();
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(60, 30)), nullptr);
    EXPECT_TRUE(released);
    // The thread must be joined before its object is destroyed, since destroying a joinable
    // std::thread ends the program.
    drawing.join();
    sphere.compactGroups();
    EXPECT_EQ(1u, sphere.getNumberOfGroups());
}

TEST_F(ZENTVQTScanSphereGroups, ASetBeyondTheLoadedSetsMakesNoGroup)
{
    TScan& sphere = singleGroups(2);
    // With two sets loaded, index 2 is the first one out of range. The refusal must come before
    // any group or pair is recorded, which the next two checks confirm.
    EXPECT_ZENT_THROW(sphere.makeSingleSetGroup(2, false), ZENTExceptionVQTScanSphereInvalidCScanSetIndex);
    EXPECT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_EQ(2u, numberOfPairs());
}

TEST_F(ZENTVQTScanSphereGroups, ASetBeyondTheBlocksPlacementsMakesNoGroup)
{
    TScan& sphere = makeTScan();
    ZENTGenericDataStore* made = nullptr;
    // Asking for a store to write at an index past the end makes the list grow up to it, so set
    // maximumSets really is loaded.
    m_store->getGenericDataStoreForWriting(TScan::maximumSets, &made);
    ASSERT_EQ(TScan::maximumSets + 1, m_store->getNumberOfGenericDataStores());
    // The last index that has placements is accepted. This shows that the refusal of the next one
    // comes from the placement limit and not from a missing store.
    sphere.makeSingleSetGroup(TScan::maximumSets - 1, false);
    EXPECT_ZENT_THROW(
        sphere.makeSingleSetGroup(TScan::maximumSets, false), ZENTExceptionVQTScanSphereInvalidCScanSetIndex);
    EXPECT_EQ(1u, sphere.getNumberOfGroups());
}

TEST_F(ZENTVQTScanSphereGroups, ARectangleTouchingNoSetLeavesTheGroupsButAdvancesTheSerial)
{
    TScan& sphere = singleGroups(3);
    const std::uint32_t serial = sphere.getGroupSerial();
    // The box starts with real values, so the check at the end shows that the call overwrote it
    // even though it found no set.
    ZENTRect2 bounds(ZENTPoint2(1, 1), ZENTSize2(1, 1));
    // The sets end at U 80 and V 20, well clear of this rectangle, which begins at (150, 50).
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(150, 50), ZENTSize2(20, 20)), &bounds);
    EXPECT_EQ(serial + 1, sphere.getGroupSerial());
    EXPECT_EQ(3u, sphere.getNumberOfGroups());
    EXPECT_EQ(3u, numberOfPairs());
    for (std::uint32_t g = 0; g < 3; ++g) {
        EXPECT_EQ(std::vector<std::uint32_t> { g }, members(sphere, g));
    }
    // Nothing was grouped: the box is the empty one.
    EXPECT_EQ(ZENTPoint2(65536, 65536), bounds.getPoint());
    // The negative size marks the box as empty: 65536 - 65536 puts its far corner at 0, before its
    // near one.
    EXPECT_EQ(ZENTSize2(-65536, -65536), bounds.getSize());
}

TEST_F(ZENTVQTScanSphereGroups, GroupingThreeSingleGroupsThenCompactingLeavesOneGroupAndRewritesThePairs)
{
    TScan& sphere = singleGroups(3);
    // Raised beforehand so that the check after the grouping can see it cleared.
    sphere.setSuppressNextDrag(true);
    ZENTRect2 bounds;
    // Drawn from the lower right to the upper left.
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(90, 40), ZENTSize2(-95, -35)), &bounds);
    // Grouping only appends: the three old pairs stay and three new ones follow. Bringing the
    // count back to 3 is left to compactGroups.
    EXPECT_EQ(6u, numberOfPairs()); // three more pairs
    EXPECT_FALSE(sphere.getSuppressNextDrag());
    EXPECT_EQ(ZENTPoint2(0, 10), bounds.getPoint());
    // The last set starts at U 60 and is 20 wide, so the box runs from 0 to 80; in V it runs from
    // 10 to 20.
    EXPECT_EQ(ZENTSize2(80, 10), bounds.getSize());

    sphere.compactGroups();
    ASSERT_EQ(1u, sphere.getNumberOfGroups());
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1, 2 }), members(sphere, 0));
    EXPECT_EQ(3u, numberOfPairs());
    for (std::uint32_t s = 0; s < 3; ++s) {
        // With group 0 in the low bits only the set remains: 0, 1024 and 2048.
        EXPECT_EQ(s << 10, pairWord(s)); // group 0
        EXPECT_EQ(0u, sphere.getSetGroup(s));
        EXPECT_EQ(ZENTPoint2(std::int32_t(30 * s), 10), sphere.getGroupElementOrigin(0, s));
    }
    // Slots 3 to 5 held the pairs the grouping appended. Compaction has to blank them, not just
    // lower the count.
    for (std::uint32_t slot = 3; slot <= 5; ++slot) {
        EXPECT_EQ(emptyPair, pairWord(slot));
    }
    EXPECT_EQ(TScan::noIndex, stored(TScan::indexHoverCScanSet).getUnsignedLong());
    EXPECT_FALSE(sphere.getIsWritingGroupValues());
}

TEST_F(ZENTVQTScanSphereGroups, GroupingPartOfTheSetsKeepsTheOthersInTheirGroups)
{
    // The rectangle below spans U 35 to 65. It cuts into set 1 (30 to 50) and set 2 (60 to 80)
    // without enclosing either, and misses set 0, which ends at 20, and set 3, which starts at 90.
    // Touching is enough to be grouped.
    TScan& sphere = singleGroups(4);
    // Sets 1 and 2 only.
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(35, 12), ZENTSize2(30, 2)), nullptr);
    sphere.compactGroups();
    ASSERT_EQ(3u, sphere.getNumberOfGroups());
    // The order of the groups after compaction is not part of what is checked, so they are
    // collected and looked up by their members.
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::uint32_t g = 0; g < 3; ++g) {
        groups.push_back(members(sphere, g));
        for (std::uint32_t set : groups.back()) {
            EXPECT_EQ(g, sphere.getSetGroup(set));
        }
    }
    EXPECT_NE(groups.end(), std::find(groups.begin(), groups.end(), std::vector<std::uint32_t> { 1, 2 }));
    EXPECT_NE(groups.end(), std::find(groups.begin(), groups.end(), std::vector<std::uint32_t> { 0 }));
    EXPECT_NE(groups.end(), std::find(groups.begin(), groups.end(), std::vector<std::uint32_t> { 3 }));
    EXPECT_EQ(4u, numberOfPairs());
}

TEST_F(ZENTVQTScanSphereGroups, TheBoundsOfSetsBeforeTheFirstCellDoNotReachTheOrigin)
{
    TScan& sphere = makeTScan();
    // Each set is added on the composite and then placed before its first cell, so all corners
    // that enter the box are negative.
    addSet({ 20, 20, 10, 5 });
    place(0, { -30, -20, 10, 5 });
    addSet({ 20, 20, 4, 3 });
    place(1, { -12, -8, 4, 3 });
    sphere.makeSingleSetGroup(0, false);
    sphere.makeSingleSetGroup(1, false);
    ZENTRect2 bounds;
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(-40, -40), ZENTSize2(40, 40)), &bounds);
    // Turned corners round halves up: -30 comes out as -29.
    EXPECT_EQ(ZENTPoint2(-29, -19), bounds.getPoint());
    // The far corners -8 and -5 come out as -7 and -4, so the size is -7 + 29 = 22 by -4 + 19 =
    // 15. A box stretched to the origin would be 29 x 19.
    EXPECT_EQ(ZENTSize2(22, 15), bounds.getSize());
}

TEST_F(ZENTVQTScanSphereGroups, TheBoundsFollowTheTurnedCornersAboutTheRememberedCentre)
{
    TScan& sphere = makeTScan();
    addSet({ 20, 20, 20, 10, std::numbers::pi / 2 });
    sphere.makeSingleSetGroup(0, false);
    ZENTRect2 bounds;
    // About its own centre (30, 25): a quarter turn stands it upright.
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 100)), &bounds);
    sphere.compactGroups();
    EXPECT_EQ(ZENTPoint2(25, 15), bounds.getPoint());
    // Half of the 20 cells lies on either side of V 25 and half of the 10 on either side of U 30,
    // giving V 15 to 35 and U 25 to 35.
    EXPECT_EQ(ZENTSize2(10, 20), bounds.getSize());

    // A remembered centre under the serial turns it about that point,
    // unless the set moved since.
    sphere.getRememberedGroupCentres()[sphere.getGroupSerial()] = ZENTPoint2(20, 20);
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 100)), &bounds);
    sphere.compactGroups();
    // The point (20, 20) is the set's own upper left corner. A quarter turn about it takes (40,
    // 30) to (10, 40), so the box covers U 10 to 20 and V 20 to 40.
    EXPECT_EQ(ZENTPoint2(10, 20), bounds.getPoint());
    EXPECT_EQ(ZENTSize2(10, 20), bounds.getSize());

    // The serial is read again because each grouping advances it; a centre left under the old
    // number would not be found.
    sphere.getRememberedGroupCentres()[sphere.getGroupSerial()] = ZENTPoint2(20, 20);
    // A set marked as moved ignores the remembered centre and turns about its own again. The
    // grouping uses up the mark, as the last check shows.
    sphere.getSetMovedSinceUngroup()[0] = true;
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 100)), &bounds);
    EXPECT_EQ(ZENTPoint2(25, 15), bounds.getPoint());
    EXPECT_FALSE(sphere.getSetMovedSinceUngroup()[0]);
}

TEST_F(ZENTVQTScanSphereGroups, UngroupingMakesEverySetAGroupOfItsOwn)
{
    TScan& sphere = singleGroups(4);
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(75, 30)), nullptr); // sets 0, 1, 2
    sphere.compactGroups();
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    // Number, centre and serial are taken before the ungrouping, which changes the groups they
    // describe.
    const std::uint32_t grouped = sphere.getSetGroup(0);
    const ZENTPoint2 centre = sphere.getGroupCentre(grouped);
    const std::uint32_t serial = sphere.getGroupSerial();

    sphere.ungroup(grouped);
    ASSERT_EQ(4u, sphere.getNumberOfGroups());
    // Which set lands in which group is left open. The test asks only that each set turns up once
    // and that slot g holds group g.
    std::vector<bool> seen(4, false);
    for (std::uint32_t g = 0; g < 4; ++g) {
        ASSERT_EQ(1u, sphere.getGroupElementCount(g));
        const std::uint32_t set = sphere.getGroupElementSetIndex(g, 0);
        EXPECT_EQ(g, sphere.getSetGroup(set));
        EXPECT_EQ((set << 10) | g, pairWord(g));
        seen[set] = true;
    }
    EXPECT_EQ(std::vector<bool>(4, true), seen);
    EXPECT_EQ(4u, numberOfPairs());
    EXPECT_EQ(emptyPair, pairWord(4));
    EXPECT_TRUE(sphere.getSuppressNextDrag());
    // Ungrouping takes the serial back by one and leaves the old centre under the group's former
    // number, for a later grouping to turn the sets about.
    EXPECT_EQ(serial - 1, sphere.getGroupSerial());
    EXPECT_EQ(centre, sphere.getRememberedGroupCentres()[grouped]);
    EXPECT_ZENT_THROW(sphere.ungroup(4), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
}

TEST_F(ZENTVQTScanSphereGroups, RemovingTheOnlySetOfTheLastGroupMovesNoOtherGroup)
{
    TScan& sphere = singleGroups(3);
    // Here the emptied group is itself the last one, so there is no other group to move into the
    // hole.
    sphere.removeSetFromGroup(2);
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_EQ(std::vector<std::uint32_t> { 0 }, members(sphere, 0));
    EXPECT_EQ(std::vector<std::uint32_t> { 1 }, members(sphere, 1));
    EXPECT_EQ(TScan::noIndex, sphere.getSetGroup(2));
}

TEST_F(ZENTVQTScanSphereGroups, AnEmptiedGroupTakesTheLastGroup)
{
    TScan& sphere = singleGroups(3);
    // The hole at 0 is filled by the last group, not by shifting the rest down. Set 2 therefore
    // gets group number 0 while group 1 keeps both its number and its member.
    sphere.removeSetFromGroup(0);
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_EQ(std::vector<std::uint32_t> { 2 }, members(sphere, 0));
    EXPECT_EQ(0u, sphere.getSetGroup(2));
    EXPECT_EQ(ZENTPoint2(60, 10), sphere.getGroupElementOrigin(0, 0));
    EXPECT_EQ(std::vector<std::uint32_t> { 1 }, members(sphere, 1));
    // Out of its group, the set cannot leave it again.
    EXPECT_ZENT_THROW(sphere.removeSetFromGroup(0), ZENTExceptionVQTScanSphereMissingCScanSetGroup);
}

TEST_F(ZENTVQTScanSphereGroups, RemovingASetFromTheStoreRenumbersTheLaterSets)
{
    TScan& sphere = singleGroups(4);
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(35, 12), ZENTSize2(60, 2)), nullptr); // sets 1, 2, 3
    sphere.compactGroups();
    // Set 1 goes, as the removal of a set runs it.
    m_store->removeGenericDataStore(1);
    // The set leaves its group under its old number, before the renumbering. Once the later sets
    // have moved down, index 1 would mean the former set 2 and the wrong one would go.
    sphere.removeSetFromGroup(1);
    // The former sets 2 and 3 become 1 and 2, in step with the store, which has already closed its
    // gap.
    sphere.renumberAfterSetRemoved(1);
    sphere.compactGroups();
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    std::vector<std::uint32_t> all;
    for (std::uint32_t g = 0; g < 2; ++g) {
        for (std::uint32_t set : members(sphere, g)) {
            EXPECT_EQ(g, sphere.getSetGroup(set));
            all.push_back(set);
        }
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1, 2 }), all);
    // The two sets that remain of the group of three are still together under their new numbers.
    EXPECT_EQ(sphere.getSetGroup(1), sphere.getSetGroup(2));
    EXPECT_NE(sphere.getSetGroup(0), sphere.getSetGroup(1));
    EXPECT_EQ(3u, numberOfPairs());
    EXPECT_EQ(emptyPair, pairWord(3));
}

TEST_F(ZENTVQTScanSphereGroups, TheAccessorsRefuseGroupsAndMembersBeyondTheModel)
{
    TScan& sphere = singleGroups(2);
    const std::uint32_t n = sphere.getNumberOfGroups();
    EXPECT_ZENT_THROW(sphere.getGroupElementSetIndex(n, 0), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    EXPECT_ZENT_THROW(sphere.getGroupElementCount(n), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    // Group 0 has a single member, so element 1 is the first beyond it. A bad member is reported
    // with the same exception as a bad group.
    EXPECT_ZENT_THROW(sphere.getGroupElementSetIndex(0, 1), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    EXPECT_ZENT_THROW(
        sphere.getGroupElementSetIndex(TScan::noIndex, 0), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    EXPECT_ZENT_THROW(sphere.setGroupExpanded(n, true), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    EXPECT_ZENT_THROW(sphere.getSetGroup(TScan::noIndex), ZENTExceptionVQTScanSphereInvalidCScanSetIndex);
}

TEST_F(ZENTVQTScanSphereGroups, TheGroupCentreIsTheMeanOfTheTurnedCorners)
{
    TScan& sphere = makeTScan();
    addSet({ 0, 0, 10, 10 });
    addSet({ 20, 0, 10, 10 });
    sphere.makeSingleSetGroup(0, false);
    sphere.makeSingleSetGroup(1, false);
    EXPECT_EQ(ZENTPoint2(5, 5), sphere.getGroupCentre(0));
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(40, 20)), nullptr);
    sphere.compactGroups();
    // The set centres lie at U 5 and 25, so the mean over all eight corners is 15.
    EXPECT_EQ(ZENTPoint2(15, 5), sphere.getGroupCentre(0));
    // A turn about each set's own centre keeps the mean.
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, std::numbers::pi / 2);
    EXPECT_EQ(ZENTPoint2(15, 5), sphere.getGroupCentre(0));
    // After compaction only group 0 is left. A group that does not exist gives the origin here,
    // where the other accessors throw.
    EXPECT_EQ(ZENTPoint2(0, 0), sphere.getGroupCentre(1));
    EXPECT_EQ(ZENTPoint2(0, 0), sphere.getGroupCentre(TScan::noIndex));
}

TEST_F(ZENTVQTScanSphereGroups, ExpandingLiftsTheGroupIntoTheViewAndCollapsingComposesItBack)
{
    TScan& sphere = singleGroups(3);
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(45, 30)), nullptr); // sets 0, 1
    sphere.compactGroups();
    const std::uint32_t group = sphere.getSetGroup(0);
    ZENTVQTScanControl* view = sphere.getTScanControl();
    ASSERT_NE(nullptr, view);

    sphere.setGroupExpanded(group, true);
    EXPECT_EQ(group, sphere.getExpandedGroup());
    // Lifted out of the composite, drawn live by the view.
    EXPECT_EQ(TScan::noIndex, sourceAt(5, 15));
    EXPECT_EQ(TScan::noIndex, sourceAt(35, 15));
    EXPECT_EQ(2u, sourceAt(65, 15));
    ASSERT_EQ(2u, view->getNumberOfSources());
    for (std::uint32_t e = 0; e < 2; ++e) {
        const std::uint32_t set = sphere.getGroupElementSetIndex(group, e);
        // The view lists its sources in the order of the group's members, and the set numbers and
        // the stores must match entry by entry.
        EXPECT_EQ(set, view->getCScanSetNumbers().getAt(e));
        EXPECT_EQ(
            static_cast<ZENTCScanDataSource*>(m_store->getGenericDataStore(set)), view->getCScanSources().getAt(e));
    }

    // Moved while expanded (the position dial held), collapsed where it
    // now is.
    sphere.onPositionDialDragged(true);
    negotiate(setSetting(0, TScan::setPositionUOffset), unitMetres, 0.100);
    // 0.130 m is cell 130 at a millimetre a cell. The set is 20 cells wide, so the sample at U 135
    // falls inside it after the collapse.
    negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, 0.130);
    sphere.setGroupExpanded(group, false);
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(0u, view->getNumberOfSources());
    EXPECT_EQ(0u, sourceAt(105, 15));
    EXPECT_EQ(1u, sourceAt(135, 15));
    EXPECT_EQ(TScan::noIndex, sourceAt(5, 15));
    ZENTPoint2 position;
    m_store->getPosition(1, position);
    // The collapse also writes the new cell position into the store, so later compositions start
    // from there.
    EXPECT_EQ(ZENTPoint2(130, 10), position);
}

TEST_F(ZENTVQTScanSphereGroups, ExpandingAnotherGroupCollapsesTheFirst)
{
    TScan& sphere = singleGroups(2);
    sphere.setGroupExpanded(0, true);
    EXPECT_EQ(TScan::noIndex, sourceAt(5, 15));
    sphere.setGroupExpanded(1, true);
    EXPECT_EQ(1u, sphere.getExpandedGroup());
    // Set 0 is back in the composite without being collapsed explicitly: only one group can be
    // expanded at a time.
    EXPECT_EQ(0u, sourceAt(5, 15));
    EXPECT_EQ(TScan::noIndex, sourceAt(35, 15));
    ASSERT_EQ(1u, sphere.getTScanControl()->getNumberOfSources());
    EXPECT_EQ(1u, sphere.getTScanControl()->getCScanSetNumbers().getAt(0));
    // Collapsing a group while another is expanded composes both back.
    sphere.setGroupExpanded(0, false);
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(1u, sourceAt(35, 15));
}

TEST_F(ZENTVQTScanSphereGroups, CollapsingBringsAnUnturnedSetBackToTheFirstCellButKeepsATurnedOne)
{
    TScan& sphere = singleGroups(2);
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, 0.5);
    // The pivot is given relative to the set's own corner, and 10 by 5 cells is the middle of a 20
    // x 10 set.
    negotiate(setSetting(1, TScan::setCentreUOffset), unitMetres, 0.010);
    negotiate(setSetting(1, TScan::setCentreVOffset), unitMetres, 0.005);
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(60, 30)), nullptr);
    sphere.compactGroups();
    ASSERT_EQ(1u, sphere.getNumberOfGroups());
    sphere.setGroupExpanded(0, true);
    // Both dragged before the first cell with the position dial, which
    // puts off composing them until the explicit collapse.
    sphere.onPositionDialDragged(true);
    negotiate(setSetting(0, TScan::setPositionUOffset), unitMetres, -0.02);
    negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, -0.02);
    // Cleared after the moves, so the counts below hold only what the collapse itself commits.
    m_recorder.commits.clear();
    sphere.setGroupExpanded(0, false);

    EXPECT_DOUBLE_EQ(0.0, stored(setSetting(0, TScan::setPositionUOffset)).getDouble());
    // The correction goes through the negotiator once, so the stored setting and the composite
    // agree on cell 0.
    EXPECT_EQ(1u, m_recorder.countOf(setSetting(0, TScan::setPositionUOffset)));
    EXPECT_DOUBLE_EQ(-0.02, stored(setSetting(1, TScan::setPositionUOffset)).getDouble());
    EXPECT_EQ(0u, m_recorder.countOf(setSetting(1, TScan::setPositionUOffset)));
    ZENTPoint2 position;
    m_store->getPosition(0, position);
    EXPECT_EQ(ZENTPoint2(0, 10), position);
    EXPECT_EQ(0u, sourceAt(0, 15));
    EXPECT_EQ(0u, m_store->getAngle(0));
    m_store->getPosition(1, position);
    EXPECT_EQ(ZENTPoint2(-20, 10), position);
    // The store counts 8192 steps to a full turn and cuts off the rest: 0.5 rad is 651.9 steps and
    // is kept as 651.
    EXPECT_EQ(std::uint32_t(0.5 / (2 * std::numbers::pi) * 8192), m_store->getAngle(1));
    ZENTPoint2 pivot;
    m_store->getPivot(1, pivot);
    EXPECT_EQ(ZENTPoint2(10, 5), pivot);
}

TEST_F(ZENTVQTScanSphereGroups, TheFocusStoreIsTheSelectedSetsOrTheFirst)
{
    TScan& sphere = makeTScan();
    // With no set loaded there is no first one to fall back on, so the call throws.
    EXPECT_ZENT_THROW(sphere.getFocusGenericDataStore(), ZENTExceptionVQTScanSphereNoValidIndex);
    addSet({ 0, 0, 10, 10 });
    addSet({ 20, 0, 10, 10 });
    EXPECT_EQ(m_store->getGenericDataStore(0), sphere.getFocusGenericDataStore());
    sphere.setSelectedSet(1);
    EXPECT_EQ(m_store->getGenericDataStore(1), sphere.getFocusGenericDataStore());
    // A stale selection does not make the store grow.
    sphere.setSelectedSet(5);
    EXPECT_ZENT_THROW(sphere.getFocusGenericDataStore(), ZENTExceptionVQTScanSphereInvalidCScanSetIndex);
    // Reading through the writing accessor would have made stores up to index 5. The count shows
    // that none were added.
    EXPECT_EQ(2u, m_store->getNumberOfGenericDataStores());
}

TEST_F(ZENTVQTScanSphereGroups, ANewMergeAlgorithmCollapsesTheExpandedGroupFirst)
{
    TScan& sphere = singleGroups(2);
    sphere.setGroupExpanded(1, true);
    // The new algorithm has to apply to the whole composite, so the lifted set must be back in it,
    // as the checks on the expanded group and on cell (35, 15) confirm.
    sphere.setMergeAlgorithm(ZENTVQSetting(sphereInstance, 33569, 1, 0u));
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(0u, m_store->getMergeAlgorithm());
    EXPECT_EQ(1u, sourceAt(35, 15));
    EXPECT_ZENT_THROW(sphere.setMergeAlgorithm(ZENTVQSetting(sphereInstance, 33569, 1, 2u)),
        ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm);
}

TEST_F(ZENTVQTScanSphereGroups, PersistentPairsBuildTheGroupsAsAFileBringsThem)
{
    TScan& sphere = makeTScan();
    for (std::int32_t s = 0; s < 3; ++s) {
        addSet({ 30 * s, 10, 20, 10 });
    }
    EXPECT_TRUE(sphere.acceptGroupValue(pairSetting(0, 0, 0)));
    EXPECT_TRUE(sphere.acceptGroupValue(pairSetting(1, 0, 2)));
    EXPECT_FALSE(sphere.acceptGroupValue(pairSetting(2, 0, 2))); // already there
    // The group comes from the pair and not from the slot: slot 3 opens group 1, the next free
    // number, although slot 2 added nothing.
    EXPECT_TRUE(sphere.acceptGroupValue(pairSetting(3, 1, 1)));
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    // Members stand in the order in which their pairs arrived, so set 2 is element 1 of group 0.
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 2 }), members(sphere, 0));
    EXPECT_EQ(std::vector<std::uint32_t> { 1 }, members(sphere, 1));
    EXPECT_EQ(ZENTPoint2(60, 10), sphere.getGroupElementOrigin(0, 1));
    EXPECT_EQ(1u, sphere.getSetGroup(1));
    EXPECT_TRUE(sphere.getGroupsBuilt());
    // Not a pair at all.
    EXPECT_FALSE(sphere.acceptGroupValue(ZENTVQSetting(sphereInstance, TScan::indexGroupNumberOfValues, 1, 3u)));
}

TEST_F(ZENTVQTScanSphereGroups, APairBeyondTheLoadedSetsOrGroupsIsRefusedWithoutBuilding)
{
    TScan& sphere = makeTScan();
    addSet({ 0, 10, 20, 10 });
    addSet({ 30, 10, 20, 10 });
    struct Case {
        const char* what;
        std::uint32_t group;
        std::uint32_t set;
    };
    // A pair may name an existing group or the next new one. With no groups yet only group 0 will
    // do, so group 1 would leave a hole.
    const Case cases[] = {
        { "set beyond the loaded sets", 0, 2 },
        { "set far beyond", 0, 1000 },
        { "group leaving a hole", 1, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(sphere.acceptGroupValue(pairSetting(0, c.group, c.set))) << c.what;
        EXPECT_EQ(0u, sphere.getNumberOfGroups()) << c.what;
        EXPECT_FALSE(sphere.getGroupsBuilt()) << c.what;
    }
    // The same slot now takes a valid pair, so the refusals before it have not blocked the
    // building.
    ASSERT_TRUE(sphere.acceptGroupValue(pairSetting(0, 0, 0)));
    // A set already in another group stays where it is.
    EXPECT_FALSE(sphere.acceptGroupValue(pairSetting(1, 1, 0)));
    EXPECT_EQ(1u, sphere.getNumberOfGroups());
    EXPECT_EQ(0u, sphere.getSetGroup(0));
}

TEST_F(ZENTVQTScanSphereGroups, AnEmptyPairMakesEverySetAGroupOfItsOwnOnceTheCompositeExists)
{
    // The size is only requested here. makeTScan is not used because the test needs the time
    // before the composite is allocated.
    m_store->setRequestedTScanWidth(200);
    m_store->setRequestedTScanHeight(100);
    TestTScanSphere& sphere = makeSphere();
    addStore("A", 0);
    addStore("B", 0);
    // The empty pair stands in slot 5, away from the first one, since an empty word in any slot
    // may arrive first.
    const ZENTVQSetting empty(sphereInstance, TScan::indexFirstGroupValue + 5, 1, PackedField10x10 {});
    // No composite yet: nothing.
    EXPECT_FALSE(sphere.acceptGroupValue(empty));
    EXPECT_EQ(0u, sphere.getNumberOfGroups());
    m_store->renewTScans();
    ASSERT_TRUE(m_store->getIsTScansAllocated());
    // The groups are built, yet the result is false: it tells only whether the pair itself was
    // taken into a group.
    EXPECT_FALSE(sphere.acceptGroupValue(empty));
    EXPECT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_TRUE(sphere.getGroupsBuilt());
    EXPECT_EQ(2u, numberOfPairs());
    // Once only.
    EXPECT_FALSE(sphere.acceptGroupValue(empty));
    // The groups-built flag is already up, so a second empty pair adds nothing; otherwise there
    // would be more than two groups.
    EXPECT_EQ(2u, sphere.getNumberOfGroups());
}

} // namespace

} // namespace WINVQ_TEST_FILE
