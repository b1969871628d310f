// Draws a known picture through a primary surface of a 1024 x 768 headless
// display and writes the display's snapshot to the file named by the first
// argument, for a check by an outside image reader.
#include "DDraw.h"
#include "Display.h"

#include <cstdio>
#include <cstring>

using namespace outside::ddraw;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <snapshot.bmp>\n", argv[0]);
        return 2;
    }
    outside::display::Configuration configuration;
    configuration.screens[0].width = 1024;
    configuration.screens[0].height = 768;
    configuration.screens[0].pitchBytes = 4 * 1024 + 64; // wider than a row
    if (!outside::display::configureDisplays(configuration)) {
        return 1;
    }
    IDirectDraw7* dd = nullptr;
    if (DirectDrawCreateEx(nullptr, &dd) != DD_OK) {
        return 1;
    }
    DDSURFACEDESC2 request;
    request.dwSize = sizeof request;
    request.dwFlags = DDSD_CAPS;
    request.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface7* screen = nullptr;
    DDSURFACEDESC2 locked;
    locked.dwSize = sizeof locked;
    if (dd->CreateSurface(&request, &screen, nullptr) != DD_OK || screen->Lock(nullptr, &locked, 0, nullptr) != DD_OK) {
        return 1;
    }
    // Red from x, green from y, blue from both; alpha varies and must not show.
    for (DWORD y = 0; y < locked.dwHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.lpSurface) + static_cast<std::ptrdiff_t>(y) * locked.lPitch;
        for (DWORD x = 0; x < locked.dwWidth; ++x) {
            const std::uint32_t p = ((x + y) & 0xFF) << 24 | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x * y) & 0xFF);
            std::memcpy(row + 4 * x, &p, 4);
        }
    }
    screen->Unlock(nullptr);
    const bool saved = outside::display::saveSnapshot(0, argv[1]);
    screen->Release();
    dd->Release();
    return saved ? 0 : 1;
}
