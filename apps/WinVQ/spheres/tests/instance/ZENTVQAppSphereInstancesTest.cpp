// The application sphere's scan instances in a started program: new C-scan
// on the simulated board with the self-checks dialog, new T-scan, load, the
// command-line file, save and close with the save question, and the
// buttons of the application dialog.
//
// The spheres an instance builds are the instance tests' small spheres.
// Two things the program does not have yet are stood in for: the
// instance's own save (TestAppSphere::saveInstance, scripted) and a T-scan
// that reports its memory bad.
#include "InstanceSphereTestSupport.h"

#include "CScanSetFileSupport.h"

#include "../../../acquisition/tests/ExceptionCountSupport.h"

#include "ZENTControl.h"
#include "ZENTEditBox.h"
#include "ZENTFile.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTestThrow.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "ZENTVQSelfChecksDialog.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanSphere.h"

#include "MfcWnd.h"
#include "SimBoardRegistry.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

// What the stand-ins saw.
struct Journal {
    int dialogsMade = 0;
    int dialogsDestroyed = 0;
    std::vector<std::size_t> reportsAtEnd; // each dialog's reports when it went
    int saves = 0;
    std::function<ZENTException*()> saveFailure; // null: the save succeeds
    bool memoryBad = false;
    void reset() { *this = Journal(); }
};
Journal record;

// The real dialog, counted.
class CountedSelfChecksDialog : public ZENTVQSelfChecksDialog {
public:
    CountedSelfChecksDialog() { ++record.dialogsMade; }
    ~CountedSelfChecksDialog() override
    {
        ++record.dialogsDestroyed;
        record.reportsAtEnd.push_back(getNumberOfLines());
    }
};

// The application sphere with the instance's save and the T-scan memory
// answer stood in for.
class TestAppSphere : public ZENTVQAppSphere {
protected:
    void saveInstance(ZENTVQInstanceSphere& instance) override
    {
        (void)instance;
        ++record.saves;
        if (record.saveFailure) {
            throw record.saveFailure();
        }
    }
    bool getIsTScanMemoryBad(ZENTVQInstanceSphere& instance) override
    {
        (void)instance;
        return record.memoryBad;
    }
};

class ZENTVQAppSphereInstancesTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        record.reset();
        ZENTVQAppSphere::setShowSelfChecks(true);
        // The stand-ins' rows go first: the first row of a name wins.
        m_scope.reset();
        m_registry = std::make_unique<ZENTTestRegistry>(ZENTTestRegistry::Rows::None);
        m_registry->addName<TestAppSphere>("ZENTVQAppSphere");
        m_registry->addName<CountedSelfChecksDialog>("ZENTVQSelfChecksDialog");
        addStandIns(*m_registry);
        WinVQStartTest::addStartRows(*m_registry);
        m_scope = std::make_unique<WinVQTest::ScopedRegistry>(m_registry.get());
    }

    void TearDown() override
    {
        zenttn::clearFailures();
        Fixture::TearDown();
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    // Further stand-ins of a derived fixture, ahead of the program's rows.
    virtual void addStandIns(ZENTTestRegistry& registry) { (void)registry; }

    ZENTVQAppSphere& app() { return *m_application->getAppSphere(); }

    // Starts with a system INI file of exactly this text (the automatic
    // logon in front) and the command line as the platform hands it over.
    void startWith(const std::string& systemINI, const std::string& commandLine)
    {
        WinVQStartTest::writeBytes(m_program + "/ini_files/WinVQSystem.eini",
            WinVQStartTest::scrambled(std::string(WinVQStartTest::automaticLogonKeys) + "\r\n" + systemINI));
        m_registry->add<ZENTVQMasterState, ZENTVQMasterState>();
        m_registry->add<ZENTVQInstanceState, ZENTVQInstanceState>();
        m_registry->add<ZENTVQSharedState, ZENTVQSharedState>();
        m_registry->add<ZENTVQWizardState, ZENTVQWizardState>();
        addTestSphereRows(*m_registry);
        makeApplication().setCommandLine(ZENTString(commandLine));
        m_application->init();
        ASSERT_TRUE(pumpUntil([this] { return m_application->getAppSphere()->getAppDialog() != nullptr; }));
    }
    void setSystemINIValue(const char* section, const char* key, const std::string& value)
    {
        app().getSystemINIFile()->setString(ZENTString(section), ZENTString(key), ZENTString(value));
    }

    // A button of the application bar, as the user would press it: the
    // command's setting posted to the user-interface thread and delivered.
    void press(std::int32_t settingIndex)
    {
        app().dispatchPostedSetting(ZENTVQSetting(1, settingIndex, ZENTVQAppSphere::unitMessage, true));
    }
    bool enabled(std::int32_t settingIndex)
    {
        auto* control = dynamic_cast<ZENTControl*>(app().getAppDialog()->findWidget(settingIndex));
        return control != nullptr && !control->getIsDisabled();
    }
    // New C-scan, New T-scan, Load, Save, Close.
    std::vector<bool> buttons()
    {
        std::vector<bool> states;
        for (std::int32_t index : { ZENTVQAppSphere::indexNewCScan, ZENTVQAppSphere::indexNewTScan,
                 ZENTVQAppSphere::indexLoad, ZENTVQAppSphere::indexSave, ZENTVQAppSphere::indexClose }) {
            states.push_back(enabled(index));
        }
        return states;
    }
    // Runs the message loop until the application quits; false when it
    // did not within the time.
    bool runsToTheEnd()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (!m_application->processPendingMessages()) {
                return true;
            }
        }
        return false;
    }
    void setSaveBeforeExit(const std::string& value) { setSystemINIValue("CScan", "SaveBeforeExit", value); }
    // The save question's text.
    static constexpr const char* question = "Do you want to save the scan before it is closed?";

    // A waveform file of an empty store, which the instance loads as a
    // scan of mode 2.
    std::string writeWaveform(const std::string& name)
    {
        ZENTVQGenericDataStore store;
        ZENTSmartPointer2<ZENTVQQuenlarFileFormatCODEC> codec(
            createFromClassFactory<ZENTVQQuenlarFileFormatCODEC>(globalClassFactory));
        if (!codec->save(store, ZENTString(drive(name)))) {
            // Not a waveform the codec can read back: junk of that name,
            // which the instance opens after saying it could not read it.
            WinVQStartTest::writeBytes(native(name), "not a waveform");
        }
        return drive(name);
    }
};

