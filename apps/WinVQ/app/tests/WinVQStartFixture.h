#pragma once

// A fixture for tests that start the application in-process on the headless
// display (one 1024 x 768 monitor at 32 bits): a program folder of the
// test's own (the build's fonts and skins linked in, an ini_files folder
// with a system INI file made from the product's and the test's own keys in
// front, and the product's logon file or one the test writes), a class
// registry with the platform services (the system information moved to that
// program folder) and the program's rows, and the application made and
// started on this thread (the user-interface thread).
//
// TearDown deletes the application (its shutdown releases the services),
// frees the messages still queued and puts the test main's system INI file
// back with a fresh log (the records of this test's run deleted).

#include "WinVQFixtureSystemINI.h"
#include "WinVQHeadlessDisplayTest.h"
#include "WinVQProgram.h"
#include "WinVQProgramFolderSupport.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQFileSelector.h"
#include "ZENTTestRegistry.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQAppState.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQStateMediator.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"
#include "SimBoardRegistry.h"
#include "WinMessageBox.h"
#include "ZENTTNTestInterface.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace WinVQStartTest {

inline std::string readBytes(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& nativePath, const std::string& bytes)
{
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The build's program folder (native).
inline std::filesystem::path builtProgramFolder()
{
    return std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path();
}

using WinVQProgramFolderTest::ProgramFolderSystemInfo;
using WinVQProgramFolderTest::scrambled;

// The product's default system INI text.
inline std::string productSystemINI()
{
    return scrambled(readBytes((builtProgramFolder() / "ini_files" / "WinVQSystem.eini").string()));
}

// The rows a whole start needs: the platform services (system information
// first, moved) and the program's rows.
inline void addStartRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTSystemInfo, ProgramFolderSystemInfo>();
    registry.add<ZENTTimer, ZENTTimerMFC, 0>();
    registry.add<ZENTFile, ZENTFileMFC>();
    registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    registry.add<ZENTMutex, ZENTMutexMFC>();
    registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    registry.add<ZENTSleeper, ZENTSleeperMFC>();
    registry.add<ZENTDebugger, ZENTDebuggerMFC>();
    registry.add<ZENTDebugString, ZENTDebugStringMFC>();
    registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    registry.add<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>();
    registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    registry.add<ZENTTimerFactory, ZENTTimerFactoryMFC>();
    registry.add<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
    registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    registry.add<ZENTWaitCursor, ZENTWaitCursor>();
    registry.add<ZENTSize2, ZENTSize2>();
    registry.add<ZENTINIFile, ZENTINIFile>();
    registry.add<ZENTVQStateMediator, ZENTVQStateMediator>();
    registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
    registry.add<ZENTVQAppState, ZENTVQAppState>();
    registry.add<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>();
    addProgramClassRows(registry);
}

// Replaces the process's simulated boards. The board driver lets go of the
// cards it opened first, or the data path would keep reading the old
// boards and every read of the next application would wait for its
// time-out. Cards a running application still has initialised stop with
// them, so a test replaces the boards before it starts the application or
// when the one it runs has no board.
inline void replaceSimulatedBoards(const std::vector<simboard::SimBoardConfig>& boards)
{
    zenttn::forgetCards();
    simboard::SimBoardRegistry::getInstance().configure(boards);
}

// Keys that let the tests log on without the dialog.
inline constexpr const char* automaticLogonKeys = "[Logon]\r\nAutoLogon = \"Operator\"\r\n";

class StartFixture : public WinVQHeadlessDisplayTest {
protected:
    void SetUp() override
    {
        WinVQHeadlessDisplayTest::SetUp();
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/winvq-start-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_root = made;
        m_program = m_root + "/program";
        fs::create_directories(m_program + "/ini_files");
        fs::create_directory_symlink(builtProgramFolder() / "fonts", m_program + "/fonts");
        fs::create_directory_symlink(builtProgramFolder() / "skins", m_program + "/skins");
        fs::copy_file(
            builtProgramFolder() / "ini_files" / "WinVQLogons.eini", m_program + "/ini_files/WinVQLogons.eini");
        writeSystemINI(automaticLogonKeys);
        ProgramFolderSystemInfo::programFolder = outside::path::toDriveForm(m_program);
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        // The next scan's name follows the last saved one: start as a new process does.
        ZENTVQFileSelector::resetForTests();

        m_registry = std::make_unique<ZENTTestRegistry>(ZENTTestRegistry::Rows::None);
        addStartRows(*m_registry);
        m_scope = std::make_unique<WinVQTest::ScopedRegistry>(m_registry.get());
        outside::win::headless::takeMessageBoxRecords();
    }

    void TearDown() override
    {
        m_application.reset();
        WinVQProgram::discardApplicationMessages();
        outside::win::headless::takeMessageBoxRecords();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        ZENTVQFileSelector::resetForTests();
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        // The log file lives in the process's data folder: what this run
        // logged (a logon, say) would otherwise be read by the next test.
        ZENTSysLogTest::startFreshLog();
        m_scope.reset();
        m_registry.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        WinVQHeadlessDisplayTest::TearDown();
    }

    // The test's keys in front of the product's (the first occurrence wins).
    void writeSystemINI(const std::string& keys)
    {
        writeBytes(m_program + "/ini_files/WinVQSystem.eini", scrambled(keys + "\r\n" + productSystemINI()));
    }
    void removeSystemINIFile() { std::filesystem::remove(m_program + "/ini_files/WinVQSystem.eini"); }
    void writeLogonFile(const std::string& text)
    {
        writeBytes(m_program + "/ini_files/WinVQLogons.eini", scrambled(text));
    }
    std::string logonFilePath() const { return m_program + "/ini_files/WinVQLogons.eini"; }

    // Makes the application (not yet started).
    ZENTVQApplicationMFC& makeApplication()
    {
        m_application = std::make_unique<ZENTVQApplicationMFC>(m_registry.get());
        return *m_application;
    }
    // Makes and initialises it, as the platform's start-up hook does.
    ZENTVQApplicationMFC& startApplication()
    {
        makeApplication().init();
        return *m_application;
    }
    // Delivers messages until the condition holds or the time is up; the
    // condition's last answer.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            if (!m_application->processPendingMessages()) {
                return condition();
            }
        }
        return true;
    }
    // Delivers the messages waiting now (and those they post) for a while.
    void pumpFor(std::chrono::milliseconds duration)
    {
        pumpUntil([] { return false; }, duration);
    }

    std::string m_root;
    std::string m_program;
    std::unique_ptr<ZENTTestRegistry> m_registry;
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scope;
    std::unique_ptr<ZENTVQApplicationMFC> m_application;
};

} // namespace WinVQStartTest
