// What the store serves: A-scans and B-scans with their trigger shifts,
// B-scans along arbitrary lines of the scan grid, and C-scans, direct or
// relative to a reference gate.
#include "ZENTVQGenericDataStore.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTPoint2.h"
#include "ZENTVQSetting.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Settings the trigger shifts read.
constexpr std::int32_t sampleFrequencyIndex = 4; // Shared
constexpr std::int32_t lockToTriggerGateIndex = 2508; // B-scan
constexpr std::int32_t firstGateVelocityIndex = 2614; // Gates, gate 0
// The distance between the same setting of neighbouring gates: the velocity of gate 3 is at 2614 +
// 13 x 3 = 2653.
constexpr std::int32_t settingsPerGate = 13;
constexpr std::uint32_t numberOfGates = 8;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitMetresPerSecond = 9;
constexpr std::int32_t metricTimeOfFlight = 1;

// value x factor truncated toward zero, clamped to the 32-bit range first.
std::int32_t toShift(double shift)
{
    // Converting NaN or an out-of-range double to an integer is undefined, so these cases are
    // settled first. NaN needs its own test because it fails both comparisons below. It can arise
    // when a velocity of 0 makes the factor infinite and the sample is 0.
    if (std::isnan(shift)) {
        return 0;
    }
    if (shift >= 2147483647.0) {
        return INT32_MAX;
    }
    if (shift <= -2147483648.0) {
        return INT32_MIN;
    }
    return std::int32_t(shift);
}

// Holds an image's own lock for a scope.
class ImageLock {
public:
    // The result of lock() is kept, so the destructor unlocks only what this object really locked.
    explicit ImageLock(ZENTImageScan& image)
        : m_image(image)
        , m_locked(image.lock())
    {
    }
    ~ImageLock()
    {
        if (m_locked) {
            m_image.unlock();
        }
    }
    // A copy would unlock the same image a second time.
    ImageLock(const ImageLock&) = delete;
    ImageLock& operator=(const ImageLock&) = delete;

private:
    ZENTImageScan& m_image;
    bool m_locked;
};

} // namespace

// Trigger shifts ------------------------------------------------------------

void ZENTVQGenericDataStore::updateTriggerShifts(std::uint32_t bScanIndex)
{
    const ZENTVQSetting instance(m_instance);
    // The cast to unsigned turns a negative setting into a large number, so the single test below
    // covers both ends: -1 becomes 4294967295.
    const std::uint32_t gate = std::uint32_t(instance.getCurrentSetting(lockToTriggerGateIndex).getAsLong());
    if (gate >= numberOfGates) {
        // No trigger gate: there is no velocity to read and no C-scan to
        // find, and the cache stays as it is.
        return;
    }
    // The shifts are held for one pair of B-scan and gate at a time, so reading many A-scans of
    // one B-scan computes them once.
    if (m_shiftBScan == std::int32_t(bScanIndex) && m_shiftGate == std::int32_t(gate)) {
        return;
    }
    const double frequency
        = double(std::uint32_t(instance.getCurrentSetting(sampleFrequencyIndex).convert(unitHertz, false).getAsLong()));
    const double velocity = instance.getCurrentSetting(firstGateVelocityIndex + settingsPerGate * std::int32_t(gate))
                                .convert(unitMetresPerSecond, false)
                                .getDouble();
    // Turns a C-scan sample into a shift in A-scan samples. At a frequency of 100000000 and a
    // velocity of 6250, a sample of 1024 gives 62.5, which toShift() cuts to 62.
    const double factor = frequency / (velocity * 262144.0);

    const std::uint32_t n = getShiftCount();
    // The sequence only grows, so it can be longer than n; the entries past n are not renewed
    // here.
    if (m_shifts.getSize() < n) {
        m_shifts.setSize(n);
    }

    ZENTCScan* trigger = nullptr;
    std::uint32_t index = 0;
    // The search stops at the first C-scan that holds the time of flight of the trigger gate.
    do {
        ZENTCScan* cScan = nullptr;
        getCScanForWritingByIndex(index, &cScan);
        const ZENTCScanParameter& parameter = cScan->getCScanParameter();
        if (parameter.getGate() == std::int32_t(gate) && parameter.getMetric() == metricTimeOfFlight) {
            trigger = cScan;
        }
        ++index;
    } while (trigger == nullptr && index < m_cScanCount);
    if (trigger == nullptr) {
        // The cached pair is not updated on this path, so a later call searches again.
        return;
    }

    // The sum is 64 bits wide because many 32-bit shifts can exceed 32 bits together.
    std::int64_t sum = 0;
    std::int64_t nonZero = 0;
    for (std::uint32_t a = 0; a < n; ++a) {
        std::int32_t value = trigger->getSample(bScanIndex, a);
        // Values from reservedValue upwards are not measurements. As 0 they stay out of the
        // average and receive it in the second pass.
        if (value >= ZENTImageScan::reservedValue) {
            value = 0;
        }
        const std::int32_t shift = toShift(double(value) * factor);
        m_shifts[a] = shift;
        if (shift != 0) {
            sum += shift;
            ++nonZero;
        }
    }
    // Only non-zero shifts count: 10, 0 and 20 average to 15, and the second pass makes them 10,
    // 15 and 20. If every shift is zero, the average is 0 and no division takes place.
    const std::int32_t average = nonZero != 0 ? std::int32_t(sum / nonZero) : 0;
    for (std::uint32_t a = 0; a < n; ++a) {
        if (m_shifts[a] == 0) {
            m_shifts[a] = average;
        }
    }
    m_shiftBScan = std::int32_t(bScanIndex);
    m_averageShift = average;
    m_shiftGate = std::int32_t(gate);
}