using Boxes = std::vector<outside::win::MessageBoxRecord>;

TEST_F(ZENTVQAppSphereInstancesTest, FirstNewCScanShowsTheSelfChecksDialogWhileTheBoardInitialisesLaterOnesNone)
{
    start();
    EXPECT_EQ(nullptr, ZENTVQAppSphere::getSelfChecksDialog());
    press(ZENTVQAppSphere::indexNewCScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(2, app().getInstance(0)->getInstanceSphereIndex());
    EXPECT_EQ(1, app().getInstance(0)->getInstanceMode());
    // The board's steps reached the dialog as the board was set up, and
    // the dialog went when the set-up succeeded.
    EXPECT_EQ(1, record.dialogsMade);
    ASSERT_EQ(1, record.dialogsDestroyed);
    // The driver reports each of its nine steps twice: checking, then the
    // result.
    EXPECT_EQ(18u, record.reportsAtEnd[0]);
    EXPECT_EQ(nullptr, ZENTVQAppSphere::getSelfChecksDialog());
    EXPECT_FALSE(ZENTVQAppSphere::getShowSelfChecks());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    // The live C-scan's shared settings receive the board's events.
    EXPECT_NE(nullptr, app().getSharedNegotiator());
    EXPECT_EQ((std::vector<bool> { false, false, false, false, true }), buttons());

    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ(nullptr, app().getSharedNegotiator());
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
    // The board stays taken; the second set-up shows no dialog.
    press(ZENTVQAppSphere::indexNewCScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(1, record.dialogsMade);
    app().getInstance(0)->suppressDefaultSettingsSave();
}

// The board the live C-scan took, as the program's board.
::ZENTTarnelBoard* liveBoard(ZENTVQAppSphere& app)
{
    return app.getBoardEnumerator() == nullptr
        ? nullptr
        : dynamic_cast<::ZENTTarnelBoard*>(app.getBoardEnumerator()->getBoard(0));
}

// Whether a log entry holds the text.
bool logged(const std::u16string& text)
{
    for (const auto& entry : ZENTLogEntryCapture::entries()) {
        if (entry.second.find(text) != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

// Where the first call of the driver function after the log's start is;
// the log's size when there is none.
std::size_t firstCall(
    const std::vector<zenttn::TNCall>& calls, const std::string& function, const std::vector<std::int64_t>& arguments)
{
    std::size_t at = 0;
    while (at < calls.size() && !(calls[at].function == function && calls[at].arguments == arguments)) {
        ++at;
    }
    return at;
}

TEST_F(ZENTVQAppSphereInstancesTest, EachNewCScanMonitorsTheBoardForItsInstanceUntilTheInstanceCloses)
{
    start();
    setSystemINIValue("CScan", "LogCRC", "summary");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press(ZENTVQAppSphere::indexNewCScan);
        ASSERT_EQ(1u, app().getNumberOfInstances());
        ::ZENTTarnelBoard* board = liveBoard(app());
        ASSERT_NE(nullptr, board);
        // Monitoring made the button watcher before the listener was
        // handed over: the listener reached it.
        ZENTTNWPButton* button = board->getWPButton();
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(&app().getBoardEventCallback(), button->getListener());
        EXPECT_NE(nullptr, board->getDelayNormalisation());

        ZENTLogEntryCapture log;
        press(ZENTVQAppSphere::indexClose);
        EXPECT_EQ(0u, app().getNumberOfInstances());
        EXPECT_EQ(nullptr, board->getWPButton()) << "nothing polls the button without an instance";
        EXPECT_EQ(nullptr, board->getDelayNormalisation());
        EXPECT_TRUE(logged(u"Transfer Statistics\n===")) << "the statistics closed as monitoring stops";
    }
}

TEST_F(ZENTVQAppSphereInstancesTest, AtTheEndTheBoardStopsMonitoringBeforeItIsShutDown)
{
    start();
    setSystemINIValue("CScan", "LogCRC", "summary");
    press(ZENTVQAppSphere::indexNewCScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    app().getInstance(0)->suppressDefaultSettingsSave();
    ZENTLogEntryCapture log;
    zenttn::clearCallLog();
    // The program ends with the live C-scan open.
    m_application.reset();
    const std::vector<zenttn::TNCall> calls = zenttn::getCallLog();
    const std::size_t stopped = firstCall(calls, "TN_SetDIBoardState", { 0, 0 });
    const std::size_t released = firstCall(calls, "TN_Uninitialise", { 0 });
    ASSERT_LT(released, calls.size()) << "the card was released";
    EXPECT_LT(stopped, released) << "monitoring stops first";
    EXPECT_TRUE(logged(u"Transfer Statistics\n==="));
}

// The exceptions counted but those of the instance's default files, which
// a first run does not have yet and the instance reads only if they exist.
std::vector<std::string> exceptionsBeyondFirstRunFiles(const ExceptionCount& exceptions)
{
    std::vector<std::string> beyond;
    for (const std::string& text : exceptions.getTexts()) {
        bool firstRunFile = false;
        for (const char* file : { "cscandef.vq2", "colourmapdef.cmap.tif", "def.cmapvq2", "tscandef.vq2" }) {
            firstRunFile = firstRunFile
                || (text.find(std::string("\\") + file + "' Mode=Read Cause='Not found'") != std::string::npos);
        }
        if (!firstRunFile) {
            beyond.push_back(text);
        }
    }
    return beyond;
}

TEST_F(ZENTVQAppSphereInstancesTest, NewCScanAndAQuickNormalisationOverTheProgramsSpheresMakeNoException)
{
    startWithProgramSpheres();
    {
        ExceptionCount exceptions;
        press(ZENTVQAppSphere::indexNewCScan);
        ASSERT_EQ(1u, app().getNumberOfInstances());
        EXPECT_EQ(1, app().getInstance(0)->getInstanceMode());
        EXPECT_EQ(std::vector<std::string> {}, exceptionsBeyondFirstRunFiles(exceptions)) << "New C-scan";
    }
    // A quick normalisation of the live instance, at once.
    const std::int32_t instance = app().getInstance(0)->getInstanceSphereIndex();
    ExceptionCount exceptions;
    app().dispatchPostedSetting(ZENTVQSetting(instance, 795, 5, 0.0)); // QuickNormDelay, s
    app().dispatchPostedSetting(
        ZENTVQSetting(instance, ::ZENTVQSharedSphere::indexQuickNorm, ZENTVQAppSphere::unitMessage, true));
    headless::takeMessageBoxRecords();
    EXPECT_EQ(std::vector<std::string> {}, exceptions.getTexts()) << "quick normalisation";
    EXPECT_EQ(0u, exceptions.get());
    app().getInstance(0)->suppressDefaultSettingsSave();
}

// The program's timer factory, except that the water-pump button's window
// timer cannot be started.
class ButtonRefusingTimerFactory : public ZENTTimerFactoryMFC {
public:
    void addListener(ZENTTimerListener* listener) override
    {
        if (dynamic_cast<ZENTTNWPButton*>(listener) != nullptr) {
            throw new ZENTExceptionTimerFactoryAddListenerFail;
        }
        ZENTTimerFactoryMFC::addListener(listener);
    }
};

class ZENTVQAppSphereInstancesRefusedButtonTest : public ZENTVQAppSphereInstancesTest {
protected:
    void addStandIns(ZENTTestRegistry& registry) override
    {
        registry.addName<ButtonRefusingTimerFactory>("ZENTTimerFactory");
    }
};

TEST_F(ZENTVQAppSphereInstancesRefusedButtonTest, MonitoringThatCannotStartLeavesTheLiveCScanOpenAndIsLogged)
{
    start();
    press(ZENTVQAppSphere::indexNewCScan);
    ASSERT_EQ(1u, app().getNumberOfInstances()) << "the scan does not depend on the button";
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    std::ifstream in(dataFolderFile("syslog.txt"), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos,
        log.find("ZENTVQAppSphere: starting the board's monitoring failed: ZENTExceptionTimerFactoryAddListenerFail"))
        << log;
    ::ZENTTarnelBoard* board = liveBoard(app());
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(nullptr, board->getWPButton());
    EXPECT_NE(nullptr, board->getDelayNormalisation()) << "made before the button";
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ(nullptr, board->getDelayNormalisation()) << "what monitoring made goes with the instance";
}

TEST_F(ZENTVQAppSphereInstancesTest, SelfCheckStepsGoToTheOpenDialogAndAreDroppedWithoutOne)
{
    start();
    ZENTVQAppSphere::onInitialisationStatus(ZENTString("Nobody listens"), 1);
    app().openSelfChecksDialog();
    ZENTVQSelfChecksDialog* dialog = ZENTVQAppSphere::getSelfChecksDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->getIsVisible());
    EXPECT_EQ(app().getMainWindow(), dialog->getParent());
    ZENTVQAppSphere::onInitialisationStatus(ZENTString("Checking firmware"), 2);
    ASSERT_EQ(1u, dialog->getNumberOfLines());
    const std::string shown = toStd(dialog->getBox()->getEditBox()->getText());
    EXPECT_NE(std::string::npos, shown.find("Checking firmware")) << shown;
    app().closeSelfChecksDialog();
    EXPECT_EQ(nullptr, ZENTVQAppSphere::getSelfChecksDialog());
    EXPECT_EQ(1, record.dialogsDestroyed);
    // A second close is harmless.
    app().closeSelfChecksDialog();
    EXPECT_EQ(1, record.dialogsDestroyed);
}

TEST_F(ZENTVQAppSphereInstancesTest, FirstNewCScanWhoseDriverFailsShowsNoBoxKeepsTheDialogAndTheNextShowsAFreshOne)
{
    start();
    zenttn::setFailure("TN_InitialiseNonSequenced", 5, "The card did not answer", 1);
    press(ZENTVQAppSphere::indexNewCScan);
    // The failure was the driver's: told by the dialog alone.
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(0u, app().getNumberOfInstances());
    ASSERT_NE(nullptr, ZENTVQAppSphere::getSelfChecksDialog());
    const std::size_t lastReports = ZENTVQAppSphere::getSelfChecksDialog()->getNumberOfLines();
    EXPECT_EQ(1, record.dialogsMade);
    EXPECT_EQ(0, record.dialogsDestroyed);
    EXPECT_TRUE(ZENTVQAppSphere::getShowSelfChecks());
    // The buttons stay as they were.
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());

    zenttn::clearFailures();
    press(ZENTVQAppSphere::indexNewCScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(2, record.dialogsMade);
    ASSERT_EQ(2, record.dialogsDestroyed);
    // The first went with what it had; the fresh one saw all nine steps.
    EXPECT_EQ(lastReports, record.reportsAtEnd[0]);
    EXPECT_EQ(18u, record.reportsAtEnd[1]);
    EXPECT_EQ(nullptr, ZENTVQAppSphere::getSelfChecksDialog());
    EXPECT_FALSE(ZENTVQAppSphere::getShowSelfChecks());
    app().getInstance(0)->suppressDefaultSettingsSave();
}

TEST_F(ZENTVQAppSphereInstancesTest, WithoutABoardNewCScanSaysSoAndClosingAnInstanceLeavesItDisabled)
{
    zenttn::forgetCards();
    simboard::SimBoardRegistry::getInstance().configure({});
    start();
    const bool disabledAtStart = !enabled(ZENTVQAppSphere::indexNewCScan);
    press(ZENTVQAppSphere::indexNewCScan);
    const Boxes missing = headless::takeMessageBoxRecords();
    press(ZENTVQAppSphere::indexNewTScan);
    const std::size_t opened = app().getNumberOfInstances();
    press(ZENTVQAppSphere::indexClose);
    const bool disabledAfterClose = !enabled(ZENTVQAppSphere::indexNewCScan);
    zenttn::forgetCards();
    simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });

    EXPECT_TRUE(disabledAtStart);
    ASSERT_EQ(1u, missing.size());
    EXPECT_NE(std::string::npos, missing[0].text.find("ZENTExceptionVQAppSphereMissingAcquisitionBoard"));
    EXPECT_EQ(0, record.dialogsMade);
    EXPECT_EQ(1u, opened);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_TRUE(disabledAfterClose);
    EXPECT_TRUE(enabled(ZENTVQAppSphere::indexNewTScan));
    EXPECT_TRUE(enabled(ZENTVQAppSphere::indexLoad));
}

TEST_F(ZENTVQAppSphereInstancesTest, NewTScanOpensOneInstanceAndTheFirstCloseReturnsTheSecondEnds)
{
    start();
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    ZENTVQInstanceSphere* instance = app().getInstance(0);
    EXPECT_EQ(2, instance->getInstanceSphereIndex());
    EXPECT_EQ(4, instance->getInstanceMode());
    EXPECT_EQ(0u, app().getActiveInstancePosition());
    EXPECT_EQ((std::vector<bool> { false, false, false, true, true }), buttons());
    EXPECT_EQ(0, record.dialogsMade); // a T-scan takes no board

    // "data" and nothing scanned: closed without a question.
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_TRUE(app().getMainWindow()->getIsShown());
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
    // The next instance gets index 2 again: the list is empty.
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(2, app().getInstance(0)->getInstanceSphereIndex());
    press(ZENTVQAppSphere::indexClose);

    // With none open Close ends the program, asking nothing.
    press(ZENTVQAppSphere::indexClose);
    EXPECT_TRUE(runsToTheEnd());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQAppSphereInstancesTest, ClosesAfterTheOneThatEndsTheProgramDoNothing)
{
    // A macro that plays Close over and over while the program is busy
    // queues many of them: only the first may ask to end, or the quit sits
    // behind an ever longer queue of closes.
    start();
    for (int i = 0; i < 5; ++i) {
        press(ZENTVQAppSphere::indexClose);
    }
    EXPECT_TRUE(app().getMainWindow()->getIsShown());
    EXPECT_TRUE(runsToTheEnd());
    int quitsLeft = 0;
    outside::win::ThreadMessage message;
    while (outside::win::peekMessage(message, true)) {
        quitsLeft += message.message == outside::win::messageQuit ? 1 : 0;
    }
    // The one quit taken is left flagged for the outer loop; none more.
    EXPECT_EQ(1, quitsLeft);
}

TEST_F(ZENTVQAppSphereInstancesTest, SaveBeforeExitDecidesWhetherCloseAsks)
{
    struct Case {
        const char* value;
        bool asks;
    };
    // Compared exactly: only "never" spares the question; "data" asks with
    // unsaved data only (a new T-scan has none).
    start();
    for (const Case& c : { Case { "never", false }, Case { "data", false }, Case { "Never", true },
             Case { "always", true }, Case { "", true } }) {
        SCOPED_TRACE(c.value);
        setSaveBeforeExit(c.value);
        press(ZENTVQAppSphere::indexNewTScan);
        ASSERT_EQ(1u, app().getNumberOfInstances());
        headless::takeMessageBoxRecords();
        headless::scriptMessageBoxAnswer(outside::win::idNo);
        press(ZENTVQAppSphere::indexClose);
        const Boxes boxes = headless::takeMessageBoxRecords();
        EXPECT_EQ(0u, app().getNumberOfInstances());
        ASSERT_EQ(c.asks ? 1u : 0u, boxes.size());
        if (c.asks) {
            EXPECT_EQ(question, boxes[0].text);
        }
        EXPECT_EQ(0, record.saves);
        headless::resetMessageBoxes();
    }
}

// With "data", a T-scan whose sets changed since it was made is work the
// operator would lose: Close asks, and No closes without saving.
TEST_F(ZENTVQAppSphereInstancesTest, ClosingAChangedTScanAsksWithData)
{
    // The program's own T-scan sphere.
    start("", { ZENTVQInstanceSphere::kindTScan });
    setSaveBeforeExit("data");
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    ZENTVQInstanceSphere& instance = *app().getInstance(0);
    auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(instance.getSphere(ZENTVQInstanceSphere::kindTScan, 0));
    ASSERT_NE(nullptr, tScan);
    EXPECT_FALSE(instance.getHasUnsavedData());
    tScan->setHasUnsavedChanges(true);
    EXPECT_TRUE(instance.getHasUnsavedData());
    headless::takeMessageBoxRecords();
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    press(ZENTVQAppSphere::indexClose);
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(question, boxes[0].text);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ(0, record.saves);
}

TEST_F(ZENTVQAppSphereInstancesTest, CancelToTheSaveQuestionKeepsTheInstanceAndTheButtons)
{
    start();
    setSaveBeforeExit("always");
    press(ZENTVQAppSphere::indexNewTScan);
    const std::vector<bool> before = buttons();
    headless::scriptMessageBoxAnswer(outside::win::idCancel);
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    EXPECT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(before, buttons());
    EXPECT_TRUE(app().getMainWindow()->getIsShown());
    EXPECT_EQ(0, record.saves);
}

TEST_F(ZENTVQAppSphereInstancesTest, TheFramesCloseRequestAsksTooAndCancelKeepsWindowAndInstance)
{
    start();
    setSaveBeforeExit("always");
    press(ZENTVQAppSphere::indexNewTScan);
    auto* frame = dynamic_cast<outside::mfc::CWnd*>(app().getMainWindow()->getMessageHandler());
    ASSERT_NE(nullptr, frame);
    headless::scriptMessageBoxAnswer(outside::win::idCancel);
    frame->SendMessage(outside::mfc::WM_CLOSE, 0, 0);
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(question, boxes[0].text);
    EXPECT_EQ(1u, app().getNumberOfInstances());
    EXPECT_NE(nullptr, frame->m_hWnd);
    EXPECT_TRUE(app().getMainWindow()->getIsShown());
}

TEST_F(ZENTVQAppSphereInstancesTest, YesSavesThenCloses)
{
    start();
    setSaveBeforeExit("always");
    press(ZENTVQAppSphere::indexNewTScan);
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(1, record.saves);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
}

TEST_F(ZENTVQAppSphereInstancesTest, AFailedSaveIsAlwaysShownAndKeepsTheInstanceOpenWhenClosing)
{
    struct Case {
        const char* name;
        std::function<ZENTException*()> failure;
        const char* shown; // part of the box's text
    };
    const Case cases[] = {
        { "bad path",
            [] {
                return new ZENTExceptionFileError(ZENTString("Q:\\scan.cscan.tif"), ZENTFileMode(true, false),
                    ZENTString("Bad path"), static_cast<int>(ZENTFile::errorBadPath));
            },
            "Q:\\scan.cscan.tif could not be written.\nThe folder Q:\\ does not exist." },
        { "disk full",
            [] {
                return new ZENTExceptionFileError(ZENTString("C:\\scan.cscan.tif"), ZENTFileMode(true, false),
                    ZENTString("Disk full"), static_cast<int>(ZENTFile::errorFull));
            },
            "C:\\scan.cscan.tif could not be written.\nThe disk is full." },
        { "no permission",
            [] {
                return new ZENTExceptionFileError(ZENTString("C:\\scan.cscan.tif"), ZENTFileMode(true, false),
                    ZENTString("Access denied"), static_cast<int>(ZENTFile::errorOther));
            },
            "Writing in the folder C:\\ was refused: no permission" },
        { "other", [] { return new ZENTExceptionVQAppSphereMissingInstance; },
            "ZENTExceptionVQAppSphereMissingInstance" },
    };
    start();
    setSaveBeforeExit("always");
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.saveFailure = c.failure;
        press(ZENTVQAppSphere::indexSave);
        Boxes boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].text.find(c.shown)) << boxes[0].text;

        // Yes to the question, and the save fails: the scan stays open.
        headless::scriptMessageBoxAnswer(outside::win::idYes);
        press(ZENTVQAppSphere::indexClose);
        boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(question, boxes[0].text);
        EXPECT_NE(std::string::npos, boxes[1].text.find(c.shown)) << boxes[1].text;
        EXPECT_EQ(1u, app().getNumberOfInstances());
        EXPECT_TRUE(app().getMainWindow()->getIsShown());
    }
}

