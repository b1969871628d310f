// libFuzzer harness of whole files: the input is one file, loaded with the
// content flags of a scan set-up's start file (0x2FF) through the program's
// factory of directories over an in-memory stream that answers as a file
// stream, into fresh stores. Exceptions the readers raise are caught and
// deleted; the log is silenced.
#include "MemoryTiffTagStream.h"
#include "ScanFuzzSetUp.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScanFuzz::setUp();
    MemoryTiffTagStream stream(data, size);
    stream.setIsFileStream(true);
    ZENTVQGenericDataStore store;
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    ZENTVQIFDSerialiserFactory factory;
    factory.setMasterState(&ScanFuzz::masterState());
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
