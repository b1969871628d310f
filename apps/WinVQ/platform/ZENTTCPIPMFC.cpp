/*
 * Carries text over one blocking client socket on the caller's thread, and serves any number of
 * listening ports on a service thread. Calls that open, close, write to or read from a port become
 * a Command, which executeCommand passes through a single slot to the service thread while the
 * caller waits. Each service pass polls the sockets, moves bytes between them and the per-port
 * queues, fires events, and then runs the waiting command. Port records are shared under m_lock,
 * while the command slot and its flags have their own mutex. init comes before the port calls,
 * since it makes the lock and starts the thread.
 */
#include "ZENTTCPIPMFC.h"

#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTThreadFactory.h"

#include "WinThreads.h"

#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace win = outside::win;

namespace {

// Counts the events being fired, so that port records closed for good by a
// handler are freed only once no handler runs on them.
class FiringScope {
public:
    // Keeps a reference to the counter, so the counter must outlive the scope. Scopes nest when a
    // handler causes another event: the depth goes 1, 2, 1, 0, and records may be freed only at 0.
    explicit FiringScope(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    // Runs during unwinding too, so a handler that throws does not leave the depth above 0 and
    // block the freeing of retired records.
    ~FiringScope() { --m_depth; }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

private:
    int& m_depth;
};

void logError(const ZENTString& entry)
{
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelError, entry.getWideString());
}

} // namespace

ZENTTCPIPMFC::ZENTTCPIPMFC()
    : m_listenAddress(win::getLoopbackAddress())
{
}

ZENTTCPIPMFC::~ZENTTCPIPMFC()
{
    // The thread must be gone before any port is closed, or both threads would work on the same
    // records. No exception may leave a destructor, so each step swallows its own; exceptions
    // thrown by pointer are deleted here as well.
    try {
        stopServiceThread();
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
    }
    // The service thread has ended: every close now runs on this thread.
    std::vector<std::uint32_t> identifiers;
    // closePort takes the record out of m_ports, so the identifiers are copied first rather than
    // walking a list that shrinks.
    for (const auto& port : m_ports) {
        identifiers.push_back(port->identifier);
    }
    for (const std::uint32_t identifier : identifiers) {
        // One try per port: a handler that throws on Closed does not keep the remaining ports from
        // being closed.
        try {
            closePort(identifier, false);
        } catch (ZENTException* e) {
            delete e;
        } catch (...) {
        }
    }
    // Whatever a failing handler left behind.
    for (auto* list : { &m_ports, &m_retiredPorts }) {
        for (const auto& port : *list) {
            win::closeSocket(port->clientSocket);
            win::closeSocket(port->listeningSocket);
        }
        list->clear();
    }
    disconnect();
}

// ---- client group --------------------------------------------------------

void ZENTTCPIPMFC::initClient()
{
    // Sockets need no start-up here, so there is nothing that can fail.
}

void ZENTTCPIPMFC::connect(const ZENTString& address, std::uint16_t port)
{
    // The old connection goes even if the new address turns out to be unreadable or the connect
    // fails.
    disconnect();
    std::string text;
    address.toStdString(text);
    std::uint32_t where = 0;
    if (!win::parseDottedAddress(text.c_str(), where)) {
        throwSocketError();
    }
    m_clientSocket = win::openStreamSocket();
    if (m_clientSocket == win::invalidSocket) {
        throwSocketError();
    }
    if (!win::connectSocket(m_clientSocket, where, port)) {
        // The error is saved across disconnect, because closing the socket may overwrite it and
        // the exception would then carry the wrong text.
        const int error = win::getLastSocketError();
        disconnect();
        win::setLastSocketError(error);
        throwSocketError();
    }
}

