// The colour-map editing views in the whole program: the application
// started in-process as main() starts it, on the headless display and one
// simulated board, logged on automatically, with the colour maps the
// program ships in its program folder. A New C-scan is scanned briefly and
// the lower threshold of its colour bar dragged with the mouse, or its
// colour-map editor looked at and a block colour picked; a New
// T-scan shows its colour-map editing layout. Display 0 is captured where
// the layouts place the windows.
#include "ScriptedUserSupport.h"

#include "ZENTCMapData.h"
#include "ZENTPointRenderObject.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCMapEditControl.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapBarLineRenderObject.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQImageViewport.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLUTColourBarControl.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQTScanSphere.h"

#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
using Picture = outside::display::Display::Picture;

constexpr std::int32_t unitPlain = 1;
constexpr std::uint32_t keyF6 = 0x75;
constexpr std::uint32_t keyF12 = 0x7B;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

std::uint32_t pixelAt(const Picture& picture, std::int32_t x, std::int32_t y)
{
    return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] & 0xFFFFFFu;
}

class ColourMapEditProgram : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        // The program folder holds the colour maps the build ships.
        std::filesystem::create_directory_symlink(builtProgramFolder() / "colour_maps", m_program + "/colour_maps");
    }
    void TearDown() override
    {
        if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
            ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
        }
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    ZENTVQSetting stored(std::int32_t index) const { return SimulatedBoardProgramFixture::stored(m_index, index); }
    std::int32_t scanState() const { return std::int32_t(stored(Instance::indexCScanStateMirror).getAsLong()); }

    // The program started and a new instance opened through the
    // application dialog's setting (New C-scan or New T-scan).
    Instance* openNew(std::int32_t newSetting)
    {
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, newSetting, messageUnit, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        pumpFor(std::chrono::milliseconds(300));
        return m_instance;
    }

    // The colour-map tab (F6), then its editing view, the way an operator
    // goes.
    ZENTVQColourMapSphere* openColourMapEditing()
    {
        m_instance->handleFunctionKey(keyF6, 1, 0, 0);
        pumpFor(std::chrono::milliseconds(300));
        EXPECT_EQ(std::int32_t(Instance::kindColourMap), m_instance->getSelectedSphereKind());
        send(ZENTVQSetting(m_index, Instance::indexCmEdView, unitPlain, true));
        return dynamic_cast<ZENTVQColourMapSphere*>(m_instance->getSphere(Instance::kindColourMap, 0));
    }

    // A New C-scan scanned briefly, on its colour-map editing view; null
    // when it does not get there.
    ZENTVQColourMapSphere* openScannedColourMapEditing()
    {
        if (openNew(ZENTVQAppSphere::indexNewCScan) == nullptr) {
            return nullptr;
        }
        scanBriefly();
        if (HasFatalFailure()) {
            return nullptr;
        }
        ZENTVQColourMapSphere* colourMap = openColourMapEditing();
        EXPECT_EQ(Instance::viewCScanColourMapEdit, m_instance->getCurrentView());
        return m_instance->getCurrentView() == Instance::viewCScanColourMapEdit ? colourMap : nullptr;
    }

    void scanBriefly()
    {
        setUpShortTimedScan(m_index);
        outside::display::headless::injectKey(std::int32_t(keyF12));
        ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
        pumpFor(std::chrono::seconds(3));
        outside::display::headless::injectKey(std::int32_t(keyF12));
        ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
    }

    static std::string logText()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const auto path = outside::path::toNative(toStd(info->getDataFolder()) + "\\syslog.txt");
        std::ifstream in(path.value_or(std::string()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::optional<Picture> capture() { return outside::display::getDisplay(0)->capture(); }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
};

// One recorded cell of the C-scan view: its sample and where its middle
// lies on the screen.
struct Cell {
    std::int32_t sample = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The cells of the view's image that hold a sample.
std::vector<Cell> filledCells(ZENTVQCScanControl& view)
{
    std::vector<Cell> cells;
    const ZENTVQImageViewport& mapping = view.getCurrentImage(0);
    const ZENTCScan& image = view.getCScanImage();
    const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
    for (std::int32_t u = 0; u < mapping.dataSize.getdX(); ++u) {
        for (std::int32_t v = 0; v < mapping.dataSize.getdY(); ++v) {
            const std::int32_t sample = image.getSample(
                std::uint32_t(mapping.dataOrigin.getX() + u), std::uint32_t(mapping.dataOrigin.getY() + v));
            if (sample == ZENTCScan::emptyValue) {
                continue;
            }
            cells.push_back(Cell { sample,
                origin.getX() + mapping.screenCorner.getX()
                    + std::int32_t((u + 0.5) * mapping.screenSize.getdX() / mapping.dataSize.getdX()),
                origin.getY() + mapping.screenCorner.getY()
                    + std::int32_t((v + 0.5) * mapping.screenSize.getdY() / mapping.dataSize.getdY()) });
        }
    }
    return cells;
}

// The cells whose pixel differs from the view's table colour of their
// sample, with the first of them described.
struct TableCheck {
    std::size_t wrong = 0;
    std::string firstWrong;
};

TableCheck checkAgainstTable(const Picture& screen, const std::vector<Cell>& cells, const ZENTVQBoundedColourLUT& table)
{
    TableCheck check;
    for (const Cell& cell : cells) {
        const std::uint32_t shown = pixelAt(screen, cell.x, cell.y);
        const std::uint32_t expected = table.getColourForValue(cell.sample) & 0xFFFFFFu;
        if (shown != expected && check.wrong++ == 0) {
            char text[120];
            std::snprintf(text, sizeof text, "(%d, %d) sample %d shows %06x, the table %06x", cell.x, cell.y,
                cell.sample, shown, expected);
            check.firstWrong = text;
        }
    }
    return check;
}

// -- The C-scan's colour bar ---------------------------------------------------

// The colour-map edit view of a New C-scan after a short scan: the lower
// threshold edge of the C-scan view's colour bar dragged up with the mouse
// while the macro is recorded. The colour bar is shown beside the C-scan,
// the threshold is committed, the record holds it as a setting a macro
// plays back, and the C-scan is drawn again with a table whose lower bound
// is the new threshold.
class WinVQProgramColourBarDrag : public ColourMapEditProgram { };

TEST_F(WinVQProgramColourBarDrag, DraggingTheLowerEdgeCommitsRecordsAndRecoloursTheCScan)
{
    ZENTVQColourMapSphere* colourMap = openScannedColourMapEditing();
    ASSERT_NE(nullptr, colourMap);
    ASSERT_GT(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 1u) << "the shipped maps were not loaded";
    pumpFor(std::chrono::seconds(3));

    ZENTVQLUTColourBarControl* bar = colourMap->getColourBarControl();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->getIsVisible());
    ASSERT_NE(nullptr, bar->getArbitrator());
    ASSERT_NE(nullptr, bar->getArbitrator()->getRectangle());
    const ZENTVQColourMapBarLineRenderObject& lower
        = bar->getArbitrator()->getRectangle()->getEdge(ZENTVQColourMapBarLineRenderObject::roleLower);
    ASSERT_GE(lower.getViewIndex(), 0);
    const std::int32_t lowIndex = ZENTVQColourMapBarLineRenderObject::firstBlockSetting
        + lower.getViewIndex() * ZENTVQColourMapBarLineRenderObject::settingsPerBlock
        + ZENTVQColourMapBarLineRenderObject::lowerOffset;
    ZENTString lowName;
    ZENTVQSetting(m_index).getFullName(lowName, lowIndex);
    ASSERT_NE(std::string::npos, toStd(lowName).find("CMOLowThreshold")) << toStd(lowName);
    const double before = stored(lowIndex).getDouble();

    auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(Instance::kindCScan, 0));
    ASSERT_NE(nullptr, cScan);
    ZENTVQCScanControl* view = cScan->getCScanControl(0);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(view->getIsVisible());
    // Beside it: the bar's window right of the C-scan's.
    EXPECT_GE(bar->getAbsolutePosition(ZENTPoint2(0, 0)).getX(),
        view->getAbsolutePosition(ZENTPoint2(0, 0)).getX() + view->getSize().getdX());
    // The view draws with a shipped map, not the one-colour default.
    EXPECT_NE(toStd(getProgrammableColourLUTFactory()->getColourMapName(0)), toStd(view->getColourMapName()));

    // The scanned cells as drawn before the drag, in the table's colours.
    const std::vector<Cell> cells = filledCells(*view);
    ASSERT_FALSE(cells.empty());
    const auto shownBefore = capture();
    ASSERT_TRUE(shownBefore.has_value());
    const ZENTVQBoundedColourLUT* tableBefore = view->getCurrentImage(0).colourLUT;
    ASSERT_NE(nullptr, tableBefore);
    const std::int32_t lowerBoundBefore = tableBefore->getLowerBound();
    const TableCheck checkBefore = checkAgainstTable(*shownBefore, cells, *tableBefore);
    EXPECT_EQ(0u, checkBefore.wrong) << checkBefore.firstWrong;
    // The edge's row: the logical space (4096 rows from the bottom) fills
    // the bar.
    const ZENTPoint2 barOrigin = bar->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 barSize = bar->getSize();
    const std::int32_t logicalRow = lower.getEndPoint(0)->getPoint().getY();
    const std::int32_t x = barOrigin.getX() + barSize.getdX() / 4;
    const std::int32_t y = barOrigin.getY() + (4095 - logicalRow) * barSize.getdY() / 4096;
    ASSERT_GT(y, barOrigin.getY() + 30) << logicalRow;

    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    const std::size_t logStart = logText().size();
    outside::display::headless::injectMove({ x, y });
    pumpFor(std::chrono::milliseconds(200));
    outside::display::headless::injectButton(outside::display::MouseButton::left, true);
    pumpFor(std::chrono::milliseconds(200));
    for (std::int32_t step = 1; step <= 5; ++step) {
        outside::display::headless::injectMove({ x, y - step * 6 });
        pumpFor(std::chrono::milliseconds(200));
    }
    outside::display::headless::injectButton(outside::display::MouseButton::left, false);
    pumpFor(std::chrono::milliseconds(500));
    player->setRecording(false);

    const double after = stored(lowIndex).getDouble();
    EXPECT_GT(after, before);
    const std::string log = logText().substr(logStart);
    const std::string key
        = "MacroPlayer instance " + std::to_string(m_index) + " setting \"" + toStd(lowName) + "\" to \"";
    const std::size_t last = log.rfind(key);
    ASSERT_NE(std::string::npos, last) << log;
    const std::size_t value = last + key.size();
    EXPECT_NEAR(after, std::stod(log.substr(value, log.find('"', value) - value)), 1e-6) << log;

    // The rebuild and the view's next drawing, with room for a loaded
    // machine.
    pumpFor(std::chrono::seconds(3));
    ASSERT_EQ(cells.size(), filledCells(*view).size());
    const auto shownAfter = capture();
    ASSERT_TRUE(shownAfter.has_value());
    const std::string image = m_root + "/dragged.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 after the drag: " << image << std::endl;

    const ZENTVQBoundedColourLUT* tableAfter = view->getCurrentImage(0).colourLUT;
    ASSERT_NE(nullptr, tableAfter);
    // The table's lower bound is the committed threshold in raw samples
    // (percent of full scale).
    const double fullScale = std::ldexp(1.0, view->getSampleBitDepth());
    EXPECT_NEAR(after * (fullScale + 1.0) / 100.0, double(tableAfter->getLowerBound()), 1.0);
    EXPECT_GT(tableAfter->getLowerBound(), lowerBoundBefore);
    // Each cell shows the new table's colour of its sample. The cells whose
    // sample the new threshold leaves below the table (they were within it
    // before) turned to the table's under-range colour; the others kept a
    // colour of the map's ramp.
    const TableCheck checkAfter = checkAgainstTable(*shownAfter, cells, *tableAfter);
    EXPECT_EQ(0u, checkAfter.wrong) << checkAfter.firstWrong;
    const std::uint32_t underRange = tableAfter->getColourForValue(tableAfter->getLowerBound() - 1) & 0xFFFFFFu;
    std::size_t droppedBelow = 0;
    for (const Cell& cell : cells) {
        const bool below = cell.sample < tableAfter->getLowerBound();
        const bool wasBelow = cell.sample < lowerBoundBefore;
        const std::uint32_t shown = pixelAt(*shownAfter, cell.x, cell.y);
        EXPECT_EQ(below, shown == underRange) << cell.sample;
        if (below && !wasBelow) {
            ++droppedBelow;
            EXPECT_NE(pixelAt(*shownBefore, cell.x, cell.y), shown) << cell.sample;
        }
    }
    EXPECT_GT(droppedBelow, 0u) << "no cell lies between the old and the new lower threshold";
}

