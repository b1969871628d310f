/*
 * Drives a ZENTTCPIP transport over real loopback sockets and checks what its ports report and
 * deliver. A test opens a port, binds an EventRecorder to it and connects a client Socket; the
 * transport signals the recorder from its service thread, and the test waits for recorded counts
 * before it looks at state or data. An action given to a recorder runs inside the signal, so it
 * must be set before the recorder is bound, and whatever it refers to has to outlive the
 * transport.
 */
#include "LoopbackPeer.h"
#include "ZENTClassFactory.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTString.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTThreadFactoryMFC.h"

#include "WinThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using LoopbackPeer::Listener;
using LoopbackPeer::Socket;
using LoopbackPeer::waitFor;

// Records a port's events (ticks apart) and the threads they came on; an
// optional action runs inside handleEvent.
class EventRecorder : public ZENTTCPIPEventHandler {
public:
    void handleEvent(ZENTTCPIPSignal signal) override
    {
        // Ticks come with time and not with traffic. Keeping them out of m_events lets a test
        // compare the whole event list exactly, however long it ran.
        if (signal == TCPIPSignalTick) {
            ++m_ticks;
        } else {
            // The lock ends with this block, before the action runs. The mutex is not recursive,
            // so an action that closes its port and thereby brings on another signal would
            // otherwise deadlock here.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(signal);
            m_threads.insert(outside::win::getCurrentThreadIdentifier());
        }
        // The event is recorded before its action runs, so a test woken by waitForCount cannot
        // assume that the action has finished.
        if (action) {
            action(signal);
        }
    }

    // Returns a copy, so the caller can compare it without the lock while more events arrive.
    std::vector<ZENTTCPIPSignal> getEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::size_t count(ZENTTCPIPSignal signal)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::size_t(std::count(m_events.begin(), m_events.end(), signal));
    }
    // The count runs from the recorder's creation and is never reset: to wait for a second
    // Connected, pass 2. More events than n also satisfy the wait.
    bool waitForCount(ZENTTCPIPSignal signal, std::size_t n)
    {
        return waitFor([&] { return count(signal) >= n; });
    }
    std::set<std::uint32_t> getThreads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    int getTicks() const { return m_ticks; }

    // Read without the lock, and for ticks too, so assigning it once the recorder is bound would
    // race with the service thread.
    std::function<void(ZENTTCPIPSignal)> action; // set before the port has traffic

private:
    std::mutex m_mutex;
    std::vector<ZENTTCPIPSignal> m_events;
    std::set<std::uint32_t> m_threads;
    // Atomic because ticks are counted and read outside the mutex.
    std::atomic<int> m_ticks { 0 };
};

// A snapshot of one port. getPortStatus leaves the flags alone for an unknown identifier, so such
// a port reads as false throughout.
struct PortStatus {
    bool known = false;
    bool hasData = false;
    bool listening = false;
    bool connected = false;
};

