// ZENTRendererDD: the drawing pass and the software drawing operations.
#include "ZENTRendererDD.h"

#include "ZENTClassFactory.h"
#include "ZENTColourLUT.h"
#include "ZENTFont.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderWarning.h"
#include "ZENTTypeName.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

// One section for all renderers: begin enters it and leavePass leaves it, so drawing passes of
// different threads follow one another.
ZENTSmartPointer<ZENTCriticalSection> ZENTRendererDD::s_drawingSection;

namespace {

// Guards the making of the drawing section, which two threads' first
// renderers could otherwise both make.
std::mutex g_sectionMutex;

constexpr char16_t newLine = 10;
constexpr char16_t tab = 9;
constexpr std::uint32_t opaque = 0xFF000000u;
constexpr std::uint32_t shadowColour = 0xFF222222u;
constexpr std::uint32_t lutLength = 256;

bool inside(
    std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // Left and top belong to the rectangle, right and bottom do not. The clipping code below uses
    // right - 1 and bottom - 1 for the last pixels inside.
    return x >= left && x < right && y >= top && y < bottom;
}

// The next tab stop after pen offset p for stops every t pixels; a stop of
// 0 leaves the pen where it is.
std::uint32_t nextTabStop(std::uint32_t p, std::uint32_t t)
{
    // The result is at least two pixels beyond p. With stops every 32 pixels, 0 gives 32 and 32
    // gives 64, but 31 also gives 64, because a stop only one pixel away is passed over.
    return t == 0 ? p : t * ((p + 1) / t + 1);
}

std::uint32_t tabStop(ZENTFont& font, std::uint32_t tabWidth)
{
    std::uint32_t index = 0;
    ZENTRect2 glyph;
    font.getGlyph(u'M', &index, &glyph);
    // The tab width is counted in widths of the letter M: a tab width of 4 with an M of 9 pixels
    // puts a stop every 36 pixels.
    return tabWidth * static_cast<std::uint32_t>(std::max(glyph.getdX(), 0));
}

std::uint32_t glyphWidth(ZENTFont& font, char16_t code)
{
    std::uint32_t index = 0;
    ZENTRect2 glyph;
    font.getGlyph(code, &index, &glyph);
    // A negative width would become a huge unsigned number and throw the pen far off, so it counts
    // as 0.
    return static_cast<std::uint32_t>(std::max(glyph.getdX(), 0));
}

struct TextExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Walks the pen exactly as drawText does, newline and tab included, so that the box fits the
// glyphs; a change to one must be made in the other. With glyphs 8 pixels wide, "ab", a newline
// and "c" measure 16 pixels by two font heights. A newline at the end adds an empty line to the
// height.
TextExtent measure(const ZENTString& text, ZENTFont& font, std::uint32_t tabWidth)
{
    const std::uint32_t t = tabStop(font, tabWidth);
    std::uint32_t widest = 0;
    std::uint32_t lineWidth = 0;
    std::uint32_t lines = 1;
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text.getCharacter(i);
        if (c == newLine) {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
        } else if (c == tab) {
            lineWidth = nextTabStop(lineWidth, t);
        } else {
            lineWidth += glyphWidth(font, c);
        }
    }
    // The last line has no newline to close it, so its width is compared here.
    return { std::max(widest, lineWidth), font.getHeight() * lines };
}

// Gives the left edge of the text: 0 starts at x, 1 centres on x and 2 ends at x. For x = 100 and
// a width of 31 the results are 100, 85 and 69.
std::int32_t justify(std::int32_t x, std::uint32_t justification, std::int32_t width)
{
    switch (justification) {
    case 0:
        return x;
    case 1:
        return x - (width >> 1);
    case 2:
        return x - width;
    default:
        throw new ZENTRendererExceptionInvalidTextJustification;
    }
}