// -- The colour-map editor ----------------------------------------------------

// Where block b of the edited map shows its own colour in the block row of
// a drawn editor: the start swatch of a ramp block, the middle of a solid
// one.
ZENTPoint2 blockColourPoint(const ZENTVQCMapEditControl::Layout& layout, const BlockInfo& block, std::uint32_t b)
{
    const std::int32_t xb = ZENTVQCMapEditControl::getCellX(layout, b);
    if (!block.isRamp) {
        return ZENTPoint2(xb + std::int32_t(layout.cellWidth / 2.0), (layout.blockTop + layout.labelRow) / 2);
    }
    // Off the link mark that a linked block has across the middle of its
    // start swatch.
    return ZENTPoint2(xb + layout.swatchMargin + layout.swatchWidth / 4,
        layout.blockTop + (layout.labelRow - layout.blockTop) * 5 / 16);
}

std::uint32_t blockColour(
    const BlockInfo& block, std::int32_t x, const ZENTVQCMapEditControl::Layout& layout, std::uint32_t b)
{
    if (block.isRamp) {
        return block.startColour & 0xFFFFFFu;
    }
    const double t = double(x - ZENTVQCMapEditControl::getCellX(layout, b)) / layout.cellWidth;
    return ZENTVQProgrammableColourLUTFactorySingleton::getBlockColourAt(block, t) & 0xFFFFFFu;
}

