#pragma once

// The A-scan view: one ultrasonic waveform of 16-bit samples with its
// amplitude graticule, the extrema envelope of the current B-scan, the gate
// and custom TCG overlays, the gain line, the gradient TCG curve, the
// trigger-offset arrow and the amplitude axis. The view pulls its A-scan
// from its data source each time it draws; nothing pushes data to it.
//
// The A-scan sphere makes one for its window; a gates or TCG sphere makes
// its own when it shows an A-scan. The draggable overlays belong to two
// mouse arbitrators that create makes through the class factory by name
// (the gate bars and the custom TCG curve over the plot, the gain line in
// the left border); the view tells them where the gates are and lets them
// draw.
//
// Threads: construction, create, destroy, the setters and accept run on
// the user-interface thread; drawContent and drawOverlay on the render
// thread. A frame takes the view's draw lock, then the first and the
// second shared mutex (shared by all A-scan views, so no two draw at the
// same time), each without time-out, inside the render arbitrator's lock.
//
// Ownership: the view owns its gating scheme, locks, arbitrators, colour
// tables and A-scan records; the source, the TCG state and sphere are not
// owned; the fonts belong to the font factory; the shared mutexes live as
// long as the program.
//
// Input: mouse events are recorded for the macro player as "AScan" 0
// (the overlay arbitrators, mouse listeners of the view, drag the gates,
// the TCG points and the gain); Ctrl+S writes the shown A-scan as a CSV
// file, one value in units of full scale per line, and Ctrl+I a BMP
// picture of the view, each through the export file chooser while the
// render lock is held.
//
// Settings: every read is made for the instance of the view's state, so a
// gates or TCG sphere's own view finds the A-scan settings in the A-scan
// state of its instance. The frame never throws for a setting: a state the
// instance lacks counts as absent (TCG and C-scan settings as the frame's
// rules say; the A-scan, B-scan and shared settings as their defaults),
// and is written to the system log once per view.

#include "ZENTAScan.h"
#include "ZENTClassKey.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTRenderMapping.h"
#include "ZENTRenderTarget.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator.h"
#include "ZENTVQAScanRenderObjectMouseArbitrator.h"
#include "ZENTVQGateColours.h"
#include "ZENTVQScanControl.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateRecipient.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZENTAScanDataSource;
class ZENTBitmapFont;
class ZENTCriticalSection;
class ZENTGate;
class ZENTKeyEvent;
class ZENTMouseEvent;
class ZENTMutex;
class ZENTRenderer;
class ZENTSleeper;
class ZENTVQAScanControl;
class ZENTVQGates;
class ZENTVQState;
class ZENTVQTCGSphere;

class ZENTVQAScanControl : public ZENTVQScanControl, public ZENTVQStateRecipient {
public:
    // Maps sample positions and percent amplitudes onto the surface: one
    // record per display adapter. A plain record.
    struct SampleMapping {
        ZENTPoint2 screenOrigin { 0, 0 };
        ZENTSize2 screenSize { 0, 0 };
        ZENTPoint2 logicalOrigin { 0, 0 };
        ZENTSize2 logicalSize { 1, 1 };
    };

    // Setting indices the view reads.
    static constexpr std::int32_t axisUnitSetting = 2431;
    static constexpr std::int32_t applicationStateSetting = 2432;
    static constexpr std::int32_t gainSetting = 2433;
    static constexpr std::int32_t rangeSetting = 2434;
    static constexpr std::int32_t delaySetting = 2436;
    static constexpr std::int32_t aScanIndexSetting = 2443;
    static constexpr std::int32_t bScanIndexSetting = 2444;
    static constexpr std::int32_t extremaSetting = 2445;
    static constexpr std::int32_t rectificationSetting = 176;
    static constexpr std::int32_t sharedBScanIndexSetting = 178;
    static constexpr std::int32_t bScanApplicationStateSetting = 2480;
    static constexpr std::int32_t lockToTriggerSetting = 2507;
    static constexpr std::int32_t cScanStateSetting = 2965;
    static constexpr std::int32_t tcgTriggerPointSetting = 23952;
    static constexpr std::int32_t tcgActiveStateSetting = 23954;
    static constexpr std::int32_t tcgLogGradientSetting = 23955;
    static constexpr std::int32_t freezeSetting = 29;
    static constexpr std::int32_t softwareGatingSetting = 785;
    static constexpr std::int32_t lockToTriggerGateIndexSetting = 2508;
    // The gate that ends gate g (8: none) is setting firstEndByGateSetting
    // + endByGateSettingStep x g.
    static constexpr std::int32_t firstEndByGateSetting = 2624;
    static constexpr std::int32_t endByGateSettingStep = 13;
    static constexpr std::int32_t noGate = 8;