// Blocks until all the bytes are handed over. With ignoreErrors a failure ends the call silently,
// and the peer may have received only the first part of the text.
void ZENTTCPIPMFC::sendText(const ZENTString& text, bool ignoreErrors)
{
    std::string bytes;
    text.toStdString(bytes);
    std::size_t sent = 0;
    // A send may take only part of the bytes: if 6 of 10 go out, the next call starts at byte 6
    // with 4 left. An interrupted call leaves the count alone and is simply repeated.
    while (sent < bytes.size()) {
        const std::int64_t count = win::sendOnSocket(m_clientSocket, bytes.data() + sent, bytes.size() - sent, false);
        if (count >= 0) {
            sent += std::size_t(count);
        } else if (win::getLastSocketError() != win::socketError::interrupted) {
            if (ignoreErrors) {
                return;
            }
            throwSocketError();
        }
    }
}

// Looks for data with a poll of 1 microsecond, so it practically does not wait, and takes at most
// receiveChunkSize bytes per call. Longer texts need repeated calls. An empty result means either
// that nothing has arrived or that the peer has closed.
void ZENTTCPIPMFC::receiveText(ZENTString& out)
{
    win::SocketPoll entry;
    entry.socket = m_clientSocket;
    entry.wantRead = true;
    // A socket that is not open fails the poll, as the platform's select does.
    if (m_clientSocket == win::invalidSocket || win::pollSockets(&entry, 1, 1) < 0) {
        throw new ZENTException("Socket select returned SOCKET_ERROR");
    }
    // A failed socket goes on to the receive below, so that its actual error is reported instead
    // of an empty text.
    if (!entry.readable && !entry.failed) {
        out.assign("");
        return;
    }
    char buffer[receiveChunkSize];
    const std::int64_t count = win::receiveOnSocket(m_clientSocket, buffer, sizeof buffer, false);
    if (count < 0) {
        throwSocketError();
    }
    // A closed peer gives 0 bytes: the empty text.
    out.assign(std::string(buffer, std::size_t(count)));
}

void ZENTTCPIPMFC::disconnect()
{
    win::closeSocket(m_clientSocket);
    m_clientSocket = win::invalidSocket;
}

// Must be called before another socket call replaces the last error. The exception is thrown by
// pointer, so whoever catches it has to dispose of it.
void ZENTTCPIPMFC::throwSocketError()
{
    const std::string text = "Socket error. " + win::getSocketErrorText(win::getLastSocketError());
    throw new ZENTException(text.c_str());
}

// ---- server group: the calling threads' side --------------------------------

