// The A-scan, B-scan and T-scan layout of a T-scan in the whole program:
// the application started in-process as main() starts it, on the headless
// display, logged on automatically, with a New T-scan holding one C-scan
// set that the operator adds from a C-scan file (written here through the
// program's serialiser). The layout is chosen as a playing macro chooses it
// (TScanSelectViewABScans posted) and display 0 is captured.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include "Display.h"
#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetres = 7;

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

class TScanABViewProgram : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        // The process's board kept when it is the default one: a board
        // replaced after the driver opened the boards is never reached.
        useDefaultSimulatedBoard();
        ZENTVQAppSphere::setShowSelfChecks(false);
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
    }
    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        ScriptedStartFixture::TearDown();
        headless::takeMessageBoxRecords();
        headless::takeFileDialogRecords();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    void send(const ZENTVQSetting& setting)
    {
        ZENTVQSettingPoster().post(setting);
        pumpFor(std::chrono::milliseconds(200));
    }

    Instance* openNewTScan()
    {
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewTScan, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        pumpFor(std::chrono::milliseconds(300));
        return m_instance;
    }

    // A C-scan file of 10 scan lines of 5 positions 2 mm apart, with its
    // B-scans, written as the program writes one; its name in the
    // program's form.
    std::string writeCScanFile()
    {
        constexpr std::int32_t fileInstance = 140;
        constexpr std::uint32_t lines = 10;
        constexpr std::uint32_t positions = 5;
        constexpr std::uint32_t samples = 4;
        ZENTVQMasterState master;
        master.setInstanceSphereIndex(fileInstance);
        master.setVersion(5, 1, 34);
        master.init();
        // The program's version that wrote it.
        master.setSetting(ZENTVQSetting(fileInstance, 70132, 1, 5u));
        master.setSetting(ZENTVQSetting(fileInstance, 70133, 1, 1u));
        master.setSetting(ZENTVQSetting(fileInstance, 70134, 1, 34u));
        ZENTVQSharedState shared;
        shared.setInstanceSphereIndex(fileInstance);
        shared.setMasterState(&master);
        shared.init();
        ZENTVQCScanState cScanState;
        cScanState.setInstanceSphereIndex(fileInstance);
        cScanState.setMasterState(&master);
        cScanState.init();
        ZENTVQGatesState gates;
        gates.setInstanceSphereIndex(fileInstance);
        gates.setMasterState(&master);
        gates.init();
        master.setSetting(ZENTVQSetting(fileInstance, 2973, unitMillimetres, 2.0)); // PitchU
        master.setSetting(ZENTVQSetting(fileInstance, 10, unitMillimetres, 2.0)); // the element pitch
        master.setSetting(ZENTVQSetting(fileInstance, 31, 32, 1u)); // the element ratio
        master.setSetting(ZENTVQSetting(fileInstance, 2613 + 13, unitMessage, true)); // gate 1 on
        ZENTVQGenericDataStore store;
        store.setInstanceSpecifier(fileInstance);
        ZENTCScan cScan(lines, positions, ZENTCScanParameter(1, 0, 0, 0));
        cScan.setNumberOfUSamples(lines);
        cScan.setNumberOfVSamples(positions);
        cScan.setNumberOfFractionBits(11);
        for (std::uint32_t y = 0; y < positions; ++y) {
            for (std::uint32_t x = 0; x < lines; ++x) {
                cScan.setSample(x, y, std::int32_t(400 * x + 100 * y));
            }
        }
        store.putCScan(0, cScan);
        store.setDataExtentU(lines);
        store.setDataExtentV(positions);
        store.setNumberOfSamplesPerAScan(samples);
        store.setNumberOfAScansPerBScan(positions);
        store.resizeBScans(lines);
        for (std::uint32_t b = 0; b < lines; ++b) {
            ZENTBScan* bScan = nullptr;
            store.getBScanForWriting(b, &bScan);
            for (std::uint32_t a = 0; a < positions; ++a) {
                store.allocateAScanRow(b, a);
                for (std::uint32_t s = 0; s < samples; ++s) {
                    bScan->getSamples16()[a][s] = std::int16_t(1000 * s + 100 * a + b);
                }
            }
        }
        CScanSetFile::saveStore(master, store,
            ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentABCScan,
            ZENTString(outside::path::toDriveForm(m_root) + "\\set.abcscan.tif"));
        return "set.abcscan.tif";
    }

    ZENTVQChildWindow* windowOf(std::uint32_t kind) const
    {
        ZENTVQSphere* sphere = m_instance->getSphere(kind, 0);
        return sphere != nullptr ? sphere->getChildWindow(0) : nullptr;
    }
    // A window drawn on the display: visible, and its place in the capture
    // holds its frame and contents (more than one colour).
    static bool isDrawn(const outside::display::Display& display, ZENTVQChildWindow* window)
    {
        if (window == nullptr || !window->getIsVisible()) {
            return false;
        }
        const auto image = display.capture();
        if (!image.has_value()) {
            return false;
        }
        const ZENTPoint2 origin = window->getAbsolutePosition(ZENTPoint2(0, 0));
        const ZENTSize2 size = window->getSize();
        std::set<std::uint32_t> colours;
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(image->height, origin.getY() + size.getdY());
             ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < std::min(image->width, origin.getX() + size.getdX());
                 ++x) {
                colours.insert(image->pixels[std::size_t(y) * std::size_t(image->width) + std::size_t(x)] & 0xFFFFFFu);
            }
        }
        return colours.size() > 1;
    }
    // The display's pixels of the window's own painting (its title row,
    // frame and background): those of its rectangle where no shown child of
    // it lies, in rows.
    static std::vector<std::uint32_t> ownPainting(const outside::display::Display& display, ZENTVQChildWindow* window)
    {
        std::vector<std::uint32_t> shown;
        const auto image = display.capture();
        if (window == nullptr || !window->getIsVisible() || !image.has_value()) {
            return shown;
        }
        const ZENTPoint2 origin = window->getAbsolutePosition(ZENTPoint2(0, 0));
        const auto underAChild = [window](std::int32_t x, std::int32_t y) {
            for (std::uint32_t c = 0; c < window->getNumberOfChildren(); ++c) {
                ZENTGizmo* child = window->getChild(c);
                const ZENTPoint2 at = child->getAbsolutePosition(ZENTPoint2(0, 0));
                if (child->getIsVisible() && x >= at.getX() && y >= at.getY()
                    && x < at.getX() + child->getSize().getdX() && y < at.getY() + child->getSize().getdY()) {
                    return true;
                }
            }
            return false;
        };
        const std::int32_t right = std::min(image->width, origin.getX() + window->getSize().getdX());
        const std::int32_t bottom = std::min(image->height, origin.getY() + window->getSize().getdY());
        for (std::int32_t y = std::max(0, origin.getY()); y < bottom; ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < right; ++x) {
                if (!underAChild(x, y)) {
                    shown.push_back(
                        image->pixels[std::size_t(y) * std::size_t(image->width) + std::size_t(x)] & 0xFFFFFFu);
                }
            }
        }
        return shown;
    }
    // Whether two such pictures agree on nine pixels in ten.
    static bool mostlySame(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        if (a.empty() || a.size() != b.size()) {
            return false;
        }
        std::size_t same = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            same += a[i] == b[i] ? 1 : 0;
        }
        return same * 10 >= a.size() * 9;
    }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
};

