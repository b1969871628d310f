#pragma once

// The plain types, flags and result codes of the DirectDraw stand-in: the
// subset the 2-D back end uses, under the names it uses. The values are this
// stand-in's own; nothing here meets the original platform's binaries.

#include <cstdint>

namespace outside::ddraw {

using DWORD = std::uint32_t;
using HRESULT = std::int32_t;
using BOOL = int;

// Results: 0 is success, every failure is negative.
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_GENERIC = -1;
inline constexpr HRESULT DDERR_INVALIDPARAMS = -2; // a missing or malformed argument
inline constexpr HRESULT DDERR_INVALIDRECT = -3; // empty, or not inside its surface
inline constexpr HRESULT DDERR_OUTOFMEMORY = -4;
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = -5;
inline constexpr HRESULT DDERR_SURFACEBUSY = -6; // locked, or its drawing context is out
inline constexpr HRESULT DDERR_SURFACELOST = -7; // must be created again
inline constexpr HRESULT DDERR_NOTLOCKED = -8;
inline constexpr HRESULT DDERR_WASSTILLDRAWING = -9; // the blitter is busy with the surface
inline constexpr HRESULT DDERR_UNSUPPORTED = -10;
inline constexpr HRESULT DDERR_NODISPLAY = -11; // no such display device
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = -12; // surfaces of different depths

inline bool FAILED(HRESULT result)
{
    return result < 0;
}
inline bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    bool operator==(const GUID&) const = default;
};

// Left and top included, right and bottom excluded.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Surface description fields in use (DDSURFACEDESC2::dwFlags).
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x10;
inline constexpr DWORD DDSD_LPSURFACE = 0x20;

// Surface capabilities (DDSCAPS2::dwCaps).
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x1;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x2;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x4;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x8;

// Pixel format flags (DDPIXELFORMAT::dwFlags).
inline constexpr DWORD DDPF_RGB = 0x1;

// Blit flags.
inline constexpr DWORD DDBLT_COLORFILL = 0x1; // fill with DDBLTFX::dwFillColor
inline constexpr DWORD DDBLT_WAIT = 0x2; // wait while the blitter is busy

inline constexpr DWORD DDSCL_NORMAL = 0x1; // the only cooperative level: windowed
inline constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1; // return when the blank begins

// Which devices an enumeration reports besides the primary one.
inline constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1;
inline constexpr DWORD DDENUM_DETACHEDSECONDARYDEVICES = 0x2;
// What an enumeration callback answers.
inline constexpr BOOL DDENUMRET_CANCEL = 0;
inline constexpr BOOL DDENUMRET_OK = 1;

struct DDPIXELFORMAT {
    DWORD dwSize = 0; // set by the caller to sizeof (DDPIXELFORMAT)
    DWORD dwFlags = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
};

struct DDSURFACEDESC2 {
    DWORD dwSize = 0; // set by the caller to sizeof (DDSURFACEDESC2)
    DWORD dwFlags = 0; // which fields hold values (DDSD_…)
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    std::int32_t lPitch = 0; // bytes from one row to the next
    void* lpSurface = nullptr; // pixel (0, 0), while locked
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize = 0; // set by the caller to sizeof (DDBLTFX)
    DWORD dwFillColor = 0;
};

// A surface's drawing context: a read view of its pixels while it is out.
struct SurfaceDC {
    const std::uint8_t* bits = nullptr; // pixel (0, 0)
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    int bitsPerPixel = 0;
};
using HDC = const SurfaceDC*;

} // namespace outside::ddraw
