// A device's resources and state: vertex and index buffers, render targets
// and plain surfaces with colour fills, textures, clearing, the scene, the
// stored pipeline state and the checks of the draw call.
#include "D3D9TestSupport.h"

#include <algorithm>

using namespace d3dtest;

namespace {

// Every test here starts from a fresh device that the fixture makes over two configured screens,
// and talks to it through dev(). The tests drive the device only through its Direct3D calls, then
// check the returned code and read back pixels, depth, bytes or stored state. Failures are tested
// in pairs: a refused call must also leave its out pointer, lock or stored value as the next call
// needs it. Tests of ownership take a second device from device(1).
class D3D9StandInResources : public D3D9StandIn {
protected:
    void SetUp() override
    {
        // The screens have to be configured before the device is asked for. The 64 by 48 size is
        // the one the back buffer and the first viewport are later checked against.
        configure({ paddedScreen(64, 48), display::Screen { 40, 30 } });
        m_device = device();
        // A fatal failure in SetUp keeps the test body from running, so no test calls through an
        // empty device.
        ASSERT_TRUE(m_device);
    }

    // Borrowed pointer: m_device keeps the reference, so callers must not release what they get
    // here.
    IDirect3DDevice9* dev() const { return m_device.get(); }

    Ref<IDirect3DDevice9> m_device;
};

TEST_F(D3D9StandInResources, BuffersHaveTheirByteSizesAndLockWhole)
{
    Ref<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(dev()->CreateVertexBuffer(3 * 32, D3DUSAGE_DYNAMIC, 0x112, D3DPOOL_DEFAULT, vb.out(), nullptr), D3D_OK);
    Ref<IDirect3DIndexBuffer9> ib;
    // Two triangles of three 4-byte indices each, 2 * 3 * 4 = 24 bytes.
    ASSERT_EQ(dev()->CreateIndexBuffer(2 * 12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), nullptr), D3D_OK);

