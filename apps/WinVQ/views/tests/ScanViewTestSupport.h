#pragma once

// What the scan view base tests share: a scan view that fills its data area
// with one colour and then erases its margins, draws its rulers and its
// debug overlay as a real view does; and a fixture with headless screens of
// 0.25 mm pixels, the render-request registry rows, the test clock, the
// system INI keys the views read, and helpers to add views and to read
// saved bitmap files back.

#include "ZENTRenderRequestTestSupport.h"

#include "ZENTGaussianColourLUT.h"
#include "ZENTMutex.h"
#include "ZENTRenderTarget.h"
#include "ZENTTestTimers.h"
#include "ZENTVQScanControl.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include "BmpCodec.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WinVQViewsTest {

inline constexpr std::uint32_t black = 0xFF000000u;
inline constexpr std::uint32_t white = 0xFFFFFFFFu;
inline constexpr std::uint32_t red = 0xFFFF0000u;
inline constexpr std::uint32_t dataColour = 0xFF102080u;
inline constexpr std::int32_t millimetres = 8;

// A scan view whose scan is a filled data area, 0.25 mm per data cell both
// ways, drawn the way the base expects of a derived view.
class TestScanView : public ZENTVQScanControl {
public:
    explicit TestScanView(std::string name = "Test", bool hasMutexes = true)
        : m_name(std::move(name))
    {
        if (hasMutexes) {
            m_first.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
            m_second.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
    }

    using ZENTVQScanControl::applyFixedWindowLayout;
    using ZENTVQScanControl::getPictureRectangle;

    bool getAreRulersShown() override { return true; }
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_cellWidth; }
    const ZENTVQSetting& getVerticalAxisSetting() override { return m_cellHeight; }
    ZENTString getViewName() override { return ZENTString(m_name); }
    ZENTMutex* getFirstMutex() override { return m_first.get(); }
    ZENTMutex* getSecondMutex() override { return m_second.get(); }
    bool usesSharedSurfaces() override { return m_usesSharedSurfaces; }
    void layoutChanged() override { ++m_layoutChanges; }

    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override
    {
        ZENTVQScanControl::drawContent(area, surface);
        if (getDisplayMode() != displayModeData || !m_drawsScan) {
            return;
        }
        FrameLock frame(*this);
        if (!frame.getIsHeld()) {
            return;
        }
        beginCaptureTiming();
        endCaptureTiming();
        beginRenderTiming();
        surface->fillRectangle(m_viewport.screenCorner, m_viewport.screenSize, dataColour);
        eraseMargins(surface, m_viewport);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(this, renderer);
            drawRulers(*renderer, m_viewport, true);
            endRenderTiming();
            drawDebugOverlay(*renderer);
        }
        ++m_scansDrawn;
    }

    std::string m_name;
    std::unique_ptr<ZENTMutex> m_first;
    std::unique_ptr<ZENTMutex> m_second;
    ZENTVQSetting m_cellWidth { 0, 0, millimetres, 0.25 };
    ZENTVQSetting m_cellHeight { 0, 0, millimetres, 0.25 };
    ZENTVQScanViewport m_viewport;
    bool m_drawsScan = true;
    bool m_usesSharedSurfaces = false;
    int m_layoutChanges = 0;
    std::atomic<int> m_scansDrawn { 0 };
};

// Sets a key of the system INI file for the test's scope; the previous value
// comes back afterwards (an absent key comes back empty: the file cannot
// lose a key).
class ScopedINIValue {
public:
    ScopedINIValue(const char* section, const char* key, const char* value)
        : m_section(section)
        , m_key(key)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        if (ini->getIsKeyPresent(m_section, m_key)) {
            ini->getString(m_section, m_key, m_old);
        }
        ini->setString(m_section, m_key, ZENTString(value));
    }
    ~ScopedINIValue() { ZENTVQSystemINIFile::getInstance()->setString(m_section, m_key, m_old); }
    ScopedINIValue(const ScopedINIValue&) = delete;
    ScopedINIValue& operator=(const ScopedINIValue&) = delete;

private:
    ZENTString m_section;
    ZENTString m_key;
    ZENTString m_old;
};

// A headless screen of width x height pixels of 0.25 mm (mm: its pitch).
inline outside::display::Screen screenOfPitch(std::int32_t width, std::int32_t height, double mm = 0.25)
{
    outside::display::Screen s = WinVQRenderTest::screen(width, height);
    s.widthMm = static_cast<std::int32_t>(width * mm);
    s.heightMm = static_cast<std::int32_t>(height * mm);
    return s;
}

class ScanViewFixture : public WinVQToolkitTest::RenderRequestFixture {
protected:
    ScanViewFixture()
    {
        WinVQTest::addTestTimerRows(m_registry);
        m_registry.add<ZENTGaussianColourLUT, ZENTGaussianColourLUT>();
    }

