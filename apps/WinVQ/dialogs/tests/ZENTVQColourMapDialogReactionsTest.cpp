// What the colour-map dialog does with committed settings, over the real
// colour-map state and negotiator: the automatic range request, the view
// change that leaves the next scheme commit alone, the map remembered per
// C-scan view, the fixed-range groups 97 and 98, the block colour assembled
// channel by channel, the locking while a scan runs, the scheme list by the
// view's metric and the map selector's range after a new map.
#include "ColourMapDialogTestSupport.h"

#include "ZENTLogHook.h"
#include "ZENTTestThrow.h"

#include <algorithm>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ColourMapDialogTest;

using ZENTVQColourMapDialogReactions = ColourMapDialogFixture;

// These values serve as parameter group numbers: the tests commit them to the active index setting
// and pass them to groupSetting. They differ only in the first argument, 0 for the amplitude group
// and 1 for the time-of-flight group. The dialog answers the two kinds with different fixed-range
// groups, 97 and 98.
constexpr std::uint32_t amplitudeGate1 = cScanParameter(0, 1);
constexpr std::uint32_t timeOfFlightGate1 = cScanParameter(1, 1);

// The scheme (map) of the parameter group.
std::uint32_t schemeOf(std::uint32_t group)
{
    // Offset 0 within a group's block of settings holds its map. It is read from the instance's
    // current settings, not from the dialog, so the tests compare what was really written and not
    // what the dialog shows.
    return ZENTVQSetting(instance).getCurrentSetting(groupSetting(group, 0)).getUnsignedLong();
}

// A press makes the dialog commit two values in a row to the automatic range setting: the active
// group's number, then -1. A recording referee is needed to see the first, because the state
// afterwards shows only the -1.
TEST_F(ZENTVQColourMapDialogReactions, TheAutoButtonAsksForTheActiveGroupsRangeAndWithdrawsTheRequest)
{
    open();
    ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, amplitudeGate1));
    std::vector<std::int32_t> requests;
    // Returning true lets each request pass, so the referee observes the sequence without altering
    // it.
    addReferee({ Dialog::autoSetColourMapSetting }, [&requests](const ZENTVQSetting& s) {
        requests.push_back(s.getLong());
        return true;
    });
    // Either button value has to set off the whole pair, so the reaction may not depend on the
    // button going to true.
    for (bool value : { true, false }) {
        // Emptied on each pass, so that the comparison covers the two requests of this commit
        // alone.
        requests.clear();
        EXPECT_TRUE(commit(ZENTVQSetting(instance, Dialog::autoSetButtonSetting, 28, value)));
        EXPECT_EQ(requests, (std::vector<std::int32_t> { std::int32_t(amplitudeGate1), -1 })) << value;
        EXPECT_EQ(stored(Dialog::autoSetColourMapSetting).getLong(), -1);
    }
}

// A committed view change raises a flag, and the next scheme commit lowers it without writing the
// group's map. The same position is committed twice here: the first commit is swallowed, the
// second writes m_amplitudeMap.
TEST_F(ZENTVQColourMapDialogReactions, AViewChangeLeavesTheNextSchemeCommitAlone)
{
    open();
    ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, amplitudeGate1));
    // Taken before the view changes, as the reference for the commit that must leave the group's
    // map alone.
    const std::uint32_t before = schemeOf(amplitudeGate1);
    const std::uint32_t position = m_dialog->getSchemeNames().getPosition(m_amplitudeMap);
    ASSERT_TRUE(commitPlain(Dialog::colourMapViewSetting, 2));
    EXPECT_TRUE(m_dialog->getIsViewChanging());
    // This commit only uses up the pending view change. If the reaction wrote the map here,
    // changing the view would overwrite the group's choice.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, position));
    EXPECT_EQ(schemeOf(amplitudeGate1), before);
    EXPECT_FALSE(m_dialog->getIsViewChanging());
    // The flag is down now, so the very same position counts as a choice.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, position));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_amplitudeMap);
}

