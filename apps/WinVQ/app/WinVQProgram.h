#pragma once

// The program's run, as main() does it. The objects main() owns are made and
// destroyed in the order the program needs, never by the order of static
// construction:
//   construction: the product class registry (the product table and the
//     rows of the classes above the platform services); the debugger output hook; the
//     application (it installs the registry and makes the platform
//     application object, whose thread, the calling one, becomes the
//     user-interface thread);
//   run: the platform application object's run (start-up, run loop, end);
//     its result is the program's exit code;
//   destruction: the application goes first (its shutdown ends the render
//     thread, then closes the boards, which ends their data collection,
//     and releases the services, which end their own threads); then every
//     thread still running is asked to stop and joined, waiting at most
//     threadStopWaitMs, and said on standard error when it does not; the
//     application messages still queued are freed; then the registry goes,
//     and the class factory is left without a registry.
//
// One object at a time, on the thread that runs the program.

#include <cstdint>
#include <memory>

class ZENTGlobalClassFactory;
class ZENTVQGlobalClassFactory;
class ZENTVQApplicationMFC;

class WinVQProgram {
public:
    static constexpr std::int32_t threadStopWaitMs = 5000;

    WinVQProgram();
    ~WinVQProgram();

    WinVQProgram(const WinVQProgram&) = delete;
    WinVQProgram& operator=(const WinVQProgram&) = delete;

    int run();

    ZENTGlobalClassFactory* getRegistry() const;
    ZENTVQApplicationMFC* getApplication() const { return m_application.get(); }

    // Frees the application messages still waiting in this thread's queue
    // (posted after the run loop ended).
    static void discardApplicationMessages();

private:
    void stopThreads();

    std::unique_ptr<ZENTVQGlobalClassFactory> m_registry;
    std::unique_ptr<ZENTVQApplicationMFC> m_application;
};

// main()'s body: the program's exit code. A ZENTException that ends the
// program before its run (the registry or the application cannot be made)
// is written to standard error, deleted, and gives 1.
int runWinVQProgram();
