// The colour-map editor's rules, asked directly and through the colour-map
// negotiator of an instance with the real catalogues.
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ColourMapEditorRig.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSystemINIFile.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CMapEditTest;

using Entries = std::vector<ZENTLogEntryCapture::Entry>;
using Sphere = RuleTestInstance::Sphere;

// Maps 0 (the default map), 1 "grey" with 3 solid blocks starting at 0, 40
// and 70 on a scale of 0 to 100, 2 "map2"; map 1 is edited.
class ZENTVQStateParticipantCMapEdit : public ::testing::Test {
protected:
    // The library gets its maps before map 1 is selected, and the participant gets its state and
    // selection before any test asks it. Changing that order would select a map that does not
    // exist yet.
    void SetUp() override
    {
        ZENTCMapData grey = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 });
        m_rig.library().setColourMap(&grey);
        m_rig.addMapsUpTo(3);
        m_rig.store(paletteIndex, 1, 1u);
        m_participant.setState(&m_rig.state());
        m_participant.setSelectedBlockInfo(&m_rig.info());
        m_rig.info().selectColourMap(1);
    }

    // True lets the proposed setting pass and false blocks it. The participant only answers here:
    // the setting is not stored, so tests store the values that a rule looks at themselves.
    bool participate(const ZENTVQSetting& setting) { return m_participant.participate(setting); }
    // Selects block b of the edited map (its entry: the blocks are solid).
    void selectBlock(std::uint32_t block) { m_rig.info().selectListEntry(block); }

    // The rig must stay declared before the participant, which takes the library's address when it
    // is initialised and is destroyed first.
    ColourMapEditorRig m_rig;
    ::ZENTVQStateParticipantCMapEdit m_participant { &m_rig.library() };
};

TEST_F(ZENTVQStateParticipantCMapEdit, ASchemeIsDeletedOnlyWhenThreeRemain)
{
    ZENTLogEntryCapture capture;
    // Maps 0 to 2 exist, so a deletion would leave two. With a fourth map it leaves three and
    // passes.
    EXPECT_FALSE(participate(button(deleteMapButton)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ZENTVQStateParticipantCMapEdit Blocked attempt to delete scheme - must have at least three "
            u"schemes\n" } }));
    m_rig.addMapsUpTo(4);
    EXPECT_TRUE(participate(button(deleteMapButton)));
    // The count is still 1, since an accepted request logs nothing.
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
}

TEST_F(ZENTVQStateParticipantCMapEdit, ATakenNameIsRefusedAndTheOwnNamePostedBack)
{
    // The application object has to exist before the refusal, so that the setting posted back can
    // be collected at the end.
    ZENTVQTestApplication application;
    ZENTLogEntryCapture capture;
    const ZENTString taken("map2");
    // The unit is the number of the map to be renamed. Entry 2 already has the name, so map 1 may
    // not take it.
    EXPECT_FALSE(participate(ZENTVQSetting(instance, paletteName, 1, &taken)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ZENTVQStateParticipantCMapEdit Blocked attempt to set scheme name to map2 as entry 2 already has this "
            u"name\n" } }));

    // The map's own name, and a name nobody has, pass; nothing more is posted.
    const ZENTString own("grey");
    const ZENTString fresh("fresh");
    EXPECT_TRUE(participate(ZENTVQSetting(instance, paletteName, 1, &own)));
    EXPECT_TRUE(participate(ZENTVQSetting(instance, paletteName, 1, &fresh)));
    // During a suggest-all no name is compared.
    m_rig.store(suggestAllInProgress, 28, true);
    // The same name that was refused above passes while the flag is set.
    EXPECT_TRUE(participate(ZENTVQSetting(instance, paletteName, 1, &taken)));
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 1u);

    const std::vector<ZENTVQSetting> settings = postedSettings(application);
    // Four names were proposed and one was refused, so a single posted setting shows that only the
    // refusal posts.
    ASSERT_EQ(settings.size(), 1u);
    const ZENTVQSetting& posted = settings[0];
    EXPECT_EQ(posted.getInstanceIndex(), instance);
    EXPECT_EQ(posted.getSettingIndex(), paletteName);
    EXPECT_EQ(posted.getUnit(), 1);
    ASSERT_NE(posted.getText(), nullptr);
    EXPECT_EQ(std::u16string(posted.getText()->getWideString()), u"grey");
}

