// findRegions as the defect detection runs it (every region, no size
// bound) on 4096 x 4096 boolean images: random fills of 1 %, 10 % and 50 %
// (many small regions, and at 50 % a few huge tangled ones) and an image of
// scattered round blobs, as indications on a C-scan look. Beside each, in
// the same run, one pass that reads every pixel of the same image through
// the same interface: the least any region search costs, since every pixel
// has to be looked at once.
#include "ZENTConnectedRegionFinder.h"
#include "ZENTMonochromeImage.h"

#include "../support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t side = 4096;
// The image argument of the blob image; the others are fills in percent.
constexpr std::int64_t blobs = -1;

std::unique_ptr<ZENTMonochromeImage> randomImage(double fill)
{
    auto image = std::make_unique<ZENTMonochromeImage>(side, side);
    std::mt19937 random(11);
    std::bernoulli_distribution set(fill);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            if (set(random)) {
                image->setPixel(x, y, true);
            }
        }
    }
    return image;
}

// 400 discs of radius 4 to 60 pixels at random places.
std::unique_ptr<ZENTMonochromeImage> blobImage()
{
    auto image = std::make_unique<ZENTMonochromeImage>(side, side);
    std::mt19937 random(12);
    std::uniform_int_distribution<std::int32_t> place(0, side - 1);
    std::uniform_int_distribution<std::int32_t> radius(4, 60);
    for (int i = 0; i < 400; ++i) {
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

// The image of an argument: a fill in percent, or blobs.
const ZENTMonochromeImage& imageOf(std::int64_t argument)
{
    static std::map<std::int64_t, std::unique_ptr<ZENTMonochromeImage>> images;
    std::unique_ptr<ZENTMonochromeImage>& image = images[argument];
    if (!image) {
        image = argument == blobs ? blobImage() : randomImage(double(argument) / 100.0);
    }
    return *image;
}

void BM_FindRegions(benchmark::State& state, std::int64_t which)
{
    const ZENTMonochromeImage& image = imageOf(which);
    std::size_t regions = 0;
    for (auto _ : state) {
        std::vector<ZENTConnectedRegionFinder::Region> found;
        ZENTConnectedRegionFinder(&image).findRegions(found, 0, 0);
        regions = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["regions"] = double(regions);
    state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK_CAPTURE(BM_FindRegions, fill1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, fill10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, fill50, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRegions, blobs, blobs)->Unit(benchmark::kMillisecond);

// One read of every pixel through the boolean image interface.
void BM_ReadEveryPixel(benchmark::State& state, std::int64_t which)
{
    const IImage<bool>& image = imageOf(which);
    for (auto _ : state) {
        std::int64_t set = 0;
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                set += image.getPixel(x, y) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK_CAPTURE(BM_ReadEveryPixel, fill1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadEveryPixel, fill10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadEveryPixel, fill50, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadEveryPixel, blobs, blobs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_FindRegions/fill1", "BM_ReadEveryPixel/fill1" },
    { "BM_FindRegions/fill10", "BM_ReadEveryPixel/fill10" },
    { "BM_FindRegions/fill50", "BM_ReadEveryPixel/fill50" },
    { "BM_FindRegions/blobs", "BM_ReadEveryPixel/blobs" },
});
