// Render targets: own and adopted surfaces, the surface a gizmo's target
// makes, locking through the target, the renderer's view of its target and
// the 3-D targets.
#include "ZENTRenderingTestSupport.h"

#include "ZENTGizmo.h"
#include "ZENTRenderSurface3D.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRenderer.h"

#include <thread>

using RenderTarget = ::ZENTRenderTarget;

namespace targettest {

// A render surface of the product's class that counts its instances and
// remembers how it was set up when it was created.
class RecordingSurface : public ZENTRenderSurfaceDD {
public:
    RecordingSurface() { ++live; }
    ~RecordingSurface() override { --live; }

    void create() override
    {
        // The settings are copied before the real create() runs, so they show what the target had
        // set by then and are kept even if the creation throws.
        createdSize = getSize();
        createdDomain = getSurfaceDomain();
        createdPlacement = getMemoryPlacement();
        createdClipsQuietly = getClipsQuietly();
        ZENTRenderSurfaceDD::create();
    }

    static inline int live = 0;
    ZENTSize2 createdSize;
    // 99 marks a value that create() has not filled in yet, so a surface that was never created is
    // not mistaken for one with the expected setting.
    std::uint32_t createdDomain = 99;
    std::uint32_t createdPlacement = 99;
    bool createdClipsQuietly = false;
};

// The renderer's part that a drawing pass needs of it: locking the target's
// surface from begin to end. (The DirectDraw renderer draws; this one only
// holds the pass.)
class PassRenderer : public ZENTRenderer {
public:
    void prepare() override { }
    void release() override { }
    // The lock comes first because it throws when the target has no surface; the renderer then
    // keeps no target from a pass that never began.
    void begin(ZENTRenderTarget* target) override
    {
        target->lockRenderSurface();
        setRenderTarget(target);
    }
    // Needs a begin() before it, since it unlocks through the stored target. The target may be
    // cleared only after the unlock, or the call would go through a null pointer.
    void end() override
    {
        getRenderTarget()->unlockRenderSurface();
        setRenderTarget(nullptr);
    }
    void setPixel(const ZENTPoint2&, std::uint32_t, const ZENTRect2*) override { }
    void drawLine(const ZENTPoint2&, const ZENTPoint2&, std::uint32_t, ZENTColourLUT*, ZENTColourLUT*, std::int32_t,
        const ZENTRect2*) override
    {
    }
    void drawAxisAlignedLineAA(const ZENTPoint2&, const ZENTPoint2&, std::uint32_t, bool, const ZENTRect2*) override { }
    void drawText(const ZENTString&, const ZENTPoint2&, std::uint32_t, ZENTFont*, bool, bool, std::uint32_t,
        std::uint32_t, const ZENTRect2*, std::uint32_t) override
    {
    }
    void drawCircle(const ZENTPoint2&, std::int32_t, std::uint32_t, const ZENTRect2*) override { }
    void drawEllipse(const ZENTPoint2&, const ZENTSize2&, std::uint32_t, const ZENTRect2*) override { }
    void drawRectangleOutline(
        const ZENTPoint2&, const ZENTPoint2&, std::uint32_t, bool, std::uint32_t, const ZENTRect2*) override
    {
    }
    void fillRectangle(const ZENTPoint2&, const ZENTPoint2&, std::uint32_t, bool, const ZENTRect2*) override { }
    void measureText(const ZENTString&, const ZENTPoint2&, std::uint32_t, ZENTFont*, ZENTRect2&, std::uint32_t) override
    {
    }
    void waitForVerticalBlank() override { }
};

// A 3-D surface without a device behind it (the Direct3D back end comes
// later): it counts its instances and its creations.
class Surface3D : public ZENTRenderSurface3D {
public:
    // The counter is class-wide and covers surfaces a test declares itself as well as those a
    // target makes, so expected values have to include both.
    Surface3D() { ++live; }
    ~Surface3D() override { --live; }
    // Only counts and does not call the base class, so a test can check that a target creates its
    // surface exactly once.
    void create() override { ++creations; }
    void destroy() override { }
    void lock() override { locked = true; }
    void unlock() override { locked = false; }
    void clear(std::uint32_t) override { }
    void saveFrontBufferToFile(const ZENTString&, const ZENTRect2&) override { }

