// The colour-map editor control on the headless screen, linked to a
// colour-mapped view of an instance with the real catalogues, the editor's
// rules, recipient and selected-block record, over the program's colour-map
// library: its layout and labels, the picture, the drag targets and their
// cursors, selecting colours and dragging boundaries and blocks.
#include "ColourMappedViewTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTCMapData.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQCMapEditControl.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTVQStateRecipientCMapEdit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;
using Control = ::ZENTVQCMapEditControl;
using Layout = Control::Layout;
namespace Index = ZENTVQCMapEditSettingIndex;

// The size of the editor in every test. The expected pixel positions in the tests come from it:
// with four blocks the ramp is 599 - 20 - 200 = 379 pixels wide and starts at x = 110.
constexpr std::int32_t width = 600;
constexpr std::int32_t height = 200;
constexpr std::int32_t percent = 20;
// Map numbers start at 0, so the map added after the library's three gets number 3. editMap checks
// this by the count of 4.
constexpr std::uint32_t editedMap = 3;
// A view that is not a C-scan view uses colour-map slot 64 + its
// parameter's index (amplitude of gate 0: 0).
constexpr std::int32_t viewBlock = 68062 + 6 * 64;
// The range colours differ from the greys that editorMap gives the blocks, so a pixel tells which
// area was painted.
constexpr std::uint32_t underColour = 0x000080u;
constexpr std::uint32_t overColour = 0x800000u;
constexpr std::uint32_t boundaryGreen = 0x00FF00u;

// Keeps what every recorder drew, past the recorder's life (the drawing
// scope deletes it).
class LabelRecorder : public RecordingRenderer {
public:
    // Runs when the drawing scope deletes the recorder. The texts are therefore complete in
    // recorded() only once the drawing has ended, and a test must call take() after that.
    ~LabelRecorder() override
    {
        std::lock_guard<std::mutex> guard(mutex());
        recorded().insert(recorded().end(), texts.begin(), texts.end());
    }
    // Hands over the texts of the recorders that have ended and leaves the store empty. The store
    // is static and outlives a test, so the tests call take() once before the drawing they want to
    // examine, to drop what earlier recorders left.
    static std::vector<Text> take()
    {
        std::lock_guard<std::mutex> guard(mutex());
        return std::exchange(recorded(), {});
    }

private:
    // The mutex and the store are function statics, made on first use and shared by the recorders.
    // The lock lets a recorder end on one thread while another takes the texts.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Text>& recorded()
    {
        static std::vector<Text> texts;
        return texts;
    }
};

// Under-range, ramp blocks starting at starts on 0 to maximum, over-range.
// kinds: 's' solid, 'r' ramp, 'l' linked ramp.
ZENTCMapData editorMap(double maximum, std::initializer_list<double> starts, const char* kinds)
{
    // starts must hold at least one value, in rising order and below maximum, and kinds one letter
    // for each start. The grey level is 0x30 times the block's number, so up to five solid blocks
    // or four ramps fit without a carry into the next colour byte.
    ZENTCMapData map;
    map.setName(ZENTString("Edited"));
    map.scaleMinimum = *starts.begin();
    map.scaleMaximum = maximum;
    map.numberOfBlocks = std::uint32_t(starts.size());
    // Two entries more than there are blocks: entry 0 is the under-range, entries 1 to n are the
    // blocks and entry n + 1 is the over-range. Block numbers in the tests therefore start at 1.
    map.blocks.setSize(map.numberOfBlocks + 2);
    map.blocks[0] = BlockInfo { underColour, underColour, map.scaleMinimum, false, false };
    std::uint32_t b = 1;
    std::uint32_t previousEnd = 0;
    for (double start : starts) {
        const char kind = kinds[b - 1];
        const std::uint32_t level = 0x30u * b;
        const std::uint32_t colour = level << 16 | level << 8 | level;
        // A linked ramp takes over the end colour of the block before it. With "srls", block 2
        // runs from 0x606060 to 0x808080, and block 3 starts at 0x808080 and ends at 0x909090 +
        // 0x202020 = 0xB0B0B0. An 'l' in first place would start at 0, as no block has ended yet.
        const std::uint32_t startColour = kind == 'l' ? previousEnd : colour;
        const std::uint32_t endColour = kind == 's' ? colour : (colour + 0x202020u);
        // A block stores only its start; its end is the start of the next entry. Moving the end of
        // block b thus means changing the start of block b + 1.
        map.blocks[b] = BlockInfo { startColour, endColour, start, kind != 's', kind == 'l' };
        previousEnd = endColour;
        ++b;
    }
    // The over-range entry starts at the maximum, which closes the last block and gives n blocks n
    // + 1 boundaries.
    map.blocks[b] = BlockInfo { overColour, overColour, maximum, false, false };
    return map;
}

