#pragma once

// A block of pixels in memory: a display's framebuffer or an off-screen
// surface's picture. Rows lie `getPitch()` bytes apart, which may exceed
// width x bytes per pixel. Pixels of 32 bits are little-endian 0xAARRGGBB
// words; other depths are stored in as many bytes as they need.
//
// Threads: the buffer's mutex guards its pixels for the raster operations
// below and its count of open direct accesses (a surface lock, a drawing
// context). A caller that writes through `getBits()` opens a direct access
// first and closes it afterwards; whoever needs a still picture (a snapshot)
// waits for the count to fall to zero. The size, depth and pitch never
// change after construction. Shared ownership: every surface showing the
// pixels keeps the buffer alive.

#include "DisplayExport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace outside::display {

// Left and top included, right and bottom excluded.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t getWidth() const { return right - left; }
    std::int32_t getHeight() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // Not empty and wholly inside a width x height area.
    bool liesWithin(std::int32_t width, std::int32_t height) const
    {
        return !isEmpty() && left >= 0 && top >= 0 && right <= width && bottom <= height;
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    Rect unitedWith(const Rect& other) const
    {
        if (other.isEmpty()) {
            return *this;
        }
        if (isEmpty()) {
            return other;
        }
        return Rect { left < other.left ? left : other.left, top < other.top ? top : other.top,
            right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom };
    }
    bool operator==(const Rect&) const = default;
};

class OUTSIDE_DISPLAY_API PixelBuffer {
public:
    // The largest width or height a buffer may have.
    static constexpr std::int32_t maxExtent = 1 << 14;

    // A buffer of width x height pixels of bitsPerPixel (8, 16, 24 or 32),
    // zero-filled; pitchBytes 0 packs the rows (each rounded up to a multiple
    // of 4 bytes), a larger pitch leaves a gap after each row. Null when an
    // extent is zero, negative or above maxExtent, the depth is not one of
    // those, the pitch is smaller than a row or not a multiple of 4, or
    // memory is short.
    static std::shared_ptr<PixelBuffer> make(
        std::int32_t width, std::int32_t height, int bitsPerPixel, std::int32_t pitchBytes = 0);

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    int getBitsPerPixel() const { return m_bitsPerPixel; }
    int getBytesPerPixel() const { return m_bitsPerPixel / 8; }
    std::int32_t getPitch() const { return m_pitch; }
    Rect getBounds() const { return Rect { 0, 0, m_width, m_height }; }

    std::uint8_t* getBits() { return m_bits.get(); }
    const std::uint8_t* getBits() const { return m_bits.get(); }
    std::uint8_t* getRow(std::int32_t y) { return m_bits.get() + static_cast<std::ptrdiff_t>(y) * m_pitch; }
    const std::uint8_t* getRow(std::int32_t y) const { return m_bits.get() + static_cast<std::ptrdiff_t>(y) * m_pitch; }

    std::mutex& getMutex() const { return m_mutex; }

    // A count that grows with every change of the pixels (a raster operation
    // into the buffer, a direct access closed), so that a back end showing
    // the buffer can tell whether it has something new to show. Any thread.
    std::uint64_t getGeneration() const { return m_generation.load(std::memory_order_acquire); }
    // A change of the pixels in an area (the whole buffer without one): the
    // generation grows and the area joins the damage. Any thread.
    void markChanged(const Rect& area);
    void markChanged() { markChanged(getBounds()); }
    // The smallest rectangle holding every area changed since the last
    // call (empty: nothing changed), for the one back end that shows the
    // buffer: it uploads only that. Any thread.
    Rect takeDamage();

    // With the mutex held: open and close one direct access.
    void beginDirectAccess() { ++m_directAccesses; }
    void endDirectAccess();
    int getDirectAccesses() const { return m_directAccesses; }
    // With the mutex held through `lock`: waits until no direct access is
    // open; false when that did not happen within the time-out.
    bool waitForNoDirectAccess(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout);

private:
    // The pixels come from calloc: a large buffer is then mapped zeroed and
    // its pages are only paid for when first drawn to.
    struct FreeBits {
        void operator()(std::uint8_t* bits) const noexcept;
    };
    using Bits = std::unique_ptr<std::uint8_t[], FreeBits>;

    PixelBuffer(std::int32_t width, std::int32_t height, int bitsPerPixel, std::int32_t pitch, Bits bits);

    const std::int32_t m_width;
    const std::int32_t m_height;
    const int m_bitsPerPixel;
    const std::int32_t m_pitch;
    const Bits m_bits;
    mutable std::mutex m_mutex;
    std::condition_variable m_quiet;
    int m_directAccesses = 0;
    std::atomic<std::uint64_t> m_generation { 0 };
    std::mutex m_damageMutex; // raster operations need not hold the buffer's mutex for it
    Rect m_damage;
};

// Raster operations. The caller holds the mutex of every buffer involved.
// Rows a fill or a same-size copy leaves as they were are not changes: a
// picture drawn again the same adds no damage.

// Fills the rectangle with the colour's low bytes; false, changing nothing,
// when the rectangle is empty or not wholly inside the buffer.
OUTSIDE_DISPLAY_API bool fillRect(PixelBuffer& buffer, const Rect& rect, std::uint32_t colour);

// Copies the source rectangle onto the destination rectangle: one to one
// when their sizes agree, otherwise scaled to the nearest pixel so that the
// whole source rectangle covers the whole destination rectangle. Source and
// destination may be the same buffer, overlapping or not. False, changing
// nothing, when either rectangle is empty or not wholly inside its buffer,
// or the depths differ.
OUTSIDE_DISPLAY_API bool copyRect(
    PixelBuffer& destination, const Rect& destinationRect, const PixelBuffer& source, const Rect& sourceRect);

// Maps the whole source rectangle onto the whole destination rectangle as
// copyRect does, but the rectangles may reach past their buffers: only the
// destination pixels inside `clip` and inside the destination buffer whose
// source pixel lies inside the source buffer are written; the others stay.
// Two distinct buffers of one depth. False, changing nothing, when either
// rectangle is empty or wider or taller than maxMappedExtent, the buffers are
// the same or the depths differ.
inline constexpr std::int64_t maxMappedExtent = std::int64_t { 1 } << 24;
OUTSIDE_DISPLAY_API bool copyRectClipped(PixelBuffer& destination, const Rect& destinationRect, const Rect& clip,
    const PixelBuffer& source, const Rect& sourceRect);

} // namespace outside::display
