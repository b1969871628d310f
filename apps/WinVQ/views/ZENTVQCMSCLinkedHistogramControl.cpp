/*
 * Ties the histogram's plot to the colour table of the linked scan view. drawColourBar turns plot
 * columns into raw values and asks the table for their colours. The highlight overrides go the
 * other way, from the table's bounds through getBoundBucket and getBucketsPerValue to bucket
 * numbers.
 */
#include "ZENTVQCMSCLinkedHistogramControl.h"

#include "ZENTRenderer.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQHistogram.h"

#include <algorithm>
#include <cmath>

ZENTVQCMSCLinkedHistogramControl::ZENTVQCMSCLinkedHistogramControl() = default;

ZENTVQCMSCLinkedHistogramControl::~ZENTVQCMSCLinkedHistogramControl() = default;

void ZENTVQCMSCLinkedHistogramControl::drawColourBar(PlotContext& context, std::int32_t top, std::int32_t bottom)
{
    if (m_colourMappedScanControl == nullptr || context.renderer == nullptr) {
        return;
    }
    const ZENTVQBoundedColourLUT* table = m_colourMappedScanControl->getColourLUT();
    const std::int32_t first = context.plotLeft;
    const std::int32_t last = context.plotRight;
    if (table == nullptr || last <= first) {
        return;
    }
    // Unsigned, as the span is: a column's offset from the origin.
    const std::uint64_t span = static_cast<std::uint32_t>(context.viewSpan);
    const auto columns = static_cast<std::uint64_t>(std::int64_t(last) - first);
    for (std::int32_t x = first; x <= last; ++x) {
        // The product is formed in 64 bits before the division, so a full 32-bit span does not
        // overflow. With a plot from 10 to 110 and a span of 1000, column 60 has offset 50 x 1000
        // / 100 = 500.
        const std::uint64_t offset = (static_cast<std::uint64_t>(std::int64_t(x) - first) * span) / columns;
        // Added as unsigned numbers, because a signed sum could overflow when the origin is
        // negative and the offset exceeds 0x7FFFFFFF.
        const auto value = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(context.viewMinimum) + static_cast<std::uint32_t>(offset));
        context.renderer->drawAxisAlignedLineAA(
            ZENTPoint2(x, top), ZENTPoint2(x, bottom), table->getColourForValue(value), false, nullptr);
    }
}

long double ZENTVQCMSCLinkedHistogramControl::getBucketsPerValue(const PlotContext& context) const
{
    if (context.histogram == nullptr) {
        return 0.0L;
    }
    // 256 buckets with a view span of 1000 and a zoom of 4 give 256 / 4000 = 0.064 buckets per
    // value. The zero test below keeps the division defined.
    const long double values = static_cast<long double>(context.viewSpan) * static_cast<long double>(context.zoom);
    if (values == 0.0L) {
        return 0.0L;
    }
    return static_cast<long double>(context.histogram->getNumberOfBuckets()) / values;
}

std::int32_t ZENTVQCMSCLinkedHistogramControl::getBoundBucket(PlotContext& context, bool upper)
{
    const ZENTVQBoundedColourLUT* table
        = m_colourMappedScanControl != nullptr ? m_colourMappedScanControl->getColourLUT() : nullptr;
    if (table == nullptr || context.histogram == nullptr) {
        // A missing histogram is answered like a missing table: the start lies after the end, so
        // the range is empty.
        return upper ? 0 : 1;
    }
    const std::int64_t bound = upper ? table->getUpperBound() : table->getLowerBound();
    const auto offset = static_cast<float>(bound - context.histogram->getMinimum());
    // Truncation goes towards zero, so a bound slightly below the histogram's minimum still gives
    // bucket 0: -3 x 0.064 = -0.192 becomes 0.
    const long double bucket = std::trunc(static_cast<long double>(offset) * getBucketsPerValue(context));
    // Held to the 32-bit range: a bound far outside a narrow histogram
    // lies beyond every bucket either way.
    return static_cast<std::int32_t>(std::clamp<long double>(bucket, -2147483648.0L, 2147483647.0L));
}

std::int32_t ZENTVQCMSCLinkedHistogramControl::getLowThresholdBucket(PlotContext& context)
{
    return getBoundBucket(context, false);
}

std::int32_t ZENTVQCMSCLinkedHistogramControl::getHighThresholdBucket(PlotContext& context)
{
    return getBoundBucket(context, true);
}

std::int32_t ZENTVQCMSCLinkedHistogramControl::getHighlightStartBucket(PlotContext& context)
{
    return getLowThresholdBucket(context);
}

std::int32_t ZENTVQCMSCLinkedHistogramControl::getHighlightEndBucket(PlotContext& context)
{
    return getHighThresholdBucket(context);
}
