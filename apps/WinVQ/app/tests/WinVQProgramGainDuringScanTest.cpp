// The gain of a scan in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically, a New C-scan open. The keys are pressed
// on the display as the user presses them: F12 starts a short scan, F11
// is pressed six times while it runs, F12 stops it. The card amplifies the
// echoes by the gain curve it holds; after the scan the gain that the
// scan shows and stores is the one that curve was loaded with. F11 steps
// the live set-up's gain on the card, and leaves the gain of the finished
// scan and of the same scan loaded again as it was at Go: the files saved
// from both hold that gain. Set online after a scan, the live set-up's gain
// is the next scan's; the finished scan, saved online or offline and shown
// offline, keeps its own. The gain set is the next New C-scan's after Close,
// while the saved scan loads with the step its file holds.
#include "CScanSetFileSupport.h"
#include "SavedScanSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "SimCardTCGSupport.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::int32_t unitDecibel = 10;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t indexSharedGain = 172;
// The A-scan dialog's gain dial.
constexpr std::int32_t indexAScanGain = 2433;
constexpr std::int32_t keyF11 = 0x7A;
constexpr std::int32_t keyF12 = 0x7B;
constexpr std::int32_t keyShift = 0x10;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;

// The gain a saved scan file holds (tag 65013), read back by the program's
// own reader.
double savedGain(const std::string& file)
{
    double gain = -1.0;
    ZENTVQGenericDataStore store;
    const bool read = CScanSetFile::loadStore(
        95, store, ZENTString(outside::path::toDriveForm(file)), [&](const ZENTVQMasterState& master) {
            gain = master.getSetting(indexSharedGain).convert(unitDecibel, false).getDouble();
        });
    EXPECT_TRUE(read) << file;
    return gain;
}

class WinVQProgramGainDuringScan : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        outside::win::headless::resetFileDialogs();
    }
    void TearDown() override
    {
        SimulatedBoardProgramFixture::TearDown();
        outside::win::headless::resetFileDialogs();
    }

    // A New C-scan on the simulated board, set for a short scan on the
    // timed 1-D test map, at 44 dB.
    void openShortScan() { setUpShortScan(openNewCScan()); }
    void setUpShortScan(Instance* instance)
    {
        ASSERT_NE(nullptr, instance);
        m_index = instance->getInstanceSphereIndex();
        m_board = dynamic_cast<ZENTTarnelBoard*>(instance->getDataSource());
        ASSERT_NE(nullptr, m_board);
        setUpShortTimedScan(m_index);
        send(ZENTVQSetting(m_index, indexSharedGain, unitDecibel, 44.0));
        ASSERT_DOUBLE_EQ(44.0, gain());
        pumpFor(std::chrono::milliseconds(300));
    }
    double gain() const { return stored(m_index, indexSharedGain).convert(unitDecibel, false).getDouble(); }
    std::int64_t state() const { return stored(m_index, Instance::indexCScanStateMirror).getAsLong(); }

    // Save, as the application bar's button saves, under name in folder;
    // the scan files it wrote.
    std::vector<std::string> save(const std::string& folder, const std::string& name)
    {
        outside::win::headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
            outside::win::idOk, outside::path::toDriveForm(folder), { name + ".cscan.tif" }, 0 });
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, unitMessage, true));
        const std::string scan = folder + "/" + name + ".cscan.tif";
        EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(scan); }, std::chrono::seconds(30))) << scan;
        pumpFor(std::chrono::milliseconds(300));
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".", 0) == 0 && entry.path().extension() == ".tif") {
                files.push_back(entry.path().string());
            }
        }
        return files;
    }
    // Shift is held until F11 has been taken (the keys before have been
    // taken already: Shift held would change them too).
    void pressShiftF11()
    {
        namespace input = outside::display::headless;
        input::injectKeyDown(keyShift);
        input::injectKey(keyF11);
        pumpFor(std::chrono::milliseconds(300));
        input::injectKeyUp(keyShift);
    }

    std::int32_t m_index = 0;
    ZENTTarnelBoard* m_board = nullptr;
};

TEST_F(WinVQProgramGainDuringScan, F11WhileScanningLeavesTheScansGainThatOfItsEchoes)
{
    openShortScan();
    if (HasFatalFailure()) {
        return;
    }
    const CardTCG atStart = cardTCG(m_board->getCardIndex());
    ASSERT_FALSE(atStart.codes.empty());

    namespace input = outside::display::headless;
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
    for (int press = 0; press < 6; ++press) {
        input::injectKey(keyF11);
        pumpFor(std::chrono::milliseconds(100));
    }
    const double shownWhileScanning = gain();
    const CardTCG whileScanning = cardTCG(m_board->getCardIndex());
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();

    // The card held the curve of 44 dB from the start to the end of the
    // scan: its echoes were taken at 44 dB, and so the scan shows and
    // stores 44 dB, during the scan as after it.
    EXPECT_EQ(atStart.codes, whileScanning.codes);
    EXPECT_EQ(atStart.codes, cardTCG(m_board->getCardIndex()).codes);
    EXPECT_DOUBLE_EQ(44.0, shownWhileScanning);
    EXPECT_DOUBLE_EQ(44.0, gain());
    closeProgram();
}

