// ZENTRenderSurfaceDD: the object, creation and release, locking, pixel
// access and the colour fills.
#include "ZENTRenderSurfaceDD.h"

#include "ZENTRenderWarning.h"
#include "ZENTRendererDD.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dd = outside::ddraw;

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// Leaves the surface's critical section when the scope ends.
class SectionExit {
public:
    explicit SectionExit(ZENTRenderSurfaceDD& surface)
        : m_surface(surface)
    {
    }
    ~SectionExit()
    {
        try {
            m_surface.leaveCriticalSection();
        } catch (ZENTException* e) {
            delete e; // the section was entered by this scope: a failure here is the platform's alone
        }
    }
    SectionExit(const SectionExit&) = delete;
    SectionExit& operator=(const SectionExit&) = delete;

private:
    ZENTRenderSurfaceDD& m_surface;
};

dd::DDSURFACEDESC2 emptyDescription()
{
    dd::DDSURFACEDESC2 description;
    description.dwSize = sizeof description;
    return description;
}

// A refused colour fill is a warning in the system log, never an exception.
void logBlitFailure()
{
    zentLogWarningAndDelete(new ZENTExceptionRenderSurfaceBlitFail);
}

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

ZENTRenderSurfaceDD::ZENTRenderSurfaceDD()
    : m_description(emptyDescription())
{
}

ZENTRenderSurfaceDD::~ZENTRenderSurfaceDD()
{
    destroy();
}

void ZENTRenderSurfaceDD::enterCriticalSection()
{
    m_criticalSection.enter();
}

void ZENTRenderSurfaceDD::leaveCriticalSection()
{
    m_criticalSection.leave();
}

void ZENTRenderSurfaceDD::create()
{
    // What a new renderer opens must be open before any surface exists.
    ZENTRendererDD::openAdaptersOfNewRenderer();

    enterCriticalSection();
    SectionExit exit(*this);
    if (m_directDrawSurface != nullptr) {
        destroy();
    }
    m_description = emptyDescription();
    switch (getSurfaceDomain()) {
    case domainPrimary:
    case domainSecondPrimary:
        createPrimary(getSurfaceDomain() == domainSecondPrimary ? 1 : 0);
        break;
    case domainOffscreen:
    case domainSecondOffscreen:
        createOffscreen(getSurfaceDomain() == domainSecondOffscreen ? 1 : 0);
        break;
    default:
        throw new ZENTExceptionRenderSurfaceCreateFail;
    }

    // The surface stays held when its depth is wrong: destroy or the
    // destructor releases it.
    dd::DDPIXELFORMAT format;
    format.dwSize = sizeof format;
    if (dd::FAILED(m_directDrawSurface->GetPixelFormat(&format)) || format.dwRGBBitCount != 32) {
        throw new ZENTExceptionRenderSurfaceInvalidBitDepth;
    }
}

void ZENTRenderSurfaceDD::createPrimary(std::uint32_t adapter)
{
    m_description.dwFlags = dd::DDSD_CAPS;
    m_description.ddsCaps.dwCaps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_VIDEOMEMORY;
    dd::IDirectDraw7* directDraw = ZENTRendererDD::getDirectDraw(adapter);
    if (dd::FAILED(directDraw->CreateSurface(&m_description, &m_directDrawSurface, nullptr))) {
        m_description.ddsCaps.dwCaps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_SYSTEMMEMORY;
        if (dd::FAILED(directDraw->CreateSurface(&m_description, &m_directDrawSurface, nullptr))) {
            m_directDrawSurface = nullptr;
            throw new ZENTExceptionRenderSurfaceCreateFail;
        }
    }
    // A primary surface is the screen, whatever size was set before.
    m_directDrawSurface->GetSurfaceDesc(&m_description);
    setSize(ZENTSize2(static_cast<int>(m_description.dwWidth), static_cast<int>(m_description.dwHeight)));
}

void ZENTRenderSurfaceDD::createOffscreen(std::uint32_t adapter)
{
    m_description.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH;
    m_description.ddsCaps.dwCaps = dd::DDSCAPS_OFFSCREENPLAIN;
    m_description.dwWidth = static_cast<dd::DWORD>(getSize().getdX());
    m_description.dwHeight = static_cast<dd::DWORD>(getSize().getdY());
    switch (getMemoryPlacement()) {
    case placementVideo:
        m_description.ddsCaps.dwCaps |= dd::DDSCAPS_VIDEOMEMORY;
        break;
    case placementSystem:
        m_description.ddsCaps.dwCaps |= dd::DDSCAPS_SYSTEMMEMORY;
        break;
    case placementEither:
        break;
    default:
        throw new ZENTExceptionRenderSurfaceInvalidRAMSource;
    }
    dd::IDirectDraw7* directDraw = ZENTRendererDD::getDirectDraw(adapter);
    if (dd::FAILED(directDraw->CreateSurface(&m_description, &m_directDrawSurface, nullptr))) {
        m_directDrawSurface = nullptr;
        throw new ZENTExceptionRenderSurfaceCreateFail;
    }
    clear();
}

void ZENTRenderSurfaceDD::destroy()
{
    enterCriticalSection();
    SectionExit exit(*this);
    if (m_directDrawSurface == nullptr) {
        return;
    }
    // Holding the section while locked means this thread locked it: end
    // that pixel access, so that the section is not left entered for good.
    if (getIsLocked()) {
        m_directDrawSurface->Unlock(nullptr);
        setIsLocked(false);
        leaveCriticalSection();
    }
    m_directDrawSurface->Release();
    m_directDrawSurface = nullptr;
    m_description = emptyDescription();
}

