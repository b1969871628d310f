// The colour-map editor's controller on an instance with the real
// catalogues, the editor's rules and selected-block record, a library of
// the test's own and a stand-in editing control with real locks.
#include "ZENTVQStateRecipientCMapEdit.h"
#include "ColourMapEditorRig.h"
#include "FakeCMapEditControl.h"
#include "ZENTTestThrow.h"
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTVQStateRecipientColourMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CMapEditTest;

using Sphere = RuleTestInstance::Sphere;
using Library = ZENTVQProgrammableColourLUTFactorySingleton;

// Maps 0 (default) and "map1" to "map5", one block each on 0 to 100, map 1
// edited; the editor's rules judge, the recipient applies, and the map
// selector may name any position.
class ZENTVQStateRecipientCMapEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives the six maps 0 to 5, the count the deletion tests start from.
        m_rig.addMapsUpTo(6);
        m_rig.store(mapIndexMaximum, 1, 100u);
        m_participant.setState(&m_rig.state());
        m_participant.setSelectedBlockInfo(&m_rig.info());
        // Participant and recipient share one selected-block record, so the rules judge a proposal
        // against the selection the recipient last made.
        m_recipient.setSelectedBlockInfo(&m_rig.info());
        m_recipient.setEditControl(&m_control);
        ZENTVQStateNegotiator& negotiator = m_rig.negotiator();
        negotiator.addParticipant(&m_participant);
        negotiator.addRecipient(&m_recipient);
        // The recipient is registered in two roles, since it takes commits and also suggests the
        // settings that follow from them.
        negotiator.addSuggester(&m_recipient);
        m_rig.info().refreshColourMapNames();
        selectMap(1);
        // The selection above belongs to the setup; clearing the flag and the journal leaves each
        // test with only its own effects.
        library().setIsChanged(false);
        m_journal.clear();
    }

    // Runs the whole mediation: the participant may refuse, which gives false, and otherwise the
    // recipient applies the setting. Tests that call m_recipient.accept directly skip the rules
    // and reach the recipient's own checks.
    bool propose(const ZENTVQSetting& setting) { return m_rig.rig().propose(Sphere::colourMap, setting); }
    void selectMap(std::uint32_t map) { ASSERT_TRUE(propose(number(paletteIndex, map))); }
    Library& library() { return m_rig.library(); }
    ZENTVQCMapEditSelectedBlockInfo& info() { return m_rig.info(); }
    ZENTVQSetting stored(std::int32_t index) const { return m_rig.stored(index); }
    // No index is given: a map made as "map3" is found at index 3 afterwards, so a test has to
    // pick the name that fits the index it selects.
    void replaceMap(const ZENTCMapData& map) { library().setColourMap(&map); }

    // Members are built in this order: the control takes a reference to the journal, and
    // participant and recipient take the library's address from the rig, so both sources stand
    // first.
    LockJournal m_journal;
    ColourMapEditorRig m_rig;
    ::ZENTVQStateParticipantCMapEdit m_participant { &m_rig.library() };
    ::ZENTVQStateRecipientCMapEdit m_recipient { &m_rig.library() };
    FakeCMapEditControl m_control { m_journal };
};