// The crossing of segment a-b with edge e1-e2, strictly inside both (a
// touching end point does not count), rounded to the nearest pixel. Exact
// (in 128 bits, as any two int segments may be given), so that a crossing never lands beside the edge it lies on.
bool crossing(const ZENTPoint2& a, const ZENTPoint2& b, const ZENTPoint2& e1, const ZENTPoint2& e2, ZENTPoint2& at)
{
    using Wide = __int128;
    const Wide ux = Wide(b.getX()) - a.getX();
    const Wide uy = Wide(b.getY()) - a.getY();
    const Wide vx = Wide(e2.getX()) - e1.getX();
    const Wide vy = Wide(e2.getY()) - e1.getY();
    const Wide dx = Wide(e1.getX()) - a.getX();
    const Wide dy = Wide(e1.getY()) - a.getY();
    // Cross products solve a + u * t / den = e1 + v * s / den. For a segment from (0, 0) to (10,
    // 4) and an edge from (6, -5) to (6, 5), den is 100, t is 60 and s is 74, so they cross 0.6 of
    // the way along, at (6, 2.4), which rounds to (6, 2).
    Wide den = ux * vy - uy * vx;
    Wide t = dx * vy - dy * vx; // along the segment, in units of 1 / den
    Wide s = dx * uy - dy * ux; // along the edge
    // Parallel lines, overlapping ones included, and segments of length zero have no crossing.
    if (den == 0) {
        return false;
    }
    // With a positive denominator the range test below needs no division and no second set of
    // comparisons.
    if (den < 0) {
        den = -den;
        t = -t;
        s = -s;
    }
    if (t <= 0 || t >= den || s <= 0 || s >= den) {
        return false;
    }
    const auto nearest = [den](Wide numerator) -> Wide {
        // Halves round away from zero on both sides, as integer division alone would cut them off:
        // 7 / 2 gives 4 and -7 / 2 gives -4.
        return numerator >= 0 ? (2 * numerator + den) / (2 * den) : -((-2 * numerator + den) / (2 * den));
    };
    at = ZENTPoint2(static_cast<int>(a.getX() + nearest(ux * t)), static_cast<int>(a.getY() + nearest(uy * t)));
    return true;
}

// Clips the segment to the rectangle's edges taken as segments between its
// corners (top, right, bottom, left); false when nothing is left to draw.
bool clipSegment(
    ZENTPoint2& p1, ZENTPoint2& p2, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const auto in = [&](const ZENTPoint2& p) { return inside(p.getX(), p.getY(), left, top, right, bottom); };
    const bool in1 = in(p1);
    const bool in2 = in(p2);
    if (in1 && in2) {
        return true;
    }
    // The corners are the outermost pixels inside, so a crossing with an edge is itself a pixel
    // that may be drawn.
    const ZENTPoint2 corners[4] = { ZENTPoint2(left, top), ZENTPoint2(right - 1, top),
        ZENTPoint2(right - 1, bottom - 1), ZENTPoint2(left, bottom - 1) };
    if (in1 || in2) {
        // The inside end stays as it is and the outer end is pulled in. Each later edge is tested
        // against the already shortened segment.
        const ZENTPoint2 keep = in1 ? p1 : p2;
        ZENTPoint2 other = in1 ? p2 : p1;
        for (int edge = 0; edge < 4; ++edge) {
            ZENTPoint2 at;
            if (crossing(keep, other, corners[edge], corners[(edge + 1) % 4], at)) {
                other = at;
            }
        }
        p1 = keep;
        p2 = other;
    } else {
        std::vector<ZENTPoint2> found;
        for (int edge = 0; edge < 4; ++edge) {
            ZENTPoint2 at;
            if (crossing(p1, p2, corners[edge], corners[(edge + 1) % 4], at)) {
                found.push_back(at);
            }
        }
        // A segment that enters and leaves the rectangle crosses two edges; one that passes beside
        // it crosses none and is dropped.
        if (found.size() != 2) {
            return false;
        }
        p1 = found[0];
        p2 = found[1];
    }
    // The last word on the result: true means that both ends are inside, which drawLine needs
    // because it writes its unshaded pixels without testing them. An empty rectangle fails here as
    // well.
    return in(p1) && in(p2);
}

} // namespace

