// The generic source and sink: one object serving all three kinds, each
// kind's shared operation names reaching that kind's own answer, one shared
// identity, the listener slot and a source's lock handed out held.
#include "ZENTGenericDataSource.h"
#include "DataSinkTestSupport.h"
#include "ZENTClassFactory.h"
#include "ZENTClientHandler.h"
#include "ZENTCriticalSection.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTPoint2.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>

using DataSinkTest::RecordingSink;

namespace {

// A source standing in for the board and the store: a client handler per
// kind, served by each request, and new data announced by newData.
class ClientCountingSource : public ZENTGenericDataSource {
public:
    // Public so that the tests can read each kind's client count and served state directly, past
    // the interfaces under test.
    ZENTClientHandler aScanClients;
    ZENTClientHandler bScanClients;
    ZENTClientHandler cScanClients;
    std::uint32_t bScanPositions = 0;

    // The section is made once and kept for the source's lifetime. getLock passes its raw pointer
    // to each lock, so a lock must be gone before the source is; the tests declare their locks
    // after the source for that reason.
    ClientCountingSource()
        : m_section(createFromClassFactory<ZENTCriticalSection>(globalClassFactory))
    {
    }

    // Marks the clients of all three kinds as not served. After it, areAllServed stays false for a
    // kind with active clients until each of them has made a request again.
    void newData()
    {
        aScanClients.clearServed();
        bScanClients.clearServed();
        cScanClients.clearServed();
    }

    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }

    // A request does no more than mark its client as served. The output pointers are never
    // touched, which is why the tests can pass null for them.
    void getAScan(std::uint32_t client, std::uint32_t, std::uint32_t, ZENTAScan*, ZENTGatingScheme*, std::int32_t*,
        std::int32_t*) override
    {
        aScanClients.setServed(client);
    }
    void getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans) override
    {
        *numberOfBScans = 0;
        *numberOfAScans = 0;
    }
    std::uint32_t addAScanClient() override { return aScanClients.addClient(false); }
    void removeAScanClient(std::uint32_t handle) override { aScanClients.removeClient(handle); }
    void setAScanClientSuspended(std::uint32_t handle, bool suspended) override
    {
        suspend(aScanClients, handle, suspended);
    }

    // Takes the start point's x as the B-scan index and ignores the end point. Going through
    // getBScan marks the client served in one place.
    void getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2&, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average) override
    {
        getBScan(client, std::uint32_t(from.getX()), bScan, profile, average);
    }
    void getBScan(std::uint32_t client, std::uint32_t, ZENTBScan*, ZENTSequence<std::int32_t>*, std::int32_t*) override
    {
        bScanClients.setServed(client);
    }
    std::uint32_t getBScanCount() override { return bScanPositions; }
    std::uint32_t addBScanClient() override { return bScanClients.addClient(true); }
    void removeBScanClient(std::uint32_t handle) override { bScanClients.removeClient(handle); }
    void setBScanClientSuspended(std::uint32_t handle, bool suspended) override
    {
        suspend(bScanClients, handle, suspended);
    }

    // The change count is optional: it is set to 0 when the caller passes a pointer and skipped
    // when it is null.
    void getCScan(std::uint32_t client, const ZENTCScanParameter&, ZENTCScan*, std::uint32_t,
        ZENTSequence<CoordinateSamplePair>*, std::uint32_t* changeCount) override
    {
        if (changeCount != nullptr) {
            *changeCount = 0;
        }
        cScanClients.setServed(client);
    }
    void getCScanByIndex(std::uint32_t client, std::uint32_t, ZENTCScan*, bool) override
    {
        cScanClients.setServed(client);
    }
    bool getIsScanning() override { return false; }
    std::uint32_t getNumberOfCScans() override { return 0; }
    // Returns the index itself, so a result shows which index arrived. StoreShaped adds 100 to
    // tell its own answer from this one.
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) override { return index; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t index) override { return index; }
    std::uint32_t addCScanClient() override { return cScanClients.addClient(true); }
    void removeCScanClient(std::uint32_t handle) override { cScanClients.removeClient(handle); }
    void setCScanClientSuspended(std::uint32_t handle, bool suspended) override
    {
        suspend(cScanClients, handle, suspended);
    }
    std::uint32_t getNumberOfAScansPerBScan() override { return 0; }
    // Builds the lock on the shared section and returns it by value, so the caller holds the
    // section from the moment it has the result.
    ZENTCriticalSectionLock getLock() override { return ZENTCriticalSectionLock(m_section.get()); }

