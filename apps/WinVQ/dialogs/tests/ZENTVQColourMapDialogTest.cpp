// The colour-map dialog's two tabs over the real colour-map state and
// negotiator: the view choice by the instance's view, the scheme reset as
// tab 0 opens, the latching and push buttons, the range controls that a
// user's entries may hide, tab 1's 22 editor controls and its pickers (a
// pick on the wheel becomes the block's colour through the sphere), the
// block colour forgotten when tab 1 is left, and a refused view choice.
#include "ColourMapDialogTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTTestThrow.h"

#include <algorithm>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ColourMapDialogTest;

using ZENTVQColourMapDialog = ColourMapDialogFixture;

// The settings that tab 1 binds, one control each. Their order carries no meaning, because the
// test sorts both lists before comparing them.
const std::vector<std::int32_t> editorBindings = { Dialog::paletteNameSetting, Dialog::mapIndexSetting,
    Dialog::newMapSetting, Dialog::copyMapSetting, Dialog::deleteMapSetting, Dialog::equalBlocksSetting,
    Dialog::timeOfFlightSetting, Dialog::amplitudeSetting, Dialog::scaleStartSetting, Dialog::scaleEndSetting,
    Dialog::blockCountSetting, Dialog::lockSetting, Dialog::blockSelectorSetting, Dialog::addBlockSetting,
    Dialog::deleteBlockSetting, Dialog::smoothSetting, Dialog::linkSetting, Dialog::blockStartSetting,
    Dialog::blockEndSetting, Dialog::blockRedSetting, Dialog::blockGreenSetting, Dialog::blockBlueSetting };

// Reads the disabled state of the buttons in option order, so that entry 5 belongs to view 5. A
// null pointer gives an empty vector, which equals none of the expected lists.
std::vector<bool> viewButtonsDisabled(::ZENTVQRadioButtonsSuggester* buttons)
{
    std::vector<bool> disabled;
    for (std::uint32_t i = 0; buttons != nullptr && i < buttons->getNumberOfOptions(); ++i) {
        disabled.push_back(buttons->getOption(i)->getIsDisabled());
    }
    return disabled;
}

// Building tab 0 corrects the stored view to suit the instance. Instance views 19, 20 and 22 force
// view 5, even where the earlier choice is a button that stays enabled, as 0 does. Any other
// instance view tried turns a stored 5 into 0 and leaves a choice such as 3 alone.
TEST_F(ZENTVQColourMapDialog, TabZeroChoosesTheTScanViewInATScanInstanceAndNeverElsewhere)
{
    struct Case {
        std::uint32_t instanceView;
        std::uint32_t chosenBefore;
        std::uint32_t chosenAfter;
        std::vector<bool> disabled;
    };
    // One entry for each view button, 0 to 5. In a T-scan instance only 0 and 5 can be pressed;
    // elsewhere 5 alone is disabled.
    const std::vector<bool> tScanInstance = { false, true, true, true, true, false };
    const std::vector<bool> otherInstance = { false, false, false, false, false, true };
    const Case cases[] = {
        { 19, 2, 5, tScanInstance },
        { 20, 0, 5, tScanInstance },
        { 22, 5, 5, tScanInstance },
        { 0, 5, 0, otherInstance },
        { 21, 5, 0, otherInstance },
        { 3, 3, 3, otherInstance },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "instance view " << c.instanceView);
        // Both settings are stored before the dialog opens, because the view is chosen while tab 0
        // is being built. For this reason every case also opens and closes a dialog of its own.
        storePlain(Dialog::instanceViewSetting, c.instanceView);
        storePlain(Dialog::colourMapViewSetting, c.chosenBefore);
        Dialog& dialog = open();
        EXPECT_EQ(dialog.getCurrentMenu(), 0);
        EXPECT_EQ(stored(Dialog::colourMapViewSetting).getUnsignedLong(), c.chosenAfter);
        auto* buttons = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(Dialog::colourMapViewSetting));
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(viewButtonsDisabled(buttons), c.disabled);
        EXPECT_EQ(utf8(buttons->getOption(5)->getTitle()), "T-1");
        close();
    }
}