class ZENTTCPIPServer : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so the registry is already installed when
    // the rows are added and the transport is created from them.
    ZENTTCPIPServer()
    {
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        m_registry.add<ZENTTCPIP, ZENTTCPIPMFC>();
        m_transport.reset(createFromClassFactory<ZENTTCPIP>(globalClassFactory));
        m_transport->init();
    }

    // Dereferences the pointer, so it must not be called after a test has reset m_transport.
    ZENTTCPIP& transport() { return *m_transport; }

    PortStatus status(std::uint32_t id)
    {
        PortStatus s;
        s.known = transport().getPortStatus(id, &s.hasData, &s.listening, &s.connected);
        return s;
    }

    // Opens a port on a free loopback port number, with the recorder bound.
    std::uint32_t openListeningPort(EventRecorder& recorder, std::uint16_t* number = nullptr)
    {
        const std::uint16_t port = LoopbackPeer::getFreePort();
        const std::uint32_t id = transport().openPort(port);
        // The recorder is bound before the port number is handed to the caller, so no client of
        // the test can connect unrecorded.
        transport().addEventHandler(id, &recorder);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and compiles
        // only in void functions.
        EXPECT_TRUE(status(id).listening);
        if (number != nullptr) {
            *number = port;
        }
        return id;
    }

    // Connects a client and waits until the port has accepted it.
    // A small receive buffer keeps the kernel from taking much of what the
    // port sends.
    Socket connectClient(
        std::uint16_t port, EventRecorder& recorder, std::size_t connectedBefore = 0, bool smallReceiveBuffer = false)
    {
        Socket client;
        // Set before connecting, because TCP agrees on its window scaling during the handshake.
        if (smallReceiveBuffer) {
            client.setSmallReceiveBuffer();
        }
        EXPECT_TRUE(client.connect(port));
        // connect succeeds as soon as the backlog takes the client, so only the signal shows that
        // the port has it. With one earlier client, connectedBefore is 1 and the second Connected
        // is awaited.
        EXPECT_TRUE(recorder.waitForCount(TCPIPSignalConnected, connectedBefore + 1));
        return client;
    }

    // Receives until size bytes have come or the wait is over.
    std::string receiveAll(std::uint32_t id, std::size_t size)
    {
        std::string out;
        std::vector<char> buffer(size);
        // Each call asks only for what is still missing: with size 10 and 4 bytes already here,
        // the next asks for 6. An empty queue gives 0, which appends nothing and keeps the wait
        // going.
        waitFor([&] {
            const std::uint32_t n = transport().receive(id, buffer.data(), std::uint32_t(size - out.size()));
            out.append(buffer.data(), n);
            return out.size() >= size;
        });
        return out;
    }

    // Waits until at least atLeast DataReceived have come and then no more
    // for a while.
    void waitForQuiet(EventRecorder& recorder, std::size_t atLeast)
    {
        std::size_t last = recorder.count(TCPIPSignalDataReceived);
        waitFor(
            [&] {
                std::this_thread::sleep_for(200ms);
                const std::size_t now = recorder.count(TCPIPSignalDataReceived);
                // exchange stores the new count and yields the previous one, so quiet means two
                // equal looks in a row. Starting from 0 with atLeast 3, looks of 2, 3 and 3 end
                // the wait at the third.
                return std::exchange(last, now) == now && now >= atLeast;
            },
            20000ms);
    }

    ZENTTestRegistry m_registry;
    // Holds a pointer to m_registry, so it is declared after it and goes before it.
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    // The handlers outlive the transport, which fires Closed as it goes.
    EventRecorder m_recorders[3];
    EventRecorder& m_events = m_recorders[0];
    // Declared last and so destroyed first, while the registry and the recorders still exist.
    std::unique_ptr<ZENTTCPIP> m_transport;
};

TEST_F(ZENTTCPIPServer, APortListensAcceptsOneClientAndFiresConnectedOnTheServiceThread)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    const PortStatus before = status(id);
    EXPECT_TRUE(before.known);
    EXPECT_FALSE(before.hasData);
    EXPECT_FALSE(before.connected);

    Socket client = connectClient(number, m_events);
    const PortStatus after = status(id);
    // A port serves one client at a time: once it has accepted, it no longer reports that it is
    // listening.
    EXPECT_FALSE(after.listening);
    EXPECT_TRUE(after.connected);
    EXPECT_EQ(m_events.getEvents(), std::vector<ZENTTCPIPSignal> { TCPIPSignalConnected });
    const std::set<std::uint32_t> threads = m_events.getThreads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), outside::win::getCurrentThreadIdentifier());

    ASSERT_TRUE(client.sendAll("ping"));
    ASSERT_TRUE(m_events.waitForCount(TCPIPSignalDataReceived, 1));
    EXPECT_TRUE(status(id).hasData);
    EXPECT_EQ(receiveAll(id, 4), "ping");
    // The flag follows the queue and drops as soon as the last byte has been read.
    EXPECT_FALSE(status(id).hasData);
    transport().send(id, "pong", 4);
    EXPECT_EQ(client.receive(4), "pong");
}

