#pragma once

// The program's top-level frame window, the root of the gizmo tree. It
// draws straight onto the screen (the primary surface, clipped quietly),
// has a title bar, leaves its children's sizes alone, and ends the climb of
// the function keys F1 to F12: it hands them to its function-key recipient
// (the application). Its platform window, made through the class factory
// as "ZENTParentWindowMessageHandler", also runs the program's window
// timers.
//
// The recipient is not owned and must outlive the window's input. The
// destructor destroys the window. User-interface thread only.

#include "ZENTWindow.h"

class ZENTFunctionKeyRecipient;

class ZENTParentWindow : public ZENTWindow {
public:
    ZENTParentWindow();
    ~ZENTParentWindow() override;

    void setFunctionKeyRecipient(ZENTFunctionKeyRecipient* recipient) { m_functionKeyRecipient = recipient; }
    ZENTFunctionKeyRecipient* getFunctionKeyRecipient() const { return m_functionKeyRecipient; }

    // Nothing: the frame needs no notice from its handler.
    void handlerNotification() override;
    // Passes the key on to the recipient; nothing without one.
    void functionKey(
        std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers) override;
    void createMessageHandler() override;

private:
    ZENTFunctionKeyRecipient* m_functionKeyRecipient = nullptr; // not owned
};
