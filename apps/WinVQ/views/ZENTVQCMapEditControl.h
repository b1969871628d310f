#pragma once

// The graphical colour-map editor of the colour-map dialog. From the top:
// the histogram of the linked colour-mapped view's data, with its ruler
// over the ramp area only (the view's value window, exact at both ends
// whatever the view's sample steps); the colour bar of
// the edited map (ColourMap.PaletteIndex) spread over the view's value
// window, with an under-range area of 100 pixels on the left and an
// over-range area of 100 pixels on the right; one cell of equal width per
// ramp block with its colours (a ramp block shows its start and end colour
// swatches), the block boundaries joined to their true places on the
// colour bar by glowing lines; the value labels of the view and the scale
// labels of the map.
//
// A left press in the block row selects a colour (the left half of a ramp
// cell its start, the right half its end); a drag on the colour bar moves
// an interior boundary (near its mark) or a whole block 2 to n - 1. The
// control changes nothing itself: it suggests ColourMap.BlockNumCtlIdx
// (through the selected-block record), ColourMap.BlockEnd and
// ColourMap.BlockStart through its own suggester, which the colour-map
// sphere connects to its negotiator; the editor's rules judge and its
// recipient applies.
//
// Locks: drawing runs on the render thread under, in this order, the
// linked view's two mutexes and the editors' two class-wide drawing
// mutexes (5000 ms each; a frame whose mutex does not come is skipped).
// The recipient takes the render locks and then the same four. The drag
// target is found while drawing, from the last mouse position, and read by
// the next mouse move on the user-interface thread: every mouse event asks
// for that drawing.
//
// The colour-map sphere makes it through the class factory, links it to a
// colour-mapped view (setColourMappedScanControl), hands it the selected-
// block record and connects its suggester. Neither the view nor the record
// is owned; the drawing mutexes live until the program ends.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTPoint2.h"
#include "ZENTVQCMSCLinkedHistogramControl.h"
#include "ZENTVQCMapEditControlFace.h"
#include "ZENTVQStateSuggester.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ZENTCMapData;
class ZENTVQCMapEditSelectedBlockInfo;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCMapEditColourMappedScanControlNotSet, ZENTException,
    "ZENTExceptionVQCMapEditColourMappedScanControlNotSet")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCMapEditTopBarDragProblem, ZENTException, "ZENTExceptionVQCMapEditTopBarDragProblem")