TEST_F(ZENTVQStateRecipientCMapEdit, SelectingAMapResuggestsItsSettingsWithoutMarkingTheLibraryChanged)
{
    // The second argument is the map's end, the list holds the block starts: two blocks, 10 to 35
    // and 35 to 60.
    ZENTCMapData map = ColourMapEditorRig::makeMap("map3", 60.0, { 10.0, 35.0 });
    map.isTimeOfFlight = false;
    map.isFixedRange = true;
    replaceMap(map);
    library().setIsChanged(false);
    // Taken before the selection, to show below that selecting does write to the map although the
    // library does not count as changed.
    const std::uint32_t counter = library().getColourMapData(3).changeCounter;

    selectMap(3);
    EXPECT_EQ(info().getColourMapIndex(), 3u);
    ASSERT_NE(stored(paletteName).getText(), nullptr);
    EXPECT_EQ(text(*stored(paletteName).getText()), u"map3");
    EXPECT_FALSE(stored(timeOfFlight).getBool());
    // Amplitude is the opposite of time of flight, which was set to false above.
    EXPECT_TRUE(stored(amplitude).getBool());
    EXPECT_EQ(stored(scaleStart).getDouble(), 10.0);
    EXPECT_EQ(stored(scaleEnd).getDouble(), 60.0);
    EXPECT_EQ(stored(blockCount).getUnsignedLong(), 2u);
    EXPECT_TRUE(stored(fixedRange).getBool());
    // The first block is selected and its settings suggested.
    EXPECT_EQ(info().getSelectedBlock(), 1u);
    EXPECT_EQ(stored(blockStart).getDouble(), 10.0);
    EXPECT_EQ(stored(blockEnd).getDouble(), 35.0);
    EXPECT_EQ(stored(blockRed).getUnsignedLong(), 0x10u);
    EXPECT_FALSE(m_recipient.getIsBusy());

    // The detour of the scale through the range limit left the map as it was.
    EXPECT_EQ(library().getScaleMaximum(3), 60.0);
    // The map has two blocks; the index one past the last reads the end of the map, here 60.
    EXPECT_EQ(library().getBlockStart(3, 3), 60.0);
    EXPECT_GT(library().getColourMapData(3).changeCounter, counter);
    EXPECT_FALSE(library().getIsChanged());

    // The other half of the rule: a flag that was already set survives a selection, so it is put
    // back to its former value and not simply cleared.
    library().setIsChanged(true);
    selectMap(1);
    EXPECT_TRUE(library().getIsChanged());
}

TEST_F(ZENTVQStateRecipientCMapEdit, DeletingAMapRenumbersAndSelectsThePreviousOneOrTheLast)
{
    selectMap(3);
    EXPECT_TRUE(propose(button(deleteMapButton)));
    EXPECT_EQ(stored(deletedMap).getUnsignedLong(), 3u);
    ASSERT_EQ(library().getNumberOfColourMaps(), 5u);
    // Maps above the deleted one move down by one, so "map4" now answers to index 3.
    EXPECT_EQ(text(library().getColourMapName(3)), u"map4");
    EXPECT_EQ(info().getColourMapIndex(), 2u);
    EXPECT_EQ(stored(paletteIndex).getUnsignedLong(), 2u);
    // The map selector leaves out the default map 0, so its position is one less than the palette
    // index: 2 becomes 1. The name count likewise is 4 for five maps.
    EXPECT_EQ(stored(mapIndex).getUnsignedLong(), 1u);
    EXPECT_EQ(info().getNameCount(), 4u);

    // The map before 1 would be the default map, which is not chosen; the selection goes to the
    // last one instead, index 3 of the four that remain.
    selectMap(1);
    EXPECT_TRUE(propose(button(deleteMapButton)));
    ASSERT_EQ(library().getNumberOfColourMaps(), 4u);
    EXPECT_EQ(info().getColourMapIndex(), 3u);
    EXPECT_EQ(text(library().getColourMapName(3)), u"map5");
    EXPECT_TRUE(library().getIsChanged());

    // Three maps are the least.
    EXPECT_TRUE(propose(button(deleteMapButton)));
    // The deletion just before brought the count from four to three, so this one is refused by the
    // rules and the count stays.
    EXPECT_FALSE(propose(button(deleteMapButton)));
    EXPECT_EQ(library().getNumberOfColourMaps(), 3u);
}

TEST_F(ZENTVQStateRecipientCMapEdit, NewAndCopiedMapsAreSelected)
{
    // Deletes from the top, so the remaining indices do not shift, and calls the library directly
    // because the editor would stop at three maps. Map 0 and "map1" are left, and the new map gets
    // index 2.
    while (library().getNumberOfColourMaps() > 2) {
        library().deleteColourMap(library().getNumberOfColourMaps() - 1);
    }
    EXPECT_TRUE(propose(button(newMapButton)));
    ASSERT_EQ(library().getNumberOfColourMaps(), 3u);
    EXPECT_EQ(text(library().getColourMapName(2)), u"new");
    EXPECT_EQ(info().getColourMapIndex(), 2u);
    EXPECT_EQ(text(*stored(paletteName).getText()), u"new");

    // Each copy becomes the selected map, so the second press copies the copy: "new" gives "Cnew"
    // at 3, and that gives "CCnew" at 4.
    EXPECT_TRUE(propose(button(copyMapButton)));
    EXPECT_TRUE(propose(button(copyMapButton)));
    ASSERT_EQ(library().getNumberOfColourMaps(), 5u);
    EXPECT_EQ(text(library().getColourMapName(3)), u"Cnew");
    EXPECT_EQ(text(library().getColourMapName(4)), u"CCnew");
    EXPECT_EQ(info().getColourMapIndex(), 4u);
    // Back on "new", whose plain copy name "Cnew" is taken by now; a number after the C makes the
    // name free again.
    selectMap(2);
    EXPECT_TRUE(propose(button(copyMapButton)));
    EXPECT_EQ(text(library().getColourMapName(5)), u"C1new");
}

