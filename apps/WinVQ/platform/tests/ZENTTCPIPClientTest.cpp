/*
 * Tests the client side of ZENTTCPIPMFC over real loopback sockets. The fixture registers the
 * class, creates the transport through the class factory and opens a listener; connectToServer
 * then runs initClient, connect and accept, and hands the test the server's end. Tests send from
 * one end and check the other, or use thrownText to turn a thrown exception into its message.
 * Receiving is a poll that returns at once, so replies are awaited by polling repeatedly.
 */
#include "LoopbackPeer.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace std::chrono_literals;
using LoopbackPeer::Listener;
using LoopbackPeer::Socket;

std::string toUtf8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// A client transport made through the class factory, and a loopback server.
class ZENTTCPIPClient : public ::testing::Test {
protected:
    ZENTTCPIPClient()
    {
        // The class must be registered before the factory is asked for it; m_installed has already
        // made m_registry the active registry when this body runs.
        m_registry.add<ZENTTCPIP, ZENTTCPIPMFC>();
        m_transport.reset(createFromClassFactory<ZENTTCPIP>(globalClassFactory));
    }

    ZENTTCPIP& transport() { return *m_transport; }

    // Connects the transport to the listener and returns the server's side.
    Socket connectToServer()
    {
        transport().initClient();
        transport().connect(ZENTString("127.0.0.1"), m_server.getPort());
        // Accepting after connect in the same thread works because the system completes the
        // connection while it waits in the listener's queue.
        Socket served = m_server.accept();
        EXPECT_GE(served.get(), 0);
        return served;
    }

    // The text of the exception the statement throws ("" when none).
    template <typename Statement> std::string thrownText(Statement statement)
    {
        // Exceptions are thrown by pointer, so the handler has to catch ZENTException*; catching
        // by reference would miss them.
        try {
            statement();
        } catch (ZENTException* e) {
            return LoopbackPeer::takeText(e);
        }
        return "";
    }

    // What receiveText gives once something has arrived, or "" after the wait.
    std::string receiveWhenArrived()
    {
        ZENTString text;
        // receiveText overwrites text on each poll, so the loop ends at the first arrival and may
        // return only the first part of a long reply.
        LoopbackPeer::waitFor([&] {
            transport().receiveText(text);
            return text.getLength() != 0;
        });
        return toUtf8(text);
    }

    ZENTTestRegistry m_registry;
    // Order matters: members are destroyed from the last to the first, so the transport goes
    // before the registry is uninstalled, and m_registry goes after both.
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    std::unique_ptr<ZENTTCPIP> m_transport;
    Listener m_server;
};

TEST_F(ZENTTCPIPClient, SendTextSendsTheUtf8BytesOfTheTextAndNothingMore)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        { "0123456789", "0123456789" },
        { "h\xc3\xa9llo \xe2\x9c\x93", "h\xc3\xa9llo \xe2\x9c\x93" },
        { "{MOV 3 1}", "{MOV 3 1}" },
    };
    Socket served = connectToServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        transport().sendText(ZENTString(c.text), false);
        EXPECT_EQ(served.receive(c.bytes.size()), c.bytes);
        // Waits briefly for extra bytes, such as a terminating zero sent along with the text.
        EXPECT_TRUE(served.staysQuiet(20ms));
    }
}

TEST_F(ZENTTCPIPClient, ATextOf512BytesOrMoreIsSentWhole)
{
    std::string text;
    // 400 rounds of 3 bytes make 1200 bytes and 800 characters, beyond 512 by either count.
    for (int i = 0; i < 400; ++i) {
        text += "\xc3\xa9" + std::to_string(i % 10); // 3 bytes, 2 characters
    }
    Socket served = connectToServer();
    transport().sendText(ZENTString(text), false);
    EXPECT_EQ(served.receive(text.size()), text);
}