// A-scans -------------------------------------------------------------------

void ZENTVQGenericDataStore::getAScan(std::uint32_t, std::uint32_t bScanIndex, std::uint32_t aScanIndex,
    ZENTAScan* aScan, ZENTGatingScheme*, std::int32_t* triggerShift, std::int32_t* averageShift)
{
    // A missing B-scan or an A-scan index past its end is not an error: the caller gets an A-scan
    // set to one sample, and zero for each shift it asked for.
    ZENTBScan* bScan = bScanAt(bScanIndex);
    if (bScan == nullptr || aScanIndex >= bScan->getNumberOfAScans()) {
        aScan->setNumberOfSamples(1);
        if (triggerShift != nullptr) {
            *triggerShift = 0;
        }
        if (averageShift != nullptr) {
            *averageShift = 0;
        }
        return;
    }
    aScan->setNumberOfSamples(bScan->getNumberOfSamples());
    aScan->setFromBScan(*bScan, aScanIndex);
    if (triggerShift != nullptr) {
        // This call has to precede both reads, as it may refill m_shifts and m_averageShift.
        updateTriggerShifts(bScanIndex);
        *triggerShift = aScanIndex < m_shifts.getSize() ? m_shifts[aScanIndex] : 0;
    }
    if (averageShift != nullptr) {
        *averageShift = m_averageShift;
    }
}

void ZENTVQGenericDataStore::getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans)
{
    if (numberOfBScans != nullptr) {
        *numberOfBScans = m_bScanCount;
    }
    // The first B-scan stands for all of them; if it is missing, the count is 0 even though others
    // may be held.
    if (numberOfAScans != nullptr) {
        *numberOfAScans = m_bScanCount != 0 && m_bScans[0] != nullptr ? m_bScans[0]->getNumberOfAScans() : 0;
    }
}

// B-scans -------------------------------------------------------------------

void ZENTVQGenericDataStore::getBScan(
    std::uint32_t, std::uint32_t index, ZENTBScan* bScan, ZENTSequence<std::int32_t>* profile, std::int32_t* average)
{
    const std::uint32_t n = getShiftCount();
    // The caller's sequence is enlarged when it is too short but never shortened, so only its
    // first n entries belong to this B-scan.
    if (profile != nullptr && profile->getSize() < n) {
        profile->setSize(n);
    }
    ZENTBScan* held = bScanAt(index);
    if (held == nullptr) {
        bScan->clear();
        if (profile != nullptr) {
            for (std::uint32_t a = 0; a < n; ++a) {
                (*profile)[a] = 0;
            }
        }
        if (average != nullptr) {
            *average = 0;
        }
        return;
    }
    *bScan = *held;
    if (profile != nullptr) {
        // Without a trigger gate the update returns before it sizes m_shifts, which can then be
        // shorter than n; the loop fills such entries with 0.
        updateTriggerShifts(index);
        for (std::uint32_t a = 0; a < n; ++a) {
            (*profile)[a] = a < m_shifts.getSize() ? m_shifts[a] : 0;
        }
        if (average != nullptr) {
            *average = m_averageShift;
        }
    }
}

