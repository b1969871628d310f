// The application started in-process on the headless display: the main
// window, the application sphere, the logon and the application dialog, the
// arm-mode box, posted settings, function keys, closing from the desktop
// and the logon dialog driven by typed keys and a click.
#include "WinVQStartFixture.h"

#include "CScanSetFileSupport.h"

#include "ZENTButton.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQColourMapFileSerialiserImpl.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTValue.h"

#include "MfcTypes.h"
#include "MfcWnd.h"
#include "PointerInput.h"
#include "SimBoardRegistry.h"
#include "WinVQTestAbort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace win = outside::win;
namespace display = outside::display;

struct LogFile : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::readLog;
};

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The committed value of an application setting.
std::uint32_t committed(std::int32_t settingIndex)
{
    ZENTValue value;
    return ZENTVQSetting(1, settingIndex, 1, 0u).getValue(value, false).getUnsignedLong();
}

// Notes each committed setting with the thread it was committed on.
class CommitRecorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        m_indices.push_back(setting.getSettingIndex());
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::int32_t> m_indices;
    std::vector<std::thread::id> m_threads;
};

// Records the function keys that reach the application.
class RecordingApplication : public ZENTVQApplicationMFC {
public:
    using ZENTVQApplicationMFC::ZENTVQApplicationMFC;
    void onFunctionKey(
        std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers) override
    {
        m_keys.push_back(virtualKey);
        ZENTVQApplicationMFC::onFunctionKey(virtualKey, repeatCount, flags, modifiers);
    }
    std::vector<std::uint32_t> m_keys;
};

class ZENTVQApplicationStartTest : public StartFixture {
protected:
    ZENTVQAppSphere* sphere() const { return m_application->getAppSphere(); }
    bool dialogShown() const { return sphere() != nullptr && sphere()->getAppDialog() != nullptr; }
    ZENTButton* button(std::int32_t settingIndex) const
    {
        return dynamic_cast<ZENTButton*>(sphere()->getAppDialog()->findWidget(settingIndex));
    }
};

TEST_F(ZENTVQApplicationStartTest, AFullStartOpensTheMainWindowAndAfterLogonShowsTheApplicationDialog)
{
    ZENTVQApplicationMFC& application = startApplication();
    ZENTVQMainWindow* window = application.getMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(application.getMessageHandler()->getMainWindow(), window);
    EXPECT_TRUE(window->getIsVisible());
    EXPECT_EQ(toStd(window->getBackgroundSkin()), ZENTVQMainWindow::firstScreenSkin);
    ASSERT_NE(sphere(), nullptr);
    EXPECT_EQ(window->getAppSphere(), sphere());
    EXPECT_EQ(sphere()->getInstanceSphereIndex(), 1);
    EXPECT_EQ(toStd(window->getTitle()), "Vortaq 2 v5.1.34.");
    // The logon comes with the message loop.
    EXPECT_FALSE(dialogShown());
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));

    ZENTVQAppDialog* dialog = sphere()->getAppDialog();
    EXPECT_EQ(dialog->getParent(), window);
    ASSERT_EQ(dialog->getNumberOfChildren(), 5u);
    const char* titles[] = { "New C-scan", "New T-scan", "Load", "Save", "Close" };
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(toStd(dialog->getChild(i)->getTitle()), titles[i]);
        EXPECT_EQ(dialog->getSuggester(i)->getSettingIndex(), ZENTVQAppDialog::entries[i].settingIndex);
    }
    // One simulated board: New C-scan stays enabled; Save waits for a scan.
    EXPECT_EQ(sphere()->getBoardEnumerator()->getNumberOfBoards(), 1u);
    EXPECT_FALSE(button(ZENTVQAppSphere::indexNewCScan)->getIsDisabled());
    EXPECT_TRUE(button(ZENTVQAppSphere::indexSave)->getIsDisabled());
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQApplicationStartTest, TheShapesLetGoOfTheFontTheProgramsEndFrees)
{
    startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    // The first shape made takes the font every view draws shapes with.
    {
        const ZENTVQPointDefectPrimitive shape;
    }
    ASSERT_NE(nullptr, ZENTVQDefectPrimitive::getFont());
    m_application.reset();
    // A program started next in this process must not draw with the font
    // the first one's end deleted.
    EXPECT_EQ(nullptr, ZENTVQDefectPrimitive::getFont());
}

