/*
 * Checks the product's class factory table: which names it registers, in which order, and which
 * concrete class comes out for each. The fixture installs its own filled registry as the global
 * one for the length of a test, so the objects a test makes and the parts their constructors
 * request come from the same table. A request moves its entry to the front, and the tests read the
 * front to see what was requested last. The order check therefore needs a registry that has served
 * no request yet, which it gets because GoogleTest builds a new fixture for each test.
 */
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTBeeperMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTClassFactoryVQStateParticipant.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimedThreadMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateMediator.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQWizardState.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The product table as a whole.
class ZENTGlobalClassFactoryMFCTable : public ::testing::Test {
protected:
    // Uses the iterator inside the registry, which keeps its place between calls and so has to be
    // reset first. A null factory marks the end. The walk requests nothing, so it leaves the order
    // of the entries alone.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        m_registry.resetIterator();
        while (ZENTAbstractClassFactory* factory = m_registry.getNextFactory()) {
            out.emplace_back(factory->getName());
        }
        return out;
    }

    // expectedFront: the entry first afterwards (a constructor's own request
    // moves its entry there last).
    template <typename Requested, typename Made> void expectMakes(const char* expectedFront = nullptr)
    {
        // The helper is called from many rows, and a failure inside it would show the same place
        // for each of them; the trace adds the requested name.
        SCOPED_TRACE(ZENTClassKey<Requested>::value);
        // Both objects are owned here and alive together, so different addresses prove that each
        // request makes a new object.
        ZENTSmartPointer2<Requested> first(createFromClassFactory<Requested>(globalClassFactory));
        ZENTSmartPointer2<Requested> second(createFromClassFactory<Requested>(globalClassFactory));
        // Compares the exact dynamic type, so a class derived from the expected one fails as well.
        EXPECT_EQ(typeid(*first.get()), typeid(Made));
        EXPECT_NE(first.get(), second.get());
        // Without an expected front, the requested entry itself must be first. For
        // ZENTCriticalSection, its own entry moves up first and then that of the timer its
        // constructor requests, so "ZENTTimer" ends up in front.
        EXPECT_EQ(names().front(), expectedFront ? expectedFront : ZENTClassKey<Requested>::value);
    }

    // Declared before m_installed, which points to it: the registry is complete before it is
    // installed and is taken out again before it is destroyed.
    ZENTGlobalClassFactoryMFC m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// Nothing has been requested from this registry yet, so the walk shows the order of registration.
// A row added, removed or moved in the product table has to be changed in this list too.
TEST_F(ZENTGlobalClassFactoryMFCTable, RegistersTheRowsInTableOrder)
{
    EXPECT_EQ(names(),
        (std::vector<std::string> { "ZENTApplicationMessageHandler", "ZENTApplicationMessageSender", "ZENTTimer",
            "ZENTFile", "ZENTCriticalSection", "ZENTMutex", "ZENTTimedThread", "ZENTVQStateMediator",
            "ZENTClassFactoryVQStateParticipant", "ZENTVQStateParticipantAScan", "ZENTVQAScanState", "ZENTVQBScanState",
            "ZENTVQGatesState", "ZENTVQCScanState", "ZENTVQStateParticipantBScan", "ZENTVQTCGState",
            "ZENTVQInstanceState", "ZENTSystemInfo", "ZENTSize2", "ZENTMessageBox", "ZENTThreadFactory", "ZENTSleeper",
            "ZENTVQSharedState", "ZENTDebugger", "ZENTVQStateParticipantShared", "ZENTVQStateArbitratorShared",
            "ZENTVQStateParticipantBoundsCheck", "ZENTVQStateNegotiator", "ZENTVQStateArbitratorBoundsCheck",
            "ZENTTCPIP", "ZENTVQMasterState", "ZENTBeeper", "ZENTVQAppState", "ZENTINIFile", "ZENTVQTScanState",
            "ZENTWaitCursorInternal", "ZENTWaitCursor", "ZENTVQStateParticipantCScan",
            "ZENTVQStateParticipantColourMap", "ZENTVQStateArbitratorCScan", "ZENTVQColourMapState",
            "ZENTVQWizardState", "ZENTVQEvaluationState", "ZENTVQMacroPlayerSingleton", "ZENTVQStateParticipantTCG",
            "ZENTVQStateParticipantTScan", "ZENTStringPrinter", "ZENTDebugString", "ZENTVQTScanAScanState",
            "ZENTVQTScanBScanState", "ZENTVQTScanGatesState", "ZENTVQTScanSharedState", "ZENTKeyModifierListener",
            "ZENTTimerFactory", "ZENTApplicationMessageHandlerRetriever", "ZENTVQ3DState" }));
    // The registry's own count has to agree with the walk, so the iterator neither skips nor
    // repeats an entry.
    EXPECT_EQ(m_registry.getFactoryCount(), names().size());
}

