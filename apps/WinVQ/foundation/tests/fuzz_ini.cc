// libFuzzer harness of the INI reader: the bytes of one file, read as a plain
// file and as a scrambled one, through the buffer-level reader. Exceptions
// the reader raises are caught and deleted; the log is silenced.
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTLogHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class FuzzRegistry : public ZENTGlobalClassFactory {
public:
    FuzzRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

class FuzzedINIFile : public ZENTINIFile {
public:
    bool read(std::vector<unsigned char>& bytes, bool descramble)
    {
        return readBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()), descramble);
    }
};

void setUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    static FuzzRegistry registry;
    setGlobalClassFactory(&registry);
}

void exercise(const std::uint8_t* data, std::size_t size, bool descramble)
{
    std::vector<unsigned char> bytes(data, data + size);
    FuzzedINIFile file;
    // Nothing read here is ever written anywhere.
    file.setIsReadOnly(true);
    try {
        file.read(bytes, descramble);
    } catch (ZENTException* e) {
        delete e;
    }
    // Whatever was read answers lookups without harm.
    ZENTSequence<ZENTString> names;
    file.getSectionNames(names);
    for (std::uint32_t s = 0; s < names.getSize() && s < 8; ++s) {
        ZENTSequence<ZENTString> keys;
        file.getKeyNames(names[s], keys);
        for (std::uint32_t k = 0; k < keys.getSize() && k < 8; ++k) {
            std::uint32_t u = 0;
            std::int32_t i = 0;
            double d = 0;
            bool b = false;
            ZENTString value;
            file.getUnsignedLong(names[s], keys[k], u);
            file.getInt(names[s], keys[k], i);
            file.getDouble(names[s], keys[k], d);
            file.getBool(names[s], keys[k], b);
            file.getString(names[s], keys[k], value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    exercise(data, size, false);
    exercise(data, size, true);
    return 0;
}
