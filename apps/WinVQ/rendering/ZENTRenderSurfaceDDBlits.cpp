// ZENTRenderSurfaceDD: the blits (by the blitter and in software),
// resampling, rotation, the region effects, the mirrored copy and the
// bitmap files.
//
// Clipping, refused blits and unknown raster operations are problems, not
// failures: each operation keeps the last problem it found and logs it as
// a warning once its locks and critical sections are released. Failures of
// locking and creating surfaces are thrown on, with every lock taken here
// released and every temporary surface deleted first.
#include "ZENTRenderSurfaceDD.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTRenderWarning.h"
#include "ZENTRendererDD.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"

#include "BmpCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace dd = outside::ddraw;

namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
// Raster operation 1 copies a block of this size.
constexpr std::int64_t ropBlockWidth = 640;
constexpr std::int64_t ropBlockHeight = 480;

// The problems an operation may find.
enum class Problem { None, Width, Height, BlitFail, UnsupportedROP };

// The one problem an operation keeps: a later one replaces an earlier one,
// and what is left is logged as a warning when the operation ends. The
// exception is made only then, so that a problem replaced meanwhile leaves
// no line in the log.
class ProblemRecord {
public:
    ProblemRecord() = default;
    ~ProblemRecord() { flush(); }
    ProblemRecord(const ProblemRecord&) = delete;
    ProblemRecord& operator=(const ProblemRecord&) = delete;

    void record(Problem problem) { m_problem = problem; }
    bool isEmpty() const { return m_problem == Problem::None; }
    // Logs the kept problem now (after the locks are gone).
    void flush() noexcept
    {
        const Problem problem = m_problem;
        m_problem = Problem::None;
        try {
            switch (problem) {
            case Problem::None:
                return;
            case Problem::Width:
                zentLogWarningAndDelete(new ZENTExceptionRenderSurfaceBlitInvalidRectangleWidth);
                return;
            case Problem::Height:
                zentLogWarningAndDelete(new ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight);
                return;
            case Problem::BlitFail:
                zentLogWarningAndDelete(new ZENTExceptionRenderSurfaceBlitFail);
                return;
            case Problem::UnsupportedROP:
                zentLogWarningAndDelete(new ZENTExceptionRenderSurfaceUnsupportedROP);
                return;
            }
        } catch (...) {
            // Only a failed allocation gets here: the warning is lost, the
            // operation's outcome stands.
        }
    }

private:
    Problem m_problem = Problem::None;
};

// Records clipping problems unless clipping is quiet.
class ClipReport {
public:
    ClipReport(ProblemRecord& record, bool quietly)
        : m_record(record)
        , m_quietly(quietly)
    {
    }
    void width()
    {
        if (!m_quietly) {
            m_record.record(Problem::Width);
        }
    }
    void height()
    {
        if (!m_quietly) {
            m_record.record(Problem::Height);
        }
    }

private:
    ProblemRecord& m_record;
    bool m_quietly;
};

// A lock held on a surface: release() unlocks and lets a failure through;
// a lock still held when the scope ends (an exception is leaving) is undone
// quietly, its failure logged.
class HeldLock {
public:
    explicit HeldLock(ZENTRenderSurface& surface)
        : m_surface(surface)
    {
        m_surface.lock();
        m_held = true;
    }
    ~HeldLock()
    {
        if (!m_held) {
            return;
        }
        try {
            m_surface.unlock();
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void release()
    {
        m_held = false;
        m_surface.unlock();
    }
    std::uint32_t* row(std::int64_t y)
    {
        return m_surface.getPixels() + y * static_cast<std::int64_t>(m_surface.getPitch() / 4);
    }

private:
    ZENTRenderSurface& m_surface;
    bool m_held = false;
};

// Holds the critical sections of a surface and, optionally, of a second
// one, entered in that order and left in the opposite order.
class HeldSections {
public:
    HeldSections(ZENTRenderSurfaceDD& first, ZENTRenderSurfaceDD* second)
        : m_first(first)
    {
        m_first.enterCriticalSection();
        if (second != nullptr) {
            try {
                second->enterCriticalSection();
            } catch (...) {
                m_first.leaveCriticalSection();
                throw;
            }
            m_second = second;
        }
    }
    ~HeldSections()
    {
        try {
            if (m_second != nullptr) {
                m_second->leaveCriticalSection();
            }
            m_first.leaveCriticalSection();
        } catch (ZENTException* e) {
            delete e; // entered by this scope: a failure to leave is the platform's alone
        }
    }
    HeldSections(const HeldSections&) = delete;
    HeldSections& operator=(const HeldSections&) = delete;

private:
    ZENTRenderSurfaceDD& m_first;
    ZENTRenderSurfaceDD* m_second = nullptr;
};

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A rectangle for the blitter, or false when an edge lies beyond 32 bits
// (no surface reaches that far, so the blit could only fail).
bool makeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, dd::RECT& rect)
{
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) {
        return false;
    }
    rect = dd::RECT { static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
        static_cast<std::int32_t>(bottom) };
    return true;
}