// Building tab 0 commits scheme 0 whatever position was stored, and it does so again on a return
// from tab 1. The controls then start on group 0, with their units set and the scheme controls
// kept in a known order.
TEST_F(ZENTVQColourMapDialog, TabZeroBindsTheSchemeAndRangeControlsAndResetsTheScheme)
{
    // The maximum of 5 is stored first so that position 3 lies within the range and the reset to 0
    // is a real change.
    store(ZENTVQSetting(instance, Dialog::schemeIndexSetting + Dialog::maximumOffset, 1, 5u));
    storePlain(Dialog::schemeIndexSetting, 3);
    std::vector<std::uint32_t> schemes;
    // Added before the dialog opens, since the reset happens during the build. Only the first
    // recorded value is compared, which leaves room for further scheme commits after it.
    addReferee({ Dialog::schemeIndexSetting }, [&schemes](const ZENTVQSetting& s) {
        schemes.push_back(s.getUnsignedLong());
        return true;
    });
    Dialog& dialog = open();
    // The scheme starts from the list's first whenever tab 0 opens.
    ASSERT_FALSE(schemes.empty());
    EXPECT_EQ(schemes.front(), 0u);
    schemes.clear();
    showTab(1);
    // A position other than 0 is stored again while tab 1 is shown; otherwise the second opening
    // could pass without any reset.
    storePlain(Dialog::schemeIndexSetting, 3);
    showTab(0);
    ASSERT_FALSE(schemes.empty());
    EXPECT_EQ(schemes.front(), 0u);
    // The span is the block of six settings of group 0. Four of them have a control: offsets 1, 2,
    // 4 and 3.
    EXPECT_EQ(bindingsIn(Dialog::firstGroupSetting, Dialog::firstGroupSetting + 6),
        (std::vector<std::int32_t> { groupSetting(0, 1), groupSetting(0, 2), groupSetting(0, 4), groupSetting(0, 3) }));
    ASSERT_NE(dialog.getLowControl(), nullptr);
    ASSERT_NE(dialog.getHighControl(), nullptr);
    ASSERT_NE(dialog.getPanControl(), nullptr);
    EXPECT_EQ(dialog.getLowControl()->getUnit(), 20);
    EXPECT_EQ(dialog.getPanControl()->getUnit(), 35);
    EXPECT_EQ(suggester(groupSetting(0, 3))->getUnit(), 18);
    EXPECT_EQ(suggester(Dialog::autoSetButtonSetting)->getUnit(), 28);
    EXPECT_EQ(utf8(control(Dialog::panSetting)->getTitle()), "Pan");
    // The order matters to whoever indexes this sequence: low, high, pan, the automatic range
    // button, then the button at offset 4. These are the controls that the reactions disable and
    // free together.
    const ZENTSequence<ZENTControl*>& kept = dialog.getSchemeControls();
    ASSERT_EQ(kept.getSize(), 5u);
    EXPECT_EQ(kept.getAt(0), control(groupSetting(0, 1)));
    EXPECT_EQ(kept.getAt(3), control(Dialog::autoSetButtonSetting));
    EXPECT_EQ(kept.getAt(4), control(groupSetting(0, 4)));
    ASSERT_NE(dialog.getHistogram(), nullptr);
    EXPECT_TRUE(dialog.getHistogram()->getIsVisible());
    EXPECT_FALSE(dialog.getHistogram()->getIsFrozen());
    // The size is converted back into design units, so it is compared with a tolerance and not
    // exactly.
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getHistogram()->getSize()).getdX(), 21780, 64);
}