void ZENTTCPIPMFC::init()
{
    // The flag is set only after the thread was created, so init can be called again after a
    // failure and then reuses the lock and factory already made.
    if (m_serviceStarted) {
        return; // one service thread per transport
    }
    if (m_lock == nullptr) {
        m_lock.reset(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    }
    if (m_threadFactory == nullptr) {
        m_threadFactory.reset(createFromClassFactory<ZENTThreadFactory>(globalClassFactory));
    }
    {
        std::lock_guard<std::mutex> handshake(m_handshakeMutex);
        m_pendingCommand = nullptr;
        m_commandDone = false;
        // Set before the thread exists: a command arriving between creation and the first pass
        // then waits in the slot instead of running on its caller beside the service thread.
        m_serviceRunning = true; // from now on commands wait for the thread
    }
    try {
        m_threadFactory->createThread(this);
    } catch (...) {
        std::lock_guard<std::mutex> handshake(m_handshakeMutex);
        // With no thread to serve them, commands must go back to running on their callers, or they
        // would wait for ever.
        m_serviceRunning = false;
        throw;
    }
    m_serviceStarted = true;
}

// The address is read when a port starts to listen, so ports already listening keep the one they
// were bound to.
bool ZENTTCPIPMFC::setListenAddress(const ZENTString& address)
{
    std::string text;
    address.toStdString(text);
    std::uint32_t where = 0;
    if (!win::parseDottedAddress(text.c_str(), where)) {
        return false;
    }
    ZENTCriticalSectionLock guard(m_lock.get());
    m_listenAddress = where;
    return true;
}

void ZENTTCPIPMFC::addEventHandler(std::uint32_t portIdentifier, ZENTTCPIPEventHandler* handler)
{
    ZENTCriticalSectionLock guard(m_lock.get());
    PortStruct* port = findPort(portIdentifier);
    if (port != nullptr && handler != nullptr) {
        port->signal.connect(
            new NodWinkFunction<ZENTTCPIPEventHandler, ZENTTCPIPSignal>(handler, &ZENTTCPIPEventHandler::handleEvent));
    }
}

// Returns an identifier even when listening fails. The failure is only logged and the record
// stays, so the caller finds out through getPortStatus, which then reports neither listening nor
// connected.
std::uint32_t ZENTTCPIPMFC::openPort(std::uint16_t portNumber)
{
    Command command;
    command.code = commandListen;
    {
        // The record has to be in the list before the command runs, since processCommand finds it
        // by identifier. The lock is released before executeCommand: the service thread needs it,
        // and a caller waiting with the lock held would stop both.
        ZENTCriticalSectionLock guard(m_lock.get());
        auto port = std::make_unique<PortStruct>();
        port->identifier = m_nextPortIdentifier++;
        // 0 is never handed out: after 4294967295 the counter wraps to 0 and is moved on to 1.
        if (m_nextPortIdentifier == 0) {
            m_nextPortIdentifier = 1;
        }
        port->portNumber = portNumber;
        // Starting from the current time puts the first tick at the next change of second: a port
        // opened in second 100 ticks once the clock shows 101.
        port->lastTick = std::time(nullptr);
        command.identifier = port->identifier;
        m_ports.push_back(std::move(port));
    }
    executeCommand(command);
    return command.identifier;
}

void ZENTTCPIPMFC::closePort(std::uint32_t portIdentifier, bool reopen)
{
    {
        ZENTCriticalSectionLock guard(m_lock.get());
        // An early exit for unknown ports. The port may still vanish before the command runs, so
        // processCommand looks it up again.
        if (findPort(portIdentifier) == nullptr) {
            return;
        }
    }
    Command command;
    command.code = commandClose;
    command.identifier = portIdentifier;
    command.reopen = reopen;
    executeCommand(command);
}

// Returns once the data is queued, not once it is sent. Data queued while no client is connected
// is dropped when the next client is accepted, because acceptStep empties the queues.
void ZENTTCPIPMFC::send(std::uint32_t portIdentifier, const void* data, std::uint32_t size)
{
    {
        ZENTCriticalSectionLock guard(m_lock.get());
        if (findPort(portIdentifier) == nullptr || size == 0) {
            return;
        }
    }
    Command command;
    command.code = commandQueueSend;
    command.identifier = portIdentifier;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied, so the caller may reuse its buffer as soon as the call returns.
    command.data.assign(bytes, bytes + size);
    executeCommand(command);
}

std::uint32_t ZENTTCPIPMFC::receive(std::uint32_t portIdentifier, void* buffer, std::uint32_t size)
{
    {
        ZENTCriticalSectionLock guard(m_lock.get());
        if (findPort(portIdentifier) == nullptr) {
            return 0;
        }
    }
    Command command;
    command.code = commandRead;
    command.identifier = portIdentifier;
    // The service thread writes straight into the caller's buffer, which stays valid because the
    // caller is blocked until the command is done.
    command.destination = buffer;
    command.size = size;
    executeCommand(command);
    return command.bytesRead;
}

// Reads the record directly under the lock, without a command, so it can wait for a pass in
// progress but not for the poll. Null pointers are skipped, and for an unknown port the outputs
// stay untouched.
bool ZENTTCPIPMFC::getPortStatus(std::uint32_t portIdentifier, bool* hasData, bool* listening, bool* connected)
{
    ZENTCriticalSectionLock guard(m_lock.get());
    const PortStruct* port = findPort(portIdentifier);
    if (port == nullptr) {
        return false;
    }
    if (hasData != nullptr) {
        *hasData = !port->receiveQueue.empty();
    }
    if (listening != nullptr) {
        *listening = port->listening;
    }
    if (connected != nullptr) {
        *connected = port->connected;
    }
    return true;
}

void ZENTTCPIPMFC::executeCommand(Command& command)
{
    // Waiting here on the service thread would never end, since that same thread would have to run
    // the command.
    if (m_serviceThreadIdentifier.load() == win::getCurrentThreadIdentifier()) {
        processCommand(command); // a handler calling back: the loop is ours
        return;
    }
    // There is only one slot for a pending command, so a second caller queues here until the first
    // has its result.
    std::lock_guard<std::mutex> caller(m_callerMutex);
    std::unique_lock<std::mutex> handshake(m_handshakeMutex);
    if (!m_serviceRunning) {
        handshake.unlock();
        processCommand(command);
        return;
    }
    // The slot holds a pointer to a Command owned by the caller, which is valid only because the
    // wait below does not return before the command is done. The signal ends the poll early, so
    // the caller need not sit out its time-out.
    m_pendingCommand = &command;
    m_commandDone = false;
    m_wakeup.signal();
    m_handshakeDone.wait(handshake, [this] { return m_commandDone; });
}

// ---- server group: the service thread's side ----------------------------------

void ZENTTCPIPMFC::run()
{
    m_serviceThreadIdentifier = win::getCurrentThreadIdentifier();
    // The destructor ends the service on each way out of the loop, exceptions included, and before
    // the catch blocks below run. The running flag is cleared first, so new commands run on their
    // callers, and the identifier last, so handlers of the final command still count as being on
    // the service thread.
    struct EndOfService {
        ZENTTCPIPMFC* self;
        ~EndOfService()
        {
            {
                std::lock_guard<std::mutex> handshake(self->m_handshakeMutex);
                self->m_serviceRunning = false;
            }
            // A command handed over just before the stop still runs, so its
            // caller does not wait for ever.
            try {
                self->runPendingCommand();
            } catch (ZENTException* e) {
                delete e;
            } catch (...) {
            }
            self->m_serviceThreadIdentifier = 0;
        }
    };
    try {
        EndOfService end { this };
        while (!getIsStopRequested()) {
            servicePass();
        }
    } catch (ZENTException* e) {
        e->postToApplication();
    } catch (const std::exception& e) {
        (new ZENTException(e.what()))->postToApplication();
    }
}

// The wakeup is drained before the command slot is read. A signal that comes after the drain stays
// pending and ends the next poll at once, so no command is overlooked.
void ZENTTCPIPMFC::servicePass()
{
    std::vector<win::SocketPoll> sockets;
    collectPollSockets(sockets);
    // A failed poll (a signal) only makes this pass shorter.
    win::pollSockets(sockets.data(), sockets.size(), servicePollMicroseconds);
    // Relies on collectPollSockets putting the wakeup socket first.
    if (sockets.front().readable) {
        m_wakeup.drain();
    }
    servicePorts(std::time(nullptr));
    runPendingCommand();
}

void ZENTTCPIPMFC::collectPollSockets(std::vector<win::SocketPoll>& sockets)
{
    win::SocketPoll wakeup;
    wakeup.socket = m_wakeup.getSocket();
    wakeup.wantRead = true;
    sockets.push_back(wakeup);
    // Held only while the list is built, not during the poll, so other threads can reach the
    // records while the service thread waits.
    ZENTCriticalSectionLock guard(m_lock.get());
    for (const auto& port : m_ports) {
        win::SocketPoll entry;
        if (port->listening) {
            entry.socket = port->listeningSocket;
            entry.wantRead = !port->acceptFailed;
        } else if (port->connected) {
            // A socket that would only report its closed or failed state is
            // left out, or the poll would return at once on every pass.
            entry.socket = port->clientSocket;
            entry.wantRead = !port->readFinished && port->unreadBytes < receiveQueueLimit;
            // Writing is asked for only with data queued, because an idle connection is nearly
            // always writable and would end each poll at once.
            entry.wantWrite = !port->sendQueue.empty() && !port->sendFailed;
        }
        if (entry.wantRead || entry.wantWrite) {
            sockets.push_back(entry);
        }
    }
}

void ZENTTCPIPMFC::runPendingCommand()
{
    Command* command = nullptr;
    {
        std::lock_guard<std::mutex> handshake(m_handshakeMutex);
        // Taking the command out of the slot under the mutex makes sure it runs only once.
        command = std::exchange(m_pendingCommand, nullptr);
    }
    if (command == nullptr) {
        return;
    }
    // Marks the command done even when processCommand throws, so the caller is released in any
    // case. After that the command must not be touched, as it belongs to a caller that may already
    // have returned.
    struct Done {
        ZENTTCPIPMFC* self;
        ~Done()
        {
            {
                std::lock_guard<std::mutex> handshake(self->m_handshakeMutex);
                self->m_commandDone = true;
            }
            self->m_handshakeDone.notify_all();
        }
    } done { this };
    processCommand(*command);
}

void ZENTTCPIPMFC::processCommand(Command& command)
{
    // The lock is re-entrant, which a handler relies on when it calls back while the service
    // thread already holds it.
    ZENTCriticalSectionLock guard(m_lock.get());
    PortStruct* port = findPort(command.identifier);
    if (port == nullptr) {
        return; // the port went while the command waited
    }
    switch (command.code) {
    case commandListen:
        listenOnPort(*port);
        break;
    case commandClose:
        closeConnection(command.identifier, command.reopen);
        break;
    case commandQueueSend:
        port->sendQueue.push_back(std::move(command.data));
        break;
    case commandRead:
        command.bytesRead = readReceived(*port, command.destination, command.size);
        break;
    }
    releaseRetiredPorts();
}

// The socket is made non-blocking because accepts run with the lock held: a client that vanished
// after the poll would otherwise stall all ports.
void ZENTTCPIPMFC::listenOnPort(PortStruct& port)
{
    port.listening = false;
    const win::Socket socket = win::openStreamSocket();
    // Stop at the first failure: listening on a socket that failed to bind
    // would take some other port.
    const bool listening = socket != win::invalidSocket && win::bindSocket(socket, m_listenAddress, port.portNumber)
        && win::setSocketNonBlocking(socket, true) && win::listenOnSocket(socket, win::getMaximumBacklog());
    if (!listening) {
        // Read before closeSocket, which may replace the error to be logged.
        const int error = win::getLastSocketError();
        win::closeSocket(socket);
        ZENTString entry;
        entry.format(u"ZENTTCPIP: cannot listen on %S port %d: %S.\n", win::formatDottedAddress(m_listenAddress),
            int(port.portNumber), win::getSocketErrorText(error));
        logError(entry);
        return;
    }
    port.listeningSocket = socket;
    port.listening = true;
}

void ZENTTCPIPMFC::closeConnection(std::uint32_t identifier, bool reopen)
{
    PortStruct* port = findPort(identifier);
    if (port == nullptr) {
        return;
    }
    const bool wasConnected = port->connected;
    // Reopening a port without a client changes nothing: it is either listening already or never
    // managed to listen.
    if (!wasConnected && reopen) {
        return;
    }
    if (wasConnected) {
        // Unsent and unread data goes with the connection.
        win::closeSocket(port->clientSocket);
        port->clientSocket = win::invalidSocket;
        port->sendQueue.clear();
        port->receiveQueue.clear();
        port->sendOffset = 0;
        port->receiveOffset = 0;
        port->unreadBytes = 0;
        port->readFinished = false;
        port->sendFailed = false;
        port->connected = false;
    }
    // The listening socket stayed open while the client was served, so a
    // waiting client is accepted on the next pass.
    port->listening = reopen;
    if (!reopen) {
        win::closeSocket(port->listeningSocket);
        port->listeningSocket = win::invalidSocket;
    }
    // Fired after the state is reset, so a handler asking for the status sees the connection gone,
    // and a nested close of the same port does not fire Closed a second time.
    if (wasConnected) {
        fire(*port, TCPIPSignalClosed);
    }
    if (reopen) {
        return;
    }
    // Out of the list for good; the record (with its handler slots) is freed
    // once no event is being fired.
    for (auto it = m_ports.begin(); it != m_ports.end(); ++it) {
        if ((*it)->identifier == identifier) {
            m_retiredPorts.push_back(std::move(*it));
            m_ports.erase(it);
            break;
        }
    }
}

// Copies across chunk borders. With chunks of 5 and 4 bytes, 2 already read and 5 wanted, it takes
// the 3 left in the first and 2 of the second, leaving receiveOffset at 2 and unreadBytes at 7 - 5
// = 2.
std::uint32_t ZENTTCPIPMFC::readReceived(PortStruct& port, void* destination, std::uint32_t size)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    std::uint32_t bytesRead = 0;
    while (!port.receiveQueue.empty() && bytesRead < size) {
        const Buffer& first = port.receiveQueue.front();
        const std::size_t available = first.size() - port.receiveOffset;
        const std::size_t wanted = size - bytesRead;
        if (wanted < available) {
            std::memcpy(out + bytesRead, first.data() + port.receiveOffset, wanted);
            port.receiveOffset += wanted;
            bytesRead += std::uint32_t(wanted);
        } else {
            // A chunk read exactly to its end also lands here and is removed, so a queue that is
            // not empty always means unread data, as getPortStatus assumes.
            std::memcpy(out + bytesRead, first.data() + port.receiveOffset, available);
            bytesRead += std::uint32_t(available);
            port.receiveOffset = 0;
            port.receiveQueue.pop_front();
        }
    }
    port.unreadBytes -= bytesRead;
    return bytesRead;
}

