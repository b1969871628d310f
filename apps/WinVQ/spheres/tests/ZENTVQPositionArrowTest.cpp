// The C-scan view's position arrow and the child window that leaves its
// painting to a C-scan view drawing 3-D-mapped.

#include "ScanViewTestSupport.h"
#include "ZENTRenderingTestSupport.h"

#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRendererD3D.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQPositionArrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that position arrows share one counted image factory, and that a child window holding a
// C-scan view in mapped mode does not paint over it. The first arrow creates the factory, further
// arrows add a use, and the last release deletes it, so the first test needs a start without
// living arrows. An arrow has an image once it has been given a size and loaded. The window tests
// fill a surface with a marker colour, paint, and look whether the marker is still there.
class ZENTVQPositionArrow : public WinVQRenderFixture { };

TEST_F(ZENTVQPositionArrow, ArrowsShareOneImageFactoryWhichTheLastReleaseDeletes)
{
    // An arrow left over from elsewhere would make the counts below wrong, so the test stops here
    // if a factory exists.
    ASSERT_EQ(::ZENTVQPositionArrow::getImageFactory(), nullptr);
    auto first = std::make_unique<::ZENTVQPositionArrow>();
    ZENTRenderSurfaceImageFactory* factory = ::ZENTVQPositionArrow::getImageFactory();
    ASSERT_NE(factory, nullptr);
    auto second = std::make_unique<::ZENTVQPositionArrow>();
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactory(), factory);
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactoryUseCount(), 2u);
    first->release();
    first->release(); // a second release gives up nothing more
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactoryUseCount(), 1u);
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactory(), factory);
    // This arrow was released by hand, so its destructor must not give up a use again. Otherwise
    // the count would reach 0 and the factory would go while the second arrow still uses it.
    first.reset();
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactoryUseCount(), 1u);
    second.reset();
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactory(), nullptr);
    EXPECT_EQ(::ZENTVQPositionArrow::getImageFactoryUseCount(), 0u);
}

TEST_F(ZENTVQPositionArrow, TheImageIsTheSkinAtTheArrowsSize)
{
    ::ZENTVQPositionArrow arrow;
    EXPECT_EQ(arrow.getSize(), ZENTSize2(0, 0));
    // Making an arrow does not load anything.
    EXPECT_EQ(arrow.getImage(), nullptr);
    arrow.setSize(24);
    EXPECT_EQ(arrow.getSize(), ZENTSize2(24, 24));
    arrow.load();
    ZENTRenderSurface* image = arrow.getImage();
    // The check is fatal because the image is dereferenced next.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), ZENTSize2(24, 24));
    EXPECT_TRUE(image->getClipsQuietly());

    // The same skin, loaded at the same size by a surface of our own.
    std::unique_ptr<ZENTRenderSurface> expected
        = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(24, 24), ZENTRenderSurface::placementSystem);
    expected->loadBitmap(ZENTString(::ZENTVQPositionArrow::skinFile), 1);
    const WinVQRenderTest::Picture want = WinVQRenderTest::readPixels(*expected);
    const WinVQRenderTest::Picture got = WinVQRenderTest::readPixels(*image);
    // Comparing with a surface loaded directly shows that the factory passes the picture on
    // unchanged.
    EXPECT_EQ(got.pixels, want.pixels);
    std::set<std::uint32_t> colours(got.pixels.begin(), got.pixels.end());
    EXPECT_GT(colours.size(), 1u); // a picture, not a blank surface

    // Another arrow of the same size gets the factory's cached surface.
    ::ZENTVQPositionArrow other;
    other.setSize(24);
    other.load();
    // The same pointer, not an equal picture: the surface is shared, so drawing into one arrow's
    // image would change the other's.
    EXPECT_EQ(other.getImage(), image);
    arrow.release();
    EXPECT_EQ(arrow.getImage(), nullptr);
}

class ZENTVQChildWindowPaint : public WinVQViewsTest::ScanViewFixture {
protected:
    // The renderer is registered in the constructor, before a test opens screens or makes a view.
    ZENTVQChildWindowPaint() { m_registry.add<ZENTRenderer3D, ZENTRendererD3D>(); }

    void TearDown() override
    {
        // releaseInstance hands the object over to the caller, who deletes it. Deleting null is
        // harmless if no test made one.
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
        ScanViewFixture::TearDown();
    }
};

TEST_F(ZENTVQChildWindowPaint, AWindowShowingAMappedCScanViewLeavesItsPixelsToTheView)
{
    openScreens(1024, 768);
    // The marker stands for what the view has drawn; a pixel that still has it was not painted by
    // the window.
    constexpr std::uint32_t drawnByView = 0xFF123456u;
    std::unique_ptr<ZENTRenderSurface> surface
        = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(64, 48), ZENTRenderSurface::placementSystem);
    struct Case {
        std::int32_t renderMode;
        bool paintsItself;
    };
    for (const Case& c : { Case { 1, false }, Case { 0, true } }) {
        SCOPED_TRACE(c.renderMode);
        {
            // The window and its view end with this scope, so the next mode starts with new ones
            // on the same surface.
            ZENTVQChildWindow window;
            window.setSize(ZENTSize2(64, 48));
            window.setIsVisible(true);
            window.setRenderSurface(surface.get());
            auto* view = new ::ZENTVQCScanControl(); // the window owns it
            unlockRenderThread();
            view->setParent(&window);
            window.addChild(view);
            view->setRenderMode(c.renderMode);
            // The surface is filled last, so that nothing drawn during the setup is taken for the
            // window's painting.
            surface->clear(drawnByView);
            // A clearing paint shows whether the window painted at all.
            window.paint(ZENTPaintEvent(false, false, true));
            const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
            // In mode 1 the marker must survive, in mode 0 it must be gone. The opposite corners,
            // (0, 0) and (63, 47) of 64 x 48, show that this holds across the surface.
            EXPECT_EQ(picture.at(0, 0) == drawnByView, !c.paintsItself);
            EXPECT_EQ(picture.at(63, 47) == drawnByView, !c.paintsItself);
            // The surface belongs to the test and outlives the window, so it is detached first.
            window.setRenderSurface(nullptr);
        }
    }
}

TEST_F(ZENTVQChildWindowPaint, AWindowWhoseFirstChildIsNoCScanViewPaintsItself)
{
    openScreens(1024, 768);
    std::unique_ptr<ZENTRenderSurface> surface
        = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(32, 32), ZENTRenderSurface::placementSystem);
    // This window has no children at all, which must count as having no C-scan view and not fail
    // on the missing first child.
    ZENTVQChildWindow window;
    window.setSize(ZENTSize2(32, 32));
    window.setIsVisible(true);
    window.setRenderSurface(surface.get());
    surface->clear(0xFF123456u);
    window.paint(ZENTPaintEvent(false, false, true));
    EXPECT_NE(WinVQRenderTest::readPixels(*surface).at(5, 5), 0xFF123456u);
    window.setRenderSurface(nullptr);
}

} // namespace
