// Fuzz harness for the texture loader: the input is a whole bitmap file,
// loaded from a private temporary file onto a device of a small headless
// display, at the file's size and at a fixed size. Whatever loads must have
// the size asked for.
#include "D3D9.h"
#include "D3DX9.h"
#include "Display.h"
#include "OutsidePath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace outside::d3d9;

struct Setup {
    IDirect3DDevice9* device = nullptr;
    std::string nativePath;
    std::u16string path;

    Setup()
    {
        outside::display::Configuration configuration;
        configuration.screens[0].width = 32;
        configuration.screens[0].height = 32;
        outside::display::configureDisplays(configuration);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p;
        p.Windowed = 1;
        if (d3d == nullptr
            || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device) != D3D_OK) {
            std::abort();
        }
        d3d->Release();
        nativePath
            = (std::filesystem::temp_directory_path() / ("d3dx_texture_fuzz_" + std::to_string(::getpid()) + ".bmp"))
                  .string();
        const std::string drive = outside::path::toDriveForm(nativePath);
        path.assign(drive.begin(), drive.end());
    }
    ~Setup()
    {
        std::error_code ignored;
        std::filesystem::remove(nativePath, ignored);
        device->Release();
    }
};

void loadAndCheck(Setup& setup, UINT width, UINT height)
{
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info;
    if (D3DXCreateTextureFromFileExW(setup.device, setup.path.c_str(), width, height, D3DX_DEFAULT, D3DUSAGE_DYNAMIC,
            D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture)
        != D3D_OK) {
        return;
    }
    D3DSURFACE_DESC d;
    if (texture->GetLevelDesc(0, &d) != D3D_OK || d.Width != (width != 0 ? width : info.Width)
        || d.Height != (height != 0 ? height : info.Height)) {
        std::abort();
    }
    texture->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    {
        std::ofstream out(setup.nativePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A file holds every pixel it claims, so its own size stays small.
    loadAndCheck(setup, 0, 0);
    loadAndCheck(setup, 7, 5);
    return 0;
}