void ZENTRenderSurfaceDD::lock()
{
    enterCriticalSection();
    dd::DDSURFACEDESC2 locked = emptyDescription();
    // No wait flag: a surface the blitter is busy with fails at once.
    if (m_directDrawSurface == nullptr || dd::FAILED(m_directDrawSurface->Lock(nullptr, &locked, 0, nullptr))) {
        leaveCriticalSection();
        throw new ZENTExceptionRenderSurfaceLockFail;
    }
    m_description = locked;
    setIsLocked(true);
}

void ZENTRenderSurfaceDD::unlock()
{
    // Entered for the check: a thread that does not hold the lock waits here
    // until the holder has unlocked, and then finds the surface unlocked.
    enterCriticalSection();
    SectionExit exit(*this);
    if (!getIsLocked()) {
        throw new ZENTExceptionRenderSurfaceUnlockFail;
    }
    const bool unlocked = m_directDrawSurface != nullptr && dd::SUCCEEDED(m_directDrawSurface->Unlock(nullptr));
    setIsLocked(false);
    leaveCriticalSection(); // the entry of the lock
    if (!unlocked) {
        throw new ZENTExceptionRenderSurfaceUnlockFail;
    }
}

void ZENTRenderSurfaceDD::requireLocked() const
{
    if (!getIsLocked()) {
        throw new ZENTExceptionRenderSurfaceUnlocked;
    }
}

std::uint32_t* ZENTRenderSurfaceDD::getPixels()
{
    requireLocked();
    return static_cast<std::uint32_t*>(m_description.lpSurface);
}

std::int32_t ZENTRenderSurfaceDD::getPitch()
{
    requireLocked();
    return m_description.lPitch;
}

const dd::DDSURFACEDESC2& ZENTRenderSurfaceDD::getSurfaceDescription()
{
    requireLocked();
    return m_description;
}

void ZENTRenderSurfaceDD::colourFill(const dd::RECT* rectangle, std::uint32_t fillColour)
{
    bool filled = false;
    {
        enterCriticalSection();
        SectionExit exit(*this);
        dd::DDBLTFX effects;
        effects.dwSize = sizeof effects;
        effects.dwFillColor = fillColour;
        // The colour fill alone, without the wait flag: it fails rather than
        // stalls on a busy blitter.
        dd::RECT destination = rectangle != nullptr ? *rectangle : dd::RECT {};
        filled = m_directDrawSurface != nullptr
            && dd::SUCCEEDED(m_directDrawSurface->Blt(
                rectangle != nullptr ? &destination : nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL, &effects));
    }
    if (!filled) {
        logBlitFailure();
    }
}

void ZENTRenderSurfaceDD::clear()
{
    colourFill(nullptr, opaqueBlack);
}

void ZENTRenderSurfaceDD::clear(std::uint32_t colour)
{
    colourFill(nullptr, colour | opaqueBlack);
}

void ZENTRenderSurfaceDD::fillRectangle(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour)
{
    const std::int64_t right = std::int64_t { point.getX() } + extent.getdX();
    const std::int64_t bottom = std::int64_t { point.getY() } + extent.getdY();
    if (!fitsInt32(right) || !fitsInt32(bottom)) {
        logBlitFailure(); // no surface reaches that far
        return;
    }
    const dd::RECT rectangle { point.getX(), point.getY(), static_cast<std::int32_t>(right),
        static_cast<std::int32_t>(bottom) };
    colourFill(&rectangle, colour | opaqueBlack);
}

void ZENTRenderSurfaceDD::drawFrame(const ZENTRect2& outer, const ZENTRect2& inner, std::uint32_t colour)
{
    struct Corner {
        std::int64_t x;
        std::int64_t y;
    };
    // Corners 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
    auto cornersOf = [](const ZENTRect2& r, Corner(&c)[4]) {
        const std::int64_t x = r.getPoint().getX();
        const std::int64_t y = r.getPoint().getY();
        const std::int64_t dx = r.getSize().getdX();
        const std::int64_t dy = r.getSize().getdY();
        c[0] = { x, y };
        c[1] = { x, y + dy };
        c[2] = { x + dx, y + dy };
        c[3] = { x + dx, y };
    };
    Corner a[4];
    Corner b[4];
    cornersOf(outer, a);
    cornersOf(inner, b);

    // Top-left and bottom-right of each piece, going round the frame.
    const Corner pieces[8][2] = {
        { { a[0].x, a[0].y }, { b[0].x, b[0].y } }, // top-left corner
        { { a[0].x, b[0].y }, { b[1].x, b[1].y } }, // left side
        { { a[0].x, b[1].y }, { b[1].x, a[1].y } }, // bottom-left corner
        { { b[1].x, b[1].y }, { b[2].x, a[1].y } }, // bottom side
        { { b[2].x, b[2].y }, { a[2].x, a[2].y } }, // bottom-right corner
        { { b[3].x, b[3].y }, { a[2].x, b[2].y } }, // right side
        { { b[3].x, a[3].y }, { a[2].x, b[3].y } }, // top-right corner
        { { b[0].x, a[3].y }, { b[3].x, b[3].y } }, // top side
    };
    const std::int64_t width = getSize().getdX();
    const std::int64_t height = getSize().getdY();
    for (const auto& piece : pieces) {
        const std::int64_t left = std::max<std::int64_t>(piece[0].x, 0);
        const std::int64_t top = std::max<std::int64_t>(piece[0].y, 0);
        const std::int64_t right = std::min(piece[1].x, width);
        const std::int64_t bottom = std::min(piece[1].y, height);
        if (right - left > 0 && bottom - top > 0) {
            fillRectangle(ZENTPoint2(static_cast<int>(left), static_cast<int>(top)),
                ZENTSize2(static_cast<int>(right - left), static_cast<int>(bottom - top)), colour);
        }
    }
}