// A hidden control is left out of the scheme controls altogether. The sequence closes up and holds
// no null entry, so code that walks it needs no check, whereas getLowControl returns null and does
// need one.
TEST_F(ZENTVQColourMapDialog, HidingLowLeavesHighPanAutoAndRevAsTheSchemeControls)
{
    // The entry has to be in place before the dialog opens, because the controls are made during
    // the build.
    setDeny("ColourMapDialog", "Low", "Operators-invisible Trainees-invisible");
    Dialog& dialog = open();
    EXPECT_EQ(dialog.getLowControl(), nullptr);
    EXPECT_EQ(suggester(groupSetting(0, 1)), nullptr);
    const ZENTSequence<ZENTControl*>& kept = dialog.getSchemeControls();
    ASSERT_EQ(kept.getSize(), 4u);
    EXPECT_EQ(kept.getAt(0), control(groupSetting(0, 2)));
    EXPECT_EQ(kept.getAt(1), control(Dialog::panSetting));
    EXPECT_EQ(kept.getAt(2), control(Dialog::autoSetButtonSetting));
    EXPECT_EQ(kept.getAt(3), control(groupSetting(0, 4)));
    // The reactions still run without it.
    EXPECT_TRUE(commitPlain(Dialog::activeIndexSetting, cScanParameter(0, 1)));
    EXPECT_EQ(dialog.getCurrentItem(), cScanParameter(0, 1));
}

// A latching button suggests its new state on the press and on the release, in unit 1. A push
// button suggests true on the press and nothing on the release, in unit 28.
TEST_F(ZENTVQColourMapDialog, LatchingButtonsSuggestTheirStateAndPushButtonsTrueOncePerPress)
{
    Dialog& dialog = open();
    struct Case {
        std::int32_t tab;
        std::int32_t index;
        bool latching;
    };
    // The cases for tab 0 come first, so the loop changes the tab just once.
    const Case cases[] = {
        { 0, groupSetting(0, 4), true },
        { 0, Dialog::autoSetButtonSetting, false },
        { 1, Dialog::timeOfFlightSetting, true },
        { 1, Dialog::amplitudeSetting, true },
        { 1, Dialog::lockSetting, true },
        { 1, Dialog::smoothSetting, true },
        { 1, Dialog::linkSetting, true },
        { 1, Dialog::equalBlocksSetting, false },
        { 1, Dialog::newMapSetting, false },
        { 1, Dialog::copyMapSetting, false },
        { 1, Dialog::deleteMapSetting, false },
        { 1, Dialog::addBlockSetting, false },
        { 1, Dialog::deleteBlockSetting, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.index);
        // Showing a tab rebuilds its controls, so this is done only when the case needs the other
        // tab. The suggester is looked up afterwards for the same reason.
        if (dialog.getCurrentMenu() != c.tab) {
            showTab(std::uint32_t(c.tab));
        }
        auto* button = dynamic_cast<::ZENTVQButtonSuggester*>(suggester(c.index));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getIsLatching(), c.latching);
        EXPECT_EQ(button->getUnit(), c.latching ? 1 : 28);
        // What a press and its release ask of the negotiator; nothing
        // changes the state, so that each case starts from the same.
        std::vector<bool> asked;
        // The referee notes the request and then refuses it. The question is still recorded, but
        // the state stays as it was, and a button such as the one that deletes a map has no effect
        // on the later cases.
        TestParticipant& referee = addReferee({ c.index }, [&asked](const ZENTVQSetting& s) {
            asked.push_back(s.getBool());
            return false;
        });
        button->onButtonEvent(ZENTButtonEvent(0, 1));
        button->onButtonEvent(ZENTButtonEvent(0, 0));
        // The referee holds a reference to this pass's vector, so it has to be removed before the
        // vector goes out of scope.
        m_negotiator->removeParticipant(&referee);
        if (c.latching) {
            EXPECT_EQ(asked, (std::vector<bool> { true, false })) << "down, then up";
        } else {
            EXPECT_EQ(asked, (std::vector<bool> { true })) << "once per press";
        }
    }
}

