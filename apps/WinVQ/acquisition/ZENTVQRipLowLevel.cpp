/*
 * Exchanges brace-framed text with a controller over one connection. Received chunks collect in a
 * buffer that outlives the call, because a message may arrive in pieces or several may arrive
 * together. sendCommand sends one frame and then polls receiveMessage, which relies on takeMessage
 * to cut the buffer. connect must precede any exchange.
 */
#include "ZENTVQRipLowLevel.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTCPIP.h"
#include "ZENTTimer.h"

namespace {

constexpr std::int32_t stopWatchMilliseconds = 0;

} // namespace

ZENTVQRipLowLevel::ZENTVQRipLowLevel()
{
    m_transport = createFromClassFactory<ZENTTCPIP>(globalClassFactory);
    try {
        m_transport->initClient();
        m_stopWatch = createFromClassFactory<ZENTTimer>(globalClassFactory);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the transport has
        // to be freed here.
        delete m_transport;
        throw;
    }
    m_stopWatch->unit = stopWatchMilliseconds;
}

ZENTVQRipLowLevel::~ZENTVQRipLowLevel()
{
    delete m_stopWatch;
    delete m_transport;
}

void ZENTVQRipLowLevel::connect(const ZENTString& address, int port)
{
    // A port the configuration got wrong must not wrap onto another one.
    if (port < 0 || port > 65535) {
        throw new ZENTException("Invalid \"RIP\", \"Port\" in .ini file");
    }
    m_transport->connect(address, static_cast<std::uint16_t>(port));
    // Text left from an earlier connection would otherwise be taken as the answer to the first new
    // command.
    m_buffer.assign("");
    m_messagePending = false;
}

std::int32_t ZENTVQRipLowLevel::sendCommand(const ZENTString& command)
{
    if (m_logging) {
        log(u"RIP sending", command);
    }
    m_transport->sendText(ZENTString(u"{") + command + ZENTString(u"}"), false);
    // Started after the send, so the timeout covers only the wait for the reply.
    m_stopWatch->reset();
    ZENTString reply;
    while (!receiveMessage(reply)) {
        if (m_stopWatch->hasElapsed(acknowledgementTimeout)) {
            throw new ZENTException("RIP timeout waiting for command acknowledgment");
        }
    }
    const ZENTString word = reply.left(3);
    if (word == u"ACK") {
        return 0;
    }
    if (word != u"ERR") {
        throw new ZENTException("RIP Robot reply was not ACK or ERR");
    }
    // Skips "ERR" and the separator: "ERR 1234" yields the text "1234".
    return reply.mid(4, 4).toInt();
}

bool ZENTVQRipLowLevel::receiveMessage(ZENTString& message)
{
    ZENTString chunk;
    m_transport->receiveText(chunk);
    // The flag stays set after a message was returned, because the buffer may hold another. With
    // "{ACK}{ERR 12}" in one chunk, the second call returns "ERR 12" although nothing new arrived;
    // the third finds no message and clears the flag.
    if (chunk.getLength() == 0 && !m_messagePending) {
        return false;
    }
    if (m_logging) {
        log(u"RIP received", chunk);
    }
    m_buffer += chunk;
    m_messagePending = takeMessage(m_buffer, message);
    return m_messagePending;
}

bool ZENTVQRipLowLevel::takeMessage(ZENTString& buffer, ZENTString& message)
{
    const std::uint32_t length = buffer.getLength();
    const std::uint32_t open = buffer.find(u'{');
    if (open == length) {
        // Nothing here can become part of a message.
        buffer.assign("");
        return false;
    }
    const std::uint32_t close = buffer.find(u'}');
    if (close == length) {
        // Only the open message can still complete.
        if (length - open > maximumMessageLength) {
            buffer.assign("");
        } else if (open > 0) {
            // "ab{AC" is cut to "{AC", which a later chunk can complete.
            buffer = buffer.mid(open, length - open);
        }
        return false;
    }
    // The positions are unsigned, so close - open - 1 would wrap to a huge length if "}" came
    // first. From "x}{ACK}" this takes an empty message and leaves "{ACK}".
    message = close > open ? buffer.mid(open + 1, close - open - 1) : ZENTString();
    buffer = buffer.mid(close + 1, length - close - 1);
    return true;
}

void ZENTVQRipLowLevel::sendTerminate()
{
    m_transport->sendText(ZENTString(terminationText), true);
    m_transport->disconnect();
}

void ZENTVQRipLowLevel::log(const char16_t* prefix, const ZENTString& text) const
{
    // The peer's text is written as it stands, never read as a format.
    const ZENTString entry = ZENTString(prefix) + text + ZENTString(u"\r\n");
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, entry.getWideString());
}