// The Colour Map tab's Editor page after a short scan: the editor window
// shows the scan's histogram with the edited map's colour bar and block
// cells under it, draws a block colour picked on the page and moves a
// boundary dragged on its colour bar; the colour bar window's upper box
// shows the C-scan around the pointer once the pointer crosses the C-scan
// view.
class WinVQProgramColourMapEditor : public ColourMapEditProgram { };

TEST_F(WinVQProgramColourMapEditor, TheEditorDrawsTheBlocksOverTheHistogramAndFollowsAnEdit)
{
    ZENTVQColourMapSphere* colourMap = openScannedColourMapEditing();
    ASSERT_NE(nullptr, colourMap);
    ZENTVQCMapEditControl* editor = colourMap->getCMapEditControl();
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(pumpUntil([&] { return editor->getLayout().numberOfBlocks > 0; }, std::chrono::seconds(10)));
    pumpFor(std::chrono::milliseconds(500));
    const ZENTVQCMapEditControl::Layout layout = editor->getLayout();
    EXPECT_EQ(colourMap->getViewWindow(1)->getSize(), editor->getSize());
    const ZENTVQCMapEditSelectedBlockInfo& selection = colourMap->getSelectedBlockInfo();
    const std::uint32_t mapIndex = selection.getColourMapIndex();
    const ZENTCMapData& map = getProgrammableColourLUTFactory()->getColourMapData(mapIndex);
    ASSERT_EQ(map.numberOfBlocks, layout.numberOfBlocks);
    const ZENTPoint2 origin = editor->getAbsolutePosition(ZENTPoint2(0, 0));
    const auto shown = capture();
    ASSERT_TRUE(shown.has_value());
    const std::string image = m_root + "/colour-map-editor.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 on the Editor page: " << image << std::endl;

    // Each block's colour in its cell.
    for (std::uint32_t b = 1; b <= map.numberOfBlocks; ++b) {
        const BlockInfo block = map.blocks.getAt(b);
        const ZENTPoint2 at = blockColourPoint(layout, block, b);
        EXPECT_EQ(blockColour(block, at.getX(), layout, b),
            pixelAt(*shown, origin.getX() + at.getX(), origin.getY() + at.getY()))
            << "block " << b;
    }
    // Above them, the histogram's bars of the scanned samples.
    std::int32_t barPixels = 0;
    for (std::int32_t y = 3; y < layout.histogramBottom; ++y) {
        for (std::int32_t x = ZENTVQCMapEditControl::plotMargin; x < layout.right - ZENTVQCMapEditControl::plotMargin;
             ++x) {
            barPixels += pixelAt(*shown, origin.getX() + x, origin.getY() + y) == 0xFF3030u ? 1 : 0;
        }
    }
    EXPECT_GT(barPixels, 0);

    // A colour picked for the selected block start is drawn in its cell.
    const std::uint32_t b = selection.getSelectedBlock();
    ASSERT_GE(b, 1u);
    ASSERT_LE(b, map.numberOfBlocks);
    ASSERT_TRUE(selection.getIsStart());
    const std::uint32_t picked = ~map.blocks.getAt(b).startColour & 0xFFFFFFu;
    colourMap->setBlockColour(picked);
    const BlockInfo edited = getProgrammableColourLUTFactory()->getColourMapData(mapIndex).blocks.getAt(b);
    ASSERT_EQ(picked, edited.startColour & 0xFFFFFFu);
    const ZENTPoint2 at = blockColourPoint(layout, edited, b);
    const std::uint32_t expected = blockColour(edited, at.getX(), layout, b);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto now = capture();
            return now && pixelAt(*now, origin.getX() + at.getX(), origin.getY() + at.getY()) == expected;
        },
        std::chrono::seconds(10)));

    // A drag from just right of block 2's start on the editor's colour bar
    // moves that boundary to the right.
    const double startBefore = map.blocks.getAt(2).start;
    const std::int32_t barY = origin.getY() + (layout.barTop + layout.barBottom) / 2;
    const std::int32_t boundaryX = origin.getX() + ZENTVQCMapEditControl::getBoundaryX(layout, map, 2) + 3;
    outside::display::headless::injectMove({ boundaryX, barY });
    ASSERT_TRUE(pumpUntil([&] { return editor->getDraggedBlock() == 1; }, std::chrono::seconds(5)))
        << "the pointer reached the editor at " << editor->getLastMousePosition().getX() << ", "
        << editor->getLastMousePosition().getY();
    outside::display::headless::injectButton(outside::display::MouseButton::left, true);
    pumpFor(std::chrono::milliseconds(200));
    outside::display::headless::injectMove({ boundaryX + 20, barY });
    pumpFor(std::chrono::milliseconds(200));
    outside::display::headless::injectButton(outside::display::MouseButton::left, false);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_GT(getProgrammableColourLUTFactory()->getColourMapData(mapIndex).blocks.getAt(2).start, startBefore);

    // The pointer over a scanned cell of the C-scan view: the zoomed C-scan
    // fills the colour bar window's upper box.
    auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(Instance::kindCScan, 0));
    ASSERT_NE(nullptr, cScan);
    const std::vector<Cell> cells = filledCells(*cScan->getCScanControl(0));
    ASSERT_FALSE(cells.empty());
    const Cell& cell = cells[cells.size() / 2];
    outside::display::headless::injectMove({ cell.x, cell.y });
    pumpFor(std::chrono::milliseconds(500));
    ZENTVQLUTColourBarControl* bar = colourMap->getColourBarControl();
    const ZENTPoint2 barAt = bar->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTPoint2 content(barAt.getX() - bar->getLocation().getX(), barAt.getY() - bar->getLocation().getY());
    const std::int32_t w = colourMap->getViewWindow(0)->getSize().getdX();
    const std::int32_t inner = w - (w >> 3);
    const std::int32_t margin = w >> 4;
    const auto zoomed = capture();
    ASSERT_TRUE(zoomed.has_value());
    std::int32_t black = 0;
    for (std::int32_t y = 0; y < inner; ++y) {
        for (std::int32_t x = 0; x < inner; ++x) {
            black += pixelAt(*zoomed, content.getX() + margin + x, content.getY() + margin + y) == 0 ? 1 : 0;
        }
    }
    EXPECT_LT(black, inner * inner / 2);
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// -- The T-scan's colour-map editing layout -------------------------------------