// Showing tab 1 replaces the controls of tab 0 with the editor's. The dialog has to clear its
// pointers to the old ones, and the reactions rely on null to know that a control is not there.
TEST_F(ZENTVQColourMapDialog, TabOneBuildsTheEditorControlsAndThePickers)
{
    Dialog& dialog = open();
    showTab(1);
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    // The span runs from the palette name up to the first group setting, so a control bound to
    // something unexpected within it would show up as well.
    std::vector<std::int32_t> bound = bindingsIn(Dialog::paletteNameSetting, Dialog::firstGroupSetting);
    std::vector<std::int32_t> expected = editorBindings;
    std::sort(bound.begin(), bound.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bound, expected);
    EXPECT_EQ(bound.size(), 22u);
    EXPECT_EQ(dialog.getLowControl(), nullptr) << "tab 0's are forgotten";
    EXPECT_EQ(dialog.getHistogram(), nullptr);
    ASSERT_NE(dialog.getColourBlock(), nullptr);
    ASSERT_NE(dialog.getHSVSwatch(), nullptr);
    ASSERT_NE(dialog.getBlockSwatch(), nullptr);
    // The expected sizes are in design units and allow 64 either way for the conversion.
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getHSVSwatch()->getSize()).getdX(), 9940, 64);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getHSVSwatch()->getSize()).getdY(), 8192, 64);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getBlockSwatch()->getSize()).getdX(), 6144, 64);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getColourBlock()->getSize()).getdY(), 2175, 64);
    EXPECT_TRUE(dialog.getHSVSwatch()->getIsVisible());
    EXPECT_EQ(suggester(Dialog::scaleStartSetting)->getUnit(), 37);
    EXPECT_EQ(utf8(control(Dialog::blockBlueSetting)->getTitle()), "Blue");
}

// A mouse press on the wheel sends a colour, which the dialog splits into the red, green and blue
// settings. Their commits come back as reactions that assemble the block colour again, and the
// blue one makes the colour block tell the swatch, which files the colour among its recent ones.
TEST_F(ZENTVQColourMapDialog, APickOnTheWheelBecomesTheBlockColourThroughTheSphere)
{
    Dialog& dialog = open();
    showTab(1);
    ::ZENTVQHSVColourSwatchControl* wheel = dialog.getHSVSwatch();
    ASSERT_NE(wheel, nullptr);
    std::vector<std::uint32_t> picked;
    struct Recorder {
        std::vector<std::uint32_t>* colours;
        void take(const ZENTColourEvent& e) { colours->push_back(e.getColour()); }
    };
    Recorder recorder { &picked };
    wheel->getColourSignal().connect(new NodWinkFunction<Recorder, const ZENTColourEvent&>(&recorder, &Recorder::take));
    std::vector<std::uint32_t> recent;
    Recorder blockRecorder { &recent };
    dialog.getColourBlock()->getColourSignal().connect(
        new NodWinkFunction<Recorder, const ZENTColourEvent&>(&blockRecorder, &Recorder::take));

    // Read before the pick: the pick fills this slot, so asking afterwards could name the
    // following one.
    const std::uint32_t slot = dialog.getBlockSwatch()->getNextRecentSlot();
    // The wheel's rectangle is worked out by the layout, which therefore has to run before the
    // rectangle is read.
    wheel->layout(wheel->getSize());
    const ZENTRect2 disc = wheel->getWheelRect();
    // A disc of a few pixels would make the point below meaningless. It lies at three quarters of
    // the width and half the height: on a disc 200 wide that is x = 150, half a radius to the
    // right of the centre.
    ASSERT_GT(disc.getdX(), 8);
    // Right of the centre: a saturated red.
    const ZENTPoint2 at(disc.getPoint().getX() + disc.getdX() * 3 / 4, disc.getPoint().getY() + disc.getdY() / 2);
    wheel->mouseButton(
        ZENTMouseEvent(wheel, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, at, 0, false));
    // The results are read only when the event queue has run empty, so that whatever the press set
    // off has been handled.
    pumpUntilIdle();
    ASSERT_EQ(picked.size(), 1u);
    const std::uint32_t colour = picked[0];
    // The channels are cut out of the packed colour. For 0xFFE04020 this gives red 0xE0, green
    // 0x40 and blue 0x20.
    EXPECT_EQ(stored(Dialog::blockRedSetting).getUnsignedLong(), (colour >> 16) & 0xFFu);
    EXPECT_EQ(stored(Dialog::blockGreenSetting).getUnsignedLong(), (colour >> 8) & 0xFFu);
    EXPECT_EQ(stored(Dialog::blockBlueSetting).getUnsignedLong(), colour & 0xFFu);
    EXPECT_GT((colour >> 16) & 0xFFu, colour & 0xFFu) << "red to the right";
    // The top byte is forced to 0xFF, as the block colour is opaque whatever the wheel sends
    // there.
    EXPECT_EQ(dialog.getBlockColour(), 0xFF000000u | (colour & 0xFFFFFFu));
    EXPECT_EQ(dialog.getColourBlock()->getColour(), dialog.getBlockColour());
    // The colour block told the swatch once, on blue.
    EXPECT_EQ(recent, (std::vector<std::uint32_t> { dialog.getBlockColour() }));
    const ::ZENTVQBlockColourSwatchControl* swatch = dialog.getBlockSwatch();
    EXPECT_EQ(swatch->getPaletteColour(swatch->getRecentRow(), slot), dialog.getBlockColour());
}