using ZENTVQTScanABViewProgram = TScanABViewProgram;

TEST_F(ZENTVQTScanABViewProgram, TheABViewShowsTheThreeScanWindowsAndLeavingItOnlyTheTScan)
{
    ASSERT_NE(nullptr, openNewTScan());
    auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(m_instance->getSphere(Instance::kindTScan, 0));
    ASSERT_NE(nullptr, tScan);
    // A T-scan of 200 x 100 cells of 1 mm.
    send(ZENTVQSetting(m_index, 24095, unitMillimetres, 1.0));
    send(ZENTVQSetting(m_index, 24096, unitMillimetres, 1.0));
    send(ZENTVQSetting(m_index, 24093, unitMetres, 0.2));
    send(ZENTVQSetting(m_index, 24094, unitMetres, 0.1));
    const std::string file = writeCScanFile();
    outside::win::FileDialogAnswer answer;
    answer.result = outside::win::idOk;
    answer.folder = outside::path::toDriveForm(m_root);
    answer.names = { file };
    headless::scriptFileDialogAnswer(answer);
    try {
        tScan->addCScanSet();
    } catch (ZENTException* e) {
        ADD_FAILURE() << "adding the set threw " << toStd(ZENTString(e->getText()));
        delete e;
    }
    EXPECT_EQ(1u, tScan->getLastLoadAdded());
    ASSERT_EQ(1u, m_instance->getUniversalDataStore()->getNumberOfGenericDataStores());
    send(ZENTVQSetting(m_index, Instance::indexFocusCScanSetIndex, 1, 0u));
    headless::takeMessageBoxRecords();

    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);
    ZENTVQSphere* colourMap = m_instance->getSphere(Instance::kindColourMap, 0);
    ASSERT_NE(nullptr, colourMap);
    const std::vector<std::uint32_t> colourBarWindow = ownPainting(*display, colourMap->getViewWindow(0));
    ASSERT_FALSE(colourBarWindow.empty());
    send(ZENTVQSetting(m_index, Instance::indexTScanSelectViewABScans, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return m_instance->getIsTScanABViewShown(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(pumpUntil(
        [&] {
            return isDrawn(*display, windowOf(Instance::kindAScan)) && isDrawn(*display, windowOf(Instance::kindBScan))
                && isDrawn(*display, windowOf(Instance::kindTScan));
        },
        std::chrono::seconds(30)));
    const std::string image = m_root + "/abt.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 in the A/B view: " << image << std::endl;
    EXPECT_EQ(Instance::viewABT, m_instance->getCurrentView());
    auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(Instance::kindAScan, 0));
    ASSERT_NE(nullptr, aScan);
    EXPECT_EQ(static_cast<ZENTAScanDataSource*>(m_instance->getUniversalDataStore()->getGenericDataStore(0)),
        aScan->getAScanDataSource());

    send(ZENTVQSetting(m_index, Instance::indexTScanSelectViewABScans, unitMessage, false));
    ASSERT_TRUE(pumpUntil([&] { return !m_instance->getIsTScanABViewShown(); }, std::chrono::seconds(30)));
    EXPECT_EQ(0u, m_instance->getNumberOfSpheres(Instance::kindAScan));
    EXPECT_EQ(0u, m_instance->getNumberOfSpheres(Instance::kindBScan));
    EXPECT_EQ(0u, m_instance->getNumberOfSpheres(Instance::kindGates));
    EXPECT_TRUE(pumpUntil([&] { return isDrawn(*display, windowOf(Instance::kindTScan)); }, std::chrono::seconds(30)));
    // The colour bar keeps its place from one layout to the other: its
    // window shows again as it did before the A/B view, though the main
    // window painted over the places of the companions that went away.
    EXPECT_TRUE(
        pumpUntil([&] { return mostlySame(colourBarWindow, ownPainting(*display, colourMap->getViewWindow(0))); },
            std::chrono::seconds(10)));
    EXPECT_EQ(Instance::viewTScan, m_instance->getCurrentView());
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// A/B/T pressed on a new T-scan that holds no set yet: the layout stays the
// T-scan's, and one box says why and what to do.
TEST_F(ZENTVQTScanABViewProgram, TheABViewOfATScanWithoutSetsSaysWhyNothingChanges)
{
    ASSERT_NE(nullptr, openNewTScan());
    headless::takeMessageBoxRecords();
    send(ZENTVQSetting(m_index, Instance::indexViewBtn, 1, 1u));
    std::vector<std::string> boxes;
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (const auto& box : headless::takeMessageBoxRecords()) {
                boxes.push_back(box.text);
            }
            return !boxes.empty();
        },
        std::chrono::seconds(20)));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("this T-scan has none yet")) << boxes[0];
    EXPECT_FALSE(m_instance->getIsTScanABViewShown());
    EXPECT_TRUE(
        pumpUntil([&] { return m_instance->getCurrentView() == Instance::viewTScan; }, std::chrono::seconds(10)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
