// The robot scan protocol against the fake controller on loopback: route
// query and route information, travel, run, pause, continue and end of
// route, refusals, the route-information reader, and the termination.

#include "ZENTVQRipScanControl.h"

#include "RipTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using RipTest::routeInformation;
using RipTest::thrownText;
using namespace std::chrono_literals;
using Received = std::vector<std::string>;
using RipTest::termination;

// Fixture that joins a control to the fake controller over real loopback sockets. It bears the
// name of the class under test, so that class is written with a leading :: throughout.
class ZENTVQRipScanControl : public ::testing::Test {
protected:
    ZENTVQRipScanControl()
    {
        // The transport is registered before the control is made, so the control finds it whenever
        // it asks the registry for one.
        m_registry.add<ZENTTCPIP, ZENTTCPIPMFC>();
        m_control = std::make_unique<::ZENTVQRipScanControl>();
    }

    // Connects and waits until the controller has taken the connection, so
    // that what it sends reaches the control.
    void connect()
    {
        // Counted before connecting, so the wait is for this connection and not satisfied by an
        // earlier one. A failed ASSERT here leaves only connect(); the calling test goes on.
        const int before = m_controller.getConnections();
        m_control->connect(ZENTString("127.0.0.1"), m_controller.getPort());
        ASSERT_TRUE(LoopbackPeer::waitFor([&] { return m_controller.getConnections() > before; }));
    }

    // Polls until the state is reached or the wait is over.
    bool pollUntil(std::int32_t state)
    {
        // Each attempt polls first and looks at the state afterwards, so a message that has just
        // arrived counts in the same attempt.
        return LoopbackPeer::waitFor([&] {
            m_control->poll();
            return m_control->getState() == state;
        });
    }

    // Gives the texts of the captured entries and checks on the way that each entry carries the
    // number 5. The check is an EXPECT, so one wrong entry still leaves the full list to compare.
    std::vector<std::u16string> logTexts() const
    {
        std::vector<std::u16string> texts;
        for (const auto& entry : ZENTLogEntryCapture::entries()) {
            EXPECT_EQ(5u, entry.first);
            texts.push_back(entry.second);
        }
        return texts;
    }

