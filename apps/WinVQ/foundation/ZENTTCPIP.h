#pragma once

// The portable face of TCP networking, made through the class factory
// ("ZENTTCPIP"); the caller owns the object and deletes it through this
// interface.
//
// Two groups of operations share the object:
// - the client group (initClient, connect, sendText, receiveText,
//   disconnect) keeps one outgoing connection to a dotted IPv4 address and
//   exchanges UTF-8 text over it, entirely on the caller's thread. Failures
//   throw a ZENTException (as a heap pointer) whose text is "Socket error. "
//   followed by the system's text, "Socket select returned SOCKET_ERROR" or
//   "WSAStartup Socket initialisation failed". This is what the robot link
//   uses.
// - the server group (init, addEventHandler, openPort, closePort, send,
//   receive, getPortStatus) opens numbered listening ports, each serving one
//   client at a time, moves bytes between queues and sockets on a service
//   thread of its own, and tells each port's event handlers what happened.
//   The program itself opens no port.
//
// Call initClient before any client operation and init before any server
// operation. Port identifiers are opaque handles, never reused while the
// object lives; an identifier that names no port makes an operation do
// nothing (receive returns 0, getPortStatus false).

#include "ZENTClassKey.h"

#include <cstdint>

class ZENTString;

// What happened on a port (value 1 is not used).
enum ZENTTCPIPSignal {
    TCPIPSignalConnected = 0, // a client was accepted
    TCPIPSignalDataReceived = 2, // a received chunk was queued
    TCPIPSignalTick = 3, // another second of wall-clock time began
    TCPIPSignalClosed = 4, // the port's connection was closed
};

// Told about the events of one port; a user that serves several ports gives
// each its own handler, since the handler is not told which port fired.
// Handlers are called on the transport's service thread and may call the
// transport again from there (such calls run at once).
class ZENTTCPIPEventHandler {
public:
    virtual ~ZENTTCPIPEventHandler();
    virtual void handleEvent(ZENTTCPIPSignal signal) = 0;
};

class ZENTTCPIP {
public:
    virtual ~ZENTTCPIP();

    // Server group.
    // Starts the service thread.
    virtual void init() = 0;
    // Binds the handler (not owned; it must outlive the port) to the port's
    // events; the newest handler is called first.
    virtual void addEventHandler(std::uint32_t portIdentifier, ZENTTCPIPEventHandler* handler) = 0;
    // Opens a port and starts listening on it; the identifier is returned
    // whether or not listening succeeded (getPortStatus tells).
    virtual std::uint32_t openPort(std::uint16_t portNumber) = 0;
    // Closes the port's connection, discarding unsent and unread data; with
    // reopen the port listens for its next client, otherwise it goes.
    virtual void closePort(std::uint32_t portIdentifier, bool reopen) = 0;
    // Queues a copy of the bytes for the port's client.
    virtual void send(std::uint32_t portIdentifier, const void* data, std::uint32_t size) = 0;
    // Copies up to size received bytes into buffer; returns how many.
    virtual std::uint32_t receive(std::uint32_t portIdentifier, void* buffer, std::uint32_t size) = 0;
    // Writes through each pointer that is not null; false for an unknown port.
    virtual bool getPortStatus(std::uint32_t portIdentifier, bool* hasData, bool* listening, bool* connected) = 0;

    // Client group.
    virtual void initClient() = 0;
    // Connects to a dotted IPv4 address, blocking until made or refused.
    virtual void connect(const ZENTString& address, std::uint16_t port) = 0;
    // Sends the whole UTF-8 form of text; with ignoreErrors a failure
    // returns silently instead of throwing.
    virtual void sendText(const ZENTString& text, bool ignoreErrors) = 0;
    // What has arrived (up to 8192 bytes read as UTF-8), after a poll of
    // about a microsecond; the empty text when nothing waits and when the
    // peer has closed.
    virtual void receiveText(ZENTString& out) = 0;
    virtual void disconnect() = 0;
};
ZENT_CLASS_KEY(ZENTTCPIP)
