// The C-scan view's mouse and keys: the sphere first, the picking of the
// A-scan under the pointer, the macro records, the device records and the
// key table.

#include "CScanViewTestSupport.h"

#include "ZENTKeyEvent.h"
#include "ZENTPrinterEvent.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

using Control = ::ZENTVQCScanControl;
using Posted = std::vector<std::pair<std::int32_t, double>>;
using Mouse = ZENTMouseEvent;

// A C-scan view whose print operation records the events it is given.
class PrintRecordingView : public ::ZENTVQCScanControl {
public:
    // Stores the event's four flags in their order and does not call the base class, so a key test
    // can see what the view asked to print and how often.
    void print(const ZENTPrinterEvent& event) override
    {
        m_prints.push_back(
            { event.getFirstFlag(), event.getSecondFlag(), event.getThirdFlag(), event.getFourthFlag() });
    }
    std::vector<std::array<bool, 4>> m_prints;
};

// Events are passed straight to the view's handlers. Results are read from posted(), which hands
// over the settings posted so far and starts again empty, and from the calls recorded in
// m_cScanSphere.
class ZENTVQCScanControlInput : public CScanViewFixture {
protected:
    // A view of 400 x 300 showing a 100 x 40 image: samples (10, 5) to
    // (59, 29) on the screen rectangle (40, 20) of 200 x 100 pixels, so
    // four pixels per sample across and down.
    Control* addMappedView()
    {
        m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t v) { return std::int32_t(u + v); });
        Control* view = addCScanView();
        // The tick comes before recordLayout, so the mapping written next is the one the tests
        // work with.
        view->tick();
        // 200 / 50 and 100 / 25 both give 4 pixels per sample. A window point maps to a sample by
        // (x - 40) / 4 + 10 and (y - 20) / 4 + 5, rounded down. The expected numbers in the tests
        // using this view rest on these figures.
        recordLayout(*view, ZENTPoint2(40, 20), ZENTSize2(200, 100), ZENTPoint2(10, 5), ZENTSize2(50, 25));
        // Messages left over from the set-up are worked off here, so that a test counts only the
        // posts of its own events.
        pumpMessages();
        return view;
    }

    // Only the action, buttons, modifiers and window position vary. The last two arguments are
    // fixed, also for the wheel events, because the tests look only at where such an event goes.
    static Mouse event(Control* view, std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers,
        std::int32_t x, std::int32_t y)
    {
        return Mouse(view, action, buttons, modifiers, ZENTPoint2(x, y), 0, false);
    }

    // Calls keyDown directly, so no focus or window message is needed. The modifiers are a bit
    // mask in which 1 is Ctrl and 2 is Shift, so 3 is both; the case tables further down write
    // them as plain numbers.
    static void key(Control* view, std::uint16_t code, std::uint32_t modifiers = 0)
    {
        view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, code, modifiers, false));
    }
};

// The pointer and the sphere -----------------------------------------------------------------

TEST_F(ZENTVQCScanControlInput, ARightDragWhileReviewingPostsTheRowThenTheColumnOnEveryMove)
{
    Control* view = addMappedView();
    // (40 + 4 x 6, 20 + 4 x 3) is sample (16, 8).
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonRight, 0, 64, 32));
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 64, 32));
    // (69 - 40) / 4 is 7.25 and (41 - 20) / 4 is 5.25. Rounded down and added to the corner (10,
    // 5), they give sample (17, 10).
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 69, 41));
    // Three events give two pairs, since the button press alone posts nothing. The A-scan index is
    // the row v and the B-scan index is the column u, and the order within a pair is checked too.
    EXPECT_EQ(posted(),
        (Posted { { Control::aScanIndexSetting, 8.0 }, { Control::bScanIndexSetting, 16.0 },
            { Control::aScanIndexSetting, 10.0 }, { Control::bScanIndexSetting, 17.0 } }));
    EXPECT_TRUE(::ZENTVQImageScanControl::getIsMouseOverImage());
    // Every event went to the sphere first, with the sample under it.
    ASSERT_EQ(m_cScanSphere.m_calls.size(), 3u);
    EXPECT_EQ(m_cScanSphere.m_calls[0].kind, "button");
    EXPECT_EQ(m_cScanSphere.m_calls[2].kind, "move");
    EXPECT_EQ(m_cScanSphere.m_calls[2].u, 17);
    EXPECT_EQ(m_cScanSphere.m_calls[2].v, 10);
    EXPECT_TRUE(m_cScanSphere.m_calls[2].onImage);
    EXPECT_FALSE(m_cScanSphere.m_calls[2].mapped);

    // In any other application state nothing is picked.
    for (std::int32_t state : { 0, 2, 3 }) {
        // The same point with the same button posted a pair above, so the application state is the
        // only reason for the silence here.
        storeLong(Control::applicationStateSetting, state);
        view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 64, 32));
        EXPECT_TRUE(posted().empty()) << state;
    }
    // Off the image: nothing, and the pointer flags are cleared.
    storeLong(Control::applicationStateSetting, 1);
    // The image covers x from 40 to 239 and y from 20 to 119, so (300, 250) is outside it both
    // ways. The last mouse position must still follow the pointer.
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 300, 250));
    EXPECT_TRUE(posted().empty());
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsMouseOverImage());
    EXPECT_FALSE(m_cScanSphere.m_calls.back().onImage);
    EXPECT_EQ(view->getLastMousePosition(), ZENTPoint2(300, 250));
}