// Every name the library refuses: one box saying why and that the map
// keeps its name, the own name posted back, the refusal logged.
TEST_F(ZENTVQStateParticipantCMapEdit, ARefusedNameShowsOneBoxAndPostsTheOwnNameBack)
{
    struct Case {
        std::u16string name;
        const char* key;
    };
    // A name of blanks counts as empty, although it also ends in a blank, so the test for
    // emptiness takes precedence. A blank at the end is refused but one at the start is not. The
    // longest name that passes has 246 characters: 247 are refused here and 246 accepted below.
    const std::vector<Case> cases = {
        { u"map2", "ColourMapNameTaken" },
        { u"", "ColourMapNameEmpty" },
        { u"   ", "ColourMapNameEmpty" },
        { u"a/b", "ColourMapNameNotAFileName" },
        { u"c:\\maps", "ColourMapNameNotAFileName" },
        { u"what?", "ColourMapNameNotAFileName" },
        { u"say \"hi\"", "ColourMapNameNotAFileName" },
        { u"tab\there", "ColourMapNameNotAFileName" },
        { u"ends.", "ColourMapNameNotAFileName" },
        { u"ends ", "ColourMapNameNotAFileName" },
        { std::u16string(247, u'x'), "ColourMapNameNotAFileName" },
    };
    // Taking the records also clears them, so boxes shown earlier do not count towards the first
    // case.
    outside::win::headless::takeMessageBoxRecords();
    for (const Case& c : cases) {
        // Application and log capture are made anew for each name, so each case must produce
        // exactly one posted setting and one log entry of its own.
        ZENTVQTestApplication application;
        ZENTLogEntryCapture capture;
        const ZENTString name(c.name.c_str());
        const std::string label(c.key);
        EXPECT_FALSE(participate(ZENTVQSetting(instance, paletteName, 1, &name))) << label;
        EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 1u) << label;
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u) << label;
        ZENTString expected;
        // The expected text is built from the message catalogue with the map's present name filled
        // in, so the wording may change without touching this test. The check for 'grey' in quotes
        // then makes sure that the catalogue text really has a place for the name.
        expected.format(getMessageBoxText(ZENTString(c.key)).getWideString(), ZENTString("grey"));
        std::string text;
        expected.toStdString(text);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_NE(boxes[0].text.find("'grey'"), std::string::npos) << boxes[0].text;
        const std::vector<ZENTVQSetting> settings = postedSettings(application);
        ASSERT_EQ(settings.size(), 1u) << label;
        ASSERT_NE(settings[0].getText(), nullptr);
        EXPECT_EQ(std::u16string(settings[0].getText()->getWideString()), u"grey");
        // The library still holds the old name, as the box tells the user.
        EXPECT_EQ(m_rig.library().getColourMapName(1), ZENTString("grey"));
    }
    // Names that make file names pass, without a box: blanks inside, signs,
    // letters beyond ASCII, the longest that fits.
    for (const std::u16string& good : { std::u16string(u"Weld map #2"), std::u16string(u" lead"),
             std::u16string(u"Stahl-Ma\u00DF 50%"), std::u16string(246, u'y') }) {
        const ZENTString name(good.c_str());
        EXPECT_TRUE(participate(ZENTVQSetting(instance, paletteName, 1, &name)));
    }
    // One check after the loop covers all the accepted names, because the records were last
    // emptied by the final refused case.
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQStateParticipantCMapEdit, TimeOfFlightAndAmplitudeAreNeverBothOff)
{
    ZENTLogEntryCapture capture;
    // Each rule looks at the other flag. With amplitude off, time of flight may not go off, but
    // switching amplitude off once more changes nothing and passes.
    m_rig.store(amplitude, 1, false);
    m_rig.store(timeOfFlight, 1, true);
    EXPECT_FALSE(participate(flag(timeOfFlight, false)));
    EXPECT_TRUE(participate(flag(amplitude, false)));
    m_rig.store(amplitude, 1, true);
    EXPECT_TRUE(participate(flag(timeOfFlight, false)));
    m_rig.store(timeOfFlight, 1, false);
    EXPECT_FALSE(participate(flag(amplitude, false)));
    // Turning a flag on cannot leave both off, so it passes even while the other is off.
    EXPECT_TRUE(participate(flag(amplitude, true)));
    const Entries refused(2, { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to turn off both TOF and Amp\n" });
    EXPECT_EQ(ZENTLogEntryCapture::entries(), refused);
}

TEST_F(ZENTVQStateParticipantCMapEdit, TheScaleStartStaysBelowItsEndAndTheEndAboveTheLastBlock)
{
    ZENTLogEntryCapture capture;
    m_rig.store(scaleEnd, 37, 100.0);
    // Equality is refused at both ends. Against an end of 100 a start of 99.5 passes and 100 does
    // not; against a last block at 70 an end of 70.5 passes and 70 does not. A scale or a last
    // block of zero width is thus impossible.
    EXPECT_TRUE(participate(real(scaleStart, 99.5)));
    EXPECT_FALSE(participate(real(scaleStart, 100.0)));
    // The last ramp block of map 1 starts at 70.
    EXPECT_TRUE(participate(real(scaleEnd, 70.5)));
    EXPECT_FALSE(participate(real(scaleEnd, 70.0)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to set start value to 100.000000 with end value "
                u"of 100.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to set end value to 70.000000 with last block's start "
                u"value of 70.000000\n" } }));
}

