#include "PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace outside::display {
namespace {

void storePixel(std::uint8_t* at, std::uint32_t colour, int bytesPerPixel)
{
    for (int i = 0; i < bytesPerPixel; ++i) {
        at[i] = static_cast<std::uint8_t>(colour >> (8 * i));
    }
}

// The column or row of a source span of `from` pixels that lands on
// position i of a destination span of `to` pixels: the source pixel under
// the centre of the destination pixel.
std::int32_t nearest(std::int64_t i, std::int64_t from, std::int64_t to)
{
    return static_cast<std::int32_t>(((2 * i + 1) * from) / (2 * to));
}

// The rows a raster operation changed: their span, marked as the damage of
// the operation's columns.
class RowSpan {
public:
    void add(std::int32_t row)
    {
        m_first = std::min(m_first, row);
        m_last = std::max(m_last, row);
    }
    void markIn(PixelBuffer& buffer, const Rect& columns) const
    {
        if (m_first <= m_last) {
            buffer.markChanged(Rect { columns.left, m_first, columns.right, m_last + 1 });
        }
    }

private:
    std::int32_t m_first = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_last = std::numeric_limits<std::int32_t>::min();
};

} // namespace

void PixelBuffer::FreeBits::operator()(std::uint8_t* bits) const noexcept
{
    std::free(bits);
}

PixelBuffer::PixelBuffer(std::int32_t width, std::int32_t height, int bitsPerPixel, std::int32_t pitch, Bits bits)
    : m_width(width)
    , m_height(height)
    , m_bitsPerPixel(bitsPerPixel)
    , m_pitch(pitch)
    , m_bits(std::move(bits))
{
}

std::shared_ptr<PixelBuffer> PixelBuffer::make(
    std::int32_t width, std::int32_t height, int bitsPerPixel, std::int32_t pitchBytes)
{
    if (width <= 0 || height <= 0 || width > maxExtent || height > maxExtent) {
        return nullptr;
    }
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        return nullptr;
    }
    const std::int64_t row = static_cast<std::int64_t>(width) * (bitsPerPixel / 8);
    // Rows start on 4-byte boundaries, as 32-bit words are read from them.
    if (pitchBytes != 0 && (pitchBytes < row || pitchBytes % 4 != 0)) {
        return nullptr;
    }
    const std::int64_t pitch = pitchBytes != 0 ? pitchBytes : (row + 3) & ~std::int64_t { 3 };
    Bits bits(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(pitch), static_cast<std::size_t>(height))));
    if (!bits) {
        return nullptr;
    }
    return std::shared_ptr<PixelBuffer>(
        new PixelBuffer(width, height, bitsPerPixel, static_cast<std::int32_t>(pitch), std::move(bits)));
}

void PixelBuffer::markChanged(const Rect& area)
{
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard lock(m_damageMutex);
    m_damage = m_damage.unitedWith(area);
}

Rect PixelBuffer::takeDamage()
{
    std::lock_guard lock(m_damageMutex);
    return std::exchange(m_damage, Rect {});
}

void PixelBuffer::endDirectAccess()
{
    markChanged();
    if (m_directAccesses > 0 && --m_directAccesses == 0) {
        m_quiet.notify_all();
    }
}

bool PixelBuffer::waitForNoDirectAccess(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout)
{
    return m_quiet.wait_for(lock, timeout, [this] { return m_directAccesses == 0; });
}