TEST_F(ZENTVQCScanControlInput, AShiftMoveWithAnyButtonsOrNoneSelectsTheAScan)
{
    Control* view = addMappedView();
    for (std::uint32_t buttons :
        { 0u, Mouse::buttonLeft, Mouse::buttonMiddle, Mouse::buttonLeft | Mouse::buttonRight }) {
        // (44 - 40) / 4 + 10 is column 11 and (24 - 20) / 4 + 5 is row 6. The point is the same in
        // every round and still posts each time, so a move is not dropped for hitting the sample
        // already selected.
        view->mouseMoved(event(view, Mouse::actionMove, buttons, Mouse::modifierShift, 44, 24));
        EXPECT_EQ(posted(), (Posted { { Control::aScanIndexSetting, 6.0 }, { Control::bScanIndexSetting, 11.0 } }))
            << buttons;
    }
    // Without Shift, only the right button alone picks.
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft | Mouse::buttonRight, 0, 44, 24));
    // With the two calls before this check, left plus right and no button at all both stay silent.
    // The right button must therefore be the whole button mask, not just one bit set in it.
    view->mouseMoved(event(view, Mouse::actionMove, 0, 0, 44, 24));
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQCScanControlInput, AnEventTheSphereUsesIsNotPickedAgain)
{
    Control* view = addMappedView();
    // From here on the recording sphere reports each event as used. The move below would pick
    // sample (16, 8) otherwise, as the drag test shows.
    m_cScanSphere.m_consumes = true;
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 64, 32));
    view->mouseWheel(event(view, Mouse::actionWheel, 0, 0, 64, 32));
    EXPECT_TRUE(posted().empty());
    ASSERT_EQ(m_cScanSphere.m_calls.size(), 2u);
    EXPECT_EQ(m_cScanSphere.m_calls[1].kind, "wheel");
    EXPECT_EQ(m_cScanSphere.m_calls[1].u, 16);
}

TEST_F(ZENTVQCScanControlInput, MouseEventsAreRecordedAsCScanWithTheViewNumberUnlessAMacroPlays)
{
    m_source.fill(10, 10, 11, [](std::uint32_t, std::uint32_t) { return 1; });
    // The last argument is the view number, which has to appear in the records as "CScan 2".
    Control* view = addCScanView(400, 300, true, 2);
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // The log may already hold text from before, so only what is written after this position is
    // searched.
    std::size_t start = readLog().size();
    view->mouseMoved(event(view, Mouse::actionMove, 0, 0, 10, 10));
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonLeft, 0, 10, 10));
    view->mouseWheel(event(view, Mouse::actionWheel, 0, 0, 10, 10));
    std::string log = readLog().substr(start);
    std::size_t records = 0;
    // Each search starts one character after the last hit, so every record is counted once and the
    // loop ends when none is left.
    for (std::size_t at = log.find("MouseAction. CScan 2"); at != std::string::npos;
         at = log.find("MouseAction. CScan 2", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 3u) << log;

    // Recording stays switched on, so playing alone must be what keeps the next move out of the
    // log.
    player->setPlaying(true);
    start = readLog().size();
    view->mouseMoved(event(view, Mouse::actionMove, 0, 0, 12, 10));
    log = readLog().substr(start);
    EXPECT_EQ(log.find("MouseAction"), std::string::npos) << log;
    // Three calls from the recorded events and one from the move made while playing.
    EXPECT_EQ(m_cScanSphere.m_calls.size(), 4u); // still given to the sphere
    // The player is a singleton that outlives this test, so both switches are put back. The checks
    // before this point are EXPECTs, which do not leave the test early.
    player->setPlaying(false);
    player->setRecording(false);
}

