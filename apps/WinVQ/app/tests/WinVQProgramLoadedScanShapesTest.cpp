// Shapes on a loaded scan in the whole program: the application started
// in-process as main() starts it, on the headless display, logged on
// automatically, a small C-scan file loaded. Close asks before it drops
// shapes drawn on the scan or rectangles that Find defects left on it, as it
// asks for a scan not saved yet: Cancel keeps the scan open with its shapes,
// No closes it without them, Yes saves them with the scan and they load
// back. A scan whose shapes are as it was loaded or saved closes unasked;
// deleting its shapes is a change like any other.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
// The evaluation dialog's settings, which the C-scan and T-scan blocks
// mirror.
constexpr std::int32_t indexToolType = 70435;
constexpr std::int32_t indexPresetW = 70451;
constexpr std::int32_t indexPresetH = 70452;
constexpr std::int32_t indexGeneratePresetSize = 70449;
constexpr std::int32_t indexDeleteAll = 70444;
constexpr std::int32_t indexSelectEvaluation = 69965;
constexpr std::uint32_t maskAbove = 0;
constexpr std::uint32_t columns = 60;
constexpr std::uint32_t rows = 40;

class WinVQProgramLoadedScanShapes : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        headless::resetFileDialogs();
        m_folder = m_root + "/scans";
        std::filesystem::create_directories(m_folder);
        CScanSetFile::write(ZENTString(drive() + "\\plate.cscan.tif"), columns, rows, 1.0, 1);
        ZENTVQAppSphere& app = *startApplication().getAppSphere();
        ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
        headless::takeMessageBoxRecords();
    }
    void TearDown() override
    {
        if (m_application && app().getNumberOfInstances() != 0) {
            instance().suppressDefaultSettingsSave();
            app().removeInstanceSphere(instance().getInstanceSphereIndex());
            pumpFor(std::chrono::milliseconds(200));
        }
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
    }

    std::string drive() const { return outside::path::toDriveForm(m_folder); }
    ZENTVQAppSphere& app() { return *m_application->getAppSphere(); }
    Instance& instance() { return *app().getInstance(0); }
    static std::string question()
    {
        std::string text;
        ZENTVQSystemINIFile::getInstance()
            ->getTextString(ZENTString("WindowNames"), ZENTString("SaveBeforeExit"))
            .toStdString(text);
        return text;
    }

    // Load, the file box answered with the name in the scans folder.
    void load(const std::string& name)
    {
        headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer { outside::win::idOk, drive(), { name }, 0 });
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return app().getNumberOfInstances() == 1; }, std::chrono::seconds(30))) << name;
        instance().suppressDefaultSettingsSave();
        m_index = instance().getInstanceSphereIndex();
        // The fixture file's colour maps are refused with a box; the scan
        // shows.
        pumpFor(std::chrono::milliseconds(300));
        headless::takeMessageBoxRecords();
        ASSERT_EQ(2, instance().getInstanceMode());
    }
    ZENTVQImageScanSphere* image()
    {
        if (app().getNumberOfInstances() == 0) {
            return nullptr;
        }
        return dynamic_cast<ZENTVQImageScanSphere*>(instance().getSphere(Instance::kindCScan, 0));
    }
    std::uint32_t shapes() { return image() != nullptr ? image()->getNumberOfDefectPrimitives() : 0; }
    std::vector<std::uint32_t> kinds()
    {
        std::vector<std::uint32_t> list;
        for (std::uint32_t i = 0; i < shapes(); ++i) {
            list.push_back(image()->getDefectPrimitives()[i]->getKind());
        }
        return list;
    }

    // The Tools page's preset size: a 10 mm rectangle, then a note.
    void drawShapes()
    {
        send(ZENTVQSetting(m_index, indexSelectEvaluation, messageUnit, true));
        send(ZENTVQSetting(m_index, indexPresetW, unitMillimetres, 10.0));
        send(ZENTVQSetting(m_index, indexPresetH, unitMillimetres, 10.0));
        const std::uint32_t before = shapes();
        for (const std::uint32_t tool : { ZENTVQImageScanSphere::toolRectangle, ZENTVQImageScanSphere::toolFreeText }) {
            send(ZENTVQSetting(m_index, indexToolType, unitPlain, tool));
            send(ZENTVQSetting(m_index, indexGeneratePresetSize, messageUnit, true));
        }
        ASSERT_TRUE(pumpUntil([&] { return shapes() == before + 2; })) << shapes();
    }
    // A click on view 0 makes its image the one evaluated; the Detect page's
    // threshold and mask, then Find defects.
    void findDefects()
    {
        auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(instance().getSphere(Instance::kindCScan, 0));
        ASSERT_NE(nullptr, cScan);
        ZENTVQCScanControl* view = cScan->getCScanControl(0);
        ASSERT_NE(nullptr, view);
        send(ZENTVQSetting(m_index, indexSelectEvaluation, messageUnit, true));
        const ZENTPoint2 centre
            = view->getAbsolutePosition(ZENTPoint2(view->getSize().getdX() / 2, view->getSize().getdY() / 2));
        outside::display::headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
        outside::display::headless::injectClick(outside::display::MouseButton::left);
        pumpFor(std::chrono::milliseconds(300));
        send(ZENTVQSetting(m_index, ZENTVQEvaluationSphere::indexReferenceAmplitude, unitPercent, 20.0));
        send(ZENTVQSetting(m_index, ZENTVQEvaluationSphere::indexMaskStatus, unitPlain, maskAbove));
        send(ZENTVQSetting(m_index, ZENTVQEvaluationSphere::indexGenerateMinDefectRects, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return shapes() != 0; })) << "no rectangle found";
    }
    // Close as the application dialog's button sends it, the question (if
    // any) answered; the boxes it showed.
    std::vector<outside::win::MessageBoxRecord> close(
        int answer = outside::win::idCancel, const std::string& saveAs = "")
    {
        headless::takeMessageBoxRecords();
        headless::scriptMessageBoxAnswer(answer);
        if (!saveAs.empty()) {
            headless::scriptFileDialogAnswer(
                outside::win::FileDialogAnswer { outside::win::idOk, drive(), { saveAs }, 0 });
        }
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
        // Cancel keeps the scan: nothing to wait for then.
        if (answer != outside::win::idCancel) {
            pumpUntil([&] { return app().getNumberOfInstances() == 0; }, std::chrono::seconds(30));
        }
        std::vector<outside::win::MessageBoxRecord> boxes = headless::takeMessageBoxRecords();
        headless::resetMessageBoxes();
        return boxes;
    }
    void expectClosesUnasked()
    {
        // Were it asked, No would close it all the same.
        const auto boxes = close(outside::win::idNo);
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        EXPECT_EQ(0u, app().getNumberOfInstances());
    }

    std::string m_folder;
    std::int32_t m_index = 0;
};