    static inline int live = 0;
    int creations = 0;
    bool locked = false;
};

// From here on this name means the fixture within the namespace, and the tests write RenderTarget
// for the product's class. PassRenderer stands above this declaration, so there the name still
// means the product's class.
class ZENTRenderTarget : public WinVQRenderFixture {
protected:
    ZENTRenderTarget()
        : WinVQRenderFixture(Rows::None)
    {
        // These entries decide which classes the targets get when they ask for a surface or a
        // renderer, so the tests can look into objects they did not make themselves.
        m_registry.add<ZENTRenderSurface, RecordingSurface>();
        m_registry.add<ZENTRenderer, PassRenderer>();
        m_registry.add<ZENTRenderSurface3D, Surface3D>();
        // The gizmos' shared image factory.
        m_registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        RecordingSurface::live = 0;
        Surface3D::live = 0;
    }

    // Gives null when the target has no surface or one of another class, so callers check the
    // result before reading the recorded settings.
    static RecordingSurface* recorded(RenderTarget& target)
    {
        return dynamic_cast<RecordingSurface*>(target.getRenderSurface());
    }
};

TEST_F(ZENTRenderTarget, ATargetStartsWithoutASurfaceAndOwnsWhatItMakes)
{
    RenderTarget target;
    EXPECT_EQ(target.getRenderSurface(), nullptr);
    // Ownership is a flag apart from the pointer: it is already true while there is no surface.
    // Only setting a surface from outside turns it off.
    EXPECT_TRUE(target.getOwnsSurface());
    EXPECT_FALSE(target.getRendersToPrimary());
    EXPECT_FALSE(target.getClipsQuietly());
}

TEST_F(ZENTRenderTarget, ReleasingAnAdoptedSurfaceNeitherDeletesNorForgetsIt)
{
    // Declared outside the inner block so that it outlives the target; its state can then be
    // checked after the target's destructor has run.
    RecordingSurface surface;
    surface.create();
    {
        RenderTarget target;
        target.setRenderSurface(&surface);
        EXPECT_FALSE(target.getOwnsSurface());
        target.releaseRenderSurface();
        EXPECT_EQ(target.getRenderSurface(), &surface);
        EXPECT_EQ(RecordingSurface::live, 1);
    } // nor does the target's end
    EXPECT_EQ(RecordingSurface::live, 1);
    // Reading a pixel shows that the surface is still usable and not merely counted. A freshly
    // created one reads as opaque black.
    EXPECT_EQ(WinVQRenderTest::readPixels(surface).at(1, 1), 0xFF000000u);
}

TEST_F(ZENTRenderTarget, ReleasingAnOwnSurfaceDeletesItAndLeavesNull)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(30, 20));
    RenderTarget target;
    // The gizmo here only supplies the size and the settings; the surface belongs to the separate
    // target.
    target.createRenderSurface(gizmo);
    ASSERT_NE(target.getRenderSurface(), nullptr);
    EXPECT_TRUE(target.getOwnsSurface());
    EXPECT_EQ(RecordingSurface::live, 1);
    target.releaseRenderSurface();
    EXPECT_EQ(target.getRenderSurface(), nullptr);
    EXPECT_EQ(RecordingSurface::live, 0);
}

TEST_F(ZENTRenderTarget, ATopLevelTargetGetsAScreenSurfaceSizedLikeItsGizmosContent)
{
    ZENTGizmo window;
    window.setSize(ZENTSize2(320, 240));
    // The flags must be set before createRenderSurface, because they are handed to the surface
    // before its create() runs.
    window.setRendersToPrimary(true);
    window.setClipsQuietly(true);
    // A gizmo is itself a render target, so it appears twice: as the target that receives the
    // surface and as the source of the size.
    window.createRenderSurface(window);
    RecordingSurface* surface = recorded(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->createdSize, ZENTSize2(320, 240));
    EXPECT_EQ(surface->createdDomain, ZENTRenderSurface::domainPrimary);
    EXPECT_TRUE(surface->createdClipsQuietly);
    EXPECT_EQ(surface->getSize(), ZENTSize2(320, 240));

    // Drawing into it shows on the display.
    surface->fillRectangle(ZENTPoint2(0, 0), ZENTSize2(2, 1), 0x00ABCDEFu);
    const auto shown = outside::display::getDisplay(0)->capture();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->pixels[1], 0xFFABCDEFu);
}