// A software copy's area after clipping: destination origin, source origin
// and the extent (empty when w or h is 0 or less).
struct CopyArea {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    std::int64_t sx = 0;
    std::int64_t sy = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;

    bool isEmpty() const { return w <= 0 || h <= 0; }
};

// Clips a rectangle at point with the given extent to a surface of size
// bounds; the edges are examined right, bottom, left, top. The source
// origin moves with the left and top clipping.
CopyArea clipArea(
    const ZENTPoint2& point, std::int64_t width, std::int64_t height, const ZENTSize2& bounds, ClipReport& report)
{
    CopyArea area;
    area.dx = point.getX();
    area.dy = point.getY();
    area.w = width;
    area.h = height;
    if (area.dx + width > bounds.getdX()) {
        area.w = bounds.getdX() - area.dx;
        report.width();
    }
    if (area.dy + height > bounds.getdY()) {
        area.h = bounds.getdY() - area.dy;
        report.height();
    }
    if (point.getX() < 0) {
        area.sx = -std::int64_t { point.getX() };
        area.w += point.getX();
        area.dx = 0;
        report.width();
    }
    if (point.getY() < 0) {
        area.sy = -std::int64_t { point.getY() };
        area.h += point.getY();
        area.dy = 0;
        report.height();
    }
    return area;
}

std::uint32_t channelOf(std::uint32_t pixel, std::uint32_t shift)
{
    return (pixel >> shift) & 0xFFu;
}

// Raster operation 0: saturating add of red, green and blue, less offset.
std::uint32_t addColours(std::uint32_t destination, std::uint32_t source, std::uint32_t offset)
{
    if (source == 0) {
        return destination | opaque;
    }
    std::uint32_t result = opaque;
    for (std::uint32_t shift = 0; shift < 24; shift += 8) {
        const std::int32_t sum = static_cast<std::int32_t>(channelOf(destination, shift))
            + static_cast<std::int32_t>(channelOf(source, shift)) - static_cast<std::int32_t>(offset);
        result |= static_cast<std::uint32_t>(std::clamp(sum, 0, 255)) << shift;
    }
    return result;
}

ZENTRenderSurfaceDD* asDirectDraw(ZENTRenderSurface* surface)
{
    return dynamic_cast<ZENTRenderSurfaceDD*>(surface);
}

// A temporary surface from the class factory, of the given size, created
// with the factory's defaults.
std::unique_ptr<ZENTRenderSurface> makeTemporary(const ZENTSize2& size)
{
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSize(size);
    surface->create();
    return surface;
}

// The name inside the program's own folder.
ZENTString inProgramFolder(const ZENTString& fileName)
{
    const ZENTString folder = ZENTSystemInfoMFC().getProgramFolder();
    const std::uint32_t length = folder.getLength();
    if (length > 0 && folder.getCharacter(length - 1) == u'\\') {
        return folder + fileName;
    }
    return folder + ZENTString(u"\\") + fileName;
}

std::uint32_t readLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t { bytes[at + i] } << (8 * i);
    }
    return value;
}

// Decodes a whole bitmap file, accepting only what surfaces are loaded
// from: 24 bits per pixel, uncompressed, rows bottom-up, every row inside
// the data.
outside::bmp::Image decodeSurfaceBitmap(const std::vector<std::uint8_t>& bytes)
{
    std::optional<outside::bmp::Image> image = outside::bmp::decode(std::span<const std::uint8_t>(bytes));
    // The codec has checked that both headers are there.
    if (!image || readLittleEndian(bytes, 28, 2) != 24
        || static_cast<std::int32_t>(readLittleEndian(bytes, 22, 4)) <= 0) {
        throw new ZENTExceptionRenderSurfaceInvalidBitmapFile;
    }
    return std::move(*image);
}