TEST_F(WinVQProgramLoadedScanShapes, ALoadedScanAsItWasLoadedClosesUnasked)
{
    load("plate.cscan.tif");
    EXPECT_FALSE(instance().getHasUnsavedData());
    expectClosesUnasked();
}

TEST_F(WinVQProgramLoadedScanShapes, CloseAsksForShapesDrawnOrFoundAndEachAnswerDoesWhatItSays)
{
    enum class Change { drawn, found };
    struct Case {
        const char* name;
        Change change;
        int answer;
        const char* saveAs;
    };
    const Case cases[] = {
        { "drawn, Cancel", Change::drawn, outside::win::idCancel, "" },
        { "drawn, No", Change::drawn, outside::win::idNo, "" },
        { "drawn, Yes", Change::drawn, outside::win::idYes, "drawn.cscan.tif" },
        { "found, Cancel", Change::found, outside::win::idCancel, "" },
        { "found, No", Change::found, outside::win::idNo, "" },
        { "found, Yes", Change::found, outside::win::idYes, "found.cscan.tif" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("plate.cscan.tif");
        ASSERT_EQ(0u, shapes());
        c.change == Change::drawn ? drawShapes() : findDefects();
        if (HasFatalFailure()) {
            return;
        }
        const std::vector<std::uint32_t> made = kinds();
        EXPECT_TRUE(instance().getHasUnsavedData());

        const auto boxes = close(c.answer, c.saveAs);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(question(), boxes[0].text);
        if (c.answer == outside::win::idCancel) {
            // Open still, every shape on it.
            ASSERT_EQ(1u, app().getNumberOfInstances());
            EXPECT_EQ(made, kinds());
            // Asked again next time; No lets it go.
            EXPECT_EQ(1u, close(outside::win::idNo).size());
            ASSERT_EQ(0u, app().getNumberOfInstances());
            continue;
        }
        ASSERT_EQ(0u, app().getNumberOfInstances());
        if (c.answer == outside::win::idNo) {
            // Dropped: the file is as it was.
            load("plate.cscan.tif");
            EXPECT_EQ(0u, shapes());
            expectClosesUnasked();
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(m_folder + "/" + c.saveAs));
        load(c.saveAs);
        EXPECT_EQ(made, kinds()) << "the shapes load back with the scan";
        EXPECT_FALSE(instance().getHasUnsavedData());
        expectClosesUnasked();

        // Deleting them is a change too.
        load(c.saveAs);
        headless::scriptMessageBoxAnswer(outside::win::idYes); // "delete ALL?"
        send(ZENTVQSetting(m_index, indexDeleteAll, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return shapes() == 0; }));
        headless::resetMessageBoxes();
        const auto asked = close(outside::win::idNo);
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(question(), asked[0].text);
        EXPECT_EQ(0u, app().getNumberOfInstances());
    }
    EXPECT_EQ(0u, headless::getScriptedFileDialogAnswersLeft());
}

} // namespace

} // namespace WINVQ_TEST_FILE
