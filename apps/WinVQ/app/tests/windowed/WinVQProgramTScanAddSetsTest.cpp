// Adding C-scan sets to a T-scan with real windows: the whole program
// in-process on SDL's dummy video driver (WINVQ_DISPLAY=sdl), one simulated
// board, logged on automatically; New T-scan, then the T-scan dialog's Add,
// which opens the windowed file dialog in the user's scan folder. The user
// marks several C-scan files in it (Ctrl+clicks, or a Shift+click range)
// and ends it with Return or OK: each file becomes a set.
//
// A program of its own: its displays are SDL's, not the headless screens of
// the other program tests.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"
#include "SdlProgramFixture.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQUserINIFile.h"

#include "Display.h"
#include "ModalWindows.h"
#include "OutsidePath.h"
#include "SdlTestInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;

constexpr std::int32_t indexAddCScanSet = 24110;
constexpr std::int32_t indexNumberOfCScanSets = 24116;
constexpr std::int32_t unitMillimetres = 8;
constexpr double filePitch = 1.0;
constexpr std::uint32_t fileV = 30;

// The windowed file dialog as the user sees it: its list's rows 20 pixels
// high from y = 32, the first row ".." in a folder below a drive's root;
// the name field with OK to its right, the filter line below it (a click
// there shows the next filter).
constexpr int listTop = 32;
constexpr int rowHeight = 20;
constexpr int rowX = 100;
constexpr int nameTop = listTop + 14 * rowHeight + 12;
constexpr int okX = 560 - 8 - 45;
constexpr int okY = nameTop + 12;
constexpr int filterX = 200;
constexpr int filterY = nameTop + 30 + 8;

// A file and its extent along U, which tells the sets apart.
struct SetFile {
    const char* name;
    std::uint32_t u;
};
// In the order the dialog lists them (rows 1 to 6): the first three are
// added with Ctrl+clicks, the last three with a Shift+click range.
constexpr std::array<SetFile, 6> setFiles { { { "a-middle.cscan.tif", 45 }, { "a-north.cscan.tif", 40 },
    { "a-south.cscan.tif", 50 }, { "b-east.cscan.tif", 42 }, { "b-west.cscan.tif", 47 },
    { "c-centre.cscan.tif", 52 } } };

class WinVQProgramTScanAddSets : public SdlProgramFixture {
protected:
    void SetUp() override
    {
        SdlProgramFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        headless::resetFileDialogs();
    }
    void TearDown() override
    {
        outside::display::setModalWindowObserver({});
        SDL_SetModState(KMOD_NONE);
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SdlProgramFixture::TearDown();
    }

    // The program started and a new T-scan opened (kept to be closed at
    // the end); null when either did not come.
    ZENTVQInstanceSphere* openNewTScan()
    {
        m_instance = SimulatedBoardProgramFixture::openNewTScan();
        return m_instance;
    }

    // The files written in a folder of the test's, which the user's
    // scan folder then is (where the file dialog opens); its drive form.
    std::string writeSetFiles()
    {
        const std::string folder = m_root + "/scans";
        std::filesystem::create_directories(folder);
        const std::string drive = outside::path::toDriveForm(folder);
        std::uint32_t seed = 1;
        for (const SetFile& file : setFiles) {
            try {
                CScanSetFile::write(ZENTString(drive + "\\" + file.name), file.u, fileV, filePitch, seed++);
            } catch (ZENTException* e) {
                std::string text;
                ZENTString(e->getText()).toStdString(text);
                delete e;
                ADD_FAILURE() << "the files are not written: " << text;
            }
        }
        getUserINIFile()->setString(
            ZENTString("WinVQUserDefaults"), ZENTString("DefaultScanDirectory"), ZENTString(drive.c_str()));
        return drive;
    }

