/*
 * Builds the registries that tests draw their objects from and swaps the one that
 * globalClassFactory names. The set-up turns on recording of message boxes and printing, adds a
 * listener that clears those records and the abort count before a test starts, and installs one
 * default registry held in g_defaultRegistry. A test may put its own registry in front for a while
 * through installRegistry, which hands back the previous one for restoring. The tear-down ends the
 * default registry's life, so it belongs after the last test.
 */
#include "ZENTTestRegistry.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGates.h"

#include "PrintPrinters.h"
#include "PrintRecords.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

ZENTTestRegistry::ZENTTestRegistry(Rows rows)
{
    if (rows == Rows::None) {
        return;
    }
    add<ZENTTimer, ZENTTimerMFC, 0>();
    add<ZENTFile, ZENTFileMFC>();
    add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    add<ZENTMutex, ZENTMutexMFC>();
    add<ZENTSystemInfo, ZENTSystemInfoMFC>();
    add<ZENTMessageBox, ZENTMessageBoxMFC>();
    add<ZENTSleeper, ZENTSleeperMFC>();
    add<ZENTDebugger, ZENTDebuggerMFC>();
    add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    // Every Gates state makes its gating scheme when it initialises.
    add<ZENTVQGates, ZENTVQGates>();
}

// Works in two walks over the registry's single iterator. The first finds the index of the last
// match; the second steps last + 1 times, so that this row is the one handed out most recently
// when moveLastFactoryToFront runs. With rows A, B, A and the name A, last is 2 and the second
// walk takes three steps.
void ZENTTestRegistry::moveLastRowToFront(const char* name)
{
    std::size_t last = 0;
    std::size_t index = 0;
    bool found = false;
    resetIterator();
    while (ZENTAbstractClassFactory* factory = getNextFactory()) {
        if (std::strcmp(factory->getName(), name) == 0) {
            last = index;
            found = true;
        }
        ++index;
    }
    if (!found) {
        return;
    }
    resetIterator();
    for (std::size_t i = 0; i <= last; ++i) {
        getNextFactory();
    }
    moveLastFactoryToFront();
}

std::vector<std::string> ZENTTestRegistry::getNames()
{
    std::vector<std::string> names;
    resetIterator();
    while (ZENTAbstractClassFactory* factory = getNextFactory()) {
        names.emplace_back(factory->getName());
    }
    return names;
}

namespace WinVQTest {
namespace {

ZENTTestRegistry* g_defaultRegistry = nullptr;

class MessageBoxReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        outside::win::headless::resetMessageBoxes();
        outside::print::headless::resetPrinting();
        resetAbortCount();
    }
};

} // namespace

// Without a critical section yet, the first installation goes through setGlobalClassFactory; later
// ones swap the pointer under the lock. The registry stays the caller's to delete.
ZENTGlobalClassFactory* installRegistry(ZENTGlobalClassFactory* registry)
{
    ZENTGlobalClassFactory* previous = globalClassFactory;
    if (globalClassFactoryLock.get() == nullptr) {
        setGlobalClassFactory(registry);
        return previous;
    }
    ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
    globalClassFactory = registry;
    return previous;
}

void setUpTestPlatform()
{
    outside::win::headless::setMessageBoxRecording(true);
    outside::win::headless::resetMessageBoxes();
    // Printing: the scripted headless dialog, every job kept, files in the
    // test's own folder.
    outside::print::headless::setRecording(true);
    outside::print::headless::resetPrinting();
    outside::print::setPrintFolder(testRoot() + "/printed");
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessageBoxReset);
    // A repeated call keeps the registry made by the first.
    if (g_defaultRegistry == nullptr) {
        g_defaultRegistry = new ZENTTestRegistry;
        installRegistry(g_defaultRegistry);
    }
}

void tearDownTestPlatform()
{
    // Clears the pointer before the delete so that it does not dangle; another registry installed
    // meanwhile stays in place.
    if (globalClassFactory == g_defaultRegistry) {
        globalClassFactory = nullptr;
    }
    delete g_defaultRegistry;
    g_defaultRegistry = nullptr;
}

} // namespace WinVQTest
