#pragma once

// Failure injection for the Direct3D stand-in, so that the failure paths of
// its callers can be tested, a look at a device's depth buffer, and a hook
// that sees which pixels the rasteriser covers. Process-wide; safe from any
// thread.

#include "D3D9.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace outside::d3d9 {

enum class Call {
    CreateDeviceHardware, // CreateDevice of each device type
    CreateDeviceSoftware,
    CreateDeviceReference,
    CreateVertexBuffer,
    CreateIndexBuffer,
    LockVertexBuffer,
    LockIndexBuffer,
    CreateRenderTarget,
    CreateOffscreenPlainSurface,
    CreateTexture, // also the texture D3DXCreateTextureFromFileExW makes
    LockTexture,
    GetFrontBufferData,
};

// The next `times` calls of the kind fail (times < 0: every call until
// cleared).
OUTSIDE_D3D9_API void failNext(Call call, int times = 1);
OUTSIDE_D3D9_API void clearFailures();

// The depth buffer's value at (x, y), 0 … 65535; nullopt without a depth
// buffer or outside it.
OUTSIDE_D3D9_API std::optional<std::uint16_t> readDepth(IDirect3DDevice9* device, std::int32_t x, std::int32_t y);

// Called for every run of pixels a triangle covers, before the depth test:
// row y, columns left … right inclusive. Each draw takes the hook set when it
// starts; an empty hook removes it.
using CoverageHook = std::function<void(std::int32_t y, std::int32_t left, std::int32_t right)>;
OUTSIDE_D3D9_API void setCoverageHook(CoverageHook hook);

} // namespace outside::d3d9