    static constexpr std::uint32_t graticuleColour = 0xFF006600u;
    static constexpr std::uint32_t waveformColour = 0xFF00FF00u;
    static constexpr std::uint32_t extremaColour = 0xFF808000u;
    static constexpr std::uint32_t scaleColour = 0xFFDDDDDDu;
    static constexpr std::uint32_t axisLineColour = 0xFFA0A0A0u;
    static constexpr std::int32_t numberOfGates = 8;
    // The render objects' coordinate space across and down.
    static constexpr std::int32_t objectSpace = 4096;
    // The gates' colours, gate 0 (the interface gate) first: the gate
    // overlay's table, so that read-outs and bars always agree.
    static constexpr const std::array<std::uint32_t, ZENTVQGateColours::numberOfGates>& gateColours
        = ZENTVQGateColours::table;
    // A gate's markers and peak line: its colour at 192/256, opaque.
    static constexpr std::uint32_t markerColour(std::uint32_t colour)
    {
        const std::uint32_t r = (((colour >> 16) & 0xFFu) * 192) >> 8;
        const std::uint32_t g = (((colour >> 8) & 0xFFu) * 192) >> 8;
        const std::uint32_t b = ((colour & 0xFFu) * 192) >> 8;
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    // ZENTVQFileSelector's type bits of the two exports.
    static constexpr std::uint32_t fileTypeCSV = 0x1000;
    static constexpr std::uint32_t fileTypeBMP = 0x40;

    // Reads the texts "InterfaceGate", "Gate" and "NotTriggered" of the
    // language section "AScanControl" (a missing one throws the INI file's
    // exception) and makes the shared mutexes the first time.
    ZENTVQAScanControl();
    ~ZENTVQAScanControl() override;
    ZENTVQAScanControl(const ZENTVQAScanControl&) = delete;
    ZENTVQAScanControl& operator=(const ZENTVQAScanControl&) = delete;

    // The base's create, the font, the gating scheme, the locks, the colour
    // tables, the message handler and the two arbitrators with the user's
    // deny flags. A class the factory does not know throws.
    void create() override;
    // The base's destroy, then the gating scheme, the locks and the
    // arbitrators. A second destroy releases nothing more.
    void destroy() override;
    void createMessageHandler() override;

    // Removes the client from the old source first; null leaves the view
    // without a source (it then only clears its surface).
    void setAScanDataSource(ZENTAScanDataSource* source);
    ZENTAScanDataSource* getAScanDataSource() const { return m_aScanSource; }
    std::uint32_t getClientHandle() const { return m_clientHandle; }
    void setTCGState(ZENTVQState* state) { m_tcgState = state; }
    ZENTVQState* getTCGState() const { return m_tcgState; }
    // Stores the sphere and takes its state as the TCG state. While a
    // sphere is set, each frame draws its custom TCG curve when
    // TCG.TCGActiveState is 1 (custom points); without one it is not drawn.
    void setTCGSphere(ZENTVQTCGSphere* sphere, ZENTVQState* sphereState);
    ZENTVQTCGSphere* getTCGSphere() const { return m_tcgSphere; }
    ZENTVQAScanRenderObjectMouseArbitrator* getRenderObjectMouseArbitrator() const { return m_renderObjectArbitrator; }
    ZENTVQAScanLeftBorderRenderObjectMouseArbitrator* getLeftBorderMouseArbitrator() const
    {
        return m_leftBorderArbitrator;
    }

    // The hold flag, and the client's suspension at the source when set.
    void setIsFrozen(bool frozen) override;
    // Render thread: with a live source, asks for a drawing when the board
    // delivered a new A-scan.
    void tick() override;
    bool usesSharedSurfaces() override { return getIsSecondary2DRenderingEnabled(); }
    bool getAreRulersShown() override { return true; }
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_horizontalAxisSetting; }
    const ZENTVQSetting& getVerticalAxisSetting() override { return m_verticalAxisSetting; }
    ZENTString getViewName() override { return ZENTString("AScan"); }
    ZENTMutex* getFirstMutex() override;
    ZENTMutex* getSecondMutex() override;

