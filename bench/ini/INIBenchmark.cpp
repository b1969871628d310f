// The system INI file's cost at start-up and in use: loading a scrambled file
// of 300 sections x 40 keys (read, descramble, decode, parse, store) and
// looking keys up in it, beside a plain read of the same bytes into memory
// (the floor any loader pays), measured in the same run.
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTINIScrambling.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"

#include "OutsidePath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes one scrambled INI file to the temporary folder and times three uses of it: a raw read, a
// full load and single key lookups. The shared Fixture generates and scrambles the text on first
// use, outside the timing loops, and deletes the file at exit. The read and the load both report
// bytes per second over the same file size, so the gap between them is the loader's own work.
constexpr int sectionCount = 300;
constexpr int keyCount = 40;

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
    }
};

struct Fixture {
    // Two spellings of one path: the native form is for the C and C++ file calls here, the drive
    // form for ZENTINIFile.
    std::string nativePath;
    ZENTString drivePath;
    std::size_t bytes = 0;

    Fixture()
    {
        // Static, and complete before the fixture itself is, so it outlives the fixture at exit.
        static BenchRegistry registry;
        setGlobalClassFactory(&registry);
        std::string text;
        for (int s = 0; s < sectionCount; ++s) {
            text += "[Section" + std::to_string(s) + "]\r\n";
            for (int k = 0; k < keyCount; ++k) {
                // The number is unique across the file because k stays below 1000: key 5 of
                // section 12 holds "value 12005".
                text += "Key" + std::to_string(k) + " = \"value " + std::to_string(s * 1000 + k) + "\"\r\n";
            }
            text += "\r\n";
        }
        ZENTINIKey key;
        std::string error;
        // Without a key no scrambled file can be made, so the run stops here, before anything has
        // been written to disk.
        if (!getINIReaderKey(key, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        // Scrambles in place and keeps the length, so text.size() below is also the size of the
        // file.
        scrambleWithKey(text.data(), static_cast<std::uint32_t>(text.size()), key.c_str());
        nativePath
            = (std::filesystem::temp_directory_path() / ("ini-bench-" + std::to_string(::getpid()) + ".eini")).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before any benchmark opens it. Binary mode keeps the scrambled bytes unchanged.
        std::ofstream(nativePath, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        drivePath = ZENTString(outside::path::toDriveForm(nativePath));
        bytes = text.size();
    }
    ~Fixture() { std::filesystem::remove(nativePath); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PlainReadOfTheSameBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<char> buffer(f.bytes);
    for (auto _ : state) {
        // Opening and closing are timed too, as a loader has to do both; the buffer is allocated
        // once, outside the loop.
        std::FILE* file = std::fopen(f.nativePath.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadScrambledSystemINI(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new object for each pass makes every load start from nothing; its construction and
        // destruction count towards the time.
        ZENTINIFile file;
        file.setFileName(f.drivePath);
        file.setIsReadOnly(true);
        benchmark::DoNotOptimize(file.load());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
}
BENCHMARK(BM_LoadScrambledSystemINI)->Unit(benchmark::kMicrosecond);

// getString of random keys of random sections: linear searches, as the
// program does them.
void BM_LookupRandomKeys(benchmark::State& state)
{
    Fixture& f = fixture();
    ZENTINIFile file;
    file.setFileName(f.drivePath);
    file.setIsReadOnly(true);
    file.load();
    std::vector<std::pair<ZENTString, ZENTString>> queries;
    // The fixed seed repeats the same queries in every run, and building them beforehand keeps
    // string making out of the timing.
    std::mt19937 random(7);
    for (int i = 0; i < 1024; ++i) {
        // The names are cased differently from the file's "Section" and "Key", so finding them
        // depends on the lookup ignoring case.
        queries.emplace_back(
            ZENTString("section") + int(random() % sectionCount), ZENTString("KEY") + int(random() % keyCount));
    }
    std::size_t i = 0;
    ZENTString value;
    for (auto _ : state) {
        // The mask wraps the index, 1024 going back to 0, which works only while the number of
        // queries is a power of two.
        const auto& q = queries[i++ & 1023];
        file.getString(q.first, q.second, value);
        benchmark::DoNotOptimize(value.getWideString());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_LookupRandomKeys);

} // namespace

BENCHMARK_MAIN();
