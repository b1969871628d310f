#pragma once

// The lowest layer of the conversation with the robot controller of
// position-capture device 3 ("RIP"): one TCP client connection through the
// platform's transport (ZENTTCPIP), commands sent framed in braces and
// acknowledged by the controller with {ACK} or {ERR <code>}, and the incoming
// byte stream cut into brace-framed messages.
//
// The protocol has no peer authentication: whoever answers at the
// configured address and port is taken for the controller. Its text is only
// ever compared and read as numbers, never used as a format.
//
// Owns the transport and the acknowledgement stop-watch (both made through
// the class factory). Used by the robot scan control only, on the board's
// data path, one call after another; no lock.

#include "ZENTObject.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTTCPIP;
class ZENTTimer;

class ZENTVQRipLowLevel : public ZENTObject {
public:
    // How long a command waits for its acknowledgement, in milliseconds.
    static constexpr std::int32_t acknowledgementTimeout = 5000;
    // The unframed text that ends the conversation.
    static constexpr const char16_t* terminationText = u"TRM 0 4 Scan Complete";
    // A message still open after this many characters is dropped, so that a
    // peer that never closes a brace cannot grow the buffer without bound.
    static constexpr std::uint32_t maximumMessageLength = 65536;

    // Makes the transport and starts its client side (its failure passes
    // on), and the stop-watch in milliseconds.
    ZENTVQRipLowLevel();
    ~ZENTVQRipLowLevel() override;
    ZENTVQRipLowLevel(const ZENTVQRipLowLevel&) = delete;
    ZENTVQRipLowLevel& operator=(const ZENTVQRipLowLevel&) = delete;

    // Connects to a dotted IPv4 address and empties the receive buffer.
    void connect(const ZENTString& address, int port);
    // Sends {command} and waits (polling, without sleeping) for the next
    // complete message: 0 for "ACK", the code read from characters 4 to 7
    // for "ERR". Anything else throws "RIP Robot reply was not ACK or ERR";
    // no message within 5000 ms throws "RIP timeout waiting for command
    // acknowledgment". Socket errors pass on.
    std::int32_t sendCommand(const ZENTString& command);
    // The body of the next complete message; false when none has arrived.
    bool receiveMessage(ZENTString& message);
    // Sends the unframed termination text, ignoring errors, and closes the
    // connection; harmless when none is open.
    void sendTerminate();
    void setIsLogging(bool logging) { m_logging = logging; }

    // Takes the first message out of buffer, as receiveMessage does once
    // the received text has been appended: the body between the first "{"
    // and the first "}" (empty when that "}" stands before the "{"), and the
    // buffer keeps what follows the "}". Without a complete message it
    // returns false and drops text that can never belong to one (everything
    // without a "{", the text before an open "{", an open message longer
    // than maximumMessageLength).
    static bool takeMessage(ZENTString& buffer, ZENTString& message);

    const ZENTString& getReceiveBuffer() const { return m_buffer; }
    bool getIsMessagePending() const { return m_messagePending; }

private:
    void log(const char16_t* prefix, const ZENTString& text) const;

    ZENTTCPIP* m_transport = nullptr; // owned
    ZENTString m_buffer;
    bool m_messagePending = false;
    ZENTTimer* m_stopWatch = nullptr; // owned
    bool m_logging = false;
};