// A scheme commit is read in two ways. If the C-scan view differs from the one last worked on and
// has a remembered map, that map is put back and the committed position is ignored. Otherwise the
// position is a choice, which is written to the group and remembered for the view.
TEST_F(ZENTVQColourMapDialogReactions, EachCScanViewGetsBackTheMapLastChosenForIt)
{
    open();
    ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, amplitudeGate1));
    const ZENTVQCMapNameStrings& names = m_dialog->getSchemeNames();
    const std::uint32_t amplitudePosition = names.getPosition(m_amplitudeMap);
    const std::uint32_t fixedPosition = names.getPosition(m_fixedMap);

    // The current view is put into the state first, because the scheme commit that follows decides
    // by it which slot to use.
    storePlain(Dialog::scanCurrentViewSetting, 0);
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, amplitudePosition));
    EXPECT_EQ(m_dialog->getRememberedMap(0), m_amplitudeMap);
    storePlain(Dialog::scanCurrentViewSetting, 1);
    // View 1 has nothing remembered yet, so although the view has just changed, the position is
    // taken as a choice.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, fixedPosition));
    EXPECT_EQ(m_dialog->getRememberedMap(1), m_fixedMap);
    EXPECT_EQ(schemeOf(amplitudeGate1), m_fixedMap);

    // Back on view 0, whatever position is committed, its own map returns.
    storePlain(Dialog::scanCurrentViewSetting, 0);
    // The position of m_fixedMap is committed on purpose: if the reaction took it at its word, the
    // group would end with m_fixedMap and not with view 0's m_amplitudeMap.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, fixedPosition));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_amplitudeMap);
    EXPECT_EQ(m_dialog->getLastViewSlot(), 0u);
    // On the same view a position is a choice again.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, fixedPosition));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_fixedMap);

    // Map 0 counts as nothing remembered: view 1 then takes the position.
    storePlain(Dialog::scanCurrentViewSetting, 1);
    // View 1 still remembers m_fixedMap, so this first commit after the switch restores it and
    // position 0 is ignored. Only the second commit of 0, on the unchanged view, is a choice and
    // clears the memory.
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, 0));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_fixedMap) << "view 1's remembered map";
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, 0));
    EXPECT_EQ(m_dialog->getRememberedMap(1), 0u);
    // The detour over view 0 is needed to make the return to view 1 a change of view. View 0 last
    // remembered m_fixedMap, so by the rule above the group holds that map before the final
    // commit, and m_amplitudeMap at the end can only come from the position.
    storePlain(Dialog::scanCurrentViewSetting, 0);
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, amplitudePosition));
    storePlain(Dialog::scanCurrentViewSetting, 1);
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, amplitudePosition));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_amplitudeMap);
}

// With these layouts, views 0 and 2 share slot 0. Moving between them is therefore no change of
// slot, and a committed position remains a choice where the other layouts would look up a map for
// the view.
TEST_F(ZENTVQColourMapDialogReactions, TheTScanLayoutsKeepOneSlot)
{
    for (const char* layout : { "TScanLayout", "ABTLayout" }) {
        SCOPED_TRACE(layout);
        // The layout name is set before the dialog opens, so that everything the dialog does in
        // this pass runs under it.
        ZENTVQSystemInfo::setLayoutName(ZENTString(layout));
        open();
        ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, amplitudeGate1));
        const std::uint32_t fixedPosition = m_dialog->getSchemeNames().getPosition(m_fixedMap);
        const std::uint32_t amplitudePosition = m_dialog->getSchemeNames().getPosition(m_amplitudeMap);
        storePlain(Dialog::scanCurrentViewSetting, 0);
        ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, amplitudePosition));
        storePlain(Dialog::scanCurrentViewSetting, 2);
        // In slot 0 m_amplitudeMap is already remembered. Since the slot stays the same,
        // m_fixedMap replaces it and no map is put back.
        ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, fixedPosition));
        EXPECT_EQ(m_dialog->getLastViewSlot(), 0u);
        EXPECT_EQ(m_dialog->getRememberedMap(0), m_fixedMap);
        // Slot 2 keeps 0, which shows that the view number itself was not used as the slot.
        EXPECT_EQ(m_dialog->getRememberedMap(2), 0u);
        close();
    }
}