TEST_F(ZENTTCPIPClient, ReceiveTextGivesTheEmptyTextWhenNothingWaitsAndTheReplyWhenItCame)
{
    Socket served = connectToServer();
    // Starts with old content to show that an empty poll clears the text and does not leave it as
    // it was.
    ZENTString text("stale");
    const auto start = std::chrono::steady_clock::now();
    transport().receiveText(text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(toUtf8(text), "");

    ASSERT_TRUE(served.sendAll("{ACK}"));
    EXPECT_EQ(receiveWhenArrived(), "{ACK}");
    ASSERT_TRUE(served.sendAll("{R\xc3\xa9Y}"));
    EXPECT_EQ(receiveWhenArrived(), "{R\xc3\xa9Y}");
    transport().receiveText(text);
    EXPECT_EQ(toUtf8(text), "");
}

TEST_F(ZENTTCPIPClient, ReceiveTextReadsAtMost8192BytesAtATimeInOrder)
{
    Socket served = connectToServer();
    // Takes at least three reads, for example 8192 + 8192 + 3616. The text is ASCII, so its length
    // in characters equals its length in bytes.
    const std::string reply(20000, 'x');
    ASSERT_TRUE(served.sendAll(reply));
    std::string got;
    ASSERT_TRUE(LoopbackPeer::waitFor([&] {
        ZENTString text;
        transport().receiveText(text);
        EXPECT_LE(text.getLength(), ZENTTCPIPMFC::receiveChunkSize);
        got += toUtf8(text);
        return got.size() >= reply.size();
    }));
    EXPECT_EQ(got, reply);
}

TEST_F(ZENTTCPIPClient, APeerThatClosedGivesTheEmptyText)
{
    Socket served = connectToServer();
    ASSERT_TRUE(served.sendAll("{FIN}"));
    served.close();
    EXPECT_EQ(receiveWhenArrived(), "{FIN}");
    // Data sent before the close is still delivered. After it, each further poll gives an empty
    // text and no error, so the caller cannot tell a closed peer from a silent one.
    for (int i = 0; i < 3; ++i) {
        ZENTString text("stale");
        transport().receiveText(text);
        EXPECT_EQ(toUtf8(text), "");
    }
}

TEST_F(ZENTTCPIPClient, ARefusedConnectionThrowsTheSocketErrorWithTheSystemText)
{
    transport().initClient();
    // A port on which nothing listens, so the system refuses the connection at once.
    const std::uint16_t nobody = LoopbackPeer::getFreePort();
    EXPECT_EQ(thrownText([&] { transport().connect(ZENTString("127.0.0.1"), nobody); }),
        std::string("Socket error. ") + std::strerror(ECONNREFUSED));
}

TEST_F(ZENTTCPIPClient, AnAddressThatIsNotDottedIPv4ThrowsTheSocketError)
{
    transport().initClient();
    // A host name, an empty text, a number above 255 and a trailing space: all are rejected as
    // EINVAL, and no name lookup takes place.
    for (const char* address : { "robot.local", "", "300.1.2.3", "127.0.0.1 " }) {
        SCOPED_TRACE(address);
        EXPECT_EQ(thrownText([&] { transport().connect(ZENTString(address), m_server.getPort()); }),
            std::string("Socket error. ") + std::strerror(EINVAL));
    }
}

TEST_F(ZENTTCPIPClient, WithoutAConnectionSendFailsUnlessErrorsAreIgnoredAndReceiveFailsItsPoll)
{
    transport().initClient();
    // Without a socket the send fails with EBADF. The second argument, true, suppresses that error
    // in the next call, whereas receiveText has no such switch and fails in its select.
    EXPECT_EQ(thrownText([&] { transport().sendText(ZENTString("TRM 0 4 Scan Complete"), false); }),
        std::string("Socket error. ") + std::strerror(EBADF));
    EXPECT_EQ(thrownText([&] { transport().sendText(ZENTString("TRM 0 4 Scan Complete"), true); }), "");
    ZENTString text;
    EXPECT_EQ(thrownText([&] { transport().receiveText(text); }), "Socket select returned SOCKET_ERROR");
}

TEST_F(ZENTTCPIPClient, SendingToAPeerThatHasGoneFailsWithoutEndingTheProcess)
{
    Socket served = connectToServer();
    served.close();
    // The first sends may still be taken; the reset then fails them.
    std::string text;
    // Tries up to 50 times, a millisecond apart, and stops at the first error, since it takes a
    // moment for the peer's reset to arrive.
    for (int i = 0; i < 50 && text.empty(); ++i) {
        text = thrownText([&] { transport().sendText(ZENTString(std::string(4096, 'z')), false); });
        std::this_thread::sleep_for(1ms);
    }
    // Compares only the start of the message, because the system's reason after it can differ, for
    // instance a broken pipe or a reset.
    EXPECT_EQ(text.rfind("Socket error. ", 0), 0u) << text;
    EXPECT_EQ(thrownText([&] { transport().sendText(ZENTString("x"), true); }), "");
}

TEST_F(ZENTTCPIPClient, DisconnectAndAFreshConnectCloseTheOldConnection)
{
    Socket first = connectToServer();
    // The server holds both ends, so it can see that the second connect closed the first
    // connection and that the new one carries the data.
    Socket second = connectToServer(); // connect again without disconnect
    bool closed = false;
    first.receiveUntilClosed(2000ms, &closed);
    EXPECT_TRUE(closed);
    transport().sendText(ZENTString("{ACK}"), false);
    EXPECT_EQ(second.receive(5), "{ACK}");
    transport().disconnect();
    // Cleared again, or the true left from the first connection would hide a disconnect that does
    // nothing.
    closed = false;
    second.receiveUntilClosed(2000ms, &closed);
    EXPECT_TRUE(closed);
    transport().disconnect(); // twice is harmless
}

} // namespace
