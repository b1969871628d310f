#pragma once

// The portable application base. The program builds the class registry and
// then one application object (the product application derives from this
// class); the constructor installs the registry and makes the platform
// message handler, which owns the user-interface thread's message loop.
// The handler lives until shutdown.
//
// Start-up: the platform passes the command line (setCommandLine), then
// calls init. Messages from other threads arrive on the user-interface
// thread (ZENTApplicationMessage): kind 3 through handleApplicationMessage,
// kind 0 ends with the abort flag set and the abort signal raised.
//
// Everything here runs on the user-interface thread.

#include "ZENTString.h"

#include <cstdint>

class ZENTApplicationMessage;
class ZENTApplicationMessageHandler;
class ZENTGlobalClassFactory;

// A receiver of platform messages: makes and attaches its platform handler.
class ZENTMessageReceiver {
public:
    virtual ~ZENTMessageReceiver() = default;
    virtual void createMessageHandler() = 0;
};

// Where function-key presses arrive: the virtual-key code first (F1 to F12
// are 112 to 123), then the key message's other words.
class ZENTFunctionKeyRecipient {
public:
    virtual ~ZENTFunctionKeyRecipient() = default;
    virtual void onFunctionKey(
        std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
        = 0;
};

class ZENTApplication : public ZENTMessageReceiver, public ZENTFunctionKeyRecipient {
public:
    // Installs the registry (setGlobalClassFactory) and makes the message
    // handler through it; a registry without a handler row throws
    // ZENTExceptionClassFactoryInvalidClass.
    explicit ZENTApplication(ZENTGlobalClassFactory* registry);
    ~ZENTApplication() override;

    ZENTApplication(const ZENTApplication&) = delete;
    ZENTApplication& operator=(const ZENTApplication&) = delete;

    // Makes the handler through the class factory, keeps it and attaches
    // this application to it.
    void createMessageHandler() override;
    virtual void setValue(std::uint32_t value) { m_value = value; }
    // The product application's start-up; empty here.
    virtual void init() { }
    // Deletes the message handler; a second call deletes nothing.
    virtual void shutdown();
    // The platform's command line, before init; ignored here.
    virtual void setCommandLine(const ZENTString& commandLine) { (void)commandLine; }
    // Takes a kind-3 message (and its ownership).
    virtual void handleApplicationMessage(ZENTApplicationMessage* message) = 0;
    // Handles the waiting messages and runs the idle work; false when the
    // quit message came.
    virtual bool processMessages() = 0;
    // Ends the message loop through the handler.
    virtual void quit();

    ZENTApplicationMessageHandler* getMessageHandler() const { return m_messageHandler; }
    std::uint32_t getValue() const { return m_value; }
    bool getIsAborting() const { return m_isAborting; }
    void setIsAborting() { m_isAborting = true; }

private:
    ZENTApplicationMessageHandler* m_messageHandler = nullptr; // owned
    std::uint32_t m_value = 0;
    bool m_isAborting = false;
};