// One copy by the blitter under both critical sections: false when a
// rectangle is missing (it lay beyond 32 bits), a surface is missing or the
// blitter refuses. A null source rectangle is the whole source.
bool blitterCopy(ZENTRenderSurfaceDD& destination, ZENTRenderSurfaceDD* source, const dd::RECT* destinationRect,
    const dd::RECT* sourceRect)
{
    HeldSections sections(destination, source);
    if (destinationRect == nullptr || source == nullptr || destination.getDirectDrawSurface() == nullptr) {
        return false;
    }
    dd::RECT to = *destinationRect;
    dd::RECT from = sourceRect != nullptr ? *sourceRect : dd::RECT {};
    return dd::SUCCEEDED(destination.getDirectDrawSurface()->Blt(
        &to, source->getDirectDrawSurface(), sourceRect != nullptr ? &from : nullptr, dd::DDBLT_WAIT, nullptr));
}

// The common part of the software copies: both surfaces locked (this one
// first), the source's extent clipped at the point, the pixel work run over
// the clipped area, the locks released in the opposite order, and the
// problem logged last.
template <typename Work>
void softwareCopy(ZENTRenderSurface& destination, ZENTRenderSurface* source, const ZENTPoint2& point, Work work)
{
    ProblemRecord problems;
    if (source == nullptr) {
        problems.record(Problem::BlitFail);
        return;
    }
    ClipReport report(problems, destination.getClipsQuietly() || source->getClipsQuietly());
    {
        HeldLock to(destination);
        HeldLock from(*source);
        const CopyArea area
            = clipArea(point, source->getSize().getdX(), source->getSize().getdY(), destination.getSize(), report);
        work(to, from, area, problems);
        from.release();
        to.release();
    }
    problems.flush();
}

} // namespace

// Blitter copies.

void ZENTRenderSurfaceDD::blit(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint)
{
    ProblemRecord problems;
    ZENTRenderSurfaceDD* from = asDirectDraw(source);
    ClipReport report(problems, getClipsQuietly() || (source != nullptr && source->getClipsQuietly()));
    {
        HeldSections sections(*this, from);
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = source != nullptr ? source->getSize().getdX() : 0;
        std::int64_t bottom = source != nullptr ? source->getSize().getdY() : 0;
        std::int64_t x = destinationPoint.getX();
        std::int64_t y = destinationPoint.getY();
        if (x < 0) {
            left = -x;
            x = 0;
            report.width();
        }
        if (y < 0) {
            top = -y;
            y = 0;
            report.height();
        }
        const std::int64_t roomX = std::int64_t { getSize().getdX() } - x;
        const std::int64_t roomY = std::int64_t { getSize().getdY() } - y;
        if (right - left > roomX) {
            right = left + roomX;
            report.width();
        }
        if (bottom - top > roomY) {
            bottom = top + roomY;
            report.height();
        }
        dd::RECT sourceRect {};
        dd::RECT destinationRect {};
        const bool fits = makeRect(left, top, right, bottom, sourceRect)
            && makeRect(x, y, x + (right - left), y + (bottom - top), destinationRect);
        // The sections are re-entrant: entering them again for the copy
        // keeps the order this surface, then the source.
        if (!blitterCopy(*this, from, fits ? &destinationRect : nullptr, &sourceRect) && problems.isEmpty()) {
            problems.record(Problem::BlitFail);
        }
    }
    problems.flush();
}

void ZENTRenderSurfaceDD::blit(ZENTRenderSurface* source, const ZENTPoint2& sourcePoint, const ZENTSize2& extent,
    const ZENTPoint2& destinationPoint)
{
    const std::int64_t sx = sourcePoint.getX();
    const std::int64_t sy = sourcePoint.getY();
    const std::int64_t dx = destinationPoint.getX();
    const std::int64_t dy = destinationPoint.getY();
    dd::RECT sourceRect {};
    dd::RECT destinationRect {};
    const bool fits = makeRect(sx, sy, sx + extent.getdX(), sy + extent.getdY(), sourceRect)
        && makeRect(dx, dy, dx + extent.getdX(), dy + extent.getdY(), destinationRect);
    // One to one: both rectangles have the same size.
    ProblemRecord problems;
    if (!blitterCopy(*this, asDirectDraw(source), fits ? &destinationRect : nullptr, &sourceRect)) {
        problems.record(Problem::BlitFail);
    }
}

