// The Direct3D object and its devices: adapters, display modes, creation by
// device type with its presentation, injected creation failures and
// reference counts.
#include "D3D9TestSupport.h"

using namespace d3dtest;

namespace {

// The order in which the 3-D renderer tries the device types.
constexpr D3DDEVTYPE typeOrder[] = { D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF };

TEST(D3D9StandInObject, IsMadeForItsOwnSdkVersionOnly)
{
    // The raw pointer lets the test read the count that Release returns: 0 shows that creation
    // hands over exactly one reference.
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->Release(), 0u);
    // With D3D_SDK_VERSION at 31 this asks for 32, and a mismatch yields null rather than an
    // object with reduced abilities.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr);
    EXPECT_EQ(D3D_SDK_VERSION, 31u);
}

// Adds to the shared fixture the renderer's fallback from one device type to the next, so that
// tests can check which type ends up serving an adapter.
class D3D9StandInDevice : public D3D9StandIn {
protected:
    // Tries the device types in the renderer's order; the type that
    // succeeded, or none.
    std::optional<D3DDEVTYPE> createFirstAvailable(UINT adapter, Ref<IDirect3DDevice9>& made)
    {
        // Stops at the first success, so a later type is tried only once every earlier one has
        // failed for this adapter.
        for (const D3DDEVTYPE type : typeOrder) {
            // Built afresh for each attempt because CreateDevice writes into the structure,
            // filling in the back buffer's size and format; one attempt must not shape the next.
            D3DPRESENT_PARAMETERS p = rendererParameters();
            if (m_d3d->CreateDevice(adapter, type, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, made.out())
                == D3D_OK) {
                return type;
            }
            // A refused creation must leave the handle empty, even when the caller passed in one
            // that already held a device from an earlier call.
            EXPECT_FALSE(made);
        }
        return std::nullopt;
    }
};

TEST_F(D3D9StandInDevice, AdaptersAreTheConfiguredDisplaysInX8R8G8B8)
{
    // The two displays differ in size, so an answer taken from the wrong adapter shows up as 64 by
    // 48 instead of 40 by 30.
    configure({ paddedScreen(64, 48), display::Screen { 40, 30 } });
    ASSERT_EQ(m_d3d->GetAdapterCount(), 2u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 40u);
    EXPECT_EQ(mode.Height, 30u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Ordinals count from zero: two displays are adapters 0 and 1, and 2 is the first one out of
    // range.
    EXPECT_EQ(m_d3d->GetAdapterDisplayMode(2, &mode), D3DERR_INVALIDCALL);

    // Here the adapter exists but cannot be served, so both the mode query and device creation
    // report D3DERR_NOTAVAILABLE, distinct from the D3DERR_INVALIDCALL given for a bad ordinal.
    configure({ display::Screen { 64, 48 } }, 16);
    EXPECT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3DERR_NOTAVAILABLE);
    Ref<IDirect3DDevice9> none;
    D3DPRESENT_PARAMETERS p = rendererParameters();
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, none.out()),
        D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(none);
}

TEST_F(D3D9StandInDevice, WithOneDisplayAdapterZeroGetsADeviceAndAdapterOneNone)
{
    configure({ paddedScreen(64, 48) });
    ASSERT_EQ(m_d3d->GetAdapterCount(), 1u);
    Ref<IDirect3DDevice9> first;
    EXPECT_EQ(createFirstAvailable(0, first), D3DDEVTYPE_HAL);
    EXPECT_TRUE(first);
    Ref<IDirect3DDevice9> second;
    // nullopt means that all three device types were refused for the missing adapter, not just the
    // first.
    EXPECT_EQ(createFirstAvailable(1, second), std::nullopt);
    EXPECT_FALSE(second);
}

