#pragma once

// The whole program started in-process on the headless display, as the
// program tests start it: a temporary root for the shell folders and the
// C: drive, a program folder of its own (the build's fonts, skins, logon
// file and board libraries reached from it, a system INI file made from
// the product's with an automatic logon in front), the product's class
// rows behind the system information of that folder, and the application
// made and initialised on this thread, which becomes its user-interface
// thread. New C-scan or New T-scan opens an instance on the simulated
// board.
//
// One object a process; made and destroyed on the thread that runs the
// benchmarks. The benchmark's main destroys it before the process ends, so
// that the application's shutdown runs while the libraries are there.

#include "WinVQProgram.h"
#include "WinVQProgramFolderSupport.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQAppState.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQStateMediator.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include <benchmark/benchmark.h>

#include "Display.h"
#include "OutsidePath.h"
#include "WinShellFolders.h"
#include "WinThreads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace benchprogram {

// The rows of the program with the platform services in front, the system
// information first, moved to the benchmark's program folder.
class Registry : public ZENTGlobalClassFactory {
public:
    Registry()
    {
        registerClass<ZENTSystemInfo, WinVQProgramFolderTest::ProgramFolderSystemInfo>();
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTMessageBox, ZENTMessageBoxMFC>();
        registerClass<ZENTSleeper, ZENTSleeperMFC>();
        registerClass<ZENTDebugger, ZENTDebuggerMFC>();
        registerClass<ZENTDebugString, ZENTDebugStringMFC>();
        registerClass<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        registerClass<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        registerClass<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>();
        registerClass<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        registerClass<ZENTTimerFactory, ZENTTimerFactoryMFC>();
        registerClass<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
        registerClass<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        registerClass<ZENTWaitCursor, ZENTWaitCursor>();
        registerClass<ZENTSize2, ZENTSize2>();
        registerClass<ZENTINIFile, ZENTINIFile>();
        registerClass<ZENTVQStateMediator, ZENTVQStateMediator>();
        registerClass<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        registerClass<ZENTVQAppState, ZENTVQAppState>();
        registerClass<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>();
        addProgramClassRows(*this);
    }
};

[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void makeFolderVariable(const char* name, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    ::setenv(name, folder.c_str(), 1);
}

// Ends a benchmark's run with the text of an exception of the family,
// which it deletes.
inline void skipWith(benchmark::State& state, ZENTException* e)
{
    std::string text;
    ZENTString(e->getText()).toStdString(text);
    delete e;
    state.SkipWithError(text.c_str());
}

class Program {
public:
    Program()
    {
        namespace fs = std::filesystem;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/winvq-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("no temporary folder");
        }
        m_root = pattern;
        makeFolderVariable("WINVQ_COMMON_APPDATA", m_root + "/common_appdata");
        makeFolderVariable("WINVQ_COMMON_DOCUMENTS", m_root + "/common_documents");
        makeFolderVariable("WINVQ_USER_APPDATA", m_root + "/user_appdata");
        makeFolderVariable("WINVQ_DRIVE_C", m_root + "/drive_c");
        makeFolderVariable("XDG_DATA_HOME", m_root + "/xdg_data");
        ::setenv("WINVQ_DISPLAY", "headless", 1);

        // The build's program folder is this benchmark's; the program folder
        // the application sees is a copy of what it reads there.
        const fs::path built = outside::win::getProgramFolderNative();
        const std::string program = m_root + "/program";
        fs::create_directories(program + "/ini_files");
        fs::create_directory_symlink(built / "fonts", program + "/fonts");
        fs::create_directory_symlink(built / "skins", program + "/skins");
        fs::copy_file(built / "ini_files" / "WinVQLogons.eini", program + "/ini_files/WinVQLogons.eini");
        const std::string product
            = WinVQProgramFolderTest::scrambled(readBytes(built / "ini_files" / "WinVQSystem.eini"));
        std::ofstream(program + "/ini_files/WinVQSystem.eini", std::ios::binary | std::ios::trunc)
            << WinVQProgramFolderTest::scrambled("[Logon]\r\nAutoLogon = \"Operator\"\r\n\r\n" + product);
        WinVQProgramFolderTest::ProgramFolderSystemInfo::programFolder = outside::path::toDriveForm(program);

        bool displayFailed = false;
        outside::display::startDisplays(&displayFailed);
        if (displayFailed) {
            fail("the headless display does not start");
        }
        m_registry = std::make_unique<Registry>();
        try {
            m_application = std::make_unique<ZENTVQApplicationMFC>(m_registry.get());
            m_application->init();
        } catch (ZENTException* e) {
            failWith("the application does not start", e);
        }
        if (!pumpUntil([this] { return app().getAppDialog() != nullptr; }, std::chrono::seconds(60))) {
            fail("the automatic logon did not come");
        }
    }

    ~Program()
    {
        for (std::uint32_t n = app().getNumberOfInstances(); n > 0; --n) {
            ZENTVQInstanceSphere* instance = app().getInstance(n - 1);
            instance->suppressDefaultSettingsSave();
            app().removeInstanceSphere(instance->getInstanceSphereIndex());
        }
        // As the program ends: its threads stopped and joined, what is still
        // queued freed, then the application and the registry.
        outside::win::stopAndJoinStartedThreads(WinVQProgram::threadStopWaitMs);
        WinVQProgram::discardApplicationMessages();
        m_application.reset();
        setGlobalClassFactory(nullptr);
        m_registry.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ZENTVQAppSphere& app() { return *m_application->getAppSphere(); }

    // New C-scan (or New T-scan) pressed in the application dialog; the
    // instance it opened, its default settings not saved when it closes.
    ZENTVQInstanceSphere& open(std::int32_t newIndex = ZENTVQAppSphere::indexNewCScan)
    {
        const std::uint32_t before = app().getNumberOfInstances();
        try {
            app().dispatchPostedSetting(ZENTVQSetting(1, newIndex, ZENTVQAppSphere::unitMessage, true));
        } catch (ZENTException* e) {
            failWith("the instance does not open", e);
        }
        if (!pumpUntil([&] { return app().getNumberOfInstances() > before; }, std::chrono::seconds(60))) {
            fail("no instance opened");
        }
        ZENTVQInstanceSphere& instance = *app().getInstance(app().getNumberOfInstances() - 1);
        instance.suppressDefaultSettingsSave();
        pumpFor(std::chrono::milliseconds(500));
        return instance;
    }

    // Delivers messages until the condition holds or the time is up.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end || !m_application->processPendingMessages()) {
                return condition();
            }
        }
        return true;
    }
    void pumpFor(std::chrono::milliseconds duration)
    {
        pumpUntil([] { return false; }, duration);
    }

    // A file of the benchmark's temporary root, native and in the
    // program's form.
    std::string native(const std::string& name) const { return m_root + "/" + name; }
    std::string drive(const std::string& name) const { return outside::path::toDriveForm(native(name)); }
    std::string driveFolder() const { return outside::path::toDriveForm(m_root); }

    [[noreturn]] static void failWith(const std::string& what, ZENTException* e)
    {
        std::string text;
        ZENTString(e->getText()).toStdString(text);
        delete e;
        fail(what + ": " + text);
    }

private:
    std::string m_root;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<ZENTVQApplicationMFC> m_application;
};

} // namespace benchprogram