// Joins the editor, its view and the three objects of the colour-map state (selected-block record,
// participant and recipient) through the rig's negotiator, so that a proposed setting or a mouse
// drag reaches the real library. In this namespace the fixture hides the class under test, which
// is why the control is reached through the alias Control.
class ZENTVQCMapEditControl : public ColourMappedViewFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the library, the rig and the instance used below are not set up
        // here.
        ColourMappedViewFixture::SetUp();
        m_info.emplace(m_library);
        m_participant.emplace(m_library);
        m_recipient.emplace(m_library);
        m_info->setInstanceIndex(instance);
        ZENTVQStateNegotiator& negotiator = m_rig->negotiator(Sphere::colourMap);
        negotiator.addSuggester(&*m_info);
        // Sets the upper limit of the map selector to 100, well above the positions the tests
        // propose.
        m_rig->store(ZENTVQSetting(instance, Index::mapIndexMaximum, 1, 100u));
        m_participant->setState(&m_rig->state(Sphere::colourMap));
        m_participant->setSelectedBlockInfo(&*m_info);
        m_recipient->setSelectedBlockInfo(&*m_info);
        negotiator.addParticipant(&*m_participant);
        negotiator.addRecipient(&*m_recipient);
        negotiator.addSuggester(&*m_recipient);

        m_view = makeView();
        for (std::int32_t i = 0; i < 200; ++i) {
            // 200 samples spread evenly from 0 to 2047, the full range of 11 bits. The product
            // comes before the division, so sample 1 is 2047 / 199 = 10 and sample 199 is exactly
            // 2047.
            m_view->m_samples.push_back(i * 2047 / 199);
        }
        m_control = addControl<Control>(ZENTSize2(width, height));
        // The link decides which colour-map slot the editor works on. Without it,
        // getColourMapSettingIndex throws.
        m_control->setColourMappedScanControl(m_view);
        m_control->setSelectedBlockInfo(&*m_info);
        m_control->setIsFrozen(false);
        negotiator.addSuggester(m_control);
        m_recipient->setEditControl(m_control);
        // The window 0 to 100 %.
        m_rig->store(ZENTVQSetting(instance, viewBlock + 1, percent, 0.0));
        m_rig->store(ZENTVQSetting(instance, viewBlock + 2, percent, 100.0));
    }

    void TearDown() override
    {
        // The recipient lives until the fixture object is destroyed, but the control belongs to
        // the root. The link is cut before the base tears down, so the recipient is not left with
        // a pointer to a control that is gone.
        m_recipient->setEditControl(nullptr);
        ColourMappedViewFixture::TearDown();
    }

    // Puts the map in the library after its three maps (map 3) and edits it.
    void editMap(const ZENTCMapData& map)
    {
        // A map under a new name is added, so the count rises from 3 to 4. A second call in the
        // same test would not meet the count checked below.
        m_library->setColourMap(&map);
        ASSERT_EQ(m_library->getNumberOfColourMaps(), editedMap + 1);
        m_info->refreshColourMapNames();
        // The map is chosen by a proposal through the negotiator and not set in the record
        // directly. The next check shows that the proposal arrived there.
        ASSERT_TRUE(m_rig->propose(Sphere::colourMap, ZENTVQSetting(instance, Index::paletteIndex, 1, editedMap)));
        ASSERT_EQ(m_info->getColourMapIndex(), editedMap);
    }
    // Reads the library's own data on each call, so a test sees the outcome of a drag without
    // fetching the map again.
    const ZENTCMapData& map() const { return m_library->getColourMapData(editedMap); }
    void fourEqualBlocks(const char* kinds = "ssss") { editMap(editorMap(100.0, { 0.0, 25.0, 50.0, 75.0 }, kinds)); }

    Layout draw()
    {
        // Draws first and then reads the layout, so the positions belong to the picture just drawn
        // and to the number of blocks now in the map.
        drawControl(*m_control);
        return m_control->getLayout();
    }
    // The middle row of the colour bar, the only strip where boundaries and blocks can be dragged.
    // With the rows of the first test it is (113 + 134) / 2 = 123.
    static std::int32_t barRow(const Layout& layout) { return (layout.barTop + layout.barBottom) / 2; }
    // The middle row of the block cells, where a press selects a colour. With the rows of the
    // first test it is (167 + 188) / 2 = 177.
    static std::int32_t blockRow(const Layout& layout) { return (layout.blockTop + layout.labelRow) / 2; }
    // Boundary b is the start of block b and the end of block b - 1. For four equal blocks on a
    // ramp of 379 pixels from x = 110, boundaries 1 to 5 lie at 110, 204, 299, 394 and 489. The
    // map is read anew, so the result follows a drag.
    std::int32_t boundaryX(const Layout& layout, std::uint32_t b) const
    {
        return Control::getBoundaryX(layout, map(), b);
    }

    void press(std::int32_t x, std::int32_t y) { mouse(*m_control, ZENTMouseEvent::actionButtonDown, 1, x, y); }
    void release(std::int32_t x, std::int32_t y) { mouse(*m_control, ZENTMouseEvent::actionButtonUp, 1, x, y); }
    // The event itself carries the buttons held: 0 is plain pointing, buttonLeft a drag.
    void move(std::int32_t x, std::int32_t y, std::uint32_t buttons)
    {
        m_control->mouseMoved(
            ZENTMouseEvent(m_control, ZENTMouseEvent::actionMove, buttons, 0, ZENTPoint2(x, y), 0, false));
    }
    // Mouse over (x, y) on the colour bar, a drawing that finds the target.
    void pointAt(std::int32_t x, const Layout& layout)
    {
        // The order matters: the move only records the pointer, and the drawing after it works out
        // the drag target. Without the drawing, a press would act on the target of the last frame.
        move(x, barRow(layout), 0);
        draw();
    }

    // Members are destroyed in reverse order, so the record, which the participant and the
    // recipient point to, goes last of the three.
    std::optional<ZENTVQCMapEditSelectedBlockInfo> m_info;
    std::optional<ZENTVQStateParticipantCMapEdit> m_participant;
    std::optional<ZENTVQStateRecipientCMapEdit> m_recipient;
    TestColourMappedView* m_view = nullptr;
    Control* m_control = nullptr; // owned by the root
};