void ZENTRenderSurfaceDD::blit(
    ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, const ZENTSize2& destinationExtent)
{
    const std::int64_t x = destinationPoint.getX();
    const std::int64_t y = destinationPoint.getY();
    dd::RECT destinationRect {};
    const bool fits = makeRect(x, y, x + destinationExtent.getdX(), y + destinationExtent.getdY(), destinationRect);
    // The whole source, scaled by the blitter.
    ProblemRecord problems;
    if (!blitterCopy(*this, asDirectDraw(source), fits ? &destinationRect : nullptr, nullptr)) {
        problems.record(Problem::BlitFail);
    }
}

// Software copies.

void ZENTRenderSurfaceDD::blitBlended(
    ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t keyColour, std::uint32_t blendShift)
{
    const std::uint32_t key = keyColour | opaque;
    softwareCopy(
        *this, source, destinationPoint, [&](HeldLock& to, HeldLock& from, const CopyArea& area, ProblemRecord&) {
            for (std::int64_t r = 0; !area.isEmpty() && r < area.h; ++r) {
                const std::uint32_t* in = from.row(area.sy + r) + area.sx;
                std::uint32_t* out = to.row(area.dy + r) + area.dx;
                for (std::int64_t c = 0; c < area.w; ++c) {
                    const std::uint32_t a = in[c] | opaque; // the key ignores the source's alpha
                    if (a == key) {
                        continue;
                    }
                    out[c] = blendShift == 0 ? a : ZENTRendererDD::blendColours(out[c], a, blendShift);
                }
            }
        });
}

void ZENTRenderSurfaceDD::blitROP(
    ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t rasterOperation, std::uint32_t offset)
{
    const ZENTSize2 size = getSize();
    softwareCopy(*this, source, destinationPoint,
        [&](HeldLock& to, HeldLock& from, const CopyArea& area, ProblemRecord& problems) {
            if (rasterOperation == 0) {
                for (std::int64_t r = 0; !area.isEmpty() && r < area.h; ++r) {
                    const std::uint32_t* in = from.row(area.sy + r) + area.sx;
                    std::uint32_t* out = to.row(area.dy + r) + area.dx;
                    for (std::int64_t c = 0; c < area.w; ++c) {
                        out[c] = addColours(out[c], in[c], offset);
                    }
                }
            } else if (rasterOperation == 1) {
                // A fixed block, cut to what both surfaces hold at its corners.
                const ZENTSize2 sourceSize = source->getSize();
                const std::int64_t w = std::min({ ropBlockWidth, std::int64_t { sourceSize.getdX() } - area.sx,
                    std::int64_t { size.getdX() } - area.dx });
                const std::int64_t h = std::min({ ropBlockHeight, std::int64_t { sourceSize.getdY() } - area.sy,
                    std::int64_t { size.getdY() } - area.dy });
                for (std::int64_t r = 0; w > 0 && r < h; ++r) {
                    std::memcpy(to.row(area.dy + r) + area.dx, from.row(area.sy + r) + area.sx,
                        static_cast<std::size_t>(w) * sizeof(std::uint32_t));
                }
            } else {
                problems.record(Problem::UnsupportedROP); // found last: the one logged
            }
        });
}

// Resampling and rotation.