    // The scan control's own entries (the link's begin "RIP sending" and
    // "RIP received").
    std::vector<std::u16string> protocolTexts() const
    {
        std::vector<std::u16string> texts;
        for (const auto& text : logTexts()) {
            // Searching backwards from position 0 can match only at position 0, which makes this a
            // test for the beginning. The colon keeps out the link's entries.
            if (text.rfind(u"RIP: ", 0) == 0) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // The order of these members matters: they are destroyed from last to first, so the control
    // goes while the controller still listens and the registry is still installed. The control's
    // destructor may yet send a termination.
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    RipTest::FakeRobotController m_controller;
    std::unique_ptr<::ZENTVQRipScanControl> m_control;
};

TEST_F(ZENTVQRipScanControl, StartsUnconnectedWithoutARoute)
{
    EXPECT_EQ(0, m_control->getState());
    EXPECT_EQ(0.0, m_control->getAngle());
    // A start of -1, -1 and a route of -1 stand for "no route yet"; 0 would be a usable
    // coordinate.
    EXPECT_EQ(-1.0, m_control->getStartX());
    EXPECT_EQ(-1.0, m_control->getStartY());
    EXPECT_EQ(-1, m_control->getRoute());
}

TEST_F(ZENTVQRipScanControl, ARouteRunsFromQueryToFinish)
{
    // The second point lies 1 to the right of the start and 1 above it, so the line between them
    // has the same angle, pi / 4, that the controller reports.
    m_controller.addRoute(3, routeInformation(0.5, 0.25, M_PI / 4, 1.5, 1.25));
    connect();
    EXPECT_EQ(1, m_control->getState());
    // initRoute does two exchanges in one call: it queries the route with RTQ, then sends the
    // robot to its start with INI. State 2 means that the robot is travelling.
    ASSERT_TRUE(m_control->initRoute(3));
    EXPECT_EQ(2, m_control->getState());
    EXPECT_EQ(3, m_control->getRoute());
    EXPECT_EQ(0.5, m_control->getStartX());
    EXPECT_EQ(0.25, m_control->getStartY());
    // The angle has been through text, so it is compared with a tolerance; 0.5 and 0.25 are exact
    // in binary and can be compared directly.
    EXPECT_DOUBLE_EQ(M_PI / 4, m_control->getAngle());

    // {RDY} came with the acknowledgement of INI.
    m_control->poll();
    EXPECT_EQ(3, m_control->getState());
    m_control->run();
    EXPECT_EQ(4, m_control->getState());
    m_control->setPaused(false); // running already: nothing
    m_control->setPaused(true);
    EXPECT_EQ(5, m_control->getState());
    m_control->setPaused(true); // paused already: nothing
    m_control->setPaused(false);
    EXPECT_EQ(4, m_control->getState());
    // The end of the route leads back to state 1, connected and without a running route, from
    // which the next initRoute can start. The connection stays open.
    m_controller.send("{FIN}");
    ASSERT_TRUE(pollUntil(1));
    // One PAU and one CNT for four calls of setPaused: the two calls that asked for the present
    // state sent nothing.
    EXPECT_EQ((Received { "RTQ 3", "INI 3", "RUN 3", "PAU 3", "CNT 3" }), m_controller.getReceived());
}

TEST_F(ZENTVQRipScanControl, ARefusedRouteQueryEndsTheConversation)
{
    // Each pass has its own capture, controller and control, so neither log entries nor received
    // commands carry over from the pass without logging to the one with it.
    for (const bool logging : { false, true }) {
        ZENTLogEntryCapture capture;
        RipTest::FakeRobotController controller; // knows no route: {ERR 12}
        ::ZENTVQRipScanControl control;
        control.setIsLogging(logging);
        control.connect(ZENTString("127.0.0.1"), controller.getPort());
        EXPECT_FALSE(control.initRoute(7)) << logging;
        EXPECT_EQ(0, control.getState()) << logging;
        // The termination arrives on the controller's side in its own time, so the close is
        // awaited before the received commands are compared.
        ASSERT_TRUE(controller.waitForClose()) << logging;
        // The control still exists here, so the termination comes from the refused initRoute and
        // not from the destructor.
        EXPECT_EQ((Received { "RTQ 7", termination }), controller.getReceived()) << logging;
        const auto texts = logTexts();
        const bool logged
            = std::find(texts.begin(), texts.end(), u"RIP: RTQ returned error - end of scan") != texts.end();
        // Compared with the flag itself, so the test fails both when the entry is missing with
        // logging on and when it appears with logging off.
        EXPECT_EQ(logging, logged);
    }
}

TEST_F(ZENTVQRipScanControl, BadRouteInformationThrowsAndKeepsTheState)
{
    // A full reply carries 13 numbers. The first case has 12; in the second, nan stops the
    // reading; in the third, 1e999 is too large for a double. The last two acknowledge the query
    // but follow with another message in place of RTI.
    const struct {
        std::string reply;
        std::string text;
    } cases[] = {
        { "{ACK}{RTI 1 2,3,4,5,6,7,8,9,10,11,12}", "RIP Robot RTI did not contain enough numbers" },
        { "{ACK}{RTI 1 2,3,4,5,6,nan,8,9,10,11,12,13}", "RIP Robot RTI did not contain enough numbers" },
        { "{ACK}{RTI 1 2,3,4,5,6,7,8,9,10,11,12,1e999}", "RIP Robot RTI did not contain enough numbers" },
        { "{ACK}{RDY}", "RIP Robot did not reply to RTQ with RTI" },
        { "{ACK}{}", "RIP Robot did not reply to RTQ with RTI" },
    };
    connect();
    // All cases share one connection. This works because each failed query has taken both of its
    // messages off the wire, so the next query meets its own acknowledgement.
    for (const auto& c : cases) {
        m_controller.setReply("RTQ", c.reply);
        EXPECT_EQ(c.text, thrownText([&] { m_control->initRoute(2); })) << c.reply;
        EXPECT_EQ(1, m_control->getState()) << c.reply;
    }
    // Five copies of the query, one for each case above; the count has to change with the table.
    EXPECT_EQ(Received(5, "RTQ 2"), m_controller.getReceived()) << "no INI after a bad route";
}

TEST_F(ZENTVQRipScanControl, APartlyReadRouteInformationLeavesWhatItRead)
{
    // Nine of the 13 numbers. Counted from 0, the start is numbers 1 and 2 and the angle is number
    // 6, so all three are present although the reply is too short.
    m_controller.setReply("RTQ", "{ACK}{RTI 1 0.75,0.5,0,0,0,0.125,0,0}");
    connect();
    EXPECT_EQ("RIP Robot RTI did not contain enough numbers", thrownText([&] { m_control->initRoute(1); }));
    EXPECT_EQ(0.75, m_control->getStartX());
    EXPECT_EQ(0.5, m_control->getStartY());
    EXPECT_EQ(0.125, m_control->getAngle());
    // The route number is not taken over when the reading fails, so it still says that there is no
    // route, while start and angle already hold new values.
    EXPECT_EQ(-1, m_control->getRoute());
}

TEST_F(ZENTVQRipScanControl, TheRouteInformationReaderFollowsItsPattern)
{
    // The count is the number of values read before the first mismatch. In "RTI 1 2 ,3" the 1 and
    // the 2 are read, then a comma is due and a space comes, which gives 2. White space may follow
    // a comma, and may be missing after RTI.
    const struct {
        std::string text;
        std::size_t count;
    } cases[] = {
        { "RTI 1 2,3,4,5,6,7,8,9,10,11,12,13", 13 },
        { "RTI1\t2, 3,\n4,+5,-6,7e0,.8,9.,1e1,11,12,13 trailing", 13 },
        { "RTI 1 2 ,3,4,5,6,7,8,9,10,11,12,13", 2 }, // no white space before a comma
        { "RTI 1,2,3", 1 },
        { "RTI 1 2,3,4,5,6,7,8,9,10,11,12", 12 },
        { "RTI 1 2,3,4,inf,6,7,8,9,10,11,12,13", 4 },
        { "RTI 1 2,3,4,-nan,6,7,8,9,10,11,12,13", 4 },
        { "RTI 1 2,3,4,1e400,6,7,8,9,10,11,12,13", 4 },
        { "RTI 1 2,3,4,0x10,6,7,8,9,10,11,12,13", 13 },
        { "RTI 1 2,3,4,0x,6,7,8,9,10,11,12,13", 5 }, // the 0 is read, the x stops
        { "RTI 1 2,3,4,++5,6,7,8,9,10,11,12,13", 4 },
        { "RTQ 1 2,3,4,5,6,7,8,9,10,11,12,13", 0 },
        { "RT", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        ::ZENTVQRipScanControl::RouteInformation numbers {};
        EXPECT_EQ(c.count, ::ZENTVQRipScanControl::readRouteInformation(ZENTString(c.text), numbers)) << c.text;
    }
    ::ZENTVQRipScanControl::RouteInformation numbers {};
    // Asserted, since comparing the values makes sense only when all 13 were read.
    ASSERT_EQ(13u,
        ::ZENTVQRipScanControl::readRouteInformation(
            ZENTString("RTI1\t2, 3,\n4,+5,-6,7e0,.8,9.,1e1,11,12,13"), numbers));
    // Checks the values as well as the count: +5 gives 5, 7e0 gives 7, .8 gives 0.8, 9. gives 9
    // and 1e1 gives 10.
    EXPECT_EQ((::ZENTVQRipScanControl::RouteInformation { 1, 2, 3, 4, 5, -6, 7, 0.8, 9, 10, 11, 12, 13 }), numbers);
}

TEST_F(ZENTVQRipScanControl, OnlyTheFirst999BytesOfTheRouteInformationAreRead)
{
    // Padding before the last number pushes it past the buffer.
    const std::string head = "RTI 1 2,3,4,5,6,7,8,9,10,11,12,";
    ::ZENTVQRipScanControl::RouteInformation numbers {};
    // The head is 31 characters long, so 966 spaces and the two digits make exactly 999. The
    // spaces do not stop the reader, as white space may follow a comma.
    const std::string fits = head + std::string(999 - head.size() - 2, ' ') + "13";
    EXPECT_EQ(13u, ::ZENTVQRipScanControl::readRouteInformation(ZENTString(fits), numbers));
    EXPECT_EQ(13.0, numbers[12]);
    // One space more: the text is 1000 long and its last digit falls outside. The count is still
    // 13, so only the value shows the cut.
    const std::string cut = head + std::string(999 - head.size() - 1, ' ') + "13";
    EXPECT_EQ(13u, ::ZENTVQRipScanControl::readRouteInformation(ZENTString(cut), numbers));
    EXPECT_EQ(1.0, numbers[12]) << "only the first digit is inside the buffer";
    const std::string beyond = head + std::string(5000, ' ') + "13";
    EXPECT_EQ(12u, ::ZENTVQRipScanControl::readRouteInformation(ZENTString(beyond), numbers));
}

TEST_F(ZENTVQRipScanControl, LoggingWritesTheRouteAndAZeroDxAsAMillionth)
{
    // Made before anything is logged, as the test compares the complete list of protocol entries.
    ZENTLogEntryCapture capture;
    m_control->setIsLogging(true);
    // The second point lies straight above the start: dx is 0.
    m_controller.addRoute(2, routeInformation(0.5, 0.25, M_PI / 4, 0.5, 1.25));
    connect();
    ASSERT_TRUE(m_control->initRoute(2));
    ASSERT_TRUE(pollUntil(3));
    m_control->run();
    // The %s shows that a received text is logged as it stands and not used as a format. An
    // unknown command leaves the route running.
    m_controller.send("{HELLO %s}");
    // Waits for the third entry, after those for moving and waiting, so that the unknown command
    // has been handled before the route is ended.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] {
        m_control->poll();
        return protocolTexts().size() >= 3;
    }));
    m_controller.send("{FIN}");
    ASSERT_TRUE(pollUntil(1));
    const std::vector<std::u16string> texts = protocolTexts();
    // atan(1 / 0.000001), not the pi / 2 of a zero dx (1.570796).
    EXPECT_EQ((std::vector<std::u16string> {
                  u"RIP: Moving to start of route 2, start(0.500000,0.250000)  RTQ angle 0.785398 Calc angle "
                  u"1.570795\n",
                  u"RIP: Waiting at start of route\n", u"RIP: ignoring command HELLO %s\n", u"RIP: Route complete\n" }),
        texts);
}