    D3DVERTEXBUFFER_DESC vd;
    ASSERT_EQ(vb->GetDesc(&vd), D3D_OK);
    EXPECT_EQ(vd.Size, 96u);
    EXPECT_EQ(vd.FVF, 0x112u);
    EXPECT_EQ(vd.Usage, D3DUSAGE_DYNAMIC);
    D3DINDEXBUFFER_DESC id;
    ASSERT_EQ(ib->GetDesc(&id), D3D_OK);
    EXPECT_EQ(id.Size, 24u);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);

    // Every byte of the lock is writable and kept to the next lock.
    for (const auto& [lock, unlock, size] :
        { std::tuple { std::function<HRESULT(void**)>([&](void** p) { return vb->Lock(0, 0, p, 0); }),
              std::function<HRESULT()>([&] { return vb->Unlock(); }), 96u },
            std::tuple { std::function<HRESULT(void**)>([&](void** p) { return ib->Lock(0, 24, p, 0); }),
                std::function<HRESULT()>([&] { return ib->Unlock(); }), 24u } }) {
        void* data = nullptr;
        // The vertex buffer is locked with size 0 and the index buffer with its exact 24 bytes, so
        // both ways of asking for the whole buffer are covered.
        ASSERT_EQ(lock(&data), D3D_OK);
        auto* bytes = static_cast<std::uint8_t*>(data);
        for (UINT i = 0; i < size; ++i) {
            // Since 7 is odd and size is below 256, no two bytes of a buffer are equal even after
            // the cut to 8 bits: byte 0 is 1, byte 1 is 8, byte 95 is 666 - 512 = 154. A shifted
            // or partly kept buffer therefore shows up.
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        void* again = nullptr;
        EXPECT_EQ(lock(&again), D3DERR_INVALIDCALL); // locked once at a time
        ASSERT_EQ(unlock(), D3D_OK);
        EXPECT_EQ(unlock(), D3DERR_INVALIDCALL);
        // The pointer is fetched anew because the one from the first lock is no longer valid after
        // Unlock.
        ASSERT_EQ(lock(&data), D3D_OK);
        for (UINT i = 0; i < size; ++i) {
            ASSERT_EQ(static_cast<std::uint8_t*>(data)[i], static_cast<std::uint8_t>(i * 7 + 1));
        }
        ASSERT_EQ(unlock(), D3D_OK);
    }

    // Only whole-buffer locks.
    void* part = nullptr;
    // Bytes 32 to 63 lie well inside the 96, so the refusal is about the partial range and not
    // about the bounds.
    EXPECT_EQ(vb->Lock(32, 32, &part, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(ib->Lock(0, 12, &part, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInResources, BuffersItCannotMakeAreRefused)
{
    Ref<IDirect3DVertexBuffer9> vb;
    EXPECT_EQ(dev()->CreateVertexBuffer(0, 0, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->CreateVertexBuffer(32, 0, 0xD2, D3DPOOL_SYSTEMMEM, vb.out(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->CreateVertexBuffer(32, D3DUSAGE_RENDERTARGET, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr),
        D3DERR_INVALIDCALL);
    // The arguments are valid apart from the size, so one byte over the limit is reported as lack
    // of memory and not as an invalid call.
    EXPECT_EQ(dev()->CreateVertexBuffer(maxBufferBytes + 1, 0, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr),
        D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(vb);
    Ref<IDirect3DIndexBuffer9> ib;
    // Only the index width differs from a request that succeeds elsewhere in these tests: 16-bit
    // indices are refused, 32-bit ones accepted.
    EXPECT_EQ(dev()->CreateIndexBuffer(24, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, ib.out(), nullptr), D3DERR_INVALIDCALL);
    HANDLE shared = nullptr;
    // The handle itself is null; passing a place for one is already a request for sharing, and
    // that is refused.
    EXPECT_EQ(dev()->CreateIndexBuffer(24, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), &shared), D3DERR_INVALIDCALL);
    EXPECT_FALSE(ib);
}

TEST_F(D3D9StandInResources, InjectedBufferFailuresReachTheCaller)
{
    Ref<IDirect3DVertexBuffer9> vb;
    // failNext arms a failure for the next call of that kind only. The same creation is repeated
    // below with the same arguments and must succeed, which shows that the failure is used up and
    // leaves nothing behind.
    failNext(Call::CreateVertexBuffer);
    EXPECT_TRUE(FAILED(dev()->CreateVertexBuffer(96, 0, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr)));
    EXPECT_FALSE(vb);
    ASSERT_EQ(dev()->CreateVertexBuffer(96, 0, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr), D3D_OK);

    Ref<IDirect3DIndexBuffer9> ib;
    failNext(Call::CreateIndexBuffer);
    EXPECT_TRUE(FAILED(dev()->CreateIndexBuffer(24, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), nullptr)));
    EXPECT_FALSE(ib);
    ASSERT_EQ(dev()->CreateIndexBuffer(24, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), nullptr), D3D_OK);

    // Pointing data at itself gives it a value that is not null, so finding null after the failed
    // lock proves that Lock cleared it.
    void* data = &data;
    failNext(Call::LockVertexBuffer);
    EXPECT_TRUE(FAILED(vb->Lock(0, 0, &data, 0)));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL); // nothing was locked
    failNext(Call::LockIndexBuffer);
    // Set again because the failed vertex buffer lock has just nulled it; otherwise the check
    // below would prove nothing.
    data = &data;
    EXPECT_TRUE(FAILED(ib->Lock(0, 0, &data, 0)));
    EXPECT_EQ(data, nullptr);
    // A failed lock must not count as held, or this one would be refused as a second lock.
    EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(ib->Unlock(), D3D_OK);
}

TEST_F(D3D9StandInResources, RenderTargetsAndPlainSurfacesFillEveryPixel)
{
    Ref<IDirect3DSurface9> target;
    // The 1 before the out pointer makes the target lockable, unlike the one made with 0 whose
    // LockRect is refused in the next test.
    ASSERT_EQ(
        dev()->CreateRenderTarget(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, target.out(), nullptr), D3D_OK);
    // A width of 17 and a height of 9 keep rows and columns from being mixed up unnoticed.
    Ref<IDirect3DSurface9> plain = plainSurface(dev(), 17, 9, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(plain);

    D3DSURFACE_DESC d;
    ASSERT_EQ(target->GetDesc(&d), D3D_OK);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(d.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(d.Width, 64u);
    ASSERT_EQ(plain->GetDesc(&d), D3D_OK);
    EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(d.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(d.Height, 9u);

    for (IDirect3DSurface9* s : { target.get(), plain.get() }) {
        // The surface first gets differing values, at most 63 * 31 + 47 = 2000, so no pixel can
        // hold the fill colour before ColorFill runs.
        paint(s, [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 31 + y); });
        // The top byte 0x80 is expected back from the X8R8G8B8 target too, so a fill stores all 32
        // bits even where the format has no alpha.
        ASSERT_EQ(dev()->ColorFill(s, nullptr, 0x80123456u), D3D_OK);
        const std::vector<std::uint32_t> pixels = readAll(s);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0x80123456u; }));
    }

    // A rectangle fills just itself and must lie inside.
    const RECT part { 2, 3, 5, 4 };
    ASSERT_EQ(dev()->ColorFill(plain.get(), &part, 0xFF00FF00u), D3D_OK);
    const std::vector<std::uint32_t> pixels = readAll(plain.get());
    for (std::int32_t i = 0; i < 17 * 9; ++i) {
        // Right and bottom are exclusive: { 2, 3, 5, 4 } covers row 3, columns 2 to 4, which are
        // indices 53, 54 and 55 in the packed 17-wide pixel list.
        const bool in = i / 17 == 3 && i % 17 >= 2 && i % 17 < 5;
        ASSERT_EQ(pixels[i], in ? 0xFF00FF00u : 0x80123456u) << i;
    }
    // Right edge 18 is one past the width of 17. The rectangle is refused as a whole and not
    // clipped.
    const RECT beyond { 10, 0, 18, 2 };
    EXPECT_EQ(dev()->ColorFill(plain.get(), &beyond, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInResources, SurfacesAreRefusedWhereTheyCannotServe)
{
    Ref<IDirect3DSurface9> s;
    EXPECT_EQ(dev()->CreateRenderTarget(0, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, s.out(), nullptr),
        D3DERR_INVALIDCALL);
    // A depth format cannot be used for a colour target.
    EXPECT_EQ(
        dev()->CreateRenderTarget(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, s.out(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->CreateOffscreenPlainSurface(8, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, s.out(), nullptr),
        D3DERR_INVALIDCALL);
    // Both sides are valid numbers, so a surface this large is reported as out of memory, while
    // the zero sizes above are invalid calls.
    EXPECT_EQ(dev()->CreateOffscreenPlainSurface(1 << 20, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, s.out(), nullptr),
        D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(s);

    // An unlockable render target refuses locks, and a surface of another
    // device is not this device's to fill.
    ASSERT_EQ(dev()->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, s.out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    Ref<IDirect3DDevice9> other = device(1);
    EXPECT_EQ(other->ColorFill(s.get(), nullptr, 0), D3DERR_INVALIDCALL);
    const RECT part { 0, 0, 1, 1 };
    Ref<IDirect3DSurface9> plain = plainSurface(dev(), 4, 4);
    // The rectangle lies inside the surface, yet only whole-surface locks are accepted. The full
    // lock that follows succeeds, so the refusal left the surface unlocked.
    EXPECT_EQ(plain->LockRect(&locked, &part, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(dev()->ColorFill(plain.get(), nullptr, 0), D3DERR_INVALIDCALL); // locked
    EXPECT_EQ(plain->UnlockRect(), D3D_OK);
}

TEST_F(D3D9StandInResources, InjectedSurfaceAndTextureFailuresReachTheCaller)
{
    Ref<IDirect3DSurface9> s;
    failNext(Call::CreateRenderTarget);
    EXPECT_TRUE(
        FAILED(dev()->CreateRenderTarget(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, s.out(), nullptr)));
    EXPECT_FALSE(s);
    failNext(Call::CreateOffscreenPlainSurface);
    EXPECT_TRUE(FAILED(dev()->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, s.out(), nullptr)));
    EXPECT_FALSE(s);
    Ref<IDirect3DTexture9> t;
    failNext(Call::CreateTexture);
    EXPECT_TRUE(
        FAILED(dev()->CreateTexture(8, 8, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr)));
    EXPECT_FALSE(t);

    // The lock failure below needs a real texture, and this second attempt also shows that the
    // injected creation failure lasted for one call.
    ASSERT_EQ(
        dev()->CreateTexture(8, 8, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr), D3D_OK);
    failNext(Call::LockTexture);
    int dummy = 0;
    // Pitch and pointer start out nonzero, so the zero and null checked below must have been
    // written by the failed LockRect.
    D3DLOCKED_RECT locked { 64, &dummy };
    EXPECT_TRUE(FAILED(t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)));
    EXPECT_EQ(locked.pBits, nullptr);
    EXPECT_EQ(locked.Pitch, 0);
    EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInResources, ATextureHasOneLevelWhoseTexelsSurviveADiscardLock)
{
    Ref<IDirect3DTexture9> t;
    // Zero levels normally asks for the full mip chain, which for 20 by 10 would be five levels
    // (20, 10, 5, 2, 1 wide). Here the texture gets one level, and level 1 is out of range.
    ASSERT_EQ(
        dev()->CreateTexture(20, 10, 0, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr), D3D_OK);
    EXPECT_EQ(t->GetLevelCount(), 1u);
    D3DSURFACE_DESC d;
    ASSERT_EQ(t->GetLevelDesc(0, &d), D3D_OK);
    EXPECT_EQ(d.Width, 20u);
    EXPECT_EQ(d.Height, 10u);
    EXPECT_EQ(d.Type, D3DRTYPE_TEXTURE);
    EXPECT_EQ(t->GetLevelDesc(1, &d), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // A row takes 80 bytes but the pitch may be larger, so the rows are addressed by Pitch and
    // never as one run of 200 texels.
    ASSERT_GE(locked.Pitch, 4 * 20);
    for (int y = 0; y < 10; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 20; ++x) {
            row[x] = static_cast<std::uint32_t>(y * 100 + x);
        }
    }
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    // Direct3D lets a discard lock lose the old contents; this device keeps them, and the check
    // below depends on that.
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    const auto* row
        = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + 9 * locked.Pitch);
    // The last texel, 9 * 100 + 19 = 919, is the one most displaced if write and read disagree on
    // the pitch.
    EXPECT_EQ(row[19], 919u);
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
}

TEST_F(D3D9StandInResources, ClearSetsEveryPixelOfTheViewportAndTheDepth)
{
    Ref<IDirect3DSurface9> back = backBuffer(dev());
    ASSERT_EQ(
        dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0), D3D_OK);
    std::vector<std::uint32_t> pixels = readAll(back.get());
    // The size comes first because all_of is true for an empty list.
    ASSERT_EQ(pixels.size(), 64u * 48u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0xFF000000u; }));
    // A depth of 1.0 is stored as the largest 16-bit value, and 0.0 further down as 0.
    EXPECT_EQ(readDepth(dev(), 0, 0), 0xFFFF);
    EXPECT_EQ(readDepth(dev(), 63, 47), 0xFFFF);

    // A smaller viewport limits the clear; depth alone leaves the colour.
    const D3DVIEWPORT9 viewport { 10, 5, 20, 8, 0.0f, 1.0f };
    ASSERT_EQ(dev()->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D3D_OK);
    // The colour argument 0 must be ignored without D3DCLEAR_TARGET; otherwise the viewport would
    // read back as 0 and not as 0xFF336699.
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    pixels = readAll(back.get());
    for (std::int32_t y = 0; y < 48; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            // The viewport's x, y, width and height give 10 to 29 across (10 + 20 = 30 exclusive)
            // and 5 to 12 down (5 + 8 = 13 exclusive).
            const bool in = x >= 10 && x < 30 && y >= 5 && y < 13;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 64 + x], in ? 0xFF336699u : 0xFF000000u) << x << "," << y;
            ASSERT_EQ(readDepth(dev(), x, y), in ? 0 : 0xFFFF) << x << "," << y;
        }
    }

    // A viewport reaching past the back buffer clears up to its edge.
    const D3DVIEWPORT9 wide { 0, 0, 1024, 768, 0.0f, 1.0f };
    ASSERT_EQ(dev()->SetViewport(&wide), D3D_OK);
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    pixels = readAll(back.get());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0xFF0000FFu; }));
}

