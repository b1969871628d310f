// The DirectDraw render surface: defaults, creation on each domain,
// locking and pixel access, colour fills and frames, and its failures.
#include "ZENTRenderingTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace dd = outside::ddraw;
using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

// The suite carries the class's name, so the class itself is SurfaceDD here.
using SurfaceDD = ::ZENTRenderSurfaceDD;

namespace surfacetest {

// Pixels are compared as whole 32-bit values with the alpha in the top byte, so a black pixel
// whose alpha is 0 does not match this.
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// The fixture hides the global class of the same name inside this namespace, because TEST_F takes
// the suite name from the fixture's class. Tests that need the real class must go through the
// SurfaceDD alias, which is declared before the namespace opens.
class ZENTRenderSurfaceDD : public WinVQRenderFixture {
protected:
    // Pixels of the picture inside [x0, x1) x [y0, y1) and outside it.
    static void expectRegion(const Picture& picture, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
        std::uint32_t inside, std::uint32_t outside)
    {
        // ASSERT_EQ leaves only this helper at the first wrong pixel, which avoids one message per
        // pixel; the calling test carries on after it.
        for (std::int32_t y = 0; y < picture.height; ++y) {
            for (std::int32_t x = 0; x < picture.width; ++x) {
                // The right and bottom edges are exclusive. With x0 == x1 nothing is inside, so 0,
                // 0, 0, 0 compares the whole picture with the outside colour.
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_EQ(picture.at(x, y), in ? inside : outside) << "pixel " << x << ", " << y;
            }
        }
    }
};

TEST_F(ZENTRenderSurfaceDD, ANewSurfaceHasTheDefaults)
{
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    // An ASSERT rather than an EXPECT, since the static_cast at the end of this test relies on the
    // factory having made a SurfaceDD.
    ASSERT_NE(dynamic_cast<SurfaceDD*>(surface.get()), nullptr);
    EXPECT_EQ(surface->getSize(), ZENTSize2(2, 2));
    EXPECT_EQ(surface->getSurfaceDomain(), 1u);
    EXPECT_EQ(surface->getMemoryPlacement(), 2u);
    EXPECT_EQ(surface->getPrintRequest(), 0u);
    EXPECT_EQ(surface->getPrintResolution(), ZENTSize2(-1, -1));
    EXPECT_TRUE(surface->getPrintKeepsAspectRatio());
    EXPECT_FALSE(surface->getPrintFitsPage());
    EXPECT_FALSE(surface->getPrintShowsDialog());
    EXPECT_FALSE(surface->getClipsQuietly());
    EXPECT_FALSE(surface->getIsLocked());
    EXPECT_FALSE(surface->getIsOnSecondAdapter());
    EXPECT_TRUE(surface->getName() == ZENTString("ZENTRenderSurface"));
    EXPECT_EQ(static_cast<SurfaceDD*>(surface.get())->getDirectDrawSurface(), nullptr);
}

TEST_F(ZENTRenderSurfaceDD, OnlyDomainsTwoAndThreeLieOnTheSecondAdapter)
{
    SurfaceDD surface;
    // Indexed by domain number. The surface is never created here, so the answer follows from the
    // number alone, even for 4, which creation refuses.
    const bool expected[] = { false, false, true, true, false };
    for (std::uint32_t domain = 0; domain < 5; ++domain) {
        surface.setSurfaceDomain(domain);
        EXPECT_EQ(surface.getIsOnSecondAdapter(), expected[domain]) << "domain " << domain;
    }
}

TEST_F(ZENTRenderSurfaceDD, ANewOffscreenSurfaceIsOpaqueBlackAndRowsFollowThePitch)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(37, 23));
    EXPECT_EQ(surface->getSize(), ZENTSize2(37, 23));
    surface->lock();
    // The pitch counts bytes: 37 pixels of 4 bytes take 148, and the row is longer than that.
    // Stepping from row to row by width * 4 would drift into the padding.
    EXPECT_GT(surface->getPitch(), 4 * 37); // the stand-in pads rows
    // The description can be asked for only between lock and unlock; outside them the getter
    // throws.
    const auto& description = static_cast<SurfaceDD*>(surface.get())->getSurfaceDescription();
    EXPECT_EQ(description.dwWidth, 37u);
    EXPECT_EQ(description.dwHeight, 23u);
    surface->unlock();
    const Picture picture = readPixels(*surface);
    expectRegion(picture, 0, 0, 0, 0, 0, opaqueBlack);
}