void ZENTTCPIPMFC::servicePorts(std::time_t now)
{
    ZENTCriticalSectionLock guard(m_lock.get());
    // Handlers may open and close ports while this walks: go by identifier.
    std::vector<std::uint32_t> identifiers;
    for (const auto& port : m_ports) {
        identifiers.push_back(port->identifier);
    }
    // The record is looked up again after each step that can fire, because a handler may have
    // closed the port. Ports opened by a handler wait for the next pass, while a client accepted
    // here is served in this one.
    for (const std::uint32_t identifier : identifiers) {
        PortStruct* port = findPort(identifier);
        if (port != nullptr && port->listening) {
            acceptStep(*port);
            port = findPort(identifier);
        }
        if (port != nullptr && port->connected) {
            sendStep(*port);
            receiveStep(*port);
            port = findPort(identifier);
        }
        // Missed seconds are not made up: with lastTick 100 and now 103 there is one tick. If the
        // clock is set back, ticks pause until it passes lastTick again.
        if (port != nullptr && now > port->lastTick) {
            port->lastTick = now;
            fire(*port, TCPIPSignalTick);
        }
    }
    releaseRetiredPorts();
}

void ZENTTCPIPMFC::acceptStep(PortStruct& port)
{
    const win::Socket client = win::acceptClient(port.listeningSocket);
    if (client == win::invalidSocket) {
        // Still listening. A client the system cannot hand over (no
        // descriptors left) keeps the socket readable: retry on the time-out
        // rather than at once.
        const int error = win::getLastSocketError();
        port.acceptFailed = error != win::socketError::wouldBlock && error != win::socketError::interrupted;
        return;
    }
    port.acceptFailed = false;
    port.clientSocket = client;
    // One client per port at a time: further clients wait in the backlog of the listening socket
    // until this one is closed.
    port.listening = false;
    port.connected = true;
    port.sendQueue.clear();
    port.receiveQueue.clear();
    port.sendOffset = 0;
    port.receiveOffset = 0;
    port.unreadBytes = 0;
    port.readFinished = false;
    port.sendFailed = false;
    // Last, so that data a handler queues on Connected is not wiped by the clearing above. The
    // handler may also close the port, so nothing is read from it afterwards.
    fire(port, TCPIPSignalConnected);
}

