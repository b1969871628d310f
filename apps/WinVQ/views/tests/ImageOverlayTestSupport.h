#pragma once

// What the tests of the image view's tool tip, colour bar and export share:
// a renderer that records the texts it is asked to draw (and draws them),
// made by the factory in front of the plain one, and a fixture that resets
// the class-wide tool-tip flags, the unit domain and the empty colour.

#include "ImageScanViewTestSupport.h"

#include "ZENTRendererDD.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTVQSetting.h"

#include <string>
#include <vector>

namespace WinVQViewsTest {

inline std::string textOf(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

struct DrawnText {
    std::string text;
    ZENTPoint2 point;
    std::uint32_t justification;
    ZENTFont* font;
    bool background;
    bool blend;
    std::uint32_t boxColour;
    std::uint32_t alpha;
    bool clipped;
};

inline std::vector<DrawnText>& drawnTexts()
{
    static std::vector<DrawnText> texts;
    return texts;
}

class TextRecordingRenderer : public ZENTRendererDD {
public:
    void drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        bool drawBackground, bool blendBackground, std::uint32_t backgroundColour, std::uint32_t alpha,
        const ZENTRect2* clip, std::uint32_t tabWidth) override
    {
        drawnTexts().push_back({ textOf(text), point, justification, font, drawBackground, blendBackground,
            backgroundColour, alpha, clip != nullptr });
        ZENTRendererDD::drawText(
            text, point, justification, font, drawBackground, blendBackground, backgroundColour, alpha, clip, tabWidth);
    }
    void measureText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        ZENTRect2& result, std::uint32_t tabWidth) override
    {
        ZENTRendererDD::measureText(text, point, justification, font, result, tabWidth);
        lastMeasured() = result;
    }
    // The extent the last measureText gave.
    static ZENTRect2& lastMeasured()
    {
        static ZENTRect2 extent;
        return extent;
    }
};

// Adds the recording renderer in front of the plain one: the row added
// last becomes the one the factory finds.
template <typename Registry> void addTextRecordingRenderer(Registry& registry)
{
    registry.template add<ZENTRenderer, TextRecordingRenderer>();
    std::uint32_t rows = 0;
    registry.resetIterator();
    while (registry.getNextFactory() != nullptr) {
        ++rows;
    }
    registry.resetIterator();
    for (std::uint32_t i = 0; i < rows; ++i) {
        registry.getNextFactory();
    }
    registry.moveLastFactoryToFront();
}

class ImageOverlayFixture : public ImageScanViewFixture {
protected:
    ImageOverlayFixture() { addTextRecordingRenderer(m_registry); }

    void SetUp() override
    {
        ImageScanViewFixture::SetUp();
        drawnTexts().clear();
        resetToolTipFlags();
    }

    void TearDown() override
    {
        resetToolTipFlags();
        ZENTVQSetting::setUnitDomain(0);
        ZENTVQBoundedColourLUT::setNoCoverageColour(ZENTVQBoundedColourLUT::defaultNoCoverageColour);
        drawnTexts().clear();
        ImageScanViewFixture::TearDown();
    }

    static void resetToolTipFlags()
    {
        TestImageView::setIsToolTipShownFlag(false);
        TestImageView::setIsMouseOverImageFlag(false);
        TestImageView::setIsToolTipFadingFlag(false);
    }

    // A created, drawn view of the size with the grey table over 0 to 100 %.
    TestImageView* addTabledView(const ZENTSize2& size)
    {
        TestImageView* view = addImageView(size);
        view->setIsFrozen(false);
        giveTable(*view);
        return view;
    }

    // The texts drawn since the last call; cleared.
    static std::vector<DrawnText> takeTexts()
    {
        std::vector<DrawnText> texts = drawnTexts();
        drawnTexts().clear();
        return texts;
    }
};

} // namespace WinVQViewsTest
