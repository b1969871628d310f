/*
 * Lets a test set up displays, open DirectDraw objects on them, create surfaces and exchange
 * pixels with them, with references released automatically. A test calls configure first, then
 * open, and passes the object to offscreen or primary, which build a descriptor with request and
 * submit it through create. Displays, display description, clock and injected failures live
 * outside the fixture and outlast a test, so the fixture's destructor resets them. Ref objects
 * local to a test body are gone before that destructor runs.
 */
#pragma once

// What the DirectDraw stand-in's tests share: a fixture that configures the
// displays and undoes every change, a holder that releases references, and
// small helpers for surfaces and pixels.

#include "DDraw.h"
#include "DDrawTesting.h"
#include "Display.h"
#include "PixelBuffer.h"
#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace ddtest {

using namespace outside::ddraw;
namespace display = outside::display;

// Holds one reference and releases it.
template <class T> class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already owns; it doesn't call AddRef.
    explicit Ref(T* object)
        : m_object(object)
    {
    }
    Ref(Ref&& other) noexcept
        : m_object(other.m_object)
    {
        // The source must forget the object, or both destructors would release the same reference.
        other.m_object = nullptr;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        // Without this check a self-move would release the object and leave the holder empty.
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
    // For functions that return an object through a pointer. The old reference is released first,
    // so it can't be overwritten and leaked, and a call that fails without writing leaves the
    // holder empty.
    T** out()
    {
        reset();
        return &m_object;
    }
    // The pointer is borrowed: the holder keeps its reference, and the caller must not release it.
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

class DDrawStandIn : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test body early, so one failed test doesn't pass its state
    // on to the next.
    ~DDrawStandIn() override
    {
        clearFailures();
        blankDisplays();
        outside::win::setDisplayDescription(outside::win::DisplayDescription {});
        display::setVerticalBlankClock(nullptr);
    }

    // The displays keep their pixels while their size and depth stay, as a
    // monitor does; what a test drew is wiped so that the next test starts
    // on black screens.
    static void blankDisplays()
    {
        for (std::uint32_t i = 0; i < display::getDisplayCount(); ++i) {
            display::Display* shown = display::getDisplay(i);
            const std::shared_ptr<display::PixelBuffer> pixels = shown ? shown->getFramebuffer() : nullptr;
            if (pixels) {
                // Held for both the fill and the change mark, so that other users of the mutex see
                // them as one step.
                std::lock_guard<std::mutex> lock(pixels->getMutex());
                display::fillRect(*pixels, pixels->getBounds(), 0);
                pixels->markChanged();
            }
        }
    }

    // A failed ASSERT returns from this function only; the calling test carries on.
    static void configure(std::vector<display::Screen> screens, int bits = 32, bool primaryNamedDisplay = false)
    {
        display::Configuration c;
        c.screens = std::move(screens);
        c.bitsPerPixel = bits;
        c.primaryNamedDisplay = primaryNamedDisplay;
        ASSERT_TRUE(display::configureDisplays(c));
    }

    static Ref<IDirectDraw7> open(const GUID* guid = nullptr)
    {
        Ref<IDirectDraw7> dd;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(DirectDrawCreateEx(guid, dd.out()), DD_OK);
        return dd;
    }

    static DDSURFACEDESC2 request(DWORD caps, std::int32_t width = 0, std::int32_t height = 0)
    {
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        // One non-zero dimension is enough to set both flags: request(caps, 16, 0) passes an
        // explicit height of 0, whereas request(caps) leaves the size out entirely.
        d.dwFlags = DDSD_CAPS | (width != 0 || height != 0 ? DDSD_WIDTH | DDSD_HEIGHT : 0);
        d.ddsCaps.dwCaps = caps;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        return d;
    }

    // Takes the descriptor by value, so whatever CreateSurface does to it stays in the copy. The
    // result is returned unchecked for tests that expect a failure.
    static HRESULT create(IDirectDraw7* dd, DDSURFACEDESC2 d, Ref<IDirectDrawSurface7>& surface)
    {
        return dd->CreateSurface(&d, surface.out(), nullptr);
    }

    static Ref<IDirectDrawSurface7> offscreen(IDirectDraw7* dd, std::int32_t w, std::int32_t h)
    {
        Ref<IDirectDrawSurface7> s;
        EXPECT_EQ(create(dd, request(DDSCAPS_OFFSCREENPLAIN, w, h), s), DD_OK);
        return s;
    }

    static Ref<IDirectDrawSurface7> primary(IDirectDraw7* dd)
    {
        Ref<IDirectDrawSurface7> s;
        // No size is given, as a primary surface takes its size from the display.
        EXPECT_EQ(create(dd, request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY), s), DD_OK);
        return s;
    }

    static DDBLTFX fillWith(DWORD colour)
    {
        DDBLTFX fx;
        fx.dwSize = sizeof fx;
        fx.dwFillColor = colour;
        return fx;
    }

    // All pixels of a 32-bit surface, packed, top row first.
    static std::vector<std::uint32_t> readAll(IDirectDrawSurface7* s)
    {
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        std::vector<std::uint32_t> out;
        // On failure the test is marked as failed and the result is empty, so callers must not
        // index it blindly.
        if (s->Lock(nullptr, &d, 0, nullptr) != DD_OK) {
            ADD_FAILURE() << "lock failed";
            return out;
        }
        for (DWORD y = 0; y < d.dwHeight; ++y) {
            // Rows are lPitch bytes apart, which can be more than 4 * dwWidth. The result has no
            // such gaps: pixel (x, y) is at y * dwWidth + x.
            const auto* row = static_cast<const std::uint8_t*>(d.lpSurface) + static_cast<std::ptrdiff_t>(y) * d.lPitch;
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                out.push_back(p);
            }
        }
        EXPECT_EQ(s->Unlock(nullptr), DD_OK);
        return out;
    }

    // Writes pixel (x, y) = f(x, y) over the whole 32-bit surface.
    template <class F> static void paint(IDirectDrawSurface7* s, F f)
    {
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
        for (DWORD y = 0; y < d.dwHeight; ++y) {
            auto* row = static_cast<std::uint8_t*>(d.lpSurface) + static_cast<std::ptrdiff_t>(y) * d.lPitch;
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                // f is called while the surface is locked, so it must not lock the same surface.
                const std::uint32_t p = f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                std::memcpy(row + 4 * x, &p, 4);
            }
        }
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    }
};

} // namespace ddtest
