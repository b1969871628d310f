// The robot link: acknowledgements, framing of the incoming stream over a
// real loopback connection, the acknowledgement time-out on a scripted
// transport and a stepping clock, logging, and the termination.

#include "ZENTVQRipLowLevel.h"

#include "LoopbackPeer.h"
#include "RipTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using RipTest::thrownText;
using namespace std::chrono_literals;
using LoopbackPeer::Listener;
using LoopbackPeer::Socket;

std::string textOf(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// A link connected to a loopback peer, which the test plays.
class ZENTVQRipLowLevel : public ::testing::Test {
protected:
    ZENTVQRipLowLevel() { m_registry.add<ZENTTCPIP, ZENTTCPIPMFC>(); }

    void SetUp() override
    {
        m_link = std::make_unique<::ZENTVQRipLowLevel>();
        m_link->connect(ZENTString("127.0.0.1"), m_listener.getPort());
        m_accepted = std::make_unique<Socket>(m_listener.accept());
        ASSERT_GE(m_accepted->get(), 0);
    }

    // Polls until a message comes (true) or the wait is over.
    bool receive(std::string& message)
    {
        ZENTString text;
        const bool received = LoopbackPeer::waitFor([&] { return m_link->receiveMessage(text); }, 2000ms);
        message = textOf(text);
        return received;
    }

    // Polls until the link's buffer holds exactly what is expected.
    bool waitForBuffer(const std::string& expected)
    {
        return LoopbackPeer::waitFor([&] {
            ZENTString ignored;
            EXPECT_FALSE(m_link->receiveMessage(ignored));
            return textOf(m_link->getReceiveBuffer()) == expected;
        });
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    Listener m_listener;
    std::unique_ptr<::ZENTVQRipLowLevel> m_link;
    std::unique_ptr<Socket> m_accepted;
    Socket& m_peer() { return *m_accepted; }
};

TEST_F(ZENTVQRipLowLevel, TheAcknowledgementGivesZeroOrTheErrorCode)
{
    const struct {
        const char* reply;
        std::int32_t result;
    } cases[] = { { "{ACK}", 0 }, { "{ERR 12}", 12 }, { "{ERR}", 0 }, { "{ERR 4567890}", 4567 },
        { "{ACK with more}", 0 }, { "{ERR x7}", 0 } };
    for (const auto& c : cases) {
        // A reply already waiting is taken as the acknowledgement.
        ASSERT_TRUE(m_peer().sendAll(c.reply));
        EXPECT_EQ(c.result, m_link->sendCommand(ZENTString("RTQ 3"))) << c.reply;
        EXPECT_EQ("{RTQ 3}", m_peer().receive(7)) << c.reply;
    }
}

TEST_F(ZENTVQRipLowLevel, AReplyThatIsNeitherAckNorErrThrows)
{
    for (const char* reply : { "{ER}", "{}", "{ack}", "x}{ACK}" }) {
        ASSERT_TRUE(m_peer().sendAll(reply));
        EXPECT_EQ("RIP Robot reply was not ACK or ERR", thrownText([&] { m_link->sendCommand(ZENTString("RUN 1")); }))
            << reply;
        // Whatever followed the bad reply is still to be read.
        ZENTString rest;
        while (m_link->receiveMessage(rest)) { }
        m_peer().receive(7);
    }
}

TEST_F(ZENTVQRipLowLevel, AControllerMessageBeforeTheAcknowledgementIsTakenForIt)
{
    ASSERT_TRUE(m_peer().sendAll("{FIN}{ACK}"));
    EXPECT_EQ("RIP Robot reply was not ACK or ERR", thrownText([&] { m_link->sendCommand(ZENTString("INI 1")); }));
    // The acknowledgement that came after it is still waiting.
    std::string message;
    ASSERT_TRUE(receive(message));
    EXPECT_EQ("ACK", message);
}

TEST_F(ZENTVQRipLowLevel, TwoMessagesInOneChunkComeOneAfterTheOther)
{
    ASSERT_TRUE(m_peer().sendAll("{ACK}{RDY}"));
    EXPECT_EQ(0, m_link->sendCommand(ZENTString("INI 2")));
    EXPECT_TRUE(m_link->getIsMessagePending());
    // No new bytes: the pending flag finds the second message in the buffer.
    ZENTString message;
    ASSERT_TRUE(m_link->receiveMessage(message));
    EXPECT_EQ("RDY", textOf(message));
    EXPECT_FALSE(m_link->receiveMessage(message));
    EXPECT_FALSE(m_link->getIsMessagePending());
}

TEST_F(ZENTVQRipLowLevel, AMessageSplitOverTwoChunksComesWithTheSecond)
{
    ASSERT_TRUE(m_peer().sendAll("{RD"));
    ASSERT_TRUE(waitForBuffer("{RD"));
    ASSERT_TRUE(m_peer().sendAll("Y}"));
    std::string message;
    ASSERT_TRUE(receive(message));
    EXPECT_EQ("RDY", message);
    EXPECT_EQ("", textOf(m_link->getReceiveBuffer()));
}

TEST_F(ZENTVQRipLowLevel, AClosingBraceBeforeTheOpeningOneGivesAnEmptyMessageFirst)
{
    ASSERT_TRUE(m_peer().sendAll("x}{RDY}"));
    std::string message = "not read";
    ASSERT_TRUE(receive(message));
    EXPECT_EQ("", message);
    EXPECT_EQ("{RDY}", textOf(m_link->getReceiveBuffer()));
    ZENTString next;
    ASSERT_TRUE(m_link->receiveMessage(next));
    EXPECT_EQ("RDY", textOf(next));
}

TEST_F(ZENTVQRipLowLevel, UnframedTextDoesNotPileUp)
{
    // A peer that sends no brace at all: nothing of it is kept, however
    // much comes.
    const std::string noise(100000, 'z');
    ASSERT_TRUE(m_peer().sendAll(noise + "{X}"));
    ZENTString message;
    std::uint32_t largest = 0;
    ASSERT_TRUE(LoopbackPeer::waitFor([&] {
        const bool received = m_link->receiveMessage(message);
        largest = std::max(largest, m_link->getReceiveBuffer().getLength());
        return received;
    }));
    EXPECT_EQ("X", textOf(message));
    EXPECT_LE(largest, 2u) << "at most the start of the framed message waits";
    // Text before an open brace goes; the open message is kept.
    ASSERT_TRUE(m_peer().sendAll("garbage{FI"));
    ASSERT_TRUE(waitForBuffer("{FI"));
    ASSERT_TRUE(m_peer().sendAll("N}"));
    std::string body;
    ASSERT_TRUE(receive(body));
    EXPECT_EQ("FIN", body);
}

TEST_F(ZENTVQRipLowLevel, TakeMessageCutsTheBufferAsTheLinkDoes)
{
    const std::string longOpen = "{" + std::string(::ZENTVQRipLowLevel::maximumMessageLength, 'a');
    const struct {
        std::string buffer;
        bool taken;
        std::string message;
        std::string rest;
    } cases[] = {
        { "", false, "", "" },
        { "{ACK}", true, "ACK", "" },
        { "{ACK}{RDY}", true, "ACK", "{RDY}" },
        { "ab{ACK}cd", true, "ACK", "cd" },
        { "x}{RDY}", true, "", "{RDY}" },
        { "{}", true, "", "" },
        { "no brace }", false, "", "" },
        { "lead{RD", false, "", "{RD" },
        { "{{A}", true, "{A", "" },
        { longOpen, false, "", "" },
        { longOpen.substr(1), false, "", "" },
        { longOpen.substr(0, longOpen.size() - 1), false, "", longOpen.substr(0, longOpen.size() - 1) },
    };
    for (const auto& c : cases) {
        ZENTString buffer(c.buffer);
        ZENTString message("untouched");
        EXPECT_EQ(c.taken, ::ZENTVQRipLowLevel::takeMessage(buffer, message)) << c.buffer.substr(0, 40);
        if (c.taken) {
            EXPECT_EQ(c.message, textOf(message)) << c.buffer.substr(0, 40);
        }
        EXPECT_EQ(c.rest, textOf(buffer)) << c.buffer.substr(0, 40);
    }
}

TEST_F(ZENTVQRipLowLevel, LoggingWritesTheConversationAsItStands)
{
    ZENTLogEntryCapture capture;
    m_link->setIsLogging(true);
    // A controller text with format directives is written, never read.
    ASSERT_TRUE(m_peer().sendAll("{ERR 7 %s%n%d}"));
    EXPECT_EQ(7, m_link->sendCommand(ZENTString("PAU 1")));
    const auto& entries = ZENTLogEntryCapture::entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(5u, entries[0].first);
    EXPECT_EQ(u"RIP sending"
              u"PAU 1\r\n",
        entries[0].second);
    EXPECT_EQ(u"RIP received{ERR 7 %s%n%d}\r\n", entries.back().second);
    m_link->setIsLogging(false);
    capture.entries().clear();
    ASSERT_TRUE(m_peer().sendAll("{ACK}"));
    m_link->sendCommand(ZENTString("CNT 1"));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQRipLowLevel, TerminationIsSentUnframedAndClosesTheConnection)
{
    m_link->sendTerminate();
    bool closed = false;
    EXPECT_EQ("TRM 0 4 Scan Complete", m_peer().receiveUntilClosed(5000ms, &closed));
    EXPECT_TRUE(closed);
    // Without a connection it is silent, and receiving is a socket error.
    m_link->sendTerminate();
    ZENTString message;
    EXPECT_EQ("Socket select returned SOCKET_ERROR", thrownText([&] { m_link->receiveMessage(message); }));
}

TEST_F(ZENTVQRipLowLevel, AFreshConnectionStartsWithAnEmptyBuffer)
{
    ASSERT_TRUE(m_peer().sendAll("{ACK}{RD"));
    EXPECT_EQ(0, m_link->sendCommand(ZENTString("RTQ 1")));
    ASSERT_TRUE(waitForBuffer("{RD"));
    m_link->connect(ZENTString("127.0.0.1"), m_listener.getPort());
    Socket second = m_listener.accept();
    ASSERT_GE(second.get(), 0);
    EXPECT_EQ("", textOf(m_link->getReceiveBuffer()));
    EXPECT_FALSE(m_link->getIsMessagePending());
    ASSERT_TRUE(second.sendAll("Y}{ACK}"));
    EXPECT_EQ("RIP Robot reply was not ACK or ERR", thrownText([&] { m_link->sendCommand(ZENTString("X")); }))
        << "the old half message is gone, so Y} reads as an empty message";
}

TEST_F(ZENTVQRipLowLevel, APortOutsideTheTcpRangeIsRefused)
{
    for (int port : { -1, 65536, 70000 }) {
        EXPECT_EQ("Invalid \"RIP\", \"Port\" in .ini file", thrownText([&] {
            m_link->connect(ZENTString("127.0.0.1"), port);
        })) << port;
    }
}

// The time-out, on a scripted transport and a clock that moves one
// millisecond at each reading.
class ZENTVQRipLowLevelTimeout : public ::testing::Test {
protected:
    ZENTVQRipLowLevelTimeout()
    {
        m_registry.add<ZENTTCPIP, RipTest::ScriptedTransport>();
        m_registry.add<ZENTTimer, RipTest::SteppingTimer>();
        RipTest::g_script = RipTest::TransportScript {};
        RipTest::g_steppingClock = 0;
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST_F(ZENTVQRipLowLevelTimeout, PollingGoesOnUntilMoreThan5000MillisecondsHavePassed)
{
    ::ZENTVQRipLowLevel link;
    link.connect(ZENTString("10.0.0.1"), 5000);
    // The reply comes at the 5001st poll, when exactly 5000 ms have passed.
    RipTest::g_script.replies.push_back({ "{ERR 3}", 5000 });
    EXPECT_EQ(3, link.sendCommand(ZENTString("RTQ 1")));
    EXPECT_EQ(5001, RipTest::g_script.polls);

    // No reply: the 5001st empty poll is the last, 5001 ms after the send.
    RipTest::g_script.polls = 0;
    const std::int64_t sentAt = RipTest::g_steppingClock;
    EXPECT_EQ(
        "RIP timeout waiting for command acknowledgment", thrownText([&] { link.sendCommand(ZENTString("RUN 1")); }));
    EXPECT_EQ(5001, RipTest::g_script.polls);
    EXPECT_EQ(5001000 + 1000, RipTest::g_steppingClock - sentAt) << "the reset and 5001 readings";
    EXPECT_EQ((std::vector<std::string> { "{RTQ 1}", "{RUN 1}" }), RipTest::g_script.sent);
}

} // namespace

} // namespace WINVQ_TEST_FILE
