#pragma once

// The TCP/IP transport behind "ZENTTCPIP", over the platform's sockets.
//
// Client group: one blocking client socket, used only on the caller's
// thread; a new connect closes the previous connection first.
//
// Server group: init starts the service thread through the thread factory.
// The thread waits in a poll of the ports' sockets (with a short time-out,
// so that ticks and stop requests are seen) and on each pass, for every
// port in opening order, accepts a waiting client, makes at most one send
// and one receive (of at most receiveChunkSize bytes, queued as one chunk),
// and fires a tick when a new second began. openPort, closePort, send and
// receive hand their work to the service thread and wait for it; called
// from a handler (on the service thread) they run at once. Every event
// handler runs on the service thread.
//
// Ports listen on the loopback address unless setListenAddress names
// another. A client whose unread data reaches receiveQueueLimit bytes is not
// read from until the owner receives some (TCP flow control holds the
// rest). A client that closes its side stays connected until the owner
// closes the port; what it sent before stays readable.
//
// Threads: any thread may call any operation; the port list and records are
// guarded by one re-entrant critical section, which the service thread holds
// while it works on the ports and fires events. Destruction stops and joins
// the service thread first, then closes every port for good (Closed fires,
// on the destroying thread, for ports that had a client).

#include "Nods.h"
#include "ZENTObject.h"
#include "ZENTTCPIP.h"
#include "ZENTThreadable.h"

#include "WinSockets.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ZENTCriticalSection;
class ZENTThreadFactory;

class ZENTTCPIPMFC : public ZENTTCPIP, public ZENTThreadable, public ZENTObject {
public:
    static constexpr std::uint32_t receiveChunkSize = 8192;
    static constexpr std::size_t receiveQueueLimit = 1024 * 1024;
    static constexpr std::int64_t servicePollMicroseconds = 10000;

    ZENTTCPIPMFC();
    ~ZENTTCPIPMFC() override;

    ZENTTCPIPMFC(const ZENTTCPIPMFC&) = delete;
    ZENTTCPIPMFC& operator=(const ZENTTCPIPMFC&) = delete;

    void init() override;
    void addEventHandler(std::uint32_t portIdentifier, ZENTTCPIPEventHandler* handler) override;
    std::uint32_t openPort(std::uint16_t portNumber) override;
    void closePort(std::uint32_t portIdentifier, bool reopen) override;
    void send(std::uint32_t portIdentifier, const void* data, std::uint32_t size) override;
    std::uint32_t receive(std::uint32_t portIdentifier, void* buffer, std::uint32_t size) override;
    bool getPortStatus(std::uint32_t portIdentifier, bool* hasData, bool* listening, bool* connected) override;

    void initClient() override;
    void connect(const ZENTString& address, std::uint16_t port) override;
    void sendText(const ZENTString& text, bool ignoreErrors) override;
    void receiveText(ZENTString& out) override;
    void disconnect() override;

    // The service loop.
    void run() override;

    // The dotted IPv4 address that ports opened from now on listen on
    // (127.0.0.1 until set); false, and nothing changes, for any other text.
    bool setListenAddress(const ZENTString& address);

private:
    using Buffer = std::vector<std::uint8_t>;

    struct PortStruct {
        std::uint32_t identifier = 0;
        std::uint16_t portNumber = 0;
        bool listening = false;
        bool connected = false;
        outside::win::Socket listeningSocket = outside::win::invalidSocket;
        outside::win::Socket clientSocket = outside::win::invalidSocket;
        std::size_t sendOffset = 0; // bytes of the first send buffer already sent
        std::size_t receiveOffset = 0; // bytes of the first receive buffer already read
        std::size_t unreadBytes = 0; // queued received bytes not read yet
        bool readFinished = false; // the client closed its side, or reading failed
        bool sendFailed = false; // the last send failed other than for a full socket
        bool acceptFailed = false; // the last accept failed other than for nobody waiting
        std::time_t lastTick = 0;
        std::deque<Buffer> sendQueue;
        std::deque<Buffer> receiveQueue;
        Nods<ZENTTCPIPSignal> signal; // owns the handler slots
    };

    enum CommandCode { commandListen = 1, commandClose = 2, commandQueueSend = 3, commandRead = 4 };

    struct Command {
        CommandCode code = commandListen;
        std::uint32_t identifier = 0;
        bool reopen = false;
        Buffer data; // the buffer to queue (commandQueueSend)
        void* destination = nullptr; // commandRead
        std::uint32_t size = 0; // commandRead
        std::uint32_t bytesRead = 0; // result of commandRead
    };

    // Runs the command on the service thread and waits for it; at once when
    // called on the service thread or when none runs.
    void executeCommand(Command& command);
    void runPendingCommand();
    void processCommand(Command& command);

    void listenOnPort(PortStruct& port);
    void closeConnection(std::uint32_t identifier, bool reopen);
    std::uint32_t readReceived(PortStruct& port, void* destination, std::uint32_t size);

    void servicePass();
    void collectPollSockets(std::vector<outside::win::SocketPoll>& sockets);
    void servicePorts(std::time_t now);
    void acceptStep(PortStruct& port);
    void sendStep(PortStruct& port);
    void receiveStep(PortStruct& port);

    PortStruct* findPort(std::uint32_t identifier);
    void fire(PortStruct& port, ZENTTCPIPSignal signal);
    void releaseRetiredPorts();
    void stopServiceThread();

    [[noreturn]] static void throwSocketError();

    // Made by init: guards the port list, the records and the listen address.
    std::unique_ptr<ZENTCriticalSection> m_lock;
    std::unique_ptr<ZENTThreadFactory> m_threadFactory;

    std::vector<std::unique_ptr<PortStruct>> m_ports; // live ports, in opening order
    std::vector<std::unique_ptr<PortStruct>> m_retiredPorts; // closed for good while an event ran
    int m_firingDepth = 0;
    std::uint32_t m_nextPortIdentifier = 1;
    std::uint32_t m_listenAddress;

    // The command handshake between a calling thread and the service thread.
    std::mutex m_callerMutex; // one caller's command at a time
    std::mutex m_handshakeMutex;
    std::condition_variable m_handshakeDone;
    Command* m_pendingCommand = nullptr;
    bool m_commandDone = false;
    bool m_serviceRunning = false;
    bool m_serviceStarted = false;
    std::atomic<std::uint32_t> m_serviceThreadIdentifier { 0 };
    outside::win::SocketWakeup m_wakeup;

    outside::win::Socket m_clientSocket = outside::win::invalidSocket;
};