    // Only AScan.ApplicationState is acted on: 1 suppresses the custom TCG
    // and the gain object, 2 the gates as well, 0 none.
    void accept(const ZENTVQSetting& setting) override;

    // Mouse events go to the toolkit first, then to the macro recording
    // (not while a macro plays).
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    // Ctrl+S and Ctrl+I alone (with Shift, or auto-repeated: nothing). A
    // file that cannot be written, or a picture that cannot be made,
    // throws to the caller; the render lock is given back and the main
    // window shown again all the same.
    void keyDown(const ZENTKeyEvent& e) override;
    // Writes the last fetched A-scan, as fetched (no trigger offset): one
    // "%f" line of sample / 2048 per sample, LF endings, no header. An
    // empty A-scan writes no file. A file that cannot be opened throws the
    // file's exception.
    void exportCSV(const ZENTString& path);
    // Draws the view into a surface of its own, the size of the picture
    // export: the waveform rectangle W x 3W/4 inside the margins, W the
    // number of samples (at least 512, at most the widest monitor). The
    // screen's sample mapping is kept. A surface that cannot be made is
    // logged and its exception thrown on. The caller owns the result.
    ZENTRenderSurface* drawExportSurface();
    // The label of gate g: the interface gate's text or "Gate g", the
    // amplitude in percent of full scale when there is one, then the lock
    // markers " (sync.)", " (var.)" or " (sync. var.)".
    ZENTString getGateLabel(
        std::int32_t gate, bool hasAmplitude, std::int16_t amplitude, bool lockGate, bool endedByGate) const;

    // The frame.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface) override;
    static std::uint32_t getMappingIndex(const ZENTRenderSurface* surface);

    // What the last frame left (read by readouts and export).
    const ZENTAScan& getAScan() const { return m_aScan; }
    std::int32_t getTriggerOffset() const { return m_triggerOffset; }
    bool getIsLockedToTrigger() const { return m_lockedToTrigger; }
    std::uint32_t getAScanIndex() const { return m_aScanIndex; }
    std::uint32_t getBScanIndex() const { return m_bScanIndex; }
    const SampleMapping& getSampleMapping(std::uint32_t adapter) const { return m_sampleMappings[adapter & 1u]; }
    ZENTVQGates* getGates() const { return m_gates.get(); }
    ZENTGaussianColourLUT& getWaveformTable() { return m_waveformTable; }
    ZENTGaussianColourLUT& getExtremaWaveformTable() { return m_extremaWaveformTable; }
    ZENTGaussianColourLUT& getScaleTable() { return m_scaleTable; }
    ZENTGaussianColourLUT& getOffsetArrowTable() { return m_offsetArrowTable; }
    const ZENTString& getInterfaceGateText() const { return m_interfaceGateText; }
    const ZENTString& getGateText() const { return m_gateText; }
    const ZENTString& getNotTriggeredText() const { return m_notTriggeredText; }

