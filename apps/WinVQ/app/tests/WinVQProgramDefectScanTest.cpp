// A defect scan in the running program: the application started in-process
// on the headless display and one simulated board, logged on
// automatically; New C-scan, a short scan on the timed test map, a
// rectangle drawn with the pointer on the C-scan view (which makes it the
// active shape), Save defect scan from the evaluation, the save dialog
// answered; the file lands beside the chosen name and Load opens it as a
// loaded C-scan. The same rectangle's figures on the Info page, and the
// pages emptied when it is deleted.
#include "ScriptedUserSupport.h"

#include "ZENTEditBox.h"
#include "ZENTPoint2M.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQEvaluationDialog.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemInfo.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t scanIdle = 0;
constexpr std::int32_t scanRunning = 4;
// The timed 1-D test map as position-capture device, a short scan of 40
// columns without A-scans, not saved automatically.
constexpr std::int32_t indexSharedDevice = 33;
constexpr std::int32_t device1DTestMap = 4;
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t indexSharedAutoSave = 790;
constexpr std::int32_t unitUPitches = 26;
constexpr std::uint32_t scanColumns = 40;
// The C-scan sphere's evaluation tab, drawing and tool.
constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;

class ZENTVQInstanceScanFilesProgram : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        // The process's board kept when it is the default one: a board
        // replaced after the driver opened the boards is never reached.
        useDefaultSimulatedBoard();
        ZENTVQAppSphere::setShowSelfChecks(false);
        headless::resetFileDialogs();
    }
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        ScriptedStartFixture::TearDown();
        headless::takeMessageBoxRecords();
        headless::resetFileDialogs();
        // Loading a defect file marks the process as showing one.
        ZENTVQSystemInfo::setIsDefectFile(false);
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    // Sent as a playing macro sends a setting; the messages it brings are
    // delivered for a while.
    void send(std::int32_t instance, std::int32_t index, std::int32_t unit, const ZENTVQValue& value)
    {
        ZENTVQSettingPoster().post(ZENTVQSetting(instance, index, unit, value));
        pumpFor(std::chrono::milliseconds(200));
    }
    std::int32_t scanState() const
    {
        return std::int32_t(ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexCScanState).getAsLong());
    }
    // The instance the application opened as its first, or null.
    ZENTVQCScanSphere* takeInstance()
    {
        ZENTVQAppSphere& app = *m_application->getAppSphere();
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        return dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }
    static std::string boxTexts()
    {
        std::string texts;
        for (const auto& box : headless::takeMessageBoxRecords()) {
            texts += "\n" + box.text;
        }
        return texts;
    }
    // Drags the rectangle tool over view 0 from one image cell to another,
    // both given from the first cell the view shows (a view that followed
    // the scan may show its end). Selecting the evaluation can lay the view
    // out again; the drag starts once the view's own mapping puts both cells
    // under the chosen pixels.
    void drawRectangle(ZENTVQCScanControl& view, ZENTPoint2 fromShown, ZENTPoint2 toShown)
    {
        // The evaluation's button switches it on and off: pressed only
        // while it is off.
        auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
        if (cScan != nullptr && !cScan->getSelectEvaluationSphere()) {
            send(m_index, indexSelectEvaluationSphere, unitMessage, true);
        }
        send(m_index, indexDrawing, unitPlain, true);
        send(m_index, indexToolType, unitPlain, ZENTVQImageScanSphere::toolRectangle);
        const auto inView = [&](const ZENTPoint2& cell) {
            const ZENTVQImageViewport mapping = view.getCurrentImage(0);
            if (mapping.dataSize.getdX() <= 0 || mapping.dataSize.getdY() <= 0) {
                return ZENTPoint2(-1, -1);
            }
            return ZENTPoint2(mapping.screenCorner.getX()
                    + std::int32_t((cell.getX() - mapping.dataOrigin.getX() + 0.5) * mapping.screenSize.getdX()
                        / mapping.dataSize.getdX()),
                mapping.screenCorner.getY()
                    + std::int32_t((cell.getY() - mapping.dataOrigin.getY() + 0.5) * mapping.screenSize.getdY()
                        / mapping.dataSize.getdY()));
        };
        const auto mapsTo = [&](const ZENTPoint2& cell) {
            ZENTPoint2M sample(0, 0, 8);
            return view.screenToSample(inView(cell), sample) && sample.getX() == cell.getX()
                && sample.getY() == cell.getY();
        };
        ZENTPoint2 from = fromShown;
        ZENTPoint2 to = toShown;
        const auto shown = [&] {
            const ZENTPoint2 first = view.getCurrentImage(0).dataOrigin;
            from = ZENTPoint2(first.getX() + fromShown.getX(), first.getY() + fromShown.getY());
            to = ZENTPoint2(first.getX() + toShown.getX(), first.getY() + toShown.getY());
            return mapsTo(from) && mapsTo(to);
        };
        // Generous: on two loaded cores under the sanitizers the layout can take long.
        ASSERT_TRUE(pumpUntil(shown, std::chrono::seconds(60))) << "the view does not show the cells yet";
        const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
        const auto pixelOf = [&](const ZENTPoint2& cell) {
            const ZENTPoint2 p = inView(cell);
            return outside::display::ScreenPoint { origin.getX() + p.getX(), origin.getY() + p.getY() };
        };
        namespace input = outside::display::headless;
        input::injectMove(pixelOf(from));
        pumpFor(std::chrono::milliseconds(200));
        input::injectButton(outside::display::MouseButton::left, true);
        pumpFor(std::chrono::milliseconds(200));
        input::injectMove(pixelOf(to));
        pumpFor(std::chrono::milliseconds(200));
        input::injectButton(outside::display::MouseButton::left, false);
        pumpFor(std::chrono::milliseconds(300));
    }

    // New C-scan, a short scan of the timed test map, and a rectangle drawn
    // over cells (1, 2) to (6, 9) of view 0, which makes it the active
    // shape; the C-scan sphere, or null (with the test failed).
    ZENTVQCScanSphere* scanAndDrawARectangle()
    {
        startApplication();
        ZENTVQAppSphere& app = *m_application->getAppSphere();
        EXPECT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
        headless::takeMessageBoxRecords();
        send(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true);
        ZENTVQCScanSphere* sphere = takeInstance();
        if (sphere == nullptr) {
            ADD_FAILURE() << "no instance";
            return nullptr;
        }
        send(m_index, indexSharedDevice, unitPlain, device1DTestMap);
        send(m_index, indexSharedDitchAScanData, unitPlain, true);
        send(m_index, indexSharedAutoSave, unitPlain, false);
        send(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, scanColumns);

        // A short scan, stopped once a few columns hold data.
        send(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true);
        if (!pumpUntil([&] { return scanState() == scanRunning; }, std::chrono::seconds(30))) {
            ADD_FAILURE() << "no scan:" << boxTexts();
            return nullptr;
        }
        pumpFor(std::chrono::seconds(2));
        send(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true);
        if (!pumpUntil([&] { return scanState() == scanIdle; }, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the scan did not stop: " << scanState();
            return nullptr;
        }
        pumpFor(std::chrono::seconds(1));
        // A scan that reached its end first takes the second press as Go
        // over it, unsaved: the save question and its file box are not the
        // test's.
        headless::takeMessageBoxRecords();
        headless::takeFileDialogRecords();

        ZENTVQCScanControl* view = sphere->getCScanControl(0);
        if (view == nullptr) {
            ADD_FAILURE() << "no view";
            return nullptr;
        }
        drawRectangle(*view, ZENTPoint2(1, 2), ZENTPoint2(6, 9));
        if (HasFatalFailure()) {
            return nullptr;
        }
        // Under a sanitizer on a busy machine the drag's messages can still
        // be on their way when the last pause ends.
        if (!pumpUntil([&] { return sphere->getNumberOfDefectPrimitives() == 1u; }, std::chrono::seconds(20))
            || !pumpUntil([&] { return m_instance->getActiveDefectDrop() != nullptr; }, std::chrono::seconds(20))) {
            ADD_FAILURE() << "no rectangle: evaluation " << sphere->getSelectEvaluationSphere() << ", drawing "
                          << sphere->getDrawingEnabled() << ", tool " << sphere->getToolTypeIndex()
                          << ", boxes:" << boxTexts();
            return nullptr;
        }
        return sphere;
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::int32_t m_index = 0;
};

TEST_F(ZENTVQInstanceScanFilesProgram, DefectScanOfARectangleIsWrittenBesideTheChosenNameAndLoadsAsAScan)
{
    ZENTVQCScanSphere* sphere = scanAndDrawARectangle();
    ASSERT_NE(nullptr, sphere);
    ZENTVQAppSphere& app = *m_application->getAppSphere();

    // Save defect scan, as the evaluation dialog's button sends it.
    const std::string folder = m_root + "/defects";
    std::filesystem::create_directories(folder);
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(folder), { "flaw" }, 0 });
    send(m_index, ZENTVQEvaluationSphere::indexSaveDefectScan, unitMessage, true);
    const std::string file = folder + "/flaw.defect.cscan.tif";
    // On a busy machine the button's message can still be on its way.
    pumpUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(30));
    EXPECT_EQ("", boxTexts());
    EXPECT_EQ(1u, headless::takeFileDialogRecords().size());
    ASSERT_TRUE(std::filesystem::exists(file));
    // A scan without A-scans has no ABC-scan file.
    EXPECT_FALSE(std::filesystem::exists(folder + "/flaw.defect.abcscan.tif"));
    m_instance->suppressDefaultSettingsSave();
    app.removeInstanceSphere(m_index);
    m_instance = nullptr;
    pumpFor(std::chrono::milliseconds(300));

    // Load opens it as a loaded C-scan of the rectangle's 5 x 7 cells.
    headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
        outside::win::idOk, outside::path::toDriveForm(folder), { "flaw.defect.cscan.tif" }, 0 });
    send(1, ZENTVQAppSphere::indexLoad, unitMessage, true);
    ZENTVQCScanSphere* loaded = takeInstance();
    for (const auto& box : headless::takeMessageBoxRecords()) {
        // The sphere kinds the program does not have yet are reported.
        EXPECT_NE(std::string::npos, box.text.find("ZENTExceptionClassFactoryInvalidClass")) << box.text;
    }
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, m_instance->getInstanceMode());
    ASSERT_NE(nullptr, m_instance->getGenericDataStore());
    EXPECT_EQ(5u, m_instance->getGenericDataStore()->getExpectedCScanNumberOfBScans());
    EXPECT_EQ(7u, m_instance->getGenericDataStore()->getNumberOfAScansPerBScan());
}

