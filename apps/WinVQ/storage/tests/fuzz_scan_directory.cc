// libFuzzer harness of the scan directories: the first byte chooses the
// loaded file version (bit 0 set: an older program's, whose B-scans hold
// one row per position; clear: the current one) and the kind of file (bit
// 1 set: a T-scan file, whose settings directory with the T-scan
// composition and whose T-scan directories are read into the universal
// data store besides; clear: B-scans and C-scans only). The rest is one
// file, loaded over an in-memory stream into empty stores with the scan
// test factory. Exceptions the readers raise are caught and deleted; the
// log is silenced.
#include "MemoryTiffTagStream.h"
#include "ScanIFDTestFactory.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinVQFixtureSystemINI.h"

#include <cstddef>
#include <cstdint>

namespace {

// The rows the data stores and master state ask the class factory for.
class ScanFuzzRegistry : public ZENTGlobalClassFactory {
public:
    ScanFuzzRegistry()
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
    setGlobalClassFactory(new ScanFuzzRegistry);
    WinVQTest::installFixtureSystemINI();
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    ZENTLogEntryHook::setHook([](std::uint32_t, const char16_t*) {});
}

void setLoadedVersion(std::uint32_t major, std::uint32_t branch, std::uint32_t minor)
{
    setLoadedFileVersionNumber(0, major);
    setLoadedFileVersionNumber(1, branch);
    setLoadedFileVersionNumber(2, minor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    setUp();
    if ((data[0] & 1) != 0) {
        setLoadedVersion(4, 9, 26);
    } else {
        setLoadedVersion(5, 1, 34);
    }
    const bool tScanFile = (data[0] & 2) != 0;
    MemoryTiffTagStream stream(data + 1, size - 1);
    ZENTVQGenericDataStore store;
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    manager.setMasterState(&masterState());
    ScanIFDTestFactory factory(manager);
    if (tScanFile) {
        factory.setSettings(0x2FF);
    }
    try {
        ZENTIFDSerialiser::load(stream, factory, tScanFile ? 0x2FF : 0x3);
    } catch (ZENTException* e) {
        delete e;
    }
    // Whoever obtains the universal store through the manager owns it.
    if (manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
    return 0;
}