TEST_F(ZENTRenderSurfaceDD, APrimarySurfaceTakesTheScreensSizeAndShowsOnTheDisplay)
{
    auto surface = makeSurface(ZENTRenderSurface::domainPrimary, ZENTSize2(100, 100));
    // The 100 x 100 asked for is dropped: a primary surface takes over the display's size when it
    // is created.
    EXPECT_EQ(surface->getSize(), ZENTSize2(320, 240));
    surface->fillRectangle(ZENTPoint2(10, 20), ZENTSize2(5, 4), 0x00336699u);

    const auto shown = outside::display::getDisplay(0)->capture();
    // Both ASSERTs guard the lines below: the first the dereference, the second the row length of
    // 320 used in the pixel indices.
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->width, 320);
    // The fill covers x 10 to 14 and y 20 to 23. The first two checks take its opposite corners,
    // (10, 20) and (14, 23); the other two take the pixels just past it, (14, 24) below and (15,
    // 20) to the right.
    EXPECT_EQ(shown->pixels[static_cast<std::size_t>(20 * 320 + 10)], 0xFF336699u);
    EXPECT_EQ(shown->pixels[static_cast<std::size_t>(23 * 320 + 14)], 0xFF336699u);
    EXPECT_NE(shown->pixels[static_cast<std::size_t>(24 * 320 + 14)], 0xFF336699u);
    EXPECT_NE(shown->pixels[static_cast<std::size_t>(20 * 320 + 15)], 0xFF336699u);
}

TEST_F(ZENTRenderSurfaceDD, CreatingAgainReleasesTheFirstSurfaceAndDestroyingTwiceIsHarmless)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(8, 8));
    auto* dds = static_cast<SurfaceDD*>(surface.get());
    dd::IDirectDrawSurface7* first = dds->getDirectDrawSurface();
    ASSERT_NE(first, nullptr);
    // It also keeps the object alive through create(), so the pointer can still be used for the
    // Release below.
    first->AddRef(); // the test's own reference tells when the surface lets go
    surface->setSize(ZENTSize2(5, 3));
    surface->create();
    EXPECT_NE(dds->getDirectDrawSurface(), nullptr);
    // Release returns the references that remain. Had create() kept the old surface, its reference
    // would still be counted and the result would be above 0.
    EXPECT_EQ(first->Release(), 0u); // only the test's reference was left
    // 5 x 3 gives 15 pixels, so the second create() used the new size and not the old 8 x 8.
    EXPECT_EQ(readPixels(*surface).pixels.size(), 15u);

    surface->destroy();
    EXPECT_EQ(dds->getDirectDrawSurface(), nullptr);
    surface->destroy();
    EXPECT_EQ(dds->getDirectDrawSurface(), nullptr);
    surface->create();
    // (4, 2) is the last pixel of a 5 x 3 surface: the size set earlier outlives destroy() and is
    // used again.
    EXPECT_EQ(readPixels(*surface).at(4, 2), opaqueBlack);
}

TEST_F(ZENTRenderSurfaceDD, PixelsPitchAndDescriptionNeedALock)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4));
    auto* dds = static_cast<SurfaceDD*>(surface.get());
    EXPECT_ZENT_THROW(surface->getPixels(), ZENTExceptionRenderSurfaceUnlocked);
    EXPECT_ZENT_THROW(surface->getPitch(), ZENTExceptionRenderSurfaceUnlocked);
    EXPECT_ZENT_THROW(dds->getSurfaceDescription(), ZENTExceptionRenderSurfaceUnlocked);
    surface->lock();
    EXPECT_TRUE(surface->getIsLocked());
    EXPECT_NE(surface->getPixels(), nullptr);
    // The pixel pointer is the description's lpSurface itself, not a copy of the pixels, so writes
    // through it go straight to the locked memory.
    EXPECT_EQ(static_cast<void*>(surface->getPixels()), dds->getSurfaceDescription().lpSurface);
    surface->unlock();
    EXPECT_FALSE(surface->getIsLocked());
    // Access ends with the unlock, so a caller has to fetch the pointer again under each new lock.
    EXPECT_ZENT_THROW(surface->getPixels(), ZENTExceptionRenderSurfaceUnlocked);
}