TEST_F(ZENTTCPIPServer, OpeningAPortThatIsInUseGivesAnIdentifierThatNeitherListensNorConnects)
{
    Listener other;
    // Capturing starts before the port is opened, because the entry is expected as soon as
    // openPort returns, without a wait.
    ZENTLogEntryCapture log;
    const std::uint32_t first = transport().openPort(other.getPort());
    const PortStatus s = status(first);
    EXPECT_TRUE(s.known);
    EXPECT_FALSE(s.listening);
    EXPECT_FALSE(s.connected);
    // Said plainly in the log, with the port and the system's reason.
    ASSERT_FALSE(ZENTLogEntryCapture::entries().empty());
    std::string entry;
    ZENTString(ZENTLogEntryCapture::entries().back().second.c_str()).toStdString(entry);
    EXPECT_NE(entry.find("port " + std::to_string(other.getPort())), std::string::npos) << entry;
    EXPECT_NE(entry.find(std::strerror(EADDRINUSE)), std::string::npos) << entry;

    // The failed port keeps its identifier, so the next one must get a different number, and the
    // failure must not keep it from listening.
    const std::uint32_t second = transport().openPort(LoopbackPeer::getFreePort());
    EXPECT_NE(second, first);
    EXPECT_TRUE(status(second).listening);
}

TEST_F(ZENTTCPIPServer, AnIdentifierThatNamesNoPortChangesNothing)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    ASSERT_TRUE(client.sendAll("abc"));
    // A successful read of 3 bytes comes first, so that a stale result would show up in the
    // unknown read below.
    EXPECT_EQ(receiveAll(id, 3), "abc");

    const std::uint32_t unknown = id + 1000;
    // All start as true, so a call that cleared any of them for an unknown port would be noticed.
    bool flags[3] = { true, true, true };
    EXPECT_FALSE(transport().getPortStatus(unknown, &flags[0], &flags[1], &flags[2]));
    EXPECT_TRUE(flags[0] && flags[1] && flags[2]);
    char buffer[8] = {};
    EXPECT_EQ(transport().receive(unknown, buffer, sizeof buffer), 0u); // not the previous read's 3
    transport().send(unknown, "lost", 4);
    transport().closePort(unknown, false);
    // This recorder goes before the transport does, which works only because no port has taken it.
    EventRecorder stray;
    transport().addEventHandler(unknown, &stray);
    EXPECT_TRUE(status(id).connected);
    // Shows that the bytes sent to the unknown identifier did not reach the one client there is.
    EXPECT_TRUE(client.staysQuiet(50ms));
    // Each flag pointer may be null when the caller only wants to know whether the port exists.
    EXPECT_TRUE(transport().getPortStatus(id, nullptr, nullptr, nullptr));
}

TEST_F(ZENTTCPIPServer, ABurstArrivesInChunksOfAtMost8192BytesWithOneDataReceivedEach)
{
    std::mutex mutex;
    std::vector<std::string> chunks;
    // Captured by reference and filled in after the action is set. The action reads it only on
    // DataReceived, which needs a client, and the client connects after the assignment.
    std::uint32_t id = 0;
    // Reading inside the handler (on the service thread) takes exactly the
    // chunk just queued.
    m_events.action = [&](ZENTTCPIPSignal signal) {
        if (signal == TCPIPSignalDataReceived) {
            // Far larger than a chunk, so the sizes recorded show the port's limit and not the
            // buffer's.
            char buffer[65536];
            const std::uint32_t n = transport().receive(id, buffer, sizeof buffer);
            std::lock_guard<std::mutex> lock(mutex);
            chunks.emplace_back(buffer, n);
        }
    };
    std::uint16_t number = 0;
    id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    const std::string burst = LoopbackPeer::makePattern(20000);
    ASSERT_TRUE(client.sendAll(burst));

    std::string joined;
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        // Rebuilt from the start at each look, since chunks may have been added since the last
        // one.
        joined.clear();
        for (const std::string& chunk : chunks) {
            joined += chunk;
        }
        return joined.size() >= burst.size();
    }));
    m_transport.reset(); // the handler refers to this test's locals
    EXPECT_EQ(joined, burst);
    // With the transport gone nothing else touches chunks, so no lock is needed. At 8192 bytes
    // each, 20,000 bytes take at least 8192 + 8192 + 3616, which is three chunks; TCP may split
    // them further.
    EXPECT_GE(chunks.size(), 3u);
    for (const std::string& chunk : chunks) {
        EXPECT_GT(chunk.size(), 0u);
        EXPECT_LE(chunk.size(), ZENTTCPIPMFC::receiveChunkSize);
    }
    EXPECT_EQ(m_events.count(TCPIPSignalDataReceived), chunks.size());
}

