#pragma once

// TCP over IPv4, as the program's transport needs it: stream sockets that
// connect, bind, listen and accept, sends that never raise a signal when the
// peer has gone, a poll over several sockets at once, and a wake-up that
// lets another thread end a poll early.
//
// Addresses are dotted IPv4 texts (no host-name lookup) held as 32-bit
// values in network byte order; ports are host order. A socket is a plain
// descriptor, invalidSocket when there is none; it is made close-on-exec.
//
// Every failing call stores the system's error number as the calling
// thread's last socket error (getLastSocketError), sets the last error
// (WinErrors.h) as every failing call of this library does, and returns false,
// invalidSocket or -1; getSocketErrorText gives the system's text for it.
// Any thread may call any function here; a socket is used by one thread at
// a time.

#include "WinExport.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace outside::win {

using Socket = int;
inline constexpr Socket invalidSocket = -1;

// Socket error numbers callers look at.
namespace socketError {
inline constexpr int wouldBlock = EAGAIN;
inline constexpr int interrupted = EINTR;
inline constexpr int notSocket = ENOTSOCK;
inline constexpr int invalidArgument = EINVAL;
} // namespace socketError

// The loopback address (127.0.0.1) in network byte order.
OUTSIDE_WIN_API std::uint32_t getLoopbackAddress();

// The calling thread's last socket error (0 when none failed yet).
OUTSIDE_WIN_API int getLastSocketError();
OUTSIDE_WIN_API void setLastSocketError(int error);
// The system's text for a socket error number ("Connection refused").
OUTSIDE_WIN_API std::string getSocketErrorText(int error);

// Reads a dotted IPv4 address ("127.0.0.1"); false, and address untouched,
// for any other text (the last socket error is then invalidArgument).
OUTSIDE_WIN_API bool parseDottedAddress(const char* text, std::uint32_t& address);
OUTSIDE_WIN_API std::string formatDottedAddress(std::uint32_t address);

// A new blocking TCP stream socket over IPv4.
OUTSIDE_WIN_API Socket openStreamSocket();
OUTSIDE_WIN_API void closeSocket(Socket socket);
OUTSIDE_WIN_API bool setSocketNonBlocking(Socket socket, bool nonBlocking);

OUTSIDE_WIN_API bool bindSocket(Socket socket, std::uint32_t address, std::uint16_t port);
// The port a bound socket holds (0 on failure): what a bind to port 0 got.
OUTSIDE_WIN_API std::uint16_t getSocketPort(Socket socket);
OUTSIDE_WIN_API bool listenOnSocket(Socket socket, int backlog);
// The system's largest listen backlog.
OUTSIDE_WIN_API int getMaximumBacklog();
// A client waiting on a listening socket, as a non-blocking socket;
// invalidSocket when none waits (last error wouldBlock) or on failure.
OUTSIDE_WIN_API Socket acceptClient(Socket listening);
// Blocks until the connection is made or refused.
OUTSIDE_WIN_API bool connectSocket(Socket socket, std::uint32_t address, std::uint16_t port);

// One send or receive call: the count moved, or -1. A send to a peer that
// has gone fails (no signal is raised); a receive gives 0 once the peer has
// closed. dontWait makes one call on a blocking socket return at once.
OUTSIDE_WIN_API std::int64_t sendOnSocket(Socket socket, const void* data, std::size_t size, bool dontWait);
OUTSIDE_WIN_API std::int64_t receiveOnSocket(Socket socket, void* buffer, std::size_t size, bool dontWait);

// One socket of a poll: what the caller wants to know and what was found.
// failed: the socket is in error, hung up, or not an open socket.
struct SocketPoll {
    Socket socket = invalidSocket;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    bool failed = false;
};

// Waits up to timeoutMicroseconds (-1: without limit, 0: only looks) until
// one of the sockets is ready; returns how many are, or -1 on failure.
OUTSIDE_WIN_API int pollSockets(SocketPoll* sockets, std::size_t count, std::int64_t timeoutMicroseconds);

// Lets any thread end another thread's poll early: the poller adds
// getSocket to its poll for reading, and drains it once it was readable.
class OUTSIDE_WIN_API SocketWakeup {
public:
    SocketWakeup();
    ~SocketWakeup();
    SocketWakeup(const SocketWakeup&) = delete;
    SocketWakeup& operator=(const SocketWakeup&) = delete;

    Socket getSocket() const { return m_read; }
    void signal();
    void drain();

private:
    Socket m_read = invalidSocket;
    Socket m_write = invalidSocket;
};

} // namespace outside::win