TEST_F(ZENTRenderTarget, AnOrdinaryTargetGetsAnOffscreenSurfaceOfItsGizmosSize)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(17, 9));
    gizmo.createRenderSurface(gizmo);
    RecordingSurface* surface = recorded(gizmo);
    ASSERT_NE(surface, nullptr);
    // Without the primary flag the same call gives an offscreen surface, and quiet clipping stays
    // off because the gizmo did not ask for it.
    EXPECT_EQ(surface->createdDomain, ZENTRenderSurface::domainOffscreen);
    EXPECT_FALSE(surface->createdClipsQuietly);
    EXPECT_EQ(surface->getSize(), ZENTSize2(17, 9));
    EXPECT_EQ(WinVQRenderTest::readPixels(*surface).pixels.size(), 17u * 9u);
}

struct Transparency {
    bool transparent;
    std::uint32_t placement;
};

// Deriving from the fixture keeps its registry and counters and adds the parameter, so the one
// test body runs for both kinds of gizmo.
class ZENTRenderTargetPlacement : public ZENTRenderTarget, public ::testing::WithParamInterface<Transparency> { };

TEST_P(ZENTRenderTargetPlacement, ATransparentGizmosSurfaceLiesInSystemMemory)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(8, 8));
    // Set before the surface is made, since the placement is fixed at creation: system memory for
    // a transparent gizmo, either kind of memory for an opaque one.
    gizmo.setIsTransparent(GetParam().transparent);
    gizmo.createRenderSurface(gizmo);
    ASSERT_NE(recorded(gizmo), nullptr);
    EXPECT_EQ(recorded(gizmo)->createdPlacement, GetParam().placement);
}

INSTANTIATE_TEST_SUITE_P(ZENTRenderTarget, ZENTRenderTargetPlacement,
    ::testing::Values(Transparency { true, ZENTRenderSurface::placementSystem },
        Transparency { false, ZENTRenderSurface::placementEither }),
    [](const ::testing::TestParamInfo<Transparency>& info) {
        // The label becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores.
        return std::string(info.param.transparent ? "Transparent" : "Opaque");
    });

TEST_F(ZENTRenderTarget, TransparencyAlsoSetsColourKeying)
{
    ZENTGizmo gizmo;
    EXPECT_FALSE(gizmo.getIsTransparent());
    EXPECT_FALSE(gizmo.getIsColourKeyed());
    EXPECT_EQ(gizmo.getSize(), ZENTSize2(2, 2));
    // The coupling works in one direction only. Turning transparency on also turns colour keying
    // on, but turning it off does not undo that, so the two flags can differ afterwards.
    gizmo.setIsTransparent(true);
    EXPECT_TRUE(gizmo.getIsColourKeyed());
    gizmo.setIsTransparent(false);
    EXPECT_FALSE(gizmo.getIsTransparent());
    EXPECT_TRUE(gizmo.getIsColourKeyed()); // left as it was
}

TEST_F(ZENTRenderTarget, MakingAgainReplacesTheOwnSurfaceAndForgetsAnAdoptedOne)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(6, 6));
    gizmo.createRenderSurface(gizmo);
    gizmo.setSize(ZENTSize2(12, 5));
    // The second creation has to delete the first surface; otherwise live would be 2 here.
    gizmo.createRenderSurface(gizmo);
    EXPECT_EQ(RecordingSurface::live, 1);
    EXPECT_EQ(gizmo.getRenderSurface()->getSize(), ZENTSize2(12, 5));

    // This local surface raises live to 2, and adopting it deletes the gizmo's own one, which
    // brings live back to 1.
    RecordingSurface other;
    gizmo.setRenderSurface(&other); // the own surface goes
    EXPECT_EQ(RecordingSurface::live, 1);
    // Creating now adds a surface without deleting the adopted one, so live becomes 2, and the
    // gizmo counts as the owner again. Had the old ownership flag been misread, a local object
    // would have been deleted.
    gizmo.createRenderSurface(gizmo); // the adopted one stays with its owner
    EXPECT_EQ(RecordingSurface::live, 2);
    EXPECT_NE(gizmo.getRenderSurface(), &other);
    EXPECT_TRUE(gizmo.getOwnsSurface());
}