ZENTRendererDD::ZENTRendererDD()
{
    openAdaptersOfNewRenderer();
    std::lock_guard lock(g_sectionMutex);
    if (s_drawingSection.get() == nullptr) {
        s_drawingSection.smartPointerSet(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
        s_drawingSection.smartPointerAddReference();
    }
}

ZENTRendererDD::~ZENTRendererDD()
{
    // Everything below is for a renderer destroyed with its pass still open, for instance when an
    // exception skipped end. Each step catches its own failures so that leavePass is reached;
    // otherwise the section would stay entered and other threads' passes would wait for good.
    if (m_passEnded) {
        return;
    }
    try {
        ZENTRenderTarget* target = getRenderTarget();
        const ZENTString text = ZENTString(u"ZENTExceptionRendererDDEndNotCalled: ")
            + (target != nullptr ? getRunTimeTypeName(typeid(*target)) : ZENTString(u"null"));
        // The exception is not thrown, only logged with the target's run-time type and deleted by
        // the logging call.
        zentLogWarningAndDelete(new ZENTExceptionRendererDDEndNotCalled(text.getWideString()));
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
    }
    if (ZENTRenderTarget* target = getRenderTarget()) {
        try {
            target->unlockRenderSurface();
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        } catch (...) {
        }
    }
    leavePass();
}

// Must run once for each successful begin, since it leaves the section that begin entered. It runs
// inside destructors, hence the catch for everything.
void ZENTRendererDD::leavePass() noexcept
{
    setRenderTarget(nullptr);
    m_surface = nullptr;
    m_pixels = nullptr;
    m_passEnded = true;
    try {
        s_drawingSection->leave();
    } catch (ZENTException* e) {
        zentLogWarningAndDelete(e);
    } catch (...) {
    }
}

void ZENTRendererDD::begin(ZENTRenderTarget* target)
{
    if (target == nullptr) {
        throw new ZENTRendererExceptionMissingRenderTarget;
    }
    // Held until end; given back here when the surface cannot be locked.
    struct Entered {
        ZENTCriticalSection* section;
        bool keep = false;
        ~Entered()
        {
            if (!keep) {
                try {
                    section->leave();
                } catch (ZENTException* e) {
                    zentLogWarningAndDelete(e);
                }
            }
        }
    };
    s_drawingSection->enter();
    Entered entered { s_drawingSection.get() };
    // If this throws, only the section has to be given back, which the guard does. From the next
    // line on the surface is locked too, so the catch block below must unlock it.
    target->lockRenderSurface();
    try {
        ZENTRenderSurface* surface = target->getRenderSurface();
        if (surface == nullptr) {
            throw new ZENTExceptionRenderTargetMissingSurface;
        }
        m_pixels = surface->getPixels();
        // The pitch is in bytes and a pixel takes four, so a pitch of 2560 is 640 words. Rows may
        // be padded beyond the visible width, so stepping from row to row must use this value and
        // not m_width.
        m_wordsPerRow = surface->getPitch() / 4;
        m_width = surface->getSize().getdX();
        m_height = surface->getSize().getdY();
        // Never beyond the pixels the lock gave.
        if (auto* ddSurface = dynamic_cast<ZENTRenderSurfaceDD*>(surface)) {
            const outside::ddraw::DDSURFACEDESC2& locked = ddSurface->getSurfaceDescription();
            // Compared in 64 bits because the locked size is unsigned and m_width is signed. A
            // surface that reports 800 pixels with 640 locked is drawn 640 wide.
            m_width = static_cast<std::int32_t>(std::min<std::int64_t>(m_width, locked.dwWidth));
            m_height = static_cast<std::int32_t>(std::min<std::int64_t>(m_height, locked.dwHeight));
        }
        m_surface = surface;
    } catch (...) {
        m_pixels = nullptr;
        m_surface = nullptr;
        try {
            target->unlockRenderSurface();
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
        throw;
    }
    // The pass counts as open only from here. After a failed begin m_passEnded is unchanged, so
    // the destructor does not leave a section that was already given back.
    setRenderTarget(target);
    m_passEnded = false;
    entered.keep = true;
}

void ZENTRendererDD::end()
{
    ZENTRenderTarget* target = getRenderTarget();
    // A second end throws here instead of leaving the section twice.
    if (m_passEnded || target == nullptr) {
        throw new ZENTRendererExceptionOutsideBeginEndStatements;
    }
    // Whatever fails below, the pass ends and the section is left.
    struct Leave {
        ZENTRendererDD* renderer;
        ~Leave() { renderer->leavePass(); }
    } leave { this };
    // Copied now because leavePass clears the member, and the print below still needs the surface.
    ZENTRenderSurface* surface = m_surface;
    // The pixel address holds only while the surface is locked. Clearing it first makes
    // requireTarget refuse drawing from here on.
    m_pixels = nullptr;
    target->unlockRenderSurface();
    // Printing comes after the unlock but still inside the section, so no other pass can draw
    // meanwhile. A failed print is logged and does not make end fail.
    if (surface != nullptr && surface->getPrintRequest() == 1) {
        try {
            printSurface(surface);
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
    }
}

void ZENTRendererDD::requireTarget() const
{
    if (getRenderTarget() == nullptr || m_pixels == nullptr) {
        throw new ZENTRendererExceptionOutsideBeginEndStatements;
    }
}

// Turns an optional clip into edges that satisfy 0 <= left <= right <= m_width, and likewise
// downward. On a surface 640 wide, a clip from -10 with width 50 gives 0 to 40, and one starting
// at 700 gives 640 to 640, which is empty. A negative clip size is empty too, as right is never
// allowed below left.
ZENTRendererDD::Edges ZENTRendererDD::clipEdges(const ZENTRect2* clip) const
{
    Edges edges { 0, 0, m_width, m_height };
    if (clip != nullptr) {
        // Added in 64 bits, so that a clip with a huge position and size cannot wrap round.
        const std::int64_t left = clip->getPoint().getX();
        const std::int64_t top = clip->getPoint().getY();
        const std::int64_t right = left + clip->getdX();
        const std::int64_t bottom = top + clip->getdY();
        edges.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, m_width));
        edges.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, m_height));
        edges.right = static_cast<std::int32_t>(std::clamp<std::int64_t>(right, edges.left, m_width));
        edges.bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, edges.top, m_height));
    }
    return edges;
}

