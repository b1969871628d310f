// Find defects one run after another in the whole program: the
// application started in-process on the headless display and one simulated
// board, a New C-scan, Go with the board pushing its probe over the test
// piece's flaw, Stop once it has passed it; a click on C-scan view 0 makes
// its image the active one, the Detect page is opened and the mask set to
// Above. Then Find defects at a threshold inside the flaw's amplitude, above
// it, with the flaw shorter than the minimum length, and at 0 % (where
// the cells without an echo in the gate, at 0 %, are not above it), each
// answered Yes to the question whether to delete the shapes there are:
// after each run the view holds the rectangles of the threshold and limits
// then set, "Defect information" describes them (or says that none was
// found), and Save CSV writes them (or nothing without a rectangle); also
// after a Find defects sent while another page is shown.
#include "DefectRecordsSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTEditBox.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "SimBoardAcquisition.h"
#include "SimDriverCard.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
using Evaluation = ZENTVQEvaluationSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexViewIndex = 70454;
// The Detect page's tab: the third the operator sees.
constexpr std::int32_t detectPage = 2;
constexpr std::uint32_t maskAbove = 0;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;

class WinVQProgramFindDefects : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        headless::resetFileDialogs();
    }
    void TearDown() override
    {
        if (m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
        }
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
        headless::resetMessageBoxes();
    }

    std::int64_t state() const { return stored(m_index, Instance::indexCScanStateMirror).getAsLong(); }

    // Go, Stop once the pushed probe has passed the flaw.
    void scanOverTheFlaw()
    {
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
        ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(60))) << state();
        auto* board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
        ASSERT_NE(nullptr, board);
        simboard::SimDriverCard* card = zenttn::getCard(std::int32_t(board->getCardIndex()));
        ASSERT_NE(nullptr, card);
        simboard::SimBoardAcquisition& acquisition = card->getAcquisition();
        ASSERT_TRUE(pumpUntil([&] { return acquisition.getIsPushing(); }, std::chrono::seconds(20)));
        const std::int64_t past = acquisition.getPiecePosition() + simboard::kPushLeadInMicrometres
            + simboard::kFlawRadiusMicrometres + 4 * simboard::kTestMapStepMicrometres;
        ASSERT_TRUE(pumpUntil([&] { return acquisition.getPiecePosition() > past; }, std::chrono::seconds(60)));
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
        ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(60))) << state();
        pumpFor(std::chrono::milliseconds(300));
    }

    // A left click in the middle of C-scan view 0: its image becomes the
    // active one.
    void clickOnView(ZENTVQCScanControl& view)
    {
        const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
        const ZENTSize2 size = view.getSize();
        namespace input = outside::display::headless;
        input::injectMove({ origin.getX() + size.getdX() / 2, origin.getY() + size.getdY() / 2 });
        pumpFor(std::chrono::milliseconds(200));
        input::injectButton(outside::display::MouseButton::left, true);
        pumpFor(std::chrono::milliseconds(200));
        input::injectButton(outside::display::MouseButton::left, false);
        pumpFor(std::chrono::milliseconds(300));
    }

    // The text of the Detect page's "Defect information" box.
    std::string defectInformation() const
    {
        auto* dialog = dynamic_cast<ZENTVQControlDialog*>(m_evaluation->getControlDialog());
        auto* box = dialog == nullptr
            ? nullptr
            : dynamic_cast<ZENTTitledEditBox*>(dialog->findWidget(Evaluation::indexActiveAreaStatsString));
        if (box == nullptr || box->getEditBox() == nullptr) {
            return "(no box on page " + std::to_string(dialog == nullptr ? -1 : dialog->getCurrentMenu()) + ")";
        }
        std::string text;
        box->getEditBox()->getText().toStdString(text);
        return text;
    }

    // Find defects as the Detect page's button sends it, Yes to the
    // question whether to delete the shapes there are.
    void findDefects()
    {
        headless::takeMessageBoxRecords();
        if (m_cScan->getNumberOfDefectPrimitives() > 0) {
            headless::scriptMessageBoxAnswer(outside::win::idYes);
        }
        send(ZENTVQSetting(m_index, Evaluation::indexGenerateMinDefectRects, unitMessage, true));
        // The question is answered and the rectangles handed out on the
        // user-interface thread: done once no answer is left.
        ASSERT_TRUE(pumpUntil([&] { return headless::getScriptedAnswersLeft() == 0; }, std::chrono::seconds(20)));
        pumpFor(std::chrono::milliseconds(300));
    }

    // Save CSV to the file name; the file's text, or "(none)" when no file
    // came.
    std::string saveCSV(const std::string& name)
    {
        headless::resetFileDialogs();
        headless::scriptFileDialogAnswer(
            outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(m_folder), { name }, 0 });
        send(ZENTVQSetting(m_index, Evaluation::indexSaveCSV, unitMessage, true));
        const std::string file = m_folder + "/" + name;
        pumpUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(5));
        if (!std::filesystem::exists(file)) {
            return "(none)";
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Instance* m_instance = nullptr;
    ZENTVQCScanSphere* m_cScan = nullptr;
    Evaluation* m_evaluation = nullptr;
    std::int32_t m_index = 0;
    std::string m_folder;
};