    // The trace's arithmetic and drawing, shared with the benchmark.
    //
    // The value of shown sample i: s[i + offset] inside [0, n), else 0.
    static std::int32_t shownSample(const std::int16_t* samples, std::uint32_t n, std::int64_t index);
    // One pixel column of a trace with more samples than columns: the
    // smallest and the largest value of its shown samples.
    struct TraceColumn {
        std::int32_t low = 0;
        std::int32_t high = 0;
    };
    // Spreads n shown samples (n > width) over width columns, sample i in
    // column i x width / n, as the read-outs place positions, and gives
    // each column the extremes of all its samples, so that no echo between
    // two columns is lost.
    static void decimate(
        const std::int16_t* samples, std::uint32_t n, std::int32_t offset, std::uint32_t width, TraceColumn* columns);
    // Where a trace is drawn: columns x0 to x0 + width - 1, a value v at row
    // base - pixelHeight(v, span).
    struct TracePlace {
        std::int32_t x0 = 0;
        std::uint32_t width = 0;
        std::int32_t base = 0;
        std::int32_t span = 0;
    };
    // Draws the trace of n shown samples through the table (lines of half
    // width 1). More samples than columns: each column a vertical line
    // between its extremes, joined to the next column's nearer extreme;
    // otherwise the samples' points joined in order, stretched across the
    // width. Either
    // way the trace reaches every sample's value at its column within a
    // pixel. columns is the decimation's buffer, grown as needed.
    static void drawTrace(ZENTRenderer& renderer, const TracePlace& place, const std::int16_t* samples, std::uint32_t n,
        std::int32_t offset, ZENTGaussianColourLUT& table, std::vector<TraceColumn>& columns);
    // Widens the minimum and maximum records (n samples, each shifted by
    // its offset) by an A-scan of count samples shifted by its offset;
    // positions outside [0, n) take no part.
    static void widenExtrema(const std::int16_t* current, std::uint32_t count, std::int64_t offset,
        std::int16_t* minimum, std::int64_t minimumOffset, std::int16_t* maximum, std::int64_t maximumOffset,
        std::uint32_t n);
    // Draws the extrema envelope of n positions across width columns from
    // x0 in the plain extrema colour: per column (per position when there
    // are no more positions than columns) a vertical line from the largest
    // maximum to the smallest minimum it covers, a value v at row zeroRow -
    // pixelHeight(v, span).
    static void drawEnvelope(ZENTRenderer& renderer, const std::int16_t* minimum, const std::int16_t* maximum,
        std::uint32_t n, std::int32_t x0, std::uint32_t width, std::int32_t zeroRow, std::int32_t span);
    // The pixel height of a sample for a span of pixels: (s x span x 32) >> 16.
    static std::int32_t pixelHeight(std::int32_t sample, std::int32_t span)
    {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(sample) * span * 32) >> 16);
    }

