/*
 * Checks the bookkeeping of a producer's clients: handles, suspension, and whether every active
 * client has been served. A round starts with clearServed, each client then reports through
 * setServed, and areAllServed tells when the round is complete. The fixture gives each test a new
 * handler, so handles start at 0.
 */
#include "ZENTClientHandler.h"
#include "LogCapture.h"
#include "ZENTException.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace {

class ZENTClientHandlerTest : public ::testing::Test {
protected:
    LogCapture m_capture;
    ZENTClientHandler m_handler;
};

TEST_F(ZENTClientHandlerTest, HandlesCountUpAndAreNotReused)
{
    EXPECT_EQ(m_handler.addClient(false), 0u);
    EXPECT_EQ(m_handler.addClient(false), 1u);
    EXPECT_EQ(m_handler.addClient(false), 2u);
    m_handler.removeClient(1);
    EXPECT_EQ(m_handler.getNumberOfClients(), 2u);
    // Handle 1 is free again, but the next client still gets 3, so an old handle cannot come to
    // mean a new client.
    EXPECT_EQ(m_handler.addClient(false), 3u);
    EXPECT_EQ(m_handler.getNumberOfActiveClients(), 3u);
}

TEST_F(ZENTClientHandlerTest, ServedBookkeeping)
{
    EXPECT_TRUE(m_handler.areAllServed()); // no clients
    const std::uint32_t a = m_handler.addClient(false);
    const std::uint32_t b = m_handler.addClient(true);
    m_handler.clearServed();
    // The suspended client does not hold the producer up.
    EXPECT_FALSE(m_handler.areAllServed());
    const ZENTClientHandler::ClientInfo record = m_handler.setServed(a);
    EXPECT_EQ(record.handle, a);
    EXPECT_TRUE(record.served);
    EXPECT_TRUE(m_handler.areAllServed());
    EXPECT_EQ(m_handler.getNumberOfActiveClients(), 1u);

    // A resumed client counts as served.
    m_handler.clearServed();
    m_handler.setServed(a);
    m_handler.resumeClient(b);
    EXPECT_TRUE(m_handler.areAllServed());
    EXPECT_EQ(m_handler.getNumberOfActiveClients(), 2u);

    const ZENTClientHandler::ClientInfo suspended = m_handler.suspendClient(a);
    EXPECT_TRUE(suspended.suspended);
    EXPECT_EQ(m_handler.getNumberOfActiveClients(), 1u);
}

TEST_F(ZENTClientHandlerTest, UnknownHandles)
{
    const std::uint32_t a = m_handler.addClient(false);
    m_handler.addClient(false);
    m_handler.removeClient(a);
    EXPECT_ZENT_THROW(m_handler.setServed(a), ZENTExceptionClientHandlerBadHandle);
    EXPECT_ZENT_THROW(m_handler.suspendClient(a), ZENTExceptionClientHandlerBadHandle);
    EXPECT_ZENT_THROW(m_handler.removeClient(a), ZENTExceptionClientHandlerBadHandle);
    EXPECT_EQ(m_handler.getNumberOfClients(), 1u);
    m_handler.clearServed();
    // Unlike the calls above, resuming an unknown handle does not throw. It also leaves the
    // remaining client unserved, so the next check stays false.
    m_handler.resumeClient(77); // ignored
    EXPECT_FALSE(m_handler.areAllServed());
    EXPECT_EQ(m_handler.getNumberOfClients(), 1u);
}

TEST_F(ZENTClientHandlerTest, RemovingShiftsTheLaterRecords)
{
    for (int i = 0; i < 4; ++i) {
        m_handler.addClient(false);
    }
    m_handler.removeClient(0);
    m_handler.removeClient(2);
    m_handler.clearServed();
    // Handles 1 and 3 are left, now the first and second records. Serving them by handle shows
    // that a record is found by its handle and not by its position.
    m_handler.setServed(1);
    EXPECT_FALSE(m_handler.areAllServed());
    m_handler.setServed(3);
    EXPECT_TRUE(m_handler.areAllServed());
    // The next handle follows the four given out, not the two records that remain.
    EXPECT_EQ(m_handler.addClient(false), 4u);
}

} // namespace
