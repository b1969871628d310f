// The scan view base's display mode and the view's own 3-D surfaces: a
// switch to the picture mode makes the back and second surfaces a view has
// made again, at the view's size and its rectangle of the second display's
// frame of that moment; other modes, and views without such surfaces, keep
// what they have.
//
// The Direct3D devices are made once per process at the displays of that
// moment, so every test here uses the same two displays.
#include "ScanViewTestSupport.h"

#include "ZENTRenderSurfaceD3D.h"
#include "ZENTRendererD3D.h"
#include "ZENTSystemInfoMFC.h"

#include <gtest/gtest.h>

using WinVQViewsTest::ScanViewFixture;
using WinVQViewsTest::TestScanView;

namespace {

// The second display's frame window, of the size the test sets, at (100,
// 50) of the second display (right of the first).
ZENTSize2 g_frameSize(400, 300);

bool secondFrame(int window, ZENTSystemInfoMFC::ScreenRect& area)
{
    if (window != 1) {
        return false;
    }
    area = ZENTSystemInfoMFC::ScreenRect { 1024 + 100, 50, 1024 + 100 + g_frameSize.getdX(), 50 + g_frameSize.getdY() };
    return true;
}

// A scan view that keeps its own 3-D surfaces, with or without a back
// surface at its resizes.
class SurfaceView : public TestScanView {
public:
    bool drawsOwnSurfaces() override { return true; }
    bool hasBackSurface() override { return m_back; }
    bool hasSecondSurface() override { return m_second; }
    void drawIntoSurface(const ZENTRect2&, ZENTRenderSurface3D*) override { }
    // The whole of the second display's frame, whatever the layout.
    ZENTPoint2 getRenderOrigin() override { return ZENTPoint2(0, 0); }
    ZENTSize2 getRenderExtent() override { return ZENTSize2(0xFFFF, 0xFFFF); }

    bool m_back = false;
    bool m_second = true;
};

class ZENTVQScanControlDisplayMode : public ScanViewFixture {
protected:
    ZENTVQScanControlDisplayMode()
    {
        m_registry.add<ZENTRenderer3D, ZENTRendererD3D>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
    }

    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768, 0.5); // the second display of the other two-display tests
        g_frameSize = ZENTSize2(400, 300);
        ZENTSystemInfoMFC::setParentWindowLookup(&secondFrame);
        std::unique_ptr<ZENTRenderer3D> devices(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
        ASSERT_EQ(ZENTRendererD3D::getDeviceCount(), 2u);
    }

    void TearDown() override
    {
        ZENTSystemInfoMFC::setParentWindowLookup(nullptr);
        ScanViewFixture::TearDown();
    }

    // A view of the size whose surfaces are made by one drawing, then
    // resized without remaking them.
    SurfaceView* viewWithSurfacesOfAnOldSize(bool second)
    {
        auto* view = new SurfaceView;
        view->m_second = second;
        place(view, ZENTSize2(200, 150));
        unlockRenderThread();
        view->setIsFrozen(false);
        arbitrator().renderPass();
        if (view->getOwnSurface3D() == nullptr || (view->getSecondSurface3D() != nullptr) != second) {
            ADD_FAILURE() << "the first drawing made no surfaces";
            return nullptr;
        }
        // No back surface at this resize: the surfaces keep their size.
        view->sizeChanged(ZENTSize2(96, 72));
        g_frameSize = ZENTSize2(200, 100);
        EXPECT_EQ(view->getOwnSurface3D()->getSize(), ZENTSize2(200, 150));
        return view;
    }

    // The second surface's size for the frame of the moment.
    static ZENTSize2 secondSizeNow(SurfaceView& view)
    {
        const ZENTSize2 display = ZENTControlRR::getSecondDisplayOffscreen() != nullptr
            ? ZENTControlRR::getSecondDisplayOffscreen()->getSize()
            : ZENTSize2(1280, 1024);
        ZENTSystemInfoMFC info;
        return view.computeSecondDisplay3DRect(display, info.getParentWindowClientArea(1)).getSize();
    }
};

TEST_F(ZENTVQScanControlDisplayMode, ThePictureModeRemakesTheBackAndSecondSurfacesAtTheirSizesNow)
{
    SurfaceView* view = viewWithSurfacesOfAnOldSize(true);
    ASSERT_NE(view, nullptr);
    const ZENTSize2 secondBefore = view->getSecondSurface3D()->getSize();
    ASSERT_EQ(secondBefore, ZENTSize2(400, 300));
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    EXPECT_EQ(view->getDisplayMode(), ZENTVQScanControl::displayModePicture);
    ASSERT_NE(view->getOwnSurface3D(), nullptr);
    EXPECT_EQ(view->getOwnSurface3D()->getSize(), ZENTSize2(96, 72));
    ASSERT_NE(view->getSecondSurface3D(), nullptr);
    EXPECT_EQ(view->getSecondSurface3D()->getSize(), secondSizeNow(*view));
    EXPECT_EQ(view->getSecondSurface3D()->getSize(), ZENTSize2(200, 100));
}

TEST_F(ZENTVQScanControlDisplayMode, WithoutASecondSurfaceOnlyTheBackSurfaceIsRemade)
{
    SurfaceView* view = viewWithSurfacesOfAnOldSize(false);
    ASSERT_NE(view, nullptr);
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    EXPECT_EQ(view->getOwnSurface3D()->getSize(), ZENTSize2(96, 72));
    EXPECT_EQ(view->getSecondSurface3D(), nullptr);
}

TEST_F(ZENTVQScanControlDisplayMode, OtherModesKeepTheSurfaces)
{
    SurfaceView* view = viewWithSurfacesOfAnOldSize(true);
    ASSERT_NE(view, nullptr);
    ZENTRenderSurface3D* own = view->getOwnSurface3D();
    ZENTRenderSurface3D* second = view->getSecondSurface3D();
    for (const std::int32_t mode : { ZENTVQScanControl::displayModeMessage, ZENTVQScanControl::displayModeData, 7 }) {
        view->setDisplayMode(mode);
        EXPECT_EQ(view->getOwnSurface3D(), own) << mode;
        EXPECT_EQ(view->getSecondSurface3D(), second) << mode;
        EXPECT_EQ(own->getSize(), ZENTSize2(200, 150)) << mode;
        EXPECT_EQ(second->getSize(), ZENTSize2(400, 300)) << mode;
    }
}

TEST_F(ZENTVQScanControlDisplayMode, AViewThatMadeNoSurfacesGetsNoneFromThePictureMode)
{
    auto* view = new SurfaceView;
    place(view, ZENTSize2(120, 90));
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    EXPECT_EQ(view->getOwnSurface3D(), nullptr);
    EXPECT_EQ(view->getSecondSurface3D(), nullptr);
    EXPECT_FALSE(view->getHasSurfaces3D());
}

} // namespace
