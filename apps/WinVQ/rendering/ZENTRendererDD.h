#pragma once

// The DirectDraw back end of the 2-D renderer, which the class factory
// hands out for "ZENTRenderer". It draws by software, pixel by pixel with
// integer arithmetic, into the locked 32-bit pixels of the target's
// surface: single pixels, Bresenham lines (shaded through a colour look-up
// table when one is given), clamped horizontal and vertical lines, ellipse
// outlines, rectangle fills and bitmap-font text. A surface whose print
// request is 1 is printed when its pass ends.
//
// Every drawing pass of the process holds one process-wide critical section
// from begin to end, so a pass of the user-interface thread and one of the
// render thread never overlap; a thread that holds it may begin a further
// pass (widgets draw into temporary targets inside their own pass). Lock
// order: the drawing section first, the target's mutex second. A renderer is
// used by one thread at a time.
//
// Clip rectangles are cut to the surface, so no operation writes outside
// the pixels it was given whatever the caller passes.
//
// Class-wide, it keeps one
// DirectDraw object per display adapter for the whole run: adapter 0 is the
// main display, adapter 1 a second display. A new renderer opens the
// adapters below getNumberOfAdapters() (adapter 0); adapter 1 opens on first
// use. Surfaces ask getDirectDraw for their adapter's object each time they
// are created.
//
// Adapters are found by enumerating the display devices and comparing each
// driver name, case-sensitively, with "\\.\DISPLAY" and the adapter number
// + 1 and, for adapter 0 only, also with "display" (the primary display
// driver); the first device in the platform's order that matches is opened.
//
// Threads: the user-interface thread and the render thread both create
// surfaces, so the slots are guarded by one process-wide lock: an adapter is
// opened once, and a request that finds it being opened waits for it. An
// adapter that cannot be opened leaves its slot empty, and the next request
// tries again. The objects are released when the program ends.

#include "ZENTCriticalSection.h"
#include "ZENTException.h"
#include "ZENTRenderer.h"
#include "ZENTSmartPointer.h"

#include "DDraw.h"

#include <cstdint>

class ZENTRenderSurface;

ZENT_DECLARE_EXCEPTION(ZENTRendererExceptionCreateFail, ZENTException, "ZENTRendererExceptionCreateFail")
ZENT_DECLARE_EXCEPTION(ZENTRendererExceptionMissingAdapter, ZENTException, "ZENTRendererExceptionMissingAdapter")
ZENT_DECLARE_EXCEPTION(
    ZENTRendererExceptionInvalidColourLUTLength, ZENTException, "ZENTRendererExceptionInvalidColourLUTLength")
ZENT_DECLARE_EXCEPTION(
    ZENTRendererDrawLineAANonAxisAlignedCoordinates, ZENTException, "ZENTRendererDrawLineAANonAxisAlignedCoordinates")
ZENT_DECLARE_EXCEPTION(
    ZENTRendererExceptionInvalidTextJustification, ZENTException, "ZENTRendererExceptionInvalidTextJustification")

// A renderer destroyed between begin and end; the text names the target's
// run-time type. Written to the log by the destructor, never thrown.
class ZENTExceptionRendererDDEndNotCalled : public ZENTException {
public:
    explicit ZENTExceptionRendererDDEndNotCalled(const char16_t* text)
        : ZENTException(text)
    {
    }
};

class ZENTRendererDD : public ZENTRenderer {
public:
    static constexpr std::uint32_t numberOfAdapterSlots = 2;

    // Opens the adapters a new renderer opens and, for the first renderer,
    // makes the drawing section through the class factory ("ZENTCriticalSection").
    ZENTRendererDD();
    // A renderer destroyed inside a pass logs
    // ZENTExceptionRendererDDEndNotCalled, unlocks the target's surface and
    // leaves the drawing section; it never throws.
    ~ZENTRendererDD() override;