TEST_F(ZENTVQStateParticipantCMapEdit, TheBlockCountIsLimitedWhileTheMapIsEditable)
{
    ZENTLogEntryCapture capture;
    // For a map that is not editable the count is not checked at all, so even 0 and 21 pass.
    m_rig.store(editable, 1, false);
    EXPECT_TRUE(participate(number(blockCount, 0)));
    EXPECT_TRUE(participate(number(blockCount, 21)));
    m_rig.store(editable, 1, true);
    // Once the map is editable the allowed counts run from 1 to 20, both included.
    EXPECT_FALSE(participate(number(blockCount, 0)));
    EXPECT_TRUE(participate(number(blockCount, 1)));
    EXPECT_TRUE(participate(number(blockCount, 20)));
    EXPECT_FALSE(participate(number(blockCount, 21)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to change num blocks to 0 max allowed is 20\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to change num blocks to 21 max allowed is 20\n" } }));

    // Without the map's block limit, more than 20 pass.
    ZENTCMapData unlimited = m_rig.library().getColourMapData(1);
    unlimited.isBlockCountLimited = false;
    // Lifting the limit removes the upper bound only. A map without blocks is still refused.
    m_rig.library().setColourMap(&unlimited);
    EXPECT_TRUE(participate(number(blockCount, 21)));
    EXPECT_FALSE(participate(number(blockCount, 0)));
}

TEST_F(ZENTVQStateParticipantCMapEdit, BlocksAreAddedAndDeletedWithinTheirLimits)
{
    ZENTLogEntryCapture capture;
    // Blocks 1 to 3 are the map's own, 0 lies under the range and 4 over it. With three blocks
    // there is room for more, so the selected position decides the first two answers.
    selectBlock(3);
    EXPECT_TRUE(participate(button(addBlockButton)));
    selectBlock(4); // over range
    EXPECT_FALSE(participate(button(addBlockButton)));
    // Deleting is judged by the number of blocks left, not by the position, so it passes with
    // block 4 selected.
    EXPECT_TRUE(participate(button(deleteBlockButton)));

    std::initializer_list<double> twenty
        = { 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95 };
    ZENTCMapData full = ColourMapEditorRig::makeMap("grey", 100.0, twenty);
    m_rig.library().setColourMap(&full);
    // The map is selected again after it was replaced, so that the selection works with the new
    // blocks and not the old three.
    m_rig.info().selectColourMap(1);
    selectBlock(3);
    // Block 3 is an ordinary block, so this refusal comes from the count: the map already has 20.
    EXPECT_FALSE(participate(button(addBlockButton)));

    ZENTCMapData single = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0 });
    m_rig.library().setColourMap(&single);
    m_rig.info().selectColourMap(1);
    // The map has one block, and deleting it would leave none.
    EXPECT_FALSE(participate(button(deleteBlockButton)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to add block when over range block is selected\n" },
            { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to add block, max allowed is 20\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to delete block as would be left with no "
                u"blocks\n" } }));
}