TEST_F(D3D9StandInDevice, ADeviceForNoWindowHasABackBufferOfTheDisplaysSize)
{
    configure({ paddedScreen(64, 48), display::Screen { 40, 30 } });
    D3DPRESENT_PARAMETERS p = rendererParameters();
    // An unknown format leaves the choice to CreateDevice, which must write the format it picked
    // back into p along with the size and the buffer count.
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    Ref<IDirect3DDevice9> d;
    ASSERT_EQ(m_d3d->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, d.out()), D3D_OK);
    EXPECT_EQ(p.BackBufferWidth, 40u);
    EXPECT_EQ(p.BackBufferHeight, 30u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);

    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer(d.get())->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 30u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);

    D3DDEVICE_CREATION_PARAMETERS created;
    ASSERT_EQ(d->GetCreationParameters(&created), D3D_OK);
    EXPECT_EQ(created.AdapterOrdinal, 1u);
    EXPECT_EQ(created.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(created.hFocusWindow, nullptr);
    EXPECT_EQ(created.BehaviorFlags, D3DCREATE_MIXED_VERTEXPROCESSING);
    // The automatic depth buffer covers the back buffer.
    EXPECT_TRUE(readDepth(d.get(), 39, 29));
    // Columns run from 0 to 39, so 40 is the first outside; together with the last pixel (39, 29)
    // this pins the depth buffer's width exactly.
    EXPECT_FALSE(readDepth(d.get(), 40, 0));
}

TEST_F(D3D9StandInDevice, ADeviceWindowsClientAreaSizesTheBackBufferUnlessASizeIsAsked)
{
    configure({ paddedScreen(64, 48) });
    // Only the address of this variable matters: it serves as the window handle that the query
    // below recognises.
    int window = 0;
    display::setWindowGeometryQuery([&](const void* w) -> std::optional<display::WindowPlacement> {
        if (w != &window) {
            return std::nullopt;
        }
        // The rectangle holds edges, not a size: 35 - 5 gives the width 30 and 26 - 6 the height
        // 20 expected below.
        return display::WindowPlacement { 0, display::Rect { 5, 6, 35, 26 } };
    });
    Ref<IDirect3DDevice9> placed = device(0, &window);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer(placed.get())->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 30u);
    EXPECT_EQ(desc.Height, 20u);

    // A window the window stand-in does not know is the whole display.
    int stranger = 0;
    ASSERT_EQ(backBuffer(device(0, &stranger).get())->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);

    // The window is still the known one with its 30 by 20 client area, so getting 12 by 7 shows
    // that an explicit size takes precedence.
    D3DPRESENT_PARAMETERS p = rendererParameters(&window);
    p.BackBufferWidth = 12;
    p.BackBufferHeight = 7;
    Ref<IDirect3DDevice9> sized;
    ASSERT_EQ(
        m_d3d->CreateDevice(0, D3DDEVTYPE_REF, &window, D3DCREATE_MIXED_VERTEXPROCESSING, &p, sized.out()), D3D_OK);
    ASSERT_EQ(backBuffer(sized.get())->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 12u);
    EXPECT_EQ(desc.Height, 7u);
}

TEST_F(D3D9StandInDevice, InjectedFailuresOfEachTypeMoveToTheNextAndAllThreeLeaveNoDevice)
{
    configure({ paddedScreen(64, 48) });
    struct Case {
        std::vector<Call> failing;
        std::optional<D3DDEVTYPE> expected;
    };
    // The fourth case arms a failure for the software type alone; since the hardware type is tried
    // first and succeeds, that failure must make no difference.
    const Case cases[] = {
        { {}, D3DDEVTYPE_HAL },
        { { Call::CreateDeviceHardware }, D3DDEVTYPE_SW },
        { { Call::CreateDeviceHardware, Call::CreateDeviceSoftware }, D3DDEVTYPE_REF },
        { { Call::CreateDeviceSoftware }, D3DDEVTYPE_HAL },
        { { Call::CreateDeviceHardware, Call::CreateDeviceSoftware, Call::CreateDeviceReference }, std::nullopt },
    };
    for (const Case& c : cases) {
        for (const Call call : c.failing) {
            failNext(call);
        }
        Ref<IDirect3DDevice9> d;
        EXPECT_EQ(createFirstAvailable(0, d), c.expected) << c.failing.size() << " failing";
        EXPECT_EQ(static_cast<bool>(d), c.expected.has_value());
        if (d) {
            D3DDEVICE_CREATION_PARAMETERS created;
            ASSERT_EQ(d->GetCreationParameters(&created), D3D_OK);
            // Asks the device itself for its type, so the check does not rest only on which loop
            // step returned.
            EXPECT_EQ(created.DeviceType, *c.expected);
        }
        // A failure that was armed but never met, such as the software one in the fourth case,
        // would otherwise stay pending and upset later creations.
        clearFailures();
    }

    // A failure for every call until cleared.
    failNext(Call::CreateDeviceHardware, -1);
    Ref<IDirect3DDevice9> d;
    EXPECT_EQ(createFirstAvailable(0, d), D3DDEVTYPE_SW);
    // The second identical result shows that the hardware failure is not used up by the first
    // attempt; only clearFailures brings the hardware type back.
    EXPECT_EQ(createFirstAvailable(0, d), D3DDEVTYPE_SW);
    clearFailures();
    EXPECT_EQ(createFirstAvailable(0, d), D3DDEVTYPE_HAL);
}