void ZENTRenderSurfaceDD::resample(const ZENTSize2& size, std::uint32_t mode)
{
    if (mode == 0) {
        return;
    }
    if (mode != 1 && mode != 2) {
        throw new ZENTExceptionRenderSurfaceUnsupportedResampleType;
    }
    HeldSections section(*this, nullptr);
    std::unique_ptr<ZENTRenderSurface> scaled = makeTemporary(size);
    if (mode == 1) {
        scaled->blit(this, ZENTPoint2(0, 0), size);
    } else {
        const std::int64_t oldWidth = getSize().getdX();
        const std::int64_t oldHeight = getSize().getdY();
        HeldLock from(*this);
        HeldLock to(*scaled);
        // 16.16 fixed point.
        const std::uint64_t stepX = static_cast<std::uint64_t>(oldWidth * 65536 / size.getdX());
        const std::uint64_t stepY = static_cast<std::uint64_t>(oldHeight * 65536 / size.getdY());
        for (std::int64_t y = 0; y < size.getdY(); ++y) {
            const std::uint32_t* in
                = from.row(static_cast<std::int64_t>((static_cast<std::uint64_t>(y) * stepY) >> 16));
            std::uint32_t* out = to.row(y);
            for (std::int64_t x = 0; x < size.getdX(); ++x) {
                out[x] = in[(static_cast<std::uint64_t>(x) * stepX) >> 16] | opaque;
            }
        }
        from.release();
        to.release();
    }
    setSize(size);
    create();
    blit(scaled.get(), ZENTPoint2(0, 0));
}

void ZENTRenderSurfaceDD::rotate(std::int32_t angle)
{
    const float theta = static_cast<float>(angle) * 6.2831855f / 1024.0f;
    const auto sine = static_cast<std::int64_t>(std::sin(static_cast<double>(theta)) * 32768.0);
    const auto cosine = static_cast<std::int64_t>(std::cos(static_cast<double>(theta)) * 32768.0);

    std::unique_ptr<ZENTRenderSurface> rotated = makeTemporary(getSize());
    {
        HeldLock from(*this);
        HeldLock to(*rotated);
        const std::int64_t width = getSize().getdX();
        const std::int64_t height = getSize().getdY();
        const std::int64_t cx = width >> 1;
        const std::int64_t cy = height >> 1;
        for (std::int64_t y = 0; y < height; ++y) {
            // Rows are written bottom-up: the picture comes out mirrored top
            // to bottom, as the dial's knob pictures expect.
            std::uint32_t* out = to.row(height - 1 - y);
            const std::int64_t v = y - cy;
            for (std::int64_t x = 0; x < width; ++x) {
                const std::int64_t u = x - cx;
                const std::int64_t sx = ((u * cosine - v * sine) >> 15) + cx;
                const std::int64_t sy = ((u * sine + v * cosine) >> 15) + cy;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                    out[x] = from.row(sy)[sx];
                }
            }
        }
        to.release();
        from.release();
    }
    blit(rotated.get(), ZENTPoint2(0, 0));
}

// Region effects.

namespace {

// Runs an effect over every pixel of the clipped region of a surface.
template <typename Effect>
void forEachPixelOfRegion(ZENTRenderSurface& surface, const ZENTPoint2& point, const ZENTSize2& extent, Effect effect)
{
    ProblemRecord problems;
    ClipReport report(problems, surface.getClipsQuietly());
    {
        HeldLock pixels(surface);
        const CopyArea area = clipArea(point, extent.getdX(), extent.getdY(), surface.getSize(), report);
        for (std::int64_t r = 0; !area.isEmpty() && r < area.h; ++r) {
            std::uint32_t* row = pixels.row(area.dy + r) + area.dx;
            for (std::int64_t c = 0; c < area.w; ++c) {
                effect(row[c], r, c);
            }
        }
        pixels.release();
    }
    problems.flush();
}

} // namespace

void ZENTRenderSurfaceDD::scaleBrightness(std::uint32_t factor)
{
    scaleBrightness(ZENTPoint2(0, 0), getSize(), factor);
}

void ZENTRenderSurfaceDD::scaleBrightness(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t factor)
{
    forEachPixelOfRegion(*this, point, extent, [factor](std::uint32_t& pixel, std::int64_t, std::int64_t) {
        const std::uint32_t red = (((pixel & 0xFF0000u) * factor) >> 24) & 0xFFu;
        const std::uint32_t green = (((pixel & 0xFF00u) * factor) >> 16) & 0xFFu;
        const std::uint32_t blue = (((pixel & 0xFFu) * factor) >> 8) & 0xFFu;
        pixel = opaque | red << 16 | green << 8 | blue;
    });
}

void ZENTRenderSurfaceDD::makeGreyscale(std::uint32_t channel)
{
    makeGreyscale(ZENTPoint2(0, 0), getSize(), channel);
}

