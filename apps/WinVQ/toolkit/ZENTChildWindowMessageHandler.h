#pragma once

// The portable handler of a child window: the class factory maps its name to
// the child window's platform window class. It knows the frame the window
// lives in (the parent window's handler; null when the child window's
// parent is not the frame) and the mouse-cursor kind the window shows.
//
// Owned by its ZENTChildWindow; the frame is not owned. User-interface
// thread.

#include "ZENTClassKey.h"
#include "ZENTGizmoMessageHandler.h"

#include <cstdint>

class ZENTParentWindowMessageHandler;

class ZENTChildWindowMessageHandler : public ZENTGizmoMessageHandler {
public:
    // The window's own cursor.
    static constexpr std::uint32_t defaultCursorKind = 11;

    void setFrame(ZENTParentWindowMessageHandler* frame) { m_frame = frame; }
    ZENTParentWindowMessageHandler* getFrame() const { return m_frame; }

    virtual void setCursorKind(std::uint32_t kind);
    virtual std::uint32_t getCursorKind();

private:
    ZENTParentWindowMessageHandler* m_frame = nullptr; // not owned
    std::uint32_t m_cursorKind = defaultCursorKind;
};

ZENT_CLASS_KEY(ZENTChildWindowMessageHandler)
