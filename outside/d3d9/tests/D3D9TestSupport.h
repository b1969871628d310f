#pragma once

// What the Direct3D stand-in's tests share: a fixture that configures the
// displays and undoes every change, a holder that releases references, and
// helpers for devices, surfaces and screen pixels.

#include "D3D9.h"
#include "D3D9Testing.h"
#include "Display.h"
#include "WinDisplayInfo.h"
#include "WindowGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace d3dtest {

using namespace outside::d3d9;
namespace display = outside::display;

// Holds one reference and releases it.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* object)
        : m_object(object)
    {
    }
    // The source is emptied so that two holders never release the same reference. Declaring the
    // moves also removes copying, which would need an AddRef.
    Ref(Ref&& other) noexcept
        : m_object(other.m_object)
    {
        other.m_object = nullptr;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        // Without this test a move onto itself would release the object and lose the pointer.
        if (this != &other) {
            reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }
    ~Ref() { reset(); }
    void reset()
    {
        if (m_object != nullptr) {
            m_object->Release();
            m_object = nullptr;
        }
    }
    // Gives a creating call the address to fill. Whatever is held goes first, as the call would
    // overwrite the pointer and leak its reference.
    T** out()
    {
        reset();
        return &m_object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// The presentation the 3-D renderer asks for: windowed, copied, the window's
// client size, a 16-bit depth buffer and a lockable back buffer.
inline D3DPRESENT_PARAMETERS rendererParameters(HWND window = nullptr)
{
    D3DPRESENT_PARAMETERS p;
    p.Windowed = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.hDeviceWindow = window;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    // Direct3D 9 lets a back buffer be locked only with this flag, and readAll and paint work by
    // locking.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return p;
}

class D3D9StandIn : public ::testing::Test {
protected:
    D3D9StandIn()
        : m_d3d(Direct3DCreate9(D3D_SDK_VERSION))
    {
    }
    ~D3D9StandIn() override
    {
        clearFailures();
        display::setWindowGeometryQuery(nullptr);
        outside::win::setDisplayDescription(outside::win::DisplayDescription {});
    }

    // The assertion returns from this function only: a refused configuration marks the test
    // failed, but the caller runs on.
    static void configure(std::vector<display::Screen> screens, int bits = 32)
    {
        display::Configuration c;
        c.screens = std::move(screens);
        c.bitsPerPixel = bits;
        ASSERT_TRUE(display::configureDisplays(c));
    }

    // A screen whose rows are wider than its pixels, to catch pitch mistakes.
    static display::Screen paddedScreen(std::int32_t width, std::int32_t height)
    {
        display::Screen s { width, height };
        // Width 64 gives 4 * 64 + 32 = 288 bytes a row. Code that steps by 256 lands 8 pixels
        // short on the second row.
        s.pitchBytes = 4 * width + 32;
        return s;
    }

    // ASSERT macros need a void function, so a failed creation is only recorded here and a caller
    // that can't go on must test the Ref.
    Ref<IDirect3DDevice9> device(UINT adapter = 0, HWND window = nullptr, D3DDEVTYPE type = D3DDEVTYPE_HAL)
    {
        D3DPRESENT_PARAMETERS p = rendererParameters(window);
        Ref<IDirect3DDevice9> d;
        EXPECT_EQ(m_d3d->CreateDevice(adapter, type, window, D3DCREATE_MIXED_VERTEXPROCESSING, &p, d.out()), D3D_OK);
        return d;
    }

    // GetBackBuffer adds a reference, which the returned Ref gives back.
    static Ref<IDirect3DSurface9> backBuffer(IDirect3DDevice9* d)
    {
        Ref<IDirect3DSurface9> s;
        EXPECT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, s.out()), D3D_OK);
        return s;
    }

    static Ref<IDirect3DSurface9> plainSurface(IDirect3DDevice9* d, UINT w, UINT h, D3DFORMAT format = D3DFMT_X8R8G8B8)
    {
        Ref<IDirect3DSurface9> s;
        EXPECT_EQ(d->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, s.out(), nullptr), D3D_OK);
        return s;
    }

    // All pixels of a 32-bit surface, packed, top row first.
    static std::vector<std::uint32_t> readAll(IDirect3DSurface9* s)
    {
        D3DSURFACE_DESC d;
        EXPECT_EQ(s->GetDesc(&d), D3D_OK);
        D3DLOCKED_RECT locked;
        std::vector<std::uint32_t> out;
        if (s->LockRect(&locked, nullptr, 0) != D3D_OK) {
            ADD_FAILURE() << "lock failed";
            return out;
        }
        for (UINT y = 0; y < d.Height; ++y) {
            // Pitch is signed, so the offset is worked out in ptrdiff_t, not in the unsigned type
            // of y.
            const auto* row
                = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
            for (UINT x = 0; x < d.Width; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                out.push_back(p);
            }
        }
        EXPECT_EQ(s->UnlockRect(), D3D_OK);
        return out;
    }

    // Writes pixel (x, y) = f(x, y) over the whole 32-bit surface.
    static void paint(IDirect3DSurface9* s, const std::function<std::uint32_t(std::int32_t, std::int32_t)>& f)
    {
        D3DSURFACE_DESC d;
        ASSERT_EQ(s->GetDesc(&d), D3D_OK);
        D3DLOCKED_RECT locked;
        // A failed lock ends the function here, before pBits is used.
        ASSERT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < d.Height; ++y) {
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
            for (UINT x = 0; x < d.Width; ++x) {
                const std::uint32_t p = f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                std::memcpy(row + 4 * x, &p, 4);
            }
        }
        ASSERT_EQ(s->UnlockRect(), D3D_OK);
    }

    // What display n shows, packed, top row first.
    static display::Display::Picture screen(std::uint32_t n = 0)
    {
        const auto picture = display::getDisplay(n)->capture();
        // A failed capture is recorded and becomes an empty picture, so callers should check its
        // size before indexing.
        EXPECT_TRUE(picture);
        return picture.value_or(display::Display::Picture {});
    }

    // Fills display n's framebuffer with f(x, y).
    static void paintScreen(std::uint32_t n, const std::function<std::uint32_t(std::int32_t, std::int32_t)>& f)
    {
        const std::shared_ptr<display::PixelBuffer> fb = display::getDisplay(n)->getFramebuffer();
        // Held for the whole fill, so f runs under the framebuffer's mutex and shouldn't take it
        // again.
        std::lock_guard lock(fb->getMutex());
        for (std::int32_t y = 0; y < fb->getHeight(); ++y) {
            for (std::int32_t x = 0; x < fb->getWidth(); ++x) {
                const std::uint32_t p = f(x, y);
                // Four bytes a pixel: this fits the 32-bit depth that configure sets by default.
                std::memcpy(fb->getRow(y) + 4 * x, &p, 4);
            }
        }
    }

    Ref<IDirect3D9> m_d3d;
};

} // namespace d3dtest