void ZENTRendererDD::setPixel(const ZENTPoint2& point, std::uint32_t colour, const ZENTRect2* clip)
{
    requireTarget();
    const Edges e = clipEdges(clip);
    if (inside(point.getX(), point.getY(), e.left, e.top, e.right, e.bottom)) {
        pixel(point.getX(), point.getY()) = colour;
    }
}

// Draws with Bresenham's method, one pixel per step along the longer axis, or with a table a band
// of pixels across it shaded by distance. The final end point is not drawn: for a slanted or
// horizontal line that is the right-hand end, whichever way round the points were given, and for a
// vertical one it is the second point.
void ZENTRendererDD::drawLine(const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour,
    ZENTColourLUT* colourLUT, ZENTColourLUT* weightLUT, std::int32_t halfWidth, const ZENTRect2* clip)
{
    requireTarget();
    const bool shaded = colourLUT != nullptr || weightLUT != nullptr;
    if (!shaded) {
        halfWidth = 0;
    }
    halfWidth = std::max(halfWidth, 0);
    Edges e = clipEdges(clip);
    // Moved inward so that a band of halfWidth pixels on either side of the line does not reach
    // beyond the clip's left and top.
    e.left = std::min(e.left + halfWidth, e.right);
    e.top = std::min(e.top + halfWidth, e.bottom);
    ZENTPoint2 p1 = from;
    ZENTPoint2 p2 = to;
    if (!clipSegment(p1, p2, e.left, e.top, e.right, e.bottom)) {
        return;
    }
    // Checked after clipping, so a table of the wrong length raises no exception for a line that
    // is not visible.
    if (colourLUT != nullptr && colourLUT->getNumberOfColours() != lutLength) {
        throw new ZENTRendererExceptionInvalidColourLUTLength;
    }
    // From here on x only grows and dx is not negative; only the direction of y is left to handle.
    if (p1.getX() > p2.getX()) {
        std::swap(p1, p2);
    }
    std::int32_t x = p1.getX();
    std::int32_t y = p1.getY();
    const std::int32_t x2 = p2.getX();
    const std::int32_t y2 = p2.getY();
    const std::int32_t dx = x2 - x;
    std::int32_t dy = y2 - y;
    if ((dx == 0 && dy == 0) || x2 < 0 || x > m_width) {
        return;
    }
    std::int32_t ystep = 1;
    if (dy < 0) {
        dy = -dy;
        ystep = -1;
    }
    // The reciprocal of the line's length in 65536ths. It is computed once, so that each pixel's
    // distance costs a multiplication and a shift instead of a division.
    const auto invLength = static_cast<std::int64_t>(65536.0 / std::sqrt(double(dx) * dx + double(dy) * dy));
    std::int64_t err = (dy >> 1) - (dx >> 1);

    // The shade of a pixel dist / 128 pixels from the ideal line.
    const auto shade = [&](std::int32_t px, std::int32_t py, std::int64_t numerator) {
        // A numerator is a distance times the line's length; multiplying by 65536 / length and
        // shifting by 9 leaves 128ths of a pixel. For a vertical line of 100 pixels the factor is
        // 655, and two columns to the right 200 * 655 >> 9 = 255, just under two pixels.
        std::int64_t dist = (numerator * invLength) >> 9;
        if (dist < 0) {
            // The shift rounds down, so one column to the right of that vertical line gives 127
            // but one to the left gives -128. Taking -(dist + 1) makes both 127, and the two sides
            // are shaded alike.
            dist = -(dist + 1);
        }
        const auto index = static_cast<std::int32_t>(std::min<std::int64_t>(dist, INT32_MAX));
        std::uint32_t& target = pixel(px, py);
        // The colour table wins when both are given and replaces the pixel outright. The weight
        // table mixes the line's colour into what is already there, with weights above 255 cut to
        // 255.
        if (colourLUT != nullptr) {
            target = colourLUT->getColour(index);
        } else {
            target = blendColoursWeighted(target, colour, std::min<std::uint32_t>(weightLUT->getColour(index), 255));
        }
    };

    if (dx > dy) {
        // A value of zero or more means that y must step too. From (0, 0) to (4, 2), d starts at 0
        // and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
        std::int64_t d = 2 * std::int64_t(dy) - dx;
        while (x != x2) {
            if (!shaded) {
                pixel(x, y) = colour;
            } else {
                for (std::int32_t k = -halfWidth; k <= halfWidth; ++k) {
                    const std::int32_t py = y - k;
                    // The band may reach past the surface even though the line itself is clipped,
                    // so each of its pixels is tested.
                    if (py >= 0 && py < m_height) {
                        const std::int64_t stepped = std::int64_t(ystep) * dx;
                        shade(x, py, err + stepped * k - (stepped >> 1));
                    }
                }
            }
            if (d >= 0) {
                y += ystep;
                d += 2 * std::int64_t(dy) - 2 * std::int64_t(dx);
                // err follows the same steps without the doubling, as the line's offset times its
                // length; shade needs it in that scale.
                err += dy - dx;
            } else {
                d += 2 * std::int64_t(dy);
                err += dy;
            }
            ++x;
        }
    } else {
        // The same method with the axes exchanged. Lines at exactly 45 degrees come here as well,
        // and step in x on every row.
        std::int64_t d = 2 * std::int64_t(dx) - dy;
        while (y != y2) {
            if (!shaded) {
                pixel(x, y) = colour;
            } else {
                for (std::int32_t k = -halfWidth; k <= halfWidth; ++k) {
                    const std::int32_t px = x + k;
                    if (px >= 0 && px < m_width) {
                        shade(px, y, std::int64_t(k) * dy + err - (dy >> 1));
                    }
                }
            }
            if (d >= 0) {
                ++x;
                d += 2 * std::int64_t(dx) - 2 * std::int64_t(dy);
                err += dy - dx;
            } else {
                d += 2 * std::int64_t(dx);
                err -= dx;
            }
            y += ystep;
        }
    }
}