TEST_F(ZENTTCPIPServer, AReceiveSpansChunksAndASmallerOneLeavesTheRestForTheNext)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    const std::string burst = LoopbackPeer::makePattern(20000);
    ASSERT_TRUE(client.sendAll(burst));
    waitForQuiet(m_events, 3); // 20,000 bytes need three chunks at least

    std::string all(20000, '\0');
    // One call gathers all the queued chunks, because the buffer has room for them.
    EXPECT_EQ(transport().receive(id, all.data(), 20000), 20000u);
    EXPECT_EQ(all, burst);
    EXPECT_EQ(transport().receive(id, all.data(), 20000), 0u);

    ASSERT_TRUE(client.sendAll(burst));
    // The count is cumulative: at least three signals from the first burst and three from this
    // one.
    waitForQuiet(m_events, 6);
    std::string part(1000, '\0');
    // Ends inside a queued chunk if that holds more than 1000 bytes; its remainder must stay at
    // the head of the queue.
    EXPECT_EQ(transport().receive(id, part.data(), 1000), 1000u);
    EXPECT_EQ(part, burst.substr(0, 1000));
    std::string rest(20000, '\0');
    // Asks for 20,000 but only 20,000 - 1000 = 19,000 are left, and the return value tells how
    // much of the buffer is valid.
    EXPECT_EQ(transport().receive(id, rest.data(), 20000), 19000u);
    EXPECT_EQ(rest.substr(0, 19000), burst.substr(1000));
}

TEST_F(ZENTTCPIPServer, ABufferLargerThanTheSocketTakesGoesOutWholeBeforeTheNext)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events, 0, true);

    const std::string large = LoopbackPeer::makePattern(6 * 1024 * 1024, 7);
    const std::string next = "the next buffer";
    // Both sends must return before anything is read, because this same thread reads the client
    // afterwards. With 6 MiB and a small receive buffer, the first cannot leave in one piece.
    transport().send(id, large.data(), std::uint32_t(large.size()));
    transport().send(id, next.data(), std::uint32_t(next.size()));
    const std::string got = client.receive(large.size() + next.size(), 20000ms);
    ASSERT_EQ(got.size(), large.size() + next.size());
    // Compared as a bool, so that a mismatch does not print megabytes of pattern.
    EXPECT_TRUE(got.compare(0, large.size(), large) == 0);
    EXPECT_EQ(got.substr(large.size()), next);
}

TEST_F(ZENTTCPIPServer, CloseWithReopenDiscardsQueuedDataAndServesTheWaitingClientUnderTheSameIdentifier)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket first = connectClient(number, m_events, 0, true);
    Socket second;
    ASSERT_TRUE(second.connect(number)); // taken by the backlog, not by the port
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_events.count(TCPIPSignalConnected), 1u);

    ASSERT_TRUE(first.sendAll("unread"));
    ASSERT_TRUE(m_events.waitForCount(TCPIPSignalDataReceived, 1));
    // The first client does not read, so most of these 8 MiB are still waiting when the port is
    // closed.
    const std::string large = LoopbackPeer::makePattern(8 * 1024 * 1024);
    transport().send(id, large.data(), std::uint32_t(large.size()));
    // Gives the service thread time to start on the buffer, so the close comes in the middle of
    // it.
    std::this_thread::sleep_for(50ms);

    transport().closePort(id, true);
    // Checked without waiting: Closed has already been fired when closePort returns.
    EXPECT_EQ(m_events.count(TCPIPSignalClosed), 1u);
    // The second client made no new attempt; reopening has to pick it up from the backlog.
    ASSERT_TRUE(m_events.waitForCount(TCPIPSignalConnected, 2));
    EXPECT_EQ(m_events.getEvents(),
        (std::vector<ZENTTCPIPSignal> {
            TCPIPSignalConnected, TCPIPSignalDataReceived, TCPIPSignalClosed, TCPIPSignalConnected }));
    const PortStatus s = status(id);
    EXPECT_TRUE(s.connected);
    EXPECT_FALSE(s.hasData);
    char buffer[16];
    EXPECT_EQ(transport().receive(id, buffer, sizeof buffer), 0u);

    bool closed = false;
    const std::string firstGot = first.receiveUntilClosed(10000ms, &closed);
    EXPECT_TRUE(closed);
    // Fewer bytes than were sent shows that the rest of the buffer was thrown away and not flushed
    // before the close.
    EXPECT_LT(firstGot.size(), large.size());
    transport().send(id, "hello", 5);
    // These are the first bytes the second client sees, so nothing meant for the first one leaked
    // to it.
    EXPECT_EQ(second.receive(5), "hello");
    EXPECT_TRUE(second.staysQuiet(50ms));
}