TEST_F(ZENTRenderSurfaceDD, FillsMakeTheColourOpaque)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(12, 9));
    surface->clear(0x00123456u);
    expectRegion(readPixels(*surface), 0, 0, 0, 0, 0, 0xFF123456u);
    // The given alpha is replaced, not blended: 0x40ABCDEF is stored as 0xFFABCDEF, with nothing
    // of the colour beneath showing through.
    surface->fillRectangle(ZENTPoint2(3, 2), ZENTSize2(4, 5), 0x40ABCDEFu);
    // Origin (3, 2) plus size 4 x 5 gives the exclusive ends 7 and 7.
    expectRegion(readPixels(*surface), 3, 2, 7, 7, 0xFFABCDEFu, 0xFF123456u);
    surface->clear();
    expectRegion(readPixels(*surface), 0, 0, 0, 0, 0, opaqueBlack);
}

TEST_F(ZENTRenderSurfaceDD, AFrameColoursExactlyThePixelsOutsideTheInnerRectangle)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(12, 12));
    // The outer square ends at 10 on a surface of 12, so the last two rows and columns must stay
    // black.
    surface->drawFrame(
        ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(10, 10)), ZENTRect2(ZENTPoint2(2, 2), ZENTSize2(6, 6)), 0x00FF0000u);
    const Picture picture = readPixels(*surface);
    int coloured = 0;
    for (std::int32_t y = 0; y < 12; ++y) {
        for (std::int32_t x = 0; x < 12; ++x) {
            const bool inOuter = x < 10 && y < 10;
            const bool inInner = x >= 2 && x < 8 && y >= 2 && y < 8;
            const bool frame = inOuter && !inInner;
            ASSERT_EQ(picture.at(x, y), frame ? 0xFFFF0000u : opaqueBlack) << "pixel " << x << ", " << y;
            coloured += frame ? 1 : 0;
        }
    }
    // 10 x 10 less the inner 6 x 6 leaves 64. The count checks the test's own frame condition,
    // which the loop would otherwise take on trust.
    EXPECT_EQ(coloured, 64);
}

TEST_F(ZENTRenderSurfaceDD, AFrameReachingBeyondTheSurfaceFillsItsVisiblePartAndLogsNothing)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(20, 16));
    // The outer rectangle runs from -5 to 35 across and from -7 to 23 down, so it covers the whole
    // 20 x 16 surface. Only the inner part, x 4 to 9 and y 3 to 7, may keep its black.
    surface->drawFrame(
        ZENTRect2(ZENTPoint2(-5, -7), ZENTSize2(40, 30)), ZENTRect2(ZENTPoint2(4, 3), ZENTSize2(6, 5)), 0x0000FF00u);
    const Picture picture = readPixels(*surface);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            const bool inInner = x >= 4 && x < 10 && y >= 3 && y < 8;
            ASSERT_EQ(picture.at(x, y), inInner ? opaqueBlack : 0xFF00FF00u) << "pixel " << x << ", " << y;
        }
    }
    // No entry may exist yet: this shows that the frame was clipped without a failed blit, and
    // that the entry found further down comes from the fill.
    EXPECT_EQ(countInLog("ZENTExceptionRenderSurfaceBlitFail"), 0);

    // A fill that does not lie inside the surface is refused and logged.
    surface->fillRectangle(ZENTPoint2(15, 10), ZENTSize2(10, 2), 0x00FFFFFFu);
    // The fill reaches from x 15 to 25 on a surface 20 wide. Unlike drawFrame, fillRectangle does
    // not cut it down to the visible part.
    EXPECT_GE(countInLog("ZENTExceptionRenderSurfaceBlitFail"), 1);
    // (16, 10) lies in the part of the refused fill that would have fitted; it is still green, so
    // nothing was drawn at all.
    EXPECT_EQ(readPixels(*surface).at(16, 10), 0xFF00FF00u);
}

TEST_F(ZENTRenderSurfaceDD, AnUnknownPlacementFailsOffscreenAndIsIgnoredOnThePrimarySurface)
{
    // The third argument is the memory placement; 0 to 2 are the known ones, so 3 is the first
    // unknown.
    EXPECT_ZENT_THROW(makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4), 3),
        ZENTExceptionRenderSurfaceInvalidRAMSource);
    auto primary = makeSurface(ZENTRenderSurface::domainPrimary, ZENTSize2(4, 4), 3);
    EXPECT_NE(static_cast<SurfaceDD*>(primary.get())->getDirectDrawSurface(), nullptr);
}