TEST_F(ZENTVQStateRecipientCMapEdit, RenamingKeepsTheNameUnlessASuggestAllRuns)
{
    // The settings are given the address of these strings, so they are static and outlast the test
    // body and the rig's stored state.
    static const ZENTString fresh("fresh");
    static const ZENTString later("later");
    EXPECT_TRUE(propose(ZENTVQSetting(instance, paletteName, 1, &fresh)));
    EXPECT_EQ(text(library().getColourMapName(1)), u"fresh");
    EXPECT_TRUE(library().getIsChanged());
    // Put straight into the state without mediation. The rename that follows is still accepted,
    // but the recipient does not apply it.
    m_rig.store(suggestAllInProgress, 28, true);
    EXPECT_TRUE(propose(ZENTVQSetting(instance, paletteName, 1, &later)));
    EXPECT_EQ(text(library().getColourMapName(1)), u"fresh");
}

TEST_F(ZENTVQStateRecipientCMapEdit, DeletingTheOnlyBlockDoesNothing)
{
    // An unchanged counter shows that the map was not written at all, which an equal block count
    // alone would not.
    const std::uint32_t counter = library().getColourMapData(1).changeCounter;
    // With one solid block the entries are under range, the block and over range. Each is tried
    // through accept, past the rules, so the recipient itself has to leave the map alone.
    for (std::uint32_t entry : { 0u, 1u, 2u }) {
        info().selectListEntry(entry);
        m_recipient.accept(button(deleteBlockButton));
    }
    EXPECT_EQ(library().getNumberOfBlocks(1), 1u);
    EXPECT_EQ(library().getColourMapData(1).changeCounter, counter);
    EXPECT_FALSE(library().getIsChanged());
}

TEST_F(ZENTVQStateRecipientCMapEdit, BlocksAreSpreadAddedDeletedAndMoved)
{
    // Three blocks on 0 to 90; spreading makes them equally long at 30 each, so the starts become
    // 0, 30 and 60.
    replaceMap(ColourMapEditorRig::makeMap("map2", 90.0, { 0.0, 10.0, 20.0 }));
    selectMap(2);
    EXPECT_TRUE(propose(button(autoSpreadButton)));
    EXPECT_EQ(library().getBlockStart(2, 2), 30.0);
    EXPECT_EQ(library().getBlockStart(2, 3), 60.0);

    // Entries: under range, blocks 1 to 3 (solid), over range.
    EXPECT_TRUE(propose(number(blockSelector, 2)));
    EXPECT_EQ(info().getSelectedBlock(), 2u);
    EXPECT_EQ(stored(blockStart).getDouble(), 30.0);
    EXPECT_EQ(stored(blockEnd).getDouble(), 60.0);
    EXPECT_TRUE(propose(real(blockStart, 25.0)));
    // Blocks adjoin, so the end of block 2 is the start of block 3: setting one to 70 moves the
    // other.
    EXPECT_TRUE(propose(real(blockEnd, 70.0)));
    EXPECT_EQ(library().getBlockStart(2, 2), 25.0);
    EXPECT_EQ(library().getBlockStart(2, 3), 70.0);

    // A new block after block 2, halfway along it, selected.
    EXPECT_TRUE(propose(button(addBlockButton)));
    EXPECT_EQ(library().getNumberOfBlocks(2), 4u);
    // Block 2 runs from 25 to 70, and the new block starts in the middle: (25 + 70) / 2 = 47.5.
    // The old block 3 becomes block 4.
    EXPECT_EQ(library().getBlockStart(2, 3), 47.5);
    EXPECT_EQ(stored(blockCount).getUnsignedLong(), 4u);
    // Four solid blocks with one entry each, plus under range and over range.
    EXPECT_EQ(info().getNumberOfEntries(), 6u);
    EXPECT_EQ(stored(blockSelector).getUnsignedLong(), 3u);
    EXPECT_EQ(info().getSelectedBlock(), 3u);

    EXPECT_TRUE(propose(button(deleteBlockButton)));
    EXPECT_EQ(library().getNumberOfBlocks(2), 3u);
    EXPECT_EQ(stored(blockCount).getUnsignedLong(), 3u);
    // With the added block gone, the one that starts at 70 is number 3 again.
    EXPECT_EQ(library().getBlockStart(2, 3), 70.0);

    // The count can also be set directly; the entry list is rebuilt to match, 5 + 2 = 7.
    EXPECT_TRUE(propose(number(blockCount, 5)));
    EXPECT_EQ(library().getNumberOfBlocks(2), 5u);
    EXPECT_EQ(info().getNumberOfEntries(), 7u);
}

