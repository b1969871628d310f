// libFuzzer harness of the TIFF directory chain reader: the bytes of one
// file, loaded over an in-memory stream with the test factory, once for
// every kind (images read whole), once for C-scans only (the others
// skipped) and once with images handed over pixel by pixel. Exceptions the
// reader raises are caught and deleted; the log is silenced.
#include "MemoryTiffTagStream.h"
#include "TestIFDSerialiserFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"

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

void load(const std::uint8_t* data, std::size_t size, std::uint32_t kindMask, bool wholeImage)
{
    MemoryTiffTagStream stream(data, size);
    TestIFDSerialiserFactory factory;
    factory.setRecording(false);
    factory.setReaderMaker([wholeImage](ZENTIFDSerialiserFactory::Kind) {
        auto directory = std::make_unique<TestIFDInterface>(TestIFDInterface::greyImageTags(), true, wholeImage);
        directory->setReadingOnlyTags({ { 305, 2 }, { 65174, 11 }, { 65502, 9 }, { 65529, 4 } });
        return directory;
    });
    try {
        ZENTIFDSerialiser::load(stream, factory, kindMask);
    } catch (ZENTException* e) {
        delete e;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    load(data, size, 0xFFFFFFFFu, true);
    load(data, size, 0x1, true);
    load(data, size, 0xFFFFFFFFu, false);
    return 0;
}
