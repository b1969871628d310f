#pragma once

// The program's one top-level window: the skinned frame into which every
// sphere puts its dialogs and child windows. It shows the first-screen
// picture until an instance is built (setBackgroundSkins), composes itself
// under the render lock so that the render thread never draws into it at
// the same time, repaints on a left press and when it gains the focus, and
// fires its focus signal on every change of its focus flag.
//
// Closing the window from the desktop (the close request of its platform
// window) runs the application sphere's close instead of destroying the
// frame: the sphere asks what it must and ends the program only when it
// decides to, so a Cancel keeps the window. The frame is destroyed when the
// application deletes the window; then, in a headless run, what display 0
// shows is written to the file WINVQ_SNAPSHOT names. Each time the window
// is hidden (Close and the file selector hide it first), a headless run
// with WINVQ_SNAPSHOT set also writes what display 0 showed until then,
// numbered from 1 beside that file: "snapshot.bmp" gives "snapshot-1.bmp",
// "snapshot-2.bmp" ...
//
// Made through the class factory and owned by the application, which sets
// its function-key recipient and its application sphere (not owned; the
// application clears it before it deletes the sphere). User-interface
// thread only.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandlerMFC.h"

#include <cstdint>
#include <string>

class ZENTVQAppSphere;

class ZENTVQMainWindow : public ZENTParentWindow {
public:
    static constexpr const char* firstScreenSkin = "skins\\first_screen.bmp";
    static constexpr const char* workingSkin = "skins\\background.bmp";

    ZENTVQMainWindow();
    ~ZENTVQMainWindow() override;

    void setAppSphere(ZENTVQAppSphere* sphere) { m_appSphere = sphere; }
    ZENTVQAppSphere* getAppSphere() const { return m_appSphere; }
    Nods<bool>& getFocusSignal() { return m_focusSignal; }

    // The parent window's create, the first-screen skins, then the frame.
    void create() override;
    // Writes the program's snapshot (see above), then destroys the frame.
    void destroy() override;
    void createMessageHandler() override;
    // The working background (true) or the first screen (false), the
    // title-bar skins, the buffer rebuilt and a repaint.
    void setBackgroundSkins(bool working);
    // The frame is being destroyed: the application sphere's close.
    void handlerNotification() override;
    // The desktop asked to close the window: the application sphere's close;
    // true when the sphere took the request (the frame stays).
    bool requestClose();
    void mouseButton(const ZENTMouseEvent& e) override;
    void paint(const ZENTPaintEvent& e) override;
    void setHasFocus(bool focus) override;

    // How often the window was composed by paint (tests).
    std::uint32_t getNumberOfPaints() const { return m_paints; }
    // The numbered image of a hiding: the end image's name with "-<n>"
    // before its extension (at its end when it has none).
    static std::string getNumberedSnapshotPath(const std::string& path, std::uint32_t number);

protected:
    // A hiding of the shown window first writes the numbered image.
    void applyIsShown(bool shown) override;

private:
    Nods<bool> m_focusSignal;
    ZENTVQAppSphere* m_appSphere = nullptr; // not owned
    std::uint32_t m_paints = 0;
    bool m_snapshotWritten = false;
    std::uint32_t m_hiddenSnapshots = 0;
};

ZENT_CLASS_KEY(ZENTVQMainWindow)

// The main window's frame: the toolkit's main frame whose close request
// goes to the main window first.
class ZENTVQMainWindowMessageHandlerMFC : public ZENTParentWindowMessageHandlerMFC {
public:
    outside::mfc::LRESULT WindowProc(
        outside::mfc::UINT message, outside::mfc::WPARAM wParam, outside::mfc::LPARAM lParam) override;
};

ZENT_CLASS_KEY(ZENTVQMainWindowMessageHandlerMFC)
