#pragma once

// How often each value occurs in an image: at most about two thousand
// buckets, each 2^shift raw units wide, chosen by prepare for the current
// minimum and maximum. The colour-mapped views, the histogram views and the
// colour-map editor fill one with setMinimum, setMaximum, optionally
// setMinimumBucketWidth, prepare with the number of samples they will add,
// then one addValue per sample (every sample of every frame, so addValue
// is one clamp, subtract, shift and increment with no allocation).
//
// An empty or inverted range gives no buckets, minimum and maximum 0 and
// peak 0; values added afterwards all fall into bucket 0 of the storage,
// which always holds one element, so the peak then counts them.
//
// A plain value type; no locking.

#include "ZENTException.h"
#include "ZENTUnsafeSequence.h"

#include <algorithm>
#include <cstdint>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQHistogramGetBucketValueOutOfRange, ZENTException, "ZENTExceptionVQHistogramGetBucketValueOutOfRange")

class ZENTVQHistogram {
public:
    // The most buckets prepare aims at (the final count is at most about
    // twice this: the aim only chooses the power-of-two width).
    static constexpr std::int32_t maximumAimedBuckets = 1024;

    ZENTVQHistogram();
    ZENTVQHistogram(const ZENTVQHistogram&) = default;
    ZENTVQHistogram& operator=(const ZENTVQHistogram&) = default;
    virtual ~ZENTVQHistogram() = default;

    void setMinimum(std::int32_t minimum) { m_minimum = minimum; }
    std::int32_t getMinimum() const { return m_minimum; }
    void setMaximum(std::int32_t maximum) { m_maximum = maximum; }
    std::int32_t getMaximum() const { return m_maximum; }
    // The smallest span of a bucket in raw units; below 1 counts as 1.
    void setMinimumBucketWidth(std::int32_t width) { m_minimumBucketWidth = width; }
    std::int32_t getShift() const { return m_shift; }

    // Chooses the buckets for the current range, aiming at no more than half
    // as many buckets as numberOfValues, and clears them and the peak.
    void prepare(std::uint32_t numberOfValues);

    // Counts one value, clamped to the range.
    void addValue(std::int32_t value)
    {
        const std::int32_t clamped = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
        // Unsigned: a range wider than 2^31 still gives its true offset.
        const std::uint32_t bucket
            = (static_cast<std::uint32_t>(clamped) - static_cast<std::uint32_t>(m_minimum)) >> m_shift;
        std::uint32_t& count = m_buckets[std::min(bucket, m_lastStoredBucket)];
        ++count;
        if (count > m_peak) {
            m_peak = count;
        }
    }

    // The count of bucket index; at or beyond the number of buckets throws
    // ZENTExceptionVQHistogramGetBucketValueOutOfRange.
    std::uint32_t getBucketValue(std::uint32_t index) const;
    // With first and last both 0 the running peak; otherwise the largest
    // count of buckets first to last inclusive (kept within the storage).
    std::uint32_t getPeak(std::uint32_t first, std::uint32_t last) const;
    std::uint32_t getNumberOfBuckets() const { return m_numberOfBuckets; }

private:
    std::int32_t m_shift = 0;
    std::uint32_t m_peak = 0;
    std::uint32_t m_numberOfBuckets = 0;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
    std::int32_t m_minimumBucketWidth = 1;
    ZENTUnsafeSequence<std::uint32_t> m_buckets;
    // The storage's last index, so that addValue never writes past it.
    std::uint32_t m_lastStoredBucket = 0;
};
