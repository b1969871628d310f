// The dialogs' screen checks judge a title as the screen shows it: a title
// label drawn in boxes from a little wider to a little narrower than its
// text is found whole by the check exactly when every pixel of its text
// reaches the screen.
#include "DialogOnScreenSupport.h"
#include "StartDialogTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTDialog.h"
#include "ZENTEditBox.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

class DialogOnScreenCheck : public WinVQBindingTest::BindingFixture {
protected:
    DialogOnScreenCheck() { StartDialogTest::addStartDialogRows(m_registry); }
    void SetUp() override
    {
        BindingFixture::SetUp();
        setMonitors({ Monitor { 1366, 768 } });
        openFrame();
        openDialog(m_dialog, 0, 0, 600, 200);
    }
    void TearDown() override
    {
        m_dialog.destroy();
        m_frame.reset();
        ZENTControlRR::destroyArbitrator();
        BindingFixture::TearDown();
    }

    // The pixels of the box's place on the screen (the frame's surface).
    std::vector<std::uint32_t> screenPixels(ZENTGizmo& box)
    {
        ZENTRenderSurface* screen = m_frame->getRenderSurface();
        ZENTRenderSurfaceLock lock(screen);
        const std::uint32_t* all = screen->getPixels();
        const ZENTPoint2 corner = box.getAbsolutePosition(ZENTPoint2(0, 0));
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = corner.getY(); y < corner.getY() + box.getSize().getdY(); ++y) {
            for (std::int32_t x = corner.getX(); x < corner.getX() + box.getSize().getdX(); ++x) {
                pixels.push_back(all[y * (screen->getPitch() / 4) + x]);
            }
        }
        return pixels;
    }

    // A title label (as the composites make theirs) of this width showing
    // the text: the number of its pixels on the screen that the text
    // changes, and the check's verdict.
    struct Drawn {
        std::size_t textPixels;
        std::string problem;
        std::int32_t fontHeight;
    };
    Drawn drawTitle(const ZENTString& text, std::int32_t width, std::int32_t height = 17)
    {
        ZENTEditBox box;
        box.setJustification(ZENTEditBox::justifyCentre);
        box.setIsEditable(false);
        box.setFontStyle(false);
        box.setIsBold(true);
        box.setFitsText(true);
        box.setParent(&m_dialog);
        box.setLocation(ZENTPoint2(10, 10));
        box.setPosition(ZENTPoint2(10, 10));
        box.setWindowSize(ZENTSize2(width, height));
        box.setSize(ZENTSize2(width, height));
        box.create();
        box.setIsVisible(true);
        box.setText(ZENTString(u""), false);
        pumpUntilIdle();
        const std::vector<std::uint32_t> empty = screenPixels(box);
        box.setText(text, false);
        pumpUntilIdle();
        const std::vector<std::uint32_t> shown = screenPixels(box);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            changed += shown[i] != empty[i] ? 1 : 0;
        }
        const ZENTFittedFont::Fitted drawn = box.getDrawnText();
        Drawn result { changed,
            DialogOnScreen::cutText(
                drawn.text, drawn.font, box.getSize(), box.getDrawnTextOrigin(drawn), box.getJustification()),
            static_cast<std::int32_t>(drawn.font->getHeight()) };
        box.destroy();
        return result;
    }

    ZENTDialog m_dialog;
};

TEST_F(DialogOnScreenCheck, ATitleIsFoundWholeExactlyWhenAllOfItsTextReachesTheScreen)
{
    for (const char16_t* title : { u"Amp. tolerance", u"Ref. amplitude", u"TOF tolerance" }) {
        const ZENTString text(title);
        ZENTEditBox measure;
        measure.setIsBold(true);
        const std::int32_t narrowest = measure.getNarrowestRoom(text);
        // Every width tried draws the text in the smallest size on one
        // line; so does a box far wider than the text but only a line of
        // that size high, where the text is drawn whole.
        const std::int32_t lineHeight = drawTitle(text, narrowest).fontHeight;
        const Drawn reference = drawTitle(text, 4 * narrowest, lineHeight + 1);
        ASSERT_GT(reference.textPixels, 0u);
        ASSERT_TRUE(reference.problem.empty()) << reference.problem;
        bool sawWhole = false;
        bool sawCut = false;
        for (std::int32_t width = narrowest + 3; width >= narrowest - 3; --width) {
            std::string shown;
            text.toStdString(shown);
            SCOPED_TRACE(shown + " in " + std::to_string(width));
            const Drawn drawn = drawTitle(text, width);
            const bool whole = drawn.textPixels == reference.textPixels;
            EXPECT_EQ(drawn.problem.empty(), whole) << drawn.problem;
            sawWhole = sawWhole || whole;
            sawCut = sawCut || !whole;
        }
        EXPECT_TRUE(sawWhole);
        EXPECT_TRUE(sawCut);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