    // Add on the T-scan with the user answering the file dialog as given
    // (the SDL window's id); the titles of the windows shown, until the
    // store holds that many sets or the time is up.
    std::vector<std::string> addSets(std::uint32_t sets, const std::function<void(std::uint32_t)>& user)
    {
        std::vector<std::string> windows;
        outside::display::setModalWindowObserver([&](std::uint32_t window) {
            SDL_Window* shown = SDL_GetWindowFromID(window);
            windows.emplace_back(shown != nullptr ? SDL_GetWindowTitle(shown) : "?");
            if (windows.size() > 1) {
                sdltest::pushKey(window, SDLK_ESCAPE); // a box: a failure
                return;
            }
            user(window);
        });
        send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), indexAddCScanSet, messageUnit, true));
        ZENTVQUniversalDataStore* store = m_instance->getUniversalDataStore();
        pumpUntil([&] { return store->getNumberOfGenericDataStores() == sets; }, std::chrono::seconds(60));
        outside::display::setModalWindowObserver({});
        SDL_SetModState(KMOD_NONE);
        return windows;
    }

    // The sets' extents along U, smallest first.
    std::vector<std::uint32_t> setExtents() const
    {
        ZENTVQUniversalDataStore* store = m_instance->getUniversalDataStore();
        std::vector<std::uint32_t> extents;
        for (std::uint32_t set = 0; set < store->getNumberOfGenericDataStores(); ++set) {
            auto* setStore = dynamic_cast<ZENTVQGenericDataStore*>(store->getGenericDataStore(set));
            if (setStore == nullptr) {
                ADD_FAILURE() << "set " << set << " has no store";
                continue;
            }
            EXPECT_EQ(setStore->getNumberOfAScansPerBScan(), fileV) << set;
            extents.push_back(setStore->getExpectedCScanNumberOfBScans());
        }
        std::sort(extents.begin(), extents.end());
        return extents;
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
};

// The press carries no modifiers of its own: the dialog asks SDL which keys
// are held, as a desktop's keyboard would have left them.
void clickRow(std::uint32_t window, int row, SDL_Keymod held)
{
    SDL_SetModState(held);
    sdltest::pushClick(window, rowX, listTop + row * rowHeight + rowHeight / 2);
}

// First Add: the dialog opens on the first filter the T-scan offers (its
// ABC-scan files); the user shows the C-scan files, marks three with Ctrl
// held and presses Return. Second Add: the dialog opens on the C-scan files
// it showed last; the user clicks one file, Shift+clicks the third below it
// and clicks OK. Each file chosen is one set more.
TEST_F(WinVQProgramTScanAddSets, CScanFilesMarkedInOneWindowedDialogBecomeOneSetEach)
{
    ASSERT_NE(openNewTScan(), nullptr) << "no T-scan opened";
    ZENTVQUniversalDataStore* store = m_instance->getUniversalDataStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->getNumberOfGenericDataStores(), 0u);
    const std::int32_t instance = m_instance->getInstanceSphereIndex();
    writeSetFiles();
    send(ZENTVQSetting(instance, ZENTVQTScanSphere::indexPitchU, unitMillimetres, filePitch));
    send(ZENTVQSetting(instance, ZENTVQTScanSphere::indexPitchV, unitMillimetres, filePitch));

    const std::vector<std::string> first = addSets(3, [](std::uint32_t window) {
        sdltest::pushClick(window, filterX, filterY);
        for (int row = 1; row <= 3; ++row) {
            clickRow(window, row, KMOD_LCTRL);
        }
        sdltest::pushKey(window, SDLK_RETURN);
    });
    EXPECT_EQ(first.size(), 1u) << "the file dialog once, and no other window: " << ::testing::PrintToString(first);
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << "a box: " << box.text;
    }
    ASSERT_EQ(store->getNumberOfGenericDataStores(), 3u);
    EXPECT_TRUE(pumpUntil([&] { return stored(instance, indexNumberOfCScanSets).getUnsignedLong() == 3u; }))
        << stored(instance, indexNumberOfCScanSets).getUnsignedLong();
    EXPECT_EQ(setExtents(), (std::vector<std::uint32_t> { 40, 45, 50 }));

    const std::vector<std::string> second = addSets(6, [](std::uint32_t window) {
        clickRow(window, 4, KMOD_NONE);
        clickRow(window, 6, KMOD_LSHIFT);
        sdltest::pushClick(window, okX, okY);
    });
    EXPECT_EQ(second.size(), 1u) << "the file dialog once, and no other window: " << ::testing::PrintToString(second);
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << "a box: " << box.text;
    }
    ASSERT_EQ(store->getNumberOfGenericDataStores(), 6u);
    EXPECT_TRUE(pumpUntil([&] { return stored(instance, indexNumberOfCScanSets).getUnsignedLong() == 6u; }))
        << stored(instance, indexNumberOfCScanSets).getUnsignedLong();
    EXPECT_EQ(setExtents(), (std::vector<std::uint32_t> { 40, 42, 45, 47, 50, 52 }));
}

} // namespace