// Block starts and ends with blocks starting at 0, 40 and 70, scale 0 to 100.
struct BlockValueCase {
    // 0 is the under range block, 1 to 3 are the map's blocks and 4 is the over range block.
    std::uint32_t block;
    // Either blockStart or blockEnd.
    std::int32_t index;
    double value;
    bool accepted;
};

TEST_F(ZENTVQStateParticipantCMapEdit, BlockStartsAndEndsStayBetweenTheirNeighbours)
{
    // The scale's ends are fixed: block 1 must start at 0, and block 3 must end at 100. A start
    // may move from the previous block's start to the next one's, bounds included, so block 2
    // takes 0 to 70. An end may move from the block's own start to the start two blocks on, so
    // block 1 takes 0 to 70 and block 2 takes 40 to 100. The outer side of blocks 0 and 4 is free:
    // 55 and 3 pass.
    const BlockValueCase cases[] = {
        { 0, blockStart, 55.0, true },
        { 1, blockStart, 0.0, true },
        { 1, blockStart, 0.5, false },
        { 2, blockStart, 0.0, true },
        { 2, blockStart, 70.0, true },
        { 2, blockStart, -0.5, false },
        { 2, blockStart, 70.5, false },
        { 4, blockStart, 100.0, true },
        { 4, blockStart, 99.0, false },
        { 0, blockEnd, 0.0, true },
        { 0, blockEnd, 1.0, false },
        { 1, blockEnd, 0.0, true },
        { 1, blockEnd, 70.0, true },
        { 1, blockEnd, 70.5, false },
        { 2, blockEnd, 40.0, true },
        { 2, blockEnd, 100.0, true },
        { 2, blockEnd, 39.5, false },
        { 3, blockEnd, 100.0, true },
        { 3, blockEnd, 90.0, false },
        { 4, blockEnd, 3.0, true },
    };
    for (const BlockValueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " index " << c.index << " value " << c.value);
        selectBlock(c.block);
        // A new capture starts with an empty list, so each row counts its own entries: none if
        // accepted, one if refused.
        ZENTLogEntryCapture capture;
        EXPECT_EQ(participate(real(c.index, c.value)), c.accepted);
        EXPECT_EQ(ZENTLogEntryCapture::entries().size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(ZENTVQStateParticipantCMapEdit, BlockValueRefusalsNameTheirBounds)
{
    // One capture spans all six refusals, so their order in the expected list is the order of the
    // calls below.
    ZENTLogEntryCapture capture;
    selectBlock(2);
    EXPECT_FALSE(participate(real(blockStart, 80.0)));
    EXPECT_FALSE(participate(real(blockEnd, 30.0)));
    selectBlock(1);
    EXPECT_FALSE(participate(real(blockStart, 5.0)));
    selectBlock(4);
    EXPECT_FALSE(participate(real(blockStart, 5.0)));
    selectBlock(3);
    EXPECT_FALSE(participate(real(blockEnd, 5.0)));
    selectBlock(0);
    EXPECT_FALSE(participate(real(blockEnd, 5.0)));
    // The texts are compared whole. Any change to the wording, the spacing or the six decimals of
    // a refusal has to be made here too.
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewStartValue block 2 value 80.000000 failed - previous block "
                u"0.000000 followig block 70.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block 2 value 30.000000 failed - block start "
                u"40.000000 following block + 1 start100.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewStartValue block 1 value 5.000000 failed - not equal to "
                u"start value of 0.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue over range block value 5.000000 not the same as the "
                u"map end value of 100.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block 3 value 5.000000 failed - not equal to end "
                u"value of 100.000000\n" },
            { 6u,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block 0 value 5.000000 failed - not equal to start "
                u"value of 0.000000\n" } }));
}

