// Render-request controls that draw their own 3-D surfaces, on the Direct3D
// back end with two displays (1024 x 768 and 1280 x 1024 to its right) and
// the second display's frame window at (100, 50), 400 x 300, of that
// display: the own surface made on the first draw, the second-display
// surface for the control's rectangle on the frame, the clear-all of the
// 3-D devices, resizing with and without a back surface, and the render
// thread drawing such a view while the user-interface thread resizes it.
//
// The Direct3D devices are made once per process at the displays of that
// moment, so every test here uses the same two displays.

#include "ZENTRenderRequestTestSupport.h"
#include "ZENTRendererD3DTestSupport.h"

#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTSystemInfoMFC.h"

#include <gtest/gtest.h>

using namespace WinVQToolkitTest;
namespace d3d = outside::d3d9;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;

// A rectangle as "x,y wxh", for comparisons that print what differs.
std::string text(const ZENTRect2& r)
{
    return std::to_string(r.getPoint().getX()) + "," + std::to_string(r.getPoint().getY()) + " "
        + std::to_string(r.getSize().getdX()) + "x" + std::to_string(r.getSize().getdY());
}

// The second display's frame window: (100, 50) to (500, 350) of the second
// display, which lies right of the first.
bool secondFrame(int window, ZENTSystemInfoMFC::ScreenRect& area)
{
    if (window != 1) {
        return false;
    }
    area = ZENTSystemInfoMFC::ScreenRect { 1024 + 100, 50, 1024 + 500, 350 };
    return true;
}

// A view drawing its own surfaces. It records every own-surface drawing;
// when asked it renders an arrow into each surface and presents the scene:
// the first display's onto the view's own rectangle of the screen, the
// second display's onto the rectangle it is given there.
class OwnSurfaceView : public FilledView {
public:
    struct Call {
        ZENTRect2 area;
        ZENTRenderSurface3D* surface;
        ZENTSize2 surfaceSize;
        std::uint32_t domain;
    };

    bool drawsOwnSurfaces() override { return true; }
    bool hasSecondSurface() override { return m_second; }
    bool hasBackSurface() override { return m_back; }

    void drawIntoSurface(const ZENTRect2& area, ZENTRenderSurface3D* surface) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({ area, surface, surface->getSize(), surface->getSurfaceDomain() });
        }
        if (m_drawsArrow) {
            ZENTPoint2 onScreen(0, 0);
            for (const ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->getParent()) {
                onScreen += gizmo->getLocation();
            }
            drawArrow(surface, surface == getOwnSurface3D() ? ZENTRect2(onScreen, surface->getSize()) : area);
        }
    }

    std::vector<Call> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::atomic<bool> m_second { false };
    std::atomic<bool> m_back { false };
    bool m_drawsArrow = false;

private:
    void drawArrow(ZENTRenderSurface3D* surface, const ZENTRect2& presentedAt)
    {
        const std::uint32_t adapter = surface->getAdapterIndex();
        std::unique_ptr<ZENTIndexedTriangleRenderObject3D>& arrowObject = m_arrows[adapter];
        if (!arrowObject) {
            std::unique_ptr<ZENTIndexedTriangleRenderObject3D> made(
                createFromClassFactory<ZENTIndexedTriangleRenderObject3D>(globalClassFactory));
            ZENTArrowIndexedTriangleRenderObject3DClassFactory arrow;
            using Point = ZENTRenderPipelineTransforms::Point;
            using Vector = ZENTRenderPipelineTransforms::Vector;
            arrow.setParameters(6.0, 0.5, 1.5, 1.5, 0.75, Point(3, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), ZENTRGBA(),
                ZENTRGBA(), ZENTRGBA(), ZENTRGBA());
            made->setAdapterIndex(adapter);
            ASSERT_TRUE(arrow.build(*made));
            arrowObject = std::move(made);
        }
        const ZENTSize2 size = surface->getSize();
        ZENTRenderPipelineTransforms transforms;
        transforms.setViewport(size.getdX(), size.getdY(), 0.0, 1.0);
        transforms.setProjection(static_cast<double>(size.getdX()) / size.getdY(), 1.0, 1.0, 4096.0);
        ZENTRenderTarget3D target;
        target.setRenderSurface3D(surface);
        std::unique_ptr<ZENTRenderer3D> renderer(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
        renderer->begin(&target, presentedAt, &transforms);
        renderer->drawObject(arrowObject.get());
        renderer->end();
    }

    std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::unique_ptr<ZENTIndexedTriangleRenderObject3D> m_arrows[2]; // per adapter
};

