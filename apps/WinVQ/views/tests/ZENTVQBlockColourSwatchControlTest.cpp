// The block colour swatch: the colour of the clicked cell on its signal,
// the recent-colour row, which mouse events fire and repaint, and the
// palette as drawn.
#include "ColourControlTestSupport.h"

#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQColourBlockControl.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using Swatch = ::ZENTVQBlockColourSwatchControl;

namespace {

// The colours a new swatch starts with, as [row][column]. All sixteen differ, so a press that
// lands in the wrong cell cannot pass by chance. Row 3 is the one that recent colours overwrite.
constexpr std::uint32_t palette[4][4] = {
    { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu },
    { 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u, 0xFF000001u },
    { 0xFF8000FFu, 0xFF0080FFu, 0xFF80FF00u, 0xFF404040u },
    { 0xFFFF80FFu, 0xFF80FFFFu, 0xFFFFFF80u, 0xFF808080u },
};
// Cells of 50 x 25 pixels.
const ZENTSize2 swatchSize(200, 100);
// This colour is not in the palette, so a pixel that still has it after an event shows that the
// swatch was not drawn there.
constexpr std::uint32_t untouched = 0xFF123456u;

class ZENTVQBlockColourSwatchControl : public ColourControlFixture {
protected:
    void SetUp() override
    {
        ColourControlFixture::SetUp();
        m_swatch = addControl<Swatch>(swatchSize);
        // The recorder is connected before the test body runs, so a test can compare the whole
        // list of fired colours, including an empty one.
        m_clicks.listenTo(m_swatch->getColourSignal());
    }

    void press(std::int32_t x, std::int32_t y, std::uint32_t button = ZENTMouseEvent::buttonLeft)
    {
        mouse(*m_swatch, ZENTMouseEvent::actionButtonDown, button, x, y);
    }

    std::vector<std::uint32_t> recentRow() const
    {
        std::vector<std::uint32_t> row;
        for (std::uint32_t column = 0; column < 4; ++column) {
            row.push_back(m_swatch->getPaletteColour(3, column));
        }
        return row;
    }

    Swatch* m_swatch = nullptr;
    ColourRecorder m_clicks;
};

TEST_F(ZENTVQBlockColourSwatchControl, ALeftPressFiresTheColourOfTheCellUnderIt)
{
    EXPECT_FALSE(m_swatch->getIsTabStop());
    press(0, 0);
    // The last pixel of the control still falls in the last cell: 199 / 50 and 99 / 25 are both 3
    // in whole numbers.
    press(199, 99);
    ASSERT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { 0xFFFF0000u, 0xFF808080u }));
    EXPECT_EQ(m_swatch->getLastClick(), ZENTPoint2(199, 99));

    // Every cell, at its centre and at its last pixel.
    for (std::int32_t row = 0; row < 4; ++row) {
        for (std::int32_t column = 0; column < 4; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            m_clicks.m_colours.clear();
            // The last pixel of a cell guards against an index that rounds up. For row 1 and
            // column 2 the points are (125, 37) and (149, 49), and one pixel further would be the
            // next cell.
            press(column * 50 + 25, row * 25 + 12);
            press(column * 50 + 49, row * 25 + 24);
            // The round brackets matter: they make two copies of the colour, where braces would
            // make a list of the number 2 and the colour.
            EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t>(2, palette[row][column])));
        }
    }
}

TEST_F(ZENTVQBlockColourSwatchControl, ARightPressFiresNothingAndDoesNotRepaint)
{
    m_swatch->getRenderSurface()->clear(untouched);
    press(10, 10, ZENTMouseEvent::buttonRight);
    EXPECT_TRUE(m_clicks.m_colours.empty());
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(10, 10), untouched);

    // A left release repaints, without firing.
    mouse(*m_swatch, ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft, 10, 10);
    EXPECT_TRUE(m_clicks.m_colours.empty());
    EXPECT_EQ(rgb(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(10, 10)), rgb(palette[0][0]));

    // A left press repaints as well.
    m_swatch->getRenderSurface()->clear(untouched);
    // The surface was cleared again because the release had already painted it. Column 60 / 50 = 1
    // of row 0 is the cell both fired and drawn.
    press(60, 10);
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { palette[0][1] }));
    EXPECT_EQ(rgb(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(60, 10)), rgb(palette[0][1]));
}

