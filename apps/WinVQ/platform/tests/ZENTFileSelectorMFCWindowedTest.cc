// The file selector's platform front with real windows: under SDL's dummy
// video driver the dialog it runs is the display back end's own window,
// which takes a typed name and Return, or Escape. A program of its own, as
// its displays are SDL's, not the other tests' headless screens.
#include "FileSelectorTestHalf.h"

#include "MacroPlayerTestClock.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include "Display.h"
#include "ModalWindows.h"
#include "SdlTestInput.h"

#include "OutsidePath.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace FileSelectorTest;
namespace display = outside::display;

namespace {

using sdltest::pushKey;
using sdltest::pushText;

class ZENTFileSelectorMFCWindowed : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        forgetFilterIndices();
        MacroTestClock::reset();
        m_registry.add<ZENTTimer, MacroTestTimer>();
        m_registry.add<ZENTSleeper, MacroTestSleeper>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_scoped = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);
        startSdlOnce();
    }

    void TearDown() override
    {
        display::setModalWindowObserver({});
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        m_scoped.reset();
        MacroTestClock::reset();
        forgetFilterIndices();
        ZENTSysLogTest::TearDown();
    }

    // The displays of this process are SDL's, with the dummy driver; a
    // desktop is never asked for.
    static void startSdlOnce()
    {
        if (display::getBackEndName() == "sdl") {
            return;
        }
        sdltest::startSdl();
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scoped;
};

TEST_F(ZENTFileSelectorMFCWindowed, ATypedNameAndReturnChooseTheFile)
{
    // An Open box only takes a file that is there.
    const std::optional<std::string> folder = outside::path::toNative("C:\\data", outside::path::PathUse::Create);
    ASSERT_TRUE(folder.has_value());
    std::filesystem::create_directories(*folder);
    std::ofstream(*folder + "/scan1.csv") << "1\n";
    std::string title;
    display::setModalWindowObserver([&title](std::uint32_t id) {
        title = SDL_GetWindowTitle(SDL_GetWindowFromID(id));
        pushText(id, "scan1.csv");
        pushKey(id, SDLK_RETURN);
    });
    Selector selector;
    selector.setInitialDirectory(ZENTString("C:\\data"));
    selector.init();
    selector.run();
    EXPECT_EQ(title, "Open test");
    ASSERT_TRUE(selector.getIsOK());
    EXPECT_EQ(narrow(selector.getPathName()), "C:\\data\\scan1.csv");
    EXPECT_EQ(narrow(selector.getFileName()), "scan1.csv");
    EXPECT_EQ(narrow(selector.getFolder()), "C:\\data\\");
}

TEST_F(ZENTFileSelectorMFCWindowed, EscapeCancels)
{
    int shown = 0;
    display::setModalWindowObserver([&shown](std::uint32_t id) {
        ++shown;
        pushText(id, "scan1.csv");
        pushKey(id, SDLK_ESCAPE);
    });
    Selector selector;
    selector.setInitialDirectory(ZENTString("C:\\data"));
    selector.init();
    selector.run();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(selector.getIsOK());
}

} // namespace