TEST_F(ZENTVQCScanControlInput, OnlyValidDeviceRecordsOfButtonsAndMovesReachTheSphere)
{
    Control* view = addMappedView();
    // A view is the active device view only while the device state is 1 and the active index is
    // its own. Both values are class-wide, so they are set before any record is given.
    Control::setPositionDeviceState(1);
    Control::setActiveMappedViewIndex(view->getCScanViewIndex());
    ASSERT_TRUE(view->isActiveDeviceView());
    struct Case {
        bool valid;
        std::int32_t action;
        const char* reaches; // "" for none
    };
    // The invalid case carries action 0, which does reach the sphere when valid, so only the valid
    // flag can stop it. Actions 0 and 1 arrive as button events and 3 as a move; 2, 4 and 5 are
    // dropped.
    for (const Case& c : { Case { false, 0, "" }, Case { true, 0, "button" }, Case { true, 1, "button" },
             Case { true, 2, "" }, Case { true, 3, "move" }, Case { true, 4, "" }, Case { true, 5, "" } }) {
        SCOPED_TRACE(std::to_string(c.action) + (c.valid ? " valid" : ""));
        m_cScanSphere.m_calls.clear();
        Control::PositionDeviceMouseRecord record = view->getEmptyDeviceMouseRecord();
        record.valid = c.valid;
        record.action = c.action;
        record.buttons = Mouse::buttonLeft;
        record.onImage = true;
        // The sample and the window position agree under the mapped view's layout: (48 - 40) / 4 +
        // 10 is 12 and (28 - 20) / 4 + 5 is 7.
        record.samplePoint = ZENTPoint2(12, 7);
        record.windowPosition = ZENTPoint2(48, 28);
        // Giving a record only stores it. The sphere sees it when request 0 is handled afterwards,
        // so both calls are needed in this order.
        ASSERT_TRUE(view->setDeviceMouseRecord(record));
        view->handleRequest(0);
        if (std::string(c.reaches).empty()) {
            EXPECT_TRUE(m_cScanSphere.m_calls.empty());
        } else {
            ASSERT_EQ(m_cScanSphere.m_calls.size(), 1u);
            EXPECT_EQ(m_cScanSphere.m_calls[0].kind, c.reaches);
            EXPECT_EQ(m_cScanSphere.m_calls[0].u, 12);
            EXPECT_EQ(m_cScanSphere.m_calls[0].v, 7);
            EXPECT_EQ(m_cScanSphere.m_calls[0].action, c.action);
        }
    }
    // Another request replays nothing.
    m_cScanSphere.m_calls.clear();
    view->handleRequest(1);
    EXPECT_TRUE(m_cScanSphere.m_calls.empty());
    // Not the active device view: records are neither kept nor given.
    Control::setActiveMappedViewIndex(3);
    EXPECT_FALSE(view->setDeviceMouseRecord(view->getEmptyDeviceMouseRecord()));
    // The last record stored in the loop was valid with action 5. Reading an invalid one here
    // shows that the view answers with the empty record, whose action is also 5, and not with the
    // stored one.
    EXPECT_FALSE(view->getDeviceMouseRecord().valid);
    EXPECT_EQ(view->getDeviceMouseRecord().action, 5);
}

