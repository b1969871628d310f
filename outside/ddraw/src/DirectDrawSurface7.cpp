// Surfaces: description, locks, drawing contexts, fills and blits.
#include "DDrawInternal.h"

#include "Display.h"
#include "PixelBuffer.h"

#include <mutex>

namespace outside::ddraw {
namespace {

// Only a null rectangle is replaced, by the whole surface. Any other passes through unchecked; an
// empty or outlying one is refused later, when fillRect or copyRect returns false and Blt answers
// DDERR_INVALIDRECT.
display::Rect toRect(const RECT* rectangle, const display::PixelBuffer& pixels)
{
    return rectangle == nullptr
        ? pixels.getBounds()
        : display::Rect { rectangle->left, rectangle->top, rectangle->right, rectangle->bottom };
}

void describeFormat(DDPIXELFORMAT& format, int bits)
{
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = static_cast<DWORD>(bits);
    format.dwRGBAlphaBitMask = 0;
    // Five bits of red, six of green, five of blue: full green alone is 0x07E0.
    if (bits == 16) {
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
    } else if (bits >= 24) {
        // 24 and 32 bits share these masks. The alpha mask stays 0 for both, so the top byte of a
        // 32-bit pixel is not described.
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
    } else {
        format.dwRBitMask = format.dwGBitMask = format.dwBBitMask = 0; // palette indices
    }
}

// Holds the mutexes of one or two pixel buffers, in an order that cannot
// deadlock against another thread taking the same pair the other way round.
class PairLock {
public:
    PairLock(std::mutex& a, std::mutex& b)
        : m_first(a, std::defer_lock)
        , m_second(b, std::defer_lock)
    {
        // Both surfaces of a blit can hold one buffer: a surface copied onto itself, or two
        // primary surfaces of one display. Its mutex must then be taken once; m_second stays
        // unowned and unlocks nothing.
        if (&a == &b) {
            m_first.lock();
        } else {
            std::lock(m_first, m_second);
        }
    }

private:
    std::unique_lock<std::mutex> m_first;
    std::unique_lock<std::mutex> m_second;
};

} // namespace

IDirectDrawSurface7::IDirectDrawSurface7(
    std::shared_ptr<display::PixelBuffer> pixels, display::Display* shows, DWORD caps)
    : m_pixels(std::move(pixels))
    , m_display(shows)
    , m_caps(caps)
{
}

// For a surface that is not open, close(Access::None) returns false without calling
// endDirectAccess, so begin and end stay paired.
IDirectDrawSurface7::~IDirectDrawSurface7()
{
    // Released while open: the pixels are no longer being written.
    close(m_open);
}

// Tests and sets m_open under one hold of the pixels' mutex, so of two threads opening the same
// surface one is refused. The mutex is dropped on return; from then on m_open keeps the others out
// until close.
HRESULT IDirectDrawSurface7::open(Access kind)
{
    std::lock_guard lock(m_pixels->getMutex());
    if (m_open != Access::None) {
        return DDERR_SURFACEBUSY;
    }
    m_open = kind;
    m_pixels->beginDirectAccess();
    return DD_OK;
}

// The kind must match what open recorded: Unlock cannot end a drawing context, nor ReleaseDC a
// lock.
bool IDirectDrawSurface7::close(Access kind)
{
    std::lock_guard lock(m_pixels->getMutex());
    if (kind == Access::None || m_open != kind) {
        return false;
    }
    m_open = Access::None;
    m_pixels->endDirectAccess();
    return true;
}

// Compares buffers, not sizes. The surface keeps its old buffer alive, so a new framebuffer cannot
// turn up at the same address and pass for it.
bool IDirectDrawSurface7::getIsLost() const
{
    // A primary surface is lost once its display has other pixels.
    return m_lost || (m_display != nullptr && m_display->getFramebuffer() != m_pixels);
}

void IDirectDrawSurface7::describe(DDSURFACEDESC2& description) const
{
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    description.dwWidth = static_cast<DWORD>(m_pixels->getWidth());
    description.dwHeight = static_cast<DWORD>(m_pixels->getHeight());
    description.lPitch = m_pixels->getPitch();
    description.lpSurface = nullptr;
    describeFormat(description.ddpfPixelFormat, m_pixels->getBitsPerPixel());
    description.ddsCaps.dwCaps = m_caps;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* description)
{
    if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC2)) {
        return DDERR_INVALIDPARAMS;
    }
    describe(*description);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format)
{
    if (format == nullptr || format->dwSize != sizeof(DDPIXELFORMAT)) {
        return DDERR_INVALIDPARAMS;
    }
    describeFormat(*format, m_pixels->getBitsPerPixel());
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Lock(RECT* rectangle, DDSURFACEDESC2* description, DWORD flags, void* event)
{
    if (rectangle != nullptr || description == nullptr || description->dwSize != sizeof(DDSURFACEDESC2)) {
        return DDERR_INVALIDPARAMS;
    }
    // Asked before shouldFail, so a call on a lost surface does not use up an injected failure.
    if (getIsLost()) {
        return DDERR_SURFACELOST;
    }
    // Fails before open, so the caller has nothing to unlock afterwards.
    if (shouldFail(Call::Lock)) {
        return DDERR_WASSTILLDRAWING;
    }
    if (const HRESULT opened = open(Access::Locked); opened != DD_OK) {
        return opened;
    }
    // Must come before the next two lines: describe overwrites dwFlags and sets lpSurface to null.
    describe(*description);
    description->dwFlags |= DDSD_LPSURFACE;
    description->lpSurface = m_pixels->getBits();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT* rectangle)
{
    if (rectangle != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    return close(Access::Locked) ? DD_OK : DDERR_NOTLOCKED;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* context)
{
    if (context == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *context = nullptr;
    if (getIsLost()) {
        return DDERR_SURFACELOST;
    }
    if (const HRESULT opened = open(Access::DrawingContext); opened != DD_OK) {
        return opened;
    }
    // Filled only once open has succeeded, so a refused second GetDC leaves the context already
    // handed out as it was.
    m_dc = SurfaceDC { m_pixels->getBits(), m_pixels->getWidth(), m_pixels->getHeight(), m_pixels->getPitch(),
        m_pixels->getBitsPerPixel() };
    *context = &m_dc;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC context)
{
    // The context is recognised by its address inside this surface. Releasing it twice fails as
    // well, since close then finds nothing open.
    return context == &m_dc && close(Access::DrawingContext) ? DD_OK : DDERR_INVALIDPARAMS;
}

HRESULT IDirectDrawSurface7::Blt(
    RECT* destination, IDirectDrawSurface7* source, RECT* sourceRectangle, DWORD flags, DDBLTFX* effects)
{
    if ((flags & ~(DDBLT_COLORFILL | DDBLT_WAIT)) != 0) {
        return DDERR_UNSUPPORTED;
    }
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    // A fill needs effects and ignores the source; a copy needs a source and ignores effects.
    // DDBLT_WAIT is accepted but changes nothing.
    if (fill ? effects == nullptr || effects->dwSize != sizeof(DDBLTFX) : source == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (getIsLost() || (!fill && source->getIsLost())) {
        return DDERR_SURFACELOST;
    }
    if (shouldFail(fill ? Call::ColourFill : Call::Blit)) {
        return DDERR_GENERIC;
    }
    const display::Rect to = toRect(destination, *m_pixels);
    if (fill) {
        // Held across both the check of m_open and the fill, so no Lock or GetDC on this surface
        // can come between them.
        std::lock_guard lock(m_pixels->getMutex());
        if (m_open != Access::None) {
            return DDERR_SURFACEBUSY;
        }
        return display::fillRect(*m_pixels, to, effects->dwFillColor) ? DD_OK : DDERR_INVALIDRECT;
    }
    const display::Rect from = toRect(sourceRectangle, *source->m_pixels);
    // Both mutexes are needed before either m_open is read, and they stay held until the copy is
    // done.
    PairLock lock(m_pixels->getMutex(), source->m_pixels->getMutex());
    if (m_open != Access::None || source->m_open != Access::None) {
        return DDERR_SURFACEBUSY;
    }
    if (m_pixels->getBitsPerPixel() != source->m_pixels->getBitsPerPixel()) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    return display::copyRect(*m_pixels, to, *source->m_pixels, from) ? DD_OK : DDERR_INVALIDRECT;
}

} // namespace outside::ddraw
