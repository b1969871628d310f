#pragma once

// What the robot tests share:
//
// - FakeRobotController: the robot controller as a loopback server on a
//   port of the system's choosing. A thread of its own accepts the
//   scanner's connections, records every framed command body and the
//   unframed termination text, and answers from a script: {ACK} to every
//   command; RTQ of a known route with {ACK} and the route's RTI (an
//   unknown route with {ERR 12}); INI with {ACK}{RDY} in one chunk. A reply
//   of a command word can be replaced. While a route runs, the test moves
//   the probe with advance(): the controller moves the simulated board's
//   encoder and sends {FIN} once the route's clicks are done.
// - ScriptedTransport: a platform fake behind "ZENTTCPIP" for the link's
//   time-outs: each sent command takes the next scripted reply, delivered
//   after a given number of empty polls.
// - SteppingTimer: a stop-watch behind "ZENTTimer" whose clock moves on by
//   one millisecond at every reading, so that a busy wait of 5000 ms ends
//   after a known number of polls.

#include "../../foundation/tests/ScanConfigurationFixture.h"
#include "LoopbackPeer.h"
#include "ZENTObject.h"
#include "ZENTTCPIP.h"
#include "ZENTTimerMFC.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RipTest {

using namespace std::chrono_literals;

inline constexpr const char* termination = "TRM 0 4 Scan Complete";

// Route information: number 1, the start (metres), four unused numbers,
// the angle (radians), a second point of the route and four unused
// numbers, each exactly as the double holds it.
inline std::string routeInformation(double startX, double startY, double angle, double secondX, double secondY)
{
    char text[200];
    std::snprintf(text, sizeof text, "RTI 1 %.17g,%.17g,0,0,0,%.17g,%.17g,%.17g,0,0,0,0", startX, startY, angle,
        secondX, secondY);
    return text;
}

// The same with the second point a metre along the route.
inline std::string routeInformation(double startX, double startY, double angle)
{
    return routeInformation(startX, startY, angle, startX + std::cos(angle), startY + std::sin(angle));
}

// The text of the ZENTException a call throws, as the scan configuration
// tests read it.
using ScanConfigurationTest::thrownText;

// The test clock of the stepping timers, in microseconds.
inline std::atomic<std::int64_t> g_steppingClock { 0 };

class SteppingTimer : public ZENTTimerMFC {
public:
    SteppingTimer()
        : ZENTTimerMFC(
            0, [] { return g_steppingClock.fetch_add(1000) + 1000; }, 1000000)
    {
    }
};

// What the scripted transport did and will do; one per test.
struct TransportScript {
    struct Reply {
        std::string text;
        int emptyPollsBefore = 0;
    };
    std::deque<Reply> replies; // one per framed command sent
    std::vector<std::string> sent; // every text sent, as sent
    std::string pending; // delivered at the next poll once due
    int emptyPollsLeft = 0;
    int polls = 0;
    int connects = 0;
    int disconnects = 0;
};
inline TransportScript g_script;

class ScriptedTransport : public ZENTTCPIP, public ZENTObject {
public:
    void init() override { }
    void addEventHandler(std::uint32_t, ZENTTCPIPEventHandler*) override { }
    std::uint32_t openPort(std::uint16_t) override { return 0; }
    void closePort(std::uint32_t, bool) override { }
    void send(std::uint32_t, const void*, std::uint32_t) override { }
    std::uint32_t receive(std::uint32_t, void*, std::uint32_t) override { return 0; }
    bool getPortStatus(std::uint32_t, bool*, bool*, bool*) override { return false; }

    void initClient() override { }
    void connect(const ZENTString&, std::uint16_t) override { ++g_script.connects; }
    void sendText(const ZENTString& text, bool) override
    {
        std::string bytes;
        text.toStdString(bytes);
        g_script.sent.push_back(bytes);
        if (!bytes.empty() && bytes.front() == '{' && !g_script.replies.empty()) {
            g_script.pending += g_script.replies.front().text;
            g_script.emptyPollsLeft = g_script.replies.front().emptyPollsBefore;
            g_script.replies.pop_front();
        }
    }
    void receiveText(ZENTString& out) override
    {
        ++g_script.polls;
        if (g_script.emptyPollsLeft > 0) {
            --g_script.emptyPollsLeft;
            out.assign("");
            return;
        }
        out.assign(g_script.pending);
        g_script.pending.clear();
    }
    void disconnect() override { ++g_script.disconnects; }
};

class FakeRobotController {
public:
    // Moves the simulated encoder by clicks (called on the test's thread).
    using EncoderMover = std::function<void(std::int32_t clicks)>;