TEST_F(ZENTVQAppSphereInstancesTest, SaveNeedsExactlyOneInstance)
{
    start();
    press(ZENTVQAppSphere::indexSave);
    EXPECT_EQ(0, record.saves);
    press(ZENTVQAppSphere::indexNewTScan);
    press(ZENTVQAppSphere::indexSave);
    EXPECT_EQ(1, record.saves);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQAppSphereInstancesTest, AMissingINIKeyInCloseShowsTheMainWindowAgainBeforeTheError)
{
    // The product's file without the question's text.
    std::string ini = WinVQStartTest::productSystemINI();
    const std::string line = std::string("SaveBeforeExit = \"") + question + "\"";
    const auto at = ini.find(line);
    ASSERT_NE(std::string::npos, at);
    ini.erase(at, line.size());
    startWith(ini, "");
    setSaveBeforeExit("always");
    press(ZENTVQAppSphere::indexNewTScan);
    headless::takeMessageBoxRecords();
    press(ZENTVQAppSphere::indexClose);
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size()); // the lookup's failure, in the generic box
    EXPECT_TRUE(app().getMainWindow()->getIsShown());
    EXPECT_EQ(1u, app().getNumberOfInstances());
}

TEST_F(ZENTVQAppSphereInstancesTest, ATScanWhoseMemoryWentBadIsClosedWithAWarningAndTheProgramEnds)
{
    start();
    setSaveBeforeExit("never");
    press(ZENTVQAppSphere::indexNewTScan);
    record.memoryBad = true;
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The T-scan memory is not sound: the scan is closed and the program ends.", boxes[0].text);
    EXPECT_TRUE(runsToTheEnd());
}

