// C-scan sets added to a T-scan in the whole program: the application
// started in-process on the headless display and one simulated board,
// logged on automatically; New T-scan, then LoadCScanSet (the T-scan
// dialog's Add) with two saved C-scan files chosen in the file selector,
// answered by script. Both files become sets, placed one increment apart on
// a composite that holds them both.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTGizmo.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include "Display.h"
#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;

constexpr std::int32_t indexLoadCScanSet = 24107;
constexpr std::int32_t indexIncrementV = 24098;
constexpr std::int32_t indexNumberOfCScanSets = 24116;
constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
// The files: scans of 50 x 40 positions 1 mm apart, on T-scan cells of the
// same pitch, so that each set keeps its extent in cells.
constexpr std::uint32_t fileU = 50;
constexpr std::uint32_t fileV = 40;
constexpr double filePitch = 1.0;

class ZENTVQTScanSphereSetsProgram : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        headless::resetFileDialogs();
    }
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
    }

    // The program started and a new T-scan opened (kept to be closed at
    // the end); null when either did not come.
    ZENTVQInstanceSphere* openNewTScan()
    {
        m_instance = SimulatedBoardProgramFixture::openNewTScan();
        return m_instance;
    }

    double storedMillimetres(std::int32_t index) const
    {
        return stored(m_instance->getInstanceSphereIndex(), index).convert(unitMillimetres, false).getDouble();
    }

    // New T-scan; cells of the files' pitch; the T-scan window shown (the
    // new set-up's layout does not show it yet) and display 0 captured;
    // then Add with the two files chosen, until both are sets. The T-scan
    // sphere, or null after a failure.
    ZENTVQTScanSphere* addTwoSets()
    {
        if (openNewTScan() == nullptr) {
            ADD_FAILURE() << "no T-scan opened";
            return nullptr;
        }
        auto* sphere = dynamic_cast<ZENTVQTScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindTScan, 0));
        ZENTVQUniversalDataStore* store = m_instance->getUniversalDataStore();
        if (sphere == nullptr || store == nullptr || sphere->getViewWindow(0) == nullptr
            || sphere->getScanControl(0) == nullptr) {
            ADD_FAILURE() << "no T-scan sphere with its window and view over a universal store";
            return nullptr;
        }
        EXPECT_EQ(0u, store->getNumberOfGenericDataStores());
        const std::int32_t instance = m_instance->getInstanceSphereIndex();
        const std::string folder = m_root + "/scans";
        std::filesystem::create_directories(folder);
        const std::string drive = outside::path::toDriveForm(folder);
        try {
            CScanSetFile::write(ZENTString(drive + "\\north.cscan.tif"), fileU, fileV, filePitch, 1);
            CScanSetFile::write(ZENTString(drive + "\\south.cscan.tif"), fileU, fileV, filePitch, 2);
        } catch (ZENTException* e) {
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            delete e;
            ADD_FAILURE() << "the files are not written: " << text;
            return nullptr;
        }
        send(ZENTVQSetting(instance, ZENTVQTScanSphere::indexPitchU, unitMillimetres, filePitch));
        send(ZENTVQSetting(instance, ZENTVQTScanSphere::indexPitchV, unitMillimetres, filePitch));
        EXPECT_DOUBLE_EQ(filePitch, storedMillimetres(ZENTVQTScanSphere::indexPitchU));
        EXPECT_DOUBLE_EQ(filePitch, storedMillimetres(ZENTVQTScanSphere::indexPitchV));
        sphere->getViewWindow(0)->setIsVisible(true);
        pumpFor(std::chrono::milliseconds(500));
        m_before = outside::display::getDisplay(0)->capture();
        headless::takeMessageBoxRecords();

        headless::scriptFileDialogAnswer(
            outside::win::FileDialogAnswer { outside::win::idOk, drive, { "north.cscan.tif", "south.cscan.tif" }, 0 });
        send(ZENTVQSetting(instance, indexLoadCScanSet, messageUnit, true));
        if (!pumpUntil([&] { return store->getNumberOfGenericDataStores() == 2; }, std::chrono::seconds(30))) {
            ADD_FAILURE() << store->getNumberOfGenericDataStores() << " sets";
            return nullptr;
        }
        return sphere;
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::optional<outside::display::Display::Picture> m_before;
};

TEST_F(ZENTVQTScanSphereSetsProgram, TwoSavedCScanFilesBecomeTwoSetsOneIncrementApartOnACompositeThatHoldsBoth)
{
    ZENTVQTScanSphere* sphere = addTwoSets();
    ASSERT_NE(nullptr, sphere);
    ZENTVQUniversalDataStore* store = m_instance->getUniversalDataStore();
    const std::int32_t instance = m_instance->getInstanceSphereIndex();
    EXPECT_EQ(1u, headless::takeFileDialogRecords().size());
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << "a box: " << box.text;
    }
    EXPECT_EQ(2u, stored(instance, indexNumberOfCScanSets).getUnsignedLong());

    // The first set at the origin, the second one increment further, each
    // of the file's extent; the composite holds both whole.
    const ZENTSize2 composite = store->getTScanSize();
    for (std::uint32_t set = 0; set < 2; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        const std::int32_t base
            = ZENTVQTScanSphere::firstSetSetting + ZENTVQTScanSphere::settingsPerSet * std::int32_t(set);
        const double u = storedMillimetres(base + ZENTVQTScanSphere::setPositionUOffset);
        const double v = storedMillimetres(base + ZENTVQTScanSphere::setPositionVOffset);
        EXPECT_DOUBLE_EQ(0.0, u);
        EXPECT_NEAR(double(set) * storedMillimetres(indexIncrementV), v, 1e-9);
        auto* setStore = dynamic_cast<ZENTVQGenericDataStore*>(store->getGenericDataStore(set));
        ASSERT_NE(nullptr, setStore);
        EXPECT_EQ(fileU, setStore->getExpectedCScanNumberOfBScans());
        EXPECT_EQ(fileV, setStore->getNumberOfAScansPerBScan());
        EXPECT_LE(std::lround(u / filePitch) + std::int64_t(fileU), composite.getdX());
        EXPECT_LE(std::lround(v / filePitch) + std::int64_t(fileV), composite.getdY());
    }
    EXPECT_GE(storedMillimetres(indexIncrementV), fileV * filePitch) << "the sets overlap";
}

