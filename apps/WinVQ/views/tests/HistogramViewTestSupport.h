#pragma once

// What the histogram view tests share: a histogram view with settable
// highlight bounds that runs the standard draw pass, a renderer that only
// records the texts and lines it is asked for, and a fixture that places
// histogram views on a headless screen with the test clock.

#include "ScanViewTestSupport.h"

#include "ZENTControlRRMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderer.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQHistogramControl.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace WinVQViewsTest {

inline constexpr std::uint32_t barColour = 0xFF20E020u;
inline constexpr std::uint32_t highlightColour = 0xFF707070u;
inline constexpr std::uint32_t backgroundColour = 0xFF000050u;

inline std::uint32_t rgb(std::uint32_t colour)
{
    return colour & 0x00FFFFFFu;
}

// Records drawText and the axis-aligned lines; draws nothing.
class RecordingRenderer : public ZENTRenderer {
public:
    struct Text {
        std::string text;
        ZENTPoint2 point;
        std::uint32_t justification;
        bool box;
        std::uint32_t boxColour;
    };
    struct Line {
        ZENTPoint2 from;
        ZENTPoint2 to;
        std::uint32_t colour;
    };

    void prepare() override { }
    void release() override { }
    void begin(ZENTRenderTarget*) override { }
    void end() override { }
    void setPixel(const ZENTPoint2&, std::uint32_t, const ZENTRect2*) override { }
    void drawLine(const ZENTPoint2&, const ZENTPoint2&, std::uint32_t, ZENTColourLUT*, ZENTColourLUT*, std::int32_t,
        const ZENTRect2*) override
    {
    }
    void drawAxisAlignedLineAA(
        const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, bool, const ZENTRect2*) override
    {
        lines.push_back({ from, to, colour });
    }
    void drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont*,
        bool drawBackground, bool, std::uint32_t backgroundColour, std::uint32_t, const ZENTRect2*,
        std::uint32_t) override
    {
        std::string utf8;
        text.toStdString(utf8);
        texts.push_back({ utf8, point, justification, drawBackground, backgroundColour });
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

    std::vector<Text> texts;
    std::vector<Line> lines;
};

// The control's window without a platform window behind it (the headless
// screen root has none to parent one): requests are counted, not posted.
class WindowlessControlRRMessageHandler : public ZENTControlRRMessageHandler {
public:
    void postRequest(std::uint32_t) override { ++m_posted; }
    int m_posted = 0;
};

// A histogram view whose highlighted bucket range the test sets.
class TestHistogramView : public ZENTVQHistogramControl {
public:
    std::int32_t getHighlightStartBucket(PlotContext& context) override
    {
        return m_useBaseHighlight ? ZENTVQHistogramControl::getHighlightStartBucket(context) : m_highlightStart;
    }
    std::int32_t getHighlightEndBucket(PlotContext& context) override
    {
        return m_useBaseHighlight ? ZENTVQHistogramControl::getHighlightEndBucket(context) : m_highlightEnd;
    }

    // The standard pass: margins (2, 2, 0, 0), the axis row under the bars,
    // the read-out over the plot's columns. With a recorder the plotting
    // operations draw into it instead of the surface.
    PlotContext drawPass(ZENTVQHistogram& histogram, float scaleMinimum, float scaleMaximum, float zoom = 1.0f,
        std::int32_t fractionBits = 0, std::int32_t metric = 0, ZENTRenderer* recorder = nullptr)
    {
        PlotContext context;
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(this, renderer);
        context.renderer = recorder != nullptr ? recorder : renderer;
        setPlotMargins(context, 2, 2, 0, 0);
        setScale(context, &histogram, scaleMinimum, scaleMaximum, zoom, fractionBits, metric);
        const std::int32_t axisRow = getAxisRow(context);
        // The bars end above the axis strip, which covers the axis row.
        drawBars(context, 0, axisRow - 1);
        drawAxis(context, axisRow);
        drawMouseReadout(context, context.plotLeft, context.plotRight);
        return context;
    }

    std::int32_t getAxisRow(const PlotContext& context) const
    {
        return context.bottom - 1 - static_cast<std::int32_t>(getLabelFont()->getHeight());
    }
    std::int32_t getBarBottom(const PlotContext& context) const { return getAxisRow(context) - 1; }

    void moveMouse(std::int32_t x, std::int32_t y)
    {
        mouseMoved(ZENTMouseEvent(this, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(x, y), 0, false));
    }

    bool m_useBaseHighlight = true;
    std::int32_t m_highlightStart = 1;
    std::int32_t m_highlightEnd = 0;
};

class HistogramViewFixture : public ScanViewFixture {
protected:
    HistogramViewFixture() { m_registry.add<ZENTControlRRMessageHandler, WindowlessControlRRMessageHandler>(); }

    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens();
        unlockRenderThread();
    }

    void TearDown() override
    {
        for (ZENTVQHistogramControl* view : m_histogramViews) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_histogramViews.clear();
        ScanViewFixture::TearDown();
    }

    // A created histogram view of the size on the root at (0, 0), in the
    // test colours, its surface cleared to red.
    template <typename View = TestHistogramView> View* addHistogramView(const ZENTSize2& size)
    {
        auto* view = new View;
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_histogramViews.push_back(view);
        view->setColours(barColour, highlightColour, backgroundColour);
        view->getRenderSurface()->clear(red);
        return view;
    }

    void destroyHistogramView(ZENTVQHistogramControl* view)
    {
        view->destroy();
        std::erase(m_histogramViews, view);
        m_root->removeChild(view);
    }

    // Sets the test clock to the millisecond.
    static void setClockMs(std::int64_t ms) { WinVQTest::setTestTimeMicroseconds(ms * 1000); }

    // The histogram of 0 to 255 in 256 buckets of one value.
    static ZENTVQHistogram byteHistogram()
    {
        ZENTVQHistogram histogram;
        histogram.setMinimum(0);
        histogram.setMaximum(255);
        histogram.prepare(100000);
        return histogram;
    }

    // The bar height of column x: pixels of the bar colour from row bottom
    // up.
    template <typename Picture>
    static std::int32_t barHeight(const Picture& picture, std::int32_t x, std::int32_t bottom)
    {
        std::int32_t height = 0;
        while (bottom - height >= 0 && rgb(picture.at(x, bottom - height)) == rgb(barColour)) {
            ++height;
        }
        return height;
    }

    std::vector<ZENTVQHistogramControl*> m_histogramViews; // owned by the root
};

} // namespace WinVQViewsTest