// Fills a device's back buffer with one colour, or reads its first pixel.
void fillBackBuffer(std::uint32_t adapter, std::uint32_t colour)
{
    d3d::IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(
        ZENTRendererD3D::getDevice(adapter)->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back), d3d::D3D_OK);
    EXPECT_EQ(ZENTRendererD3D::getDevice(adapter)->ColorFill(back, nullptr, colour), d3d::D3D_OK);
    back->Release();
}

std::uint32_t backBufferPixel(std::uint32_t adapter)
{
    d3d::IDirect3DSurface9* back = nullptr;
    if (ZENTRendererD3D::getDevice(adapter)->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back) != d3d::D3D_OK) {
        return 0;
    }
    d3d::D3DLOCKED_RECT locked;
    std::uint32_t pixel = 0;
    if (back->LockRect(&locked, nullptr, 0) == d3d::D3D_OK) {
        pixel = *static_cast<const std::uint32_t*>(locked.pBits);
        back->UnlockRect();
    }
    back->Release();
    return pixel;
}

class ZENTControlRR3DTest : public RenderRequestFixture {
protected:
    explicit ZENTControlRR3DTest(Thread thread = Thread::Held)
        : RenderRequestFixture(thread)
    {
        m_registry.add<ZENTRenderer3D, ZENTRendererD3D>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
        m_registry.add<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>();
    }

    void SetUp() override
    {
        RenderRequestFixture::SetUp();
        openScreen(1024, 768, true);
        ZENTSystemInfoMFC::setParentWindowLookup(&secondFrame);
        std::unique_ptr<ZENTRenderer3D> devices(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
        ASSERT_EQ(ZENTRendererD3D::getDeviceCount(), 2u);
    }

    void TearDown() override
    {
        ZENTSystemInfoMFC::setParentWindowLookup(nullptr);
        d3d::clearFailures();
        RenderRequestFixture::TearDown();
    }

    OwnSurfaceView* addOwnView(const ZENTPoint2& at, const ZENTSize2& size)
    {
        return place(new OwnSurfaceView, at, size);
    }
};

TEST_F(ZENTControlRR3DTest, TheOwnSurfaceIsMadeOnTheFirstDrawAtTheControlsSizeAndKept)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(100, 80), ZENTSize2(200, 150));
    view->getRenderSurface()->clear(red);
    EXPECT_FALSE(view->getHasSurfaces3D());
    EXPECT_FALSE(ZENTControlRR::getIs3DInUse());
    view->setIsFrozen(false);
    arbitrator().renderPass();

    ASSERT_TRUE(view->getHasSurfaces3D());
    ZENTRenderSurface3D* own = view->getOwnSurface3D();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getSurfaceDomain(), 1u);
    EXPECT_EQ(own->getSize(), ZENTSize2(200, 150));
    EXPECT_EQ(view->getSecondSurface3D(), nullptr);
    EXPECT_TRUE(ZENTControlRR::getIs3DInUse());
    ASSERT_NE(ZENTControlRR::getShared3DSurface(0), nullptr);
    EXPECT_EQ(ZENTControlRR::getShared3DSurface(0)->getSurfaceDomain(), 0u);
    EXPECT_EQ(ZENTControlRR::getShared3DSurface(1), nullptr);
    // Its ordinary render surface was cleared, and it queued nothing.
    EXPECT_EQ(WinVQRenderTest::readPixels(*view->getRenderSurface()).pixels.at(0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(ZENTControlRR::getScreenBatch().usedOperations, 0u);
    EXPECT_EQ(view->m_draws, 0); // the content drawing is not used

    arbitrator().renderPass();
    const std::vector<OwnSurfaceView::Call> calls = view->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const OwnSurfaceView::Call& call : calls) {
        EXPECT_EQ(call.surface, own);
        EXPECT_EQ(text(call.area), "0,0 200x150");
    }
}