class ZENTVQCMapEditControl : public ZENTVQCMSCLinkedHistogramControl,
                              public ZENTVQStateSuggester,
                              public ZENTVQCMapEditControlFace {
public:
    // Cursor kinds of the parent window over the colour bar.
    static constexpr std::uint32_t cursorOwn = 11;
    static constexpr std::uint32_t cursorWestEast = 7;
    static constexpr std::uint32_t cursorHand = 10;
    // Maps with more ramp blocks get neither block row nor dragging.
    static constexpr std::uint32_t maximumDrawnBlocks = 20;
    static constexpr std::int32_t plotMargin = 10;
    static constexpr std::int32_t rangeAreaWidth = 100;

    // Where the parts lie, from one drawing (or layOut).
    struct Layout {
        std::int32_t right = 0; // W: surface width - 1
        std::int32_t bottom = 0; // H: surface height - 1
        std::int32_t rampLeft = 0; // x0
        std::int32_t rampWidth = 0; // R
        std::uint32_t numberOfBlocks = 0; // n of the edited map
        double cellWidth = 0.0; // w = R / n
        std::int32_t swatchMargin = 0; // m
        std::int32_t swatchWidth = 0; // s
        std::int32_t labelRow = 0; // y0
        std::int32_t blockTop = 0; // yB
        std::int32_t barBottom = 0; // yC
        std::int32_t barTop = 0; // yT
        std::int32_t histogramBottom = 0; // yH
    };

    // Makes the class-wide drawing mutexes that do not exist yet.
    ZENTVQCMapEditControl();
    // Destroys the control when it is still created.
    ~ZENTVQCMapEditControl() override;

    // The histogram view's create, the glow tables and the histogram's
    // colours; no drag.
    void create() override;
    void destroy() override;
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;

    void setSelectedBlockInfo(ZENTVQCMapEditSelectedBlockInfo* info) { m_selectedBlockInfo = info; }
    ZENTVQCMapEditSelectedBlockInfo* getSelectedBlockInfo() const { return m_selectedBlockInfo; }

    // The recipient's face: the render-request (counted) lock, this
    // control's own render lock, the drawing mutexes, the linked view.
    void lockRenderRequests() override;
    void unlockRenderRequests() override;
    void lockRender() override;
    void unlockRender() override;
    ZENTMutex* getFirstDrawMutex() override;
    ZENTMutex* getSecondDrawMutex() override;
    ZENTVQCMapEditLinkedViewFace* getColourMappedScanControl() override;
    ZENTVQColourMappedScanControl* getLinkedView() const
    {
        return ZENTVQCMSCLinkedHistogramControl::getColourMappedScanControl();
    }
    // 68062 + 6 x the linked view's colour-map slot (scan type 0 for a
    // B-scan view, 1 for a C-scan view, 2 for any other);
    // ZENTExceptionVQCMapEditColourMappedScanControlNotSet
    // without a linked view.
    std::int32_t getColourMapSettingIndex() override;

    // Lays out rows, ramp area and cells for a surface of the size and the
    // edited map of n ramp blocks; f is the font's height.
    static Layout layOut(const ZENTSize2& size, std::uint32_t numberOfBlocks, std::int32_t fontHeight);
    // x of boundary b on the colour bar (the start of block b, the scale's
    // maximum beyond n).
    static std::int32_t getBoundaryX(const Layout& layout, const ZENTCMapData& map, std::uint32_t boundary);
    // x of the left edge of block b's cell.
    static std::int32_t getCellX(const Layout& layout, std::uint32_t block);
    static double pixelsToScale(const Layout& layout, const ZENTCMapData& map, std::int32_t dx);
    // The drag target at x: the block whose end boundary (or, whole, the
    // block itself) a drag moves; -1 for none.
    static std::int32_t findDragTarget(
        const Layout& layout, const ZENTCMapData& map, std::int32_t x, bool& isBlockDrag);
    // Decimals of the map's scale labels and of the view's value labels.
    static std::int32_t getScaleDecimals(double scaleMaximum);
    static std::int32_t getValueDecimals(double high, bool isTimeOfFlight);

    // From the last drawing.
    Layout getLayout() const;
    std::int32_t getDraggedBlock() const { return m_draggedBlock.load(); }
    bool getIsBlockDrag() const { return m_isBlockDrag.load(); }
    std::uint32_t getCursorKind() const { return m_cursorKind.load(); }
    ZENTPoint2 getLastMousePosition() const;
    // The value window's ends (lo, hi) of the last drawing.
    double getWindowLow() const { return m_windowLow; }
    double getWindowHigh() const { return m_windowHigh; }

private:
    // What the linked view's face asks, passed to the linked view.
    class LinkedView : public ZENTVQCMapEditLinkedViewFace {
    public:
        explicit LinkedView(ZENTVQCMapEditControl& control)
            : m_control(control)
        {
        }
        ZENTMutex* getFirstMutex() override;
        ZENTMutex* getSecondMutex() override;

    private:
        ZENTVQCMapEditControl& m_control;
    };

    struct Frame;

    std::int32_t getInstance() const;
    const ZENTCMapData* getEditedMap() const;
    void drawFrame(ZENTRenderSurface* surface, ZENTVQHistogram* histogram);
    bool computeValueWindow(PlotContext& context, const Layout& layout, const ZENTCMapData& map,
        ZENTVQHistogram* histogram, ZENTVQColourMappedScanControl& view);
    void drawMapColourBar(Frame& frame);
    void drawBlockRow(Frame& frame);
    void drawScaleLabels(Frame& frame);
    void drawBoundaryLinks(Frame& frame);
    void drawValueLabels(Frame& frame);
    void drawSelectionFrame(Frame& frame);
    void updateCursor(const Layout& layout, const ZENTCMapData& map);
    void drag(const ZENTMouseEvent& e);
    void suggestBlockValue(std::int32_t index, double value, bool& accepted);
    void recordMouse(const ZENTMouseEvent& e);

    std::uint32_t m_boundaryColour = 0xFF00FF00u;
    std::uint32_t m_draggedBoundaryColour = 0xFFFF0000u;
    ZENTGaussianColourLUT m_boundaryGlow;
    ZENTGaussianColourLUT m_draggedBoundaryGlow;
    std::atomic<std::int32_t> m_lastMouseX { 0 };
    std::atomic<std::int32_t> m_lastMouseY { 0 };
    mutable std::mutex m_layoutMutex; // the render thread writes, the mouse reads
    Layout m_layout;
    std::atomic<std::int32_t> m_draggedBlock { -1 };
    std::atomic<bool> m_isBlockDrag { false };
    std::atomic<std::uint32_t> m_cursorKind { cursorOwn };
    double m_windowLow = 0.0;
    double m_windowHigh = 0.0;
    ZENTVQCMapEditSelectedBlockInfo* m_selectedBlockInfo = nullptr; // not owned
    LinkedView m_linkedView { *this };
    // The render locks the recipient holds (user-interface thread).
    std::vector<std::unique_ptr<ZENTControlRR::Lock>> m_renderHolds;
    bool m_isCreated = false;
};
ZENT_CLASS_KEY(ZENTVQCMapEditControl)
