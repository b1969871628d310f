// libFuzzer harness of the colour-map directories: the bytes of one file,
// loaded over an in-memory stream with the colour-map test factory, so that
// directories of kind 5 are read as colour maps and every other one as an
// arbitrary picture. Exceptions the readers raise are caught and deleted
// (without a loaded system INI file the colour-map library cannot be made,
// so a map read whole fails at the hand-over, after its directory was
// parsed); the log is silenced.
#include "ColourMapIFDTestFactory.h"
#include "MemoryTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"

#include <cstddef>
#include <cstdint>

namespace {

void setUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    ZENTLogEntryHook::setHook([](std::uint32_t, const char16_t*) {});
}

// Where a library could be made, it goes back to its default map alone, so
// that maps do not pile up from one input to the next.
void resetLibrary()
{
    if (!ZENTVQProgrammableColourLUTFactorySingleton::getHasInstance()) {
        return;
    }
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    while (library->getNumberOfColourMaps() > 1) {
        library->deleteColourMap(library->getNumberOfColourMaps() - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    MemoryTiffTagStream stream(data, size);
    ZENTVQStoreManager manager;
    ColourMapIFDTestFactory factory(manager);
    try {
        ZENTIFDSerialiser::load(stream, factory, 0x10);
    } catch (ZENTException* e) {
        delete e;
    }
    resetLibrary();
    return 0;
}