TEST_F(ZENTVQCMapEditControl, TheSlotIsTheLinkedViewsAndTheRowsFollowTheFont)
{
    EXPECT_EQ(m_control->getColourMapSettingIndex(), viewBlock);
    // An editor that was never linked has no slot to name. It reports this by an exception and not
    // by a default index, while asking for the linked view just gives null.
    Control unlinked;
    EXPECT_ZENT_THROW(unlinked.getColourMapSettingIndex(), ZENTExceptionVQCMapEditColourMappedScanControlNotSet);
    EXPECT_EQ(unlinked.getColourMappedScanControl(), nullptr);
    ASSERT_NE(m_control->getColourMappedScanControl(), nullptr);
    EXPECT_EQ(m_control->getColourMappedScanControl()->getFirstMutex(), m_view->getFirstMutex());
    EXPECT_EQ(m_control->getColourMappedScanControl()->getSecondMutex(), m_view->getSecondMutex());
    // Every editor shares the two drawing mutexes.
    EXPECT_NE(m_control->getFirstDrawMutex(), nullptr);
    EXPECT_EQ(unlinked.getFirstDrawMutex(), m_control->getFirstDrawMutex());
    EXPECT_EQ(unlinked.getSecondDrawMutex(), m_control->getSecondDrawMutex());

    // The rows are built up from the bottom. 199 is the last row; the scale labels start at 188,
    // the block cells at 167, the colour bar spans 113 to 134 and the histogram ends at 102. A
    // change in the font height of 10 shifts the rows above the labels.
    const Layout layout = Control::layOut(ZENTSize2(width, height), 4, 10);
    EXPECT_EQ(layout.rampLeft, 110);
    EXPECT_EQ(layout.rampWidth, 599 - 20 - 200);
    EXPECT_DOUBLE_EQ(layout.cellWidth, 379.0 / 4);
    EXPECT_EQ(layout.swatchMargin, 9);
    EXPECT_EQ(layout.swatchWidth, 31);
    EXPECT_EQ(layout.labelRow, 199 - 1 - 10);
    EXPECT_EQ(layout.blockTop, 188 - 1 - 20);
    EXPECT_EQ(layout.barBottom, 167 - 33);
    EXPECT_EQ(layout.barTop, 134 - 1 - 20);
    EXPECT_EQ(layout.histogramBottom, 113 - 11);
    // Wide cells keep swatches of 50 with margins of 10.
    const Layout wide = Control::layOut(ZENTSize2(width, height), 2, 10);
    EXPECT_EQ(wide.swatchMargin, 10);
    EXPECT_EQ(wide.swatchWidth, 50);
}

TEST_F(ZENTVQCMapEditControl, LabelsDecimalsFollowTheScaleAndTheWindow)
{
    // A scale ten times smaller gets one decimal more: 100 gives 0, 10 gives 1 and 1 gives 2.
    // Above 100 the count stays at 0 and does not go negative.
    EXPECT_EQ(Control::getScaleDecimals(100.0), 0);
    EXPECT_EQ(Control::getScaleDecimals(10.0), 1);
    EXPECT_EQ(Control::getScaleDecimals(1.0), 2);
    EXPECT_EQ(Control::getScaleDecimals(5000.0), 0);
    EXPECT_EQ(Control::getValueDecimals(100.0, false), 0);
    EXPECT_EQ(Control::getValueDecimals(10.0, true), 1);
    // The flag keeps at least one decimal: a value of 100 has none without it and one with it.
    EXPECT_EQ(Control::getValueDecimals(100.0, true), 1);
    EXPECT_EQ(Control::getValueDecimals(0.01, false), 3);
    // No logarithm of 0: the most decimals.
    EXPECT_EQ(Control::getValueDecimals(0.0, false), 3);
}

TEST_F(ZENTVQCMapEditControl, FourEqualBlocksAreLabelledUnderTheirBoundaries)
{
    fourEqualBlocks();
    // This drawing only supplies the layout. The one to be examined follows with the recorder in
    // place of the renderer.
    const Layout layout = draw();
    ZENTTestRegistry recording;
    recording.add<ZENTRenderer, LabelRecorder>();
    LabelRecorder::take();
    {
        WinVQTest::ScopedRegistry installed(&recording);
        draw();
    }
    std::vector<std::string> values;
    std::vector<std::string> scale;
    for (const auto& text : LabelRecorder::take()) {
        // The row tells the two kinds of label apart: scale values stand on the label row under
        // the cells, window values one font height above the top of the cells.
        if (text.point.getY() == layout.labelRow) {
            scale.push_back(text.text + "@" + std::to_string(text.point.getX()));
        } else if (text.point.getY() == layout.blockTop - std::int32_t(m_control->getLabelFont()->getHeight())) {
            values.push_back(text.text + "@" + std::to_string(text.point.getX()));
            EXPECT_EQ(text.justification, 1u);
        }
    }
    const std::int32_t x0 = layout.rampLeft;
    // The expected x is cut to a whole pixel, as the control does: 2 * 94.75 = 189.5 becomes 189,
    // so the label stands at 299. For equal blocks the cell edges and the boundaries coincide, so
    // one formula serves both rows.
    const auto at = [&](int b) { return std::to_string(x0 + std::int32_t(std::trunc(b * layout.cellWidth))); };
    EXPECT_EQ(values,
        (std::vector<std::string> {
            "0 %@" + at(0), "25 %@" + at(1), "50 %@" + at(2), "75 %@" + at(3), "100 %@" + at(4) }));
    EXPECT_EQ(scale,
        (std::vector<std::string> { "0@" + at(0), "25@" + at(1), "50@" + at(2), "75@" + at(3), "100@" + at(4) }));

    // A time-of-flight view with the window 0 to 10 mm.
    m_view->m_parameter = timeOfFlightParameter;
    // The slot depends on the view's parameter, so it must be asked for again after the change;
    // viewBlock is the amplitude's slot only.
    const std::int32_t tofBlock = m_control->getColourMapSettingIndex();
    m_rig->store(ZENTVQSetting(instance, tofBlock + 1, millimetres, 0.0));
    m_rig->store(ZENTVQSetting(instance, tofBlock + 2, millimetres, 10.0));
    {
        WinVQTest::ScopedRegistry installed(&recording);
        draw();
    }
    std::vector<std::string> lengths;
    for (const auto& text : LabelRecorder::take()) {
        if (text.point.getY() == layout.blockTop - std::int32_t(m_control->getLabelFont()->getHeight())) {
            lengths.push_back(text.text);
        }
    }
    // Each label is the boundary's share of the window: 25 % of 0 to 10 mm is 2.5 mm. The window's
    // end of 10 calls for one decimal, and all five labels get it.
    EXPECT_EQ(lengths, (std::vector<std::string> { "0.0 mm", "2.5 mm", "5.0 mm", "7.5 mm", "10.0 mm" }));
}