TEST_F(WinVQProgramFindDefects, EachRunLeavesTheRectanglesTextAndFileOfTheThresholdAndLimitsThenSet)
{
    m_instance = openNewCScan();
    ASSERT_NE(nullptr, m_instance);
    m_index = m_instance->getInstanceSphereIndex();
    m_cScan = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(Instance::kindCScan, 0));
    m_evaluation = dynamic_cast<Evaluation*>(m_instance->getSphere(Instance::kindEvaluation, 0));
    ASSERT_NE(nullptr, m_cScan);
    ASSERT_NE(nullptr, m_evaluation);
    m_folder = m_root + "/records";
    std::filesystem::create_directories(m_folder);
    send(ZENTVQSetting(m_index, indexSharedDitchAScanData, unitPlain, true));
    scanOverTheFlaw();
    ASSERT_FALSE(HasFatalFailure());

    ZENTVQCScanControl* view = m_cScan->getCScanControl(0);
    ASSERT_NE(nullptr, view);
    send(ZENTVQSetting(m_index, indexSelectEvaluationSphere, unitMessage, true));
    send(ZENTVQSetting(m_index, indexViewIndex, unitPlain, std::uint32_t(detectPage)));
    clickOnView(*view);
    ASSERT_TRUE(pumpUntil([&] { return m_evaluation->getActiveImageScan() != nullptr; }, std::chrono::seconds(10)));
    send(ZENTVQSetting(m_index, Evaluation::indexMaskStatus, unitPlain, maskAbove));

    struct Run {
        double threshold; // percent
        double minimumLength; // mm
        bool found; // rectangle 1, the flaw
    };
    // The flaw reads about 58 %: 40 % finds it, 99 % nothing, a minimum
    // length of 25 mm drops it, and at 0 % every cell with an echo is above.
    const Run runs[] = {
        { 40.0, 6.0, true },
        { 99.0, 6.0, false },
        { 40.0, 6.0, true },
        { 40.0, 25.0, false },
        { 0.0, 6.0, true },
        { 99.0, 6.0, false },
    };
    int n = 0;
    double flawArea = 0.0;
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "run " << n << ": " << run.threshold << " %, min. length "
                                        << run.minimumLength << " mm");
        send(ZENTVQSetting(m_index, Evaluation::indexReferenceAmplitude, unitPercent, run.threshold));
        send(ZENTVQSetting(m_index, Evaluation::indexMinDefectLength, unitMillimetres, run.minimumLength));
        ASSERT_DOUBLE_EQ(run.threshold,
            stored(m_index, Evaluation::indexReferenceAmplitude).convert(unitPercent, false).getDouble());
        findDefects();
        const std::string boxes = [] {
            std::string texts;
            for (const auto& box : headless::takeMessageBoxRecords()) {
                texts += "\n" + box.text;
            }
            return texts;
        }();
        const std::string information = defectInformation();
        const std::string records = saveCSV("run" + std::to_string(n++) + ".csv");
        if (!run.found) {
            EXPECT_EQ(0u, m_cScan->getNumberOfDefectPrimitives()) << boxes;
            EXPECT_EQ("No defect indications found.", information);
            EXPECT_TRUE(m_evaluation->getDefectRecords().empty());
            EXPECT_EQ("(none)", records);
            continue;
        }
        ASSERT_EQ(1u, m_cScan->getNumberOfDefectPrimitives()) << boxes;
        std::string name;
        (*m_cScan->getDefectPrimitives())[0]->getName().toStdString(name);
        EXPECT_EQ("1", name);
        EXPECT_NE(std::string::npos, information.find("Defective: 100.00%.")) << information;
        ASSERT_EQ(1u, m_evaluation->getDefectRecords().size());
        const std::optional<WinVQDefectRecordsTest::Record> record = WinVQDefectRecordsTest::onlyRecord(records);
        ASSERT_TRUE(record);
        EXPECT_EQ(1, record->number);
        EXPECT_NEAR(m_evaluation->getDefectRecords()[0].area, record->area, 0.05);
        // The flaw: a disc of about 19 mm across. At 0 % the cells outside
        // it, where no echo lies in the gate, read 0 %, which is not above
        // 0 %: the flaw again, at least as large.
        EXPECT_GT(record->area, 100.0);
        EXPECT_LT(record->area, 1000.0);
        if (run.threshold > 0.0) {
            flawArea = record->area;
        } else {
            EXPECT_GE(record->area, flawArea);
        }
    }

    // Find defects sent while the Tools page is shown, as a macro may send
    // it: the record is filled all the same.
    send(ZENTVQSetting(m_index, indexViewIndex, unitPlain, std::uint32_t(0)));
    send(ZENTVQSetting(m_index, Evaluation::indexReferenceAmplitude, unitPercent, 40.0));
    findDefects();
    ASSERT_EQ(1u, m_cScan->getNumberOfDefectPrimitives());
    const std::optional<WinVQDefectRecordsTest::Record> record
        = WinVQDefectRecordsTest::onlyRecord(saveCSV("tools.csv"));
    ASSERT_TRUE(record);
    EXPECT_NEAR(flawArea, record->area, 0.05);
}

} // namespace

} // namespace WINVQ_TEST_FILE
