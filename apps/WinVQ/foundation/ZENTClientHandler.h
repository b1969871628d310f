#pragma once

// The bookkeeping of one producer with several consumers: each registered
// client gets a handle (0, 1, 2 ... in order of registration, never reused
// while the counter has not wrapped); the producer clears every client's
// served flag when new data arrives, each client is marked served when it
// has taken the data, and the producer moves on when every client that is
// not suspended is served.
//
// An unknown handle throws ZENTExceptionClientHandlerBadHandle from
// removeClient, setServed and suspendClient (the handler is unchanged);
// resumeClient ignores it. No lock: the owning data source guards it.

#include "ZENTSequence.h"

#include <cstdint>

class ZENTClientHandler {
public:
    struct ClientInfo {
        std::uint32_t handle = 0;
        bool served = false;
        bool suspended = false;
    };

    ZENTClientHandler();
    virtual ~ZENTClientHandler() = default;

    std::uint32_t addClient(bool suspended);
    void removeClient(std::uint32_t handle);
    void clearServed();
    ClientInfo setServed(std::uint32_t handle);
    bool areAllServed() const;
    ClientInfo suspendClient(std::uint32_t handle);
    // A resumed client counts as served: it does not hold up the producer
    // for data that arrived while it was suspended.
    void resumeClient(std::uint32_t handle);
    std::uint32_t getNumberOfActiveClients() const;
    std::uint32_t getNumberOfClients() const { return m_numberOfClients; }

private:
    // The index of the client's record, or -1.
    std::int64_t findClient(std::uint32_t handle) const;
    std::uint32_t findClientOrThrow(std::uint32_t handle) const;

    std::uint32_t m_numberOfClients = 0;
    ZENTSequence<ClientInfo> m_records;
    std::uint32_t m_nextHandle = 0;
};