TEST_F(WinVQProgramGainDuringScan, F11StepsTheLiveGainButNotThatOfAFinishedOrLoadedScan)
{
    openShortScan();
    if (HasFatalFailure()) {
        return;
    }
    const CardTCG before = cardTCG(m_board->getCardIndex());
    ASSERT_FALSE(before.codes.empty());

    // Live: two presses, two decibels more, on the card too.
    namespace input = outside::display::headless;
    input::injectKey(keyF11);
    input::injectKey(keyF11);
    ASSERT_TRUE(pumpUntil([&] { return gain() == 46.0; }, std::chrono::seconds(20))) << gain();
    CardTCG raised;
    ASSERT_TRUE(pumpUntil(
        [&] {
            raised = cardTCG(m_board->getCardIndex());
            return raised.loads >= before.loads + 2;
        },
        std::chrono::seconds(20)));
    ASSERT_EQ(before.codes.size(), raised.codes.size());
    for (std::size_t i = 0; i < raised.codes.size(); ++i) {
        ASSERT_NEAR(double(raised.codes[i]) - double(before.codes[i]), 2.0 * ZENTTarnelBoard::tcgCodesPerDecibel, 1.0)
            << "code " << i;
    }
    const double atGo = gain();

    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
    ASSERT_EQ(1, stored(m_index, Instance::indexApplicationStateMirror).getAsLong());

    // The finished scan: its gain stays that of its echoes.
    input::injectKey(keyF11);
    input::injectKey(keyF11);
    pumpFor(std::chrono::milliseconds(300));
    pressShiftF11();
    EXPECT_DOUBLE_EQ(atGo, gain());
    const std::string folder = m_root + "/scans";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> finished = save(folder, "finished");
    ASSERT_FALSE(finished.empty());
    // The files hold the gain in steps of 90/255 dB.
    const double saved = savedGain(folder + "/finished.cscan.tif");
    EXPECT_NEAR(atGo, saved, 90.0 / 255.0);
    for (const std::string& file : finished) {
        EXPECT_DOUBLE_EQ(saved, savedGain(file)) << file;
    }

    // Closed, and loaded again.
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }, std::chrono::seconds(30)));
    outside::win::headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
        outside::win::idOk, outside::path::toDriveForm(folder), { "finished.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    outside::win::headless::takeMessageBoxRecords();
    Instance* instance = app.getInstance(0);
    instance->suppressDefaultSettingsSave();
    m_index = instance->getInstanceSphereIndex();
    ASSERT_EQ(2, instance->getInstanceMode());
    const double loaded = gain();
    EXPECT_DOUBLE_EQ(saved, loaded);
    input::injectKey(keyF11);
    input::injectKey(keyF11);
    pumpFor(std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(loaded, gain());
    const std::vector<std::string> again = save(folder, "again");
    ASSERT_FALSE(again.empty());
    for (const std::string& file : again) {
        EXPECT_DOUBLE_EQ(saved, savedGain(file)) << file;
    }
    closeProgram();
}

// Online after a scan the card is set up for the next one: Save then, and
// again after going offline, writes what Save right after the scan wrote
// (its gain, its C-scans, a picture of the scan), offline the dials read the
// scan's gain again, back online the live set-up's, on the card too, and the
// next scan is taken with it.
TEST_F(WinVQProgramGainDuringScan, AFinishedScanSavedOnlineOrOfflineKeepsItsGainItsCScansAndItsPicture)
{
    openShortScan();
    if (HasFatalFailure()) {
        return;
    }
    namespace input = outside::display::headless;
    const auto scan = [&] {
        input::injectKey(keyF12);
        ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        input::injectKey(keyF12);
        ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
    };
    const auto online = [&] { return stored(m_index, Instance::indexOnlineStateMirror).getBool(); };
    const auto toggleOnline = [&](bool wanted) {
        send(ZENTVQSetting(m_index, Instance::indexOnlineButton, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return online() == wanted; }, std::chrono::seconds(20)));
        pumpFor(std::chrono::milliseconds(300));
    };
    const std::string folder = m_root + "/scans";
    std::filesystem::create_directories(folder);
    scan();
    ASSERT_FALSE(online());
    ASSERT_FALSE(save(folder, "stopped").empty());

    toggleOnline(true);
    send(ZENTVQSetting(m_index, indexSharedGain, unitDecibel, 60.0));
    ASSERT_DOUBLE_EQ(60.0, gain());
    const CardTCG atSixty = cardTCG(m_board->getCardIndex());
    ASSERT_FALSE(save(folder, "online").empty());
    EXPECT_DOUBLE_EQ(60.0, gain()) << "Save leaves the live set-up as it is";

    toggleOnline(false);
    EXPECT_DOUBLE_EQ(44.0, gain());
    EXPECT_DOUBLE_EQ(44.0, stored(m_index, indexAScanGain).convert(unitDecibel, false).getDouble());
    ASSERT_FALSE(save(folder, "offline").empty());

    const SavedScan::Contents stopped = SavedScan::read(folder + "/stopped.cscan.tif");
    ASSERT_FALSE(stopped.cScans.empty());
    EXPECT_NEAR(44.0, stopped.gain, SavedScan::gainStep);
    EXPECT_GT(SavedScan::bitmapSize(folder + "/stopped.bmp").first, 1);
    for (const std::string name : { "online", "offline" }) {
        SCOPED_TRACE(name);
        const SavedScan::Contents again = SavedScan::read(folder + "/" + name + ".cscan.tif");
        EXPECT_DOUBLE_EQ(stopped.gain, again.gain);
        EXPECT_EQ(stopped.cScans, again.cScans);
        EXPECT_EQ(SavedScan::bitmapSize(folder + "/stopped.bmp"), SavedScan::bitmapSize(folder + "/" + name + ".bmp"));
    }

    toggleOnline(true);
    EXPECT_DOUBLE_EQ(60.0, gain());
    EXPECT_EQ(atSixty.codes, cardTCG(m_board->getCardIndex()).codes);
    scan();
    EXPECT_DOUBLE_EQ(60.0, gain());
    ASSERT_FALSE(save(folder, "next").empty());
    EXPECT_NEAR(60.0, savedGain(folder + "/next.cscan.tif"), SavedScan::gainStep);
    closeProgram();
}