TEST_F(ZENTTCPIPServer, ClosingTheFirstOfThreePortsLeavesTheOthersIdentifiersAndHandlersAlone)
{
    std::uint32_t ids[3];
    std::uint16_t numbers[3];
    std::vector<Socket> clients;
    for (int i = 0; i < 3; ++i) {
        ids[i] = openListeningPort(m_recorders[i], &numbers[i]);
        clients.push_back(connectClient(numbers[i], m_recorders[i]));
    }
    transport().closePort(ids[0], false);
    EXPECT_FALSE(status(ids[0]).known);
    // Closing for good fires Closed once, on the recorder of the closed port alone.
    EXPECT_EQ(m_recorders[0].getEvents(), (std::vector<ZENTTCPIPSignal> { TCPIPSignalConnected, TCPIPSignalClosed }));
    bool closed = false;
    clients[0].receiveUntilClosed(2000ms, &closed);
    EXPECT_TRUE(closed);

    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(status(ids[i]).connected);
        ASSERT_TRUE(clients[i].sendAll("still here"));
        ASSERT_TRUE(m_recorders[i].waitForCount(TCPIPSignalDataReceived, 1));
        EXPECT_EQ(receiveAll(ids[i], 10), "still here");
        // The exact list also proves that no Closed strayed to a neighbouring port's handler.
        EXPECT_EQ(m_recorders[i].getEvents(),
            (std::vector<ZENTTCPIPSignal> { TCPIPSignalConnected, TCPIPSignalDataReceived }));
    }
}

TEST_F(ZENTTCPIPServer, AHandlerThatSendsOnConnectedQueuesAtOnce)
{
    std::uint32_t id = 0;
    std::atomic<bool> sentInsideHandler { false };
    m_events.action = [&](ZENTTCPIPSignal signal) {
        if (signal == TCPIPSignalConnected) {
            transport().send(id, "welcome", 7); // would never return if it waited for the loop
            sentInsideHandler = true;
        }
    };
    std::uint16_t number = 0;
    // The identifier is in place before the client connects, and so before Connected can run the
    // action that uses it.
    id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    EXPECT_EQ(client.receive(7), "welcome");
    EXPECT_TRUE(sentInsideHandler);
    m_transport.reset();
}

TEST_F(ZENTTCPIPServer, AHandlerMayCloseItsOwnPortForGood)
{
    std::uint32_t id = 0;
    m_events.action = [&](ZENTTCPIPSignal signal) {
        if (signal == TCPIPSignalDataReceived) {
            // Runs on the service thread in the middle of a signal. The Closed that follows
            // reaches the same action, which ignores it, so the port is closed once.
            transport().closePort(id, false);
        }
    };
    std::uint16_t number = 0;
    id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    ASSERT_TRUE(client.sendAll("quit"));
    ASSERT_TRUE(m_events.waitForCount(TCPIPSignalClosed, 1));
    EXPECT_FALSE(status(id).known);
    bool closed = false;
    client.receiveUntilClosed(2000ms, &closed);
    EXPECT_TRUE(closed);
    // Ending the transport first makes the list below final: a second Closed for the port would
    // show in it.
    m_transport.reset();
    EXPECT_EQ(m_events.getEvents(),
        (std::vector<ZENTTCPIPSignal> { TCPIPSignalConnected, TCPIPSignalDataReceived, TCPIPSignalClosed }));
}