// The Info page right after a rectangle was drawn on the Tools page: its
// description lists every figure (mean, maximum, minimum, spread, the areas
// above and below the limit) and the histogram holds its cells, with no
// click in the view. A second rectangle, then Delete all, answered Yes,
// which empties the note box, the description and the histogram.
TEST_F(ZENTVQInstanceScanFilesProgram, InfoShowsEveryFigureOfADrawnShapeAndNothingOfADeletedOne)
{
    ZENTVQCScanSphere* sphere = scanAndDrawARectangle();
    ASSERT_NE(nullptr, sphere);
    auto* evaluation
        = dynamic_cast<ZENTVQEvaluationSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindEvaluation, 0));
    ASSERT_NE(nullptr, evaluation);
    auto* dialog = dynamic_cast<ZENTVQEvaluationDialog*>(evaluation->getControlDialog());
    ASSERT_NE(nullptr, dialog);
    const auto textOf = [&](std::int32_t index) {
        auto* box = dynamic_cast<ZENTTitledEditBox*>(dialog->findWidget(index));
        std::string text = "(no box)";
        if (box != nullptr && box->getEditBox() != nullptr) {
            box->getEditBox()->getText().toStdString(text);
        }
        return text;
    };
    const auto histogramCount = [&] {
        ZENTVQDefectPrimitiveHistogramControl* histogram = dialog->getHistogramView();
        return histogram == nullptr ? std::uint32_t(0) : histogram->getHistogram().getPeak(0, 0);
    };
    const std::string note = textOf(ZENTVQEvaluationDialog::annotationStringIndex);
    EXPECT_NE(std::string::npos, note.find("Rectangle")) << note;

    send(m_index, ZENTVQEvaluationDialog::viewIndexIndex, unitPlain, std::uint32_t(1));
    ASSERT_TRUE(pumpUntil([&] { return histogramCount() > 0; }, std::chrono::seconds(10)))
        << "no histogram of the drawn rectangle";
    const std::string info = textOf(ZENTVQEvaluationDialog::verboseStringIndex);
    for (const char* figure : { "Mean: ", "Max.: ", "Min.: ", "S.D.: ", "Area +: ", "-: " }) {
        EXPECT_NE(std::string::npos, info.find(figure)) << figure << " in " << info;
    }

    // A second rectangle on the Tools page names itself in the note box.
    send(m_index, ZENTVQEvaluationDialog::viewIndexIndex, unitPlain, std::uint32_t(0));
    ZENTVQCScanControl* view = sphere->getCScanControl(0);
    ASSERT_NE(nullptr, view);
    drawRectangle(*view, ZENTPoint2(16, 2), ZENTPoint2(21, 9));
    ASSERT_TRUE(pumpUntil([&] { return sphere->getNumberOfDefectPrimitives() == 2u; }, std::chrono::seconds(20)))
        << "evaluation " << sphere->getSelectEvaluationSphere() << ", drawing " << sphere->getDrawingEnabled()
        << ", tool " << sphere->getToolTypeIndex() << ", shapes " << sphere->getNumberOfDefectPrimitives()
        << ", boxes:" << boxTexts();
    const std::string second = textOf(ZENTVQEvaluationDialog::annotationStringIndex);
    ASSERT_NE(std::string::npos, second.find("Rectangle")) << second;
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    send(m_index, ZENTVQEvaluationDialog::deleteAllPrimitivesIndex, unitMessage, true);
    ASSERT_TRUE(pumpUntil([&] { return sphere->getNumberOfDefectPrimitives() == 0u; }, std::chrono::seconds(10)))
        << boxTexts();
    EXPECT_EQ("", textOf(ZENTVQEvaluationDialog::annotationStringIndex));
    send(m_index, ZENTVQEvaluationDialog::viewIndexIndex, unitPlain, std::uint32_t(1));
    pumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ("", textOf(ZENTVQEvaluationDialog::verboseStringIndex));
    EXPECT_EQ(0u, histogramCount());
}

} // namespace

} // namespace WINVQ_TEST_FILE
