#pragma once

// The other end of the transport's connections in tests: plain sockets on
// the loopback address, a listener on a port the system hands out, and
// bounded waits. Only 127.0.0.x addresses are ever used.

#include "ZENTException.h"
#include "ZENTString.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace LoopbackPeer {

using namespace std::chrono_literals;

inline sockaddr_in makeAddress(std::uint16_t port, const char* address = "127.0.0.1")
{
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    inet_pton(AF_INET, address, &where.sin_addr);
    return where;
}

// Polls the condition every millisecond for at most limit.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One socket, closed with the object.
class Socket {
public:
    Socket()
        : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
    }
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }
    ~Socket() { close(); }
    Socket(Socket&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int get() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // A small receive buffer keeps the kernel from taking much of a large send.
    void setSmallReceiveBuffer()
    {
        const int size = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }

    bool connect(std::uint16_t port, const char* address = "127.0.0.1")
    {
        const sockaddr_in where = makeAddress(port, address);
        return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }

    bool sendAll(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            sent += std::size_t(n);
        }
        return true;
    }

    // Reads until count bytes have come, the peer closed, or the time is up.
    std::string receive(std::size_t count, std::chrono::milliseconds limit = 5000ms)
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[65536];
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd entry { m_fd, POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0) {
                continue;
            }
            const std::size_t wanted = std::min(sizeof buffer, count - out.size());
            const ssize_t n = ::recv(m_fd, buffer, wanted, 0);
            if (n <= 0) {
                break;
            }
            out.append(buffer, std::size_t(n));
        }
        return out;
    }

    // Everything until the peer closes (or resets) the connection.
    std::string receiveUntilClosed(std::chrono::milliseconds limit = 5000ms, bool* closed = nullptr)
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[65536];
        bool sawEnd = false;
        while (!sawEnd && std::chrono::steady_clock::now() < end) {
            pollfd entry { m_fd, POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                sawEnd = true;
            } else {
                out.append(buffer, std::size_t(n));
            }
        }
        if (closed != nullptr) {
            *closed = sawEnd;
        }
        return out;
    }

    // True when nothing arrives within the wait.
    bool staysQuiet(std::chrono::milliseconds wait = 100ms)
    {
        pollfd entry { m_fd, POLLIN, 0 };
        return ::poll(&entry, 1, int(wait.count())) == 0;
    }

private:
    int m_fd;
};

// A listening socket on a port of the system's choosing.
class Listener {
public:
    explicit Listener(const char* address = "127.0.0.1")
    {
        const sockaddr_in where = makeAddress(0, address);
        if (::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0
            || ::listen(m_socket.get(), 8) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback address: " << std::strerror(errno);
            return;
        }
        sockaddr_in bound {};
        socklen_t length = sizeof bound;
        ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&bound), &length);
        m_port = ntohs(bound.sin_port);
    }

    std::uint16_t getPort() const { return m_port; }

    // The next client, or an invalid socket after the wait.
    Socket accept(std::chrono::milliseconds limit = 5000ms)
    {
        pollfd entry { m_socket.get(), POLLIN, 0 };
        if (::poll(&entry, 1, int(limit.count())) <= 0) {
            return Socket(-1);
        }
        return Socket(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    Socket m_socket;
    std::uint16_t m_port = 0;
};

// A port the system handed out a moment ago and nobody listens on now.
inline std::uint16_t getFreePort()
{
    Listener listener;
    return listener.getPort();
}

// Bytes 0, 1, ... 250, 0, 1 ... so that order and loss show.
inline std::string makePattern(std::size_t size, std::uint8_t start = 0)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = char((start + i) % 251);
    }
    return out;
}

// The UTF-8 text of a caught exception, which is deleted.
inline std::string takeText(ZENTException* e)
{
    std::string text;
    ZENTString(e->getText()).toStdString(text);
    delete e;
    return text;
}

} // namespace LoopbackPeer
