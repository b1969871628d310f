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
#include "ScanFuzzSetUp.h"
#include "ScanIFDTestFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstddef>
#include <cstdint>

namespace {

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
    ScanFuzz::setUp();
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
    manager.setMasterState(&ScanFuzz::masterState());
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