// Counts a display's pixels: changed outside the rectangle (x, y, w, h)
// from the colour it was filled with, and inside it lit (neither that
// colour nor black) or black.
struct Counts {
    std::int64_t outsideChanged = 0;
    std::int64_t lit = 0;
    std::int64_t background = 0;
};

Counts countScene(std::uint32_t display, const ZENTRect2& r, std::uint32_t filledWith)
{
    const auto picture = WinVQD3DTest::captureScreen(display);
    Counts counts;
    const std::int32_t left = r.getPoint().getX();
    const std::int32_t top = r.getPoint().getY();
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = WinVQD3DTest::at(picture, x, y) & 0xFFFFFFu;
            const bool inside
                = x >= left && x < left + r.getSize().getdX() && y >= top && y < top + r.getSize().getdY();
            if (!inside) {
                counts.outsideChanged += pixel != (filledWith & 0xFFFFFFu) ? 1 : 0;
            } else if (pixel == 0) {
                ++counts.background;
            } else if (pixel != (filledWith & 0xFFFFFFu)) {
                ++counts.lit;
            }
        }
    }
    return counts;
}

TEST_F(ZENTControlRR3DTest, TheViewsSceneReachesItsRectangleOfTheScreen)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(100, 80), ZENTSize2(200, 150));
    view->m_drawsArrow = true;
    WinVQD3DTest::fillScreen(0, white);
    view->setIsFrozen(false);
    arbitrator().renderPass();

    const Counts first = countScene(0, ZENTRect2(ZENTPoint2(100, 80), ZENTSize2(200, 150)), white);
    EXPECT_EQ(first.outsideChanged, 0);
    EXPECT_GT(first.lit, 500); // the arrow
    EXPECT_GT(first.background, 10000); // the cleared scene around it
    EXPECT_EQ(first.lit + first.background, 200 * 150);
}

TEST_F(ZENTControlRR3DTest, TheSecondSurfacesSceneReachesItsRectangleOfTheSecondDisplay)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(100, 80), ZENTSize2(200, 150));
    view->m_drawsArrow = true;
    view->m_second = true;
    view->m_origin = ZENTPoint2(0x1000, 0x1000);
    view->m_extent = ZENTSize2(0x4000, 0x4000);
    WinVQD3DTest::fillScreen(1, white);
    view->setIsFrozen(false);
    arbitrator().renderPass();

    // The device of the second display has no window here: its rectangle
    // (0, 14) 200 x 206 is taken on the whole display.
    const Counts second = countScene(1, ZENTRect2(ZENTPoint2(0, 14), ZENTSize2(200, 206)), white);
    EXPECT_EQ(second.outsideChanged, 0);
    EXPECT_GT(second.lit, 500);
    EXPECT_GT(second.background, 10000);
    EXPECT_EQ(second.lit + second.background, 200 * 206);
}

TEST_F(ZENTControlRR3DTest, TheSecondDisplay3DRectangleIsTakenFromTheFrameAndClipped)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(0, 0), ZENTSize2(20, 20));
    const ZENTSize2 display(1280, 1024);
    const ZENTRect2 frame(ZENTPoint2(100, 50), ZENTSize2(400, 300));
    struct Case {
        ZENTPoint2 origin;
        ZENTSize2 extent;
        ZENTRect2 expected;
    };
    const Case cases[] = {
        // x 320 - 100, y 256 - 50; width 640 - 100, height 512 - 50, then
        // clipped to the frame's 400 x 300
        { ZENTPoint2(0x4000, 0x4000), ZENTSize2(0x8000, 0x8000), ZENTRect2(ZENTPoint2(220, 206), ZENTSize2(180, 94)) },
        // x 80 - 100 is negative: it starts at 0 and the width shrinks by 20
        { ZENTPoint2(0x1000, 0x1000), ZENTSize2(0x4000, 0x4000), ZENTRect2(ZENTPoint2(0, 14), ZENTSize2(200, 206)) },
        // an origin beyond the frame leaves nothing
        { ZENTPoint2(0x8000, 0), ZENTSize2(0x8000, 0xFFFF), ZENTRect2(ZENTPoint2(400, 0), ZENTSize2(0, 300)) },
    };
    for (const Case& c : cases) {
        view->m_origin = c.origin;
        view->m_extent = c.extent;
        const ZENTRect2 r = view->computeSecondDisplay3DRect(display, frame);
        EXPECT_EQ(r.getPoint(), c.expected.getPoint()) << c.origin.getX() << "," << c.origin.getY();
        EXPECT_EQ(r.getSize(), c.expected.getSize()) << c.origin.getX() << "," << c.origin.getY();
    }
}