TEST_F(ZENTVQAppSphereInstancesTest, LoadWithCancelShowsNothingAndOpensNothing)
{
    start();
    headless::setFileDialogRecording(true);
    headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {});
    press(ZENTVQAppSphere::indexLoad);
    const auto dialogs = headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Open a file", dialogs[0].request.title);
    // The scan files: C-scan, ABC-scan, T-scan (and the combined filter).
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.cscan.tif"));
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.tscan.tif"));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
}

TEST_F(ZENTVQAppSphereInstancesTest, LoadOfAMissingNameShowsTheInvalidFileNameBox)
{
    start();
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive(""), { "gone.cscan.tif" }, 0 });
    press(ZENTVQAppSphere::indexLoad);
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The file name is not valid.", boxes[0].text);
    EXPECT_EQ(0u, app().getNumberOfInstances());
}

// A scan file cut short, as a copy that stopped part-way leaves it: one box
// names the file and says it is damaged, and nothing is opened.
TEST_F(ZENTVQAppSphereInstancesTest, LoadOfAScanFileCutShortShowsOneBoxThatSaysItIsDamaged)
{
    start();
    CScanSetFile::write(ZENTString(drive("whole.cscan.tif")), 120, 64, 1.0, 3);
    const std::string whole = WinVQStartTest::readBytes(native("whole.cscan.tif"));
    ASSERT_GT(whole.size(), 40000u);
    WinVQStartTest::writeBytes(native("cut.cscan.tif"), whole.substr(0, 20000));
    headless::takeMessageBoxRecords();
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive(""), { "cut.cscan.tif" }, 0 });
    press(ZENTVQAppSphere::indexLoad);
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(
        drive("cut.cscan.tif") + " could not be loaded.\n" + ZENTVQInstanceSphere::damagedFileText, boxes[0].text);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
}

