#pragma once

// A live C-scan instance in the started program on a board of the tests'
// own that reports a chosen scan size, with a beeper that notes its tones
// and the default scan folder in the test's folder: the scan reactions of
// the instance, its naming and its automatic saving seen from outside.

#include "InstanceSphereTestSupport.h"

#include "ZENTBeeper.h"
#include "ZENTMemoryManager.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQUserINIFile.h"

#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ScanEndTest {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

// Rows the board lends are plain heap blocks here.
class HeapMemoryManager : public ZENTMemoryManager {
public:
    void* allocate(std::uint32_t size) override { return std::malloc(size); }
    void free(void* block) override { std::free(block); }
    void purge() override { }
};

// The recording board with a scan size of the test's choice.
class SizedBoard : public RecordingBoard {
public:
    std::uint32_t getBScanCount() override { return bScans; }
    std::uint32_t getNumberOfAScansPerBScan() override { return aScansPerBScan; }
    ZENTMemoryManager& getMemoryManager() override { return memory; }

    std::uint32_t bScans = 6;
    std::uint32_t aScansPerBScan = 4;
    HeapMemoryManager memory;
};

class SizedEnumerator : public ZENTGenericAcquisitionBoardEnumerator {
public:
    void enumerate() override { }
    void releaseBoards() override { }
    std::uint32_t getNumberOfBoards() override { return 1; }
    ZENTGenericAcquisitionBoard* getBoard(std::uint32_t index) override { return index == 0 ? &board : nullptr; }
    void setSelfCheckCallback(ZENTGenericAcquisitionBoard::SelfCheckCallback) override { }

    SizedBoard board;
};

// A C-scan sphere that holds the program's C-scan state, so that the scan
// state the instance posts (its mirror of CScanState) is taken; no views.
class CScanStateSphere : public TestSphere<ZENTVQInstanceSphere::kindCScan> {
public:
    void init() override
    {
        TestSphere::init();
        auto* state = createFromClassFactory<ZENTVQCScanState>(globalClassFactory);
        setState(state);
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(getMasterState());
        state->init();
        getNegotiator()->addSuggester(state);
        getNegotiator()->setAnteRecipient(state);
    }
};

inline std::vector<std::uint32_t> tones;

class NotingBeeper : public ZENTBeeper {
public:
    void beep(std::uint32_t frequencyHz, std::uint32_t) override { tones.push_back(frequencyHz); }
};

constexpr std::int32_t indexDitchAScanData = 23;
constexpr std::int32_t indexCropOnStop = 37;
constexpr std::int32_t indexBeepAlways = 789;
constexpr std::int32_t indexAutoSave = 790;

class ScanFixture : public Fixture {
protected:
    void TearDown() override
    {
        tones.clear();
        if (m_live != nullptr) {
            m_application->getAppSphere()->removeInstanceSphere(m_live->getInstanceSphereIndex());
            m_live = nullptr;
        }
        m_instance.reset();
        Fixture::TearDown();
    }

    // The started program with the noting beeper and the scan folder
    // "scans" of the test's folder; then a live set-up on the sized board,
    // made by the application sphere, so that the settings the instance
    // posts reach it.
    SpyInstance& startLive(std::vector<std::uint32_t> missing = {}, const std::string& keys = "")
    {
        start(keys, std::move(missing));
        {
            ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
            m_registry->add<ZENTBeeper, NotingBeeper>();
            moveLastRowToFront(*m_registry);
            m_registry->add<ZENTVQCScanState, ZENTVQCScanState>();
            m_registry->addName<CScanStateSphere>(
                ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindCScan].className);
            moveLastRowToFront(*m_registry);
            m_registry->addName<SpyInstance>("ZENTVQInstanceSphere");
            moveLastRowToFront(*m_registry);
            addLiveRows();
        }
        tones.clear();
        std::filesystem::create_directories(native("scans"));
        setScanFolder(drive("scans"));
        m_live = dynamic_cast<SpyInstance*>(m_application->getAppSphere()->createInstanceSphere());
        EXPECT_NE(nullptr, m_live);
        SpyInstance& sphere = *m_live;
        sphere.setDataSource(&m_sized.board);
        sphere.setBoardEnumerator(&m_sized);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        headless::takeMessageBoxRecords();
        return sphere;
    }
    SpyInstance& live() { return *m_live; }
    // Rows a derived fixture puts in front of the others before the live
    // set-up is made.
    virtual void addLiveRows() { }

    static void setScanFolder(const std::string& folder)
    {
        getUserINIFile()->setString(
            ZENTString("WinVQUserDefaults"), ZENTString("DefaultScanDirectory"), ZENTString(folder.c_str()));
    }
    static std::string scanFolderSetting()
    {
        ZENTString folder;
        getUserINIFile()->getString(ZENTString("WinVQUserDefaults"), ZENTString("DefaultScanDirectory"), folder);
        return toStd(folder);
    }

    // A shared setting stored as the operator would have left it.
    void storeShared(std::int32_t index, bool value)
    {
        ZENTVQSphere* shared = live().getSphere(ZENTVQInstanceSphere::kindShared, 0);
        ASSERT_NE(nullptr, shared);
        shared->getState()->setSetting(ZENTVQSetting(2, index, 1, value));
    }
    std::int32_t cScanState() const
    {
        return std::int32_t(
            ZENTVQSetting(2).getCurrentSetting(ZENTVQInstanceSphere::indexCScanStateMirror).getAsLong());
    }
    // Runs the posted settings until the scan state is the one wanted.
    bool reachesScanState(std::int32_t state)
    {
        return pumpUntil([&] { return cScanState() == state; });
    }
    bool scanFileExists(const std::string& name) const { return std::filesystem::exists(native("scans/" + name)); }
    // A live set-up that has recorded a scan (of 6 B-scans on the sized
    // board), with the boxes and file dialogs of the way there taken.
    SpyInstance& scanned(const std::string& keys = "")
    {
        SpyInstance& sphere = startLive({}, keys);
        sphere.onScanStateChanged(1);
        EXPECT_TRUE(reachesScanState(2));
        sphere.onScanStateChanged(7);
        EXPECT_TRUE(reachesScanState(0));
        outside::win::headless::takeMessageBoxRecords();
        outside::win::headless::takeFileDialogRecords();
        return sphere;
    }

    SizedEnumerator m_sized;
    SpyInstance* m_live = nullptr; // the application sphere's
};

} // namespace ScanEndTest