// Two things send the controls to a fixed group: a map with a fixed range, or application state 2.
// An amplitude group then goes to 97 and a time-of-flight group to 98, while the active index
// setting keeps the group that was asked for.
TEST_F(ZENTVQColourMapDialogReactions, AFixedRangeOrARunningScanShowsTheFixedGroupsDisabled)
{
    struct Case {
        std::uint32_t active;
        bool fixedMap;
        std::int32_t applicationState;
        std::uint32_t group;
        // The low and high values are compared only in the case with a fixed map; the zeros in the
        // other two are placeholders.
        double low;
        double high;
    };
    const Case cases[] = {
        { amplitudeGate1, true, 0, 97, 10.0, 90.0 },
        { timeOfFlightGate1, false, 2, 98, 0.0, 0.0 },
        { amplitudeGate1, false, 2, 97, 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " state " << c.applicationState);
        Dialog& dialog = open();
        // The state is committed before the active index, so that activating the group already
        // meets a running scan.
        ASSERT_TRUE(commitSigned(Dialog::applicationStateSetting, c.applicationState));
        ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, c.active));
        if (c.fixedMap) {
            ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, dialog.getSchemeNames().getPosition(m_fixedMap)));
            ASSERT_EQ(schemeOf(c.active), m_fixedMap);
        }
        EXPECT_EQ(dialog.getCurrentItem(), c.group);
        // The span covers 99 groups of six settings, 0 to 98. A control still bound to any other
        // group in it would appear as an extra entry, so the comparison also proves that the old
        // bindings are gone.
        EXPECT_EQ(bindingsIn(Dialog::firstGroupSetting, Dialog::firstGroupSetting + 99 * 6),
            (std::vector<std::int32_t> { groupSetting(c.group, 1), groupSetting(c.group, 2), groupSetting(c.group, 4),
                groupSetting(c.group, 3) }));
        for (std::uint32_t i = 0; i < dialog.getSchemeControls().getSize(); ++i) {
            EXPECT_TRUE(dialog.getSchemeControls().getAt(i)->getIsDisabled()) << i;
        }
        if (c.fixedMap) {
            // Unit 20 is the one the low control has on group 97, so 10 and 90 are compared as the
            // user would read them.
            EXPECT_DOUBLE_EQ(stored(groupSetting(c.group, 1)).convert(20, false).getDouble(), c.low);
            EXPECT_DOUBLE_EQ(stored(groupSetting(c.group, 2)).convert(20, false).getDouble(), c.high);
        }
        // The units follow the group's kind: 20 and 35 on group 97, 8 and 38 on group 98. A
        // control that moved to the other group but kept its old unit would fail here.
        EXPECT_EQ(dialog.getLowControl()->getUnit(), c.group == 97 ? 20 : 8);
        EXPECT_EQ(dialog.getPanControl()->getUnit(), c.group == 97 ? 35 : 38);
        // A free map on an idle instance frees them and returns to the group.
        ASSERT_TRUE(commitSigned(Dialog::applicationStateSetting, 0));
        // Map 0 is chosen through the dialog and then also stored in the active group itself, so
        // that the activation below finds a free map there whichever group the dialog was showing.
        ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, dialog.getSchemeNames().getPosition(0)));
        storePlain(groupSetting(c.active, 0), 0);
        // Committing the same active index again makes the dialog choose the group afresh, which
        // takes it from 97 or 98 back to the active one.
        ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, c.active));
        EXPECT_EQ(dialog.getCurrentItem(), c.active);
        for (std::uint32_t i = 0; i < dialog.getSchemeControls().getSize(); ++i) {
            EXPECT_FALSE(dialog.getSchemeControls().getAt(i)->getIsDisabled()) << i;
        }
        close();
    }
}