    void SetUp() override
    {
        RenderRequestFixture::SetUp();
        WinVQTest::resetTestTimers();
        m_layoutName = ZENTVQSystemInfo::getLayoutName();
        m_layoutNumber = ZENTVQSystemInfo::getLayoutNumber();
        setINI("Debug", "ScreenDebug", "none");
        setINI("Debug", "ADCTestPattern", "false");
        setINI("Graphics", "EnableSec2DRendering", "false");
        setINI("Graphics", "EnableSec3DRendering", "false");
    }

    void TearDown() override
    {
        for (TestScanView* view : m_views) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_views.clear();
        m_loose.clear();
        restoreINI();
        RenderRequestFixture::TearDown();
        ZENTVQSystemInfo::setLayoutName(m_layoutName);
        ZENTVQSystemInfo::setLayoutNumber(m_layoutNumber);
    }

    void setINI(const char* section, const char* key, const char* value)
    {
        m_values.push_back(std::make_unique<ScopedINIValue>(section, key, value));
    }

    // Gives back the keys the test set, the last set first: a key set twice
    // then ends with the value it had before the first.
    void restoreINI()
    {
        while (!m_values.empty()) {
            m_values.pop_back();
        }
    }

    // The screens (a second one of secondPitch mm pixels when asked) and a
    // root gizmo on the first.
    void openScreens(std::int32_t width = 1024, std::int32_t height = 768, std::optional<double> secondPitch = {})
    {
        screenOf(width, height);
        std::vector<outside::display::Screen> screens { screenOfPitch(width, height) };
        if (secondPitch) {
            screens.push_back(screenOfPitch(1280, 1024, *secondPitch));
        }
        configure(screens);
        m_root = makeScreenRoot();
    }

    // A view on the root at (0, 0), created; the render lock is given up
    // once so that views draw.
    TestScanView* addScanView(const ZENTSize2& size, const std::string& name = "Test")
    {
        auto* view = new TestScanView(name);
        place(view, size);
        unlockRenderThread();
        return view;
    }

    // Gives a view made by makeLooseView its size, creates it and puts it
    // on the root, which owns it from then on.
    void adoptLooseView(TestScanView* view, const ZENTSize2& size)
    {
        for (auto it = m_loose.begin(); it != m_loose.end(); ++it) {
            if (it->get() == view) {
                it->release();
                m_loose.erase(it);
                break;
            }
        }
        place(view, size);
    }

    // Sizes the view, creates it and puts it on the root at (0, 0), which
    // owns it from then on.
    void place(TestScanView* view, const ZENTSize2& size)
    {
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_views.push_back(view);
    }

    // A view that is constructed only (not created, not sized).
    TestScanView* makeLooseView(const std::string& name = "Test")
    {
        m_loose.push_back(std::make_unique<TestScanView>(name));
        return m_loose.back().get();
    }

    // The arbitrator starts locked once; views draw once it is given up.
    void unlockRenderThread()
    {
        if (ZENTControlRR::getArbitrator() != nullptr && arbitrator().getLockCount() == 1 && !m_unlocked) {
            ZENTControlRR::lockArbitrator(false);
            m_unlocked = true;
        }
    }

    static void draw(TestScanView& view)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    // Saves the view's surface as a bitmap file in the test's folder and
    // reads the file back.
    outside::bmp::Image saveAndRead(TestScanView& view, const std::string& name)
    {
        view.getRenderSurface()->saveBitmap(ZENTString(drivePath(name).c_str()));
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }

    // Writes a 24-bit bitmap file of width x height whose four quadrants
    // have the colours (top left, top right, bottom left, bottom right).
    void writeQuadrantBitmap(
        const std::string& name, std::int32_t width, std::int32_t height, const std::array<std::uint32_t, 4>& colours)
    {
        outside::bmp::Image image;
        image.width = width;
        image.height = height;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::size_t quadrant = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
                image.pixels.push_back(colours[quadrant]);
            }
        }
        const std::vector<std::uint8_t> bytes = outside::bmp::encode(image, 24);
        writeFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // Pixels that are not black in the rectangle of the picture.
    static int countLit(
        const outside::bmp::Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    {
        int lit = 0;
        for (std::int32_t y = y0; y < y1; ++y) {
            for (std::int32_t x = x0; x < x1; ++x) {
                lit += (image.at(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
            }
        }
        return lit;
    }

    std::vector<TestScanView*> m_views; // owned by the root
    std::vector<std::unique_ptr<TestScanView>> m_loose;
    std::vector<std::unique_ptr<ScopedINIValue>> m_values;
    ZENTString m_layoutName;
    int m_layoutNumber = 0;
    bool m_unlocked = false;
};

} // namespace WinVQViewsTest
