// The 3D dialog in a started program over a real wizard folder tree: what
// create selects in the shape-create state and suggests, the Go and Pause
// buttons by the scan state, the view it shows and gives back, the list
// dials following each other, the shape-name check with its message box,
// the enabling by application state and by the 3D sphere's arm jobs, and
// its teardown ending a running job.
#include "ThreeDDialogTestSupport.h"

#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ThreeDDialogTest;

// Adds nothing to the shared fixture: the name only sets the suite under which the create and
// destroy tests are reported, while the suite below takes the reactions to commits and the control
// states.
class ZENTVQ3DDialog : public ThreeDDialogFixture { };
class ZENTVQ3DDialogStates : public ThreeDDialogFixture { };

constexpr std::uint32_t noView = Dialog::noView;

// What the program's log file holds so far.
std::string readSysLog()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const auto folder = outside::path::toNative(toStd(info->getDataFolder()));
    // A data folder without a native form leaves the path "/syslog.txt". A file that cannot be
    // opened yields an empty string, so a caller sees a missing log line and no exception.
    std::ifstream in(folder.value_or("") + "/syslog.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t maximumOf(std::int32_t index)
{
    // A dial's maximum is a setting of its own, stored a fixed offset above the dial's index.
    // Reading it back from instance 2's current settings shows what the dialog's suggestion led
    // to.
    return std::uint32_t(ZENTVQSetting(2).getCurrentSetting(index + Dialog::maximumOffset).getAsLong());
}

// Traces the stored dial values through the lists: device 1 is "2dencoder", type 0 is "plane" and
// tool 2 is "planeC". All three must be chosen before the maxima are worked out, since the types
// follow from the device and the tools from both.
TEST_F(ZENTVQ3DDialog, CreateSelectsDeviceObjectAndToolOfTheListsBeforeSuggestingTheMaxima)
{
    m_tree.part(1, "a", 1, { "planeA" });
    toolsFor("2dencoder", { "planeA", "planeB", "planeC" });
    openDialog(
        "",
        [] {
            storeUnsigned(Dialog::posDeviceSettingIndex, 1);
            storeUnsigned(Dialog::shapeTypeSettingIndex, 0);
            storeUnsigned(Dialog::shapeToolSettingIndex, 2);
        },
        true);
    // The cast succeeds only if openDialog built the recording subclass, which keeps the device,
    // object and tool selected at each suggestion of the maxima.
    auto* recorder = dynamic_cast<ListRecording3DDialog*>(dialog3D());
    ASSERT_NE(recorder, nullptr);
    // The build suggests them once, then create with the lists' choice.
    ASSERT_EQ(2u, recorder->choices.size());
    EXPECT_EQ((ListRecording3DDialog::Choice { "2dencoder", "plane", "planeC" }), recorder->choices[1]);
    // A maximum is the last valid index, not a count: three devices give 2, one shape type gives 0
    // and three tools give 2.
    EXPECT_EQ(2u, maximumOf(Dialog::posDeviceSettingIndex)) << "three devices without the arm";
    EXPECT_EQ(0u, maximumOf(Dialog::shapeTypeSettingIndex)) << "the plane only";
    EXPECT_EQ(2u, maximumOf(Dialog::shapeToolSettingIndex));
    EXPECT_EQ("2dencoder", shownByDial(Dialog::posDeviceSettingIndex));
    EXPECT_EQ("plane", shownByDial(Dialog::shapeTypeSettingIndex));
}

TEST_F(ZENTVQ3DDialog, AnEmptyToolListSuggestsTheMaximumZero)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" }); // encoder tools only
    openDialog("", [] { storeUnsigned(Dialog::posDeviceSettingIndex, 2); });
    ASSERT_EQ(0u, createState().getNumberOfDeviceTools());
    // With no tools there is no last index. Count minus one in unsigned arithmetic would wrap to
    // 4294967295, so the empty list must give 0 like a list of one.
    EXPECT_EQ(0u, maximumOf(Dialog::shapeToolSettingIndex));
    EXPECT_EQ(0u, ZENTVQSetting(2).getCurrentSetting(Dialog::shapeToolSettingIndex).getAsLong());
}

