// The A-scan view's trace and extrema envelope: how the samples of an
// A-scan become pixel columns. Where several samples share a column, the
// column shows all of them (their smallest and largest value), so that a
// narrow echo is drawn as high as its read-out and its exported value say.

#include "ZENTVQAScanControl.h"

#include "ZENTRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Walks the columns of n samples spread over width columns (n > width),
// sample i in column i x width / n: the first sample of column c is
// ceil(c x n / width), stepped without a division per column.
class ColumnStarts {
public:
    ColumnStarts(std::uint32_t n, std::uint32_t width)
        : m_whole(n / width)
        , m_part(n % width)
        , m_width(width)
    {
    }
    // The first sample of the next column (n after the last column).
    std::int64_t next()
    {
        m_quotient += m_whole;
        m_remainder += m_part;
        if (m_remainder >= m_width) {
            m_remainder -= m_width;
            ++m_quotient;
        }
        return m_quotient + (m_remainder != 0 ? 1 : 0);
    }

private:
    std::int64_t m_whole;
    std::uint32_t m_part;
    std::uint32_t m_width;
    std::int64_t m_quotient = 0;
    std::uint32_t m_remainder = 0;
};

// The extremes of the shown samples [begin, end), shown sample i being
// samples[i + offset] inside [inBegin, inEnd) and 0 outside.
ZENTVQAScanControl::TraceColumn columnExtremes(const std::int16_t* samples, std::int64_t offset, std::int64_t begin,
    std::int64_t end, std::int64_t inBegin, std::int64_t inEnd)
{
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    if (begin < inBegin || end > inEnd) {
        low = 0;
        high = 0;
    }
    const std::int64_t to = std::min(end, inEnd);
    for (std::int64_t i = std::max(begin, inBegin); i < to; ++i) {
        const std::int32_t value = samples[i + offset];
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return ZENTVQAScanControl::TraceColumn { low, high };
}

} // namespace

std::int32_t ZENTVQAScanControl::shownSample(const std::int16_t* samples, std::uint32_t n, std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(n)) {
        return 0;
    }
    return samples[index];
}

void ZENTVQAScanControl::decimate(
    const std::int16_t* samples, std::uint32_t n, std::int32_t offset, std::uint32_t width, TraceColumn* columns)
{
    // The shown samples that lie inside the record.
    const std::int64_t inBegin = std::clamp<std::int64_t>(-static_cast<std::int64_t>(offset), 0, n);
    const std::int64_t inEnd = std::clamp<std::int64_t>(static_cast<std::int64_t>(n) - offset, inBegin, n);
    ColumnStarts starts(n, width);
    std::int64_t begin = 0;
    for (std::uint32_t c = 0; c < width; ++c) {
        const std::int64_t end = starts.next();
        columns[c] = columnExtremes(samples, offset, begin, end, inBegin, inEnd);
        begin = end;
    }
}

void ZENTVQAScanControl::drawTrace(ZENTRenderer& renderer, const TracePlace& place, const std::int16_t* samples,
    std::uint32_t n, std::int32_t offset, ZENTGaussianColourLUT& table, std::vector<TraceColumn>& columns)
{
    const std::uint32_t w = place.width;
    if (w == 0 || n == 0) {
        return;
    }
    const std::uint32_t colour = table.getCentreColour();
    const auto row = [&place](std::int32_t value) { return place.base - pixelHeight(value, place.span); };
    const auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        renderer.drawLine(ZENTPoint2(x1, y1), ZENTPoint2(x2, y2), colour, &table, nullptr, 1, nullptr);
    };
    if (n > w) {
        if (columns.size() < w) {
            columns.resize(w);
        }
        decimate(samples, n, offset, w, columns.data());
        // Each column's span from the extreme nearer to where the join from
        // the column before ended, so that the joins stay short. A line
        // leaves out its end pixel: each span starts where the join before
        // it ended, and each join starts at the end of its column's span.
        std::int32_t entry = row(columns[0].low);
        for (std::uint32_t u = 0; u < w; ++u) {
            const auto x = place.x0 + static_cast<std::int32_t>(u);
            const std::int32_t low = row(columns[u].low);
            const std::int32_t high = row(columns[u].high);
            const std::int32_t first = std::abs(entry - low) <= std::abs(entry - high) ? low : high;
            const std::int32_t last = first == low ? high : low;
            if (first != last) {
                line(x, first, x, last);
            }
            if (u + 1 < w) {
                const std::int32_t nextLow = row(columns[u + 1].low);
                const std::int32_t nextHigh = row(columns[u + 1].high);
                entry = std::abs(last - nextLow) <= std::abs(last - nextHigh) ? nextLow : nextHigh;
                line(x, last, x + 1, entry);
            }
        }
        return;
    }
    // 16.16 columns per sample.
    const std::uint64_t step = (static_cast<std::uint64_t>(w) << 16) / n + 1;
    std::uint64_t a = 0;
    std::int32_t value = shownSample(samples, n, offset);
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::int32_t next = shownSample(samples, n, static_cast<std::int64_t>(i) + 1 + offset);
        line(place.x0 + static_cast<std::int32_t>(a >> 16), row(value),
            place.x0 + static_cast<std::int32_t>((a + step) >> 16), row(next));
        value = next;
        a += step;
    }
}

void ZENTVQAScanControl::widenExtrema(const std::int16_t* current, std::uint32_t count, std::int64_t offset,
    std::int16_t* minimum, std::int64_t minimumOffset, std::int16_t* maximum, std::int64_t maximumOffset,
    std::uint32_t n)
{
    const auto end = static_cast<std::int64_t>(n);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t ic = i + offset;
        if (ic < 0 || ic >= end) {
            continue;
        }
        const std::int16_t value = current[ic];
        const std::int64_t iMin = i + minimumOffset;
        const std::int64_t iMax = i + maximumOffset;
        if (iMin >= 0 && iMin < end && value < minimum[iMin]) {
            minimum[iMin] = value;
        }
        if (iMax >= 0 && iMax < end && value > maximum[iMax]) {
            maximum[iMax] = value;
        }
    }
}

void ZENTVQAScanControl::drawEnvelope(ZENTRenderer& renderer, const std::int16_t* minimum, const std::int16_t* maximum,
    std::uint32_t n, std::int32_t x0, std::uint32_t width, std::int32_t zeroRow, std::int32_t span)
{
    const auto line = [&](std::int32_t x, std::int32_t high, std::int32_t low) {
        renderer.drawLine(ZENTPoint2(x, zeroRow - pixelHeight(high, span)),
            ZENTPoint2(x, zeroRow - pixelHeight(low, span)), extremaColour, nullptr, nullptr, 0, nullptr);
    };
    if (width == 0 || n == 0) {
        return;
    }
    if (width < n) {
        ColumnStarts starts(n, width);
        std::int64_t begin = 0;
        for (std::uint32_t c = 0; c < width; ++c) {
            const std::int64_t end = starts.next();
            const auto from = static_cast<std::size_t>(begin);
            const auto to = static_cast<std::size_t>(end);
            line(x0 + static_cast<std::int32_t>(c), *std::max_element(maximum + from, maximum + to),
                *std::min_element(minimum + from, minimum + to));
            begin = end;
        }
        return;
    }
    const std::uint64_t step = (static_cast<std::uint64_t>(width) << 16) / n;
    std::uint64_t a = static_cast<std::uint64_t>(std::max(x0, 0)) << 16;
    for (std::uint32_t p = 0; p < n; ++p, a += step) {
        line(static_cast<std::int32_t>(a >> 16), maximum[p], minimum[p]);
    }
}