// Draws a horizontal or vertical line with both end points included, unlike drawLine. Coordinates
// beyond the clip are moved to its nearest pixel instead of being cut off.
void ZENTRendererDD::drawAxisAlignedLineAA(
    const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, bool blend, const ZENTRect2* clip)
{
    requireTarget();
    std::int32_t x1 = from.getX();
    std::int32_t y1 = from.getY();
    std::int32_t x2 = to.getX();
    std::int32_t y2 = to.getY();
    if (x1 != x2 && y1 != y2) {
        throw new ZENTRendererDrawLineAANonAxisAlignedCoordinates;
    }
    if (m_width <= 0 || m_height <= 0) {
        return;
    }
    const Edges e = clipEdges(clip);
    if (e.right > e.left && e.bottom > e.top) {
        x1 = std::clamp(x1, e.left, e.right - 1);
        x2 = std::clamp(x2, e.left, e.right - 1);
        y1 = std::clamp(y1, e.top, e.bottom - 1);
        y2 = std::clamp(y2, e.top, e.bottom - 1);
    }
    x1 = std::clamp(x1, 0, m_width - 1);
    x2 = std::clamp(x2, 0, m_width - 1);
    y1 = std::clamp(y1, 0, m_height - 1);
    y2 = std::clamp(y2, 0, m_height - 1);
    // The loops below count upward, so the ends are put in order after the clamping.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const auto write = [&](std::uint32_t& target) { target = blend ? blendColours(colour, target, 7) : colour; };
    // A line that is a single point takes this branch and writes one pixel.
    if (x1 == x2) {
        for (std::int32_t y = y1; y <= y2; ++y) {
            write(pixel(x1, y));
        }
    } else {
        std::uint32_t* row = &pixel(0, y1);
        for (std::int32_t x = x1; x <= x2; ++x) {
            write(row[x]);
        }
    }
}

