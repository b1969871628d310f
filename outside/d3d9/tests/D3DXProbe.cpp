// Drives the extension functions for a check by an outside image reader.
//   d3dx_probe save <file.bmp>: paints a 64 x 48 surface with red = x,
//     green = y, blue = x xor y and saves its rectangle (8, 4, 40, 20).
//   d3dx_probe load <file.bmp> <width> <height>: loads the file as a texture
//     of that size and prints its size, then one line per texel row of
//     0xAARRGGBB words in hexadecimal. Exit 3 when the load fails.
// Paths are native; the probe passes them on in the program's drive form.
#include "D3D9.h"
#include "D3DX9.h"
#include "Display.h"
#include "OutsidePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace outside::d3d9;

namespace {

std::u16string driveForm(const char* native)
{
    const std::string text = outside::path::toDriveForm(native);
    return std::u16string(text.begin(), text.end()); // the probe's paths are ASCII
}

int save(IDirect3DDevice9* device, const char* path)
{
    IDirect3DSurface9* surface = nullptr;
    if (device->CreateOffscreenPlainSurface(64, 48, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr) != D3D_OK) {
        return 1;
    }
    D3DLOCKED_RECT locked;
    if (surface->LockRect(&locked, nullptr, 0) != D3D_OK) {
        return 1;
    }
    for (std::uint32_t y = 0; y < 48; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (std::uint32_t x = 0; x < 64; ++x) {
            const std::uint32_t p = 0xFF000000u | x << 16 | y << 8 | (x ^ y);
            std::memcpy(row + 4 * x, &p, 4);
        }
    }
    surface->UnlockRect();
    const RECT area { 8, 4, 40, 20 };
    const HRESULT saved = D3DXSaveSurfaceToFileW(driveForm(path).c_str(), D3DXIFF_BMP, surface, nullptr, &area);
    surface->Release();
    return saved == D3D_OK ? 0 : 1;
}

int load(IDirect3DDevice9* device, const char* path, UINT width, UINT height)
{
    IDirect3DTexture9* texture = nullptr;
    if (D3DXCreateTextureFromFileExW(device, driveForm(path).c_str(), width, height, D3DX_DEFAULT, D3DUSAGE_DYNAMIC,
            D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture)
        != D3D_OK) {
        return 3;
    }
    D3DSURFACE_DESC d;
    D3DLOCKED_RECT locked;
    if (texture->GetLevelDesc(0, &d) != D3D_OK || texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) {
        texture->Release();
        return 1;
    }
    std::printf("%u %u\n", d.Width, d.Height);
    for (UINT y = 0; y < d.Height; ++y) {
        const auto* row
            = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (UINT x = 0; x < d.Width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            std::printf(x == 0 ? "%08X" : " %08X", p);
        }
        std::printf("\n");
    }
    texture->UnlockRect(0);
    texture->Release();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool saving = argc == 3 && std::strcmp(argv[1], "save") == 0;
    const bool loading = argc == 5 && std::strcmp(argv[1], "load") == 0;
    if (!saving && !loading) {
        std::fprintf(stderr, "usage: %s save <file.bmp> | load <file.bmp> <width> <height>\n", argv[0]);
        return 2;
    }
    outside::display::Configuration configuration;
    configuration.screens[0].width = 64;
    configuration.screens[0].height = 48;
    if (!outside::display::configureDisplays(configuration)) {
        return 1;
    }
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p;
    p.Windowed = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    IDirect3DDevice9* device = nullptr;
    if (d3d == nullptr
        || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device) != D3D_OK) {
        return 1;
    }
    const int result = saving ? save(device, argv[2])
                              : load(device, argv[2], static_cast<UINT>(std::strtoul(argv[3], nullptr, 10)),
                                  static_cast<UINT>(std::strtoul(argv[4], nullptr, 10)));
    device->Release();
    d3d->Release();
    return result;
}
