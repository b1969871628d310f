/*
 * Tracks which clients have taken the producer's current data. The first m_numberOfClients records
 * are the live ones, and each operation on a handle finds its record by a linear search. Clearing,
 * serving and suspending only change flags, which areAllServed then combines.
 */
#include "ZENTClientHandler.h"

#include "ZENTException.h"

ZENTClientHandler::ZENTClientHandler() = default;

std::uint32_t ZENTClientHandler::addClient(bool suspended)
{
    std::uint32_t candidate = 0;
    // After the counter wraps, a long-lived client may still hold the next number, so handles in
    // use are skipped.
    do {
        candidate = m_nextHandle++;
    } while (findClient(candidate) >= 0);
    // A new client starts unserved, so unless suspended it holds up the producer until it is
    // served.
    m_records.insertAt(m_numberOfClients, ClientInfo { candidate, false, suspended });
    ++m_numberOfClients;
    return candidate;
}

void ZENTClientHandler::removeClient(std::uint32_t handle)
{
    // The search throws before anything is removed, which keeps the count and the records in step.
    m_records.removeAt(findClientOrThrow(handle));
    --m_numberOfClients;
}

void ZENTClientHandler::clearServed()
{
    for (std::uint32_t i = 0; i < m_numberOfClients; ++i) {
        m_records[i].served = false;
    }
}

ZENTClientHandler::ClientInfo ZENTClientHandler::setServed(std::uint32_t handle)
{
    ClientInfo& record = m_records[findClientOrThrow(handle)];
    record.served = true;
    return record;
}

bool ZENTClientHandler::areAllServed() const
{
    for (std::uint32_t i = 0; i < m_numberOfClients; ++i) {
        const ClientInfo record = m_records.getAt(i);
        // One served client and one suspended, unserved client together count as all served; with
        // no clients the answer is also true.
        if (!record.served && !record.suspended) {
            return false;
        }
    }
    return true;
}

ZENTClientHandler::ClientInfo ZENTClientHandler::suspendClient(std::uint32_t handle)
{
    ClientInfo& record = m_records[findClientOrThrow(handle)];
    record.suspended = true;
    return record;
}

void ZENTClientHandler::resumeClient(std::uint32_t handle)
{
    const std::int64_t index = findClient(handle);
    if (index >= 0) {
        ClientInfo& record = m_records[std::uint32_t(index)];
        record.suspended = false;
        record.served = true;
    }
}

std::uint32_t ZENTClientHandler::getNumberOfActiveClients() const
{
    std::uint32_t active = 0;
    for (std::uint32_t i = 0; i < m_numberOfClients; ++i) {
        if (!m_records.getAt(i).suspended) {
            ++active;
        }
    }
    return active;
}

// The wider signed result leaves room for -1 beside every 32-bit index.
std::int64_t ZENTClientHandler::findClient(std::uint32_t handle) const
{
    for (std::uint32_t i = 0; i < m_numberOfClients; ++i) {
        if (m_records.getAt(i).handle == handle) {
            return i;
        }
    }
    return -1;
}

std::uint32_t ZENTClientHandler::findClientOrThrow(std::uint32_t handle) const
{
    const std::int64_t index = findClient(handle);
    if (index < 0) {
        throw new ZENTExceptionClientHandlerBadHandle;
    }
    return std::uint32_t(index);
}