void ZENTTCPIPMFC::sendStep(PortStruct& port)
{
    if (port.sendQueue.empty()) {
        return;
    }
    const Buffer& first = port.sendQueue.front();
    const std::int64_t sent
        = win::sendOnSocket(port.clientSocket, first.data() + port.sendOffset, first.size() - port.sendOffset, true);
    if (sent < 0) {
        // Retried on the next pass; only a full socket is worth waiting for.
        const int error = win::getLastSocketError();
        port.sendFailed = error != win::socketError::wouldBlock && error != win::socketError::interrupted;
        return;
    }
    port.sendFailed = false;
    port.sendOffset += std::size_t(sent);
    // A partly sent buffer stays in front: of 5000 bytes with 3000 sent, the next pass offers the
    // remaining 2000, and only then is the buffer removed.
    if (port.sendOffset == first.size()) {
        port.sendOffset = 0;
        port.sendQueue.pop_front();
    }
}

void ZENTTCPIPMFC::receiveStep(PortStruct& port)
{
    // Checked before reading, so the limit can be overshot by almost one chunk: at 1048575 unread
    // bytes another 8192 may still be added.
    if (port.readFinished || port.unreadBytes >= receiveQueueLimit) {
        return;
    }
    std::uint8_t chunk[receiveChunkSize];
    const std::int64_t count = win::receiveOnSocket(port.clientSocket, chunk, sizeof chunk, true);
    if (count > 0) {
        port.receiveQueue.emplace_back(chunk, chunk + count);
        port.unreadBytes += std::size_t(count);
        // The count is updated before the event, so a handler can read the new data at once. It
        // may also close the port, hence the immediate return.
        fire(port, TCPIPSignalDataReceived);
        return;
    }
    if (count == 0) {
        port.readFinished = true; // the client closed its side; it stays connected until closed here
        return;
    }
    const int error = win::getLastSocketError();
    // The handle no longer names a socket, so the connection is dropped and the port goes back to
    // accepting.
    if (error == win::socketError::notSocket) {
        closeConnection(port.identifier, true);
    } else if (error != win::socketError::wouldBlock && error != win::socketError::interrupted) {
        port.readFinished = true; // a failed connection: nothing more will arrive
    }
}

