#pragma once

// The B-scan view: the current B-scan of a live or stored scan as a
// colour-mapped image, one A-scan per image row (top to bottom in A-scan
// order), its samples along the row from the earliest time of flight on the
// left. Samples are amplitudes with 11 fraction bits (2048 is full scale),
// coloured through the colour-mapped base's bounded table by magnitude.
// Two green ticks beside the image mark the current A-scan; the operator
// picks another with a Shift-move, a Shift-press or a right-button press
// (posted as BScan.AScanIndex; the sphere hands the committed value back
// through setMarkedAScanIndex). Ctrl+S exports the B-scan as a CSV file,
// Ctrl+I the view as a BMP picture.
//
// View modes (BScan.BScanViewMode): 0 fits all samples across and all
// A-scans down; 1 fits the samples across and scales the A-scans like the
// C-scan view (CScan.Zoom, CScan.PanV); 2 scales both at true size times
// BScan.Zoom (samples also divided by BScan.AspectRatio) from BScan.PanU
// and BScan.PanV. Settings files may hold 3, which the setting allows but
// no mode answers: it draws as mode 0 and is logged once per view.
//
// The B-scan sphere makes the view, sets its state and colour-mapped sphere
// before create, then its data source and marked A-scan at any time.
//
// Threads: construction, create, destroy, the mouse and key handlers and
// the setters run on the user-interface thread; drawContent and drawOverlay
// on the render thread (the BMP export runs one frame on the user-interface
// thread). A frame takes the first and the second shared mutex (shared by
// all B-scan views, 5000 ms each; a mutex that does not come skips the
// frame, logged once) and then the view's draw lock; setBScanDataSource
// takes the draw lock, so a frame never sees its source change. A frame
// never throws: a failure skips the frame and is logged once per view.
//
// Ownership: the view owns its B-scan, its rows of zeros, its trigger
// positions, its draw lock and its marker table; the data source, the
// state and the fonts are not owned; the shared mutexes live as long as
// the program.

#include "ZENTBScan.h"
#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTRenderTarget.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTUnsafeSequence.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQSetting.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ZENTBScanDataSource;
class ZENTBitmapFont;
class ZENTCriticalSection;
class ZENTKeyEvent;
class ZENTMouseEvent;
class ZENTRenderer;
class ZENTVQBoundedColourLUT;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQBScanViewNoBScanSource, ZENTException, "ZENTExceptionVQBScanViewNoBScanSource")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQBScanViewNoVQState, ZENTException, "ZENTExceptionVQBScanViewNoVQState")

class ZENTVQBScanControl : public ZENTVQColourMappedScanControl {
public:
    // The image rectangle on the surface (columns, rows) and what it shows
    // (first sample, first A-scan; samples and A-scans shown). One record
    // per display adapter. A plain record.
    struct SampleMapping {
        ZENTPoint2 screenOrigin { 0, 0 };
        ZENTSize2 screenSize { 0, 0 };
        ZENTPoint2 logicalOrigin { 0, 0 };
        ZENTSize2 logicalSize { 1, 1 };
        bool operator==(const SampleMapping&) const = default;
    };

    // The image of one frame, all unsigned: image column x shows samples
    // from firstSample on, image row y A-scans from firstAScan on.
    struct ImageGeometry {
        std::uint32_t firstSample = 0;
        std::uint32_t shownSamples = 0;
        std::uint32_t columns = 0;
        std::uint32_t firstAScan = 0;
        std::uint32_t shownAScans = 0;
        std::uint32_t rows = 0;
    };

    // What the rows of one frame are drawn from: row[a] (null for a missing
    // A-scan, drawn from zeroRow), nA rows of nS samples, the trigger
    // position of each A-scan and the reference position.
    struct ImageSource {
        std::int16_t* const* rows = nullptr;
        const std::int16_t* zeroRow = nullptr;
        std::uint32_t numberOfAScans = 0;
        std::uint32_t numberOfSamples = 0;
        const std::int32_t* triggers = nullptr;
        std::int32_t reference = 0;
    };

    // Setting indices the view reads or posts.
    static constexpr std::int32_t onlineStateSetting = 2479;
    static constexpr std::int32_t applicationStateSetting = 2480;
    static constexpr std::int32_t bScanIndexSetting = 2485;
    static constexpr std::int32_t panUSetting = 2486;
    static constexpr std::int32_t panVSetting = 2487;
    static constexpr std::int32_t zoomSetting = 2489;
    static constexpr std::int32_t aspectRatioSetting = 2491;
    static constexpr std::int32_t viewModeSetting = 2494;
    static constexpr std::int32_t viewPointerSetting = 2498;
    static constexpr std::int32_t colourMapSetting = 2499;
    static constexpr std::int32_t aScanIndexSetting = 2506;
    static constexpr std::int32_t lockToTriggerSetting = 2507;
    static constexpr std::int32_t sharedBScanIndexSetting = 178;
    static constexpr std::int32_t cScanHeightSetting = 24;
    static constexpr std::int32_t elementPitchSetting = 10;
    static constexpr std::int32_t cScanPitchVSetting = 2991;
    static constexpr std::int32_t tScanPitchVSetting = 24096;
    static constexpr std::int32_t cScanZoomSetting = 3003;
    static constexpr std::int32_t cScanPanVSetting = 3005;