// Each channel setting replaces its own eight bits in an opaque colour. Red and green only repaint
// the block; blue, the last of the three, also sends the signal, so that a listener gets one
// finished colour for a red, green, blue sequence.
TEST_F(ZENTVQColourMapDialogReactions, TheBlockColourIsAssembledChannelByChannelAndFiresOnBlue)
{
    Dialog& dialog = open();
    showTab(1);
    std::vector<std::uint32_t> fired;
    // The signal calls a member function on an object, hence a small recorder that passes each
    // colour on to the test's vector.
    struct Recorder {
        std::vector<std::uint32_t>* colours;
        void take(const ZENTColourEvent& e) { colours->push_back(e.getColour()); }
    };
    Recorder recorder { &fired };
    ASSERT_NE(dialog.getColourBlock(), nullptr);
    dialog.getColourBlock()->getColourSignal().connect(
        new NodWinkFunction<Recorder, const ZENTColourEvent&>(&recorder, &Recorder::take));
    ASSERT_EQ(dialog.getBlockColour(), 0xFF000000u);
    // Red lies in bits 16 to 23: 255 turns 0xFF000000 into 0xFFFF0000.
    ASSERT_TRUE(commitPlain(Dialog::blockRedSetting, 255));
    EXPECT_EQ(dialog.getBlockColour(), 0xFFFF0000u);
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFFFF0000u);
    // Green lies in bits 8 to 15, so 0x34 adds 0x3400.
    ASSERT_TRUE(commitPlain(Dialog::blockGreenSetting, 0x34));
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFFFF3400u);
    EXPECT_TRUE(fired.empty()) << "red and green only repaint";
    ASSERT_TRUE(commitPlain(Dialog::blockBlueSetting, 0x56));
    EXPECT_EQ(fired, (std::vector<std::uint32_t> { 0xFFFF3456u }));
    // A smaller red shows that the old bits are cleared first. Merely combining 0x01 with the
    // former 0xFF would leave red at 0xFF.
    ASSERT_TRUE(commitPlain(Dialog::blockRedSetting, 0x01));
    EXPECT_EQ(dialog.getBlockColour(), 0xFF013456u) << "only red's bits change";
}

// Application state 2 locks the view and scheme controls on tab 0 and the editor settings on tab
// 1; state 0 frees them.
TEST_F(ZENTVQColourMapDialogReactions, ARunningScanLocksTheViewSchemeAndEditorControls)
{
    Dialog& dialog = open();
    ASSERT_TRUE(commitSigned(Dialog::applicationStateSetting, 2));
    EXPECT_FALSE(enabled(Dialog::colourMapViewSetting));
    EXPECT_FALSE(enabled(Dialog::schemeIndexSetting));
    showTab(1);
    // Tab 1 is not locked as it is built, only on the next reaction.
    ASSERT_TRUE(commitSigned(Dialog::secondApplicationStateSetting, 2));
    for (std::int32_t index : Dialog::editorSettings) {
        EXPECT_FALSE(enabled(index)) << index;
    }
    // Only the first state setting goes back to 0. The second was last committed as 2, and the
    // editor controls are expected to be free all the same.
    ASSERT_TRUE(commitSigned(Dialog::applicationStateSetting, 0));
    for (std::int32_t index : Dialog::editorSettings) {
        EXPECT_TRUE(enabled(index)) << index;
    }
    showTab(0);
    EXPECT_TRUE(enabled(Dialog::colourMapViewSetting));
    EXPECT_TRUE(enabled(Dialog::schemeIndexSetting));
    (void)dialog;
}