TEST_F(ZENTVQCScanControlInput, TheDeviceKeepsTheLastTwoRecords)
{
    Control* view = addCScanView();
    Control::setPositionDeviceState(1);
    Control::setActiveMappedViewIndex(0);
    Control::PositionDeviceMouseRecord first = view->getEmptyDeviceMouseRecord();
    first.valid = true;
    first.samplePoint = ZENTPoint2(1, 1);
    // The copy differs from the first record only in its sample point, which is how the two are
    // told apart after both are stored.
    Control::PositionDeviceMouseRecord second = first;
    second.samplePoint = ZENTPoint2(2, 2);
    view->setDeviceMouseRecord(first);
    view->setDeviceMouseRecord(second);
    EXPECT_EQ(view->getDeviceMouseRecord().samplePoint, ZENTPoint2(2, 2));
    EXPECT_EQ(view->getPreviousDeviceMouseRecord().samplePoint, ZENTPoint2(1, 1));
    EXPECT_EQ(view->getDeviceMouseRecord().owner, view);
    // Device state 2 ends the view's active role although the index still matches, and the records
    // stored before then read as empty.
    Control::setPositionDeviceState(2);
    EXPECT_FALSE(view->isActiveDeviceView());
    EXPECT_FALSE(view->getPreviousDeviceMouseRecord().valid);
}

TEST_F(ZENTVQCScanControlInput, GainingTheFocusIn3DModeMakesTheViewTheActiveDeviceView)
{
    Control* view = addCScanView(400, 300, true, 1);
    // Without the 3D mode the focus leaves the index at -1, which stands for no view.
    view->setHasFocus(true);
    EXPECT_EQ(Control::getActiveMappedViewIndex(), -1);
    view->setRenderMode(1);
    // Changing the mode does not claim the device by itself. The focus is given again although the
    // view already has it, and this second call makes the claim.
    view->setHasFocus(true);
    EXPECT_EQ(Control::getActiveMappedViewIndex(), 1);
    // Losing the focus does not give the device back, so the index stays at 1.
    view->setHasFocus(false);
    EXPECT_EQ(Control::getActiveMappedViewIndex(), 1);
}

// Keys ------------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlInput, CtrlPPrintsOnceWithTheNegationOfPrintAll)
{
    auto* view = addCScanView<PrintRecordingView>();
    storeBool(Control::printAllSetting, true);
    storeBool(Control::printAspectRatioSetting, true);
    key(view, u'P', ZENTKeyEvent::modifierCtrl);
    // Held down: the repeated events carry the repeat bit.
    key(view, u'P', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierAutoRepeat);
    storeBool(Control::printAllSetting, false);
    storeBool(Control::printAspectRatioSetting, false);
    key(view, u'p', ZENTKeyEvent::modifierCtrl);
    // The first flag is the opposite of the print-all setting and the second equals the
    // aspect-ratio setting: true and true give false and true, false and false give true and
    // false. Two entries for three key events show that the repeat was ignored.
    EXPECT_EQ(view->m_prints,
        (std::vector<std::array<bool, 4>> { { false, true, false, false }, { true, false, false, false } }));
}

TEST_F(ZENTVQCScanControlInput, RepeatedKeysDoNothing)
{
    auto* view = addCScanView<PrintRecordingView>();
    // The pan keys are given a layout to work from, so that their silence comes from the repeat
    // bit and not from a missing mapping.
    recordLayout(*view, ZENTPoint2(40, 20), ZENTSize2(200, 100), ZENTPoint2(0, 0), ZENTSize2(50, 25));
    pumpMessages();
    const std::uint32_t repeat = ZENTKeyEvent::modifierAutoRepeat;
    for (const auto& [code, modifiers] : { std::pair<std::uint16_t, std::uint32_t> { u'P', 1 }, { u'C', 3 },
             { u'F', 0 }, { u'F', 2 }, { u'X', 0 }, { u'Y', 0 }, { u'L', 0 }, { u'R', 0 }, { u'T', 0 }, { u'B', 0 },
             { ZENTKeyEvent::keyLeftArrow, 0 }, { ZENTKeyEvent::keyRightArrow, 0 }, { ZENTKeyEvent::keyUpArrow, 0 },
             { ZENTKeyEvent::keyDownArrow, 0 }, { ZENTKeyEvent::keySpace, 0 }, { u',', 0 }, { u'.', 0 } }) {
        // Each combination acts when pressed once, as the tests around this one show; the added
        // repeat bit is the only difference.
        key(view, code, modifiers | repeat);
    }
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(view->m_prints.empty());
    EXPECT_FALSE(view->getIsCalibrating());
    EXPECT_FALSE(view->getIsRecordRequested());
    EXPECT_EQ(Control::getDrawDelay(), 0u);
    EXPECT_TRUE(RecordingBeeper::beeps().empty());
}