TEST_F(D3D9StandInDevice, PresentationsAndArgumentsItCannotServeAreRefused)
{
    configure({ paddedScreen(64, 48) });
    // Each entry alters a single field of parameters that are otherwise accepted, so a refusal can
    // be traced to that field; the index printed on failure counts from zero.
    const std::function<void(D3DPRESENT_PARAMETERS&)> changes[] = {
        [](D3DPRESENT_PARAMETERS& p) { p.Windowed = 0; },
        [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(7); },
        [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 2; },
        [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(4); },
        [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; },
        [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; },
        [](D3DPRESENT_PARAMETERS& p) { p.Flags = 0x80; },
        [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_RefreshRateInHz = 60; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        D3DPRESENT_PARAMETERS p = rendererParameters();
        changes[i](p);
        Ref<IDirect3DDevice9> d;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, d.out()),
            D3DERR_INVALIDCALL)
            << "change " << i;
        EXPECT_FALSE(d);
    }
    // These parameters are left unaltered, so the refusals below come from the other arguments: an
    // undefined device type, two vertex processing modes that exclude each other, and a null
    // parameter pointer.
    D3DPRESENT_PARAMETERS p = rendererParameters();
    Ref<IDirect3DDevice9> d;
    EXPECT_EQ(
        m_d3d->CreateDevice(0, static_cast<D3DDEVTYPE>(9), nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, d.out()),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                  D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, d.out()),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, nullptr, d.out()),
        D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInDevice, ReferencesCountAndResourcesOutliveTheirDevice)
{
    configure({ paddedScreen(64, 48) });
    // Raw pointers are used in this test because it checks the count after each AddRef and Release
    // and gives up the references in an order of its own.
    IDirect3DDevice9* d = nullptr;
    D3DPRESENT_PARAMETERS p = rendererParameters();
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &d), D3D_OK);
    EXPECT_EQ(d->AddRef(), 2u);
    EXPECT_EQ(d->Release(), 1u);

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    // 96 bytes hold three vertices at the stride of 32 set on the next line.
    ASSERT_EQ(d->CreateVertexBuffer(96, 0, 0xD2, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    ASSERT_EQ(d->SetStreamSource(0, vb, 0, 32), D3D_OK);
    // Bound, the buffer has the device's reference besides the caller's.
    EXPECT_EQ(vb->AddRef(), 3u);
    EXPECT_EQ(vb->Release(), 2u);
    // Reaching 0 while the back buffer and vertex buffer are still held shows that neither counts
    // as a reference to the device.
    EXPECT_EQ(d->Release(), 0u);

    // The device is gone; what the caller still holds works and goes alone.
    EXPECT_EQ(back->AddRef(), 2u);
    EXPECT_EQ(back->Release(), 1u);
    void* bytes = nullptr;
    // An offset and size of zero lock the whole buffer, which must still have its storage without
    // the device.
    EXPECT_EQ(vb->Lock(0, 0, &bytes, 0), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // The count was 2 before the device went, so 0 here shows that the device gave up its stream
    // reference as it was destroyed.
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(back->Release(), 0u);
}

} // namespace
