/*
 * Spreads sample values over buckets of a power-of-two width and tracks the highest count. prepare
 * has to run after the range is set and before values are added, because it fixes the shift, the
 * storage size and the last index that addValue uses. The readers then work on the counts alone.
 */
#include "ZENTVQHistogram.h"

#include <cstdint>

ZENTVQHistogram::ZENTVQHistogram()
{
    m_buckets.fill(0);
}

void ZENTVQHistogram::prepare(std::uint32_t numberOfValues)
{
    const std::int64_t range = std::int64_t(m_maximum) - std::int64_t(m_minimum);
    if (range < 1) {
        m_numberOfBuckets = 0;
        m_minimum = 0;
        m_maximum = 0;
        m_shift = 0;
        // A count left from the previous image would show as a bar.
        m_peak = 0;
        m_buckets[0] = 0;
        return;
    }
    std::int64_t aim = maximumAimedBuckets;
    const std::int64_t widest = range / std::max<std::int32_t>(m_minimumBucketWidth, 1);
    aim = std::min(aim, widest);
    aim = std::min<std::int64_t>(aim, numberOfValues / 2);
    if (aim == 0) {
        aim = 1;
    }
    double ratio = double(range) / double(aim);
    m_shift = 0;
    // Each halving doubles the bucket width. Range 4095 with aim 1024 starts at 3.999 and stops
    // after one halving: shift 1, and (4095 >> 1) + 1 = 2048 buckets.
    while (ratio > 2.0) {
        ratio /= 2.0;
        ++m_shift;
    }
    m_numberOfBuckets = static_cast<std::uint32_t>((range >> m_shift) + 1);
    m_buckets.setSize(m_numberOfBuckets);
    m_buckets.fill(0);
    m_lastStoredBucket = m_numberOfBuckets - 1;
    m_peak = 0;
}

std::uint32_t ZENTVQHistogram::getBucketValue(std::uint32_t index) const
{
    if (index >= m_numberOfBuckets) {
        throw new ZENTExceptionVQHistogramGetBucketValueOutOfRange;
    }
    return m_buckets[index];
}

std::uint32_t ZENTVQHistogram::getPeak(std::uint32_t first, std::uint32_t last) const
{
    // The pair 0, 0 stands for the whole histogram, so bucket 0 alone cannot be asked for.
    if (first == 0 && last == 0) {
        return m_peak;
    }
    last = std::min(last, m_buckets.getSize() - 1);
    std::uint32_t peak = 0;
    for (std::uint32_t i = first; i <= last; ++i) {
        peak = std::max(peak, m_buckets[i]);
    }
    return peak;
}
