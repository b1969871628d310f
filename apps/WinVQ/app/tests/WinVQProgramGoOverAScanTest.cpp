// Go over a scan the operator holds, in the whole program: the application
// started in-process as main() starts it, on the headless display and one
// simulated board, logged on automatically. A finished scan not saved yet
// (Auto save off) is not replaced unasked: Go and F12 ask as Close does,
// and only No, or Yes with the scan written, let the next scan start; a click
// on Go after a question that was cancelled asks again. A loaded scan and a T-scan take no scan from F12, the Go button
// or a line that asks for the scan state directly.
#include "ScriptedUserSupport.h"

#include "ZENTTarnelBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanDialog.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t keyF12 = 0x7B;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;
constexpr std::int64_t applicationStateScanning = 2;
constexpr const char* question = "The scan is not saved. Do you want to save it before a new scan replaces it?";

class WinVQProgramGoOverAScan : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        headless::resetFileDialogs();
        m_folder = m_root + "/scans";
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
    }

    ZENTVQAppSphere& app() { return *m_application->getAppSphere(); }
    Instance& instance() { return *app().getInstance(0); }
    std::int64_t state() const { return stored(m_index, Instance::indexCScanStateMirror).getAsLong(); }
    std::string scanName()
    {
        std::string name;
        instance().getGenericDataStore()->getName().toStdString(name);
        return name;
    }

    // A New C-scan on the simulated board, set for a short scan on the
    // timed 1-D test map, and one scan taken (F12, F12) and not saved.
    void openAndScan()
    {
        Instance* made = openNewCScan();
        ASSERT_NE(nullptr, made);
        m_index = made->getInstanceSphereIndex();
        setUpShortTimedScan(m_index);
        pumpFor(std::chrono::milliseconds(300));
        headless::takeMessageBoxRecords();
        outside::display::headless::injectKey(keyF12);
        expectScanRunsAndStops();
    }
    // The scan that Go started comes to run; F12 stops it, and its end
    // leaves it not saved.
    void expectScanRunsAndStops()
    {
        ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        outside::display::headless::injectKey(keyF12);
        ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        ASSERT_TRUE(instance().getHasUnsavedData());
    }
    // Go Online, unless the set-up is online already.
    void goOnline()
    {
        if (stored(m_index, Instance::indexOnlineStateMirror).getBool()) {
            return;
        }
        send(ZENTVQSetting(m_index, Instance::indexOnlineButton, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return stored(m_index, Instance::indexOnlineStateMirror).getBool(); }));
        pumpFor(std::chrono::milliseconds(300));
    }
    void pressGo() { send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, messageUnit, true)); }
    void pressF12()
    {
        outside::display::headless::injectKey(keyF12);
        pumpFor(std::chrono::milliseconds(300));
    }
    // The file dialog of a save, answered OK with name or cancelled.
    void answerFileDialog(const std::string& name)
    {
        headless::scriptFileDialogAnswer(name.empty() ? outside::win::FileDialogAnswer {}
                                                      : outside::win::FileDialogAnswer { outside::win::idOk,
                                                          outside::path::toDriveForm(m_folder),
                                                          { name + ".cscan.tif" }, 0 });
    }
    // Nothing started: the state stays idle a while.
    void expectNoScanStarts()
    {
        EXPECT_FALSE(pumpUntil([&] { return state() != stateIdle; }, std::chrono::milliseconds(1500))) << state();
    }

    std::int32_t m_index = 0;
    std::string m_folder;
};

