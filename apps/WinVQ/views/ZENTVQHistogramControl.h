#pragma once

// The base of every histogram view: one vertical bar per pixel column over
// a value axis, with a logarithmic bar height (a bucket holding the peak
// count reaches the full height, a single count still shows one pixel),
// value labels under the plot and a value read-out that follows the mouse
// once it has rested for more than a second.
//
// A draw pass of a derived view: construct a PlotContext; open a
// ZENTRenderTarget::Drawing on the control with the context's renderer as
// its out-pointer; setPlotMargins; setScale; drawBars; drawAxis (at row
// (height - 1) - 1 - the label font's line height); drawMouseReadout with
// the context's plotLeft and plotRight; close the drawing scope.
//
// Raw samples are fixed-point numbers with fractionBits fraction bits: for
// the amplitude metric (0) a raw value r reads r x 100 / 2^fractionBits %,
// for time of flight (1) r x 1000 / 2^fractionBits mm, or that / 25.4
// inches in the imperial unit domain.
//
// All histogram views share one stop-watch, made by the first create and
// deleted by the last destroy; every mouse move over any of them restarts
// it, and a draw shows the read-out once it reports more than 1000 ms.
//
// Threads: create, destroy and mouseMoved run on the user-interface thread,
// the drawing operations on the render thread (or a repaint). The mouse
// position and the read-out flag are atomic; the stop-watch is used under
// its own lock.

#include "ZENTPoint2.h"
#include "ZENTSmartPointer.h"
#include "ZENTString.h"
#include "ZENTVQControlRR.h"

#include <atomic>
#include <cstdint>

class ZENTBitmapFont;
class ZENTMouseEvent;
class ZENTRenderer;
class ZENTTimer;
class ZENTVQHistogram;
class ZENTVQState;

class ZENTVQHistogramControl : public ZENTVQControlRR {
public:
    // What one draw pass fills and hands to the plotting operations.
    struct PlotContext {
        // Raw sample values at the left and the right end of the plot.
        std::int32_t viewMinimum = 0;
        std::int32_t viewMaximum = 0;
        std::int32_t fractionBits = 0;
        // 0 amplitude, 1 time of flight.
        std::int32_t metric = 0;
        // The raw value range shown.
        std::int32_t viewSpan = 0;
        // Width - 1 and height - 1 of the control's render surface.
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        // The display-unit range whose middle is centred in the plot.
        float scaleMinimum = 0.0f;
        float scaleMaximum = 0.0f;
        // 1.0 shows the histogram's whole range.
        float zoom = 1.0f;
        ZENTVQHistogram* histogram = nullptr;
        ZENTRenderer* renderer = nullptr;
        // First and last pixel column of the plot.
        std::int32_t plotLeft = 0;
        std::int32_t plotRight = 0;
        // Further margins inside the plot (the colour-map editor's).
        std::int32_t innerLeft = 0;
        std::int32_t innerRight = 0;
        std::int32_t innerWidth = 0;
    };

    static constexpr std::uint32_t defaultBarColour = 0x00FF3030u;
    static constexpr std::uint32_t defaultHighlightColour = 0x00A0A0A0u;
    static constexpr std::uint32_t defaultBackgroundColour = 0x00000000u;
    // How long the mouse rests before the read-out shows, milliseconds.
    static constexpr std::int32_t readoutDelayMs = 1000;

    ZENTVQHistogramControl();
    ~ZENTVQHistogramControl() override;

    // The toolkit's create, the fonts, one use of the shared stop-watch
    // (made on first use), the message handler; not a tab stop.
    void create() override;
    // The toolkit's destroy, then releases this view's stop-watch use.
    void destroy() override;
    // Records the position and restarts the shared stop-watch.
    void mouseMoved(const ZENTMouseEvent& e) override;
    void createMessageHandler() override;

    // The bucket bounds of the highlighted range: a column is highlighted
    // when its first bucket lies strictly between them (never, in the base).
    virtual std::int32_t getHighlightStartBucket(PlotContext& context);
    virtual std::int32_t getHighlightEndBucket(PlotContext& context);

    void setColours(std::uint32_t bar, std::uint32_t highlight, std::uint32_t background);
    void setState(ZENTVQState* state) { m_state = state; }
    ZENTVQState* getState() const { return m_state; }
    ZENTBitmapFont* getLabelFont() const { return m_labelFont; }
    ZENTBitmapFont* getReadoutFont() const { return m_readoutFont; }
    bool getIsReadoutShown() const { return m_isReadoutShown.load(); }

    // The surface's extent and the plot's columns: from left to the
    // surface's last column less the right margin.
    void setPlotMargins(
        PlotContext& context, std::int32_t left, std::int32_t right, std::int32_t innerLeft, std::int32_t innerRight);
    // Stores the arguments and centres the value window on the middle of
    // the scale range; with zoom 1.0 or more the window is kept inside the
    // histogram's range.
    void setScale(PlotContext& context, ZENTVQHistogram* histogram, float scaleMinimum, float scaleMaximum, float zoom,
        std::int32_t fractionBits, std::int32_t metric);
    // The bars of the plot's columns between rows top and bottom.
    void drawBars(PlotContext& context, std::int32_t top, std::int32_t bottom);
    // The end labels, the major tick labels and the tick marks on row y,
    // for the value window across the plot's columns.
    void drawAxis(PlotContext& context, std::int32_t y);
    // The same for the values low to high (percent, or millimetres for
    // time of flight, shown in the unit domain's length) across columns
    // left to right: a ruler over part of the plot, with ends as exact as
    // the values (not cut to the raw samples' steps).
    void drawAxis(PlotContext& context, std::int32_t y, double low, double high, std::int32_t left, std::int32_t right);
    // The value under the mouse, when it rested long enough over columns
    // left to right.
    void drawMouseReadout(PlotContext& context, std::int32_t left, std::int32_t right);

    // The shared stop-watch (null while no histogram view is created) and
    // how many views use it.
    static ZENTTimer* getStopwatch();
    static std::uint32_t getStopwatchUseCount();

protected:
    // Between create and destroy.
    bool getIsCreated() const { return m_usesStopwatch; }

private:
    // A raw value in display units (percent, millimetres or inches).
    static double toDisplayUnits(const PlotContext& context, std::int32_t raw);
    // "%1.2f" with the unit text of the current domain ("mm" or "in").
    static ZENTString lengthText(double value);
    // The ruler for display-unit values lo to hi across left to right.
    void drawAxisSpan(
        PlotContext& context, std::int32_t y, double lo, double hi, std::int32_t left, std::int32_t right);

    ZENTVQState* m_state = nullptr;
    ZENTBitmapFont* m_labelFont = nullptr; // owned by the font factory
    ZENTBitmapFont* m_readoutFont = nullptr; // owned by the font factory
    std::atomic<std::int32_t> m_mouseX { 0 };
    std::atomic<std::int32_t> m_mouseY { 0 };
    std::atomic<bool> m_isReadoutShown { false };
    std::uint32_t m_barColour = defaultBarColour;
    std::uint32_t m_highlightColour = defaultHighlightColour;
    std::uint32_t m_backgroundColour = defaultBackgroundColour;
    bool m_usesStopwatch = false;

    static ZENTSmartPointer<ZENTTimer> s_stopwatch;
};