// The caller must hold m_lock. Retired records are not searched, so a port closed for good counts
// as unknown even while its handlers are still running.
ZENTTCPIPMFC::PortStruct* ZENTTCPIPMFC::findPort(std::uint32_t identifier)
{
    for (const auto& port : m_ports) {
        if (port->identifier == identifier) {
            return port.get();
        }
    }
    return nullptr;
}

void ZENTTCPIPMFC::fire(PortStruct& port, ZENTTCPIPSignal signal)
{
    FiringScope scope(m_firingDepth);
    port.signal.fire(signal);
}

void ZENTTCPIPMFC::releaseRetiredPorts()
{
    // A nested command reaches this while a handler is still running on the record; freeing it
    // then would destroy the handler slots in use.
    if (m_firingDepth == 0) {
        m_retiredPorts.clear();
    }
}

void ZENTTCPIPMFC::stopServiceThread()
{
    if (!m_serviceStarted) {
        return;
    }
    // A handler that does not return keeps the thread: freeing the transport
    // under it would be worse than waiting.
    while (true) {
        // Signalled on every round, so the thread leaves its poll and sees the stop request
        // without waiting for the time-out.
        m_wakeup.signal();
        if (m_threadFactory->killThread()) {
            break;
        }
        logError(ZENTString(u"ZENTTCPIP: the service thread has not stopped yet; waiting.\n"));
    }
    m_serviceStarted = false;
}