TEST_F(ZENTTCPIPServer, TickFiresOncePerSecondForPortsInAnyState)
{
    Listener other;
    // The number is taken by the other listener, so this port never listens, yet it must tick like
    // the rest.
    const std::uint32_t failed = transport().openPort(other.getPort());
    transport().addEventHandler(failed, &m_recorders[0]);
    openListeningPort(m_recorders[1]);
    // A window of 2.2 seconds holds two or three ticks, depending on the phase: ticks at 0.5 and
    // 1.5 make two, at 0.1, 1.1 and 2.1 three.
    std::this_thread::sleep_for(2200ms);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(m_recorders[i].getTicks(), 2);
        EXPECT_LE(m_recorders[i].getTicks(), 3);
    }
}

TEST_F(ZENTTCPIPServer, PortsListenOnTheLoopbackAddressUnlessTheOwnerNamesAnother)
{
    std::uint16_t number = 0;
    openListeningPort(m_events, &number);
    Socket elsewhere;
    EXPECT_FALSE(elsewhere.connect(number, "127.0.0.2")); // not every interface

    // The listen address is set on the concrete class. The reference cast throws if the registry
    // supplied another type.
    auto& server = dynamic_cast<ZENTTCPIPMFC&>(transport());
    // A host name is refused; the address has to be numeric.
    EXPECT_FALSE(server.setListenAddress(ZENTString("localhost")));
    ASSERT_TRUE(server.setListenAddress(ZENTString("127.0.0.2")));
    const std::uint16_t second = LoopbackPeer::getFreePort();
    // Opened after the address was set, so this port listens on the new one.
    const std::uint32_t id = transport().openPort(second);
    transport().addEventHandler(id, &m_recorders[1]);
    Socket client;
    EXPECT_TRUE(client.connect(second, "127.0.0.2"));
    EXPECT_TRUE(m_recorders[1].waitForCount(TCPIPSignalConnected, 1));
}

TEST_F(ZENTTCPIPServer, AClientIsNotReadFromWhileItsUnreadDataIsAtTheLimit)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    const std::string flood = LoopbackPeer::makePattern(4 * ZENTTCPIPMFC::receiveQueueLimit, 3);
    // Sends on a thread of its own: once the port stops reading and the kernel's buffers are full,
    // sendAll blocks until this test reads.
    std::thread sender([&] { client.sendAll(flood); });
    waitForQuiet(m_events, ZENTTCPIPMFC::receiveQueueLimit / ZENTTCPIPMFC::receiveChunkSize);

    std::vector<char> buffer(flood.size());
    const std::uint32_t first = transport().receive(id, buffer.data(), std::uint32_t(buffer.size()));
    EXPECT_GE(first, ZENTTCPIPMFC::receiveQueueLimit);
    // Reading stops once the queue is at the limit or above. The last chunk may start one byte
    // below it, so the most that can be queued is limit - 1 + chunk size.
    EXPECT_LT(first, ZENTTCPIPMFC::receiveQueueLimit + ZENTTCPIPMFC::receiveChunkSize);
    std::string got(buffer.data(), first);
    got += receiveAll(id, flood.size() - first);
    // Joined only after everything has been read, since until then the sender may still be
    // blocked.
    sender.join();
    EXPECT_TRUE(got == flood);
}

TEST_F(ZENTTCPIPServer, AClientThatClosedStaysConnectedWithItsDataUntilThePortIsClosed)
{
    std::uint16_t number = 0;
    const std::uint32_t id = openListeningPort(m_events, &number);
    Socket client = connectClient(number, m_events);
    ASSERT_TRUE(client.sendAll("last words"));
    client.close();
    ASSERT_TRUE(m_events.waitForCount(TCPIPSignalDataReceived, 1));
    // Leaves the port time to notice the end of the stream before the status is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(status(id).connected);
    EXPECT_EQ(receiveAll(id, 10), "last words");

    transport().closePort(id, true);
    EXPECT_TRUE(status(id).listening);
    // The recorder already holds the first client's Connected, so the wait is for the second.
    Socket next = connectClient(number, m_events, 1);
    transport().send(id, "next", 4);
    EXPECT_EQ(next.receive(4), "next");
}