TEST_F(ZENTVQAppSphereInstancesTest, LoadOfAnExistingFileOpensItAndLeavesOnlySaveAndClose)
{
    start();
    const std::string path = writeWaveform("run1.wfm");
    headless::takeMessageBoxRecords();
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive(""), { "run1.wfm" }, 0 });
    press(ZENTVQAppSphere::indexLoad);
    headless::takeMessageBoxRecords(); // what the instance says about the file is its own
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(path, toStd(app().getInstance(0)->getFileName()));
    EXPECT_EQ(2, app().getInstance(0)->getInstanceMode());
    EXPECT_EQ((std::vector<bool> { false, false, false, true, true }), buttons());
}

// Little-endian TIFF bytes: one directory at offset 8 with the entries
// (tag, type, count, value), its next-directory offset, then some pixels.
std::string le16(std::uint32_t v)
{
    return std::string { char(v & 0xFF), char((v >> 8) & 0xFF) };
}
std::string le32(std::uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string littleTIFF(const std::vector<std::array<std::uint32_t, 4>>& entries, std::uint32_t next = 0)
{
    std::string bytes = std::string("II*\0", 4) + le32(8) + le16(std::uint32_t(entries.size()));
    for (const auto& e : entries) {
        bytes += le16(e[0]) + le16(e[1]) + le32(e[2]) + le32(e[3]);
    }
    return bytes + le32(next) + std::string(64, '\x40');
}
// A picture of w x h 8-bit samples of spp channels, as a drawing program
// writes it; kind adds the program's directory-kind tag.
std::string pictureTIFF(
    std::uint32_t w, std::uint32_t h, std::uint32_t spp, std::uint32_t kind = 0, std::uint32_t next = 0)
{
    std::vector<std::array<std::uint32_t, 4>> entries
        = { { 256, 4, 1, w }, { 257, 4, 1, h }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 }, { 262, 3, 1, spp == 3 ? 2u : 1u },
              { 273, 4, 1, 200 }, { 277, 3, 1, spp }, { 278, 4, 1, h }, { 279, 4, 1, w * h * spp } };
    if (kind != 0) {
        entries.push_back({ 65077, 4, 1, kind });
    }
    return littleTIFF(entries, next);
}