// The first type is the name requested, the second the class that must come out; where both are
// the same, a concrete class is registered under its own name. The requests keep reordering the
// table, but each row reads the front right after its own requests, so the rows do not depend on
// each other.
TEST_F(ZENTGlobalClassFactoryMFCTable, EachNameMakesItsConcreteClass)
{
    expectMakes<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    expectMakes<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    expectMakes<ZENTTimer, ZENTTimerMFC>();
    expectMakes<ZENTFile, ZENTFileMFC>();
    // The constructor requests a timer, and that later request puts the timer's entry in front of
    // its own.
    expectMakes<ZENTCriticalSection, ZENTCriticalSectionMFC>("ZENTTimer");
    expectMakes<ZENTMutex, ZENTMutexMFC>();
    expectMakes<ZENTTimedThread, ZENTTimedThreadMFC>();
    // Each makes its critical section, which makes a timer, through the
    // factory.
    expectMakes<ZENTVQStateMediator, ZENTVQStateMediator>("ZENTTimer");
    expectMakes<ZENTClassFactoryVQStateParticipant, ZENTClassFactoryVQStateParticipant>();
    expectMakes<ZENTSystemInfo, ZENTSystemInfoMFC>();
    expectMakes<ZENTSize2, ZENTSize2>();
    expectMakes<ZENTMessageBox, ZENTMessageBoxMFC>();
    expectMakes<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    expectMakes<ZENTSleeper, ZENTSleeperMFC>();
    expectMakes<ZENTDebugger, ZENTDebuggerMFC>();
    expectMakes<ZENTVQStateNegotiator, ZENTVQStateNegotiator>("ZENTTimer");
    expectMakes<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
    expectMakes<ZENTVQStateParticipantAScan, ZENTVQStateParticipantAScan>();
    expectMakes<ZENTVQStateParticipantBScan, ZENTVQStateParticipantBScan>();
    expectMakes<ZENTVQStateParticipantColourMap, ZENTVQStateParticipantColourMap>();
    expectMakes<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>();
    expectMakes<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>();
    expectMakes<ZENTVQStateParticipantTCG, ZENTVQStateParticipantTCG>();
    expectMakes<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>();
    expectMakes<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
    expectMakes<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>();
    expectMakes<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>();
    expectMakes<ZENTTCPIP, ZENTTCPIPMFC>();
    expectMakes<ZENTVQMasterState, ZENTVQMasterState>();
    expectMakes<ZENTBeeper, ZENTBeeperMFC>();
    // The last request made while an INI file is constructed is for a mutex, so a change to what
    // its constructor creates, or in which order, shows up here.
    expectMakes<ZENTINIFile, ZENTINIFile>("ZENTMutex");
    expectMakes<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    // The wait cursor is the same class on each platform table that uses its own name; the
    // platform's part is the internal cursor it requests while it is constructed.
    expectMakes<ZENTWaitCursor, ZENTWaitCursor>("ZENTWaitCursorInternal");
    expectMakes<ZENTDebugString, ZENTDebugStringMFC>();
    expectMakes<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
    expectMakes<ZENTTimerFactory, ZENTTimerFactoryMFC>();
    expectMakes<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>();
    // Despite its name, the factory makes a new player for each request, as the helper's check for
    // two addresses shows; the table itself does not keep a single instance. The system
    // information is what its construction requests last.
    expectMakes<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>("ZENTSystemInfo");
}

// No row here names another entry for the front, so a state whose constructor starts to request a
// different class from the factory makes its row fail.
TEST_F(ZENTGlobalClassFactoryMFCTable, EachSphereStateNameMakesItsState)
{
    expectMakes<ZENTVQAScanState, ZENTVQAScanState>();
    expectMakes<ZENTVQBScanState, ZENTVQBScanState>();
    expectMakes<ZENTVQGatesState, ZENTVQGatesState>();
    expectMakes<ZENTVQCScanState, ZENTVQCScanState>();
    expectMakes<ZENTVQTCGState, ZENTVQTCGState>();
    expectMakes<ZENTVQInstanceState, ZENTVQInstanceState>();
    expectMakes<ZENTVQSharedState, ZENTVQSharedState>();
    expectMakes<ZENTVQAppState, ZENTVQAppState>();
    expectMakes<ZENTVQTScanState, ZENTVQTScanState>();
    expectMakes<ZENTVQColourMapState, ZENTVQColourMapState>();
    expectMakes<ZENTVQWizardState, ZENTVQWizardState>();
    expectMakes<ZENTVQEvaluationState, ZENTVQEvaluationState>();
    expectMakes<ZENTVQTScanAScanState, ZENTVQTScanAScanState>();
    expectMakes<ZENTVQTScanBScanState, ZENTVQTScanBScanState>();
    expectMakes<ZENTVQTScanGatesState, ZENTVQTScanGatesState>();
    expectMakes<ZENTVQTScanSharedState, ZENTVQTScanSharedState>();
    expectMakes<ZENTVQ3DState, ZENTVQ3DState>();
}

TEST_F(ZENTGlobalClassFactoryMFCTable, TheTimerCountsInMilliseconds)
{
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    // Read straight after creation, so this is the unit a timer has when its user sets none.
    EXPECT_EQ(timer->unit, 0);
}

TEST_F(ZENTGlobalClassFactoryMFCTable, TheSecondRegistryClassHasNoRows)
{
    // The object made here is itself a registry. It comes out of the filled product table but
    // takes over none of its rows, so its count starts at 0 and whoever uses it has to register
    // its classes.
    ZENTSmartPointer2<ZENTClassFactoryVQStateParticipant> registry(
        createFromClassFactory<ZENTClassFactoryVQStateParticipant>(globalClassFactory));
    EXPECT_EQ(registry->getFactoryCount(), 0u);
}

} // namespace