TEST_F(ZENTRenderSurfaceDD, EachKnownPlacementMakesASurface)
{
    for (std::uint32_t placement = 0; placement < 3; ++placement) {
        auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(3, 2), placement);
        // (2, 1) is the last pixel of a 3 x 2 surface.
        EXPECT_EQ(readPixels(*surface).at(2, 1), opaqueBlack) << "placement " << placement;
    }
}

TEST_F(ZENTRenderSurfaceDD, TheSecondAdapterNeedsASecondDisplay)
{
    // The failure comes as the renderer's exception, not as the surface's own create failure that
    // an unknown domain gives.
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainSecondPrimary, ZENTSize2(4, 4)), ZENTRendererExceptionCreateFail);
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainSecondOffscreen, ZENTSize2(4, 4)), ZENTRendererExceptionCreateFail);

    configure({ WinVQRenderTest::screen(), WinVQRenderTest::screen(200, 100) });
    auto screen = makeSurface(ZENTRenderSurface::domainSecondPrimary, ZENTSize2(4, 4));
    // 200 x 100 differs both from the 4 x 4 asked for and from the first display's 320 x 240, so
    // the size tells which display was used.
    EXPECT_EQ(screen->getSize(), ZENTSize2(200, 100));
    screen->clear(0x00FEDCBAu);
    const auto shown = outside::display::getDisplay(1)->capture();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->pixels[0], 0xFFFEDCBAu);
    auto picture = makeSurface(ZENTRenderSurface::domainSecondOffscreen, ZENTSize2(6, 5));
    // Offscreen surfaces keep the size asked for on the second adapter too.
    EXPECT_EQ(picture->getSize(), ZENTSize2(6, 5));
}

TEST_F(ZENTRenderSurfaceDD, AnUnknownDomainFailsToCreate)
{
    EXPECT_ZENT_THROW(makeSurface(4, ZENTSize2(4, 4)), ZENTExceptionRenderSurfaceCreateFail);
}

TEST_F(ZENTRenderSurfaceDD, ADisplayOfAnotherDepthGivesInvalidBitDepth)
{
    configure({ WinVQRenderTest::screen() }, 24);
    for (std::uint32_t domain : { ZENTRenderSurface::domainPrimary, ZENTRenderSurface::domainOffscreen }) {
        // Built by hand, because makeSurface would throw before handing the surface over, and its
        // state after the failure is what matters here.
        std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
        surface->setSurfaceDomain(domain);
        EXPECT_ZENT_THROW(surface->create(), ZENTExceptionRenderSurfaceInvalidBitDepth);
        // The surface is kept until it is destroyed.
        auto* dds = static_cast<SurfaceDD*>(surface.get());
        // The depth is rejected only after the DirectDraw surface has been stored, so a caller
        // that catches this exception still holds one until destroy().
        EXPECT_NE(dds->getDirectDrawSurface(), nullptr);
        surface->destroy();
        EXPECT_EQ(dds->getDirectDrawSurface(), nullptr);
    }
}

TEST_F(ZENTRenderSurfaceDD, AnEmptySizeFailsToCreate)
{
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(0, 4)), ZENTExceptionRenderSurfaceCreateFail);
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, -1)), ZENTExceptionRenderSurfaceCreateFail);
}

TEST_F(ZENTRenderSurfaceDD, APrimarySurfaceRefusedInVideoMemoryIsMadeInSystemMemory)
{
    // Only the attempt in video memory is refused, so creation has to go on to system memory and
    // still end with the display's full size.
    dd::failNext(dd::Call::CreatePrimaryVideo);
    auto surface = makeSurface(ZENTRenderSurface::domainPrimary, ZENTSize2(4, 4));
    EXPECT_EQ(surface->getSize(), ZENTSize2(320, 240));

    dd::failNext(dd::Call::CreatePrimaryVideo);
    dd::failNext(dd::Call::CreatePrimarySystem);
    EXPECT_ZENT_THROW(surface->create(), ZENTExceptionRenderSurfaceCreateFail);
    // The surface was valid before this create(), yet nothing is left: a failed re-creation does
    // not fall back to the old one. This differs from a wrong bit depth, where the pointer stays
    // set.
    EXPECT_EQ(static_cast<SurfaceDD*>(surface.get())->getDirectDrawSurface(), nullptr);
}

TEST_F(ZENTRenderSurfaceDD, ARefusedOffscreenSurfaceIsNotTriedAgain)
{
    // Only this one kind of call is set to fail, so a second try in the other memory would succeed
    // and no exception would come. Placement 0 asks for video memory here and placement 1 for
    // system memory below.
    dd::failNext(dd::Call::CreateOffscreenVideo);
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4), 0), ZENTExceptionRenderSurfaceCreateFail);
    dd::failNext(dd::Call::CreateOffscreenSystem);
    EXPECT_ZENT_THROW(
        makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4), 1), ZENTExceptionRenderSurfaceCreateFail);
}

