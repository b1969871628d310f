#pragma once

// The scanning program's application: one object, made by main() after the
// class registry (as ZENTVQApplicationMFC), started by the platform
// application object (setCommandLine, then init) and shut down by its
// destructor.
//
// init, in this order:
//   1. loadINIFiles: the system INI file, read-only, and the user INI file
//      ("<program folder>\ini_files\WinVQSystem.eini" and
//      "<data folder>\WinVQUser.ini"). A file that cannot be read is not an
//      error: start-up goes on with what was read, and a later lookup of a
//      missing section or key throws. The system log's hooks are installed
//      as soon as the system INI file is loaded.
//   2. startServices: the colour-map library (its changed flag cleared),
//      the render thread, the macro player (it reads its settings; when it
//      plays, its thread is started through the thread factory; a failure
//      is shown in the generic error box and thrown on), the system log,
//      the scan configuration and the arm-to-surface wrapper.
//   3. the display checks on monitor 0: at least 1024 x 768 pixels and
//      exactly 32 bits per pixel. A failed check shows its box and init
//      returns without opening anything; the platform's run then ends.
//   4. the base's init.
//   5. the main window (function keys come here), made and created; a
//      render surface that cannot be made shows the "GraphicsHardwareFailure"
//      box, any other failure the generic error box, and the exception goes
//      on to the platform's start-up hook, which ends the program.
//   6. the main window becomes the platform's main window.
//   7. the application sphere, given the main window and this application,
//      and initialised; a failure is shown in the generic error box, the
//      sphere torn down and the exception thrown on.
//   8. the main window shown and composed once.
// The logon that the sphere posts runs once the message loop turns.
//
// shutdown may run more than once: the sphere goes first (the main window
// forgets it), then the main window, then what startServices made (only
// when it ran; the macro player is asked to stop first and deleted once its
// thread has ended; the render thread last), then the message handler.
//
// Everything runs on the user-interface thread.

#include "ZENTApplication.h"
#include "ZENTException.h"
#include "ZENTString.h"

class ZENTThreadFactory;
class ZENTVQAppSphere;
class ZENTVQMainWindow;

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
    // Otherwise the message is taken and deleted after its dispatch: a
    // setting goes to the application sphere (dispatchPostedSetting); an
    // object (a view's colour-map update) is dropped while no instance is
    // open (and one whose view died since it was posted does nothing); a
    // replayed mouse action goes to the active instance's scan-view
    // listener of the view kind it names, under the render lock, and is
    // dropped with no instance open.
    void handleApplicationMessage(ZENTApplicationMessage* message) override;
    // Lets the message handler deliver the waiting messages.
    bool processMessages() override;
    // The waiting messages, then a short wait for more input (at most
    // pendingWaitMs), so that a loop of its own (the logon) does not spin.
    // False when the quit message came.
    bool processPendingMessages();
    // The function key, unchanged, to the application sphere.
    void onFunctionKey(
        std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers) override;
    void functionKey(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
    {
        onFunctionKey(key, repeatCount, flags, modifiers);
    }

    static constexpr std::int32_t pendingWaitMs = 20;

    void loadINIFiles();
    void startServices();
    void stopServices();
    // True when monitor 0 passes both checks; otherwise the failed check's
    // box has been shown.
    bool checkDisplay();

    const ZENTString& getSystemINIPath() const { return m_systemINIPath; }
    bool getServicesStarted() const { return m_servicesStarted; }
    ZENTVQMainWindow* getMainWindow() const { return m_mainWindow; }
    ZENTVQAppSphere* getAppSphere() const { return m_appSphere; }

private:
    // Reads the logon file before a macro plays, its box answered by the
    // user alone.
    void readLogonFileBeforePlaying();
    void startMacroPlayer();
    void stopMacroPlayer();
    void createMainWindow();
    void createAppSphere();

    ZENTVQMainWindow* m_mainWindow = nullptr; // owned
    ZENTVQAppSphere* m_appSphere = nullptr; // owned
    bool m_servicesStarted = false;
    ZENTThreadFactory* m_macroThreadFactory = nullptr; // owned
    ZENTString m_systemINIPath;
    ZENTString m_commandLine;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQApplicationBadThreadMessage, ZENTException, "ZENTExceptionVQApplicationBadThreadMessage")