// One row: the scan state stored before the rebuild, the title Go must then carry, and whether
// Pause must be down.
struct ScanStateCase {
    std::int32_t scanState;
    const char* goTitle;
    bool pausePressed;
};

// Uses WithParamInterface and not TestWithParam because the fixture already brings the test base
// class, and a second one would make it ambiguous.
class ZENTVQ3DDialogScanState : public ThreeDDialogFixture, public ::testing::WithParamInterface<ScanStateCase> { };

TEST_P(ZENTVQ3DDialogScanState, GoAndPauseShowTheScanStateWhenBuilt)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    storeSigned(Dialog::cScanStateSettingIndex, GetParam().scanState);
    // A rebuild of the menu builds the controls with the state as it is.
    dialog3D()->showMenu(0, true);
    ASSERT_NE(button(Dialog::stateButtonSettingIndex), nullptr);
    ASSERT_NE(button(Dialog::pauseButtonSettingIndex), nullptr);
    EXPECT_EQ(GetParam().goTitle, toStd(button(Dialog::stateButtonSettingIndex)->getTitle()));
    EXPECT_EQ(GetParam().pausePressed, button(Dialog::pauseButtonSettingIndex)->getIsDown());
    // In the row for state 5 the button is down while its setting stays false: building sets only
    // the look of the button and must not suggest a pause.
    EXPECT_FALSE(ZENTVQSetting(2).getCurrentSetting(Dialog::pauseButtonSettingIndex).getBool()) << "nothing suggested";
}

INSTANTIATE_TEST_SUITE_P(ZENTVQ3DDialog, ZENTVQ3DDialogScanState,
    ::testing::Values(
        ScanStateCase { 0, "Go", false }, ScanStateCase { 4, "Stop", false }, ScanStateCase { 5, "Stop", true }));

TEST_F(ZENTVQ3DDialog, CreateShowsTheShapeViewAndDestroyGivesTheSavedViewBack)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    // The 3 stored under the view button's index is what becomes the saved view, and so what
    // destroy has to give back.
    openDialog("", [] { storeUnsigned(Dialog::viewButtonSettingIndex, 3); });
    EXPECT_EQ(std::vector<std::uint32_t> { Dialog::shapeView }, valuesOf(takePosted(), Dialog::viewSettingIndex));
    EXPECT_EQ(3u, dialog3D()->getSavedView());
    // Create only posted the shape view. Committing it makes it the current view before destroy
    // runs, as it would be in a program that handles the posted message.
    ASSERT_TRUE(commitUnsigned(Dialog::viewSettingIndex, Dialog::shapeView));

    dialog3D()->destroy();

    EXPECT_EQ(std::vector<std::uint32_t> { 3 }, valuesOf(takePosted(), Dialog::viewSettingIndex));
    EXPECT_EQ(noView, dialog3D()->getSavedView());
    EXPECT_EQ(2, Dialog::s_instanceIndex);
}

TEST_F(ZENTVQ3DDialog, WhileScanningCreateKeepsTheViewAndDestroyPostsNothing)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog("", [] {
        storeSigned(Dialog::applicationStateSettingIndex, 2);
        storeUnsigned(Dialog::viewButtonSettingIndex, 3);
        storeUnsigned(Dialog::viewSettingIndex, 5);
    });
    EXPECT_TRUE(valuesOf(takePosted(), Dialog::viewSettingIndex).empty());
    // In application state 2 create saves no view, and noView is the mark of that: destroy then
    // has nothing to give back and posts nothing, neither the 3 nor the 5.
    EXPECT_EQ(noView, dialog3D()->getSavedView());

    dialog3D()->destroy();

    EXPECT_TRUE(valuesOf(takePosted(), Dialog::viewSettingIndex).empty());
}