// The histogram's ruler reads the window's values where the blocks show
// them: its ends on the ramp's ends, each major tick's value under its
// place on the colour bar, nothing over the range areas, whatever the
// view's sample steps (a view without data has none: 0 fraction bits).
TEST_F(ZENTVQCMapEditControl, TheRulerSpansTheBlocksAndReadsTheirBoundaries)
{
    fourEqualBlocks();
    ZENTTestRegistry recording;
    recording.add<ZENTRenderer, LabelRecorder>();
    // 11 bits match the samples of the fixture; 0 stands for a view without sample steps. The
    // ruler must come out the same for both.
    for (const std::int32_t bits : { 11, 0 }) {
        m_view->m_bits = bits;
        const Layout layout = draw();
        LabelRecorder::take();
        {
            WinVQTest::ScopedRegistry installed(&recording);
            draw();
        }
        const std::int32_t left = layout.rampLeft;
        const std::int32_t right = layout.rampLeft + layout.rampWidth;
        std::vector<std::pair<double, std::int32_t>> ticks;
        std::vector<std::string> ends;
        for (const auto& text : LabelRecorder::take()) {
            if (text.point.getY() != layout.histogramBottom) {
                continue;
            }
            EXPECT_GE(text.point.getX(), left) << text.text << " bits " << bits;
            EXPECT_LE(text.point.getX(), right) << text.text << " bits " << bits;
            // The end labels are told from the tick labels by their justification or their percent
            // sign; the rest are plain numbers that stod can read.
            if (text.justification != 0 || text.text.find('%') != std::string::npos) {
                ends.push_back(text.text + "@" + std::to_string(text.point.getX()));
            } else {
                // A tick's text starts 2 pixels right of its line, so 2 is taken off to get the
                // place of the tick itself.
                ticks.emplace_back(std::stod(text.text), text.point.getX() - 2);
            }
        }
        EXPECT_EQ(ends, (std::vector<std::string> { " 0%@" + std::to_string(left), "100@" + std::to_string(right) }))
            << "bits " << bits;
        ASSERT_FALSE(ticks.empty()) << "bits " << bits;
        for (const auto& [value, x] : ticks) {
            // The value 50 belongs at 110 + 50 * 379 / 100 = 299.5. One pixel of tolerance allows
            // for cutting to whole pixels.
            EXPECT_NEAR(x, left + value * layout.rampWidth / 100.0, 1.0) << value << " bits " << bits;
        }
        // The 50 % boundary of the colour bar stands over the ruler's 50.
        const auto fifty = std::find_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.first == 50.0; });
        ASSERT_NE(fifty, ticks.end()) << "bits " << bits;
        EXPECT_NEAR(fifty->second, boundaryX(layout, 3), 1.0) << "bits " << bits;

        // Nothing of the ruler over the range areas (below the histogram's
        // last row); its labels over the ramp.
        draw();
        const outside::bmp::Image image = saveAndReadControl(*m_control, "colour-map-editor-ruler.bmp");
        const std::int32_t fontHeight = std::int32_t(m_control->getLabelFont()->getHeight());
        // Counts the pixels that are not black in the columns from and to inclusive, over the
        // height of the ruler's labels. The count starts one row below histogramBottom to leave
        // out the histogram's own last row.
        const auto drawnIn = [&](std::int32_t from, std::int32_t to) {
            int drawn = 0;
            for (std::int32_t y = layout.histogramBottom + 1; y < layout.histogramBottom + fontHeight; ++y) {
                for (std::int32_t x = from; x <= to; ++x) {
                    drawn += rgb(image.at(x, y)) != 0 ? 1 : 0;
                }
            }
            return drawn;
        };
        EXPECT_EQ(drawnIn(0, left - 1), 0) << "bits " << bits;
        EXPECT_EQ(drawnIn(right + 1, width - 1), 0) << "bits " << bits;
        EXPECT_GT(drawnIn(left, left + 20), 0) << "bits " << bits;
        EXPECT_GT(drawnIn(right - 20, right), 0) << "bits " << bits;
    }
}