TEST_F(ZENTVQAppSphereInstancesTest, AnInstanceWhoseSetUpFailsIsDeletedAndShownButtonsUnchanged)
{
    // Made as a C-scan file of the program, but holding no C-scan: the
    // instance refuses it in init.
    start();
    WinVQStartTest::writeBytes(native("empty.cscan.tif"), pictureTIFF(2, 2, 1, 3));
    headless::takeMessageBoxRecords();
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive(""), { "empty.cscan.tif" }, 0 });
    press(ZENTVQAppSphere::indexLoad);
    const Boxes boxes = headless::takeMessageBoxRecords();
    EXPECT_EQ(0u, app().getNumberOfInstances());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
}

// The program's own files that hold no scan (settings, gate, TCG and
// colour-map files) and a picture of another program, each renamed as a
// C-scan and as an ABC-scan file and chosen with Load: one box says the
// file is not a scan file, and no instance is opened.
TEST_F(ZENTVQAppSphereInstancesTest, LoadingAFileWithoutAScansPagesSaysItIsNotAScanFile)
{
    start();
    using Content = ZENTVQIFDSerialiserFactory::FileContent;
    const auto settingsFile = [this](const char* name, std::uint32_t contents) {
        CScanSetFile::writeSettings(ZENTString(drive(name)), contents);
        return WinVQStartTest::readBytes(native(name));
    };
    const struct {
        const char* kind;
        std::string bytes;
    } files[] = {
        { "settings", settingsFile("made.vq2", Content::FileContentSettings) },
        { "gate", settingsFile("made.gat", Content::FileContentGates) },
        { "TCG", settingsFile("made.tcg", Content::FileContentTCG) },
        { "colour map",
            WinVQStartTest::readBytes(
                (WinVQStartTest::builtProgramFolder() / "colour_maps" / "standard.cmap.tif").string()) },
        { "picture", pictureTIFF(4, 4, 3) },
    };
    for (const auto& file : files) {
        ASSERT_GT(file.bytes.size(), 8u) << file.kind;
        for (const char* suffix : { ".cscan.tif", ".abcscan.tif" }) {
            const std::string name = std::string(file.kind) + suffix;
            SCOPED_TRACE(name);
            WinVQStartTest::writeBytes(native(name), file.bytes);
            headless::takeMessageBoxRecords();
            headless::scriptFileDialogAnswer(
                outside::win::FileDialogAnswer { outside::win::idOk, drive(""), { name }, 0 });
            press(ZENTVQAppSphere::indexLoad);
            const Boxes boxes = headless::takeMessageBoxRecords();
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ("The file " + drive(name) + " is not a scan file of Vortaq 2.", boxes[0].text);
            EXPECT_EQ(0u, app().getNumberOfInstances());
        }
    }
}