TEST_F(ZENTVQStateParticipantCMapEdit, NeighbourLookUpsBeyondTheBlocksThrow)
{
    selectBlock(1);
    // The argument counts from the selected block: 1 + 1 is block 2, starting at 40, and 1 + 3 is
    // the over range block, starting at the map's end of 100.
    EXPECT_EQ(m_participant.getNeighbourBlockStart(1), 40.0);
    EXPECT_EQ(m_participant.getNeighbourBlockStart(3), 100.0);
    // 1 - 1 is block 0, which has no start to give, so the look-up throws instead of returning a
    // number.
    EXPECT_ZENT_THROW(m_participant.getNeighbourBlockStart(-1), ZENTExceptionVQStateParticipantCMapEditBadBlockNumber);
    selectBlock(4);
    // From block 4 an offset of 2 still answers with the map's end, and 3 is the first to throw.
    EXPECT_EQ(m_participant.getNeighbourBlockStart(2), 100.0);
    EXPECT_ZENT_THROW(m_participant.getNeighbourBlockStart(3), ZENTExceptionVQStateParticipantCMapEditBadBlockNumber);
}

TEST_F(ZENTVQStateParticipantCMapEdit, ColourComponentsStayWithin255)
{
    ZENTLogEntryCapture capture;
    // The loop needs the red, green and blue indices to follow one another without a gap. The
    // three equal entries expected below stand for one refusal of 256 per component.
    for (std::int32_t index = blockRed; index <= blockBlue; ++index) {
        EXPECT_TRUE(participate(number(index, 255)));
        EXPECT_FALSE(participate(number(index, 256)));
    }
    const Entries refused(3, { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to set colour > 255\n" });
    EXPECT_EQ(ZENTLogEntryCapture::entries(), refused);
}

TEST_F(ZENTVQStateParticipantCMapEdit, LinkingNeedsANextRampBlockAfterTheFirst)
{
    // Ramps: blocks 1 to 3 each with a scaleStart and an scaleEnd entry.
    ZENTCMapData ramps = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 }, true);
    m_rig.library().setColourMap(&ramps);
    m_rig.info().selectColourMap(1);
    // Under range, two entries for each of the three ramps, and over range make 1 + 6 + 1 = 8.
    // Block 1 has entries 1 and 2, block 2 has 3 and 4, block 3 has 5 and 6. The entry numbers
    // below depend on this.
    ASSERT_EQ(m_rig.info().getNumberOfEntries(), 8u);
    ZENTLogEntryCapture capture;
    m_rig.info().selectListEntry(0); // under range: next is block 1
    EXPECT_FALSE(participate(flag(linkFlag, true)));
    m_rig.info().selectListEntry(6); // scaleEnd of the last block: none
    EXPECT_FALSE(participate(flag(linkFlag, true)));
    m_rig.info().selectListEntry(3); // scaleStart of block 2
    // For a start entry the next block is the block itself, so entry 3 gives 2, the lowest number
    // that may be linked.
    EXPECT_EQ(m_rig.info().getNextBlock(), 2u);
    EXPECT_TRUE(participate(flag(linkFlag, true)));
    // This is the other side of the same joint: the end of block 1 meets the start of block 2.
    m_rig.info().selectListEntry(2); // scaleEnd of block 1
    EXPECT_TRUE(participate(flag(linkFlag, true)));
    // Unlinking is always allowed.
    m_rig.info().selectListEntry(0);
    EXPECT_TRUE(participate(flag(linkFlag, false)));
    // The first text belongs to entry 0, whose next block is 1, and the second to entry 6. The
    // refusal for solid blocks further down comes after this check and is not in the list.
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to tie block number < 2\n" },
            { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to tie colour on solid block\n" } }));

    // Solid blocks have nothing to linkFlag to.
    ZENTCMapData solid = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 });
    m_rig.library().setColourMap(&solid);
    m_rig.info().selectColourMap(1);
    selectBlock(1);
    EXPECT_FALSE(participate(flag(linkFlag, true)));
}