// Both corners belong to the rectangle, so (2, 3) to (4, 3) fills three pixels.
void ZENTRendererDD::fillRectangle(
    const ZENTPoint2& topLeft, const ZENTPoint2& bottomRight, std::uint32_t colour, bool blend, const ZENTRect2* clip)
{
    requireTarget();
    const Edges e = clipEdges(clip);
    std::int32_t x1 = topLeft.getX();
    std::int32_t y1 = topLeft.getY();
    std::int32_t x2 = bottomRight.getX();
    std::int32_t y2 = bottomRight.getY();
    // Corners in the wrong order, or a rectangle wholly beside the clip,
    // fill nothing.
    if (x1 > x2 || y1 > y2 || x2 < e.left || x1 >= e.right || y2 < e.top || y1 >= e.bottom) {
        return;
    }
    x1 = std::max(x1, e.left);
    y1 = std::max(y1, e.top);
    // The clip's right and bottom lie outside it, so the last pixel that may be filled is one
    // less. An empty clip leaves x2 or y2 one below its start, and nothing is filled.
    x2 = std::min(x2, e.right - 1);
    y2 = std::min(y2, e.bottom - 1);
    // The alpha byte is forced to full: 0x00112233 is filled as 0xFF112233.
    const std::uint32_t fill = colour | opaque;
    for (std::int32_t y = y1; y <= y2; ++y) {
        std::uint32_t* row = &pixel(0, y);
        if (blend) {
            for (std::int32_t x = x1; x <= x2; ++x) {
                row[x] = blendColours(fill, row[x], 7);
            }
        } else {
            std::fill(row + x1, row + x2 + 1, fill);
        }
    }
}

void ZENTRendererDD::plotEllipsePoints(
    std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y, std::uint32_t colour, const Edges& e)
{
    // Mirrors one point of a quarter into all four, in 64 bits because a centre near the integer
    // limits plus a radius would overflow. Where x or y is 0 two mirrored points coincide, which
    // does no harm as the colour is overwritten and not blended.
    const std::int64_t xs[2] = { std::int64_t(cx) + x, std::int64_t(cx) - x };
    const std::int64_t ys[2] = { std::int64_t(cy) + y, std::int64_t(cy) - y };
    for (const std::int64_t px : xs) {
        for (const std::int64_t py : ys) {
            if (px >= e.left && px < e.right && py >= e.top && py < e.bottom) {
                pixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)) = colour;
            }
        }
    }
}

// Traces one quarter from (rx, 0) to the top with integers only; err tells on which side of the
// true curve the current point lies. For radii of 2 and 2 it plots (2, 0), (1, 1) and (0, 2).
void ZENTRendererDD::drawEllipse(
    const ZENTPoint2& centre, const ZENTSize2& radii, std::uint32_t colour, const ZENTRect2* clip)
{
    requireTarget();
    const Edges e = clipEdges(clip);
    const std::int64_t rx = radii.getdX();
    const std::int64_t ry = radii.getdY();
    const std::int64_t a2 = rx * rx;
    const std::int64_t b2 = ry * ry;
    std::int64_t x = rx;
    std::int64_t y = 0;
    std::int64_t err = 0;
    std::int64_t stepY = a2 >> 1;
    std::int64_t stepX = -(b2 * rx + (b2 >> 1));
    std::int64_t limit = b2 * rx;
    std::int64_t acc = 0;
    const auto plot = [&] {
        plotEllipsePoints(
            centre.getX(), centre.getY(), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour, e);
    };
    // The steep part: y moves on every pass and x only when err turns positive. acc is a2 * y and
    // limit is b2 * x, so the loop ends where the curve reaches 45 degrees.
    do {
        plot();
        ++y;
        stepY += a2;
        err += stepY;
        acc += a2;
        if (err > 0) {
            --x;
            stepX += b2;
            err += stepX;
            limit -= b2;
        }
    } while (acc < limit);
    // The flat part, where x moves on every pass and y only when err turns negative. Going on with
    // the steep rule here would leave gaps between the pixels.
    do {
        plot();
        --x;
        stepX += b2;
        err += stepX;
        if (err < 0) {
            ++y;
            stepY += a2;
            err += stepY;
        }
    } while (x >= 0);
}

void ZENTRendererDD::drawCircle(
    const ZENTPoint2& centre, std::int32_t radius, std::uint32_t colour, const ZENTRect2* clip)
{
    drawEllipse(centre, ZENTSize2(radius, radius), colour, clip);
}

void ZENTRendererDD::drawRectangleOutline(const ZENTPoint2& corner, const ZENTPoint2& oppositeCorner,
    std::uint32_t colour, bool blend, std::uint32_t /*secondColour*/, const ZENTRect2* clip)
{
    // The two missing corners. Each corner lies on two of the four lines, so with blending it is
    // blended twice.
    const ZENTPoint2 a(oppositeCorner.getX(), corner.getY());
    const ZENTPoint2 b(corner.getX(), oppositeCorner.getY());
    drawAxisAlignedLineAA(corner, a, colour, blend, clip);
    drawAxisAlignedLineAA(corner, b, colour, blend, clip);
    drawAxisAlignedLineAA(oppositeCorner, a, colour, blend, clip);
    drawAxisAlignedLineAA(oppositeCorner, b, colour, blend, clip);
}