// The view worked on decides which metric setting is read, and metric 1 restricts the list to
// time-of-flight maps. The group's own map is listed in addition, so that the scheme dial can
// still show it.
TEST_F(ZENTVQColourMapDialogReactions, TheSchemeListFollowsTheMetricOfTheViewWorkedOn)
{
    Dialog& dialog = open();
    struct Case {
        std::uint32_t view;
        std::int32_t metricSetting;
        std::uint32_t metric;
        bool timeOfFlight;
    };
    // Views 1 to 4 have their metric settings five apart: view 4 reads the first plus (4 - 1) * 5
    // = 15. View 5 has a setting of its own. View 0 reads none of them, which is why the metric of
    // 1 stored for the first C-scan view leaves its list unrestricted.
    const Case cases[] = {
        { 1, Dialog::firstCScanMetricSetting, 1, true },
        { 4, Dialog::firstCScanMetricSetting + 15, 1, true },
        { 2, Dialog::firstCScanMetricSetting + 5, 0, false },
        { 5, Dialog::tScanFocusMetricSetting, 1, true },
        { 0, Dialog::firstCScanMetricSetting, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view);
        storePlain(c.metricSetting, c.metric);
        storePlain(Dialog::colourMapViewSetting, c.view);
        // The map, the view and the metric are all in the state before the group is activated,
        // since the activation is what rebuilds the list.
        storePlain(groupSetting(timeOfFlightGate1, 0), m_timeOfFlightMap);
        ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, timeOfFlightGate1));
        const std::vector<std::uint32_t> maps = listedMaps();
        ASSERT_FALSE(maps.empty());
        EXPECT_EQ(maps.front(), 0u) << "from map 0 on";
        const auto lists
            = [&maps](std::uint32_t map) { return std::find(maps.begin(), maps.end(), map) != maps.end(); };
        // The group's own map is listed whatever the metric offers.
        EXPECT_TRUE(lists(m_timeOfFlightMap));
        EXPECT_EQ(lists(m_amplitudeMap), !c.timeOfFlight);
        EXPECT_EQ(lists(m_fixedMap), !c.timeOfFlight);
        // The dial lists the names and its range ends at the last of them.
        EXPECT_EQ(stored(Dialog::schemeIndexSetting + Dialog::maximumOffset).getUnsignedLong(), maps.size() - 1);
        EXPECT_EQ(suggester(Dialog::schemeIndexSetting)->getMaximum().getUnsignedLong(), maps.size() - 1);
        // The group's map stays chosen.
        EXPECT_EQ(stored(Dialog::schemeIndexSetting).getUnsignedLong(),
            dialog.getSchemeNames().getPosition(m_timeOfFlightMap));
        // Rebuilding the list moves the dial to a new position, but that must not be taken for a
        // choice that changes the group's map.
        EXPECT_EQ(schemeOf(timeOfFlightGate1), m_timeOfFlightMap);
    }
}

// Position 0 can come from a user's choice or from the reset that accompanies a view change. The
// pending flag tells them apart: without it the first listed map is written, with it the group
// keeps its map.
TEST_F(ZENTVQColourMapDialogReactions, SchemeZeroChoosesTheFirstListedMapUnlessAViewChangeIsPending)
{
    open();
    ASSERT_TRUE(commitPlain(Dialog::activeIndexSetting, amplitudeGate1));
    storePlain(groupSetting(amplitudeGate1, 0), m_amplitudeMap);
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, 0));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_dialog->getSchemeNames().getMapIndex(0));
    // The map is put back so that the second half starts from a value that position 0 would
    // visibly change.
    storePlain(groupSetting(amplitudeGate1, 0), m_amplitudeMap);
    ASSERT_TRUE(commitPlain(Dialog::colourMapViewSetting, 1));
    ASSERT_TRUE(commitPlain(Dialog::schemeIndexSetting, 0));
    EXPECT_EQ(schemeOf(amplitudeGate1), m_amplitudeMap);
}

// The selector does not count the maps itself; it takes its upper end from the setting at the
// maximum offset as soon as that is committed.
TEST_F(ZENTVQColourMapDialogReactions, TheMapSelectorReadsItsRangeWhenTheMaximumIsCommitted)
{
    Dialog& dialog = open();
    showTab(1);
    ZENTVQStateGUISuggester* selector = suggester(Dialog::mapIndexSetting);
    ASSERT_NE(selector, nullptr);
    // Counted before the new map is added. With five maps the last index is 4, and after one more
    // it is 5, which is the old count, so the same variable serves for both commits.
    const std::uint32_t maps = getProgrammableColourLUTFactory()->getNumberOfColourMaps();
    ASSERT_TRUE(commitPlain(Dialog::mapIndexSetting + Dialog::maximumOffset, maps - 1));
    EXPECT_EQ(selector->getMaximum().getUnsignedLong(), maps - 1);
    // After a new map the editor's rules commit one more.
    addMap("new map", true, true, false);
    ASSERT_TRUE(commitPlain(Dialog::mapIndexSetting + Dialog::maximumOffset, maps));
    EXPECT_EQ(selector->getMaximum().getUnsignedLong(), maps);
    (void)dialog;
}