TEST_F(ZENTVQCMapEditControl, ThePictureShowsHistogramColourBarAndBlockCells)
{
    // Block 2 a ramp, block 3 a linked ramp.
    fourEqualBlocks("srls");
    const Layout layout = draw();
    const outside::bmp::Image image = saveAndReadControl(*m_control, "colour-map-editor.bmp");
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);

    const std::int32_t bar = barRow(layout);
    // The colour bar: the block's colours just right of each boundary,
    // the boundary's own mark in green; under- and over-range at the ends.
    for (std::uint32_t b = 1; b <= 4; ++b) {
        const std::int32_t x = boundaryX(layout, b);
        EXPECT_EQ(rgb(image.at(x, bar)), boundaryGreen) << "boundary " << b;
        // Only a solid block must show its start colour here. A ramp has already moved on 3 pixels
        // from the boundary and is judged by the computed colour below.
        EXPECT_TRUE(isNear(image.at(x + 3, bar), map().blocks.getAt(b).startColour) || map().blocks.getAt(b).isRamp)
            << "block " << b;
        // The second argument is the place within the block from 0 to 1: 3 pixels into a block of
        // 379 / 4 = 94.75 give about 0.03. The width formula holds only because the four blocks
        // are equal.
        const std::uint32_t expected = ZENTVQProgrammableColourLUTFactorySingleton::getBlockColourAt(
            map().blocks.getAt(b), double(3) / (layout.rampWidth / 4.0));
        const std::uint32_t seen = image.at(x + 3, bar);
        // The colour bytes are compared one by one, since a difference of 1 in a high byte would
        // be a huge number in the whole word. The top byte is left out.
        for (std::uint32_t shift : { 0u, 8u, 16u }) {
            EXPECT_NEAR(double((seen >> shift) & 0xFFu), double((expected >> shift) & 0xFFu), 4.0) << "block " << b;
        }
    }
    EXPECT_EQ(rgb(image.at(20, bar)), underColour);
    EXPECT_EQ(rgb(image.at(width - 20, bar)), overColour);

    // The cells' middles: the solid colour, or the ramp half way.
    const std::int32_t row = blockRow(layout);
    for (std::uint32_t b = 1; b <= 4; ++b) {
        const std::int32_t x = layout.rampLeft + std::int32_t(std::trunc((b - 0.5) * layout.cellWidth));
        // The fraction is worked out again from the whole pixel and not taken as 0.5, so that the
        // ramp's colour can be compared exactly.
        const double t = double(x - Control::getCellX(layout, b)) / layout.cellWidth;
        const std::uint32_t expected
            = ZENTVQProgrammableColourLUTFactorySingleton::getBlockColourAt(map().blocks.getAt(b), t);
        EXPECT_EQ(rgb(image.at(x, row)), rgb(expected)) << "cell " << b;
    }
    EXPECT_EQ(rgb(image.at(20, row)), underColour);
    EXPECT_EQ(rgb(image.at(width - 20, row)), overColour);
    // A ramp's start swatch shows its start colour.
    const std::int32_t swatch = Control::getCellX(layout, 2) + layout.swatchMargin + layout.swatchWidth / 2;
    EXPECT_EQ(rgb(image.at(swatch, row)), rgb(map().blocks.getAt(2).startColour));

    // The histogram's bars above the bar, none below the plot's top.
    int bars = 0;
    for (std::int32_t y = 3; y < layout.histogramBottom; ++y) {
        for (std::int32_t x = 10; x < width - 10; ++x) {
            bars += rgb(image.at(x, y)) == 0xFF3030u ? 1 : 0;
        }
    }
    EXPECT_GT(bars, 100);
    for (std::int32_t x = 0; x < width; ++x) {
        EXPECT_NE(rgb(image.at(x, 1)), 0xFF3030u) << x;
    }
}

TEST_F(ZENTVQCMapEditControl, UnequalBlocksGetEqualCellsWithSlantingLinks)
{
    editMap(editorMap(100.0, { 0.0, 10.0, 20.0, 90.0 }, "ssss"));
    const Layout layout = draw();
    // Cells of equal width; boundaries at their true places on the bar.
    EXPECT_NEAR(Control::getCellX(layout, 2) - Control::getCellX(layout, 1),
        Control::getCellX(layout, 4) - Control::getCellX(layout, 3), 1);
    // 10 % of 379 is 37.9, so boundary 2 lies at 110 + 37 = 147, while the edge of cell 2 is at
    // about 204. The link between bar and cells has to slant across that gap.
    EXPECT_EQ(boundaryX(layout, 2), layout.rampLeft + std::int32_t(10.0 * layout.rampWidth / 100.0));
    EXPECT_EQ(boundaryX(layout, 4), layout.rampLeft + std::int32_t(90.0 * layout.rampWidth / 100.0));
    const outside::bmp::Image image = saveAndReadControl(*m_control, "unequal-blocks.bmp");
    // Boundary 2's line leaves its cell edge at the block row's top and
    // bends left to its mark: half way down it lies between the two.
    const std::int32_t middle = (layout.blockTop + layout.barBottom) / 2;
    const std::int32_t from = boundaryX(layout, 2);
    const std::int32_t to = Control::getCellX(layout, 2);
    // Makes sure the search below has columns to look at. With no slant the loop would be empty.
    ASSERT_LT(from + 10, to);
    int lit = 0;
    for (std::int32_t x = from + 5; x < to - 5; ++x) {
        // More than half green counts as lit, so a line pixel of less than full brightness is
        // found too.
        lit += (image.at(x, middle) & 0x00FF00u) > 0x008000u ? 1 : 0;
    }
    EXPECT_GE(lit, 1);
}