TEST_F(ZENTVQAppSphereInstancesTest, RemovingAnIndexThatNoInstanceHasThrows)
{
    start();
    EXPECT_ZENT_THROW(app().removeInstanceSphere(2), ZENTExceptionVQAppSphereMissingInstance);
    ZENTVQInstanceSphere* first = app().createInstanceSphere();
    ZENTVQInstanceSphere* second = app().createInstanceSphere();
    EXPECT_EQ(2, first->getInstanceSphereIndex());
    EXPECT_EQ(3, second->getInstanceSphereIndex());
    EXPECT_EQ(&app(), first->getAppSphere());
    EXPECT_EQ(app().getMainWindow(), first->getMainWindow());
    // Neither has a visible view: the last one is active.
    EXPECT_EQ(1u, app().getActiveInstancePosition());
    first->suppressDefaultSettingsSave();
    second->suppressDefaultSettingsSave();
    app().removeInstanceSphere(2);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(second, app().getInstance(0));
    EXPECT_ZENT_THROW(app().removeInstanceSphere(2), ZENTExceptionVQAppSphereMissingInstance);
    app().removeInstanceSphere(3);
    EXPECT_EQ(0u, app().getNumberOfInstances());
}

class ZENTVQAppSphereInstancesCommandLineTest : public ZENTVQAppSphereInstancesTest {
protected:
    void startWith(const std::string& commandLine)
    {
        ZENTVQAppSphereInstancesTest::startWith(WinVQStartTest::productSystemINI(), commandLine);
    }
};