// A view whose map its metric does not offer (an amplitude map on a depth
// C-scan, chosen while the list was another view's): clicking the view
// makes its group the active one; the scheme dial lists and shows that
// map, the view keeps it, and no error line reaches the log. A map the
// library no longer holds falls back to the list's first.
TEST_F(ZENTVQColourMapDialogReactions, AViewKeepsAndShowsAMapItsMetricDoesNotOfferWithoutAnErrorLine)
{
    Dialog& dialog = open();
    // Metric 1 on view 1 restricts the list to time-of-flight maps, so the first two cases use
    // maps that this list would not offer by itself.
    storePlain(Dialog::firstCScanMetricSetting, 1);
    storePlain(Dialog::colourMapViewSetting, 1);
    // The held flag says whether the library has the map. Number 250 stands for one it does not
    // hold, so the group has to fall back.
    const struct {
        std::uint32_t map;
        bool held;
    } cases[] = {
        { m_amplitudeMap, true },
        { m_fixedMap, true },
        { 250, false },
    };
    // Static because the hook below is a lambda without captures, and such a lambda can reach a
    // static variable but not a local one. It outlives a single case and is therefore emptied in
    // each.
    static std::vector<std::u16string> errors;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map);
        storePlain(groupSetting(timeOfFlightGate1, 0), c.map);
        errors.clear();
        // The former hook is put back right after the commit and before the first assertion. A
        // failing ASSERT leaves the test at once and would otherwise leave this hook installed for
        // later tests.
        const ZENTLogHook::Hook previous = ZENTLogHook::getExceptionEntryHook();
        ZENTLogHook::setExceptionEntryHook([](const char16_t* entry) { errors.emplace_back(entry); });
        const bool committed = commitPlain(Dialog::activeIndexSetting, timeOfFlightGate1);
        ZENTLogHook::setExceptionEntryHook(previous);
        ASSERT_TRUE(committed);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(errors.empty()) << std::string(errors.front().begin(), errors.front().end());
        const std::vector<std::uint32_t> maps = listedMaps();
        EXPECT_EQ(std::find(maps.begin(), maps.end(), c.map) != maps.end(), c.held);
        EXPECT_TRUE(std::find(maps.begin(), maps.end(), m_timeOfFlightMap) != maps.end());
        const std::uint32_t shown = stored(Dialog::schemeIndexSetting).getUnsignedLong();
        // An ASSERT, because the position is used as an index into the list below.
        ASSERT_LT(shown, maps.size());
        EXPECT_EQ(schemeOf(timeOfFlightGate1), c.held ? c.map : maps.front());
        // The dial and the group have to agree: the map at the shown position is the one the group
        // holds, both for a kept map and for the fallback.
        EXPECT_EQ(maps[shown], schemeOf(timeOfFlightGate1));
    }
    (void)dialog;
}

// Activating a group makes the dialog ask for a histogram. If a participant refuses that request,
// the reaction ends with an exception and does not carry on silently.
TEST_F(ZENTVQColourMapDialogReactions, ARefusedHistogramRequestThrowsOutOfTheReaction)
{
    Dialog& dialog = open();
    addReferee({ Dialog::createHistogramSetting }, [](const ZENTVQSetting&) { return false; });
    // The setting is handed straight to accept and not committed through the negotiator, so the
    // exception arrives directly at the check.
    EXPECT_ZENT_THROW(dialog.accept(ZENTVQSetting(instance, Dialog::activeIndexSetting, 1, amplitudeGate1)),
        ZENTExceptionVQColourMapDialogSuggestFailed);
    // The refusing referee goes as soon as the check is done, so that it does not turn down
    // requests made while the fixture closes down.
    removeReferees();
}

} // namespace

} // namespace WINVQ_TEST_FILE