TEST_F(ZENTVQRipScanControl, AFinWhileTravellingEndsTheRouteWithoutARun)
{
    m_controller.addRoute(1, routeInformation(0, 0, 0, 1, 0));
    // The acknowledgement alone, without {RDY}, keeps the control travelling in state 2.
    m_controller.setReply("INI", "{ACK}");
    connect();
    ASSERT_TRUE(m_control->initRoute(1));
    m_control->setPaused(true); // not running: nothing
    m_controller.send("{FIN}");
    ASSERT_TRUE(pollUntil(1));
    // Neither PAU nor RUN was sent: a pause counts only while a route runs, and the end of the
    // route is accepted before any run.
    EXPECT_EQ((Received { "RTQ 1", "INI 1" }), m_controller.getReceived());
}

TEST_F(ZENTVQRipScanControl, PollReadsNothingOutsideTravelAndRun)
{
    m_controller.addRoute(1, routeInformation(0, 0, 0, 1, 0));
    connect();
    m_controller.send("{RDY}");
    // State 1: the message stays on the wire for the next command's wait,
    // which takes it for the acknowledgement.
    for (int i = 0; i < 50; ++i) {
        // Some 50 milliseconds of polling give the message time to arrive, so the state does not
        // stay at 1 merely because nothing had come yet.
        m_control->poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(1, m_control->getState());
    EXPECT_EQ("RIP Robot reply was not ACK or ERR", thrownText([&] { m_control->initRoute(1); }));
    EXPECT_EQ(1, m_control->getState());

    // The first query's acknowledgement and route information, still on
    // the wire, answer the next query.
    ASSERT_TRUE(m_control->initRoute(1));
    // The replies stay one exchange behind: INI took the acknowledgement of the second query for
    // its own.
    EXPECT_EQ(2, m_control->getState());
}

TEST_F(ZENTVQRipScanControl, AnUnconnectedControlTerminatesSilently)
{
    m_control->terminate();
    EXPECT_EQ(0, m_control->getState());
    m_control->poll();
    m_control.reset(); // the destructor terminates again
    // Neither termination opened a connection just to say goodbye.
    EXPECT_EQ(0, m_controller.getConnections());
}

TEST_F(ZENTVQRipScanControl, DestroyingTheControlSendsTheTermination)
{
    connect();
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return m_controller.getConnections() == 1; }));
    // Destroyed here and not at the end of the fixture, so that the controller can still be asked
    // what it received.
    m_control.reset();
    ASSERT_TRUE(m_controller.waitForClose());
    EXPECT_EQ((Received { termination }), m_controller.getReceived());
}