void ZENTRenderSurfaceDD::makeGreyscale(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t channel)
{
    const std::uint32_t shift = (2 - channel % 3) * 8; // 0 red, 1 green, 2 blue
    forEachPixelOfRegion(*this, point, extent, [shift](std::uint32_t& pixel, std::int64_t, std::int64_t) {
        pixel = opaque | channelOf(pixel, shift) * 0x010101u;
    });
}

void ZENTRenderSurfaceDD::hatch(std::uint32_t colour)
{
    hatch(ZENTPoint2(0, 0), getSize(), colour);
}

void ZENTRenderSurfaceDD::hatch(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour)
{
    const std::uint32_t ink = colour | opaque;
    forEachPixelOfRegion(*this, point, extent, [ink](std::uint32_t& pixel, std::int64_t r, std::int64_t c) {
        if (c % 3 == r % 3) {
            pixel = ink;
        }
    });
}

void ZENTRenderSurfaceDD::copyMirrored(bool mirrorX, bool mirrorY, ZENTRenderSurface* destination)
{
    if (destination == nullptr) {
        return;
    }
    destination->destroy();
    destination->setSize(getSize());
    destination->setSurfaceDomain(getSurfaceDomain());
    destination->setMemoryPlacement(getMemoryPlacement());
    destination->setPrintRequest(getPrintRequest());
    destination->create();

    HeldLock from(*this);
    HeldLock to(*destination);
    // The target's own size: a primary target takes the screen's.
    const std::int64_t width = std::min(getSize().getdX(), destination->getSize().getdX());
    const std::int64_t height = std::min(getSize().getdY(), destination->getSize().getdY());
    const std::int64_t sourceWidth = getSize().getdX();
    const std::int64_t sourceHeight = getSize().getdY();
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint32_t* in = from.row(mirrorY ? sourceHeight - 1 - y : y);
        std::uint32_t* out = to.row(y);
        for (std::int64_t x = 0; x < width; ++x) {
            out[x] = in[mirrorX ? sourceWidth - 1 - x : x];
        }
    }
    to.release();
    from.release();
}

// Bitmap files.

void ZENTRenderSurfaceDD::loadBitmap(const ZENTString& fileName, std::uint32_t resampleMode)
{
    if (resampleMode > 2) {
        throw new ZENTExceptionRenderSurfaceUnsupportedResampleType;
    }
    std::vector<std::uint8_t> bytes;
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        const ZENTFileMode reading;
        if (file->tryOpen(fileName, reading) != ZENTFile::errorNone) {
            // The skins and pictures the program brings lie in its folder.
            file->open(inProgramFolder(fileName), reading);
        }
        bytes.resize(file->getLength());
        if (!bytes.empty()) {
            file->read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
        file->close();
    }
    const outside::bmp::Image image = decodeSurfaceBitmap(bytes);
    bytes = {};

    ZENTRenderSurfaceDD picture;
    picture.setSize(ZENTSize2(image.width, image.height));
    picture.setSurfaceDomain(getSurfaceDomain());
    picture.create();
    {
        HeldLock pixels(picture);
        // A primary surface has the screen's size, whatever the file's.
        const std::int32_t width = std::min(image.width, picture.getSize().getdX());
        const std::int32_t height = std::min(image.height, picture.getSize().getdY());
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint32_t* out = pixels.row(y);
            for (std::int32_t x = 0; x < width; ++x) {
                out[x] = image.at(x, y) | opaque;
            }
        }
        pixels.release();
    }
    if (resampleMode != 0) {
        picture.resample(getSize(), resampleMode);
    } else {
        setSize(ZENTSize2(image.width, image.height));
        create();
    }
    blit(&picture, ZENTPoint2(0, 0));
}

void ZENTRenderSurfaceDD::saveBitmap(const ZENTString& fileName)
{
    std::vector<std::uint8_t> bytes;
    {
        HeldLock pixels(*this);
        // The locked surface's own extent: only its pixels are read.
        const dd::DDSURFACEDESC2& locked = getSurfaceDescription();
        bytes = encodeBitmap(getPixels(),
            ZENTSize2(static_cast<std::int32_t>(locked.dwWidth), static_cast<std::int32_t>(locked.dwHeight)),
            getPitch(), getPrintResolution());
        pixels.release();
    }
    writeBitmapFile(fileName, bytes);
}