TEST_F(ZENTVQStateRecipientCMapEdit, TheScaleMovesTheMapAndResuggestsItsEnd)
{
    replaceMap(ColourMapEditorRig::makeMap("map2", 100.0, { 0.0, 40.0 }));
    selectMap(2);
    // Moving the start shifts the whole map by the same 10: the block start goes from 40 to 50 and
    // the end from 100 to 110. The new end has to be suggested again, or the state would still
    // show 100.
    EXPECT_TRUE(propose(real(scaleStart, 10.0)));
    EXPECT_EQ(library().getScaleMinimum(2), 10.0);
    EXPECT_EQ(library().getBlockStart(2, 2), 50.0);
    EXPECT_EQ(library().getScaleMaximum(2), 110.0);
    EXPECT_EQ(stored(scaleEnd).getDouble(), 110.0);
    // Moving the end, in contrast, stretches or shortens the last block and leaves the starts
    // alone.
    EXPECT_TRUE(propose(real(scaleEnd, 80.0)));
    EXPECT_EQ(library().getScaleMaximum(2), 80.0);
    // The library refuses an end below the last block's start.
    EXPECT_ZENT_THROW(
        m_recipient.accept(real(scaleEnd, 45.0)), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(library().getScaleMaximum(2), 80.0);
}

TEST_F(ZENTVQStateRecipientCMapEdit, FlagsColoursSmoothingAndLinksReachTheMap)
{
    replaceMap(ColourMapEditorRig::makeMap("map2", 100.0, { 0.0, 40.0, 70.0 }));
    selectMap(2);
    EXPECT_TRUE(propose(flag(timeOfFlight, false)));
    EXPECT_TRUE(propose(flag(fixedRange, true)));
    EXPECT_FALSE(library().getIsTimeOfFlight(2));
    EXPECT_TRUE(library().getIsFixedRange(2));
    // Refused because time of flight was switched off above: a map shows one of the two, so
    // amplitude cannot be off as well.
    EXPECT_FALSE(propose(flag(amplitude, false)));
    EXPECT_TRUE(library().getIsAmplitude(2));

    // A solid block takes a component in both colours.
    EXPECT_TRUE(propose(number(blockSelector, 2)));
    EXPECT_TRUE(propose(number(blockRed, 0xC0)));
    // The last argument chooses the colour: true for the start of the block, false for its end.
    EXPECT_EQ(library().getRed(2, 2, true), 0xC0u);
    EXPECT_EQ(library().getRed(2, 2, false), 0xC0u);

    // Smoothing block 2 links it to block 1: its start entry goes.
    EXPECT_TRUE(propose(flag(smooth, true)));
    EXPECT_TRUE(library().getIsRamp(2, 2));
    EXPECT_TRUE(library().getIsLinked(2, 2));
    // The count stays at five: as a ramp, block 2 would have a start and an end entry, but the
    // link removes the start.
    EXPECT_EQ(info().getNumberOfEntries(), 5u);
    // Smooth block 3 too, then unlink it from the end colour of block 2.
    EXPECT_TRUE(propose(number(blockSelector, 3)));
    EXPECT_EQ(info().getSelectedBlock(), 3u);
    EXPECT_TRUE(propose(flag(smooth, true)));
    EXPECT_TRUE(propose(number(blockSelector, 2)));
    // Entry 2 now stands for the end colour of block 2, as its start entry is gone.
    EXPECT_FALSE(info().getIsStart());
    EXPECT_EQ(info().getNextBlock(), 3u);
    // From an end colour, the link flag edits the block that follows. It is block 3 that loses its
    // link, and its start colour gets an entry of its own again, which makes six.
    EXPECT_TRUE(propose(flag(linkFlag, false)));
    EXPECT_FALSE(library().getIsLinked(2, 3));
    EXPECT_EQ(info().getNumberOfEntries(), 6u);
    // The end colour of block 2 feeds block 3's start once linked again.
    EXPECT_TRUE(propose(flag(linkFlag, true)));
    EXPECT_TRUE(propose(number(blockGreen, 0x44)));
    EXPECT_EQ(library().getGreen(2, 2, false), 0x44u);
    EXPECT_EQ(library().getGreen(2, 3, true), 0x44u);
}

// The link shown for a selection is the flag the link button would edit:
// at the start colour of ramp 1 (which cannot be linked) it is false even
// though ramp 2 is linked to it, and choosing such a map is not refused.
TEST_F(ZENTVQStateRecipientCMapEdit, TheLinkShownIsThatOfTheBlockTheSelectionLinks)
{
    // The last argument makes the blocks ramps, which have separate start and end colours.
    ZENTCMapData map = ColourMapEditorRig::makeMap("map2", 100.0, { 0.0, 40.0, 70.0 }, true);
    map.blocks[2].isLinked = true;
    map.blocks[3].isLinked = true;
    replaceMap(map);
    selectMap(2);
    EXPECT_EQ(info().getColourMapIndex(), 2u);
    EXPECT_EQ(info().getSelectedBlock(), 1u);
    ASSERT_TRUE(info().getIsStart());
    // Ramp 1's start is selected, and the flag shown is ramp 1's own link, not that of the linked
    // ramp 2.
    EXPECT_FALSE(stored(linkFlag).getBool());

    // Entries: under range, ramp 1's start and end, the ends of the linked
    // ramps 2 and 3, over range.
    struct Case {
        std::uint32_t entry;
        std::uint32_t block;
        // The block whose link the flag stands for: the following one at an end colour, the block
        // itself at a start colour, 0 where no block follows. Thus entry 2, the end of ramp 1,
        // shows the link of ramp 2.
        std::uint32_t next;
        bool shown;
    };
    for (const Case& c :
        { Case { 2, 1, 2, true }, Case { 3, 2, 3, true }, Case { 4, 3, 0, false }, Case { 1, 1, 1, false } }) {
        // Names the selector entry in the message when a case fails.
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(propose(number(blockSelector, c.entry)));
        EXPECT_EQ(info().getSelectedBlock(), c.block);
        EXPECT_EQ(info().getNextBlock(), c.next);
        EXPECT_EQ(stored(linkFlag).getBool(), c.shown);
    }
    // Unlinking from ramp 2's end shows the change on the next visit.
    ASSERT_TRUE(propose(number(blockSelector, 3)));
    ASSERT_TRUE(propose(flag(linkFlag, false)));
    EXPECT_FALSE(library().getIsLinked(2, 3));
    // Goes to under range and back, so the flag is read anew from the map. Entry 3 is still the
    // end of ramp 2, because ramp 3's regained start entry comes after it.
    ASSERT_TRUE(propose(number(blockSelector, 0)));
    ASSERT_TRUE(propose(number(blockSelector, 3)));
    EXPECT_EQ(info().getSelectedBlock(), 2u);
    EXPECT_FALSE(stored(linkFlag).getBool());
}

TEST_F(ZENTVQStateRecipientCMapEdit, LocksAreTakenInOrderAndReleasedInReverse)
{
    EXPECT_TRUE(propose(flag(timeOfFlight, false)));
    // Each release mirrors its lock, last taken first. The view locks come after the render lock
    // and before the draw locks.
    const LockJournal withView = { "lock renderRequests", "lock render", "lock view1 5000", "lock view2 5000",
        "lock draw1 -1", "lock draw2 -1", "unlock draw2", "unlock draw1", "unlock view2", "unlock view1",
        "unlock render", "unlock renderRequests" };
    EXPECT_EQ(m_journal, withView);

    m_journal.clear();
    // Without a linked view the two view locks drop out, and the order of the others stays the
    // same.
    m_control.setIsViewLinked(false);
    EXPECT_TRUE(propose(flag(timeOfFlight, true)));
    const LockJournal withoutView = { "lock renderRequests", "lock render", "lock draw1 -1", "lock draw2 -1",
        "unlock draw2", "unlock draw1", "unlock render", "unlock renderRequests" };
    EXPECT_EQ(m_journal, withoutView);

    // Settings the editor does not act on take no locks.
    m_journal.clear();
    EXPECT_TRUE(propose(ZENTVQSetting(instance, 68020, 40, 50.0))); // ColourMap.Pan
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(ZENTVQStateRecipientCMapEdit, LocksAreReleasedWhenTheEditThrows)
{
    EXPECT_ZENT_THROW(
        m_recipient.accept(real(scaleEnd, -5.0)), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    // Six locks and six releases. Entry 6 is the first release, so the edit failed with all six
    // held and none stayed behind.
    ASSERT_EQ(m_journal.size(), 12u);
    EXPECT_EQ(m_journal.back(), "unlock renderRequests");
    EXPECT_EQ(m_journal[6], "unlock draw2");
}

TEST_F(ZENTVQStateRecipientCMapEdit, ATimedOutViewMutexReleasesWhatWasTaken)
{
    std::thread holder;
    // Both flags pass between the two threads, so they are atomic.
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    holder = std::thread([&] {
        // Takes the mutex beneath the journaling control, so the holder's own lock leaves no entry
        // in the journal compared below.
        m_control.view().first().real().lock(-1);
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_control.view().first().real().unlock();
    });
    // Without this wait the recipient could reach the mutex before the holder, and nothing would
    // time out.
    while (!held) {
        std::this_thread::yield();
    }
    EXPECT_ZENT_THROW(m_recipient.accept(flag(timeOfFlight, false)), ZENTExceptionMutexLockTimedOut);
    // The holder loops until it is released, and it has to be joined before its std::thread is
    // destroyed, which would otherwise end the program.
    release = true;
    holder.join();
    EXPECT_EQ(
        m_journal, (LockJournal { "lock renderRequests", "lock render", "unlock render", "unlock renderRequests" }));
    // The locks come before the edit, so a timeout leaves the map as it was.
    EXPECT_TRUE(library().getIsTimeOfFlight(1));
}

// A follow-up the rules refuse now (a state that cannot take it) is left
// out quietly: the operator's edit stands, the other follow-ups still
// come, and the changed flag and the busy flag are as before.
TEST_F(ZENTVQStateRecipientCMapEdit, ARefusedResuggestionIsLeftOutAndTheRestStillComes)
{
    // Refuses just the count 2, which is what the two-block map chosen below suggests; other
    // counts pass.
    m_rig.rig().addStandIn(
        Sphere::colourMap, { blockCount }, [](const ZENTVQSetting& s) { return s.getUnsignedLong() != 2; });
    replaceMap(ColourMapEditorRig::makeMap("map2", 60.0, { 0.0, 40.0 }));
    library().setIsChanged(false);
    // Map 1 has one block, so a kept count differs from the refused 2.
    const std::uint32_t countBefore = stored(blockCount).getUnsignedLong();
    EXPECT_TRUE(propose(number(paletteIndex, 2)));
    EXPECT_EQ(info().getColourMapIndex(), 2u);
    EXPECT_EQ(stored(blockCount).getUnsignedLong(), countBefore) << "the refused count is left out";
    EXPECT_EQ(stored(scaleEnd).getDouble(), 60.0) << "what comes before it is suggested";
    EXPECT_EQ(stored(blockEnd).getDouble(), 40.0) << "what comes after it too";
    EXPECT_FALSE(library().getIsChanged());
    EXPECT_FALSE(m_recipient.getIsBusy());

    // A refusal among the block's settings leaves it not busy, and the
    // block is selected all the same.
    m_rig.rig().addStandIn(Sphere::colourMap, { blockStart }, [](const ZENTVQSetting&) { return false; });
    EXPECT_TRUE(propose(number(blockSelector, 2)));
    EXPECT_EQ(info().getSelectedBlock(), 2u);
    // Block 2 runs from 40 to 60: its end arrives although its start was refused.
    EXPECT_EQ(stored(blockEnd).getDouble(), 60.0);
    EXPECT_FALSE(m_recipient.getIsBusy());
}

// Where the views cannot let go of the map now, Del keeps it and the
// editor stays on it; the next Del, once they can, deletes it.
TEST_F(ZENTVQStateRecipientCMapEdit, AMapTheViewsCannotLetGoOfNowIsKept)
{
    bool viewsLetGo = false;
    m_rig.rig().addStandIn(
        Sphere::colourMap, { deletedMap }, [&viewsLetGo](const ZENTVQSetting&) { return viewsLetGo; });
    selectMap(3);
    EXPECT_TRUE(propose(button(deleteMapButton)));
    // The button press itself was accepted; only the follow-up deletedMap was refused. The map
    // count, name, selection and changed flag therefore all have to be as before.
    EXPECT_EQ(library().getNumberOfColourMaps(), 6u);
    EXPECT_EQ(text(library().getColourMapName(3)), u"map3");
    EXPECT_EQ(info().getColourMapIndex(), 3u);
    EXPECT_EQ(info().getNameCount(), 5u);
    EXPECT_FALSE(library().getIsChanged());

    viewsLetGo = true;
    EXPECT_TRUE(propose(button(deleteMapButton)));
    EXPECT_EQ(library().getNumberOfColourMaps(), 5u);
    EXPECT_EQ(text(library().getColourMapName(3)), u"map4");
    EXPECT_EQ(info().getColourMapIndex(), 2u);
}

TEST_F(ZENTVQStateRecipientCMapEdit, ChoosingAMapInTheSelectorPostsItToTheLinkedView)
{
    // Has to exist before the proposal, since the posted settings are read back from it.
    ZENTVQTestApplication application;
    // Selector positions leave out the default map, so position 2 means map 3.
    EXPECT_TRUE(propose(number(mapIndex, 2)));
    EXPECT_EQ(info().getColourMapIndex(), 3u);
    EXPECT_EQ(stored(paletteIndex).getUnsignedLong(), 3u);
    const std::vector<ZENTVQSetting> settings = postedSettings(application);
    ASSERT_EQ(settings.size(), 1u);
    const ZENTVQSetting& posted = settings[0];
    EXPECT_EQ(posted.getInstanceIndex(), instance);
    // Each view has its own colour-map setting, six indices apart, so the linked view's slot
    // decides which one is posted.
    EXPECT_EQ(posted.getSettingIndex(), 68062 + 6 * FakeCMapEditControl::linkedViewSlot);
    EXPECT_EQ(posted.getUnit(), 1);
    EXPECT_EQ(posted.getUnsignedLong(), 3u);

    // Without a linked view nothing is posted.
    m_control.setIsViewLinked(false);
    EXPECT_TRUE(propose(number(mapIndex, 0)));
    EXPECT_EQ(info().getColourMapIndex(), 1u);
    // The one setting counted is the earlier post; this choice added none.
    EXPECT_EQ(postedSettings(application).size(), 1u);
}

TEST_F(ZENTVQStateRecipientCMapEdit, WhileBusyOrUnhookedItIgnoresCommits)
{
    ::ZENTVQStateRecipientCMapEdit unhooked(&library());
    // This recipient was given neither an edit control nor a selected-block record. It shares the
    // fixture's library, so an edit that got through would show in map 1.
    unhooked.accept(flag(timeOfFlight, false));
    EXPECT_TRUE(library().getIsTimeOfFlight(1));
    EXPECT_FALSE(library().getIsChanged());
}

TEST(ZENTVQStateRecipientCMapEditRow, TheClassFactoryMakesTheColourMapRoles)
{
    // Not a fixture test: the rig supplies the registry in which the classes have to be entered
    // before the factory can make them.
    ColourMapEditorRig rig;
    rig.rig().registry().add<::ZENTVQStateRecipientCMapEdit, ::ZENTVQStateRecipientCMapEdit>();
    rig.rig().registry().add<::ZENTVQStateParticipantCMapEdit, ::ZENTVQStateParticipantCMapEdit>();
    rig.rig().registry().add<ZENTVQStateRecipientColourMap, ZENTVQStateRecipientColourMap>();
    std::unique_ptr<::ZENTVQStateRecipientCMapEdit> recipient(
        createFromClassFactory<::ZENTVQStateRecipientCMapEdit>(globalClassFactory));
    std::unique_ptr<::ZENTVQStateParticipantCMapEdit> participant(
        createFromClassFactory<::ZENTVQStateParticipantCMapEdit>(globalClassFactory));
    std::unique_ptr<ZENTVQStateRecipientColourMap> colourMap(
        createFromClassFactory<ZENTVQStateRecipientColourMap>(globalClassFactory));
    EXPECT_NE(recipient, nullptr);
    EXPECT_NE(participant, nullptr);
    EXPECT_NE(colourMap, nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