TEST_F(WinVQProgramGoOverAScan, GoOverAnUnsavedScanAsksAsCloseDoes)
{
    openAndScan();
    if (HasFatalFailure()) {
        return;
    }
    struct Case {
        const char* name;
        bool byKey; // F12, else the Go button
        int answer;
        std::string saveAs; // the file dialog's name after Yes; empty: cancelled
        bool starts;
    };
    const Case cases[] = {
        { "Cancel keeps the scan", false, outside::win::idCancel, "", false },
        { "Yes and the save cancelled", true, outside::win::idYes, "", false },
        { "Yes saves, then the scan starts", false, outside::win::idYes, "kept", true },
        { "No lets it go", true, outside::win::idNo, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goOnline();
        const std::string before = scanName();
        headless::takeMessageBoxRecords();
        headless::scriptMessageBoxAnswer(c.answer);
        if (c.answer == outside::win::idYes) {
            answerFileDialog(c.saveAs);
        }
        c.byKey ? pressF12() : pressGo();
        const auto boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(question, boxes[0].text);
        if (!c.saveAs.empty()) {
            EXPECT_TRUE(std::filesystem::exists(m_folder + "/" + c.saveAs + ".cscan.tif"));
        }
        if (!c.starts) {
            expectNoScanStarts();
            EXPECT_EQ(before, scanName());
            EXPECT_TRUE(instance().getHasUnsavedData());
            // The button is let go, ready for the next press.
            EXPECT_FALSE(stored(m_index, ZENTVQCScanSphere::indexStateButton).getBool());
            continue;
        }
        expectScanRunsAndStops();
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(0u, headless::getScriptedFileDialogAnswersLeft());
}

// The C-Scan tab's Go button itself, clicked with the pointer: a question
// cancelled (Cancel, which is also what Escape answers, or Yes and the file
// box cancelled) leaves the button up, and the very next click asks again.
TEST_F(WinVQProgramGoOverAScan, EveryClickOnGoAfterACancelledQuestionAsksAgain)
{
    openAndScan();
    if (HasFatalFailure()) {
        return;
    }
    goOnline();
    ZENTVQButtonSuggester* tab = instance().findSphereTab(Instance::kindCScan);
    ASSERT_NE(nullptr, tab);
    send(ZENTVQSetting(m_index, tab->getSettingIndex(), tab->getUnit(), true));
    ZENTVQSphere* sphere = instance().getSphere(Instance::kindCScan, 0);
    ASSERT_NE(nullptr, sphere);
    ZENTVQCScanDialog* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = dynamic_cast<ZENTVQCScanDialog*>(sphere->getControlDialog());
        return dialog != nullptr && dialog->getIsVisible();
    }));
    auto* go = dynamic_cast<ZENTVQButtonSuggester*>(dialog->findSuggester(ZENTVQCScanDialog::stateButtonSettingIndex));
    ASSERT_NE(nullptr, go);
    const std::string before = scanName();
    const auto clickGo = [&] {
        clickOn(go);
        pumpFor(std::chrono::milliseconds(300));
    };

    struct Case {
        const char* name;
        int answer;
    };
    const Case cases[] = {
        { "Cancel", outside::win::idCancel },
        { "Yes, then Cancel in the file box", outside::win::idYes },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::takeMessageBoxRecords();
        headless::scriptMessageBoxAnswer(c.answer);
        if (c.answer == outside::win::idYes) {
            answerFileDialog("");
        }
        clickGo();
        auto boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(question, boxes[0].text);
        EXPECT_FALSE(go->getIsDown());
        expectNoScanStarts();

        // One click, and the question is there again.
        headless::scriptMessageBoxAnswer(outside::win::idCancel);
        clickGo();
        boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size()) << "the first click after the cancelled question";
        EXPECT_EQ(question, boxes[0].text);
        EXPECT_FALSE(go->getIsDown());
        expectNoScanStarts();
        EXPECT_EQ(before, scanName());
        EXPECT_TRUE(instance().getHasUnsavedData());
    }
    EXPECT_EQ(0u, headless::getScriptedFileDialogAnswersLeft());

    // The button still starts a scan once the operator lets the old one go.
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    clickGo();
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    expectScanRunsAndStops();
}

// Loaded, the scan saved before is shown from its file and F12, the Go
// button and a line that asks for the scan state start nothing; nor does
// F12 in a new T-scan, whose Save and Close stay as they were.
TEST_F(WinVQProgramGoOverAScan, ALoadedScanAndATScanTakeNoScan)
{
    openAndScan();
    if (HasFatalFailure()) {
        return;
    }
    answerFileDialog("k10");
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, messageUnit, true));
    ASSERT_FALSE(instance().getHasUnsavedData());
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app().getNumberOfInstances() == 0; }, std::chrono::seconds(30)));
    headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
        outside::win::idOk, outside::path::toDriveForm(m_folder), { "k10.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app().getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    instance().suppressDefaultSettingsSave();
    m_index = instance().getInstanceSphereIndex();
    ASSERT_EQ(2, instance().getInstanceMode());
    const std::string loaded = scanName();
    headless::takeMessageBoxRecords();

    pressF12();
    expectNoScanStarts();
    pressGo();
    expectNoScanStarts();
    send(ZENTVQSetting(m_index, Instance::indexCScanStateMirror, unitPlain, std::int32_t(1)));
    expectNoScanStarts();
    EXPECT_EQ(nullptr, dynamic_cast<ZENTTarnelBoard*>(instance().getDataSource())) << "the views read the board";
    EXPECT_EQ(loaded, scanName());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());

    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app().getNumberOfInstances() == 0; }, std::chrono::seconds(30)));
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewTScan, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app().getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    instance().suppressDefaultSettingsSave();
    m_index = instance().getInstanceSphereIndex();
    ASSERT_EQ(4, instance().getInstanceMode());
    pressF12();
    expectNoScanStarts();
    EXPECT_NE(applicationStateScanning, stored(m_index, Instance::indexApplicationStateMirror).getAsLong());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
