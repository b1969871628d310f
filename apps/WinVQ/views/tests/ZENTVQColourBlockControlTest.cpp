// The colour block: its colour as drawn, and setColour with and without
// notifying.
#include "ColourControlTestSupport.h"

#include "ZENTVQColourBlockControl.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

// Differs from the green that setColour paints next, so a surface still holding this value fails
// the filledWith check.
constexpr std::uint32_t untouched = 0xFF123456u;

// The fixture shares its name with the control, so the tests write ::ZENTVQColourBlockControl to
// reach the global class instead of this one.
class ZENTVQColourBlockControl : public ColourControlFixture {
protected:
    // Both sides go through rgb, so the comparison is of rgb values, not whole pixels. A picture
    // with no pixels also passes, because all_of is true for an empty range.
    static bool filledWith(const WinVQRenderTest::Picture& picture, std::uint32_t colour)
    {
        return std::all_of(picture.pixels.begin(), picture.pixels.end(),
            [colour](std::uint32_t pixel) { return rgb(pixel) == rgb(colour); });
    }
};

TEST_F(ZENTVQColourBlockControl, ItStartsBlueAndFillsItselfWithItsColour)
{
    auto* block = addControl<::ZENTVQColourBlockControl>(ZENTSize2(30, 20));
    EXPECT_EQ(block->getColour(), 0xFF0000FFu);
    EXPECT_FALSE(block->getIsTabStop());
    drawControl(*block);
    EXPECT_TRUE(filledWith(WinVQRenderTest::readPixels(*block->getRenderSurface()), 0xFF0000FFu));

    block->setColour(0xFF80FF00u, false);
    const outside::bmp::Image image = saveAndReadControl(*block, "block.bmp");
    ASSERT_EQ(image.width, 30);
    // First pixel, middle and last pixel of a 30 by 20 block; indices start at 0, so the far
    // corner is 29, 19.
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 15, 10 }, std::pair { 29, 19 } }) {
        EXPECT_EQ(rgb(image.at(x, y)), 0x80FF00u);
    }
}

TEST_F(ZENTVQColourBlockControl, SetColourRepaintsAndFiresOnlyWhenAskedTo)
{
    auto* block = addControl<::ZENTVQColourBlockControl>(ZENTSize2(30, 20));
    ColourRecorder recorder;
    recorder.listenTo(block->getColourSignal());

    // No drawControl follows, so the green found below has to come from setColour itself.
    block->getRenderSurface()->clear(untouched);
    block->setColour(0xFF00FF00u, false);
    EXPECT_TRUE(recorder.m_colours.empty());
    EXPECT_EQ(block->getColour(), 0xFF00FF00u);
    EXPECT_TRUE(filledWith(WinVQRenderTest::readPixels(*block->getRenderSurface()), 0xFF00FF00u));

    block->setColour(0xFFFF0000u, true);
    // Exactly one entry: the earlier silent change to green must not appear here.
    EXPECT_EQ(recorder.m_colours, (std::vector<std::uint32_t> { 0xFFFF0000u }));
    EXPECT_TRUE(filledWith(WinVQRenderTest::readPixels(*block->getRenderSurface()), 0xFFFF0000u));
}

} // namespace

} // namespace WINVQ_TEST_FILE
