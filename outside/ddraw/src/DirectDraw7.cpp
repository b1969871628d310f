// The DirectDraw object of one display: cooperative level, surface
// creation and the vertical-blank wait.
#include "DDrawInternal.h"

#include "Display.h"
#include "PixelBuffer.h"

namespace outside::ddraw {
namespace {

// Off-screen rows are padded as a driver aligns them: to 64 bytes, plus one
// spare block, so a pitch is always wider than the row.
std::int32_t offscreenPitch(std::int32_t width, int bitsPerPixel)
{
    const std::int64_t row = static_cast<std::int64_t>(width) * (bitsPerPixel / 8);
    return static_cast<std::int32_t>(((row + 63) & ~std::int64_t { 63 }) + 64);
}

} // namespace

IDirectDraw7::IDirectDraw7(std::uint32_t display)
    : m_display(display)
{
}

HRESULT IDirectDraw7::SetCooperativeLevel(void* window, DWORD flags)
{
    if (flags != DDSCL_NORMAL) {
        return DDERR_UNSUPPORTED; // windowed use only: no exclusive or full-screen mode
    }
    if (shouldFail(Call::CooperativeLevel)) {
        return DDERR_GENERIC;
    }
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface7** surface, void* outer)
{
    if (description == nullptr || surface == nullptr || outer != nullptr
        || description->dwSize != sizeof(DDSURFACEDESC2) || (description->dwFlags & DDSD_CAPS) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    const DWORD caps = description->ddsCaps.dwCaps;
    const DWORD memory = caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY);
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    const bool offscreen = (caps & DDSCAPS_OFFSCREENPLAIN) != 0;
    if (primary == offscreen || memory == (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) {
        return DDERR_INVALIDPARAMS;
    }
    display::Display* shown = display::getDisplay(m_display);
    if (shown == nullptr) {
        return DDERR_NODISPLAY; // the display was detached
    }
    std::shared_ptr<display::PixelBuffer> framebuffer = shown->getFramebuffer();
    if (!framebuffer) {
        return DDERR_NODISPLAY;
    }

    if (primary) {
        // Any size asked is ignored: a primary surface is the screen.
        if (shouldFail(memory == DDSCAPS_SYSTEMMEMORY ? Call::CreatePrimarySystem : Call::CreatePrimaryVideo)) {
            return memory == DDSCAPS_SYSTEMMEMORY ? DDERR_OUTOFMEMORY : DDERR_OUTOFVIDEOMEMORY;
        }
        *surface
            = new IDirectDrawSurface7(std::move(framebuffer), shown, caps | (memory == 0 ? DDSCAPS_VIDEOMEMORY : 0));
        return DD_OK;
    }

    if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
        return DDERR_INVALIDPARAMS;
    }
    // The callers' sizes are signed: a "negative" width arrives as a huge one.
    const auto width = static_cast<std::int32_t>(description->dwWidth);
    const auto height = static_cast<std::int32_t>(description->dwHeight);
    if (width <= 0 || height <= 0) {
        return DDERR_INVALIDPARAMS;
    }
    const int bits = framebuffer->getBitsPerPixel();
    // Either memory will do: video memory first, then system memory.
    DWORD placed = memory;
    if (memory != DDSCAPS_SYSTEMMEMORY) {
        if (!shouldFail(Call::CreateOffscreenVideo)) {
            placed = DDSCAPS_VIDEOMEMORY;
        } else if (memory == DDSCAPS_VIDEOMEMORY) {
            return DDERR_OUTOFVIDEOMEMORY;
        } else {
            placed = DDSCAPS_SYSTEMMEMORY;
        }
    }
    if (placed == DDSCAPS_SYSTEMMEMORY && shouldFail(Call::CreateOffscreenSystem)) {
        return DDERR_OUTOFMEMORY;
    }
    std::shared_ptr<display::PixelBuffer> pixels
        = display::PixelBuffer::make(width, height, bits, offscreenPitch(width, bits));
    if (!pixels) {
        return placed == DDSCAPS_VIDEOMEMORY ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
    }
    *surface = new IDirectDrawSurface7(std::move(pixels), nullptr, DDSCAPS_OFFSCREENPLAIN | placed);
    return DD_OK;
}

HRESULT IDirectDraw7::WaitForVerticalBlank(DWORD flags, void* event)
{
    if (flags != DDWAITVB_BLOCKBEGIN) {
        return DDERR_UNSUPPORTED;
    }
    display::Display* shown = display::getDisplay(m_display);
    if (shown == nullptr) {
        return DDERR_NODISPLAY;
    }
    shown->waitForVerticalBlank();
    return DD_OK;
}

} // namespace outside::ddraw