TEST_F(ZENTVQCMapEditControl, DragTargetsAndTheirCursors)
{
    fourEqualBlocks();
    const Layout layout = draw();
    // A boundary can be caught on either side of its line; the cases try 3 pixels to the right and
    // to the left.
    const std::int32_t x2 = boundaryX(layout, 2);
    const std::int32_t middle2 = (boundaryX(layout, 2) + boundaryX(layout, 3)) / 2;
    // block is the dragged block, or -1 for none, as 0 is the under-range entry. whole tells
    // moving the block from moving only its end. The first and last blocks cannot move whole,
    // since each has an end of the scale as a boundary, and those stay fixed.
    const struct {
        std::int32_t x;
        std::int32_t block;
        bool whole;
        std::uint32_t cursor;
    } cases[] = {
        { x2 + 3, 1, false, Control::cursorWestEast }, // the end of block 1
        { x2 - 3, 1, false, Control::cursorWestEast }, { middle2, 2, true, Control::cursorHand },
        { (boundaryX(layout, 3) + boundaryX(layout, 4)) / 2, 3, true, Control::cursorHand },
        { (boundaryX(layout, 1) + x2) / 2, -1, false, Control::cursorOwn }, // block 1 whole
        { boundaryX(layout, 1) + 3, -1, false, Control::cursorOwn }, // the scale's start
        { boundaryX(layout, 5) - 3, -1, false, Control::cursorOwn }, // the scale's end
        { (boundaryX(layout, 4) + boundaryX(layout, 5)) / 2, -1, false, Control::cursorOwn }, // the last block
    };
    for (const auto& c : cases) {
        pointAt(c.x, layout);
        EXPECT_EQ(m_control->getDraggedBlock(), c.block) << c.x;
        EXPECT_EQ(m_control->getIsBlockDrag(), c.whole) << c.x;
        EXPECT_EQ(m_control->getCursorKind(), c.cursor) << c.x;
    }
    // Off the colour bar nothing is dragged.
    move(x2 + 3, blockRow(layout), 0);
    draw();
    EXPECT_EQ(m_control->getDraggedBlock(), -1);
}

// The render thread draws only on request, and the drawing finds the drag
// target under the pointer: every mouse event asks for one.
TEST_F(ZENTVQCMapEditControl, MouseEventsAskForTheDrawingThatFindsTheDragTarget)
{
    fourEqualBlocks();
    const Layout layout = draw();
    const std::int32_t x = boundaryX(layout, 2) + 3;
    // Frozen, the render thread leaves the requests to the test.
    m_control->setIsFrozen(true);
    // Takes away a request left from the setup. Each take below uses up the request too, so each
    // check sees only its own event.
    m_control->takeRenderRequest();
    move(x, barRow(layout), 0);
    EXPECT_TRUE(m_control->takeRenderRequest());
    press(x, barRow(layout));
    EXPECT_TRUE(m_control->takeRenderRequest());
    release(x, barRow(layout));
    EXPECT_TRUE(m_control->takeRenderRequest());
}

TEST_F(ZENTVQCMapEditControl, ClicksInTheBlockRowSelectStartAndEndColours)
{
    fourEqualBlocks("srls");
    const Layout layout = draw();
    const std::int32_t row = blockRow(layout);
    // A point inside cell b by its share of the width: 0.25 lies in the left half, 0.75 in the
    // right half.
    const auto cellAt = [&](std::uint32_t b, double fraction) {
        return Control::getCellX(layout, b) + std::int32_t(fraction * layout.cellWidth);
    };
    // The start can be selected only for a ramp of its own. A solid block has one colour, selected
    // as its end, and a linked ramp's left half selects the end of the block before it, because
    // that is where the colour is kept.
    const struct {
        std::int32_t x;
        std::uint32_t block;
        bool start;
    } cases[] = {
        { cellAt(2, 0.25), 2, true }, // the left half of a ramp: its start
        { cellAt(2, 0.75), 2, false }, { cellAt(3, 0.25), 2, false }, // a linked ramp's start: the previous end
        { cellAt(3, 0.75), 3, false }, { cellAt(1, 0.25), 1, false }, // a solid block
        { 20, 0, false }, // the under-range area
    };
    for (const auto& c : cases) {
        press(c.x, row);
        release(c.x, row);
        EXPECT_EQ(m_info->getSelectedBlock(), c.block) << c.x;
        EXPECT_EQ(m_info->getIsStart(), c.start) << c.x;
    }
    // A press on the colour bar selects nothing.
    press(cellAt(4, 0.5), barRow(layout));
    // The last case above left block 0 selected, so a selection made by this press would show as
    // another number.
    EXPECT_EQ(m_info->getSelectedBlock(), 0u);
}