TEST_F(ZENTVQCScanControlInput, CtrlShiftCSwitchesTheCalibrationAndOnlyTheSwitchOnResets)
{
    Control* view = addCScanView();
    pumpMessages();
    // Both modifiers are needed for this key.
    const std::uint32_t both = ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift;
    key(view, u'C', both);
    EXPECT_TRUE(view->getIsCalibrating());
    EXPECT_EQ(view->getCalibrationElement(), 0u);
    // Switching on goes back to element 0 and posts row 0, so the calibration starts at the first
    // A-scan.
    EXPECT_EQ(posted(), (Posted { { Control::aScanIndexSetting, 0.0 } }));
    // A recording asked for, then the switch-off leaves it alone.
    key(view, ZENTKeyEvent::keySpace);
    EXPECT_TRUE(view->getIsRecordRequested());
    // The small letter works like the capital one. Switching off posts nothing and keeps the
    // pending request; only the next switch-on drops it.
    key(view, u'c', both);
    EXPECT_FALSE(view->getIsCalibrating());
    EXPECT_TRUE(view->getIsRecordRequested());
    EXPECT_TRUE(posted().empty());
    key(view, u'C', both);
    EXPECT_TRUE(view->getIsCalibrating());
    EXPECT_FALSE(view->getIsRecordRequested());
    EXPECT_EQ(posted(), (Posted { { Control::aScanIndexSetting, 0.0 } }));
}

TEST_F(ZENTVQCScanControlInput, SpaceAsksForARecordingAndEmptiesTheMean)
{
    Control* view = addCScanView();
    // One value is enough to fill the mean here, so the full state is there for the space key to
    // take away.
    view->getCalibrationMean().push(5.0f);
    ASSERT_TRUE(view->getCalibrationMean().getIsFull());
    key(view, ZENTKeyEvent::keySpace);
    EXPECT_TRUE(view->getIsRecordRequested());
    // The view keeps its own flag for a full mean beside the state of the mean object, and the key
    // must reset both.
    EXPECT_FALSE(view->getIsCalibrationMeanFull());
    EXPECT_FALSE(view->getIsCalibrationRecordWritten());
    EXPECT_FALSE(view->getCalibrationMean().getIsFull());
}

TEST_F(ZENTVQCScanControlInput, TheFitKeysPostTheirFitsWithOrWithoutShiftButNotWithCtrl)
{
    Control* view = addCScanView();
    pumpMessages();
    struct Case {
        std::uint16_t code;
        std::uint32_t modifiers;
        std::int32_t posts; // 0 for none
    };
    // Shift (2) makes no difference, while Ctrl blocks the fit alone (1) and together with Shift
    // (3). Each accepted key posts the value 1.0 to the setting of its fit.
    for (const Case& c : { Case { u'F', 0, Control::fitViewXYSetting }, Case { u'F', 2, Control::fitViewXYSetting },
             Case { u'f', 0, Control::fitViewXYSetting }, Case { u'F', 1, 0 },
             Case { u'X', 2, Control::fitViewXSetting }, Case { u'y', 0, Control::fitViewYSetting },
             Case { u'Y', 3, 0 } }) {
        SCOPED_TRACE(std::string(1, char(c.code)) + " " + std::to_string(c.modifiers));
        key(view, c.code, c.modifiers);
        const Posted expected = c.posts == 0 ? Posted {} : Posted { { c.posts, 1.0 } };
        EXPECT_EQ(posted(), expected);
    }
}