TEST_F(ZENTVQApplicationStartTest, WithNoBoardTheApplicationDialogShowsNewCScanDisabled)
{
    replaceSimulatedBoards({});
    startApplication();
    const bool shown = pumpUntil([&] { return dialogShown(); });
    const bool disabled = shown && button(ZENTVQAppSphere::indexNewCScan)->getIsDisabled();
    replaceSimulatedBoards({ simboard::SimBoardConfig {} });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(sphere()->getBoardEnumerator()->getNumberOfBoards(), 0u);
    // Asked for all the same, New C-scan says why.
    EXPECT_ZENT_THROW(sphere()->newCScan(), ZENTExceptionVQAppSphereMissingAcquisitionBoard);
}

TEST_F(ZENTVQApplicationStartTest, TheArmOperationModeShowsItsBoxForTheEmulationModesOnly)
{
    const struct {
        const char* value;
        bool box;
    } cases[] = {
        { "NoEmulation", false },
        { "noemulation", false }, // exact for this one word: mode 0
        { "emulatewithArm", true },
        { "EMULATEWITHOUTARMNOSYNC", true },
        { "Something", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writeSystemINI(std::string(automaticLogonKeys) + "[CScan]\r\nArmOperationMode = \"" + c.value + "\"\r\n");
        startApplication();
        const auto boxes = win::headless::takeMessageBoxRecords();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text,
                std::string("Vortaq 2 is in mode ") + c.value
                    + ".\n\nChange ArmOperationMode key in WinVQSystem.ini file to \"NoEmulation\" to return to "
                      "normal operation.");
            EXPECT_EQ(boxes[0].flags & 0xF0u, win::mbIconInformation);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        m_application.reset();
        WinVQProgram::discardApplicationMessages();
    }
}

TEST_F(ZENTVQApplicationStartTest, ASettingPostedFromAWorkerIsCommittedInTheApplicationBlockOnTheUserInterfaceThread)
{
    startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    CommitRecorder recorder;
    sphere()->getNegotiator()->addRecipient(&recorder);

    // The water-pump button's event with no live C-scan instance: committed
    // here and relayed nowhere.
    std::thread worker([] { ZENTVQSettingPoster().post(ZENTVQSetting(1, ZENTVQAppSphere::indexTarnelevt, 36, 1u)); });
    worker.join();
    EXPECT_EQ(committed(ZENTVQAppSphere::indexTarnelevt), 0u); // nothing happens on the posting thread
    ASSERT_TRUE(pumpUntil([&] { return !recorder.m_indices.empty(); }));
    EXPECT_EQ(committed(ZENTVQAppSphere::indexTarnelevt), 1u);
    EXPECT_EQ(recorder.m_indices.front(), ZENTVQAppSphere::indexTarnelevt);
    EXPECT_EQ(recorder.m_threads.front(), std::this_thread::get_id());
    EXPECT_EQ(sphere()->getSharedNegotiator(), nullptr);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    sphere()->getNegotiator()->removeRecipient(&recorder);
}

TEST_F(ZENTVQApplicationStartTest, APostedSettingThatNamesNoInstanceIsDropped)
{
    startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    CommitRecorder recorder;
    sphere()->getNegotiator()->addRecipient(&recorder);
    const int abortsBefore = WinVQTest::getAbortCount();
    for (std::int32_t instance : { 0, -3, 2, 5 }) {
        ZENTVQSettingPoster().post(ZENTVQSetting(instance, ZENTVQAppSphere::indexTarnelevt, 36, 2u));
    }
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder.m_indices.empty());
    EXPECT_EQ(committed(ZENTVQAppSphere::indexTarnelevt), 0u);
    EXPECT_EQ(WinVQTest::getAbortCount(), abortsBefore);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    sphere()->getNegotiator()->removeRecipient(&recorder);
}