TEST_F(ZENTTCPIPServer, DestroyingATransportWithConnectedAndListeningPortsEndsCleanly)
{
    // Taken while the transport's service thread runs, which is why the last check waits for one
    // thread fewer.
    const std::size_t threadsBefore = outside::win::getRunningStartedThreadCount();
    std::uint16_t numbers[3];
    openListeningPort(m_recorders[0], &numbers[0]);
    const std::uint32_t busy = openListeningPort(m_recorders[1], &numbers[1]);
    openListeningPort(m_recorders[2], &numbers[2]);
    Socket client = connectClient(numbers[1], m_recorders[1]);
    ASSERT_TRUE(client.sendAll("pending"));
    ASSERT_TRUE(m_recorders[1].waitForCount(TCPIPSignalDataReceived, 1));
    transport().send(busy, "queued", 6);

    m_transport.reset();
    EXPECT_EQ(m_recorders[1].count(TCPIPSignalClosed), 1u);
    // A port that was only listening had no client to lose, so it gets no Closed.
    EXPECT_EQ(m_recorders[0].count(TCPIPSignalClosed), 0u);
    bool closed = false;
    client.receiveUntilClosed(2000ms, &closed);
    EXPECT_TRUE(closed);
    Socket late;
    EXPECT_FALSE(late.connect(numbers[2]));
    EXPECT_TRUE(waitFor([&] { return outside::win::getRunningStartedThreadCount() <= threadsBefore - 1; }));
}

TEST_F(ZENTTCPIPServer, ThreadsOpenUseAndClosePortsAtTheSameTime)
{
    constexpr int threadCount = 4;
    constexpr int roundsPerThread = 5;
    std::mutex idsMutex;
    std::set<std::uint32_t> ids;
    std::atomic<int> failures { 0 };
    std::atomic<bool> done { false };
    // One recorder for each round of each thread: thread 2, round 3 uses index 13. The vector has
    // its full size from the start, as a recorder holds a mutex and cannot be moved.
    std::vector<EventRecorder> recorders(threadCount * roundsPerThread);

    // Another thread reads every status while the ports come and go.
    std::thread watcher([&] {
        while (!done) {
            for (std::uint32_t id = 1; id < 64; ++id) {
                bool hasData = false;
                transport().getPortStatus(id, &hasData, nullptr, nullptr);
            }
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < threadCount; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < roundsPerThread; ++round) {
                EventRecorder& recorder = recorders[std::size_t(t * roundsPerThread + round)];
                const std::uint16_t number = LoopbackPeer::getFreePort();
                const std::uint32_t id = transport().openPort(number);
                transport().addEventHandler(id, &recorder);
                {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    ids.insert(id);
                }
                Socket client;
                const std::string text = "thread " + std::to_string(t) + " round " + std::to_string(round);
                // Stops at the first step that fails, but the code below still runs, so the port
                // is closed in either case.
                bool ok = client.connect(number) && recorder.waitForCount(TCPIPSignalConnected, 1)
                    && client.sendAll(text) && receiveAll(id, text.size()) == text;
                transport().send(id, text.data(), std::uint32_t(text.size()));
                ok = ok && client.receive(text.size()) == text;
                transport().closePort(id, round % 2 == 0);
                // Even rounds close with reopen first, which keeps the identifier alive, and then
                // for good. Odd rounds close for good at once, so both ways must end with an
                // unknown identifier.
                if (round % 2 == 0) {
                    transport().closePort(id, false);
                }
                ok = ok && !transport().getPortStatus(id, nullptr, nullptr, nullptr);
                if (!ok) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // The watcher uses the transport without pause, so it has to end before the transport is
    // reset.
    done = true;
    watcher.join();
    EXPECT_EQ(failures.load(), 0);
    // Twenty different numbers: an identifier is not given out again, even after its port was
    // closed.
    EXPECT_EQ(ids.size(), std::size_t(threadCount * roundsPerThread));
    m_transport.reset();
}

} // namespace