TEST_F(ZENTRenderTarget, AFailedCreationLeavesNoSurface)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(6, 6));
    gizmo.createRenderSurface(gizmo);
    gizmo.setSize(ZENTSize2(0, 6));
    // The gizmo already had a valid 6 x 6 surface. That one is not kept as a fallback: after the
    // failure the pointer is null and live is 0, so both the old surface and the unfinished new
    // one are gone.
    EXPECT_ZENT_THROW(gizmo.createRenderSurface(gizmo), ZENTExceptionRenderSurfaceCreateFail);
    EXPECT_EQ(gizmo.getRenderSurface(), nullptr);
    EXPECT_EQ(RecordingSurface::live, 0);
}

TEST_F(ZENTRenderTarget, TheTargetLocksAndUnlocksItsSurface)
{
    RenderTarget target;
    // The two calls differ on a target without a surface: locking throws, while unlocking does
    // nothing.
    EXPECT_ZENT_THROW(target.lockRenderSurface(), ZENTExceptionRenderTargetMissingSurface);
    target.unlockRenderSurface(); // nothing to unlock

    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(4, 4));
    target.createRenderSurface(gizmo);
    target.lockRenderSurface();
    EXPECT_TRUE(target.getRenderSurface()->getIsLocked());
    target.unlockRenderSurface();
    EXPECT_FALSE(target.getRenderSurface()->getIsLocked());
}

TEST_F(ZENTRenderTarget, AGizmoOwnsItsSurfaceUntilItGoes)
{
    {
        // The inner block ends the gizmo's life, so the count after it shows what its destructor
        // did.
        ZENTGizmo gizmo;
        gizmo.setSize(ZENTSize2(4, 4));
        gizmo.createRenderSurface(gizmo);
        EXPECT_EQ(RecordingSurface::live, 1);
    }
    EXPECT_EQ(RecordingSurface::live, 0);
}

TEST_F(ZENTRenderTarget, TheRendererKnowsItsTargetsSurfaceOnlyDuringAPass)
{
    PassRenderer renderer;
    // Before a pass the renderer has no target to ask, and these queries throw instead of
    // returning a default size or adapter.
    EXPECT_ZENT_THROW(renderer.getTargetSurfaceSize(), ZENTRendererExceptionMissingRenderTarget);
    EXPECT_ZENT_THROW(renderer.getIsTargetOnSecondAdapter(), ZENTRendererExceptionMissingRenderTarget);

    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(21, 13));
    gizmo.createRenderSurface(gizmo);
    renderer.begin(&gizmo);
    EXPECT_EQ(renderer.getTargetSurfaceSize(), ZENTSize2(21, 13));
    EXPECT_FALSE(renderer.getIsTargetOnSecondAdapter());
    renderer.end();
    // end() has cleared the target, so the gizmo's surface is out of reach again although it still
    // exists.
    EXPECT_ZENT_THROW(renderer.getTargetSurfaceSize(), ZENTRendererExceptionMissingRenderTarget);
}

TEST_F(ZENTRenderTarget, ADrawingPassHoldsTheSurfaceLockedForItsScope)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(5, 5));
    gizmo.createRenderSurface(gizmo);
    {
        ZENTRenderer* renderer = nullptr;
        // The constructor fills the renderer reference and begins the pass; the destructor ends
        // it. The object needs a name to live until the closing brace, since a temporary would
        // unlock at once.
        RenderTarget::Drawing pass(&gizmo, renderer);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->getRenderTarget(), &gizmo);
        EXPECT_TRUE(gizmo.getRenderSurface()->getIsLocked());
    }
    EXPECT_FALSE(gizmo.getRenderSurface()->getIsLocked());

    // A pass that cannot begin leaves nothing behind.
    RenderTarget empty;
    ZENTRenderer* renderer = nullptr;
    // The constructor throws because the target has no surface to lock, and the caller's pointer
    // stays null.
    EXPECT_ZENT_THROW(RenderTarget::Drawing(&empty, renderer), ZENTExceptionRenderTargetMissingSurface);
    EXPECT_EQ(renderer, nullptr);
}

