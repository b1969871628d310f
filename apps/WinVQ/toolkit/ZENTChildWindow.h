#pragma once

// A window inside the program's frame: a skinned title bar, a mouse cursor
// of its choice, and children that it resizes with itself. Its platform
// window is made through the class factory as
// "ZENTChildWindowMessageHandler" and is told its frame, the parent gizmo's
// handler when that is the frame's (else none).
//
// The destructor destroys the window. User-interface thread only.

#include "ZENTWindow.h"

#include <cstdint>

class ZENTChildWindow : public ZENTWindow {
public:
    ZENTChildWindow();
    ~ZENTChildWindow() override;

    // Sets the title-bar skins, then builds the render surface.
    void create() override;
    void createMessageHandler() override;

    // Stores the cursor kind and, once the platform window exists, hands it
    // on to the window.
    virtual void setCursor(std::uint32_t kind);
    virtual std::uint32_t getCursor();

private:
    std::uint32_t m_cursorKind = 11; // the window's own cursor
};