TEST_F(ZENTRenderSurfaceDD, ALostSurfaceRefusesLocksUntilCreatedAgain)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(6, 6));
    dd::loseSurface(static_cast<SurfaceDD*>(surface.get())->getDirectDrawSurface());
    EXPECT_ZENT_THROW(surface->lock(), ZENTExceptionRenderSurfaceLockFail);
    EXPECT_FALSE(surface->getIsLocked());
    // The second try shows that the loss lasts and that the first failure left the surface
    // unlocked.
    EXPECT_ZENT_THROW(surface->lock(), ZENTExceptionRenderSurfaceLockFail);
    surface->clear(0x00FFFFFFu); // logged, not thrown
    EXPECT_GE(countInLog("ZENTExceptionRenderSurfaceBlitFail"), 1);

    surface->create();
    // A re-created surface starts out black like a new one.
    EXPECT_EQ(readPixels(*surface).at(5, 5), opaqueBlack);
}

TEST_F(ZENTRenderSurfaceDD, AFailedLockLeavesTheSurfaceFreeForOtherThreads)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(6, 6));
    // One refused call is enough: the lock on the other thread goes through afterwards.
    dd::failNext(dd::Call::Lock);
    EXPECT_ZENT_THROW(surface->lock(), ZENTExceptionRenderSurfaceLockFail);
    EXPECT_FALSE(surface->getIsLocked());
    bool lockedThere = false;
    // A lock holds off other threads, so only another thread can show that the failed one let go;
    // if it had not, the join below would never return. The plain bool will do because it is read
    // only after that join.
    std::thread other([&] {
        surface->lock();
        lockedThere = surface->getIsLocked();
        surface->unlock();
    });
    other.join();
    EXPECT_TRUE(lockedThere);
}

TEST_F(ZENTRenderSurfaceDD, UnlockingWhatIsNotLockedFailsAndLockingNothingFails)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(6, 6));
    EXPECT_ZENT_THROW(surface->unlock(), ZENTExceptionRenderSurfaceUnlockFail);
    // Never created, so there is no DirectDraw surface behind it: lock() throws, while clear()
    // only writes to the log.
    SurfaceDD uncreated;
    EXPECT_ZENT_THROW(uncreated.lock(), ZENTExceptionRenderSurfaceLockFail);
    EXPECT_FALSE(uncreated.getIsLocked());
    uncreated.clear(); // logged, not thrown
    EXPECT_GE(countInLog("ZENTExceptionRenderSurfaceBlitFail"), 1);
}

TEST_F(ZENTRenderSurfaceDD, ALockKeepsOtherThreadsOffTheSurfaceUntilUnlock)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(6, 6));
    surface->lock();
    // Atomic because this thread reads it while the other one may be writing it.
    std::atomic<bool> filled { false };
    std::thread other([&] {
        surface->clear(0x00FF00FFu);
        filled.store(true);
    });
    // Gives the other thread time to reach the fill and block there. If it starts late the check
    // still passes, so a slow machine cannot make this test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sampled before the unlock, since the fill may finish at any moment after it.
    const bool filledWhileLocked = filled.load();
    surface->getPixels()[0] = 0xFF010203u; // this thread still writes
    surface->unlock();
    other.join();
    EXPECT_FALSE(filledWhileLocked);
    // Had the fill run first, the 0xFF010203 written under the lock would still be in this pixel.
    EXPECT_EQ(readPixels(*surface).at(0, 0), 0xFFFF00FFu); // the fill came after the unlock
}

TEST_F(ZENTRenderSurfaceDD, DestroyingALockedSurfaceEndsThePixelAccess)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(6, 6));
    surface->lock();
    // Destroying has to give back the hold on other threads as well as clear the locked state,
    // since no unlock() follows.
    surface->destroy();
    EXPECT_FALSE(surface->getIsLocked());
    surface->create();
    bool lockedThere = false;
    // If destroy() had kept that hold, this thread would wait in lock() and the join would never
    // return.
    std::thread other([&] {
        surface->lock();
        lockedThere = surface->getIsLocked();
        surface->unlock();
    });
    other.join();
    EXPECT_TRUE(lockedThere);
}

} // namespace surfacetest