// Expects x and y to be at or beyond the clip's left and top, as only right and bottom are tested.
// drawText returns earlier when that does not hold.
void ZENTRendererDD::fillBackground(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
    const Edges& e, bool blend, std::uint32_t colour, std::uint32_t alpha)
{
    const std::uint32_t background = colour | opaque;
    for (std::int32_t row = y; row < y + height && row < e.bottom; ++row) {
        for (std::int32_t column = x; column < x + width && column < e.right; ++column) {
            std::uint32_t& target = pixel(column, row);
            if (!blend) {
                target = background;
            } else if (alpha == 0xFF) {
                target = blendColours(background, target, 7);
            } else {
                // Two steps: the blended background is worked out first, then mixed into the pixel
                // by alpha, so a smaller alpha fades the whole box.
                target = blendColoursWeighted(target, blendColours(background, target, 7), std::min(alpha, 255u));
            }
        }
    }
    // Only a fully opaque box has a shadow.
    if (alpha != 0xFF) {
        return;
    }
    // The shadow lies just below and right of the box; it may leave the
    // clip, but never the surface.
    const auto shadow = [&](std::int32_t px, std::int32_t py) {
        if (inside(px, py, 0, 0, m_width, m_height)) {
            std::uint32_t& target = pixel(px, py);
            target = blend ? blendColours(shadowColour, target, 7) : shadowColour;
        }
    };
    // A box at (10, 10) of 20 by 8 gets its shadow on row 18 from column 10 to 29, and on column
    // 30 from row 10 to 17. The pixel where the two would meet is left alone.
    for (std::int32_t column = x; column < x + width; ++column) {
        shadow(column, y + height);
    }
    for (std::int32_t row = y; row < y + height; ++row) {
        shadow(x + width, row);
    }
}

