#pragma once

// The DirectDraw 7 stand-in: display devices found by enumeration, one
// DirectDraw object per device, and 32-bit surfaces in memory. A primary
// surface shows the display's framebuffer (outside/display) at the display's
// size; an off-screen surface has pixels of its own. Colour fills, copies and
// stretches run synchronously on the calling thread, so the blitter is never
// left busy (a busy blitter can be simulated, DDrawTesting.h).
//
// Ownership: reference counted. Creation hands out one reference; Release
// drops one and deletes the object at zero. A surface keeps its pixels, and
// a primary surface its display's framebuffer of the time, alive.
//
// Threads: every call may come from any thread. A surface's pixels are
// written by one party at a time: between Lock and Unlock (or GetDC and
// ReleaseDC) its owner writes them directly, and blits involving it fail as
// busy. Blits between surfaces of different displays are allowed.
//
// Lost surfaces: a primary surface is lost once its display changes size or
// depth; any surface can be marked lost for tests. A lost surface refuses
// locks and blits until it is created again (a new surface).

#include "DDrawExport.h"
#include "DDrawTypes.h"

#include <atomic>
#include <memory>

namespace outside::display {
class Display;
class PixelBuffer;
} // namespace outside::display

namespace outside::ddraw {

class IDirectDrawSurface7;
struct DDrawFactory; // makes the objects; inside the library only

// The reference count of the stand-in's objects: one reference at creation,
// the object deleted when the last is released.
template <class Derived> class ReferenceCounted {
public:
    std::uint32_t AddRef() { return ++m_references; }
    // Drops one reference; returns the number left (the object is gone at 0).
    std::uint32_t Release()
    {
        const std::uint32_t left = --m_references;
        if (left == 0) {
            delete static_cast<Derived*>(this);
        }
        return left;
    }

protected:
    ReferenceCounted() = default;
    ~ReferenceCounted() = default;

private:
    std::atomic<std::uint32_t> m_references { 1 };
};

class OUTSIDE_DDRAW_API IDirectDraw7 : public ReferenceCounted<IDirectDraw7> {
public:
    IDirectDraw7(const IDirectDraw7&) = delete;
    IDirectDraw7& operator=(const IDirectDraw7&) = delete;

    // Only the normal (windowed) level; any window handle, null included.
    HRESULT SetCooperativeLevel(void* window, DWORD flags);

    // Makes a surface from the description's capabilities (and width and
    // height, for an off-screen surface): a primary surface in video or
    // system memory, or an off-screen surface in video, system or either
    // memory. `outer` must be null.
    HRESULT CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface7** surface, void* outer);

    // Blocks until the display's next vertical blank begins.
    HRESULT WaitForVerticalBlank(DWORD flags, void* event);

    // The display this object drives (0 for the first).
    std::uint32_t getDisplayIndex() const { return m_display; }

private:
    friend struct DDrawFactory;
    friend class ReferenceCounted<IDirectDraw7>;
    explicit IDirectDraw7(std::uint32_t display);
    ~IDirectDraw7() = default;

    const std::uint32_t m_display;
};

class OUTSIDE_DDRAW_API IDirectDrawSurface7 : public ReferenceCounted<IDirectDrawSurface7> {
public:
    IDirectDrawSurface7(const IDirectDrawSurface7&) = delete;
    IDirectDrawSurface7& operator=(const IDirectDrawSurface7&) = delete;

    // Size, pitch, pixel format and capabilities (no pixel address).
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* description);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format);

    // The whole surface only (rectangle null). Fails at once when the surface
    // is busy: already locked, its drawing context out, or the blitter busy.
    HRESULT Lock(RECT* rectangle, DDSURFACEDESC2* description, DWORD flags, void* event);
    HRESULT Unlock(RECT* rectangle);

    // DDBLT_COLORFILL: fills the destination rectangle (null: the whole
    // surface) with effects->dwFillColor. Otherwise copies the source
    // rectangle (null: the whole source) onto the destination rectangle
    // (null: the whole surface), one to one or stretched. Rectangles must be
    // non-empty and inside their surfaces: nothing is clipped.
    HRESULT Blt(RECT* destination, IDirectDrawSurface7* source, RECT* sourceRectangle, DWORD flags, DDBLTFX* effects);

    // A read view of the pixels; the surface counts as locked until ReleaseDC.
    HRESULT GetDC(HDC* context);
    HRESULT ReleaseDC(HDC context);

private:
    friend class IDirectDraw7;
    friend struct DDrawFactory;
    friend class ReferenceCounted<IDirectDrawSurface7>;
    IDirectDrawSurface7(std::shared_ptr<display::PixelBuffer> pixels, display::Display* shows, DWORD caps);
    ~IDirectDrawSurface7();

    // Who has the pixels open: the lock holder or the drawing context.
    enum class Access { None, Locked, DrawingContext };
    HRESULT open(Access kind); // DDERR_SURFACEBUSY when already open
    bool close(Access kind); // false when not open that way

    bool getIsLost() const;
    void describe(DDSURFACEDESC2& description) const;

    const std::shared_ptr<display::PixelBuffer> m_pixels;
    display::Display* const m_display; // the display a primary surface shows; null off-screen
    const DWORD m_caps;
    std::atomic<bool> m_lost { false };
    Access m_open = Access::None; // guarded by the pixels' mutex
    SurfaceDC m_dc;
};

// The callback of an enumeration: a device's GUID (null for the primary
// display driver), its description and driver name; DDENUMRET_OK asks for
// the next device, DDENUMRET_CANCEL stops.
using DDENUMCALLBACKEXA = BOOL (*)(GUID* guid, const char* description, const char* driverName, void* context);

// Reports the display devices in the platform's order: the primary display
// driver "display" (no GUID) when the platform lists one, then
// "\\.\DISPLAY1", "\\.\DISPLAY2" … each with its GUID; the secondary devices
// only with DDENUM_ATTACHEDSECONDARYDEVICES (every headless display is
// attached, none detached).
OUTSIDE_DDRAW_API HRESULT DirectDrawEnumerateExA(DDENUMCALLBACKEXA callback, void* context, DWORD flags);

// A DirectDraw object for the device of the GUID, or for the primary display
// when the GUID is null.
OUTSIDE_DDRAW_API HRESULT DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw);

// The GUID the enumeration gives display n.
OUTSIDE_DDRAW_API GUID getDisplayGuid(std::uint32_t display);

} // namespace outside::ddraw