bool fillRect(PixelBuffer& buffer, const Rect& rect, std::uint32_t colour)
{
    if (!rect.liesWithin(buffer.getWidth(), buffer.getHeight())) {
        return false;
    }
    const int bytes = buffer.getBytesPerPixel();
    const std::size_t width = static_cast<std::size_t>(rect.getWidth());
    if (bytes == 4) {
        // Rows of a 32-bit buffer start on word boundaries (pitch and base
        // are multiples of 4). Rows already of the colour stay as they are.
        RowSpan changed;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(buffer.getRow(y) + static_cast<std::size_t>(rect.left) * 4);
            if (std::all_of(row, row + width, [colour](std::uint32_t pixel) { return pixel == colour; })) {
                continue;
            }
            std::fill_n(row, width, colour);
            changed.add(y);
        }
        changed.markIn(buffer, rect);
        return true;
    }
    // The first row pixel by pixel, the others copied from it (a block copy
    // is many times faster than a store per pixel).
    std::uint8_t* first = buffer.getRow(rect.top) + static_cast<std::size_t>(rect.left) * bytes;
    for (std::size_t x = 0; x < width; ++x) {
        storePixel(first + x * bytes, colour, bytes);
    }
    const std::size_t rowBytes = width * static_cast<std::size_t>(bytes);
    for (std::int32_t y = rect.top + 1; y < rect.bottom; ++y) {
        std::memcpy(buffer.getRow(y) + static_cast<std::size_t>(rect.left) * bytes, first, rowBytes);
    }
    buffer.markChanged(rect);
    return true;
}

bool copyRect(PixelBuffer& destination, const Rect& destinationRect, const PixelBuffer& source, const Rect& sourceRect)
{
    if (!destinationRect.liesWithin(destination.getWidth(), destination.getHeight())
        || !sourceRect.liesWithin(source.getWidth(), source.getHeight())
        || destination.getBitsPerPixel() != source.getBitsPerPixel()) {
        return false;
    }
    const int bytes = destination.getBytesPerPixel();
    const std::int32_t w = destinationRect.getWidth();
    const std::int32_t h = destinationRect.getHeight();

    if (w == sourceRect.getWidth() && h == sourceRect.getHeight()) {
        // Within one buffer, walk the rows away from the overlap; memmove
        // takes care of the overlap inside a row. Rows of two buffers, or of
        // one buffer on different rows, never overlap and take the plain
        // copy, the faster one (some runtimes move bytes one at a time).
        const bool shared = &destination == &source;
        const bool upwards = shared && destinationRect.top > sourceRect.top;
        const bool sameRows = shared && destinationRect.top == sourceRect.top;
        const std::size_t rowBytes = static_cast<std::size_t>(w) * bytes;
        RowSpan changed;
        for (std::int32_t i = 0; i < h; ++i) {
            const std::int32_t r = upwards ? h - 1 - i : i;
            std::uint8_t* to = destination.getRow(destinationRect.top + r) + static_cast<std::size_t>(destinationRect.left) * bytes;
            const std::uint8_t* from = source.getRow(sourceRect.top + r) + static_cast<std::size_t>(sourceRect.left) * bytes;
            if (sameRows) {
                std::memmove(to, from, rowBytes);
            } else if (std::memcmp(to, from, rowBytes) != 0) {
                std::memcpy(to, from, rowBytes);
            } else {
                continue;
            }
            changed.add(destinationRect.top + r);
        }
        changed.markIn(destination, destinationRect);
        return true;
    }

    // Scaled: read from a private copy when both rectangles share a buffer.
    const std::int32_t sw = sourceRect.getWidth();
    const std::int32_t sh = sourceRect.getHeight();
    std::vector<std::uint8_t> copy;
    const std::uint8_t* from = source.getRow(sourceRect.top) + static_cast<std::size_t>(sourceRect.left) * bytes;
    std::ptrdiff_t fromPitch = source.getPitch();
    if (&destination == &source) {
        const std::size_t rowBytes = static_cast<std::size_t>(sw) * bytes;
        copy.resize(rowBytes * static_cast<std::size_t>(sh));
        for (std::int32_t y = 0; y < sh; ++y) {
            std::memcpy(copy.data() + rowBytes * y, from + fromPitch * y, rowBytes);
        }
        from = copy.data();
        fromPitch = static_cast<std::ptrdiff_t>(rowBytes);
    }
    std::vector<std::int32_t> columns(static_cast<std::size_t>(w));
    for (std::int32_t x = 0; x < w; ++x) {
        columns[x] = nearest(x, sw, w) * bytes;
    }
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* in = from + fromPitch * nearest(y, sh, h);
        std::uint8_t* out
            = destination.getRow(destinationRect.top + y) + static_cast<std::size_t>(destinationRect.left) * bytes;
        if (bytes == 4) {
            auto* words = reinterpret_cast<std::uint32_t*>(out);
            for (std::int32_t x = 0; x < w; ++x) {
                std::memcpy(&words[x], in + columns[x], 4);
            }
        } else {
            for (std::int32_t x = 0; x < w; ++x) {
                std::memcpy(out + static_cast<std::size_t>(x) * bytes, in + columns[x], bytes);
            }
        }
    }
    destination.markChanged(destinationRect);
    return true;
}