// Builds a B-scan from the A-scans under a line, where x is a B-scan index and y an A-scan index.
// The cells come from an integer Bresenham walk, and the result borrows the store's rows instead
// of copying samples, so it must not be used after those rows are freed.
void ZENTVQGenericDataStore::getBScanAlongLine(std::uint32_t, const ZENTPoint2& from, const ZENTPoint2& to,
    ZENTBScan* bScan, ZENTSequence<std::int32_t>*, std::int32_t*)
{
    std::uint32_t nB = 0;
    std::uint32_t nA = 0;
    getAScanCounts(&nB, &nA);
    if (nB == 0 || nA == 0 || from == to) {
        bScan->clear();
        return;
    }

    std::int64_t x0 = from.getX();
    std::int64_t y0 = from.getY();
    std::int64_t x1 = to.getX();
    std::int64_t y1 = to.getY();
    bool reversed = false;
    // Swapping the ends lets x only increase, so only y needs a direction. The flag restores the
    // caller's order when the rows are filled.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        reversed = true;
    }
    const std::int64_t dx = x1 - x0;
    std::int64_t dy = y1 - y0;
    std::int64_t yStep = 1;
    if (dy < 0) {
        dy = -dy;
        yStep = -1;
    }

    struct Cell {
        std::uint32_t x;
        std::uint32_t y;
    };
    std::vector<Cell> kept;
    // The line may leave the scan. Cells outside are dropped, not padded, so the result can be
    // shorter than the line and even empty.
    auto take = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && x < std::int64_t(nB) && y >= 0 && y < std::int64_t(nA)) {
            kept.push_back({ std::uint32_t(x), std::uint32_t(y) });
        }
    };
    std::int64_t x = x0;
    std::int64_t y = y0;
    // Flat lines advance in x, and err decides when y follows. From (0,0) to (4,2), err starts at
    // 0 and the cells are (0,0), (1,1), (2,1) and (3,2); the loop stops on reaching x1, before
    // taking that point.
    if (dx > dy) {
        std::int64_t err = 2 * dy - dx;
        while (x != x1) {
            take(x, y);
            if (err >= 0) {
                y += yStep;
                err += 2 * dy - 2 * dx;
            } else {
                err += 2 * dy;
            }
            ++x;
        }
    } else {
        // Steep lines advance in y. An exact diagonal also comes here: err stays at dx, so x moves
        // on every step. On a vertical line err stays negative and x never moves.
        std::int64_t err = 2 * dx - dy;
        while (y != y1) {
            take(x, y);
            if (err >= 0) {
                ++x;
                err += 2 * dx - 2 * dy;
            } else {
                err += 2 * dx;
            }
            y += yStep;
        }
    }

    const auto n = std::uint32_t(kept.size());
    // The row pointers assigned below belong to the held B-scans, so this B-scan must not free
    // them.
    bScan->setIsDataOwning(false);
    bScan->allocate(n, 0);
    bScan->setNumberOfAScans(n);
    // Entry 0 exists here, because getAScanCounts() reports A-scans only when the first B-scan is
    // present.
    bScan->setNumberOfSamples(m_bScans[0]->getNumberOfSamples());
    std::int16_t** rows = bScan->getSamples16();
    for (std::uint32_t i = 0; i < n; ++i) {
        // Of 4 cells on a swapped line, the first one walked goes to row 3.
        const std::uint32_t row = reversed ? n - 1 - i : i;
        const ZENTBScan* line = m_bScans[kept[i].x];
        rows[row]
            = line != nullptr && kept[i].y < line->getNumberOfAScans() ? line->getSamples16()[kept[i].y] : nullptr;
    }
}

// C-scans -------------------------------------------------------------------

void ZENTVQGenericDataStore::getCScan(std::uint32_t, const ZENTCScanParameter& parameter, ZENTCScan* cScan,
    std::uint32_t, ZENTSequence<CoordinateSamplePair>*, std::uint32_t* changeCount)
{
    if (changeCount != nullptr) {
        *changeCount = 0;
    }
    // A C-scan that is already held is served first; the reference gate plays no part in this
    // comparison.
    for (std::uint32_t i = 0; i < m_cScanCount; ++i) {
        if (m_cScans[i]->getCScanParameter().equalsIgnoringReferenceGate(parameter)) {
            ImageLock lock(*cScan);
            *cScan = *m_cScans[i];
            return;
        }
    }
    // Only a relative request can be put together from two held C-scans, so any other has failed
    // by now.
    if (parameter.getIsRelative() != 1) {
        throw new ZENTExceptionVQGenericDataStoreMissingCScanParameters;
    }
    const ZENTCScan* measured = nullptr;
    const ZENTCScan* reference = nullptr;
    // One pass looks for both scans of the requested metric and keeps the first match of each. If
    // the two gates are equal, one C-scan fills both roles.
    for (std::uint32_t i = 0; i < m_cScanCount; ++i) {
        const ZENTCScanParameter& held = m_cScans[i]->getCScanParameter();
        if (held.getMetric() != parameter.getMetric()) {
            continue;
        }
        if (measured == nullptr && held.getGate() == parameter.getGate()) {
            measured = m_cScans[i];
        }
        if (reference == nullptr && held.getGate() == parameter.getReferenceGate()) {
            reference = m_cScans[i];
        }
    }
    if (measured == nullptr || reference == nullptr) {
        throw new ZENTExceptionVQGenericDataStoreMissingCScanParameters;
    }
    // The lock covers the copy and the arithmetic, so whoever takes the image's lock does not see
    // the measured values before the reference is applied.
    ImageLock lock(*cScan);
    *cScan = *measured;
    // Set after the assignment so that the result carries the requested parameter, not that of the
    // measured scan.
    cScan->setCScanParameter(parameter);
    // Times of flight are related by difference, other metrics by ratio.
    if (parameter.getMetric() == metricTimeOfFlight) {
        cScan->subtractRelativeScan(reference);
    } else {
        cScan->divideByRelativeScan(reference);
    }
}

void ZENTVQGenericDataStore::getCScanByIndex(std::uint32_t, std::uint32_t index, ZENTCScan* cScan, bool)
{
    if (index >= m_cScanCount) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    *cScan = *m_cScans[index];
}