TEST_F(ZENTControlRR3DTest, ASecondSurfaceIsMadeForTheRectangleAndTheFlushClearsBothDevices)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(10, 10), ZENTSize2(64, 48));
    view->m_second = true;
    view->m_origin = ZENTPoint2(0x1000, 0x1000);
    view->m_extent = ZENTSize2(0x4000, 0x4000);
    view->setIsFrozen(false);
    fillBackBuffer(1, white);
    arbitrator().renderPass();

    EXPECT_EQ(text(ZENTControlRR::getFrameRect()), "100,50 400x300");
    ZENTRenderSurface3D* second = view->getSecondSurface3D();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSurfaceDomain(), 3u);
    EXPECT_EQ(second->getSize(), ZENTSize2(200, 206));
    ASSERT_NE(ZENTControlRR::getShared3DSurface(1), nullptr);
    EXPECT_EQ(ZENTControlRR::getShared3DSurface(1)->getSurfaceDomain(), 2u);
    const std::vector<OwnSurfaceView::Call> calls = view->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].surface, view->getOwnSurface3D());
    EXPECT_EQ(calls[1].surface, second);
    EXPECT_EQ(text(calls[1].area), "0,14 200x206");
    // Making it asked for a clear-all, which the pass's flush ran: the
    // second device's back buffer, which no scene touched, is black again.
    EXPECT_FALSE(ZENTControlRR::getIsClearAllRequested());
    EXPECT_EQ(backBufferPixel(1) & 0xFFFFFFu, 0u);

    // The next pass keeps both surfaces and asks for no clear-all.
    fillBackBuffer(1, white);
    arbitrator().renderPass();
    EXPECT_EQ(view->getSecondSurface3D(), second);
    EXPECT_EQ(backBufferPixel(1), white);
}

TEST_F(ZENTControlRR3DTest, ClearAllTouchesThe3DDevicesOnlyOnce3DIsInUse)
{
    fillBackBuffer(1, white);
    ZENTControlRR::clearAll();
    EXPECT_EQ(backBufferPixel(1), white);

    OwnSurfaceView* view = addOwnView(ZENTPoint2(10, 10), ZENTSize2(64, 48));
    view->setIsFrozen(false);
    arbitrator().renderPass();
    ASSERT_TRUE(ZENTControlRR::getIs3DInUse());
    ZENTControlRR::clearAll();
    EXPECT_EQ(backBufferPixel(1) & 0xFFFFFFu, 0u);
}

