#pragma once

// The Direct3D back end of the 3-D renderer, which the class factory makes
// for "ZENTRenderer3D". Every Direct3D object is process-wide: one Direct3D
// object and one device per display adapter (at most two), made by the
// first renderer that is constructed and shared by every later one, so a
// renderer is a light handle made for one task and deleted again.
//
// Adapter 0's device window is the calling thread's main window, adapter
// 1's the parent window of the second display, which the window binding
// tells through setSecondDisplayWindowLookup; a missing window is a null
// handle (the whole display). Each device is set up once with the fixed
// lighting, material and render states; a frame sets only the transforms
// and the viewport. Lost devices are not handled: results of clearing,
// scene begin and end and presenting are ignored.
//
// Threads: scenes of all renderers and threads follow one another under
// the process-wide scene lock, held from begin to end (begin leaves it
// again when it fails, end always leaves it); the target's surface lock is
// held inside it for the same time. The present lock guards the present in
// end and the clearing in clearAll, which takes no scene lock and may come
// from any thread.

#include "ZENTCriticalSection.h"
#include "ZENTException.h"
#include "ZENTMutex.h"
#include "ZENTRect2.h"
#include "ZENTRenderer3D.h"
#include "ZENTSmartPointer.h"

#include "D3D9.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(ZENTRenderer3DExceptionMissingDevice, ZENTException, "ZENTRenderer3DExceptionMissingDevice")
ZENT_DECLARE_EXCEPTION(
    ZENTRenderer3DExceptionAdapterResourceConflict, ZENTException, "ZENTRenderer3DExceptionAdapterResourceConflict")
ZENT_DECLARE_EXCEPTION(
    ZENTRenderer3DExceptionUnsupportedRenderObject, ZENTException, "ZENTRenderer3DExceptionUnsupportedRenderObject")

class ZENTRendererD3D : public ZENTRenderer3D {
public:
    static constexpr std::uint32_t numberOfDeviceSlots = 2;
    static constexpr std::uint32_t opaqueBlack = 0xFF000000u;

    // Holds one Direct3D interface and releases it once when destroyed.
    // The renderer's static one is never handed an interface, so the
    // Direct3D object and the devices live until the process ends.
    class ZENTD3DReleaser {
    public:
        ZENTD3DReleaser() = default;
        ~ZENTD3DReleaser();
        ZENTD3DReleaser(const ZENTD3DReleaser&) = delete;
        ZENTD3DReleaser& operator=(const ZENTD3DReleaser&) = delete;

        // Takes the interface's reference.
        void set(outside::d3d9::Counted* object) { m_object = object; }
        outside::d3d9::Counted* get() const { return m_object; }

    private:
        outside::d3d9::Counted* m_object = nullptr;
    };

    // The native handle of the second display's parent window, or null
    // when there is none.
    using SecondDisplayWindowLookup = void* (*)();

    // Makes the process-wide Direct3D object, devices and locks on first use.
    ZENTRendererD3D();
    ~ZENTRendererD3D() override;

    void prepare() override;
    void release() override;
    // True for adapter 0 or 1 with a device; false for every other index.
    bool hasDevice(const std::uint32_t& adapter) override;
    // Starts a scene on the device of the target surface's adapter. Throws
    // ZENTRenderer3DExceptionMissingDevice, before taking any lock, when
    // that adapter has no device.
    void begin(ZENTRenderTarget3D* target, const ZENTRect2& area, ZENTRenderPipelineTransforms* transforms) override;
    // Ends the scene and presents the back buffer's surface-sized corner
    // into the area of the device window. The locks of the scene are left
    // also when the present throws.
    void end() override;
    void finish() override;
    // Draws a render object inside the scene: nothing when it is hidden;
    // ZENTRenderer3DExceptionAdapterResourceConflict when it lives on
    // another adapter than the target's surface;
    // ZENTRenderer3DExceptionUnsupportedRenderObject (drawing nothing) for
    // a render object that is not a Direct3D indexed-triangle object. Each
    // block pair is one indexed triangle-list call; with a texture (of the
    // Direct3D kind, loaded) it modulates the vertex colour on stage 0 with
    // point sampling and is taken off stage 0 after each block. The
    // collection forms draw every object in order.
    void drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection, ZENTTexture3D* texture) override;
    void drawObject(ZENTRenderObject3D* object, ZENTTexture3D* texture) override;
    void drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection) override;
    void drawObject(ZENTRenderObject3D* object) override;
    // Clears the back and depth buffers of every device, under the present lock.
    void clearAll() override;

    // The device of an adapter below the device count that has one;
    // otherwise throws ZENTRenderer3DExceptionMissingDevice. Not a new
    // reference.
    static outside::d3d9::IDirect3DDevice9* getDevice(std::uint32_t adapter);
    // The number of adapters with a device slot (at most 2); 0 before the
    // first renderer.
    static std::uint32_t getDeviceCount();
    // The shared locks (null before the first renderer).
    static ZENTCriticalSection* getSceneLock();
    static ZENTMutex* getPresentLock();

    // Installed by the window binding; the first renderer asks it for
    // adapter 1's device window. Null (the default) means no window.
    static void setSecondDisplayWindowLookup(SecondDisplayWindowLookup lookup);
    static SecondDisplayWindowLookup getSecondDisplayWindowLookup();

    const ZENTRect2& getArea() const { return m_area; }

private:
    // The first construction's work, with the setup lock held.
    static void createDevices();
    static void setUpDevice(outside::d3d9::IDirect3DDevice9* device);
    static void clearDevice(outside::d3d9::IDirect3DDevice9* device);
    // The device of the current target's surface (throws when it has none).
    outside::d3d9::IDirect3DDevice9* currentDevice() const;

    static outside::d3d9::IDirect3D9* s_direct3D;
    static outside::d3d9::IDirect3DDevice9* s_devices[numberOfDeviceSlots];
    static std::uint32_t s_deviceCount;
    static ZENTSmartPointer<ZENTCriticalSection> s_sceneLock;
    static ZENTSmartPointer<ZENTMutex> s_presentLock;
    static ZENTD3DReleaser s_releaser;

    ZENTRect2 m_area;
};