// The gain set is the next set-up's: 50 dB, a scan taken and saved, Close
// and New C-scan, and the A-scan tab reads 50.0 dB again, not the 49.9 dB
// step the saved scan holds; loaded, that scan shows its step.
TEST_F(WinVQProgramGainDuringScan, TheNextSetUpStartsFromTheGainSetAndALoadedScanFromItsStoredStep)
{
    ZENTVQAppSphere& app = *startApplication().getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string dataFolder;
    info->getDataFolder().toStdString(dataFolder);
    const std::string defaults = outside::path::toNative(dataFolder + "\\cscandef.vq2").value_or(std::string());
    ASSERT_FALSE(defaults.empty());
    std::filesystem::remove(defaults);
    struct RemoveDefaults {
        std::string file;
        ~RemoveDefaults() { std::filesystem::remove(file); }
    } removeDefaults { defaults };
    // Opened as the application bar opens it: its defaults are saved when
    // it closes.
    const auto openNew = [&]() -> Instance* {
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        return app.getInstance(0);
    };
    setUpShortScan(openNew());
    if (HasFatalFailure()) {
        return;
    }
    send(ZENTVQSetting(m_index, indexSharedGain, unitDecibel, 50.0));
    ASSERT_DOUBLE_EQ(50.0, gain());

    namespace input = outside::display::headless;
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
    input::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
    const std::string folder = m_root + "/scans";
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(save(folder, "fifty").empty());
    const double saved = savedGain(folder + "/fifty.cscan.tif");
    EXPECT_NEAR(50.0, saved, SavedScan::gainStep);
    EXPECT_LT(saved, 50.0) << "the scan file holds the format's step";

    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }, std::chrono::seconds(30)));
    ASSERT_TRUE(std::filesystem::exists(defaults));
    Instance* next = openNew();
    ASSERT_NE(nullptr, next);
    next->suppressDefaultSettingsSave();
    m_index = next->getInstanceSphereIndex();
    EXPECT_DOUBLE_EQ(50.0, gain());
    EXPECT_DOUBLE_EQ(50.0, stored(m_index, indexAScanGain).convert(unitDecibel, false).getDouble());
    send(ZENTVQSetting(m_index, Instance::sphereKinds[Instance::kindAScan].selectSetting, unitMessage, true));
    std::string shown;
    EXPECT_TRUE(pumpUntil([&] {
        ZENTVQSphere* aScan = next->getSphere(Instance::kindAScan, 0);
        ZENTVQControlDialog* dialog = aScan == nullptr ? nullptr : aScan->getControlDialog();
        auto* dial
            = dialog == nullptr ? nullptr : dynamic_cast<ZENTTextDialArrows*>(dialog->findWidget(indexAScanGain));
        if (dial == nullptr || !dial->getIsVisible() || dial->getEditBox() == nullptr) {
            return false;
        }
        dial->getEditBox()->getText().toStdString(shown);
        return shown == "50.0dB";
    })) << shown;

    // The saved scan loaded: the gain its file holds.
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }, std::chrono::seconds(30)));
    outside::win::headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
        outside::win::idOk, outside::path::toDriveForm(folder), { "fifty.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    outside::win::headless::takeMessageBoxRecords();
    Instance* loaded = app.getInstance(0);
    loaded->suppressDefaultSettingsSave();
    m_index = loaded->getInstanceSphereIndex();
    ASSERT_EQ(2, loaded->getInstanceMode());
    EXPECT_DOUBLE_EQ(saved, gain());
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