TEST_F(ZENTVQ3DDialog, WithoutTheCancelAllEntryTheDialogStillBuilds)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog("", [] {
        // The entry has to be in the logon file before the controls are built, so it is set in the
        // callback and not after openDialog.
        getLogonSingleton()->getLogonFile()->setString(
            ZENTString("DenyThreeDDialog"), ZENTString("CancelAll"), ZENTString("Operators-invisible"));
    });
    EXPECT_EQ(nullptr, dialog3D()->findWidget(Dialog::cancelAllSettingIndex));
    EXPECT_NE(nullptr, dialog3D()->findWidget(Dialog::testArmSettingIndex));
    EXPECT_NE(nullptr, dialog3D()->findWidget(Dialog::shapeCreateSettingIndex));
    // The logon file belongs to a singleton, so the entry is taken back lest it reach later tests.
    // The checks above are EXPECTs, which let the test go on to this line after a failure.
    getLogonSingleton()->getLogonFile()->setString(
        ZENTString("DenyThreeDDialog"), ZENTString("CancelAll"), ZENTString(""));
}

TEST_F(ZENTVQ3DDialog, APositionDeviceWithoutANameShowsItsNumberAndIsLogged)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    // Without the arm the device list has the indices 0 to 2, so 5 lies beyond it. The dial falls
    // back to the number as its text.
    openDialog("", [] { storeUnsigned(Dialog::posDeviceSettingIndex, 5); });
    EXPECT_EQ("5", shownByDial(Dialog::posDeviceSettingIndex));
    EXPECT_NE(std::string::npos, readSysLog().find("position device 5 has no name")) << readSysLog();
}

TEST_F(ZENTVQ3DDialog, DestroyingTheDialogEndsARunningArmJobWithinTheBound)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    // Cleared first, so that the cancel request seen after destroy can only have come from
    // destroy.
    ZENTVQ3DSphere::setCancelRequested(false);
    // Makes the sphere look as if a job were running, though this test starts none. Destroy must
    // therefore come back in bounded time and leave the flag set.
    ZENTVQ3DSphere::setJobFinished(false);
    const auto started = std::chrono::steady_clock::now();

    dialog3D()->destroy();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(ZENTVQ3DSphere::getIsJobFinished());
    EXPECT_TRUE(ZENTVQ3DSphere::getIsCancelRequested());
    // The flag is static in the sphere and outlives the dialog, so a later test would start with a
    // cancel pending.
    ZENTVQ3DSphere::setCancelRequested(false);
}

// --- Reactions and control states ---------------------------------------------

TEST_F(ZENTVQ3DDialogStates, ANewPositionDeviceResetsTheShapeTypeAndTheSameOneOnlyItsStrings)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    // Gives the device "1dTest" a tool of its own. It is the third in the list, hence index 2 in
    // the commits below.
    m_tree.file("tools/02_lineProbe/lineProbe.tini", "[PositionCapture]\r\nDevice=1dTest\r\n");
    openDialog();
    ASSERT_EQ(3u, createState().getNumberOfDevices());
    // Moves the type away from 0, so that the reset by the new device shows as a change.
    ASSERT_TRUE(commitUnsigned(Dialog::shapeTypeSettingIndex, 1)); // the encoder's radius
    CommitSpy spy;
    threeD()->getNegotiator()->addRecipient(&spy);

    ASSERT_TRUE(commitUnsigned(Dialog::posDeviceSettingIndex, 2));

    EXPECT_EQ("1dTest", createState().getDevice());
    EXPECT_TRUE(spy.saw(Dialog::shapeTypeSettingIndex));
    EXPECT_EQ(0, ZENTVQSetting(2).getCurrentSetting(Dialog::shapeTypeSettingIndex).getAsLong());
    EXPECT_TRUE(spy.saw(Dialog::shapeTypeSettingIndex + Dialog::maximumOffset));
    EXPECT_EQ(0u, maximumOf(Dialog::shapeTypeSettingIndex)) << "the stripe only";
    EXPECT_EQ("stripe", shownByDial(Dialog::shapeTypeSettingIndex));

    // Forgets the first commit's indices; otherwise the checks below would find the shape type
    // that the change of device suggested.
    spy.indices.clear();
    ASSERT_TRUE(commitUnsigned(Dialog::posDeviceSettingIndex, 2));
    EXPECT_FALSE(spy.saw(Dialog::shapeTypeSettingIndex)) << "the same device suggests no type";
    EXPECT_FALSE(spy.saw(Dialog::shapeTypeSettingIndex + Dialog::maximumOffset));
    EXPECT_EQ("1dTest", shownByDial(Dialog::posDeviceSettingIndex));
    // The spy lives on this test's stack, so the negotiator must let go of it before the function
    // returns.
    threeD()->getNegotiator()->removeRecipient(&spy);
}

