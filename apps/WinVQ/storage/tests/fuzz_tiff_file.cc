// libFuzzer harness of whole files: the input is one file, loaded with the
// content flags of a scan set-up's start file (0x2FF) through the program's
// factory of directories over an in-memory stream that answers as a file
// stream, into fresh stores. Exceptions the readers raise are caught and
// deleted; the log is silenced.
#include "MemoryTiffTagStream.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinVQFixtureSystemINI.h"

#include <cstddef>
#include <cstdint>

namespace {

// The rows the data stores and master state ask the class factory for.
class FileFuzzRegistry : public ZENTGlobalClassFactory {
public:
    FileFuzzRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        registerClass<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    }
};

// The master state the C-scan and settings directories require; made once,
// and registered in its instance, whose settings conversions read it.
ZENTVQMasterState& masterState()
{
    static ZENTVQMasterState* state = [] {
        auto* made = new ZENTVQMasterState;
        made->setInstanceSphereIndex(5);
        made->setVersion(5, 1, 34);
        made->init();
        made->registerInInstance();
        return made;
    }();
    return *state;
}

void setUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    setGlobalClassFactory(new FileFuzzRegistry);
    WinVQTest::installFixtureSystemINI();
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    ZENTLogEntryHook::setHook([](std::uint32_t, const char16_t*) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    MemoryTiffTagStream stream(data, size);
    stream.setIsFileStream(true);
    ZENTVQGenericDataStore store;
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    ZENTVQIFDSerialiserFactory factory;
    factory.setMasterState(&masterState());
    factory.setStoreManager(&manager);
    try {
        ZENTIFDSerialiser::load(stream, factory, 0x2FF);
    } catch (ZENTException* e) {
        delete e;
    }
    // Whoever obtains the universal store through the manager owns it.
    if (manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
    return 0;
}
