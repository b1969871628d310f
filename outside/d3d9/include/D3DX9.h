#pragma once

// The Direct3D extension functions the 3-D back end calls: the right-handed
// look-at and perspective matrices, the save of a surface rectangle to a
// bitmap file and the loading of a texture from one. Paths are UTF-16 text
// in the program's form (drive letters, backslashes) and become native
// paths through outside/path. Stateless apart from the devices they use;
// safe from any thread.

#include "D3D9.h"

namespace outside::d3d9 {

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float x_, float y_, float z_)
        : D3DVECTOR { x_, y_, z_ }
    {
    }
};

struct D3DXMATRIX : D3DMATRIX {
    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
};

// The view matrix of an eye at `eye` looking at `at` with `up` upwards, for
// row vectors: with z = normalize(eye - at), x = normalize(up × z) and
// y = z × x, the rows are (x.x, y.x, z.x, 0), (x.y, y.y, z.y, 0),
// (x.z, y.z, z.z, 0) and (-x·eye, -y·eye, -z·eye, 1). Returns out.
OUTSIDE_D3D9_API D3DXMATRIX* D3DXMatrixLookAtRH(
    D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);

// The projection of a view volume w wide and h high at the near distance n,
// reaching to the far distance f: (0, 0) = 2n/w, (1, 1) = 2n/h,
// (2, 2) = f/(n - f), (2, 3) = -1, (3, 2) = n·f/(n - f), zeros elsewhere.
// Returns out.
OUTSIDE_D3D9_API D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 1, // the only one: an uncompressed bitmap
};

struct PALETTEENTRY {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
};

struct D3DXIMAGE_INFO {
    UINT Width = 0;
    UINT Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// "Take it from the file" for sizes and levels, and "the usual" for filters.
inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFF0u;
inline constexpr DWORD D3DX_FILTER_NONE = 0x1;
inline constexpr DWORD D3DX_FILTER_POINT = 0x2;

// Writes the rectangle (null: all) of a 32-bit surface, which must lie
// inside it, to a 32-bit uncompressed bitmap file. No palette. The surface
// must not be locked.
OUTSIDE_D3D9_API HRESULT D3DXSaveSurfaceToFileW(LPCWSTR path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
    const PALETTEENTRY* palette, const RECT* rectangle);

// Makes a texture on the device from a 24- or 32-bit uncompressed bitmap
// file: 32-bit texels, a 24-bit file's with alpha 0xFF (X8R8G8B8), a 32-bit
// file's with its fourth byte as alpha (A8R8G8B8), scaled to the nearest
// texel to width x height (0 or D3DX_DEFAULT: the file's). One level
// whatever is asked; filters are taken as point sampling; no colour key.
// A missing or unreadable file gives D3DXERR_INVALIDDATA. When the source
// information is asked for, it describes the file.
OUTSIDE_D3D9_API HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR path, UINT width, UINT height,
    UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter, DWORD colourKey,
    D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette, IDirect3DTexture9** texture);

} // namespace outside::d3d9