TEST_F(D3D9StandInResources, ClearRefusesWhatItCannotDo)
{
    const RECT r { 0, 0, 4, 4 };
    // The rectangle is valid, but clearing by a list of rectangles is refused; the viewport is the
    // way to limit a clear.
    EXPECT_EQ(dev()->Clear(1, &r, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Clear depth has to stay within 0 to 1.
    EXPECT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);

    D3DPRESENT_PARAMETERS p = rendererParameters();
    // This device gets no depth buffer, so it is created directly with changed parameters and not
    // taken from the fixture.
    p.EnableAutoDepthStencil = 0;
    Ref<IDirect3DDevice9> flat;
    ASSERT_EQ(
        m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, flat.out()), D3D_OK);
    EXPECT_EQ(flat->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Without a depth buffer a depth clear is refused, but the stencil flag is accepted and the
    // colour clear goes ahead.
    EXPECT_EQ(flat->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
    EXPECT_FALSE(readDepth(flat.get(), 0, 0));
    // Starts at 1 so that the D3DZB_FALSE read below must come from the device. Depth testing is
    // off by default when there is no automatic depth buffer.
    DWORD z = 1;
    ASSERT_EQ(flat->GetRenderState(D3DRS_ZENABLE, &z), D3D_OK);
    EXPECT_EQ(z, D3DZB_FALSE);

    // A back buffer its owner has locked is not cleared under it.
    Ref<IDirect3DSurface9> back = backBuffer(dev());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(back->UnlockRect(), D3D_OK);
}

TEST_F(D3D9StandInResources, ScenesBeginAndEndInPairs)
{
    EXPECT_EQ(dev()->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->BeginScene(), D3D_OK);
    // A refused second BeginScene leaves the open scene as it is and adds no nesting: one EndScene
    // closes it, and the next is refused.
    EXPECT_EQ(dev()->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->EndScene(), D3D_OK);
    EXPECT_EQ(dev()->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInResources, TheRenderersFixedStateIsStoredAsSet)
{
    DWORD value = 0;
    ASSERT_EQ(dev()->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
    EXPECT_EQ(value, D3DZB_TRUE); // on with the automatic depth buffer
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[]
        = { { D3DRS_CULLMODE, D3DCULL_NONE }, { D3DRS_ZENABLE, D3DZB_TRUE }, { D3DRS_SPECULARENABLE, 1 },
              { D3DRS_LIGHTING, 1 }, { D3DRS_COLORVERTEX, 0 }, { D3DRS_AMBIENT, 0x00202020u } };
    for (const auto& [state, set] : states) {
        ASSERT_EQ(dev()->SetRenderState(state, set), D3D_OK);
        ASSERT_EQ(dev()->GetRenderState(state, &value), D3D_OK);
        EXPECT_EQ(value, set) << state;
    }
    EXPECT_EQ(dev()->SetRenderState(D3DRS_CULLMODE, 9), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->SetRenderState(static_cast<D3DRENDERSTATETYPE>(99), 0), D3DERR_INVALIDCALL);
    // A refused value must not replace the stored one, so the D3DCULL_NONE set in the loop is
    // still there.
    ASSERT_EQ(dev()->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
    EXPECT_EQ(value, D3DCULL_NONE);

    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = { 0.8f, 0.8f, 0.8f, 1.0f };
    light.Specular = { 0.8f, 0.8f, 0.8f, 1.0f };
    light.Position = { 0.0f, 20.0f, 16.0f };
    // Unit length, and pointing from Position to the origin: (0, -20, -16) divided by its length
    // of about 25.612.
    light.Direction = { 0.0f, -0.780869f, -0.624695f };
    light.Range = 64.0f;
    ASSERT_EQ(dev()->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(dev()->LightEnable(0, 1), D3D_OK);
    D3DLIGHT9 read;
    ASSERT_EQ(dev()->GetLight(0, &read), D3D_OK);
    // Compared exactly, because the light is to be stored as given, without normalising or
    // rounding.
    EXPECT_EQ(read.Direction.y, -0.780869f);
    EXPECT_EQ(read.Range, 64.0f);
    BOOL on = 0;
    ASSERT_EQ(dev()->GetLightEnable(0, &on), D3D_OK);
    EXPECT_NE(on, 0);
    D3DLIGHT9 pointless = light;
    // A directional light with a zero direction has nowhere to shine and is refused. Light 1 was
    // never set otherwise, so GetLight on it must fail as well.
    pointless.Direction = {};
    EXPECT_EQ(dev()->SetLight(1, &pointless), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->GetLight(1, &read), D3DERR_INVALIDCALL);
    // A light enabled before it was set is the default white light along +z.
    ASSERT_EQ(dev()->LightEnable(2, 1), D3D_OK);
    ASSERT_EQ(dev()->GetLight(2, &read), D3D_OK);
    EXPECT_EQ(read.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(read.Direction.z, 1.0f);
    EXPECT_EQ(read.Diffuse.r, 1.0f);

    D3DMATERIAL9 material;
    material.Diffuse = { 0.5f, 0.5f, 0.5f, 1.0f };
    material.Emissive = { 0.3f, 0.3f, 0.3f, 1.0f };
    material.Power = 50.0f;
    ASSERT_EQ(dev()->SetMaterial(&material), D3D_OK);
    D3DMATERIAL9 readMaterial;
    ASSERT_EQ(dev()->GetMaterial(&readMaterial), D3D_OK);
    EXPECT_EQ(readMaterial.Emissive.g, 0.3f);
    EXPECT_EQ(readMaterial.Power, 50.0f);
}

TEST_F(D3D9StandInResources, TransformsViewportSamplersAndStagesAreStoredAsSet)
{
    D3DMATRIX identity;
    ASSERT_EQ(dev()->GetTransform(D3DTS_WORLD, &identity), D3D_OK);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
    D3DMATRIX m;
    // Two cells mirrored across the diagonal get different values, so a matrix stored transposed
    // would be caught.
    m.m[3][2] = -16.0f;
    m.m[2][3] = -1.0f;
    for (const D3DTRANSFORMSTATETYPE t : { D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION }) {
        ASSERT_EQ(dev()->SetTransform(t, &m), D3D_OK);
        D3DMATRIX read;
        ASSERT_EQ(dev()->GetTransform(t, &read), D3D_OK);
        EXPECT_EQ(read.m[3][2], -16.0f);
        EXPECT_EQ(read.m[2][3], -1.0f);
    }

    D3DVIEWPORT9 viewport;
    ASSERT_EQ(dev()->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u); // the whole back buffer at first
    EXPECT_EQ(viewport.Height, 48u);
    // Much larger than the 64 by 48 back buffer, yet stored unclipped; the limit to the buffer's
    // edge applies when clearing.
    const D3DVIEWPORT9 set { 0, 0, 1023, 767, 0.0f, 1.0f };
    ASSERT_EQ(dev()->SetViewport(&set), D3D_OK);
    ASSERT_EQ(dev()->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 1023u);
    // The near depth 1.0 lies above the far depth 0.0, and such a reversed range is refused.
    const D3DVIEWPORT9 inverted { 0, 0, 8, 8, 1.0f, 0.0f };
    EXPECT_EQ(dev()->SetViewport(&inverted), D3DERR_INVALIDCALL);

    DWORD value = 0;
    for (const DWORD sampler : { 0u, 1u }) {
        for (const D3DSAMPLERSTATETYPE type : { D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER }) {
            // Setting linear first makes sure that the point filter read back is the result of the
            // second call and not a value that was there before.
            ASSERT_EQ(dev()->SetSamplerState(sampler, type, D3DTEXF_LINEAR), D3D_OK);
            ASSERT_EQ(dev()->SetSamplerState(sampler, type, D3DTEXF_POINT), D3D_OK);
            ASSERT_EQ(dev()->GetSamplerState(sampler, type, &value), D3D_OK);
            EXPECT_EQ(value, D3DTEXF_POINT);
        }
    }
    ASSERT_EQ(dev()->GetSamplerState(0, D3DSAMP_MIPFILTER, &value), D3D_OK);
    EXPECT_EQ(value, D3DTEXF_NONE);
    EXPECT_EQ(dev()->SetSamplerState(8, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3DERR_INVALIDCALL);

    // Each of the texture stages checked uses its own number as the default coordinate set, so
    // stage 1 reads 1.
    ASSERT_EQ(dev()->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(dev()->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, D3DTOP_MODULATE);
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[]
        = { { D3DTSS_COLORARG1, D3DTA_TEXTURE }, { D3DTSS_COLORARG2, D3DTA_DIFFUSE },
              { D3DTSS_COLOROP, D3DTOP_MODULATE }, { D3DTSS_ALPHAOP, D3DTOP_DISABLE }, { D3DTSS_TEXCOORDINDEX, 0 } };
    for (const auto& [type, set] : stage) {
        ASSERT_EQ(dev()->SetTextureStageState(0, type, set), D3D_OK);
        ASSERT_EQ(dev()->GetTextureStageState(0, type, &value), D3D_OK);
        EXPECT_EQ(value, set) << type;
    }
    EXPECT_EQ(dev()->SetTextureStageState(0, D3DTSS_COLOROP, 77), D3DERR_INVALIDCALL);
}

TEST_F(D3D9StandInResources, DrawingIsCheckedAgainstTheBoundBuffers)
{
    Ref<IDirect3DVertexBuffer9> vb;
    // Room for four vertices at the stride of 32 bound below; with the six indices of the next
    // buffer, these are the limits the draw cases are measured against.
    ASSERT_EQ(dev()->CreateVertexBuffer(4 * 32, 0, 0xD2, D3DPOOL_DEFAULT, vb.out(), nullptr), D3D_OK);
    Ref<IDirect3DIndexBuffer9> ib;
    ASSERT_EQ(dev()->CreateIndexBuffer(2 * 12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), nullptr), D3D_OK);
    Ref<IDirect3DTexture9> t;
    ASSERT_EQ(dev()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr), D3D_OK);

    EXPECT_EQ(dev()->SetFVF(0x200), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->SetStreamSource(0, vb.get(), 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev()->SetStreamSource(1, vb.get(), 0, 32), D3DERR_INVALIDCALL);
    ASSERT_EQ(dev()->SetFVF(0xD2), D3D_OK);
    ASSERT_EQ(dev()->SetStreamSource(0, vb.get(), 0, 32), D3D_OK);
    ASSERT_EQ(dev()->SetIndices(ib.get()), D3D_OK);
    ASSERT_EQ(dev()->SetTexture(0, t.get()), D3D_OK);
    // Null unbinds the texture, so the accepted draw below runs without one.
    ASSERT_EQ(dev()->SetTexture(0, nullptr), D3D_OK);

    // Outside a scene.
    EXPECT_EQ(dev()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(dev()->BeginScene(), D3D_OK);
    // The fields follow the order of DrawIndexedPrimitive's arguments after the primitive type.
    struct Case {
        INT base;
        UINT minIndex, vertices, start, triangles;
        HRESULT expected;
    };
    // A draw needs start + 3 * triangles to be at most 6 and base + minIndex + vertices at most 4.
    // So start 1 with two triangles reaches 7, and base 2 with three vertices reaches 5. Base -1
    // would begin before the first vertex, and empty draws are refused too.
    const Case cases[] = {
        { 0, 0, 4, 0, 2, D3D_OK },
        { 0, 0, 4, 0, 3, D3DERR_INVALIDCALL }, // more indices than the buffer holds
        { 0, 0, 4, 1, 2, D3DERR_INVALIDCALL },
        { 0, 0, 5, 0, 2, D3DERR_INVALIDCALL }, // more vertices than the stream holds
        { 2, 0, 3, 0, 1, D3DERR_INVALIDCALL },
        { -1, 0, 4, 0, 1, D3DERR_INVALIDCALL },
        { 0, 0, 0, 0, 1, D3DERR_INVALIDCALL },
        { 0, 0, 4, 0, 0, D3DERR_INVALIDCALL },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dev()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, c.minIndex, c.vertices, c.start, c.triangles),
            c.expected)
            << c.base << " " << c.vertices << " " << c.start << " " << c.triangles;
    }
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    // The arguments are those of the accepted case; the lock on the bound vertex buffer alone
    // makes the draw fail.
    EXPECT_EQ(dev()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(dev()->EndScene(), D3D_OK);

    // Resources of another device are not bound.
    Ref<IDirect3DDevice9> other = device(1);
    // The buffers and the texture were made by the fixture's device, and the other device has to
    // refuse each one at binding, before a draw could use it.
    EXPECT_EQ(other->SetStreamSource(0, vb.get(), 0, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(other->SetIndices(ib.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(other->SetTexture(0, t.get()), D3DERR_INVALIDCALL);
}

} // namespace