TEST_F(ZENTVQBlockColourSwatchControl, RecentColoursFillTheBottomRowOnceEachAndWrap)
{
    m_swatch->addRecentColour(ZENTColourEvent(0xFF404040u));
    m_swatch->addRecentColour(ZENTColourEvent(0xFF404040u));
    // The second call repeats the colour just stored and is ignored, so the slot moves on once
    // only. That the colour also stands in row 2 of the palette does not count as a repeat.
    EXPECT_EQ(recentRow(), (std::vector<std::uint32_t> { 0xFF404040u, palette[3][1], palette[3][2], palette[3][3] }));
    EXPECT_EQ(m_swatch->getNextRecentSlot(), 1u);

    for (std::uint32_t colour : { 0xFF000011u, 0xFF000022u, 0xFF000033u }) {
        m_swatch->addRecentColour(ZENTColourEvent(colour));
    }
    // The three new colours take columns 1 to 3, and the slot after column 3 is column 0 again.
    EXPECT_EQ(m_swatch->getNextRecentSlot(), 0u);
    // The fifth different colour takes column 0 again.
    m_swatch->addRecentColour(ZENTColourEvent(0xFF000044u));
    EXPECT_EQ(recentRow(), (std::vector<std::uint32_t> { 0xFF000044u, 0xFF000011u, 0xFF000022u, 0xFF000033u }));
    // Only the colour stored last counts as a repeat.
    m_swatch->addRecentColour(ZENTColourEvent(0xFF000022u));
    // The colour is still in column 2, but the last one stored was 0xFF000044, so it is stored a
    // second time, in column 1.
    EXPECT_EQ(m_swatch->getPaletteColour(3, 1), 0xFF000022u);

    // Rows 0 to 2 never change; the new colours are what the cells fire.
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 4; ++column) {
            EXPECT_EQ(m_swatch->getPaletteColour(row, column), palette[row][column]);
        }
    }
    press(0, 99);
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { 0xFF000044u }));
}

TEST_F(ZENTVQBlockColourSwatchControl, TheColourBlockFeedsTheRecentRowAndSlotsFireNewestFirst)
{
    auto* block = addControl<::ZENTVQColourBlockControl>(ZENTSize2(40, 40));
    // The swatch's own method is connected straight to the block's signal, so a colour the block
    // fires lands in the recent row with no code between them.
    block->getColourSignal().connect(
        new NodWinkFunction<Swatch, const ZENTColourEvent&>(m_swatch, &Swatch::addRecentColour));
    // Both recorders write their names into this one list, which shows the order they are called
    // in. It is declared before them so that it outlives them.
    std::vector<std::string> order;
    ColourRecorder older("older", &order);
    ColourRecorder newer("newer", &order);
    older.listenTo(block->getColourSignal());
    newer.listenTo(block->getColourSignal());

    block->setColour(0xFF112233u, true);
    EXPECT_EQ(m_swatch->getPaletteColour(3, 0), 0xFF112233u);
    EXPECT_EQ(order, (std::vector<std::string> { "newer", "older" }));
    // With false the block takes the colour without firing. Had it fired, the colour would have
    // gone to column 1, the next slot, so that cell is the one checked.
    block->setColour(0xFF445566u, false);
    EXPECT_EQ(m_swatch->getPaletteColour(3, 1), palette[3][1]);
}

TEST_F(ZENTVQBlockColourSwatchControl, ThePictureShowsFourByFourCells)
{
    // One recent colour is added before drawing, so that the picture has to come from the current
    // palette and not from the starting one.
    m_swatch->addRecentColour(ZENTColourEvent(0xFF336699u));
    drawControl(*m_swatch);
    const outside::bmp::Image image = saveAndReadControl(*m_swatch, "swatch.bmp");
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    for (std::int32_t row = 0; row < 4; ++row) {
        for (std::int32_t column = 0; column < 4; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const std::uint32_t expected = row == 3 && column == 0 ? 0xFF336699u : palette[row][column];
            // Each cell is sampled at its centre, 25 across and 12 down, so the check does not
            // depend on how the cell borders are drawn.
            EXPECT_EQ(rgb(image.at(column * 50 + 25, row * 25 + 12)), rgb(expected));
        }
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
