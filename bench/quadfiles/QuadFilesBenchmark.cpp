// The quad-mesh file of a 2000 x 2000-quad plate (about 4 M valid points,
// 52 MB): save and load through RectMesh, and as the reference a plain
// write and read of a buffer of the same size to and from the same folder,
// and a read that then writes every byte of a grid of the plate's size once
// (the least any loader must do: the grid's memory is new and must be
// filled).
// Each reports bytes per second; the load also reports the process's peak
// resident memory, which shows the reader holding one grid and no copy of
// the file.

#include "RectMesh.h"
#include "ThreeDimensionalPoint.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

// One folder for the run, in WINVQ_BENCH_DIR when set (to measure a disk
// rather than the temporary folder), removed at exit.
class BenchFolder {
public:
    BenchFolder()
    {
        const char* base = std::getenv("WINVQ_BENCH_DIR");
        std::string pattern
            = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().c_str()) / "quadfiles-XXXXXX")
                  .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string path(const char* name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};

BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}

RectMesh& plate()
{
    static RectMesh* mesh = [] {
        auto* m = new RectMesh;
        if (!m->setAsPlane({ 2000, 2000 }, 1.0, false, 0xFFFFFFFFu))
            std::abort();
        return m;
    }();
    return *mesh;
}

std::uint64_t fileSize()
{
    static const std::uint64_t size = [] {
        const std::string name = folder().path("size.quads");
        plate().save(name.c_str());
        return std::uint64_t(std::filesystem::file_size(name));
    }();
    return size;
}

double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_QuadsSave(benchmark::State& state)
{
    const std::string name = folder().path("save.quads");
    RectMesh& mesh = plate();
    for (auto _ : state)
        mesh.save(name.c_str());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileSize()));
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string name = folder().path("plain.bin");
    const std::vector<char> bytes(fileSize(), 'q');
    for (auto _ : state) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        benchmark::DoNotOptimize(out.good());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_QuadsLoad(benchmark::State& state)
{
    const std::string name = folder().path("load.quads");
    plate().save(name.c_str());
    RectMesh mesh;
    for (auto _ : state) {
        mesh.load(name.c_str());
        benchmark::DoNotOptimize(mesh.getExtents());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileSize()));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// The bytes a grid of the plate's size takes in memory: a point and a flag
// byte per grid point.
std::size_t gridBytes()
{
    const auto extents = plate().getExtents();
    return (std::size_t(extents.getdU()) + 1) * (std::size_t(extents.getdV()) + 1)
        * (sizeof(ZENT::Geometry::ThreeDimensional::Point) + 1);
}

// Reads a file of the quad file's size once per iteration; when fillGrid is
// set, then also writes every byte of a newly allocated grid once.
void readPlain(benchmark::State& state, const char* fileName, bool fillGrid)
{
    const std::string name = folder().path(fileName);
    {
        const std::vector<char> bytes(fileSize(), 'q');
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::vector<char> bytes(fileSize());
    for (auto _ : state) {
        std::ifstream in(name, std::ios::binary);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
        if (fillGrid) {
            const std::unique_ptr<char[]> grid(new char[gridBytes()]);
            std::memset(grid.get(), bytes[0], gridBytes());
            benchmark::DoNotOptimize(grid.get());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_PlainRead(benchmark::State& state)
{
    readPlain(state, "plain-read.bin", false);
}

void BM_ReadAndFill(benchmark::State& state)
{
    readPlain(state, "read-fill.bin", true);
}

} // namespace

BENCHMARK(BM_QuadsSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuadsLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndFill)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
