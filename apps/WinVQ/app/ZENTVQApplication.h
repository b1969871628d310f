#pragma once

// The scanning program's application: one object, made by main() after the
// class registry (as ZENTVQApplicationMFC), started by the platform
// application object (setCommandLine, then init) and shut down by its
// destructor.
//
// init, in this order:
//   1. loadINIFiles: the system INI file, read-only, and the user INI file
//      ("<program folder>\ini_files\WinVQSystem.eini" and
//      "<data folder>\WinVQUser.ini"). A file that cannot be read is not an error: start-up
//      goes on with what was read. The system log's hooks are installed as
//      soon as the system INI file is loaded.
//   2. startServices: the process-wide services that exist so far (the
//      system log, the scan configuration), then the macro player: it reads
//      its settings (init; its exceptions go to start-up) and when it plays,
//      its thread is started through the thread factory.
//   3. the display checks on monitor 0: at least 1024 x 768 pixels and
//      exactly 32 bits per pixel. A failed check shows its box and init
//      returns without opening anything; the platform's run then ends.
//   4. the base's init.
// The main window and the application sphere are not made yet, so a run
// ends after init.
//
// shutdown may run more than once: it releases what startServices made
// (only when it ran; the macro player is asked to stop first and deleted
// once its thread has ended) and deletes the message handler.
//
// Everything runs on the user-interface thread.

#include "ZENTApplication.h"
#include "ZENTException.h"
#include "ZENTString.h"

class ZENTThreadFactory;

class ZENTVQApplication : public ZENTApplication {
public:
    static constexpr const char* resolutionText = "Vortaq 2 requires a screen resolution of at least 1024x768.\n\n"
                                                  "Please configure your video adaptor appropriately.";
    static constexpr const char* colourDepthText = "Vortaq 2 requires a screen colour-depth of 32 bits.\n\n"
                                                   "Please configure your video adaptor appropriately.";
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 768;
    static constexpr int requiredColourDepth = 32;

    explicit ZENTVQApplication(ZENTGlobalClassFactory* registry);
    ~ZENTVQApplication() override;

    void init() override;
    void shutdown() override;
    // Keeps the text; a matching pair of double quotes around it (a file
    // name given in quotes) is taken off, and nothing else.
    void setCommandLine(const ZENTString& commandLine) override;
    const ZENTString& getCommandLine() const { return m_commandLine; }

    // Takes a kind-3 message. A message that is not a
    // ZENTVQApplicationMessage, or carries no payload, throws
    // ZENTExceptionVQApplicationBadThreadMessage and stays the caller's.
    // A setting, a replayed mouse action or an object pointer is taken and,
    // while no sphere or view is there to receive it, deleted unhandled.
    void handleApplicationMessage(ZENTApplicationMessage* message) override;
    // Lets the message handler deliver the waiting messages.
    bool processMessages() override;
    // Function keys go to the application sphere, which is not made yet.
    void onFunctionKey(
        std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers) override;

    void loadINIFiles();
    void startServices();
    void stopServices();
    // True when monitor 0 passes both checks; otherwise the failed check's
    // box has been shown.
    bool checkDisplay();

    const ZENTString& getSystemINIPath() const { return m_systemINIPath; }
    bool getServicesStarted() const { return m_servicesStarted; }

private:
    void startMacroPlayer();
    void stopMacroPlayer();

    bool m_servicesStarted = false;
    ZENTThreadFactory* m_macroThreadFactory = nullptr; // owned
    ZENTString m_systemINIPath;
    ZENTString m_commandLine;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQApplicationBadThreadMessage, ZENTException, "ZENTExceptionVQApplicationBadThreadMessage")
