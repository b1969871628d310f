#pragma once

// The plain types, flags and result codes of the Direct3D stand-in: the
// subset the 3-D back end uses, under the names it uses. The values are this
// stand-in's own, except the few the renderer stores or compares itself (the
// SDK version and the two vertex format codes); nothing here meets the
// original platform's binaries.

#include <cstdint>

namespace outside::d3d9 {

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using HRESULT = std::int32_t;
using BOOL = int;
using HWND = void*; // a native window of the window stand-in; null for none
using HANDLE = void*;
using LPCWSTR = const char16_t*;

inline constexpr UINT D3D_SDK_VERSION = 31;

// Results: 0 is success, every failure is negative.
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_INVALIDCALL = -1; // a missing, malformed or unsupported argument, or the wrong state
inline constexpr HRESULT D3DERR_NOTAVAILABLE = -2; // no such adapter, device type or operation
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = -3;
inline constexpr HRESULT E_OUTOFMEMORY = -4;
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = -5; // the pixels stayed in use by another party
inline constexpr HRESULT D3DERR_DEVICELOST = -6; // the display is gone
inline constexpr HRESULT D3DXERR_INVALIDDATA = -7; // a file that is missing, unreadable or not a bitmap
inline constexpr HRESULT E_FAIL = -8;

inline bool FAILED(HRESULT result)
{
    return result < 0;
}
inline bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}

// Left and top included, right and bottom excluded.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_X8R8G8B8 = 1, // 32 bits, the top byte unused
    D3DFMT_A8R8G8B8 = 2, // 32 bits with alpha
    D3DFMT_D16 = 3, // 16-bit depth
    D3DFMT_INDEX16 = 4,
    D3DFMT_INDEX32 = 5,
    D3DFMT_VERTEXDATA = 6,
};

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_SW = 2,
    D3DDEVTYPE_REF = 3,
};

enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_SYSTEMMEM = 1,
};

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 2,
    D3DRTYPE_VERTEXBUFFER = 3,
    D3DRTYPE_INDEXBUFFER = 4,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_COPY = 1, // the only one: the back buffer is copied and kept
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
};

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_TRIANGLELIST = 1,
};

// Resource usage.
inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x4;
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;

// Lock flags.
inline constexpr DWORD D3DLOCK_DISCARD = 0x1;
inline constexpr DWORD D3DLOCK_READONLY = 0x2;

// Device creation behaviour: exactly one of the three.
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x1;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x2;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x4;

inline constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;

// What Clear clears.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// Flexible vertex formats: the components a vertex record holds, in order.
// The renderer names two combinations by their codes, 0xD2 (position,
// normal, diffuse, specular) and 0x112 (position, normal, one 2-D texture
// coordinate set).
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 1, // D3DZB_FALSE / D3DZB_TRUE
    D3DRS_CULLMODE = 2, // D3DCULL_…
    D3DRS_LIGHTING = 3, // BOOL
    D3DRS_SPECULARENABLE = 4, // BOOL
    D3DRS_COLORVERTEX = 5, // BOOL: vertex colours as the material source
    D3DRS_AMBIENT = 6, // the global ambient light, 0xAARRGGBB
};

inline constexpr DWORD D3DZB_FALSE = 0;
inline constexpr DWORD D3DZB_TRUE = 1;

enum D3DCULL : DWORD {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 1,
    D3DTS_PROJECTION = 2,
    D3DTS_WORLD = 3,
};

enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_MAGFILTER = 1,
    D3DSAMP_MINFILTER = 2,
    D3DSAMP_MIPFILTER = 3,
};

enum D3DTEXTUREFILTERTYPE : DWORD {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1, // D3DTOP_…
    D3DTSS_COLORARG1 = 2, // D3DTA_…
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 7,
};

enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

// Texture stage arguments.
inline constexpr DWORD D3DTA_DIFFUSE = 0;
inline constexpr DWORD D3DTA_CURRENT = 1;
inline constexpr DWORD D3DTA_TEXTURE = 2;
inline constexpr DWORD D3DTA_SPECULAR = 3;

enum D3DLIGHTTYPE : DWORD {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DVECTOR {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct D3DCOLORVALUE {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// Element (row, column); points are row vectors multiplied on the left.
struct D3DMATRIX {
    float m[4][4] = {};
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range = 0;
    float Falloff = 0;
    float Attenuation0 = 0;
    float Attenuation1 = 0;
    float Attenuation2 = 0;
    float Theta = 0; // inner cone angle of a spot light
    float Phi = 0; // outer cone angle
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0;
};

struct D3DVIEWPORT9 {
    DWORD X = 0;
    DWORD Y = 0;
    DWORD Width = 0;
    DWORD Height = 0;
    float MinZ = 0;
    float MaxZ = 1;
};

struct D3DDISPLAYMODE {
    UINT Width = 0;
    UINT Height = 0;
    UINT RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0; // 0: the device window's client width (filled in on return)
    UINT BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN; // X8R8G8B8, or unknown for the display's format
    UINT BackBufferCount = 0; // 0 or 1: one back buffer
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_COPY;
    HWND hDeviceWindow = nullptr; // null: the focus window
    BOOL Windowed = 0; // must be non-zero: there is no full-screen mode
    BOOL EnableAutoDepthStencil = 0;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN; // D16
    DWORD Flags = 0; // D3DPRESENTFLAG_…
    UINT FullScreen_RefreshRateInHz = 0; // must be 0
    UINT PresentationInterval = 0;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    HWND hFocusWindow = nullptr;
    DWORD BehaviorFlags = 0;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    UINT Width = 0;
    UINT Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_VERTEXDATA;
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
    DWORD FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_INDEX32;
    D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
};

struct D3DLOCKED_RECT {
    std::int32_t Pitch = 0; // bytes from one row to the next
    void* pBits = nullptr; // pixel (0, 0)
};

} // namespace outside::d3d9