TEST_F(ZENTVQCMapEditControl, DraggingMovesABoundaryOrAWholeBlock)
{
    fourEqualBlocks();
    Layout layout = draw();
    // Map units per pixel: 100 / 379 is about 0.264. A drag of 10 pixels moves the boundary from
    // 25 to about 27.64.
    const double perPixel = 100.0 / layout.rampWidth;

    // The end of block 1, 10 pixels right.
    const std::int32_t x2 = boundaryX(layout, 2) + 3;
    pointAt(x2, layout);
    ASSERT_EQ(m_control->getDraggedBlock(), 1);
    press(x2, barRow(layout));
    move(x2 + 10, barRow(layout), ZENTMouseEvent::buttonLeft);
    release(x2 + 10, barRow(layout));
    // The boundary moves by the distance dragged and does not jump to the pointer: the 3 pixels
    // between the boundary and the press do not count.
    EXPECT_NEAR(map().blocks.getAt(2).start, 25.0 + 10 * perPixel, 1e-9);
    EXPECT_EQ(m_info->getSelectedBlock(), 1u);
    EXPECT_EQ(m_control->getLastMousePosition(), ZENTPoint2(x2 + 10, barRow(layout)));

    // Block 3 whole, 8 pixels left.
    const std::int32_t x3 = (boundaryX(layout, 3) + boundaryX(layout, 4)) / 2;
    pointAt(x3, layout);
    ASSERT_EQ(m_control->getDraggedBlock(), 3);
    ASSERT_TRUE(m_control->getIsBlockDrag());
    press(x3, barRow(layout));
    move(x3 - 8, barRow(layout), ZENTMouseEvent::buttonLeft);
    // Both boundaries move by the same amount, 8 pixels or about 2.11, so the block keeps its
    // width of 25: 50 becomes about 47.89 and 75 about 72.89.
    EXPECT_NEAR(map().blocks.getAt(3).start, 50.0 - 8 * perPixel, 1e-9);
    EXPECT_NEAR(map().blocks.getAt(4).start, 75.0 - 8 * perPixel, 1e-9);
    EXPECT_EQ(m_info->getSelectedBlock(), 3u);

    // A move without the button drags nothing.
    move(x3 - 20, barRow(layout), 0);
    EXPECT_NEAR(map().blocks.getAt(3).start, 50.0 - 8 * perPixel, 1e-9);
}

TEST_F(ZENTVQCMapEditControl, ABlockWhoseStartIsRefusedRollsItsEndBack)
{
    // Block 1 is only 5 wide, from 10 to 15, while block 2 has 35 units of room at its end. A long
    // move to the left is then allowed for the end and refused for the start.
    editMap(editorMap(100.0, { 10.0, 15.0, 50.0, 75.0 }, "ssss"));
    Layout layout = draw();
    const std::int32_t x = (boundaryX(layout, 2) + boundaryX(layout, 3)) / 2;
    pointAt(x, layout);
    ASSERT_EQ(m_control->getDraggedBlock(), 2);
    ASSERT_TRUE(m_control->getIsBlockDrag());
    press(x, barRow(layout));
    // 30 pixels left: the end could go, the start would pass block 1's.
    move(x - 30, barRow(layout), ZENTMouseEvent::buttonLeft);
    // A whole block moves with both ends or not at all. At 90 units over 379 pixels the move is
    // about 7.1: the end could go to 42.9, but the start would go to 7.9, below block 1's start of
    // 10. Without the rollback the block would have shrunk.
    EXPECT_DOUBLE_EQ(map().blocks.getAt(2).start, 15.0);
    EXPECT_DOUBLE_EQ(map().blocks.getAt(3).start, 50.0);
}

TEST_F(ZENTVQCMapEditControl, NothingIsDrawnWithoutAHistogramFromTheView)
{
    fourEqualBlocks();
    m_view->m_samples.clear();
    // The surface is painted red beforehand, so red in the middle afterwards shows that the
    // drawing left it alone.
    m_control->getRenderSurface()->clear(red);
    draw();
    EXPECT_EQ(rgb(saveAndReadControl(*m_control, "no-histogram.bmp").at(width / 2, height / 2)), rgb(red));
    // Nor while frozen.
    m_view->m_samples = { 0, 1000, 2000 };
    m_control->setIsFrozen(true);
    draw();
    EXPECT_EQ(rgb(saveAndReadControl(*m_control, "frozen.bmp").at(width / 2, height / 2)), rgb(red));
    m_control->setIsFrozen(false);
    draw();
    EXPECT_NE(rgb(saveAndReadControl(*m_control, "drawn.bmp").at(width / 2, height / 2)), rgb(red));
}

TEST_F(ZENTVQCMapEditControl, MapsOfMoreThanTwentyBlocksAreDrawnWithoutBlocksAndCannotBeDragged)
{
    std::vector<double> starts;
    for (int b = 0; b < 21; ++b) {
        starts.push_back(b * 4.0);
    }
    // The one-block map supplies the name, the scale and the under-range. The 21 blocks are filled
    // in by hand, because editorMap's grey levels would run over at that number.
    ZENTCMapData many = editorMap(100.0, { 0.0 }, "s");
    many.numberOfBlocks = 21;
    many.blocks.setSize(23);
    for (std::uint32_t b = 1; b <= 21; ++b) {
        many.blocks[b] = BlockInfo { 0x404040u, 0x404040u, starts[b - 1], false, false };
    }
    many.blocks[22] = BlockInfo { overColour, overColour, 100.0, false, false };
    // Set before the map is handed to the library, as the map has more than 20 blocks.
    many.isBlockCountLimited = false;
    editMap(many);
    const Layout layout = draw();
    // One pixel from a boundary would be a drag target in a smaller map, as the test of the drag
    // targets shows.
    pointAt(boundaryX(layout, 5) + 1, layout);
    EXPECT_EQ(m_control->getDraggedBlock(), -1);
    EXPECT_EQ(m_control->getCursorKind(), Control::cursorOwn);
    const outside::bmp::Image image = saveAndReadControl(*m_control, "many-blocks.bmp");
    // The colour bar is there, the block row is not.
    EXPECT_EQ(rgb(image.at(boundaryX(layout, 5) + 3, barRow(layout))), 0x404040u);
    EXPECT_EQ(countLit(image, 0, layout.blockTop + 1, width, layout.labelRow), 0);
}