// Opens the release of tab 1 to the test.
class ReleasingDialog : public ::ZENTVQColourMapDialog {
public:
    using ::ZENTVQColourMapDialog::releaseMenu1Controls;
};

// Releasing tab 1 puts the block colour back to opaque black. In the open dialog this is hidden,
// because showing tab 0 offers the stored channels again, so a second dialog that is never opened
// shows the reset by itself.
TEST_F(ZENTVQColourMapDialog, LeavingTabOneForgetsTheBlockColour)
{
    Dialog& dialog = open();
    showTab(1);
    ASSERT_TRUE(commitPlain(Dialog::blockGreenSetting, 0x40));
    // Green 0x40 lies in bits 8 to 15 and turns 0xFF000000 into 0xFF004000.
    EXPECT_EQ(dialog.getBlockColour(), 0xFF004000u);
    showTab(0);
    EXPECT_EQ(dialog.getColourBlock(), nullptr);
    EXPECT_EQ(dialog.getHSVSwatch(), nullptr);
    EXPECT_EQ(dialog.getBlockSwatch(), nullptr);
    // Showing a tab offers every setting again, so the channels in the state
    // are folded in afresh from opaque black.
    EXPECT_EQ(dialog.getBlockColour(), 0xFF004000u);

    // This dialog gets its settings only through the direct accept calls below, so no stored
    // channel can slip in between the release and the check.
    ReleasingDialog released;
    released.accept(ZENTVQSetting(instance, Dialog::blockRedSetting, 1, 0x12u));
    EXPECT_EQ(released.getBlockColour(), 0xFF120000u);
    released.releaseMenu1Controls();
    EXPECT_EQ(released.getBlockColour(), 0xFF000000u);
    // Blue alone is given after the release. Had the red of 0x12 survived, the result would be
    // 0xFF120034.
    released.accept(ZENTVQSetting(instance, Dialog::blockBlueSetting, 1, 0x34u));
    EXPECT_EQ(released.getBlockColour(), 0xFF000034u) << "from opaque black again";
}

// The view choice is one of the first steps in building tab 0. When it is refused the build ends
// with an exception, and the scheme control, which is made later, does not come into being.
TEST_F(ZENTVQColourMapDialog, ARefusedViewChoiceStopsTheTabBuild)
{
    Dialog& dialog = open();
    // Tab 1 is shown first so that tab 0 has to be built anew, this time with the referee in
    // place. The opening itself must still succeed.
    showTab(1);
    // Instance view 19 makes the build ask for view 5, and that is the request the referee turns
    // down.
    storePlain(Dialog::instanceViewSetting, 19);
    addReferee({ Dialog::colourMapViewSetting }, [](const ZENTVQSetting&) { return false; });
    EXPECT_ZENT_THROW(dialog.showMenu(0, false), ZENTExceptionVQColourMapDialogSuggestFailed);
    EXPECT_EQ(suggester(Dialog::schemeIndexSetting), nullptr) << "nothing after the view choice was built";
    // Removed at once, so that the refusal does not reach beyond this check.
    removeReferees();
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQColourMapDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    // The helper gets the opening and closing as callbacks and so decides itself when a dialog
    // exists. The return type is spelled out because a lambda would otherwise deduce a plain
    // Dialog and try to return a copy.
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