TEST_F(ZENTControlRR3DTest, WithoutASecondDisplaySurfaceTheViewDrawsOnTheFirstUntilResized)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(10, 10), ZENTSize2(64, 48));
    view->setIsFrozen(false);
    arbitrator().renderPass(); // the own surface and adapter 0's shared one

    view->m_second = true;
    view->m_live = true; // drawn on every pass
    d3d::failNext(d3d::Call::CreateRenderTarget); // adapter 1's shared surface
    arbitrator().renderPass();
    EXPECT_EQ(view->getSecondSurface3D(), nullptr);
    EXPECT_EQ(ZENTControlRR::getShared3DSurface(1), nullptr);
    EXPECT_FALSE(ZENTControlRR::getIsClearAllRequested());
    d3d::clearFailures();
    arbitrator().renderPass(); // not tried again on every pass
    EXPECT_EQ(view->getSecondSurface3D(), nullptr);
    for (const OwnSurfaceView::Call& call : view->calls()) {
        EXPECT_EQ(call.surface, view->getOwnSurface3D());
    }
    EXPECT_EQ(view->calls().size(), 3u);

    // A resize with a back surface makes both again.
    view->m_back = true;
    view->sizeChanged(ZENTSize2(80, 60));
    ASSERT_NE(view->getSecondSurface3D(), nullptr);
    EXPECT_EQ(view->getOwnSurface3D()->getSize(), ZENTSize2(80, 60));
}

TEST_F(ZENTControlRR3DTest, ResizingRemakesTheSurfacesOnlyWithABackSurface)
{
    struct Case {
        bool back;
        bool second;
    };
    for (const Case c : { Case { false, true }, Case { true, false }, Case { true, true } }) {
        OwnSurfaceView* view = addOwnView(ZENTPoint2(10, 10), ZENTSize2(64, 48));
        view->m_back = c.back;
        view->m_second = c.second;
        view->setIsFrozen(false);
        arbitrator().renderPass();
        ZENTRenderSurface3D* oldOwn = view->getOwnSurface3D();
        ZENTRenderSurface3D* oldSecond = view->getSecondSurface3D();
        ASSERT_NE(oldOwn, nullptr);
        ASSERT_EQ(oldSecond != nullptr, c.second);

        view->sizeChanged(ZENTSize2(96, 72));
        EXPECT_EQ(view->getSize(), ZENTSize2(96, 72));
        EXPECT_EQ(view->getOwnSurface3D()->getSize(), c.back ? ZENTSize2(96, 72) : ZENTSize2(64, 48))
            << c.back << c.second;
        if (!c.back) {
            EXPECT_EQ(view->getOwnSurface3D(), oldOwn);
            EXPECT_EQ(view->getSecondSurface3D(), oldSecond);
        } else if (c.second) {
            EXPECT_NE(view->getSecondSurface3D(), nullptr);
            EXPECT_TRUE(ZENTControlRR::getIsClearAllRequested());
        }
        // Destroying the control deletes its own surfaces; the shared ones stay.
        view->destroy();
        EXPECT_FALSE(view->getHasSurfaces3D());
        EXPECT_EQ(view->getOwnSurface3D(), nullptr);
        EXPECT_EQ(view->getSecondSurface3D(), nullptr);
        EXPECT_NE(ZENTControlRR::getShared3DSurface(0), nullptr);
        m_created.pop_back();
        m_root->removeChild(view);
    }
}

class ZENTControlRR3DThreadTest : public ZENTControlRR3DTest {
protected:
    ZENTControlRR3DThreadTest()
        : ZENTControlRR3DTest(Thread::Real)
    {
    }
};

TEST_F(ZENTControlRR3DThreadTest, TheRenderThreadDrawsWhileTheViewIsResized)
{
    OwnSurfaceView* view = addOwnView(ZENTPoint2(100, 80), ZENTSize2(120, 90));
    view->m_drawsArrow = true;
    view->m_back = true;
    view->m_second = true;
    view->m_live = true; // drawn on every pass
    view->setIsFrozen(false);
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return view->calls().size() >= 4; }));
    for (int i = 0; i < 5; ++i) {
        view->sizeChanged(ZENTSize2(120 + 8 * i, 90 + 6 * i));
        const std::size_t seen = view->calls().size();
        EXPECT_TRUE(waitFor([&] { return view->calls().size() >= seen + 2; }));
    }
    ZENTControlRR::lockArbitrator(true);
    EXPECT_EQ(view->getOwnSurface3D()->getSize(), ZENTSize2(152, 114));
    const OwnSurfaceView::Call last = view->calls().back();
    EXPECT_EQ(last.surface, view->getSecondSurface3D());
    EXPECT_TRUE(arbitrator().getIsControlActive(0));
}

} // namespace
