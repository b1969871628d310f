/*
 * Composes C-scans into one image and can then turn the result into differences or ratios against
 * reference scans. The placing methods gather sizes and row pointers in Images and hand compose a
 * walk; compose picks the merge rule and runs the walk once with a matching CellMerger, which
 * writes the value and its map entry together. The relative methods read that map to find each
 * cell's reference sample, so they must follow placement and use the map it filled.
 */
#include "ZENTTScan.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTTScanPlacement.h"

#include <cmath>

using namespace ZENTTScanPlacement;
namespace A = ZENTIntegerArithmetic;

namespace {

// Divides 2 to the power 32, so an unsigned angle that wrapped from a negative one still reduces
// correctly: -2048 becomes 6144, three quarters of a turn.
constexpr std::uint32_t turn = 8192;

// Values from reservedValue upwards are markers, not measurements, and must stay out of
// arithmetic.
bool isReserved(std::int32_t value)
{
    return value >= ZENTImageScan::reservedValue;
}

// The sizes widen to signed 64 bits so that negative positions compare correctly with them; the
// row pointers are borrowed from the C-scan.
Images imagesOf(const ZENTTScan& tScan, const ZENTImageScan& cScan)
{
    return Images { tScan.getNumberOfUSamples(), tScan.getNumberOfVSamples(), cScan.getRows(),
        cScan.getNumberOfUSamples(), cScan.getNumberOfVSamples() };
}

} // namespace

ZENTTScanPlacement::Rotation::Rotation(std::uint32_t angle)
{
    // The same expression as ZENTSize2::rotate, so both agree to the bit.
    const double radians = int(angle) * 6.283185307179586 / 8192;
    // For angle 512, a 1/16 turn, 3134.9 and 7568.4 become s = 3134 and c = 7568.
    s = A::truncate(std::sin(radians) * 8192);
    c = A::truncate(std::cos(radians) * 8192);
}

ZENTTScan::ZENTTScan(const ZENTCScanParameter& parameter, std::uint32_t mergeAlgorithm)
    : ZENTImageScan(parameter)
    , m_mergeAlgorithm(mergeAlgorithm)
{
}

ZENTTScan::ZENTTScan(
    std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter, std::uint32_t mergeAlgorithm)
    : ZENTImageScan(uCapacity, vCapacity, parameter)
    , m_mergeAlgorithm(mergeAlgorithm)
{
}

void ZENTTScan::setMergeAlgorithm(std::uint32_t algorithm)
{
    if (algorithm != mergeZOrder && algorithm != mergeLargestPeak) {
        throw new ZENTExceptionTScanUnsupportedMergeAlgorithm;
    }
    m_mergeAlgorithm = algorithm;
}

template <typename Place> void ZENTTScan::compose(MapRows map, std::uint8_t sourceIndex, Place place)
{
    // The rule is fixed for the whole placement, so each rule gets a walk of
    // its own with no per-cell decision beyond the merge itself.
    const auto run = [&]<MergeRule rule>() {
        if (map != nullptr) {
            place(CellMerger<rule, true>(getRows(), map, sourceIndex));
        } else {
            place(CellMerger<rule, false>(getRows(), nullptr, sourceIndex));
        }
    };
    // The metric matters only for largest peak. The unsupported rules throw from the merger, and
    // only at a cell that already holds data, so placing into an empty area succeeds even with
    // them.
    if (m_mergeAlgorithm == mergeZOrder) {
        run.template operator()<MergeRule::zOrder>();
    } else if (m_mergeAlgorithm != mergeLargestPeak) {
        run.template operator()<MergeRule::unsupportedAlgorithm>();
    } else if (getCScanParameter().getMetric() == 0) {
        run.template operator()<MergeRule::largestAmplitude>();
    } else if (getCScanParameter().getMetric() == 1) {
        run.template operator()<MergeRule::followSource>();
    } else {
        run.template operator()<MergeRule::unsupportedMetric>();
    }
}

void ZENTTScan::addCScan(const ZENTPoint2& position, const ZENTImageScan* cScan, MapRows map, std::uint8_t sourceIndex)
{
    if (cScan == nullptr) {
        return;
    }
    const Images images = imagesOf(*this, *cScan);
    compose(
        map, sourceIndex, [&](const auto& merge) { placeAligned(images, position.getX(), position.getY(), merge); });
}

void ZENTTScan::addRotatedCScan(const ZENTPoint2& position, const ZENTImageScan* cScan, std::uint32_t angle,
    const ZENTPoint2& pivot, MapRows map, std::uint8_t sourceIndex)
{
    if (cScan == nullptr || cScan->getNumberOfUSamples() == 0 || cScan->getNumberOfVSamples() == 0) {
        return;
    }
    // Whole turns change nothing; reducing first keeps the angle exact.
    angle %= turn;
    const Images images = imagesOf(*this, *cScan);
    const Rotation rotation(angle);
    compose(map, sourceIndex, [&](const auto& merge) {
        // Rasterisation returns false before merging anything, so falling through cannot merge a
        // cell twice. Angle 1000 tries it first; 1536, three times 512, goes straight to inverse
        // mapping.
        if (angle % 512 != 0 && placeByRasterisation(images, position, pivot, rotation, merge)) {
            return;
        }
        placeByInverseMapping(images, position, pivot, angle, rotation, merge);
    });
}

// Works in place: an exception leaves the cells before it combined, and a second call would
// combine the results again.
template <typename Combine>
void ZENTTScan::combineWithRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references, Combine combine)
{
    if (map == nullptr) {
        return;
    }
    const std::uint32_t width = getNumberOfUSamples();
    const std::uint32_t height = getNumberOfVSamples();
    for (std::uint32_t v = 0; v < height; ++v) {
        std::int32_t* row = getRow(v);
        const ZENTTScanSampleCScanSetIndices* entries = map[v];
        for (std::uint32_t u = 0; u < width; ++u) {
            const ZENTTScanSampleCScanSetIndices& entry = entries[u];
            if (entry.getSource() == ZENTTScanSampleCScanSetIndices::noSource) {
                continue;
            }
            const ZENTImageScan* reference = references[entry.getSource()];
            if (reference == nullptr) {
                throw new ZENTExceptionImageScanInvalidRelativeScan;
            }
            const std::int32_t r = reference->getSample(entry.getColumn(), entry.getRow());
            const std::int32_t c = row[u];
            // 0 is no usable value on either side; a cell without data keeps
            // meaning "no data".
            if (r == 0 || c == 0) {
                row[u] = 0;
            } else if (!isReserved(c) && !isReserved(r)) {
                row[u] = combine(c, r);
            }
        }
    }
}

void ZENTTScan::subtractRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references)
{
    // The sign is dropped: 300 against 420 gives 120.
    combineWithRelativeCScans(
        map, references, [](std::int32_t c, std::int32_t r) { return A::absolute(A::subtract(c, r)); });
}

void ZENTTScan::divideByRelativeCScans(ConstMapRows map, const ZENTImageScan* const* references)
{
    const std::uint32_t bits = getNumberOfFractionBits();
    combineWithRelativeCScans(map, references, [bits](std::int32_t c, std::int32_t r) {
        // Shifting first keeps the fraction: with 8 bits, 300 against 200 is 76800 / 200 = 384,
        // which is 1.5. From 32 bits on, no bit of the value would remain, hence 0. The divisor
        // cannot be 0, as such cells are settled before combine is called.
        const std::int32_t shifted = bits >= 32 ? 0 : A::shiftLeft(c, int(bits));
        return A::divide(shifted, r);
    });
}