TEST_F(ZENTRenderTarget, AnotherThreadWaitsWhileTheTargetIsBeingReplaced)
{
    ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(4, 4));
    gizmo.createRenderSurface(gizmo);
    std::atomic<bool> stop { false };
    // The reader polls the pointer while the main thread replaces the surface 20 times, so it must
    // never see the gap between the old and the new one. It does not dereference the pointer,
    // since the surface may be deleted right after the call returns.
    std::thread reader([&] {
        while (!stop.load()) {
            ZENTRenderSurface* surface = gizmo.getRenderSurface();
            // Inside the lambda a failed assertion ends only the reader thread; the main thread
            // still finishes its loop and joins.
            ASSERT_NE(surface, nullptr);
        }
    });
    for (int i = 0; i < 20; ++i) {
        gizmo.createRenderSurface(gizmo);
    }
    // The flag has to be set before join(), or the reader would never leave its loop. The join
    // must come before the gizmo that the reader uses is destroyed.
    stop.store(true);
    reader.join();
    EXPECT_EQ(RecordingSurface::live, 1);
}

TEST_F(ZENTRenderTarget, ThreeDSurfacesTellTheirAdapter)
{
    Surface3D surface;
    EXPECT_EQ(surface.getSurfaceDomain(), 1u);
    EXPECT_EQ(surface.getSize(), ZENTSize2(0, 0));
    // Indexed by domain: 0 and 1 lie on the first adapter, 2 and 3 on the second. A new surface
    // starts in domain 1, and so on the first adapter.
    const std::uint32_t adapters[] = { 0, 0, 1, 1 };
    for (std::uint32_t domain = 0; domain < 4; ++domain) {
        surface.setSurfaceDomain(domain);
        EXPECT_EQ(surface.getAdapterIndex(), adapters[domain]) << "domain " << domain;
        EXPECT_EQ(surface.getIsOnSecondAdapter(), adapters[domain] == 1) << "domain " << domain;
    }
}

TEST_F(ZENTRenderTarget, ThreeDTargetsAdoptMakeAndRelease)
{
    Surface3D adopted;
    {
        ZENTRenderTarget3D target;
        // Unlike the 2-D target, a new 3-D target does not count as an owner; it becomes one only
        // by making a surface.
        EXPECT_FALSE(target.getOwnsSurface());
        target.setRenderSurface3D(&adopted);
        // Releasing has no effect on an adopted surface, so the target can still lock it below.
        target.releaseRenderSurface3D();
        EXPECT_EQ(target.getRenderSurface3D(), &adopted);
        target.lockRenderSurface3D();
        EXPECT_TRUE(adopted.locked);
        target.unlockRenderSurface3D();

        ZENTGizmo gizmo;
        gizmo.setSize(ZENTSize2(64, 48));
        target.setRendersToPrimary(true);
        // Replaces the adopted surface without deleting it. Because the target renders to the
        // primary, the new surface gets domain 0 instead of the default 1.
        target.createRenderSurface3D(gizmo);
        EXPECT_TRUE(target.getOwnsSurface());
        auto* own = dynamic_cast<Surface3D*>(target.getRenderSurface3D());
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, &adopted);
        EXPECT_EQ(own->getSize(), ZENTSize2(64, 48));
        EXPECT_EQ(own->getSurfaceDomain(), 0u);
        EXPECT_EQ(own->creations, 1);
        // Two are alive: the adopted surface and the target's own. The release deletes only the
        // own one and leaves the pointer null.
        EXPECT_EQ(Surface3D::live, 2);
        target.releaseRenderSurface3D();
        EXPECT_EQ(target.getRenderSurface3D(), nullptr);
        EXPECT_EQ(Surface3D::live, 1);
    }
    EXPECT_EQ(Surface3D::live, 1);
}

} // namespace targettest