namespace {

// One axis of a clipped copy: the destination positions [first, last) that
// are written and, for each, the source position it reads.
struct MappedSpan {
    std::int32_t first = 0;
    std::vector<std::int32_t> from;
};

std::optional<MappedSpan> mapSpan(std::int64_t to0, std::int64_t to1, std::int64_t clip0, std::int64_t clip1,
    std::int64_t limitTo, std::int64_t from0, std::int64_t from1, std::int64_t limitFrom)
{
    const std::int64_t to = to1 - to0;
    const std::int64_t from = from1 - from0;
    if (to <= 0 || from <= 0 || to > maxMappedExtent || from > maxMappedExtent) {
        return std::nullopt;
    }
    MappedSpan span;
    const std::int64_t begin = std::max({ to0, clip0, std::int64_t { 0 } });
    const std::int64_t end = std::min({ to1, clip1, limitTo });
    span.first = static_cast<std::int32_t>(begin);
    for (std::int64_t p = begin; p < end; ++p) {
        const std::int64_t s = from0 + nearest(p - to0, from, to);
        if (s < 0 || s >= limitFrom) {
            // Outside the source: nothing to copy here, and the span must
            // stay contiguous, so it ends or starts later.
            if (span.from.empty()) {
                span.first = static_cast<std::int32_t>(p + 1);
                continue;
            }
            break;
        }
        span.from.push_back(static_cast<std::int32_t>(s));
    }
    return span;
}

} // namespace

bool copyRectClipped(PixelBuffer& destination, const Rect& destinationRect, const Rect& clip, const PixelBuffer& source,
    const Rect& sourceRect)
{
    if (&destination == &source || destination.getBitsPerPixel() != source.getBitsPerPixel()) {
        return false;
    }
    const std::optional<MappedSpan> columns = mapSpan(destinationRect.left, destinationRect.right, clip.left,
        clip.right, destination.getWidth(), sourceRect.left, sourceRect.right, source.getWidth());
    const std::optional<MappedSpan> rows = mapSpan(destinationRect.top, destinationRect.bottom, clip.top, clip.bottom,
        destination.getHeight(), sourceRect.top, sourceRect.bottom, source.getHeight());
    if (!columns || !rows) {
        return false;
    }
    const int bytes = destination.getBytesPerPixel();
    for (std::size_t r = 0; r < rows->from.size(); ++r) {
        const std::uint8_t* in = source.getRow(rows->from[r]);
        std::uint8_t* out = destination.getRow(rows->first + static_cast<std::int32_t>(r))
            + static_cast<std::size_t>(columns->first) * bytes;
        for (std::size_t c = 0; c < columns->from.size(); ++c) {
            std::memcpy(out + c * bytes, in + static_cast<std::size_t>(columns->from[c]) * bytes, bytes);
        }
    }
    destination.markChanged(
        Rect { columns->first, rows->first, columns->first + static_cast<std::int32_t>(columns->from.size()),
            rows->first + static_cast<std::int32_t>(rows->from.size()) });
    return true;
}

} // namespace outside::display