// The route-information time-out, on a scripted transport and a clock that
// moves one millisecond at each reading.
TEST(ZENTVQRipScanControlTimeout, NoRouteInformationWithin5000MillisecondsThrows)
{
    // This test has no fixture, so it brings its own registry. The registry and its scope are
    // declared before the control and therefore outlive it.
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    registry.add<ZENTTCPIP, RipTest::ScriptedTransport>();
    registry.add<ZENTTimer, RipTest::SteppingTimer>();
    WinVQTest::ScopedRegistry installed(&registry);
    // The script is global; a fresh one sets the poll count back and drops replies left by another
    // test.
    RipTest::g_script = RipTest::TransportScript {};
    // Only the acknowledgement is scripted, so the wait for the route information can end in no
    // other way than the time-out.
    RipTest::g_script.replies.push_back({ "{ACK}", 0 });

    ::ZENTVQRipScanControl control;
    control.connect(ZENTString("10.0.0.1"), 5000);
    EXPECT_EQ("RIP timeout waiting for RTI", thrownText([&] { control.initRoute(4); }));
    EXPECT_EQ(1, control.getState());
    // One poll for the acknowledgement, 5001 for the route information.
    EXPECT_EQ(5002, RipTest::g_script.polls);
}

} // namespace

} // namespace WINVQ_TEST_FILE