void ZENTRendererDD::drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification,
    ZENTFont* font, bool drawBackground, bool blendBackground, std::uint32_t backgroundColour, std::uint32_t alpha,
    const ZENTRect2* clip, std::uint32_t tabWidth)
{
    requireTarget();
    if (text.getLength() == 0 || font == nullptr) {
        return;
    }
    const Edges e = clipEdges(clip);
    const TextExtent extent = measure(text, *font, tabWidth);
    const std::int32_t clipWidth = e.right - e.left;
    // Limited to the clip's width before justifying. Right-justified text 300 pixels wide at x =
    // 100 in a clip from 0 to 100 starts at 0 this way; with its full width it would start at -200
    // and be refused below.
    const auto width = static_cast<std::int32_t>(std::min<std::uint32_t>(extent.width, std::uint32_t(clipWidth)));
    const auto height = static_cast<std::int32_t>(std::min<std::uint32_t>(extent.height, INT32_MAX));
    const std::int32_t x = justify(point.getX(), justification, width);
    const std::int32_t y = point.getY();
    // Text must start inside the clip, or nothing is drawn at all. The code below therefore only
    // has to watch the right and bottom edges.
    if (x < e.left || x > e.right || y < e.top || y > e.bottom) {
        return;
    }
    if (drawBackground) {
        // The box is cut at the clip's edge, and drawn before the glyphs so that they lie on top
        // of it.
        const std::int32_t boxWidth = std::int64_t(x) + width < e.right ? width : e.right - x;
        const std::int32_t boxHeight = std::int64_t(y) + height < e.bottom ? height : e.bottom - y;
        fillBackground(x, y, boxWidth, boxHeight, e, blendBackground, backgroundColour, alpha);
    }

    const auto fontHeight = static_cast<std::int32_t>(std::min<std::uint32_t>(font->getHeight(), INT32_MAX));
    const std::uint32_t t = tabStop(*font, tabWidth);
    // Each glyph surface is locked once for the whole text. Measuring asked
    // the font for every glyph already, so a font that draws its glyphs on
    // first use has drawn them all and locks none of its surfaces below.
    std::vector<std::unique_ptr<ZENTRenderSurfaceLock>> locks(font->getNumberOfSurfaces());
    std::uint32_t p = 0;
    std::int64_t lineOffset = 0;
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        // Only whole lines are drawn, and a line must end before the clip's bottom. With a bottom
        // of 100, a font height of 20 and y = 60, the first line is drawn and the second, which
        // would end at 100, stops the loop.
        if (std::int64_t(y) + lineOffset + fontHeight >= e.bottom) {
            break;
        }
        const char16_t c = text.getCharacter(i);
        if (c == newLine) {
            p = 0;
            lineOffset += fontHeight;
            continue;
        }
        if (c == tab) {
            p = nextTabStop(p, t);
            continue;
        }
        std::uint32_t index = 0;
        ZENTRect2 glyph;
        font->getGlyph(c, &index, &glyph);
        const std::int32_t gw = std::max(glyph.getdX(), 0);
        ZENTRenderSurface* glyphs = font->getSurface(index);
        // A glyph that does not fit whole is left out, but the pen still moves on below, so the
        // rest of the line stays out too until a newline sets the pen back.
        if (glyphs != nullptr && std::int64_t(x) + p + gw < e.right) {
            // The font may name a surface beyond the count taken before the loop. Growing the
            // vector moves the pointers and keeps the locks already held.
            if (index >= locks.size()) {
                locks.resize(index + 1);
            }
            if (!locks[index]) {
                locks[index] = std::make_unique<ZENTRenderSurfaceLock>(glyphs);
            }
            const std::uint32_t* source = glyphs->getPixels();
            const std::ptrdiff_t sourceRow = glyphs->getPitch() / 4;
            const std::int32_t gx = glyph.getPoint().getX();
            const std::int32_t gy = glyph.getPoint().getY();
            // Only the part of the glyph's rectangle that the glyph surface holds.
            const std::int32_t columns = std::min(gw, glyphs->getSize().getdX() - gx);
            // Rows are limited to the font height, which the test at the top of the loop showed to
            // fit. With the width test this keeps every write inside the clip without testing each
            // pixel.
            const std::int32_t rows = std::min({ glyph.getdY(), fontHeight, glyphs->getSize().getdY() - gy });
            const auto top = static_cast<std::int32_t>(y + lineOffset);
            const auto left = static_cast<std::int32_t>(x + std::int64_t(p));
            // A negative position would read before the start of the glyph surface.
            if (gx >= 0 && gy >= 0) {
                for (std::int32_t row = 0; row < rows; ++row) {
                    const std::uint32_t* from = source + (gy + row) * sourceRow + gx;
                    std::uint32_t* to = &pixel(left, top + row);
                    for (std::int32_t column = 0; column < columns; ++column) {
                        const std::uint32_t g = from[column];
                        // Black marks the background of a glyph, whatever its alpha byte:
                        // 0xFF000000 is skipped and the pixel beneath stays.
                        if ((g & 0x00FFFFFFu) == 0) {
                            continue;
                        }
                        // At full alpha the glyph's own pixel is copied as it is; otherwise it is
                        // mixed into the target by alpha. The text's colour thus comes from the
                        // font.
                        to[column] = alpha == 0xFF ? g : blendColoursWeighted(to[column], g, std::min(alpha, 255u));
                    }
                }
            }
        }
        p += static_cast<std::uint32_t>(gw);
    }
}

// Needs no open pass, since it touches no pixels. The width is not limited to a clip as in
// drawText, so for long text the rectangle can be wider than the box drawn there.
void ZENTRendererDD::measureText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification,
    ZENTFont* font, ZENTRect2& result, std::uint32_t tabWidth)
{
    if (text.getLength() == 0 || font == nullptr) {
        // justify is not reached for empty text, so the value is checked here; a wrong
        // justification raises the same exception with or without text.
        if (justification > 2) {
            throw new ZENTRendererExceptionInvalidTextJustification;
        }
        // The empty result lies at (0, 0), not at the given point.
        result.set(ZENTPoint2(0, 0), ZENTSize2(0, 0));
        return;
    }
    const TextExtent extent = measure(text, *font, tabWidth);
    const auto width = static_cast<std::int32_t>(std::min<std::uint32_t>(extent.width, INT32_MAX));
    const auto height = static_cast<std::int32_t>(std::min<std::uint32_t>(extent.height, INT32_MAX));
    result.set(ZENTPoint2(justify(point.getX(), justification, width), point.getY()), ZENTSize2(width, height));
}

// Blocks the calling thread until the next vertical blank begins. It uses DirectDraw entry 0
// whatever the current target, and needs no open pass.
void ZENTRendererDD::waitForVerticalBlank()
{
    // The wait's result does not matter: a failed wait only draws sooner.
    (void)getDirectDraw(0)->WaitForVerticalBlank(outside::ddraw::DDWAITVB_BLOCKBEGIN, nullptr);
}
