// The defect detection after the region search, as the evaluation sphere
// runs it (merging with the bounded distances, the final fits, the
// containment test and the selection), on 2048 x 2048 boolean threshold
// images: synthetic C-scans with 10, 100 and 1000 round indications of 3 to
// 25 samples radius, and one of 20,000 one-pixel noise regions (minimum
// length 0, so that every region takes part in the merging). Pitches
// 0.8 mm, separation factor 3, the program's other defaults.
// - BM_Generation: region search, then the generation; counters: regions,
//   stored distance pairs, rectangles kept, and the peak heap in KiB above
//   what was held before.
// - BM_FindRegions: the region search alone on the same image, with its
//   peak heap: the reference.
#include "ZENTConnectedRegionFinder.h"
#include "ZENTMonochromeImage.h"
#include "ZENTVQDefectGeneration.h"

#include "../support/BenchHeapCounter.h"
#include "../support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t side = 2048;
constexpr std::int64_t noise = 0; // the argument of the noise image

std::unique_ptr<ZENTMonochromeImage> blobImage(std::int64_t blobs)
{
    auto image = std::make_unique<ZENTMonochromeImage>(side, side);
    std::mt19937 random(21);
    std::uniform_int_distribution<std::int32_t> place(0, side - 1);
    std::uniform_int_distribution<std::int32_t> radius(3, 25);
    for (std::int64_t i = 0; i < blobs; ++i) {
        const std::int32_t cx = place(random);
        const std::int32_t cy = place(random);
        const std::int32_t r = radius(random);
        for (std::int32_t y = cy - r; y <= cy + r; ++y) {
            for (std::int32_t x = cx - r; x <= cx + r; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    image->setPixel(x, y, true);
                }
            }
        }
    }
    return image;
}

// 20,000 set pixels none of which touches another.
std::unique_ptr<ZENTMonochromeImage> noiseImage()
{
    auto image = std::make_unique<ZENTMonochromeImage>(side, side);
    std::mt19937 random(22);
    std::uniform_int_distribution<std::int32_t> place(1, side / 2 - 1);
    std::int32_t placed = 0;
    while (placed < 20000) {
        const std::int32_t x = 2 * place(random);
        const std::int32_t y = 2 * place(random);
        if (!image->getPixel(x, y)) {
            image->setPixel(x, y, true);
            ++placed;
        }
    }
    return image;
}

const ZENTMonochromeImage& imageOf(std::int64_t blobs)
{
    static std::map<std::int64_t, std::unique_ptr<ZENTMonochromeImage>> images;
    std::unique_ptr<ZENTMonochromeImage>& image = images[blobs];
    if (!image) {
        image = blobs == noise ? noiseImage() : blobImage(blobs);
    }
    return *image;
}

ZENTVQDefectGeneration::Limits limitsOf(std::int64_t blobs)
{
    ZENTVQDefectGeneration::Limits limits;
    limits.separationScalar = 3.0;
    limits.minimumLength = blobs == noise ? 0.0 : 6.0;
    limits.maximumLength = 15.0;
    limits.maximumArea = 100.0;
    limits.generateAll = true;
    limits.pitchU = 0.8;
    limits.pitchV = 0.8;
    return limits;
}

void BM_Generation(benchmark::State& state, std::int64_t blobs)
{
    const ZENTMonochromeImage& image = imageOf(blobs);
    std::size_t regions = 0;
    std::size_t pairs = 0;
    std::size_t kept = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = benchheap::liveBytes.load();
        benchheap::peakBytes = before;
        std::vector<ZENTConnectedRegionFinder::Region> found;
        ZENTConnectedRegionFinder(&image).findRegions(found, 0, 0);
        ZENTVQDefectGeneration generation(limitsOf(blobs));
        const std::vector<ZENTVQPointGroupBox> groups = generation.mergeRegions(found);
        bool limitReached = false;
        const std::vector<ZENTVQPointGroupBox> rectangles = generation.selectRectangles(groups, limitReached);
        benchmark::DoNotOptimize(rectangles.data());
        regions = found.size();
        pairs = generation.getStoredPairs();
        kept = rectangles.size();
        peak = benchheap::peakBytes.load() - before;
    }
    state.counters["regions"] = double(regions);
    state.counters["pairs"] = double(pairs);
    state.counters["kept"] = double(kept);
    state.counters["peak_KiB"] = double(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_Generation, blobs10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Generation, blobs100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Generation, blobs1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Generation, noise20000, noise)->Unit(benchmark::kMillisecond);

void BM_FindRegions(benchmark::State& state, std::int64_t blobs)
{
    const ZENTMonochromeImage& image = imageOf(blobs);
    std::size_t regions = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = benchheap::liveBytes.load();
        benchheap::peakBytes = before;
        std::vector<ZENTConnectedRegionFinder::Region> found;
        ZENTConnectedRegionFinder(&image).findRegions(found, 0, 0);
        benchmark::DoNotOptimize(found.data());
        regions = found.size();
        peak = benchheap::peakBytes.load() - before;
    }
    state.counters["regions"] = double(regions);
    state.counters["peak_KiB"] = double(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_FindRegions, blobs10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, blobs100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, blobs1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, noise20000, noise)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_Generation/blobs10", "BM_FindRegions/blobs10" },
    { "BM_Generation/blobs100", "BM_FindRegions/blobs100" },
    { "BM_Generation/blobs1000", "BM_FindRegions/blobs1000" },
    { "BM_Generation/noise20000", "BM_FindRegions/noise20000" },
});