    static constexpr std::uint32_t markerColour = 0xFF00FF00u;
    static constexpr std::uint32_t initialAScans = 128;
    static constexpr std::uint32_t initialSamples = 16384;
    // The export picture is at least this wide.
    static constexpr std::uint32_t minimumExportWidth = 512;

    // Makes the shared mutexes the first time, the draw lock, and the
    // B-scan of 128 A-scans of 16384 zero samples.
    ZENTVQBScanControl();
    ~ZENTVQBScanControl() override;
    ZENTVQBScanControl(const ZENTVQBScanControl&) = delete;
    ZENTVQBScanControl& operator=(const ZENTVQBScanControl&) = delete;

    // The colour-map block, the label font, the base's create, the message
    // handler (with the marker table) and the horizontal axis setting (one
    // sample in millimetres; an unconvertible setting throws).
    void create() override;
    void createMessageHandler() override;
    // The base's destroy; the client leaves the source and the marker table
    // goes. A second destroy releases nothing more.
    void destroy() override;
    void sizeChanged(const ZENTSize2& size) override;

    // Removes the client from the old source first; null leaves the view
    // without a source (frames then only clear the surface).
    void setBScanDataSource(ZENTBScanDataSource* source);
    ZENTBScanDataSource* getBScanDataSource() const { return m_bScanSource.load(); }
    std::uint32_t getClientHandle() const { return m_bScanClient; }
    void setMarkedAScanIndex(std::int32_t index) { m_markedAScanIndex.store(index); }
    std::int32_t getMarkedAScanIndex() const { return m_markedAScanIndex.load(); }
    // The middle and the corner of what record 0 shows, as (sample, A-scan).
    ZENTPoint2 getDataCentre();
    ZENTPoint2 getDataOrigin();

    // The hold flag, and the client's suspension at the source when set.
    void setIsFrozen(bool frozen) override;
    // Render thread: with a live source, asks for a drawing when the board
    // delivered a new B-scan.
    void tick() override;
    bool usesSharedSurfaces() override { return getIsSecondary2DRenderingEnabled(); }
    // While the base's top margin is not 0.
    bool getAreRulersShown() override { return getVerticalMargin() != 0; }
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_horizontalAxisSetting; }
    // TScan.PitchV when the instance has a T-scan state, CScan.PitchV when
    // BScan.ApplicationState is 1, else Shared.ElementPitchAbsolute.
    const ZENTVQSetting& getVerticalAxisSetting() override;
    ZENTString getViewName() override { return ZENTString("BScan"); }
    ZENTMutex* getFirstMutex() override;
    ZENTMutex* getSecondMutex() override;

    std::int32_t getSphereViewPosition() override { return 1; }
    std::int32_t getSampleBitDepth() override { return 11; }
    // Gate 0, amplitude, plain: block 0 of the B-scan state.
    ZENTCScanParameter getColourMapParameter() override;
    // Over every present row of the last fetched B-scan; an empty B-scan
    // leaves 0x7FFFFFFF and -0x80000000.
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) override;
    // The histogram of the magnitudes of the last fetched B-scan.
    ZENTVQHistogram* updateHistogram() override;

    // Mouse and keys.
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    void keyDown(const ZENTKeyEvent& e) override;
    // The A-scan under a point of the image of record 0.
    bool screenToAScanIndex(const ZENTPoint2& point, std::int32_t& index);
    // The middle row of an A-scan's band on an adapter's record.
    bool aScanIndexToScreenY(std::int32_t index, std::int32_t& y, std::uint32_t adapter);
    // Posts BScan.AScanIndex for the A-scan under a right press, or under
    // a Shift press or move.
    void selectAScanAt(const ZENTMouseEvent& e);

    // The frame and its overlay.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface) override;

    // The exports. exportCSV writes one line per sample index, one value
    // per A-scan in full-scale units; nothing for an empty B-scan.
    void exportCSV(const ZENTString& path);
    // Draws the view into a surface of its own for the BMP export and
    // returns it (null, logged, when none can be made); the caller owns it.
    ZENTRenderSurface* drawExportSurface();
    // The export surface's width of image for a B-scan of n samples: at
    // least 512, at most the widest monitor's width.
    static std::uint32_t exportImageWidth(std::uint32_t numberOfSamples);

    // The frame's arithmetic, shared with the benchmark.
    // Mode 0: every sample across W - 1 columns, every A-scan down H - 1.
    static ImageGeometry fitGeometry(std::uint32_t nS, std::uint32_t nA, std::uint32_t w, std::uint32_t h);
    // The vertical axis of modes 1 and 2: from first, c A-scans per hPix
    // pixel rows at zoom (16.16). Nothing shown when first >= nA.
    static void scaleRows(ImageGeometry& geometry, std::uint32_t nA, std::uint32_t h, std::uint32_t first,
        std::uint32_t c, std::uint32_t hPix, std::uint32_t zoom);
    // The horizontal axis of mode 2: from first, nS samples in wPix pixel
    // columns at zoom (16.16) divided by aspect. False when first >= nS.
    static bool scaleColumns(ImageGeometry& geometry, std::uint32_t nS, std::uint32_t w, std::uint32_t first,
        std::uint32_t wPix, std::uint32_t zoom, std::uint32_t aspect);
    // Draws the image into pixels (the top-left corner of the image) rows
    // apart by pitch words. lastColour is the colour of the last sample a
    // magnified row drew (0xFFFFFFFF before any), kept across rows.
    static void drawImage(const ImageSource& source, const ImageGeometry& geometry, const ZENTVQBoundedColourLUT& table,
        std::uint32_t* pixels, std::uint32_t pitch, std::uint32_t& lastColour);
    // One row: reduced when shownSamples > columns, else magnified. shift
    // is t[a] - r: the row starts that many samples later in row. Returns
    // how many columns from the first on it wrote when the row has no
    // lead-in (its first shown sample lies in the row).
    static std::uint32_t drawRow(const std::int16_t* row, std::uint32_t nS, std::int64_t shift,
        const ImageGeometry& geometry, const ZENTVQBoundedColourLUT& table, std::uint32_t* out,
        std::uint32_t& lastColour);

    // What the last frame left.
    const ZENTBScan& getBScan() const { return m_bScan; }
    ZENTBScan& getBScan() { return m_bScan; }
    const SampleMapping& getSampleMapping(std::uint32_t adapter) const { return m_sampleMappings[adapter & 1u]; }
    // Puts back a record as a frame leaves it (the image export restores
    // the screen's record of adapter 0 after its own frame). Under the
    // first mutex.
    void setSampleMapping(std::uint32_t adapter, const SampleMapping& mapping);
    bool getIsFramed(std::uint32_t adapter) const { return m_framed[adapter & 1u]; }
    ZENTGaussianColourLUT* getMarkerTable() const { return m_markerTable.get(); }
    std::int32_t getLastMarkedAScanIndex() const { return m_lastMarkedAScanIndex; }
    std::int32_t getPreviousMarkedAScanIndex() const { return m_previousMarkedAScanIndex; }

