// libFuzzer harness of the macro-file reader: the bytes of one macro file,
// read line by line as the player reads them (the loop included), each time
// word read as a time, each value read as a file-selector answer and as the
// value of a setting through the text reader. Exceptions are caught and
// deleted; the log is silenced.
#include "ZENTLogHook.h"
#include "ZENTVQMacroFile.h"
#include "ZENTVQSetting.h"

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
}

void readValue(const ZENTString& value)
{
    static const struct {
        std::int32_t kind;
        std::uint32_t type;
    } kinds[] = { { -1, ZENTValue::typeDouble }, { -1, ZENTValue::typeLong }, { -1, ZENTValue::typeUnsigned },
        { -1, ZENTValue::typeUnsignedInt64 }, { -1, ZENTValue::typeFloat }, { -1, ZENTValue::typeBool },
        { 1, ZENTValue::typeUnsigned }, { 2, ZENTValue::typeUnsigned }, { 3, ZENTValue::typeUnsigned },
        { 4, ZENTValue::typeUnsigned }, { 6, ZENTValue::typeUnsigned } };
    for (const auto& k : kinds) {
        try {
            ZENTVQSetting setting;
            setting.setFromString(k.kind, k.type, value);
        } catch (ZENTException* e) {
            delete e;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    ZENTVQMacroFile file;
    file.setBytes(data, size);
    try {
        // Enough lines to pass the end and loop at least once.
        for (int i = 0; i < 64; ++i) {
            const ZENTVQMacroLine line = file.readNextLine();
            try {
                ZENTVQMacroFile::parseTime(line.timeWord);
                std::int64_t time = 0;
                ZENTVQMacroFile::parseTimeOfDay(line.timeWord, time);
            } catch (ZENTException* e) {
                delete e;
            }
            ZENTVQMacroFile::unescape(ZENTVQMacroFile::escape(line.name));
            bool chosen = false;
            ZENTSequence<ZENTString> names;
            std::uint32_t count = 0;
            ZENTVQMacroFile::parseFileSelectorAnswer(line.value, chosen, names, count);
            ZENTVQMacroFile::getIsBackupSuffix(line.value);
            readValue(line.value);
        }
    } catch (ZENTException* e) {
        delete e;
    }
    return 0;
}
