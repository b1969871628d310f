// The hot path of scanning on the part in the 3-D edition: every frame
// writes the cells the last fetch changed into the part's texture, each
// coloured through the view's bounded colour table at its (possibly
// mirrored) texel. The case writes 10,000 changed cells into a 1024 x 1024
// texture beside a plain write of a constant into the same texels (the
// least such a write can cost); the ratio of the two, from the same run,
// is printed after the table.

#include "../support/BenchRatios.h"

#include "ZENTCScanDataSource.h"
#include "ZENTSequence.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::int64_t side = 1024;
constexpr std::uint32_t cells = 10000;

std::unique_ptr<ZENTVQBoundedColourLUT> makeTable()
{
    auto table = std::make_unique<ZENTVQBoundedColourLUT>();
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        table->setColour(k, 0xFF000000u | k * 0x000811u);
    }
    table->setLowerBound(0);
    table->setUpperBound(2048);
    table->buildEntries();
    return table;
}

// The cells of a scan: a band of rows swept along u, scattered samples.
ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> makeCells()
{
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> pairs;
    pairs.setSize(cells);
    for (std::uint32_t i = 0; i < cells; ++i) {
        pairs[i] = { ZENTPoint2(static_cast<int>((i / 64) * 5 % side), static_cast<int>(i % 64 * 13 % side)),
            static_cast<std::int32_t>(i * 37 % 2200) };
    }
    return pairs;
}

// The texel offsets of the cells (mirrored in u when asked), found once.
std::vector<std::size_t> texelOffsets(
    const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& pairs, bool reverseU)
{
    std::vector<std::size_t> offsets;
    for (std::uint32_t i = 0; i < pairs.getSize(); ++i) {
        const ZENTPoint2 cell = pairs.getAt(i).coordinate;
        const std::int64_t column = reverseU ? side - 1 - cell.getX() : cell.getX();
        offsets.push_back(static_cast<std::size_t>(cell.getY() * side + column));
    }
    return offsets;
}

void BM_TextureWriteOf10000Cells(benchmark::State& state)
{
    const bool reverseU = state.range(0) != 0;
    const std::unique_ptr<ZENTVQBoundedColourLUT> table = makeTable();
    const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> pairs = makeCells();
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(side * side), 0xFF000000u);
    const std::int32_t pitch = static_cast<std::int32_t>(side * 4);
    for (auto _ : state) {
        ZENTVQCScanControl::writeCellsToTexels(texels.data(), pitch, side, side, reverseU, false, pairs, cells, *table);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}

// The reference: a constant into the same texels.
void BM_PlainWriteOfTheSameTexels(benchmark::State& state)
{
    const std::vector<std::size_t> offsets = texelOffsets(makeCells(), state.range(0) != 0);
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(side * side), 0xFF000000u);
    for (auto _ : state) {
        for (std::size_t offset : offsets) {
            texels[offset] = 0xFF123456u;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}

} // namespace

BENCHMARK(BM_TextureWriteOf10000Cells)->ArgName("reverseU")->Arg(0)->Arg(1);
BENCHMARK(BM_PlainWriteOfTheSameTexels)->ArgName("reverseU")->Arg(0)->Arg(1);

BENCHMARK_MAIN_WITH_RATIOS({ { "BM_TextureWriteOf10000Cells/reverseU:0", "BM_PlainWriteOfTheSameTexels/reverseU:0" },
    { "BM_TextureWriteOf10000Cells/reverseU:1", "BM_PlainWriteOfTheSameTexels/reverseU:1" } });