private:
    // The settings of one frame, read once.
    struct FrameSettings {
        bool rf = false;
        bool extrema = false;
        bool gradientTCG = false;
        bool tcgTriggerPoint = false;
        std::int32_t tcgActiveState = -1;
        double gain = 0.0;
        double logGradient = 0.0;
        bool lockToTrigger = false;
        bool cScanRunning = false;
        std::uint32_t range = 1;
    };
    // The frame's geometry on the record of its adapter.
    struct Frame {
        ZENTRenderer* renderer = nullptr;
        ZENTRect2 area;
        std::uint32_t adapter = 0;
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t w = 0;
        std::int32_t h = 0;
        std::int32_t span = 0;
        std::int32_t base = 0;
        std::uint32_t logicalWidth = 1;
        FrameSettings settings;
    };

    void readFrameSettings(FrameSettings& settings);
    void drawFrame(Frame& frame, ZENTRenderSurface* surface);
    void drawGraticule(Frame& frame);
    void drawExtremaEnvelope(Frame& frame);
    void drawWaveform(Frame& frame);
    void drawOverlays(Frame& frame);
    void drawLogTCGCurve(Frame& frame);
    // Gate readouts and the "Freeze" label; never throws.
    void drawGateReadouts(Frame& frame);
    // The gating scheme made current for the shown A-scan by the instance's
    // software gating, when there is one; failures leave it as it was.
    void regateForDisplay(bool frozen);
    // A gate label's place on the screen, kept for the labels drawn after it.
    struct LabelBox {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    void drawGateReadout(Frame& frame, std::int32_t g, ZENTGate& gate, bool lockGate, std::vector<LabelBox>& labels);
    void recordMouse(const ZENTMouseEvent& e);
    void drawTriggerOffsetArrow(Frame& frame);
    void drawAmplitudeAxis(Frame& frame, ZENTRenderSurface* surface);
    // The file chooser's answer: the path and true when confirmed.
    bool chooseExportFile(const char* title, const char* extension, std::uint32_t fileType, ZENTString& path);
    void exportBMP();
    // A real number cut toward zero; 0 for what has no finite value.
    static std::int32_t truncated(double value);
    void drawSegment(Frame& frame, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
        ZENTGaussianColourLUT* table, std::int32_t halfWidth, const ZENTRect2* clip = nullptr);
    // The position of gate 0 less the trigger offset, not below 0; false
    // when gate 0 has no position.
    bool getInterfaceGateStart(std::int32_t& start) const;

    // Setting reads for the instance of the view's state; absent: false and
    // the value unchanged (logged once per view).
    bool readSetting(std::int32_t index, std::int32_t unit, ZENTVQSetting& result);
    std::int64_t readLong(std::int32_t index, std::int64_t absent);
    double readDouble(std::int32_t index, std::int32_t unit, double absent);
    bool hasSetting(std::int32_t index) const;
    // Writes the first failure of a setting read to the system log; later
    // ones are dropped.
    void logOnce(ZENTException* e);
    std::int32_t getInstance() const;

    ZENTAScanDataSource* m_aScanSource = nullptr; // not owned
    std::uint32_t m_clientHandle = 0;
    ZENTVQState* m_tcgState = nullptr; // not owned
    ZENTVQTCGSphere* m_tcgSphere = nullptr; // not owned
    ZENTAScan m_aScan { true };
    // The extrema envelope's records, kept so that a frame allocates nothing.
    ZENTAScan m_minimumAScan { true };
    ZENTAScan m_maximumAScan { true };
    ZENTAScan m_currentAScan { true };
    ZENTAScan m_tickAScan { true };
    std::vector<std::int16_t> m_tickSamples; // the live A-scan last drawn
    std::vector<TraceColumn> m_columns;
    // The shown samples for the software gating, which may read up to its
    // own sample count: zeros after the A-scan's end.
    std::vector<std::int16_t> m_gatingSamples;
    std::uint32_t m_gatingSamplesUsed = 0;
    ZENTGaussianColourLUT m_waveformTable;
    ZENTGaussianColourLUT m_extremaWaveformTable;
    ZENTGaussianColourLUT m_scaleTable;
    ZENTGaussianColourLUT m_offsetArrowTable;
    ZENTString m_interfaceGateText;
    ZENTString m_gateText;
    ZENTString m_notTriggeredText;
    ZENTVQSetting m_horizontalAxisSetting;
    ZENTVQSetting m_verticalAxisSetting;
    std::array<SampleMapping, 2> m_sampleMappings;
    std::unique_ptr<ZENTVQGates> m_gates;
    std::unique_ptr<ZENTCriticalSection> m_drawLock;
    std::unique_ptr<ZENTSleeper> m_sleeper;
    std::unique_ptr<ZENTRenderer> m_renderer;
    ZENTRenderTarget m_target;
    ZENTBitmapFont* m_generalFont = nullptr; // the font factory's
    std::uint32_t m_textColour = 0xFF00FF00u;
    std::uint32_t m_offsetArrowColour = 0xFFF0F0F0u;
    ZENTVQAScanRenderObjectMouseArbitrator* m_renderObjectArbitrator = nullptr; // owned
    ZENTVQAScanLeftBorderRenderObjectMouseArbitrator* m_leftBorderArbitrator = nullptr; // owned
    std::int32_t m_triggerOffset = 0;
    bool m_lockedToTrigger = false;
    std::uint32_t m_aScanIndex = 0;
    std::uint32_t m_bScanIndex = 0;
    std::atomic<bool> m_loggedMissingSetting { false };
};
ZENT_CLASS_KEY(ZENTVQAScanControl)