private:
    // Turns the interface's single flag into the handler's two separate calls, for all three
    // kinds. A handle the handler does not know makes it throw, and the exception passes through
    // to the caller.
    static void suspend(ZENTClientHandler& clients, std::uint32_t handle, bool suspended)
    {
        if (suspended) {
            clients.suspendClient(handle);
        } else {
            clients.resumeClient(handle);
        }
    }

    ZENTString m_name { u"LiveTest" };
    ZENTSmartPointer2<ZENTCriticalSection> m_section;
};

TEST(ZENTGenericDataSource, EachKindKeepsItsOwnClients)
{
    ClientCountingSource source;
    // The three references choose the kind: addClient on each of them has to end in that kind's
    // own handler.
    ZENTAScanDataSource& aScans = source;
    ZENTBScanDataSource& bScans = source;
    ZENTCScanDataSource& cScans = source;

    const std::uint32_t first = aScans.addClient();
    const std::uint32_t second = aScans.addClient();
    const std::uint32_t bClient = bScans.addClient();
    // Handles are compared within one kind only, as each kind has a handler of its own.
    EXPECT_NE(first, second);
    EXPECT_EQ(source.aScanClients.getNumberOfClients(), 2u);
    EXPECT_EQ(source.bScanClients.getNumberOfClients(), 1u);
    EXPECT_EQ(source.cScanClients.getNumberOfClients(), 0u);

    // Removing the B-scan client leaves the other kinds' clients alone.
    cScans.addClient();
    bScans.removeClient(bClient);
    EXPECT_EQ(source.aScanClients.getNumberOfClients(), 2u);
    EXPECT_EQ(source.bScanClients.getNumberOfClients(), 0u);
    EXPECT_EQ(source.cScanClients.getNumberOfClients(), 1u);
    // Removing the same handle a second time throws instead of being ignored, so a client must be
    // removed exactly once.
    EXPECT_ZENT_THROW(bScans.removeClient(bClient), ZENTExceptionClientHandlerBadHandle);
    EXPECT_ZENT_THROW(cScans.setClientSuspended(7, true), ZENTExceptionClientHandlerBadHandle);
}