    FakeRobotController()
        : m_thread([this] { serve(); })
    {
    }
    ~FakeRobotController()
    {
        m_stopping = true;
        m_thread.join();
    }
    FakeRobotController(const FakeRobotController&) = delete;
    FakeRobotController& operator=(const FakeRobotController&) = delete;

    std::uint16_t getPort() const { return m_listener.getPort(); }

    // A route the controller knows: its RTI body and its length in clicks.
    void addRoute(std::int32_t route, const std::string& information, std::int32_t clicks = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[route] = Route { information, clicks };
    }
    // The whole reply (framing included) to every command of that word.
    void setReply(const std::string& word, const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[word] = reply;
    }
    void setEncoderMover(EncoderMover mover)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mover = std::move(mover);
    }

    // Moves the running route's probe by up to clicks; {FIN} follows the
    // last click of the route. False when no route runs.
    bool advance(std::int32_t clicks)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running < 0) {
            return false;
        }
        const std::int32_t step = std::min(clicks, m_clicksLeft);
        if (m_mover && step > 0) {
            m_mover(step);
        }
        m_clicksLeft -= step;
        if (m_clicksLeft == 0) {
            m_running = -1;
            sendLocked("{FIN}");
        }
        return true;
    }
    // Bytes to the scanner now.
    void send(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sendLocked(bytes);
    }

    // The command bodies and termination texts received so far.
    std::vector<std::string> getReceived() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Waits until count entries have come.
    bool waitForReceived(std::size_t count) const
    {
        return LoopbackPeer::waitFor([&] { return getReceived().size() >= count; });
    }
    int getConnections() const { return m_connections; }
    // Whether the scanner closed the last connection.
    bool waitForClose() const
    {
        return LoopbackPeer::waitFor([&] { return m_connections > 0 && m_closed; });
    }
    bool getIsRunning() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running >= 0;
    }

private:
    struct Route {
        std::string information;
        std::int32_t clicks = 0;
    };

    void serve()
    {
        while (!m_stopping) {
            LoopbackPeer::Socket client = m_listener.accept(20ms);
            if (client.get() < 0) {
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_client = &client;
                m_closed = false;
            }
            ++m_connections;
            converse(client);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = nullptr;
            m_closed = true;
        }
    }

    void converse(LoopbackPeer::Socket& client)
    {
        std::string buffer;
        char bytes[4096];
        while (!m_stopping) {
            pollfd entry { client.get(), POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(client.get(), bytes, sizeof bytes, 0);
            if (n <= 0) {
                return;
            }
            buffer.append(bytes, std::size_t(n));
            takeCommands(buffer);
        }
    }

    void takeCommands(std::string& buffer)
    {
        for (;;) {
            if (buffer.rfind(termination, 0) == 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(termination);
                buffer.erase(0, std::string(termination).size());
                continue;
            }
            const std::size_t open = buffer.find('{');
            const std::size_t close = buffer.find('}');
            if (open != 0 || close == std::string::npos) {
                return;
            }
            const std::string body = buffer.substr(1, close - 1);
            buffer.erase(0, close + 1);
            answer(body);
        }
    }

    void answer(const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(body);
        const std::string word = body.substr(0, 3);
        const std::int32_t route = body.size() > 4 ? std::atoi(body.c_str() + 4) : -1;
        if (const auto replaced = m_replies.find(word); replaced != m_replies.end()) {
            sendLocked(replaced->second);
            return;
        }
        if (word == "RTQ") {
            const auto known = m_routes.find(route);
            sendLocked(known == m_routes.end() ? "{ERR 12}" : "{ACK}{" + known->second.information + "}");
        } else if (word == "INI") {
            sendLocked("{ACK}{RDY}");
        } else if (word == "RUN") {
            const auto known = m_routes.find(route);
            m_running = route;
            m_clicksLeft = known == m_routes.end() ? 0 : known->second.clicks;
            sendLocked("{ACK}");
        } else {
            sendLocked("{ACK}");
        }
    }

    void sendLocked(const std::string& bytes)
    {
        if (m_client != nullptr) {
            m_client->sendAll(bytes);
        }
    }

    LoopbackPeer::Listener m_listener;
    mutable std::mutex m_mutex;
    LoopbackPeer::Socket* m_client = nullptr; // guarded
    std::vector<std::string> m_received; // guarded
    std::map<std::int32_t, Route> m_routes; // guarded
    std::map<std::string, std::string> m_replies; // guarded
    EncoderMover m_mover; // guarded
    std::int32_t m_running = -1; // guarded
    std::int32_t m_clicksLeft = 0; // guarded
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_connections { 0 };
    std::atomic<bool> m_closed { false };
    std::thread m_thread;
};

} // namespace RipTest