TEST_F(ZENTVQ3DDialogStates, AShapeTypeChosenAgainStillResetsTheTool)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA", "probeB" });
    openDialog();
    // Tool 1 is "probeB". Starting from it makes the reset visible: the repeated type brings back
    // tool 0, "probeA", and two tools keep the maximum at 1.
    ASSERT_TRUE(commitUnsigned(Dialog::shapeToolSettingIndex, 1));
    ASSERT_EQ("probeB", createState().getTool());

    ASSERT_TRUE(commitUnsigned(Dialog::shapeTypeSettingIndex, 0));

    EXPECT_EQ(0, ZENTVQSetting(2).getCurrentSetting(Dialog::shapeToolSettingIndex).getAsLong());
    EXPECT_EQ("probeA", createState().getTool());
    EXPECT_EQ(1u, maximumOf(Dialog::shapeToolSettingIndex));
}

TEST_F(ZENTVQ3DDialogStates, AnExistingPartNameIsReportedOnceAndStillStored)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.part(2, "b", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    // Called for its effect, with the result dropped: texts from opening the dialog are taken
    // away, so the comparison below counts only the boxes that typing the name raised.
    boxTexts();

    typeShapeName("b");

    EXPECT_EQ(std::vector<std::string> { duplicateNameText() }, boxTexts());
    EXPECT_FALSE(enabled(Dialog::shapeCreateSettingIndex));
    EXPECT_FALSE(enabled(Dialog::isTransientPartSettingIndex));
    EXPECT_FALSE(enabled(Dialog::shapePitchSettingIndex));
    // The refused name is still kept, in the dialog and in the shape-create state alike; the
    // disabled controls are what hold back a creation under it.
    EXPECT_EQ("b", toStd(dialog3D()->getShapeName()));
    EXPECT_EQ("b", createState().getObjectName());
}

TEST_F(ZENTVQ3DDialogStates, ANewNameEnablesCreationAndAnEmptyOneIsReported)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    boxTexts();

    typeShapeName("newpart");
    EXPECT_TRUE(boxTexts().empty());
    // The encoder needs no arm.
    EXPECT_TRUE(enabled(Dialog::shapeCreateSettingIndex));
    EXPECT_TRUE(enabled(Dialog::isTransientPartSettingIndex));
    // Pitch depends on a ready arm as well as on the name, so it stays disabled where Create, with
    // the encoder as device, is enabled.
    EXPECT_FALSE(enabled(Dialog::shapePitchSettingIndex)) << "no arm is ready";

    typeShapeName("");
    // An empty name is refused with the same text as a name already taken.
    EXPECT_EQ(std::vector<std::string> { duplicateNameText() }, boxTexts());
    EXPECT_FALSE(enabled(Dialog::shapeCreateSettingIndex));
}