TEST_F(
    ZENTVQApplicationStartTest, AFunctionKeyOverAFocusedControlReachesTheApplicationAndF1WithoutAnInstanceDoesNothing)
{
    auto* application = new RecordingApplication(m_registry.get());
    m_application.reset(application);
    application->init();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    ZENTButton* first = button(ZENTVQAppSphere::indexNewCScan);
    ASSERT_TRUE(pumpUntil([&] { return first->getHasFocus(); }));

    display::headless::injectKey(0x74); // F5
    ASSERT_TRUE(pumpUntil([&] { return !application->m_keys.empty(); }));
    EXPECT_EQ(application->m_keys.front(), 0x74u);

    display::headless::injectKey(0x70); // F1: no instance takes it
    ASSERT_TRUE(pumpUntil([&] { return application->m_keys.size() == 2; }));
    EXPECT_EQ(sphere()->getNumberOfInstances(), 0u);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQApplicationStartTest, ClosingTheFrameFromTheDesktopRunsTheSpheresCloseAndTheFrameStaysUntilTheEnd)
{
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    auto* frame = dynamic_cast<outside::mfc::CWnd*>(application.getMainWindow()->getMessageHandler());
    ASSERT_NE(frame, nullptr);
    frame->PostMessage(outside::mfc::WM_CLOSE, 0, 0);
    // No instance open: the sphere's close ends the message loop.
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running && std::chrono::steady_clock::now() < end) {
        running = application.processPendingMessages();
    }
    EXPECT_FALSE(running);
    EXPECT_NE(frame->m_hWnd, nullptr); // not destroyed by the request
    EXPECT_TRUE(application.getMainWindow()->getIsShown());
}

TEST_F(ZENTVQApplicationStartTest, AClickOnTheApplicationDialogsCloseButtonEndsTheProgram)
{
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    ZENTButton* close = button(ZENTVQAppSphere::indexClose);
    const ZENTPoint2 centre
        = close->getAbsolutePosition(ZENTPoint2(close->getSize().getdX() / 2, close->getSize().getdY() / 2));
    display::headless::injectMove(display::ScreenPoint { centre.getX(), centre.getY() });
    display::headless::injectClick(display::MouseButton::left);
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running && std::chrono::steady_clock::now() < end) {
        running = application.processPendingMessages();
    }
    EXPECT_FALSE(running);
    ZENTValue value;
    EXPECT_TRUE(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, 28, false).getValue(value, false).getBool());
}