TEST_F(ZENTVQStateParticipantCMapEdit, OnlyRampBlocksAreSmoothed)
{
    ZENTLogEntryCapture capture;
    // Blocks 0 and 4 lie outside the scale. Switching smoothing off passes for them, as only
    // switching it on is refused.
    for (std::uint32_t block : { 0u, 4u }) {
        selectBlock(block);
        EXPECT_FALSE(participate(flag(smooth, true)));
        EXPECT_TRUE(participate(flag(smooth, false)));
    }
    // The fixture's blocks are solid, yet block 2 passes: the rule looks at the position within
    // the map, not at the kind of block.
    selectBlock(2);
    EXPECT_TRUE(participate(flag(smooth, true)));
    const Entries refused(
        2, { 6u, u"ZENTVQStateParticipantCMapEdit Blocked attempt to smooth under / over range block\n" });
    EXPECT_EQ(ZENTLogEntryCapture::entries(), refused);
}

TEST_F(ZENTVQStateParticipantCMapEdit, ThroughTheNegotiatorARefusalKeepsTheStoredValue)
{
    // From here the proposals go through the negotiator, which stores an accepted value. The tests
    // above ask the participant directly.
    m_rig.negotiator().addParticipant(&m_participant);
    selectBlock(2);
    EXPECT_TRUE(m_rig.rig().propose(Sphere::colourMap, real(blockStart, 50.0)));
    EXPECT_EQ(m_rig.stored(blockStart).getDouble(), 50.0);
    // Block 3 starts at 70, so 75 is refused and the 50 stored before must still be there.
    EXPECT_FALSE(m_rig.rig().propose(Sphere::colourMap, real(blockStart, 75.0)));
    EXPECT_EQ(m_rig.stored(blockStart).getDouble(), 50.0);
    // The participant is destroyed before the rig, so it has to leave the negotiator first, or the
    // negotiator would keep a pointer to a dead object.
    m_rig.negotiator().removeParticipant(&m_participant);
}

TEST_F(ZENTVQStateParticipantCMapEdit, WithoutItsStateOrSelectionItThrows)
{
    ::ZENTVQStateParticipantCMapEdit alone(&m_rig.library());
    // The list of indices is available without state or selection, so a participant can be asked
    // for it before it is set up.
    EXPECT_EQ(alone.getIndices().getSize(), 1926u);
    EXPECT_ZENT_THROW(alone.participate(button(addBlockButton)), ZENTExceptionVQStateParticipantCMapEditMissingState);
    // State alone is not enough for adding a block, which also needs the selected block. The same
    // exception is thrown for either one missing.
    alone.setState(&m_rig.state());
    EXPECT_ZENT_THROW(alone.participate(button(addBlockButton)), ZENTExceptionVQStateParticipantCMapEditMissingState);
    // Rules that need no selection work.
    EXPECT_TRUE(alone.participate(number(blockRed, 3)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