TEST_F(ZENTVQAppSphereInstancesCommandLineTest, AnExistingFileIsOpenedRightAfterLogon)
{
    const std::string path = writeWaveform("night shift.wfm");
    startWith("\"" + path + "\"");
    headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, app().getNumberOfInstances());
    EXPECT_EQ(path, toStd(app().getInstance(0)->getFileName()));
    EXPECT_EQ((std::vector<bool> { false, false, false, true, true }), buttons());
}

TEST_F(ZENTVQAppSphereInstancesCommandLineTest, AMissingFileShowsTheInvalidFileNameBoxAndAnEmptyLineNothing)
{
    startWith("\"" + drive("gone.cscan.tif") + "\"");
    const Boxes boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The file name is not valid.", boxes[0].text);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    m_application.reset();
    WinVQProgram::discardApplicationMessages();
    startWith("");
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(0u, app().getNumberOfInstances());
}

TEST_F(ZENTVQAppSphereInstancesCommandLineTest, AFileThatIsNotAScanFileOfTheProgramGetsOneBoxAndNoInstance)
{
    const std::string ours = pictureTIFF(2, 2, 1, 3);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "rgb picture.cscan.tif", pictureTIFF(4, 4, 3) },
        { "grey picture.tscan.tif", pictureTIFF(4, 4, 1) },
        { "notes.cscan.tif", "These are notes, not a scan.\n" },
        { "cut short.cscan.tif", (ours + std::string(64, '\0')).substr(0, 100) },
        { "huge.cscan.tif", pictureTIFF(0xFFFFFFFFu, 0xFFFFFFFFu, 1) },
        { "loop.cscan.tif", pictureTIFF(4, 4, 1, 0, 8) },
        { "big endian.cscan.tif", std::string("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14) },
        { "no kind in the name.tif", ours },
        { "empty.cscan.tif", "" },
    };
    bool started = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (started) {
            m_application.reset();
            WinVQProgram::discardApplicationMessages();
        }
        started = true;
        WinVQStartTest::writeBytes(native(c.name), c.bytes);
        startWith("\"" + drive(c.name) + "\"");
        const Boxes boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("The file " + drive(c.name) + " is not a scan file of Vortaq 2.", boxes[0].text);
        EXPECT_EQ(0u, app().getNumberOfInstances());
        EXPECT_EQ((std::vector<bool> { true, true, true, false, true }), buttons());
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