TEST_F(ZENTVQCScanControlInput, ThePanKeysPlaceTheEndsAndStepByATenthOfTheShownLength)
{
    Control* view = addMappedView();
    storeDouble(Control::pitchUSetting, 8, 2.0);
    storeDouble(Control::pitchVSetting, 8, 1.0);
    storeDouble(Control::panUSetting, 8, 10.0);
    storeDouble(Control::panVSetting, 8, 4.0);
    // Four pixels a sample: the view's image area shows w / 4 samples of
    // 2 mm across and h / 4 of 1 mm down.
    const double w = 400 - view->getLeftMargin() - view->getRightMargin();
    const double h = 300 - 2 * view->getVerticalMargin();
    const double shownU = w / 4.0 * 2.0;
    const double shownV = h / 4.0 * 1.0;
    key(view, u'L');
    key(view, u'T');
    key(view, u'R');
    key(view, u'B');
    key(view, ZENTKeyEvent::keyRightArrow);
    key(view, ZENTKeyEvent::keyLeftArrow);
    key(view, ZENTKeyEvent::keyDownArrow);
    key(view, ZENTKeyEvent::keyUpArrow);
    // posted() empties its list, so it is called once after all eight keys. The posts are not
    // written back to the stored pan, which is why the arrows still start from 10 and 4 and not
    // from the end reached by R or B.
    const Posted settings = posted();
    // An assertion, because the loop uses the same index on the eight expected entries.
    ASSERT_EQ(settings.size(), 8u);
    const std::pair<std::int32_t, double> expected[] = { { Control::panUSetting, 0.0 }, { Control::panVSetting, 0.0 },
        { Control::panUSetting, 100 * 2.0 - shownU }, { Control::panVSetting, 40 * 1.0 - shownV },
        { Control::panUSetting, 10.0 + shownU / 10 }, { Control::panUSetting, 10.0 - shownU / 10 },
        { Control::panVSetting, 4.0 + shownV / 10 }, { Control::panVSetting, 4.0 - shownV / 10 } };
    for (std::size_t i = 0; i < settings.size(); ++i) {
        EXPECT_EQ(settings[i].first, expected[i].first) << i;
        EXPECT_NEAR(settings[i].second, expected[i].second, 1e-9) << i;
    }
}

TEST_F(ZENTVQCScanControlInput, RightOnAnImageNarrowerThanTheViewPostsANegativePan)
{
    m_source.fill(20, 10, 11, [](std::uint32_t, std::uint32_t) { return 1; });
    Control* view = addCScanView();
    view->tick();
    // All 20 samples drawn 80 pixels wide.
    recordLayout(*view, ZENTPoint2(40, 20), ZENTSize2(80, 40), ZENTPoint2(0, 0), ZENTSize2(20, 10));
    pumpMessages();
    key(view, u'R');
    const Posted settings = posted();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].first, Control::panUSetting);
    // At 80 / 20 = 4 pixels per sample the view has room for more than 20 samples, so the image
    // length less the shown length is below zero. The pan is posted as it is and not raised to 0.
    EXPECT_LT(settings[0].second, 0.0);
}

TEST_F(ZENTVQCScanControlInput, CommaAndPeriodChangeTheDrawDelayInStepsWithinItsBounds)
{
    Control* view = addCScanView();
    // A step is 100, so from 0 or 50 it would pass below zero. The key is then refused altogether:
    // 50 stays 50 and is not cut to 0, and no beep sounds.
    for (std::uint32_t start : { 0u, 50u }) {
        Control::setDrawDelay(start);
        key(view, u',');
        EXPECT_EQ(Control::getDrawDelay(), start);
    }
    EXPECT_TRUE(RecordingBeeper::beeps().empty());
    Control::setDrawDelay(0);
    for (int i = 0; i < 3; ++i) {
        key(view, u'.');
    }
    EXPECT_EQ(Control::getDrawDelay(), 300u);
    EXPECT_EQ(RecordingBeeper::beeps(),
        (std::vector<std::pair<std::uint32_t, std::uint32_t>>(
            3, std::pair<std::uint32_t, std::uint32_t> { 256, 200 })));
    // From 300 down to 200, with one more beep. A beep follows each change, in either direction.
    key(view, u',');
    EXPECT_EQ(Control::getDrawDelay(), 200u);
    EXPECT_EQ(RecordingBeeper::beeps().size(), 4u);
    // From 200, twenty steps of 100 would lead to 2200 if nothing stopped them; the delay ends
    // exactly on its maximum.
    for (int i = 0; i < 20; ++i) {
        key(view, u'.');
    }
    EXPECT_EQ(Control::getDrawDelay(), Control::maximumDrawDelay);
}

} // namespace

} // namespace WINVQ_TEST_FILE