// A New T-scan's colour-map editing view (F6, then the editing view): the
// T-scan in the upper half left of the colour bar, which takes the full
// height at the right, and the colour-map editor below the T-scan.
class WinVQProgramTScanColourMapEdit : public ColourMapEditProgram { };

TEST_F(WinVQProgramTScanColourMapEdit, TheBarStandsRightOfTheTScanAndTheEditorBelowIt)
{
    ASSERT_NE(nullptr, openNew(ZENTVQAppSphere::indexNewTScan));
    ASSERT_EQ(Instance::viewTScan, m_instance->getCurrentView());
    ZENTVQSphere* tScan = m_instance->getSphere(Instance::kindTScan, 0);
    ASSERT_NE(nullptr, tScan);
    ZENTVQColourMapSphere* colourMap = openColourMapEditing();
    ASSERT_NE(nullptr, colourMap);
    ASSERT_EQ(Instance::viewTScanColourMapEdit, m_instance->getCurrentView());
    pumpFor(std::chrono::seconds(3));

    ZENTVQChildWindow* tScanWindow = tScan->getChildWindow(0);
    ZENTVQChildWindow* barWindow = colourMap->getViewWindow(0);
    ZENTVQChildWindow* editorWindow = colourMap->getViewWindow(1);
    ASSERT_NE(nullptr, tScanWindow);
    ASSERT_NE(nullptr, barWindow);
    ASSERT_NE(nullptr, editorWindow);
    EXPECT_TRUE(tScanWindow->getIsVisible());
    EXPECT_TRUE(barWindow->getIsVisible());
    EXPECT_TRUE(editorWindow->getIsVisible());
    ZENTVQLUTColourBarControl* bar = colourMap->getColourBarControl();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->getIsVisible());

    struct Place {
        std::int32_t left, top, right, bottom;
    };
    // Where the layout put each window in the main window, title bar
    // included.
    const auto placeOf = [](ZENTVQChildWindow* window) {
        const ZENTPoint2& at = window->getLocation();
        const ZENTSize2& size = window->getWindowSize();
        return Place { at.getX(), at.getY(), at.getX() + size.getdX(), at.getY() + size.getdY() };
    };
    const Place t = placeOf(tScanWindow);
    const Place b = placeOf(barWindow);
    const Place e = placeOf(editorWindow);
    EXPECT_GT(t.right - t.left, 0);
    EXPECT_GT(t.bottom - t.top, 0);
    // The bar's window: right of the T-scan, from its top to the editor's
    // bottom.
    EXPECT_EQ(t.right, b.left);
    EXPECT_EQ(t.top, b.top);
    EXPECT_EQ(e.bottom, b.bottom);
    // The editor's: below the T-scan, as wide as it.
    EXPECT_EQ(t.bottom, e.top);
    EXPECT_EQ(t.left, e.left);
    EXPECT_EQ(t.right, e.right);
    // The bar inside its window, over more than half its height: thresholds
    // can be dragged along it.
    EXPECT_LE(bar->getLocation().getX() + bar->getSize().getdX(), b.right - b.left);
    EXPECT_GT(2 * bar->getSize().getdY(), b.bottom - b.top);

    const std::string image = m_root + "/tscan-colour-map-edit.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 in the T-scan's colour-map editing view: " << image << std::endl;
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// -- The shipped colour maps ---------------------------------------------------

