// The generic data-source listener: made through the class factory, it
// forwards what a source produces to the sink of each kind it was pointed
// at, and drops it while that kind has no sink.
#include "ZENTGenericDataSourceListener.h"
#include "DataSinkTestSupport.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DataSinkTest::RecordingSink;
using Calls = std::vector<std::string>;

namespace {

// The listener's row over the default platform rows, for a test's scope.
class ListenerRegistry {
public:
    // Adds the row that lets the class factory make the listener. The members are built before
    // this body runs, so the row goes into a registry that is already installed. A test needs one
    // of these in scope before it asks the factory for a listener.
    ListenerRegistry() { m_registry.add<ZENTGenericDataSourceListener, ZENTGenericDataSourceListener>(); }

private:
    // Declared before m_installed, which is given its address: members are built in this order and
    // destroyed in reverse, so the registry outlives its installation.
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// A listener from the class factory, pointed at sink for all three kinds.
ZENTGenericDataSourceListener* makeListener(RecordingSink& sink)
{
    // The raw pointer goes back to the caller, and the tests put it straight into a smart pointer.
    // The sinks are handed over by address, so each test declares its sink before the listener and
    // the sink is destroyed after it.
    ZENTGenericDataSourceListener* listener = createFromClassFactory<ZENTGenericDataSourceListener>(globalClassFactory);
    listener->setAScanDataSink(&sink);
    listener->setBScanDataSink(&sink);
    listener->setCScanDataSink(&sink);
    return listener;
}

TEST(ZENTGenericDataSourceListener, ForwardsBScansAndHandsOutTheSinksCScans)
{
    ListenerRegistry rows;
    RecordingSink sink;
    ZENTSmartPointer2<ZENTGenericDataSourceListener> listener(makeListener(sink));
    ZENTBScan bScan(4, 16, true);

    listener->putBScan(7, bScan);
    EXPECT_EQ(sink.calls, Calls { "putBScan 7" });
    // Comparing addresses shows that the sink gets the caller's own B-scan, not a copy.
    EXPECT_EQ(sink.lastBScan, &bScan);

    ZENTCScan* cScan = nullptr;
    listener->getCScanForWritingByIndex(2, &cScan);
    // Asking for index 2 must leave three C-scans in the sink. This is an ASSERT because the next
    // line reads element 2, which a shorter list would not have.
    ASSERT_EQ(sink.cScans.size(), 3u);
    EXPECT_EQ(cScan, sink.cScans[2].get());
    EXPECT_EQ(sink.calls.back(), "getCScanForWritingByIndex 2");
}

TEST(ZENTGenericDataSourceListener, ForwardsAScansAndCScansUnchanged)
{
    ListenerRegistry rows;
    RecordingSink sink;
    ZENTSmartPointer2<ZENTGenericDataSourceListener> listener(makeListener(sink));
    ZENTAScan aScan(false);
    ZENTCScan cScan(ZENTCScanParameter(1, 1, 8, 0));

    // Through the kind interfaces, as the board holds it.
    ZENTAScanDataSourceListener& aScanListener = *listener;
    ZENTCScanDataSourceListener& cScanListener = *listener;
    // The two numbers differ, so the recorded "3 41" also shows that they were not swapped on the
    // way.
    aScanListener.putAScan(3, 41, &aScan);
    cScanListener.putCScan(5, cScan);

    EXPECT_EQ(sink.calls, (Calls { "putAScan 3 41", "putCScan 5" }));
    EXPECT_EQ(sink.lastAScan, &aScan);
    EXPECT_EQ(sink.lastCScan, &cScan);
}

TEST(ZENTGenericDataSourceListener, EachKindGoesToItsOwnSink)
{
    ListenerRegistry rows;
    RecordingSink aScans;
    RecordingSink bScans;
    RecordingSink cScans;
    // Made without makeListener, which would point all three kinds at one sink and hide a call
    // sent to the wrong kind.
    ZENTSmartPointer2<ZENTGenericDataSourceListener> listener(
        createFromClassFactory<ZENTGenericDataSourceListener>(globalClassFactory));
    listener->setAScanDataSink(&aScans);
    listener->setBScanDataSink(&bScans);
    listener->setCScanDataSink(&cScans);

    ZENTAScan aScan(true);
    ZENTBScan bScan(true);
    ZENTCScan cScan { ZENTCScanParameter() };
    ZENTCScan* writable = nullptr;
    listener->putAScan(0, 1, &aScan);
    listener->putBScan(2, bScan);
    listener->putCScan(3, cScan);
    listener->getCScanForWritingByIndex(0, &writable);

    // Each log is compared as a whole, so a call that strays into another kind's sink fails the
    // test just as a missing one does.
    EXPECT_EQ(aScans.calls, Calls { "putAScan 0 1" });
    EXPECT_EQ(bScans.calls, Calls { "putBScan 2" });
    // Requests for a C-scan to write into follow the same sink setting as putCScan, so both calls
    // show up here, in the order made.
    EXPECT_EQ(cScans.calls, (Calls { "putCScan 3", "getCScanForWritingByIndex 0" }));
    EXPECT_EQ(writable, cScans.cScans[0].get());
}

TEST(ZENTGenericDataSourceListener, RetargetedAtANewStoreForwardsThereOnly)
{
    ListenerRegistry rows;
    RecordingSink first;
    RecordingSink second;
    ZENTSmartPointer2<ZENTGenericDataSourceListener> listener(makeListener(first));
    ZENTBScan bScan(true);
    listener->putBScan(0, bScan);

    // The new sinks replace the old ones directly, without setting null in between. The first sink
    // must keep just the call made before this point.
    listener->setAScanDataSink(&second);
    listener->setBScanDataSink(&second);
    listener->setCScanDataSink(&second);
    listener->putBScan(1, bScan);

    EXPECT_EQ(first.calls, Calls { "putBScan 0" });
    EXPECT_EQ(second.calls, Calls { "putBScan 1" });
}

// The sphere sets the sinks to null when it has no data store; the board
// may still hand on data then.
TEST(ZENTGenericDataSourceListener, WithoutSinksDropsEverything)
{
    ListenerRegistry rows;
    RecordingSink sink;
    // Two ways to have no sink: fresh was never given one, and released had one for each kind and
    // lost it. Both must behave alike.
    ZENTSmartPointer2<ZENTGenericDataSourceListener> fresh(
        createFromClassFactory<ZENTGenericDataSourceListener>(globalClassFactory));
    ZENTSmartPointer2<ZENTGenericDataSourceListener> released(makeListener(sink));
    released->setAScanDataSink(nullptr);
    released->setBScanDataSink(nullptr);
    released->setCScanDataSink(nullptr);

    ZENTAScan aScan(true);
    ZENTBScan bScan(true);
    ZENTCScan cScan { ZENTCScanParameter() };
    // Preset to a known address, because without a sink the request leaves the caller's pointer as
    // it was. A caller that does not preset its pointer cannot tell that nothing was handed out.
    ZENTCScan* untouched = &cScan;
    for (ZENTGenericDataSourceListener* listener : { fresh.get(), released.get() }) {
        listener->putAScan(0, 0, &aScan);
        listener->putBScan(0, bScan);
        listener->putCScan(0, cScan);
        listener->getCScanForWritingByIndex(0, &untouched);
        EXPECT_EQ(untouched, &cScan);
    }
    EXPECT_TRUE(sink.calls.empty());
}

} // namespace