// Headless, with a macro playing: a box the macro has no answer for takes
// its default answer at once, said in the log, and the macro's later lines
// end the run. The box is the one a scan file cut short brings (one box,
// saying the file is damaged); the macro answers the file selector only.
TEST_F(ZENTVQApplicationStartTest, HeadlessABoxTheMacroDoesNotAnswerTakesItsDefaultAndTheMacroEndsTheRun)
{
    const auto line = [](const char* time, int instance, const std::string& name, const std::string& value) {
        return "12/13/2026 " + std::string(time) + " debug MacroPlayer instance " + std::to_string(instance)
            + " setting \"" + name + "\" to \"" + value + "\"\r\n";
    };
    const std::string scan = outside::path::toDriveForm(m_root + "/cut.cscan.tif");
    writeBytes(m_root + "/run.mac",
        "A scan file cut short loaded, its box left to itself, then Close.\r\n"
            + line("10:00:00.000", 1, "App.Load", "true")
            + line("10:00:00.001", 0, "FileSelector.Open a file", scan + ":1")
            + line("10:00:00.500", 1, "App.Close", "true")
            // Never reached, as Close ends the run: the macro plays while the
            // box shows, however slow the load, and is not played again from
            // its start (a second load) on a machine slow to take Close.
            + line("10:00:25.000", 0, "StopPlaying", ""));
    writeSystemINI(std::string(automaticLogonKeys) + "[MacroPlayer]\r\nFileToRun = \""
        + outside::path::toDriveForm(m_root + "/run.mac") + "\"\r\n[SysLog]\r\nLogToFile = \"warning\"\r\n");
    // The test main's log goes: the start makes the program's own, at the
    // level the keys give.
    LogFile::deleteLog();
    startApplication();
    // Written while the macro waits to begin.
    CScanSetFile::write(ZENTString(scan), 120, 64, 1.0, 3);
    const std::string whole = readBytes(m_root + "/cut.cscan.tif");
    ASSERT_GT(whole.size(), 40000u);
    writeBytes(m_root + "/cut.cscan.tif", whole.substr(0, 20000));

    // A box that waits after all would hold this thread for ever: the
    // macro is stopped after a while, which lets it go, so that the test
    // fails rather than hangs.
    std::atomic<bool> ended { false };
    std::atomic<bool> stopped { false };
    std::thread watchdog([&ended, &stopped, player = ZENTVQMacroPlayerSingleton::getInstance()] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended.load() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended.load()) {
            stopped = true;
            player->requestExit();
        }
    });
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (running && std::chrono::steady_clock::now() < end) {
        running = m_application->processPendingMessages();
    }
    ended = true;
    watchdog.join();
    EXPECT_FALSE(stopped.load()) << "a box waited for an answer the macro does not have";
    EXPECT_FALSE(running) << "the run did not end";
    std::size_t damaged = 0;
    std::string damagedText;
    ZENTVQInstanceSphere::getLoadFailureText(ZENTString(scan), false).toStdString(damagedText);
    for (const auto& box : win::headless::takeMessageBoxRecords()) {
        damaged += box.text == damagedText ? 1 : 0;
    }
    EXPECT_EQ(damaged, 1u);
    m_application.reset();
    const std::string log = LogFile::readLog();
    EXPECT_NE(log.find(std::string(ZENTVQInstanceSphere::damagedFileText)
                  + "\": with no screen it takes the answer OK at once"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("warning Macro Player has no answer for the box \"" + scan + " could not be loaded."),
        std::string::npos)
        << log;
}

// The colour-map library's names, in index order.
std::vector<std::string> colourMapNames()
{
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    std::vector<std::string> names;
    for (std::uint32_t m = 0; m < library->getNumberOfColourMaps(); ++m) {
        names.push_back(toStd(library->getColourMapName(m)));
    }
    return names;
}

// Writes a colour-map file holding one map of that name, through the
// program's serialiser from a library of its own.
void writeColourMapFile(const std::string& nativePath, const char* mapName)
{
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    ZENTCMapData map;
    map.setName(ZENTString(mapName));
    getProgrammableColourLUTFactory()->setColourMap(&map);
    ZENTVQColourMapFileSerialiserImpl().saveColourMaps(ZENTString(outside::path::toDriveForm(nativePath)));
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
}

TEST_F(ZENTVQApplicationStartTest, TheColourMapsOfTheProgramFolderJoinTheLibraryInNameOrderUnchanged)
{
    std::filesystem::create_directories(m_program + "/colour_maps");
    writeColourMapFile(m_program + "/colour_maps/rainbow.cmap.tif", "Rainbow");
    writeColourMapFile(m_program + "/colour_maps/Bone.CMAP.TIF", "Bone");
    startApplication();
    EXPECT_EQ(colourMapNames(), (std::vector<std::string> { "Default", "Bone", "Rainbow" }));
    EXPECT_FALSE(getProgrammableColourLUTFactory()->getIsChanged());
}

TEST_F(ZENTVQApplicationStartTest, WithoutAColourMapFolderTheLibraryHoldsTheDefaultMapAlone)
{
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    startApplication();
    EXPECT_EQ(colourMapNames(), (std::vector<std::string> { "Default" }));
    EXPECT_FALSE(getProgrammableColourLUTFactory()->getIsChanged());
}

} // namespace

} // namespace WINVQ_TEST_FILE