// The colour maps the build puts into the program folder: map 1 offered for
// amplitude views and map 2 for time-of-flight views (their first choices),
// each a ramp whose colours differ along the scale and from its
// out-of-range colours; a New C-scan opens with them without a fault.
class WinVQProgramShippedColourMaps : public ColourMapEditProgram { };

TEST_F(WinVQProgramShippedColourMaps, TheFirstTwoMapsAreRampsForAmplitudeAndTimeOfFlight)
{
    // A New C-scan edits none of them: closing it offers no colour-map save.
    ASSERT_NE(nullptr, openNew(ZENTVQAppSphere::indexNewCScan));
    ZENTVQProgrammableColourLUTFactorySingleton& library = *getProgrammableColourLUTFactory();
    ASSERT_GE(library.getNumberOfColourMaps(), 3u);
    EXPECT_FALSE(library.getIsChanged());
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
    EXPECT_TRUE(library.getColourMapData(1).isAmplitude);
    EXPECT_TRUE(library.getColourMapData(2).isTimeOfFlight);
    for (std::uint32_t map = 1; map < library.getNumberOfColourMaps(); ++map) {
        SCOPED_TRACE(toStd(library.getColourMapName(map)));
        std::unique_ptr<ZENTVQBoundedColourLUT> table(library.createColourLUT(map));
        table->setLowerBound(1000);
        table->setUpperBound(2000);
        std::set<std::uint32_t> ramp;
        for (std::int32_t value = 1000; value < 2000; value += 100) {
            ramp.insert(table->getColourForValue(value) & 0xFFFFFFu);
        }
        EXPECT_GE(ramp.size(), 8u);
        const std::uint32_t under = table->getColourForValue(500) & 0xFFFFFFu;
        const std::uint32_t over = table->getColourForValue(2500) & 0xFFFFFFu;
        EXPECT_NE(under, over);
        EXPECT_EQ(0u, ramp.count(under));
        EXPECT_EQ(0u, ramp.count(over));
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