private:
    // The frame under the view's locks; false when nothing was drawn.
    void drawFrame(const ZENTRect2& area, ZENTRenderSurface* surface);
    // The geometry of the frame's view mode; false ends the frame.
    bool computeGeometry(ImageGeometry& geometry, std::uint32_t nS, std::uint32_t nA, std::uint32_t w, std::uint32_t h,
        std::uint32_t adapter);
    void drawSyncLabel(ZENTRenderer& renderer, const SampleMapping& mapping);
    void drawMarkedAScan(ZENTRenderer& renderer, std::uint32_t adapter, const SampleMapping& mapping);
    // Black between the previous record's framed rectangle and the new one's,
    // inside the drawing area.
    void fillFrameBetween(
        ZENTRenderSurface* surface, const ZENTRect2& area, const SampleMapping& previous, const SampleMapping& next);
    ZENTRect2 framedRectangle(const SampleMapping& mapping) const;
    // The file selector's answer for an export; empty when not confirmed.
    ZENTString chooseExportFile(const char* title, const char* extension, std::uint32_t fileType);
    void exportBMP();

    // Setting reads for the instance of the view's state.
    std::int32_t getInstance() const;
    ZENTVQSetting readSetting(std::int32_t index) const;
    std::int64_t readLong(std::int32_t index) const;
    double readDouble(std::int32_t index, std::int32_t unit) const;
    // A setting's value as a double, whatever its type.
    static double valueOf(const ZENTVQSetting& setting);
    // Writes the first failure of a frame to the system log; later ones are
    // dropped.
    void logOnce(ZENTException* e);

    std::atomic<ZENTBScanDataSource*> m_bScanSource { nullptr }; // not owned
    std::unique_ptr<ZENTGaussianColourLUT> m_markerTable;
    ZENTBScan m_bScan { true };
    ZENTBScan m_tickBScan { true };
    std::vector<std::int16_t> m_tickSamples; // the live B-scan last drawn
    std::uint32_t m_bScanClient = 0;
    std::unique_ptr<ZENTCriticalSection> m_drawLock;
    std::atomic<std::int32_t> m_markedAScanIndex { 0 };
    std::int32_t m_previousMarkedAScanIndex = -1;
    std::int32_t m_lastMarkedAScanIndex = -1;
    ZENTVQSetting m_horizontalAxisSetting;
    ZENTVQSetting m_verticalAxisSetting;
    std::array<SampleMapping, 2> m_sampleMappings;
    ZENTSequence<std::int32_t> m_triggerPositions;
    ZENTBitmapFont* m_labelFont = nullptr; // the font factory's
    std::array<bool, 2> m_framed { false, false };
    ZENTUnsafeSequence<std::int16_t> m_zeroRow;
    ZENTRenderTarget m_target;
    std::atomic<bool> m_loggedFailure { false };
    std::atomic<bool> m_loggedViewMode { false };
};
ZENT_CLASS_KEY(ZENTVQBScanControl)
