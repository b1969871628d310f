// A device's frame: clearing, the scene, the present into the device
// window's place on its display, and the copy of the screen.
#include "D3D9Internal.h"

#include "Display.h"
#include "WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace outside::d3d9 {
namespace {

constexpr DWORD clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

// Rectangles of windows and presents are kept well inside 32 bits, so that
// moving them onto a screen cannot overflow.
constexpr std::int64_t coordinateLimit = std::int64_t { 1 } << 28;

template <class Rectangle> bool isReasonable(const Rectangle& r)
{
    return std::max({ std::llabs(r.left), std::llabs(r.top), std::llabs(r.right), std::llabs(r.bottom) })
        < coordinateLimit;
}

display::Rect toRect(const RECT& r)
{
    return display::Rect { r.left, r.top, r.right, r.bottom };
}

// The screen a device's window shows on and its client area there: the
// window stand-in's answer, or the whole display of the adapter.
struct Place {
    std::shared_ptr<display::PixelBuffer> screen;
    display::Rect client;
};

std::optional<Place> placeOf(const DeviceCore& core)
{
    std::uint32_t index = core.adapter;
    std::optional<display::Rect> client;
    if (const auto placed = display::getWindowPlacement(core.deviceWindow)) {
        index = placed->display;
        client = placed->client;
    }
    display::Display* shown = display::getDisplay(index);
    std::shared_ptr<display::PixelBuffer> screen = shown != nullptr ? shown->getFramebuffer() : nullptr;
    if (!screen || screen->getBitsPerPixel() != 32) {
        return std::nullopt;
    }
    const display::Rect area = client.value_or(screen->getBounds());
    return Place { std::move(screen), area };
}

} // namespace

display::Rect clippedViewport(const D3DVIEWPORT9& viewport, const display::PixelBuffer& target)
{
    const std::int64_t right = std::int64_t { viewport.X } + viewport.Width;
    const std::int64_t bottom = std::int64_t { viewport.Y } + viewport.Height;
    return display::Rect { static_cast<std::int32_t>(std::min<std::int64_t>(viewport.X, target.getWidth())),
        static_cast<std::int32_t>(std::min<std::int64_t>(viewport.Y, target.getHeight())),
        static_cast<std::int32_t>(std::min<std::int64_t>(right, target.getWidth())),
        static_cast<std::int32_t>(std::min<std::int64_t>(bottom, target.getHeight())) };
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rectangles, DWORD flags, DWORD colour, float z, DWORD stencil)
{
    if (count != 0 || rectangles != nullptr || flags == 0 || (flags & ~clearFlags) != 0) {
        return D3DERR_INVALIDCALL;
    }
    const bool target = (flags & D3DCLEAR_TARGET) != 0;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    std::lock_guard lock(m_core->mutex);
    if (depth && (!m_core->depth || !(z >= 0.0f && z <= 1.0f))) {
        return D3DERR_INVALIDCALL;
    }
    Pixels& back = *m_core->backBuffer;
    const display::Rect area = clippedViewport(m_core->state.viewport, *back.buffer);
    if (target) {
        std::lock_guard pixels(back.buffer->getMutex());
        if (back.locked) {
            return D3DERR_INVALIDCALL;
        }
        if (!area.isEmpty()) {
            display::fillRect(*back.buffer, area, colour);
        }
    }
    if (depth && !area.isEmpty()) {
        display::PixelBuffer& buffer = *m_core->depth->buffer;
        std::lock_guard pixels(buffer.getMutex());
        display::fillRect(buffer, area, static_cast<std::uint32_t>(std::lround(z * 65535.0f)));
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    std::lock_guard lock(m_core->mutex);
    if (m_core->inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_core->inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    std::lock_guard lock(m_core->mutex);
    if (!m_core->inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_core->inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(
    const RECT* source, const RECT* destination, HWND overrideWindow, const void* dirtyRegion)
{
    if (overrideWindow != nullptr || dirtyRegion != nullptr || (source != nullptr && !isReasonable(*source))
        || (destination != nullptr && !isReasonable(*destination))) {
        return D3DERR_INVALIDCALL;
    }
    // No device lock: the window stand-in answers the placement under locks
    // of its own, and the back buffer has its own lock.
    Pixels& back = *m_core->backBuffer;
    display::Rect from = back.buffer->getBounds();
    if (source != nullptr) {
        // A source reaching past the back buffer is cut to it: the renderer
        // presents its surface's size from a back buffer of the client
        // area's, and what there is maps onto the whole destination.
        from = toRect(*source);
        if (from.isEmpty()) {
            return D3DERR_INVALIDCALL;
        }
        from.left = std::max(from.left, 0);
        from.top = std::max(from.top, 0);
        from.right = std::min(from.right, back.buffer->getWidth());
        from.bottom = std::min(from.bottom, back.buffer->getHeight());
        if (from.isEmpty()) {
            return D3D_OK; // nothing of the back buffer to show
        }
    }
    const std::optional<Place> place = placeOf(*m_core);
    if (!place) {
        return D3DERR_DEVICELOST;
    }
    // The destination is in client coordinates.
    display::Rect to = place->client;
    if (!isReasonable(place->client)) {
        return D3DERR_INVALIDCALL;
    }
    if (destination != nullptr) {
        to = toRect(*destination);
        to.left += place->client.left;
        to.right += place->client.left;
        to.top += place->client.top;
        to.bottom += place->client.top;
    }
    if (from.isEmpty() || to.isEmpty()) {
        return D3DERR_INVALIDCALL;
    }
    BufferPairLock pixels(*back.buffer, *place->screen);
    if (back.locked) {
        return D3DERR_INVALIDCALL;
    }
    // Whoever has the screen open (a DirectDraw lock) finishes first.
    if (!place->screen->waitForNoDirectAccess(pixels.second(), screenWait)) {
        return D3DERR_WASSTILLDRAWING;
    }
    return display::copyRectClipped(*place->screen, to, place->client, *back.buffer, from) ? D3D_OK
                                                                                           : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    if (swapChain != 0 || destination == nullptr || D3D9Factory::owner(*destination) != m_core) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::GetFrontBufferData)) {
        return E_FAIL;
    }
    display::Display* shown = display::getDisplay(m_core->adapter);
    const std::shared_ptr<display::PixelBuffer> screen = shown != nullptr ? shown->getFramebuffer() : nullptr;
    if (!screen || screen->getBitsPerPixel() != 32) {
        return D3DERR_DEVICELOST;
    }
    Pixels& to = *D3D9Factory::pixels(*destination);
    if (to.buffer->getWidth() != screen->getWidth() || to.buffer->getHeight() != screen->getHeight()
        || to.buffer->getBitsPerPixel() != 32) {
        return D3DERR_INVALIDCALL;
    }
    BufferPairLock pixels(*to.buffer, *screen);
    if (to.locked) {
        return D3DERR_INVALIDCALL;
    }
    if (!screen->waitForNoDirectAccess(pixels.second(), screenWait)) {
        return D3DERR_WASSTILLDRAWING;
    }
    display::copyRect(*to.buffer, to.buffer->getBounds(), *screen, screen->getBounds());
    return D3D_OK;
}

} // namespace outside::d3d9
