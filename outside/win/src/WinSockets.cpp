/*
 * Wraps IPv4 TCP sockets, polling, and a pipe whose read end becomes readable when signal is
 * called. Failures leave their error in a per-thread slot that getLastSocketError reads and that
 * success does not clear. Addresses are passed in network byte order, ports in host order.
 */
#include "WinSockets.h"

#include "WinErrors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace outside::win {
namespace {

thread_local int t_lastSocketError = 0;

// Stores errno as the last socket error (and as the last error, like every
// failing call here) and returns failure.
template <typename T> T fail(T failure)
{
    // Call it right after the failing call, since later library calls may change errno.
    t_lastSocketError = errno;
    setLastError(errorFromErrno(errno));
    return failure;
}

sockaddr_in makeAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in result {};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = address;
    // Only the port is converted; the address already has network order.
    result.sin_port = htons(port);
    return result;
}

} // namespace

std::uint32_t getLoopbackAddress()
{
    return htonl(INADDR_LOOPBACK);
}

int getLastSocketError()
{
    return t_lastSocketError;
}

void setLastSocketError(int error)
{
    t_lastSocketError = error;
}

std::string getSocketErrorText(int error)
{
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text;
}

bool parseDottedAddress(const char* text, std::uint32_t& address)
{
    in_addr parsed {};
    // inet_pton takes only the full form with four parts, so "127.1" is refused. It sets no errno
    // for bad text, hence the fixed code. address is then left unchanged.
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1) {
        t_lastSocketError = socketError::invalidArgument;
        return false;
    }
    address = parsed.s_addr;
    return true;
}

std::string formatDottedAddress(std::uint32_t address)
{
    in_addr where {};
    where.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &where, text, sizeof text);
    return text;
}

Socket openStreamSocket()
{
    // Close-on-exec keeps programs started later from inheriting the socket.
    const Socket s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? fail(invalidSocket) : s;
}

void closeSocket(Socket socket)
{
    if (socket >= 0) {
        ::close(socket);
    }
}

bool setSocketNonBlocking(Socket socket, bool nonBlocking)
{
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) {
        return fail(false);
    }
    // Starts from the current flags, so the others are kept.
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // fail runs only when fcntl failed, and its false becomes the result.
    return ::fcntl(socket, F_SETFL, wanted) == 0 || fail(false);
}

bool bindSocket(Socket socket, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in where = makeAddress(address, port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0 || fail(false);
}

std::uint16_t getSocketPort(Socket socket)
{
    // After binding to port 0 this tells which port the system chose.
    sockaddr_in where {};
    socklen_t length = sizeof where;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        return fail(std::uint16_t(0));
    }
    return ntohs(where.sin_port);
}

bool listenOnSocket(Socket socket, int backlog)
{
    return ::listen(socket, backlog) == 0 || fail(false);
}

int getMaximumBacklog()
{
    return SOMAXCONN;
}

Socket acceptClient(Socket listening)
{
    // Sets both flags in the same step as accepting, as the new socket does not take them over
    // from the listening one on Linux.
    const Socket s = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) {
        return fail(invalidSocket);
    }
    return s;
}

bool connectSocket(Socket socket, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in where = makeAddress(address, port);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0) {
        return true;
    }
    // A non-blocking socket normally ends here too, with EINPROGRESS as its error.
    if (errno != EINTR) {
        return fail(false);
    }
    // An interrupted connect goes on in the background: wait for its outcome.
    pollfd entry { socket, POLLOUT, 0 };
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            return fail(false);
        }
    }
    // Becoming writable only says that the attempt is over; SO_ERROR tells how it ended, with 0
    // for success.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return fail(false);
    }
    if (error != 0) {
        t_lastSocketError = error;
        return false;
    }
    return true;
}

std::int64_t sendOnSocket(Socket socket, const void* data, std::size_t size, bool dontWait)
{
    // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE would end
    // the process by default. Fewer bytes than size may be sent.
    const int flags = MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0);
    const ssize_t sent = ::send(socket, data, size, flags);
    return sent < 0 ? fail(std::int64_t(-1)) : std::int64_t(sent);
}

std::int64_t receiveOnSocket(Socket socket, void* buffer, std::size_t size, bool dontWait)
{
    // A result of 0 for a non-zero size means that the peer has closed its side.
    const ssize_t received = ::recv(socket, buffer, size, dontWait ? MSG_DONTWAIT : 0);
    return received < 0 ? fail(std::int64_t(-1)) : std::int64_t(received);
}

int pollSockets(SocketPoll* sockets, std::size_t count, std::int64_t timeoutMicroseconds)
{
    std::vector<pollfd> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const short events = short((sockets[i].wantRead ? POLLIN : 0) | (sockets[i].wantWrite ? POLLOUT : 0));
        entries[i] = pollfd { sockets[i].socket, events, 0 };
    }
    timespec timeout {};
    timespec* limit = nullptr;
    // 1500000 microseconds become 1 second and 500000000 nanoseconds. A negative timeout leaves
    // limit null, which waits without end.
    if (timeoutMicroseconds >= 0) {
        timeout.tv_sec = time_t(timeoutMicroseconds / 1000000);
        timeout.tv_nsec = long(timeoutMicroseconds % 1000000) * 1000;
        limit = &timeout;
    }
    const int ready = ::ppoll(entries.data(), nfds_t(count), limit, nullptr);
    if (ready < 0) {
        return fail(-1);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const short found = entries[i].revents;
        sockets[i].readable = (found & POLLIN) != 0;
        sockets[i].writable = (found & POLLOUT) != 0;
        // These three are reported even when not asked for, so failed can be set on an entry that
        // wants neither reading nor writing.
        sockets[i].failed = (found & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return ready;
}

SocketWakeup::SocketWakeup()
{
    int ends[2];
    // Non-blocking at both ends: signal does not hang on a full pipe, and the loop in drain ends
    // once the pipe is empty.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    } else {
        t_lastSocketError = errno;
    }
}

SocketWakeup::~SocketWakeup()
{
    closeSocket(m_read);
    closeSocket(m_write);
}

void SocketWakeup::signal()
{
    const char byte = 1;
    // A full pipe already wakes the poller: nothing is lost when this fails.
    [[maybe_unused]] const ssize_t written = ::write(m_write, &byte, 1);
}

void SocketWakeup::drain()
{
    char bytes[64];
    // Reads until nothing is left, so several signals sent before this count as one wake-up.
    while (::read(m_read, bytes, sizeof bytes) > 0) { }
}

} // namespace outside::win