TEST_F(ZENTVQCMapEditControl, MouseEventsAreRecordedAsMapEditUnlessAMacroPlays)
{
    fourEqualBlocks();
    const Layout layout = draw();
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // The log also holds the text of earlier steps, so only what comes after this length is
    // examined.
    std::size_t start = readLog().size();
    move(20, barRow(layout), 0);
    press(20, barRow(layout));
    std::string log = readLog().substr(start);
    std::size_t records = 0;
    for (std::size_t at = log.find("MouseAction. MapEdit"); at != std::string::npos;
         at = log.find("MouseAction. MapEdit", at + 1)) {
        ++records;
    }
    // One record for the move and one for the press.
    EXPECT_EQ(records, 2u) << log;

    // Recording stays on here, so it is the playing alone that keeps the event out of the log.
    player->setPlaying(true);
    start = readLog().size();
    move(22, barRow(layout), 0);
    log = readLog().substr(start);
    EXPECT_EQ(log.find("MouseAction"), std::string::npos) << log;
    // The player is a singleton and outlives the test; both states are reset so that later tests
    // do not record or play.
    player->setPlaying(false);
    player->setRecording(false);
}

TEST_F(ZENTVQCMapEditControl, AFrameWhoseDrawingMutexDoesNotComeIsSkipped)
{
    fourEqualBlocks();
    m_control->getRenderSurface()->clear(red);
    std::atomic<bool> held { false };
    std::atomic<bool> done { false };
    // Another editor's drawing, or an edit, holds the second mutex.
    std::thread holder([&] {
        ZENTMutexLock lock(m_control->getSecondDrawMutex(), -1);
        held = true;
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The drawing may start only once the lock is really held; otherwise it could get the mutex
    // and finish normally.
    while (!held.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = std::chrono::steady_clock::now();
    draw();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The holder must be told to stop before it is joined, or the join would wait for ever.
    done = true;
    holder.join();
    // The drawing waits about five seconds for the mutex and then gives up the frame, so this test
    // takes that long. The lower limit shows that it waited and did not give up at once.
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_EQ(rgb(saveAndReadControl(*m_control, "skipped.bmp").at(width / 2, height / 2)), rgb(red));
    // Every mutex was given back: the view's are free for another thread.
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(m_view->getFirstMutex()));
    // The first drawing mutex was free during the wait, so this checks that a frame given up half
    // way does not keep it.
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(m_control->getFirstDrawMutex()));
    draw();
    EXPECT_NE(rgb(saveAndReadControl(*m_control, "drawn.bmp").at(width / 2, height / 2)), rgb(red));
}

TEST_F(ZENTVQCMapEditControl, TheRecipientEditsThroughTheRealControlAndPostsToItsView)
{
    fourEqualBlocks();
    // Empties the queue of the messages from setting up the map, so that those read below come
    // from the proposal alone.
    pumpMessages();
    // Position 1 of the map selector: "Fixed", map 2.
    ASSERT_TRUE(m_rig->propose(Sphere::colourMap, ZENTVQSetting(instance, Index::mapIndex, 1, 1u)));
    EXPECT_EQ(m_info->getColourMapIndex(), 2u);
    bool posted = false;
    for (const ZENTVQSetting& setting : settingsOf(pumpMessages())) {
        // The slot's first setting holds the map's number. It must carry the library's number 2
        // and not the selector's position 1.
        if (setting.getSettingIndex() == viewBlock) {
            posted = true;
            EXPECT_EQ(setting.getUnsignedLong(), 2u);
        }
    }
    EXPECT_TRUE(posted);
    // The edit gave every lock back.
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    // Asked from another thread, as the edit ran on this one. A lock kept here would stop the next
    // frame of the view or the editor.
    for (ZENTMutex* mutex : { m_view->getFirstMutex(), m_view->getSecondMutex(), m_control->getFirstDrawMutex(),
             m_control->getSecondDrawMutex() }) {
        EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(mutex));
    }
}

TEST_F(ZENTVQCMapEditControl, TheDragTargetsBoundariesAreDrawnRed)
{
    fourEqualBlocks();
    const Layout layout = draw();
    const std::int32_t row = barRow(layout);
    // Saves the picture as it was last drawn and gives the colours of the marks at boundaries 1 to
    // 5 in order.
    const auto colours = [&](const char* name) {
        const outside::bmp::Image image = saveAndReadControl(*m_control, name);
        std::vector<std::uint32_t> marks;
        for (std::uint32_t b = 1; b <= 5; ++b) {
            marks.push_back(rgb(image.at(boundaryX(layout, b), row)));
        }
        return marks;
    };
    constexpr std::uint32_t g = boundaryGreen;
    constexpr std::uint32_t r = 0xFF0000u;
    // The end of block 2 (boundary 3).
    pointAt(boundaryX(layout, 3) + 2, layout);
    // The end of block b is boundary b + 1, so block 2 turns the third mark red.
    EXPECT_EQ(colours("boundary-drag.bmp"), (std::vector<std::uint32_t> { g, g, r, g, g }));
    // Block 3 whole: both its boundaries.
    pointAt((boundaryX(layout, 3) + boundaryX(layout, 4)) / 2, layout);
    // Moving block 3 changes its start and its end, so marks 3 and 4 are red together, and
    // boundary 3 stays red from the step before for a new reason.
    EXPECT_EQ(colours("block-drag.bmp"), (std::vector<std::uint32_t> { g, g, r, r, g }));
}

} // namespace

} // namespace WINVQ_TEST_FILE