TEST(ZENTGenericDataSource, ServedFlagsFollowRequestsAndNewData)
{
    ClientCountingSource source;
    ZENTAScanDataSource& aScans = source;
    const std::uint32_t first = aScans.addClient();
    const std::uint32_t second = aScans.addClient();

    // With two clients, serving the first is not enough; only after the second request are all
    // served.
    aScans.getAScan(first, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(source.aScanClients.areAllServed());
    aScans.getAScan(second, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(source.aScanClients.areAllServed());

    source.newData();
    EXPECT_FALSE(source.aScanClients.areAllServed());
    // A suspended client is not waited for. newData has just cleared both flags and the second
    // client makes no further request, yet serving the first alone is enough.
    aScans.setClientSuspended(second, true);
    aScans.getAScan(first, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(source.aScanClients.areAllServed());
}

TEST(ZENTGenericDataSource, SharesOneIdentityAndNamesTheBScanPositions)
{
    ClientCountingSource source;
    source.bScanPositions = 17;
    // Each cast goes through a different kind before reaching the common base. The addresses are
    // equal only if the object has a single ZENTDataSource part shared by the three; separate
    // parts would have different addresses.
    ZENTDataSource* viaAScans = static_cast<ZENTAScanDataSource*>(&source);
    ZENTDataSource* viaBScans = static_cast<ZENTBScanDataSource*>(&source);
    ZENTDataSource* viaCScans = static_cast<ZENTCScanDataSource*>(&source);
    EXPECT_EQ(viaAScans, viaBScans);
    EXPECT_EQ(viaAScans, viaCScans);
    EXPECT_TRUE(viaAScans->getIsLive());
    EXPECT_EQ(viaCScans->getName(), ZENTString(u"LiveTest"));
    // The B-scan interface's getNumberOfBScans is answered by getBScanCount, which returns the 17
    // set above.
    EXPECT_EQ(static_cast<ZENTBScanDataSource&>(source).getNumberOfBScans(), 17u);
}

TEST(ZENTGenericDataSource, HoldsTheListenerItIsGiven)
{
    ClientCountingSource source;
    EXPECT_EQ(source.getListener(), nullptr);
    // A local object, handed over by address. It is destroyed before the source, and the slot is
    // set back to null before that happens.
    ZENTGenericDataSourceListener listener;
    source.setListener(&listener);
    EXPECT_EQ(source.getListener(), &listener);
    source.setListener(nullptr);
    EXPECT_EQ(source.getListener(), nullptr);
}

TEST(ZENTGenericDataSource, LockIsHandedOutHeld)
{
    ClientCountingSource source;
    // Taken through the C-scan interface here and from the source itself below. Both locks are on
    // the same section and are released in reverse order, before the source goes.
    ZENTCriticalSectionLock lock = static_cast<ZENTCScanDataSource&>(source).getLock();
    EXPECT_TRUE(lock.getIsLocked());
    // Re-entrant for the holder: a request made under the lock takes it again.
    ZENTCriticalSectionLock again = source.getLock();
    EXPECT_TRUE(again.getIsLocked());
}

TEST(ZENTGenericDataSink, EachKindAnswersForItself)
{
    RecordingSink sink;
    // Three different numbers, so an answer taken from the wrong kind cannot pass by chance.
    sink.bScansHeld = 3;
    sink.expectedColumns = 120;
    sink.expectedRows = 64;
    ZENTAScanDataSink& aScans = sink;
    ZENTBScanDataSink& bScans = sink;
    ZENTCScanDataSink& cScans = sink;

    // The same operation name gives each kind its own Requirements type and its own answer. Of the
    // three, only the C-scan side refuses arbitrary sizes, so its sizes are the ones checked.
    const ZENTAScanDataSink::Requirements a = aScans.getRequirements();
    const ZENTBScanDataSink::Requirements b = bScans.getRequirements();
    const ZENTCScanDataSink::Requirements c = cScans.getRequirements();
    EXPECT_FALSE(a.flag);
    EXPECT_TRUE(a.takesAnySize);
    EXPECT_TRUE(b.flag);
    EXPECT_TRUE(b.takesAnySize);
    EXPECT_FALSE(c.takesAnySize);
    EXPECT_EQ(c.sizes[0], 64u);
    EXPECT_EQ(c.sizes[1], 32u);

    EXPECT_EQ(bScans.getNumberOfBScans(), 3u);
    EXPECT_EQ(bScans.getBScanCount(), 3u);
    // The same name as on the B-scan side but another meaning: 120 expected columns here, 3
    // B-scans held there.
    EXPECT_EQ(cScans.getNumberOfBScans(), 120u);
    EXPECT_EQ(cScans.getNumberOfAScansPerBScan(), 64u);
}

// A store is a source and a sink at once: the operations both sides name
// alike are answered once, the C-scan sink's column count apart.
class StoreShaped : public ClientCountingSource, public RecordingSink {
public:
    std::uint32_t held = 0;

    // One override replaces the virtual function of the same signature in both bases. Without it,
    // the source side would answer from bScanPositions and the sink side from its own field, and
    // the two could disagree.
    std::uint32_t getBScanCount() override { return held; }
    // The added 100 shows that this override answered and not the base's, which returns the bare
    // index: 2 gives 102, not 2.
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) override { return index + 100; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t index) override { return index + 100; }
    std::uint32_t getNumberOfAScansPerBScan() override { return 64; }
};

TEST(ZENTGenericDataSink, AStoreAnswersItsSourceAndSinkAlike)
{
    StoreShaped store;
    store.held = 5;
    store.expectedColumns = 120;
    ZENTBScanDataSource& bSource = store;
    ZENTCScanDataSource& cSource = store;
    ZENTBScanDataSink& bSink = store;
    ZENTCScanDataSink& cSink = store;

    EXPECT_EQ(bSource.getNumberOfBScans(), 5u);
    EXPECT_EQ(bSink.getNumberOfBScans(), 5u);
    // The exception to the shared answers: the C-scan sink reports its expected 120 columns,
    // although held is 5 and both B-scan sides say 5.
    EXPECT_EQ(cSink.getNumberOfBScans(), 120u);
    EXPECT_EQ(cSource.getCScanNumberOfUSamples(2), 102u);
    EXPECT_EQ(cSink.getCScanNumberOfBScans(3), 103u);
    EXPECT_EQ(cSource.getNumberOfAScansPerBScan(), 64u);
    EXPECT_EQ(cSink.getNumberOfAScansPerBScan(), 64u);
}

} // namespace