// The files hold C-scans of one gate only, not of the interface gate: the
// gate dial offers that gate alone, at place 0, and the view draws its
// composite there.
TEST_F(ZENTVQTScanSphereSetsProgram, TheTScanViewDrawsTheAddedSetsOfTheOfferedGate)
{
    ZENTVQTScanSphere* sphere = addTwoSets();
    ASSERT_NE(nullptr, sphere);
    ASSERT_TRUE(m_before.has_value());
    const std::int32_t instance = m_instance->getInstanceSphereIndex();
    // Gate 1 is not a place of the one-entry list.
    send(ZENTVQSetting(instance, indexFocusGateIndex, unitPlain, std::uint32_t(CScanSetFile::activeGate)));
    EXPECT_EQ(0u, stored(instance, indexFocusGateIndex).getUnsignedLong());
    ASSERT_EQ(1u, sphere->getNumberOfFocusGates());
    EXPECT_EQ(std::uint32_t(CScanSetFile::activeGate), sphere->getOfferedGate(0));
    ZENTGizmo* view = sphere->getScanControl(0);
    const ZENTPoint2 origin = view->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = view->getSize();
    ASSERT_GT(size.getdX() * size.getdY(), 0);
    outside::display::Display* display = outside::display::getDisplay(0);
    std::uint32_t changed = 0;
    EXPECT_TRUE(pumpUntil(
        [&] {
            const auto after = display->capture();
            changed = after.has_value() ? changedPixelsBetween(*m_before, *after, origin, size) : 0;
            return changed > 200;
        },
        std::chrono::seconds(30)))
        << changed << " pixels of the T-scan view changed";
}

// Saved and loaded again, the T-scan is named after its file (its window's
// title and the name Save proposes) and each set's corners read as they did
// before the save.
TEST_F(ZENTVQTScanSphereSetsProgram, ASavedTScanLoadsUnderItsFileNameWithItsSetsCornersAsSaved)
{
    // A T-scan file holds the colour maps of the program's library.
    std::filesystem::create_directory_symlink(builtProgramFolder() / "colour_maps", m_program + "/colour_maps");
    ZENTVQTScanSphere* sphere = addTwoSets();
    ASSERT_NE(nullptr, sphere);
    // The corners' labels as the view writes them: cells times the T-scan's
    // pitches, in mm.
    const auto cornerLabels = [&](ZENTVQTScanSphere& tScan) {
        std::vector<std::string> labels;
        const double pitchU = storedMillimetres(ZENTVQTScanSphere::indexPitchU);
        const double pitchV = storedMillimetres(ZENTVQTScanSphere::indexPitchV);
        auto* view = dynamic_cast<ZENTVQTScanControl*>(tScan.getScanControl(0));
        for (std::uint32_t set = 0; view != nullptr && set < 2; ++set) {
            for (const ZENTPoint2& corner : view->getCScanSetGeometry(set).getCorners()) {
                char label[64];
                std::snprintf(label, sizeof label, "%4.2f, %4.2f", corner.getX() * pitchU, corner.getY() * pitchV);
                labels.emplace_back(label);
            }
        }
        return labels;
    };
    const auto before = cornerLabels(*sphere);
    const std::string drive = outside::path::toDriveForm(m_root + "/scans");
    headless::takeMessageBoxRecords();
    headless::takeFileDialogRecords();
    headless::scriptFileDialogAnswer({ outside::win::idOk, drive, { "layout.tscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(m_root + "/scans/layout.tscan.tif"); }));
    m_instance->suppressDefaultSettingsSave();
    m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
    m_instance = nullptr;
    headless::takeMessageBoxRecords();

    headless::scriptFileDialogAnswer({ outside::win::idOk, drive, { "layout.tscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    m_instance = app.getInstance(0);
    m_instance->suppressDefaultSettingsSave();
    auto* loaded = dynamic_cast<ZENTVQTScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindTScan, 0));
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->getViewWindow(0));
    pumpFor(std::chrono::milliseconds(300));
    std::string title;
    loaded->getViewWindow(0)->getTitle().toStdString(title);
    EXPECT_EQ("layout", title.substr(title.rfind(' ') + 1)) << title;
    ASSERT_EQ(8u, before.size());
    EXPECT_EQ(before, cornerLabels(*loaded));

    // Save proposes the file's name (the dialog is cancelled).
    headless::takeFileDialogRecords();
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, messageUnit, true));
    const auto dialogs = headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("layout", dialogs[0].request.fileName);
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << "a box: " << box.text;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