TEST_F(ZENTVQ3DDialogStates, WhileScanningOnlyGoAndPauseAreUsableAndStateThreeChangesNothing)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    typeShapeName("newpart");
    boxTexts();

    storeSigned(Dialog::applicationStateSettingIndex, 2);
    // The state was stored directly, so the controls are brought up to date by hand;
    // setControlStates reads the application state afresh on each call.
    dialog3D()->setControlStates();
    EXPECT_EQ((std::vector<std::int32_t> { Dialog::stateButtonSettingIndex, Dialog::pauseButtonSettingIndex }),
        enabledControls());

    storeSigned(Dialog::applicationStateSettingIndex, 0);
    dialog3D()->setControlStates();
    const std::vector<std::int32_t> online = enabledControls();
    // Guards the comparison below: state 0 must have enabled more than the two scanning controls,
    // or an unchanged list would prove little.
    EXPECT_GT(online.size(), 2u);
    storeSigned(Dialog::applicationStateSettingIndex, 3);
    dialog3D()->setControlStates();
    EXPECT_EQ(online, enabledControls());
}

TEST_F(ZENTVQ3DDialogStates, ACommittedCancelAllDisablesIt)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    // Starting a part test works the other way round on Cancel All: false disables the job's
    // controls but enables the button that can end it.
    dialog3D()->setJobControlsEnabled(false, ZENTVQ3DSphere::jobKindTestPart);
    ASSERT_TRUE(enabled(Dialog::cancelAllSettingIndex));
    ZENTVQ3DSphere::setJobFinished(true);

    ASSERT_TRUE(press3D(Dialog::cancelAllSettingIndex));

    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex));
    ZENTVQ3DSphere::setCancelRequested(false);
    boxTexts();
}

TEST_F(ZENTVQ3DDialogStates, ArmJobsDisableTheirControlsAndOnlyThePartTestTouchesCancelAll)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    openDialog();
    typeShapeName("newpart");
    // The part test button and Cancel All are left out and checked on their own, because Cancel
    // All does not follow the others.
    static constexpr std::int32_t jobControls[] = { Dialog::testArmSettingIndex, Dialog::armDialogSettingIndex,
        Dialog::psiAngleSettingIndex, Dialog::stateButtonSettingIndex, Dialog::posDeviceSettingIndex,
        Dialog::shapeTypeSettingIndex, Dialog::shapeToolSettingIndex, Dialog::shapeNameSettingIndex,
        Dialog::shapePitchSettingIndex, Dialog::shapeCreateSettingIndex, Dialog::isTransientPartSettingIndex };
    const auto all = [this](bool expected) {
        for (const std::int32_t index : jobControls) {
            EXPECT_EQ(expected, enabled(index)) << index;
        }
    };

    dialog3D()->setJobControlsEnabled(false, ZENTVQ3DSphere::jobKindTestPart);
    all(false);
    EXPECT_FALSE(enabled(Dialog::testPartSettingIndex));
    EXPECT_TRUE(enabled(Dialog::cancelAllSettingIndex));
    dialog3D()->setJobControlsEnabled(true, ZENTVQ3DSphere::jobKindTestPart);
    // The end of a job enables the whole list directly, the pitch included, although no arm is
    // ready here.
    all(true);
    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex));

    dialog3D()->setJobControlsEnabled(false, ZENTVQ3DSphere::jobKindTestArm);
    all(false);
    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex)) << "left as it was";
    // Brings Cancel All to enabled before the arm test ends: the part test's end disables it, its
    // start enables it, and the arm test's end then enables the other controls and must leave it
    // alone.
    dialog3D()->setJobControlsEnabled(true, ZENTVQ3DSphere::jobKindTestPart);
    dialog3D()->setJobControlsEnabled(false, ZENTVQ3DSphere::jobKindTestPart);
    dialog3D()->setJobControlsEnabled(true, ZENTVQ3DSphere::jobKindTestArm);
    all(true);
    EXPECT_TRUE(enabled(Dialog::cancelAllSettingIndex)) << "the arm test left it as the part test set it";
    boxTexts();
}

} // namespace

#undef WINVQ_PROGRAM_PATH

} // namespace WINVQ_TEST_FILE