    void prepare() override { }
    void release() override { }
    // Enters the drawing section, then locks the target's surface; when the
    // lock fails the section is left and the exception passes on.
    void begin(ZENTRenderTarget* target) override;
    // Unlocks the surface, prints it when it asks for that, forgets the
    // target and leaves the section. Without a begin:
    // ZENTRendererExceptionOutsideBeginEndStatements.
    void end() override;
    void setPixel(const ZENTPoint2& point, std::uint32_t colour, const ZENTRect2* clip) override;
    // A colour LUT must hold 256 colours; indices beyond either LUT are
    // clamped into it.
    void drawLine(const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, ZENTColourLUT* colourLUT,
        ZENTColourLUT* weightLUT, std::int32_t halfWidth, const ZENTRect2* clip) override;
    void drawAxisAlignedLineAA(
        const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, bool blend, const ZENTRect2* clip) override;
    // A tab moves the pen to the next multiple of tabWidth widths of "M";
    // with a tab stop of 0 it moves nothing. The background's shadow is kept
    // inside the surface, not only inside the clip.
    void drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        bool drawBackground, bool blendBackground, std::uint32_t backgroundColour, std::uint32_t alpha,
        const ZENTRect2* clip, std::uint32_t tabWidth) override;
    void drawCircle(
        const ZENTPoint2& centre, std::int32_t radius, std::uint32_t colour, const ZENTRect2* clip) override;
    void drawEllipse(
        const ZENTPoint2& centre, const ZENTSize2& radii, std::uint32_t colour, const ZENTRect2* clip) override;
    void drawRectangleOutline(const ZENTPoint2& corner, const ZENTPoint2& oppositeCorner, std::uint32_t colour,
        bool blend, std::uint32_t secondColour, const ZENTRect2* clip) override;
    // A rectangle lying wholly beside the clip fills nothing.
    void fillRectangle(const ZENTPoint2& topLeft, const ZENTPoint2& bottomRight, std::uint32_t colour, bool blend,
        const ZENTRect2* clip) override;
    void measureText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        ZENTRect2& result, std::uint32_t tabWidth) override;
    void waitForVerticalBlank() override;

    // Prints the surface's picture (see ZENTRendererDDPrint.cpp); called by
    // end with the surface unlocked and the drawing section held. Failures
    // are logged, never thrown.
    static void printSurface(ZENTRenderSurface* surface);

    // Even mix for shift 7: per channel (a x 256 - a x 2^s + b x 2^s) >> 8,
    // alpha 0xFF.
    static std::uint32_t blendColours(std::uint32_t a, std::uint32_t b, std::uint32_t shift)
    {
        std::uint32_t result = 0xFF000000u;
        for (std::uint32_t bit = 0; bit < 24; bit += 8) {
            const std::uint32_t ca = (a >> bit) & 0xFFu;
            const std::uint32_t cb = (b >> bit) & 0xFFu;
            result |= ((((ca << 8) - (ca << shift) + (cb << shift)) >> 8) & 0xFFu) << bit;
        }
        return result;
    }
    // Per channel ((255 - w) x a + w x b) >> 8, alpha 0; w is 0 to 255.
    static std::uint32_t blendColoursWeighted(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
    {
        std::uint32_t result = 0;
        for (std::uint32_t bit = 0; bit < 24; bit += 8) {
            const std::uint32_t ca = (a >> bit) & 0xFFu;
            const std::uint32_t cb = (b >> bit) & 0xFFu;
            result |= ((((255u - weight) * ca + weight * cb) >> 8) & 0xFFu) << bit;
        }
        return result;
    }

    // Holds one adapter's DirectDraw object and releases it when destroyed
    // at program end.
    class ZENTDDReleaser {
    public:
        ZENTDDReleaser() = default;
        ~ZENTDDReleaser() { release(); }
        ZENTDDReleaser(const ZENTDDReleaser&) = delete;
        ZENTDDReleaser& operator=(const ZENTDDReleaser&) = delete;

        outside::ddraw::IDirectDraw7* get() const { return m_directDraw; }
        // Takes the object's reference.
        void set(outside::ddraw::IDirectDraw7* directDraw) { m_directDraw = directDraw; }
        void release();

    private:
        outside::ddraw::IDirectDraw7* m_directDraw = nullptr;
    };

    // What the enumeration looks for and what it found: the device's GUID,
    // or none for the primary display driver.
    struct AdapterSearch {
        std::uint32_t adapter = 0;
        bool found = false;
        bool hasGuid = false;
        outside::ddraw::GUID guid;
    };

    // Opens adapter index (0 or 1); does nothing when it is open already.
    // Throws ZENTRendererExceptionMissingAdapter for an index above 1 and
    // ZENTRendererExceptionCreateFail when the enumeration fails, no device
    // matches, or the DirectDraw object cannot be made or set up.
    static void openAdapter(std::uint32_t index);
    // The adapter's DirectDraw object (not a new reference), opened first
    // when its slot is empty. An index above 1, or an adapter that stays
    // unopened, throws ZENTRendererExceptionMissingAdapter; the exceptions of
    // opening pass through.
    static outside::ddraw::IDirectDraw7* getDirectDraw(std::uint32_t index);
    // Opens the adapters that a new renderer opens: every index below
    // getNumberOfAdapters() whose slot is empty.
    static void openAdaptersOfNewRenderer();
    // Whether the slot holds an object (false for indices above 1).
    static bool getIsAdapterOpen(std::uint32_t index);

    // The enumeration's callback: takes the first device whose driver name
    // is one of the search's wanted names (context: an AdapterSearch).
    static outside::ddraw::BOOL enumerateAdapterCallback(
        outside::ddraw::GUID* guid, const char* description, const char* driverName, void* context);

    // Releases both adapters now, as the program's end does; the next
    // request opens them again. For tests that change the displays.
    static void releaseAdapters();

private:
    // The clip rectangle as edges, cut to the surface.
    struct Edges {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    void requireTarget() const;
    Edges clipEdges(const ZENTRect2* clip) const;
    std::uint32_t& pixel(std::int32_t x, std::int32_t y) { return m_pixels[std::ptrdiff_t(y) * m_wordsPerRow + x]; }
    void plotEllipsePoints(
        std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y, std::uint32_t colour, const Edges& edges);
    void fillBackground(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Edges& edges,
        bool blend, std::uint32_t colour, std::uint32_t alpha);
    // Leaves what begin took; never throws.
    void leavePass() noexcept;

    // The process-wide drawing section; made once, kept for the run.
    static ZENTSmartPointer<ZENTCriticalSection> s_drawingSection;

    ZENTRenderSurface* m_surface = nullptr; // the target's, during a pass
    std::uint32_t* m_pixels = nullptr;
    std::ptrdiff_t m_wordsPerRow = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_passEnded = true;
};
