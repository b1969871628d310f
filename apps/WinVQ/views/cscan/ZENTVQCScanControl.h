#pragma once

// The C-scan view: the C-scan image of one gate value (a ZENTCScanParameter
// chosen by the view's per-view settings) of a C-scan sphere, coloured
// through the view's colour map. The sphere makes one view per C-scan place
// of its layout through the class factory, then calls setSphere,
// setCScanViewIndex and setDataSource, sets the state and creates the view.
//
// On every render pass the render thread calls tick, which copies the
// source's C-scan of the view's parameter into the view's own image (and
// lists the cells that changed), and then draws the view. The view follows
// the sphere's scan state (followScanState, once per frame): it clears its
// image when a scan display starts, tells the sphere through CScan.Ready
// that it is ready at start and stop, and asks for the end of a scan whose
// source is no longer live or whose abort was asked for. While a scan runs
// the pan follows the region the scan covers (followScanRegion).
//
// Settings are read from the state of the view's sphere for its instance;
// the render thread never negotiates a setting, it posts it through the
// colour-mapped base's setting poster.
//
// Locks, always in this order: the view's per-control lock
// (ZENTControlRR::Lock), then ViewLock, the four mutexes shared by every
// C-scan view (the first two are the scan view base's data mutexes, so the
// histogram view and the base's drawing exclude every C-scan view's work).
// The shared mutexes are made by the first view and live as long as the
// program.
//
// Threads: construction, create, destroy, the setters of the sphere and the
// mouse and key handling run on the user-interface thread; tick,
// followScanState and the drawing on the render thread. Flags both threads
// touch are atomic.
//
// Ownership: the view owns its image, its mean streams, its system
// information, its blink timer and its position arrow; the sphere, the data
// source and the state are not owned. The calibration timer is shared by all
// C-scan views (each construction makes a new one; a reader keeps its own
// reference).

#include "ZENTCScan.h"
#include "ZENTCScanDataSource.h"
#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTMeanValueStream.h"
#include "ZENTPoint2M.h"
#include "ZENTRect2.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTSequence.h"
#include "ZENTVQCScanControlScene.h"
#include "ZENTVQCScanSphereNotices.h"
#include "ZENTVQImageScanControl.h"
#include "ZENTVQSetting.h"

#include "ThreeDimensionalQuaternion.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZENTBitmapFont;
class ZENTMutex;
class ZENTMutexLock;
class ZENTPrinterEvent;
class ZENTRenderSurface3D;
class ZENTVQBoundedColourLUT;
class ZENTSystemInfo;
class ZENTTexture3D;
class ZENTTimer;
class ZENTVQConfigIniFile;
class ZENTVQPositionArrow;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCScanControlMissingSphere, ZENTException, "ZENTExceptionVQCScanControlMissingSphere")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCScanViewNoVQState, ZENTException, "ZENTExceptionVQCScanViewNoVQState")

class ZENTVQCScanControl : public ZENTVQImageScanControl {
public:
    // Where the image was last drawn on one display adapter: the drawn area
    // (screen and sample rectangles), the image, the surface and the table.
    using ImageMapping = ZENTVQImageViewport;
    using ImageMappings = ZENTVQCScanSphereNotices::ImageMappings;

    // The four mutexes shared by every C-scan view, taken in their fixed
    // order and given back in reverse order. Re-entrant for the thread that
    // holds them. Without a time-out (-1) on the user-interface thread; the
    // render thread waits at most 5000 ms for each, and a time-out throws
    // ZENTExceptionMutexLockTimedOut, holding nothing.
    class ViewLock {
    public:
        explicit ViewLock(std::int32_t timeoutMs = -1);
        ~ViewLock();
        ViewLock(const ViewLock&) = delete;
        ViewLock& operator=(const ViewLock&) = delete;

    private:
        std::array<std::unique_ptr<ZENTMutexLock>, 4> m_locks;
    };

    // A scoped lock of a texture's pixels: bits and pitch are null and 0
    // when the lock failed; the destructor unlocks in every case.
    class TextureLock {
    public:
        explicit TextureLock(ZENTTexture3D* texture);
        ~TextureLock();
        TextureLock(const TextureLock&) = delete;
        TextureLock& operator=(const TextureLock&) = delete;
        bool getIsFailed() const { return !m_isLocked; }
        bool get(void*& bits, std::int32_t& pitch) const;

    private:
        ZENTTexture3D* m_texture; // not owned
        bool m_isLocked = false;
        void* m_bits = nullptr;
        std::int32_t m_pitch = 0;
    };

    // A mouse event made from the measuring arm's probe in 3-D-mapped mode,
    // replayed through handleRequest (request 0). A plain value record.
    struct PositionDeviceMouseRecord {
        ZENTGizmo* owner = nullptr; // the view
        bool onImage = false;
        bool valid = false;
        ZENTPoint2 samplePoint { 0, 0 };
        ZENTPoint2 windowPosition { 0, 0 };
        std::int32_t action = 5; // ZENTMouseEvent's action codes; 5 none
        std::int32_t buttons = 0;
    };

    // Setting indices of the C-scan state (and of the shared state) the
    // view reads or posts. The per-view groups start at the view's first
    // index + 5 x cScanViewIndex.
    static constexpr std::int32_t cScanStateSetting = 2965;
    static constexpr std::int32_t readySetting = 2968;
    static constexpr std::int32_t applicationStateSetting = 2970;
    static constexpr std::int32_t pitchUSetting = 2973;
    static constexpr std::int32_t partPositionSetting = 2981;
    static constexpr std::int32_t pitchVSetting = 2991;
    static constexpr std::int32_t deviceSetting = 2993;
    static constexpr std::int32_t zoomSetting = 3003;
    static constexpr std::int32_t panUSetting = 3004;
    static constexpr std::int32_t panVSetting = 3005;
    static constexpr std::int32_t aspectRatioSetting = 3006;
    static constexpr std::int32_t bScanIndexSetting = 3011;
    static constexpr std::int32_t aScanIndexSetting = 3012;
    static constexpr std::int32_t fitViewXYSetting = 3014;
    static constexpr std::int32_t fitViewXSetting = 3016;
    static constexpr std::int32_t fitViewYSetting = 3017;
    static constexpr std::int32_t viewPointerSetting = 3023;
    static constexpr std::int32_t colourMapSetting = 3024;
    static constexpr std::int32_t buttonRequestsAbortSetting = 3216;
    static constexpr std::int32_t printAllSetting = 3223;
    static constexpr std::int32_t printAspectRatioSetting = 3224;
    static constexpr std::int32_t focusSampleUSetting = 3218;
    static constexpr std::int32_t focusSampleVSetting = 3219;
    static constexpr std::int32_t toolTipEnabledSetting = 3236;
    static constexpr std::int32_t toolTipFloatingSetting = 3237;
    static constexpr std::int32_t crossHairEnabledSetting = 3239;
    static constexpr std::int32_t evaluationVerboseSetting = 3241;
    static constexpr std::int32_t defectPrimitiveColourIndexSetting = 3268;
    static constexpr std::int32_t wizardIsCalibSetting = 9931;
    static constexpr std::int32_t metricViewSetting = 9939;
    static constexpr std::int32_t gateIndexViewSetting = 9940;
    static constexpr std::int32_t relativeAmpIndexViewSetting = 9941;
    static constexpr std::int32_t relativeTofIndexViewSetting = 9942;
    static constexpr std::int32_t dimensionViewSetting = 9943;
    static constexpr std::int32_t panULowerLimitSetting = 9998;
    static constexpr std::int32_t panVLowerLimitSetting = 9999;
    static constexpr std::int32_t panUUpperLimitSetting = 16992;
    static constexpr std::int32_t panVUpperLimitSetting = 16993;
    static constexpr std::int32_t wizardIsCalibMirrorSetting = 70338;
    static constexpr std::int32_t testPartMirrorSetting = 70360;
    static constexpr std::int32_t sharedSampleFrequencySetting = 4;
    static constexpr std::int32_t sharedReverseScanRenderSetting = 22;
    static constexpr std::int32_t sharedDefaultMaterialVelocitySetting = 174;
    static constexpr std::int32_t thresholdAmplitudeSetting = 3255;
    static constexpr std::int32_t acceptanceDeltaAmplitudeSetting = 3256;
    static constexpr std::int32_t acceptanceReferenceTimeOfFlightSetting = 3257;
    static constexpr std::int32_t acceptanceDeltaTimeOfFlightSetting = 3258;
    static constexpr std::int32_t acceptanceMaskStatusSetting = 3260;
    static constexpr std::int32_t acceptanceMaskColourSetting = 3261;

    // The image's capacity.
    static constexpr std::uint32_t imageCapacityU = 65536;
    static constexpr std::uint32_t imageCapacityV = 64;
    // The side of the position arrow in pixels.
    static constexpr std::int32_t positionArrowSide = 32;

    // The longest per-frame delay the period key sets (a debugging aid).
    static constexpr std::uint32_t maximumDrawDelay = 1000;
    static constexpr std::uint32_t drawDelayStep = 100;
    static constexpr std::uint32_t beepFrequency = 256;
    static constexpr std::uint32_t beepDuration = 200;

    // The codes of followScanState.
    static constexpr std::int32_t scanDisplayStarted = 0;
    static constexpr std::int32_t scanDisplayStopped = 1;
    static constexpr std::int32_t scanDisplayActive = 2;
    static constexpr std::int32_t scanDisplayInactive = 3;

    // Builds the image (65536 x 64, empty), a new shared calibration timer,
    // the shared mutexes the first time, the label font, the mean streams of
    // [CScan] NumMeanCScanValues and NumCalAmpNumValues and the 3-D checks
    // ([Graphics] EnableMappedScan3DRendering). A missing key or section
    // throws the INI file's exception.
    ZENTVQCScanControl();
    ~ZENTVQCScanControl() override;
    ZENTVQCScanControl(const ZENTVQCScanControl&) = delete;
    ZENTVQCScanControl& operator=(const ZENTVQCScanControl&) = delete;

    // Throws ZENTExceptionVQCScanControlMissingSphere without a sphere; the
    // colour-map block, the image view's create, the system information and
    // the blink timer, the position arrow.
    void create() override;
    // The image view's destroy; the client leaves the source; the owned
    // helpers go. A second destroy releases nothing more.
    void destroy() override;

    // Set by the sphere, user-interface thread.
    void setSphere(ZENTVQCScanSphereNotices* sphere);
    ZENTVQCScanSphereNotices* getSphere() const { return m_sphere; }
    void setCScanViewIndex(std::int32_t index) { m_cScanViewIndex.store(index); }
    std::int32_t getCScanViewIndex() const { return m_cScanViewIndex.load(); }
    // Under the per-control lock and the view lock: the client leaves the
    // old source and joins the new one (null: no source).
    void setDataSource(ZENTCScanDataSource* source);
    ZENTCScanDataSource* getDataSource() const { return m_dataSource.load(); }
    std::uint32_t getDataSourceClient() const { return m_dataSourceClient; }
    void setCursorAScanIndex(std::int32_t index) { m_cursorAScanIndex.store(index); }
    void setCursorBScanIndex(std::int32_t index) { m_cursorBScanIndex.store(index); }
    // The image view's label colour, then the sphere's shapes'.
    void setLabelColourIndex(std::uint32_t index) override;

    // The view's own copy of the C-scan (the sphere reads it).
    ZENTCScan& getCScanImage() { return m_image; }
    // The cells the last fetch changed; the first getNewCellCount are valid.
    const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& getNewCells() const { return m_newCells; }
    std::uint32_t getNewCellCount() const { return m_newCellCount; }

    // Mouse, keys and focus (user-interface thread). Every mouse event
    // goes to the sphere first; the view adds the picking of the A-scan
    // under the pointer and records the event for the macro player.
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    void mouseWheel(const ZENTMouseEvent& e) override;
    // The image view's keys, then the view's table (modifiers compared as
    // a whole, so auto-repeated keys match nothing).
    void keyDown(const ZENTKeyEvent& e) override;
    void setHasFocus(bool focus) override;
    // Request 0 replays the current device mouse record to the sphere.
    void handleRequest(std::uint32_t request) override;
    // The sample under a window point (8 fraction bits in the output);
    // false off the image.
    virtual bool getSamplePositionAt(const ZENTPoint2& point, ZENTPoint2M& sample);
    // Posts the sample's row as the A-scan index, then its column as the
    // B-scan index.
    void selectAScanAt(const ZENTPoint2& sample);
    const ZENTPoint2& getLastMousePosition() const { return m_lastMousePosition; }

    // The measuring arm as a mouse in 3-D-mapped mode.
    static bool isPositionDeviceConnected() { return s_positionDeviceState.load() == 1; }
    bool isActiveDeviceView() const;
    bool setDeviceMouseRecord(const PositionDeviceMouseRecord& record);
    PositionDeviceMouseRecord getDeviceMouseRecord() const;
    PositionDeviceMouseRecord getPreviousDeviceMouseRecord() const;
    // The empty record of this view.
    PositionDeviceMouseRecord getEmptyDeviceMouseRecord() const;

    // The amplitude calibration's switches (the keys set them, the frame
    // reads them).
    bool getIsCalibrating() const { return m_isCalibrating.load(); }
    void setIsCalibrating(bool calibrating) { m_isCalibrating.store(calibrating); }
    bool getIsRecordRequested() const { return m_isRecordRequested.load(); }
    bool getIsCalibrationMeanFull() const { return m_isCalibrationMeanFull.load(); }
    bool getIsCalibrationRecordWritten() const { return m_isCalibrationRecordWritten.load(); }
    std::uint32_t getCalibrationElement() const { return m_calibrationElement.load(); }

    // Milliseconds view 0 sleeps at the start of each drawing.
    static std::uint32_t getDrawDelay() { return s_drawDelay.load(); }
    static void setDrawDelay(std::uint32_t delay) { s_drawDelay.store(delay); }
    static std::int32_t getActiveMappedViewIndex() { return s_activeMappedViewIndex.load(); }
    static void setActiveMappedViewIndex(std::int32_t index) { s_activeMappedViewIndex.store(index); }
    // For tests: 0 not determined, 1 present, 2 none.
    static void setPositionDeviceState(std::int32_t state) { s_positionDeviceState.store(state); }

    // The flat frame (render thread): see the source for the steps.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    // The memory gauge under the image of the surface's adapter: the share
    // of memory in use on the ramp from green over yellow to red, blinking
    // 250 ms on, 250 ms off while at most 1.5 x the low-memory threshold is
    // available.
    void drawMemoryGauge(ZENTRenderer& renderer, const ZENTRect2& area, ZENTRenderSurface* surface, double usedPercent,
        std::uint32_t availableMegabytes);
    // The live value of the selected element in place of the image (and
    // the amplitude calibration's step).
    void drawLiveReadout(const ZENTRect2& area, ZENTRenderSurface* surface);
    bool getIsImageDrawn() const { return m_isImageDrawn.load(); }
    // The lines the last readout showed (0 the value, 1 the calibration's).
    const ZENTString& getReadoutLine(std::uint32_t line) const { return m_readoutLines[line & 1u]; }
    // The probe highlight's colour of [CScan] probeHighlightRed, Green and
    // Blue (read at create); 0 when the highlight is off.
    std::uint32_t getProbeHighlightColour() const { return m_probeHighlightColour; }
    // Re-reads the per-frame INI values (after the system INI file changed).
    void readFrameSettings();
    std::uint32_t getLowMemoryThreshold() const { return m_lowMemoryThreshold; }

    // The overlay pass (render thread): the scan-speed gauge in the left
    // ruler strip while the board scans, then the image view's overlays.
    // Nothing while frozen, while the render lock is held or while a
    // picture is shown.
    void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface) override;
    // The gauge: a bar from green over yellow to red, of length
    // speed / maximum of the strip's height, a scale in millimetres (or
    // inches) per second and the speed under it. A maximum that is not
    // above 0 draws nothing (the gauge stays empty).
    void drawSpeedGauge(const ZENTRect2& area, ZENTRenderSurface* surface, double speed, double maximumSpeed);
    // The gauge's columns, [left, right) on the surface: right of a narrow
    // black edge and left of the left ruler's widest label (as last drawn)
    // and its ticks. The bar takes at most half the strip at the right of
    // them; the numbers start with the bar and never pass the right edge
    // while they fit.
    struct GaugeColumns {
        std::int64_t left = 0;
        std::int64_t barLeft = 0;
        std::int64_t right = 0;
    };
    GaugeColumns getSpeedGaugeColumns(const ZENTRect2& area, std::uint32_t adapter) const;
    static constexpr std::int64_t gaugeToLabelGap = 2;
    // Opaque black over the gauge's columns, or over the whole left strip.
    void clearSpeedGauge(const ZENTRect2& area, ZENTRenderSurface* surface, bool wholeStrip);
    bool getIsSpeedGaugeShown(std::uint32_t adapter) const { return m_isSpeedGaugeShown[adapter & 1u]; }
    // The speed's text, over two lines ("150\nmm/s", "5.91\nin/s"), in the
    // unit domain's unit; and the decimals of the scale's labels for its
    // largest value.
    static ZENTString formatSpeedGaugeText(double speed);
    static std::uint32_t getSpeedGaugeLabelDecimals(double scaleMaximum);
    // The image view's hook inside its overlay pass: while scanning, the
    // memory check (the low-memory stop is posted once per scan) and the
    // memory gauge.
    void drawPreOverlay(ZENTRenderer& renderer, ZENTRenderSurface* surface) override;
    void drawViewAnnotations(ZENTRenderer& renderer, const ZENTRect2& area, ZENTRenderSurface* surface);
    // The share of physical memory in use and the megabytes available, both
    // from one memory status; false when memory runs short (more than 90 %
    // in use, or 200 MB or less available). A status that cannot be read
    // (total 0) counts as enough.
    bool checkMemory(double& usedPercent, std::uint32_t& availableMegabytes);
    // The window pixel of the A-scan cursor (CScan.BScanIndex, AScanIndex)
    // through the adapter's image mapping: the cell's centre, or its
    // top-left corner while evaluation drawing is on. True when it lies in
    // the mapping's screen rectangle (a mirrored one too). No lock taken.
    virtual bool getCursorWindowPosition(ZENTPoint2& position, std::uint32_t adapter);
    bool getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter) override;

    // Printing and export (user-interface thread). Each first fetches the
    // current C-scan from the source, so the page or file shows the data
    // as it is now. In 3-D-mapped mode nothing is printed, and the export
    // writes the view's part of the 3-D picture instead (nothing before
    // the 3-D view has been drawn since the last size change). While the
    // source holds no C-scan of the view's parameter nothing is printed or
    // written.
    void print(const ZENTPrinterEvent& event) override;
    virtual void exportImage(const ZENTString& fileName, bool flip1, bool flip2);
    // Always the flat image, whatever the mode.
    virtual void exportFlatImage(const ZENTString& fileName, bool flip1, bool flip2);
    // The image view's bare-image save (its key and its callers) is the export.
    void saveImage(const ZENTString& file, bool flip1, bool flip2) override;
    // Fetches the current C-scan into the view's image and shows it. False,
    // with the image left as it was, when the source holds no C-scan of the
    // view's parameter (no scan yet, or none of that gate value); any other
    // failure of the source is thrown on.
    bool refreshImage();
    // Forgets the 3-D picture (the 3-D drawing makes one for the new size).
    void sizeChanged(const ZENTSize2& size) override;
    // The 3-D surface of the last 3-D-mapped drawing (not owned); the flat
    // frame and every size change set it to null.
    void setContextSurface(ZENTRenderSurface3D* surface);
    ZENTRenderSurface3D* getContextSurface() const { return m_contextSurface.load(); }

    // The frame's arithmetic in 16.16 fixed point (public for the tests and
    // the benchmark). All zero when nothing can be drawn.
    struct FrameScale {
        std::uint32_t sU = 0; // samples per pixel column
        std::uint32_t sV = 0; // samples per pixel row
        std::uint32_t visU = 0; // samples that fit across
        std::int32_t visV = 0; // and down
    };
    struct FrameExtent {
        std::uint32_t srcW = 0; // samples shown across
        std::int32_t srcH = 0; // and down
        std::uint32_t wPx = 0; // pixels they cover
        std::int32_t hPx = 0;
    };
    // t = trunc(zoom / aspect); pixU, pixV the image's (or, with no U
    // samples, one pitch's) length in pixels. False when a divisor is 0.
    static bool computeScale(std::uint64_t zoom, double aspect, std::uint32_t U, std::uint32_t V, std::uint32_t pixU,
        std::uint32_t pixV, std::int64_t availW, std::int64_t availH, FrameScale& scale);
    // False when the pan leaves nothing to show.
    static bool computeExtent(const FrameScale& scale, std::uint32_t U, std::uint32_t V, std::uint32_t panU,
        std::uint32_t panV, std::int64_t availW, std::int64_t availH, FrameExtent& extent);
    // The ramp of the gauges: 768 colours from green over yellow to red.
    static const std::array<std::uint32_t, 768>& getMemoryGaugeColours();

    // The amplitude calibration file.
    static constexpr const char16_t* calibrationFileName = u"c:\\amplitude_calibration.txt";

    // Render thread.
    // Fetches the C-scan of the view's parameter into the image; a change
    // of parameter or source requests a colour-table rebuild and marks the
    // data range dirty. A failed fetch ends the pass (logged once per kind
    // of exception).
    void tick() override;
    // The reaction to CScan.CScanState; one of the codes above.
    std::int32_t followScanState(std::int32_t scanState);
    // Records the conditions of the 3-D drawing when unfreezing, then the
    // toolkit's freeze and the client's suspension at the source.
    void setIsFrozen(bool frozen) override;
    // The pan that keeps the scanned region in view, in whole samples;
    // posts the pans (and widened limits) when they move.
    void followScanRegion(std::int32_t visibleU, std::int32_t visibleV, std::int32_t& panU, std::int32_t& panV);
    // CScan.CScanState is 6 or 7, or 4 or 5 while the source is not live.
    bool isScanDataUnavailable();
    // CScan.CScanState is anything from waiting for the views to stopped:
    // a scan is under way, and every frame follows it (the views' Ready,
    // the end of the scan, the region followed).
    bool isScanUnderWay();
    bool isCursorArrowShown();
    // The image area in metres on the adapter's display, from the context
    // rectangle of the last flat drawing.
    void getImageAreaExtent(double& width, double& height, std::uint32_t adapter);
    // While reviewing, the sphere's cursor (A-scan, B-scan) and true.
    bool getCursorIndices(std::int32_t& aScanIndex, std::int32_t& bScanIndex);

    // Mode queries of the render-request control.
    bool usesSharedSurfaces() override;
    bool drawsOwnSurfaces() override;
    bool hasSecondSurface() override;
    bool hasBackSurface() override { return m_has3DDevice; }
    // 0 flat image, 1 3-D-mapped; while 1 the child window leaves its
    // painting to the view.
    std::int32_t getRenderMode() const { return m_renderMode.load(); }
    void setRenderMode(std::int32_t mode) { m_renderMode.store(mode); }
    bool getHas3DDevice() const { return m_has3DDevice; }
    bool getHas3DDeviceOnSecondDisplay() const { return m_has3DDeviceOnSecondDisplay; }
    bool getIsMappedRenderingEnabled() const { return m_isMappedRenderingEnabled; }
    bool getIsTextureRebuildRequested() const { return m_textureRebuildRequested.load(); }
    void clearTextureRebuildRequest() { m_textureRebuildRequested.store(false); }

    // Scan view base.
    bool getAreRulersShown() override;
    const ZENTVQSetting& getHorizontalAxisSetting() override;
    const ZENTVQSetting& getVerticalAxisSetting() override;
    // "CScan%d" with the view number.
    ZENTString getViewName() override;
    ZENTMutex* getFirstMutex() override;
    ZENTMutex* getSecondMutex() override;

    // Colour-mapped base.
    void notifyColourLUTChanged() override;
    std::int32_t getSphereViewPosition() override { return getCScanViewIndex() + 2; }
    std::int32_t getSampleBitDepth() override;
    ZENTCScanParameter getColourMapParameter() override;
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) override;
    ZENTVQHistogram* updateHistogram() override;
    // The bucket width the last histogram was prepared with (raw units).
    std::int32_t getHistogramBucketWidth() const { return m_histogramBucketWidth; }

    // Image view.
    std::uint32_t getColourMapScanType() override { return 1; }
    std::int32_t getReferenceAmplitudeSettingIndex() override { return thresholdAmplitudeSetting; }
    std::int32_t getMaskStatusSettingIndex() override { return acceptanceMaskStatusSetting; }
    std::int32_t getMaskColourSettingIndex() override { return acceptanceMaskColourSetting; }
    std::int32_t getMaskReferenceAmplitudeSettingIndex() override { return thresholdAmplitudeSetting; }
    std::int32_t getMaskDeltaAmplitudeSettingIndex() override { return acceptanceDeltaAmplitudeSetting; }
    std::int32_t getMaskReferenceTimeOfFlightSettingIndex() override { return acceptanceReferenceTimeOfFlightSetting; }
    std::int32_t getMaskDeltaTimeOfFlightSettingIndex() override { return acceptanceDeltaTimeOfFlightSetting; }
    // The cursor (B-scan, A-scan) while reviewing.
    bool getTrackedCell(std::uint32_t& u, std::uint32_t& v) override;
    // The value of a sample: metric 0 percent, 1 millimetres, none for a
    // sample outside the image or reserved; another metric throws
    // ZENTExceptionVQImageScanControlUnsupportedGateMetric.
    ZENTVQImageScanSampleValue getValueAt(const ZENTPoint2& sample);
    void getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample) override;
    void getImageSize(ZENTSize2& out) override;
    bool getIsToolTipEnabled() override;
    bool getAreDefectPrimitivesShown() override;
    bool getIsToolTipFloating() override;
    bool getIsCrossHairEnabled() override;
    bool getAreSideRulersShown() override { return true; }
    void getFocusSample(ZENTPoint2& out) override;
    void getRegionCentre(ZENTPoint2& out) override;
    ZENTPoint2 getRegionOrigin() override;
    ZENTSize2 getViewSampleExtent();
    // "(%d, %d)." with the focus sample.
    void getFocusSampleText(ZENTString& out) override;
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override;
    std::uint32_t getNumberOfDefectPrimitives() override;
    void getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second) override;
    bool getIsVerbose() override;
    void applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose) override;
    ZENTMutex* getDefectPrimitivesMutex() override;

    bool getIsReviewing();
    bool getIsScanning();
    bool getIsNotScanning() { return !getIsScanning(); }

    // What the frame and the tests look at.
    bool getIsScanDisplayActive() const { return m_isScanDisplayActive.load(); }
    bool getIsReverseScanRender() const { return m_isReverseScanRender.load(); }
    bool getIsDataRangeDirty() const { return m_isDataRangeDirty.load(); }
    // Where the image was last drawn on each adapter (the image view's
    // current layouts).
    ImageMappings getImageMappings() const;
    const ZENTRect2& getContextRectangle(std::uint32_t adapter) const { return m_contextRectangles[adapter & 1u]; }
    void setContextRectangle(std::uint32_t adapter, const ZENTRect2& rectangle);
    ZENTVQPositionArrow* getPositionArrow() const { return m_positionArrow.get(); }
    ZENTBitmapFont* getLabelFont() const { return m_labelFont; }
    ZENTMeanValueStream<float>& getReadoutMean() { return *m_readoutMean; }
    ZENTMeanValueStream<float>& getCalibrationMean() { return *m_calibrationMean; }
    // The conditions last recorded when the view was unfrozen.
    struct RecordedConditions {
        bool isLiveIdle = false;
        bool isReviewing = false;
        bool isWizardCalibrating = false;
        bool isTestPart = false;
        bool isScanning = false;
        bool hasImage = false;
        bool isDevice1 = false;
        bool isDimension3D = false;
    };
    const RecordedConditions& getRecordedConditions() const { return m_recorded; }

    // The shared calibration timer (a reference the caller may keep).
    static std::shared_ptr<ZENTTimer> getCalibrationTimer();
    // The low-memory stop of the current scan was posted (cleared when a
    // scan display starts); read by the instance when the scan has ended.
    static bool getIsLowMemoryStopPosted() { return s_isLowMemoryStopPosted.load(); }
    static void setIsLowMemoryStopPosted(bool posted) { s_isLowMemoryStopPosted.store(posted); }
    // 0 not determined, 1 a position device is present, 2 none.
    static std::int32_t getPositionDeviceState() { return s_positionDeviceState.load(); }

    // The part model and the render mode of the 3-D edition
    // (ZENTVQCScanControlPartModel.cpp). The scene is shared by every
    // C-scan view; see ZENTVQCScanControlScene.h.
    using UVExtent = ZENT::Geometry::TwoDimensional::Vector<std::uint32_t>;
    static constexpr std::int32_t regateCountSetting = 3225;
    static constexpr std::int32_t persistArmSetting = 3000;
    static constexpr std::int32_t partRegionStringSetting = 2982;
    static constexpr std::int32_t waitCursorStateSetting = 9934;
    // How long a view stays flat after a failed load of the part model.
    static constexpr std::int32_t failedLoadFlatMs = 1000;
    static constexpr std::uint32_t emptyPartBeepFrequency = 128;
    static constexpr std::uint32_t emptyPartBeepDuration = 200;
    // The request that runs a file dialog of the part model's loading on
    // the user-interface thread.
    static constexpr std::uint32_t requestChoosePartFile = 1;
    // The chequerboard's square side and colours.
    static constexpr std::uint32_t chequerSquare = 8;
    static constexpr std::uint32_t chequerGreen = 0xFF00C000u;
    static constexpr std::uint32_t chequerGrey = 0xFFC0C0C0u;

    static ZENTVQCScanControlScene& getScene();

    // Render thread, inside a drawing holding both locks: watches the
    // conditions of the 3-D-mapped mode and loads, reloads, enters or
    // leaves it; true when renderMode changed. A load that needs a file
    // dialog leaves the view flat and asks the user-interface thread for the
    // dialog (requestChoosePartFile); the load runs again with its answer.
    // After a failed load the view stays flat for failedLoadFlatMs.
    bool updateRenderMode();
    // Loads the part surface (or, with Ctrl held, one .quads file the user
    // picks), its render objects and the texture for the display; false
    // when no part could be loaded. Never shows a dialog itself.
    bool loadPartModel(std::int32_t textureMode, std::int32_t& display);
    // A new surface texture of the display from the C-scan image (modes 0
    // and 1) or a chequerboard (2 and 3), through a bitmap file in a folder
    // of its own (owner-only, under the user's temporary folder) that is
    // removed once the texture has loaded.
    void createSurfaceTexture(std::int32_t textureMode, std::int32_t& display);
    // A bitmap file of extent (u, v) pixels of 8 x 8 squares, light grey at
    // the origin, green beside it.
    static void writeChequerboardImage(const UVExtent& extent, const ZENTString& fileName);
    // Reads the probe file's tool transform when its path changed.
    void updateToolTransform();
    // Empties the part surface and every object collection and resets the
    // view's cached part parameters.
    void clearPartModel();
    // User-interface thread: the file dialogs, through the export file
    // chooser, with the main window hidden. True with the chosen path.
    bool chooseScanConfigurationFile(ZENTString& fileName);
    bool chooseQuadMeshFile(ZENTString& fileName);
    // User-interface thread: runs the dialog a load asked for and keeps its
    // answer for the next load.
    void runRequestedPartFileDialog();
    // The 3-D-mapped frame's camera back on the middle of the part: a
    // mode-1 flight to the centre cell of the part's (u, v) extent, 1000 ms
    // when animated, else at once.
    virtual void resetCamera(bool animate);

    // The 3-D-mapped frame (ZENTVQCScanControl3D.cpp). Everything below
    // that touches the shared scene takes the per-control lock and the view
    // lock (nesting on one thread is allowed).
    using Cell = ZENTVQCScanControlScene::Cell;
    using Point3 = ZENT::Geometry::ThreeDimensional::Point;
    using Vector3 = ZENT::Geometry::ThreeDimensional::Vector;
    static constexpr std::int32_t wizardCalPointIndexSetting = 9932;
    static constexpr std::int32_t testPartSetting = 9933;
    static constexpr std::int32_t evaluationDrawingEnabledSetting = 3235;
    // The flights' durations (milliseconds).
    static constexpr std::uint32_t followFlightMs = 500;
    static constexpr std::uint32_t pickFlightMs = 750;
    static constexpr std::uint32_t resetFlightMs = 1000;
    static constexpr std::uint32_t calibrationFlightMs = 2000;
    // The calibration marker's move (milliseconds).
    static constexpr std::uint32_t calibrationMarkerMs = 2000;
    // The render request that replays the device mouse record.
    static constexpr std::uint32_t requestReplayDeviceRecord = 0;

    // One frame into the context's 3-D surface (render thread).
    void drawIntoSurface(const ZENTRect2& area, ZENTRenderSurface3D* surface) override;
    // The pairs' samples into the texture's texels through the table, each
    // at its cell mirrored by the part surface's flips; cells outside the
    // texture are skipped, and a texture that does not lock takes nothing.
    void writeNewCellsToTexture(ZENTTexture3D* texture,
        const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& pairs, std::uint32_t count,
        const ZENTVQBoundedColourLUT& table);
    // The same into locked texels of width x height (pitch bytes a row).
    static void writeCellsToTexels(void* bits, std::int32_t pitch, std::int64_t width, std::int64_t height,
        bool reverseU, bool reverseV, const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& pairs,
        std::uint32_t count, const ZENTVQBoundedColourLUT& table);
    // The cell the arm probe's axis points at; false (cell unchanged) when
    // the arm gives no reading or the ray misses the part.
    bool getProbeCell(ZENTPoint2& cell);
    // Arm coordinates into part coordinates (the scene's transform).
    static void armToPart(
        const Point3& armPoint, const Vector3& armDirection, Point3& partPoint, Vector3& partDirection);
    static Point3 armPointToPart(const Point3& armPoint);
    static Vector3 armDirectionToPart(const Vector3& armDirection);
    // Flies the camera to the cell (or the first of its neighbours at
    // distance 2 with a surface point): mode 0 turns only, mode 1 centres,
    // mode 2 centres nearer; with the part's tilt.
    void flyToCell(const Cell& cell, std::int32_t mode, std::uint32_t durationMs, bool useTilt);
    // Flies to the cell nearest the point (part-file coordinates) and moves
    // the calibration marker's target there.
    void flyToCalibrationPoint(const Point3& point);
    // The trackball radius: the world length of a fifth of the viewport.
    double getPickTolerance();
    // The point under the window point on the trackball sphere, and the
    // sphere's centre; false when the ray passes the sphere.
    bool pickSurface(const ZENTPoint2& window, Point3& origin, Point3& picked);
    // The window rectangle the last frame drew on each display.
    const ZENTRect2& getDisplayRectangle(std::uint32_t display) const { return m_displayRectangles[display & 1u]; }
    // The calibration marker's cell after elapsedMs of its move.
    static Cell interpolateCalibrationMarker(const Cell& from, const Cell& to, std::uint64_t elapsedMs);
    // The frame's steps, in the order the frame runs them (render thread,
    // under the frame's locks).
    void updateSearchTuning();
    void followScanOnPart();
    void runArmAsMouse();
    void updateCalibrationMarker();
    void updateProbeArrowAndButtons(std::int64_t applicationState);
    // Whether the frame shows the probe arrow and the cursor arrow.
    bool isProbeArrowShown(std::int64_t applicationState);

    // The 3-D overlay objects (ZENTVQCScanControl3DOverlays.cpp).
    // The colours of the overlays.
    static const ZENTRGBA overlayRed;
    static const ZENTRGBA overlayYellow;
    static const ZENTRGBA overlayLightGrey;
    static const ZENTRGBA overlayDarkGrey;
    static const ZENTRGBA overlayGreen;
    // How long the overlay passes wait for the sphere's shape mutex.
    static constexpr std::int32_t shapeMutexTimeoutMs = 5000;
    // The capacities of a handle disc and of a footprint square.
    static constexpr std::uint32_t handleDiscVertices = 160;
    static constexpr std::uint32_t handleDiscTriangles = 80;
    static constexpr std::int32_t handleDiscRadius = 5;
    // Arrow at a cell: style 0 the calibration marker, 1 the cursor arrow.
    void placeCellArrow(std::int32_t style, const Cell& cell, ZENTIndexedTriangleRenderObject3DCollection& collection);
    void placeProbeArrow(ZENTIndexedTriangleRenderObject3DCollection& collection, bool useTool);
    void placeCursorArrow(ZENTIndexedTriangleRenderObject3DCollection& collection);
    // Builds an arrow into *object (a new one when it is null); false when
    // the object refused a lock.
    bool buildArrowObject(const Point3& tip, const Vector3& firstAxis, const Vector3& secondAxis, double length,
        const ZENTRGBA& colour0, const ZENTRGBA& colour1, const ZENTRGBA& colour2, const ZENTRGBA& colour3,
        ZENTIndexedTriangleRenderObject3D** object);
    // 64 x the square root of the first mesh's mean quad area.
    static double getArrowSize();
    void placeRotationIndicator(const Point3& origin, double size, const ZENTRenderPipelineTransforms& transforms,
        bool flag, ZENTIndexedTriangleRenderObject3DCollection& collection);
    // The shape patches and handle discs; applies the queued removals
    // first. Nothing changes when the shape mutex does not come.
    void updateShapeOverlays(ZENTIndexedTriangleRenderObject3DCollection& collection);
    // A lifted square per cell on a valid quad; false (the object hidden
    // for the frame) when a lock of the object fails.
    bool buildCellPatches(const std::vector<ZENTPoint2>& cells, const ZENTRGBA& diffuse, const ZENTRGBA& specular,
        ZENTIndexedTriangleRenderObject3D* object, bool withReserve);
    void updateProbeFootprints(const ZENTCScan::QuadIntersectionSequence& records, std::uint32_t count,
        ZENTIndexedTriangleRenderObject3DCollection& collection);
    // Any thread, holding the sphere's shape mutex or not: queue the
    // removal of shape index's object (or of all), which the next frame
    // applies under its locks and the shape mutex. Never waits for a lock
    // but the queue's own.
    void removeShapeOverlay(std::uint32_t index);
    void clearShapeOverlays();
    // The queued removals, applied (under the frame's locks and the shape
    // mutex).
    void applyShapeRemovals();
    const std::array<std::uint32_t, 2>& getCachedShapeColours() const { return m_cachedShapeColours; }
    static ZENTRGBA toRGBA(std::uint32_t argb);

    // The 3-D navigation (ZENTVQCScanControl3DInput.cpp), user-interface
    // thread under both locks: a middle-button rotation, a left-button pan.
    static bool getIsRotating() { return s_isRotating.load(); }
    static bool getIsPanning() { return s_isPanning.load(); }
    // The mapped-mode half of the button and move handlers; the wheel's
    // zoom.
    void mappedMouseButton(const ZENTMouseEvent& e, bool reviewing, bool onImage, const ZENTPoint2M& sample);
    void mappedMouseMoved(const ZENTMouseEvent& e, bool reviewing, bool onImage, const ZENTPoint2M& sample);
    void mappedMouseWheel(const ZENTMouseEvent& e);
    // The world-space factor of one wheel step.
    static constexpr double wheelZoomStep = 0.75;

    ZENTTexture3D* getSurfaceTexture() const { return m_surfaceTexture.get(); }
    std::int32_t getTextureMode() const { return m_textureMode; }
    std::int32_t getLastRegateCount() const { return m_lastRegateCount; }
    // Whether a load waits for the answer of a file dialog.
    bool getIsPartFileDialogPending() const;
    // The cached part parameters clearPartModel resets.
    struct PartParameters {
        std::int32_t tiltPartIndex = 0;
        std::array<double, 4> tiltQuaternion { 0.0, 0.0, 0.0, 0.0 };
        bool hasTilt = false;
        std::int32_t searchPartIndex = 0;
        std::uint32_t searchMaxDoNMoreTimes = 0;
        std::uint32_t searchDivideByNTimes = 4;
        bool searchEnableFlipAngle = false;
    };
    PartParameters& getPartParameters() { return m_partParameters; }

private:
    enum class PartLoad { loaded, failed, deferred };
    enum class PartFileKind { scanConfiguration, quadMesh };
    // A file dialog a load asked for, and its answer once given.
    struct PartFileRequest {
        bool isPending = false;
        bool isAnswered = false;
        PartFileKind kind = PartFileKind::scanConfiguration;
        bool isOK = false;
        ZENTString fileName;
    };
    PartLoad loadPartModelOrAsk(std::int32_t textureMode, std::int32_t& display);
    // The answer waiting for kind (taken), or the dialog asked for.
    PartLoad takeOrAskPartFile(PartFileKind kind, ZENTString& fileName);
    bool getIsPartFileAnswered(PartFileKind kind) const;
    bool readScanConfiguration(ZENTVQConfigIniFile& config, PartLoad& outcome);
    // Step one of the arm-to-part transform: the part file's placement,
    // inverted, or the identity for a user's mesh.
    void readArmToPartTransform(ZENTVQConfigIniFile& config, bool fromUserFile);
    void makePartMeshObjects();

    std::unique_ptr<ZENTTexture3D> m_surfaceTexture;
    std::int32_t m_textureMode = 0;
    std::int32_t m_lastRegateCount = 0;
    PartParameters m_partParameters;
    bool m_previousIsFrozen = false;
    // Runs from a failed load while the view is held flat.
    std::unique_ptr<ZENTTimer> m_flatTimer;
    mutable std::mutex m_partFileRequestGuard;
    PartFileRequest m_partFileRequest;

protected:
    // Setting reads for the instance of the view's state.
    std::int32_t getInstance() const;
    ZENTVQSetting readSetting(std::int32_t index) const;
    std::int64_t readLong(std::int32_t index) const;
    bool readBool(std::int32_t index) const;
    double readDouble(std::int32_t index, std::int32_t unit) const;
    // The setting index of the view's group (first + 5 x cScanViewIndex).
    std::int32_t perViewSetting(std::int32_t first) const { return first + 5 * getCScanViewIndex(); }
    void post(const ZENTVQSetting& setting);
    // Logs the first exception of each class and deletes every one.
    void logOncePerKind(ZENTException* e);
    // Whether the exception is the data stores' answer for a C-scan
    // parameter they do not hold: a normal answer, not a failure.
    static bool isMissingScanParameters(const ZENTException* e);
    // The view lock for a render pass (5000 ms each); null, logged once per
    // kind, when a mutex does not come: the pass is skipped.
    std::unique_ptr<ViewLock> takeFrameViewLock();

    // The calibration step of the live readout; line 2 of the readout.
    ZENTString runCalibrationStep(float value, std::uint32_t element);
    // Writes one calibration line; false (logged, a message box queued, the
    // mode ended) when the file cannot be written.
    bool writeCalibrationLine(std::uint32_t number, float mean);
    void drawProbeHighlight(ZENTRenderer& renderer, const ImageMapping& mapping);
    // Pixels of a length in metres on the adapter's display (across or down).
    std::uint32_t toPixels(double metres, bool across, std::uint32_t adapter) const;

    std::atomic<bool> m_isCalibrating { false };
    std::atomic<bool> m_isCalibrationMeanFull { false };
    std::atomic<bool> m_isCalibrationRecordWritten { false };
    std::atomic<bool> m_isRecordRequested { false };
    std::atomic<std::uint32_t> m_calibrationElement { 0 };

private:
    void recordMouseEvent(const ZENTMouseEvent& e);
    // The pan keys: the shown width and height in millimetres (false before
    // the image was drawn).
    bool getShownLengths(double& width, double& height);
    void beep();
    void runDeviceChecks();
    void startScanDisplay();
    void stopScanDisplay();
    void checkEndOfScan(std::int32_t scanState);

    std::atomic<ZENTCScanDataSource*> m_dataSource { nullptr }; // not owned
    const void* m_lastDataSource = reinterpret_cast<const void*>(~std::uintptr_t { 0 });
    ZENTCScan m_image;
    std::uint32_t m_dataSourceClient = 0;
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> m_newCells;
    std::uint32_t m_newCellCount = 0;
    std::atomic<std::int32_t> m_cScanViewIndex { 0 };
    std::atomic<bool> m_isScanDisplayActive { false };
    // The Ready of the stop is posted: once for each stop the view meets.
    std::atomic<bool> m_isStopReported { false };
    std::atomic<bool> m_isReverseScanRender { false };
    ZENTCScanParameter m_lastColourMapParameter;
    std::array<ZENTRect2, 2> m_contextRectangles { ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)),
        ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)) };
    ZENTVQCScanSphereNotices* m_sphere = nullptr; // not owned
    std::atomic<std::int32_t> m_cursorAScanIndex { 0 };
    std::atomic<std::int32_t> m_cursorBScanIndex { 0 };
    std::atomic<bool> m_isDataRangeDirty { true };
    std::int32_t m_cachedDataMinimum = 0;
    std::int32_t m_cachedDataMaximum = 0;
    std::int32_t m_histogramBucketWidth = 1;
    ZENTBitmapFont* m_labelFont = nullptr; // the font factory's
    std::unique_ptr<ZENTSystemInfo> m_systemInfo;
    std::unique_ptr<ZENTTimer> m_blinkTimer;
    std::unique_ptr<ZENTMeanValueStream<float>> m_readoutMean;
    std::unique_ptr<ZENTMeanValueStream<float>> m_calibrationMean;
    RecordedConditions m_recorded;
    bool m_has3DDevice = false;
    bool m_has3DDeviceOnSecondDisplay = false;
    bool m_isMappedRenderingEnabled = false;
    std::atomic<std::int32_t> m_renderMode { 0 };
    std::atomic<bool> m_textureRebuildRequested { false };
    std::unique_ptr<ZENTVQPositionArrow> m_positionArrow;
    ZENTVQSetting m_horizontalAxisSetting;
    ZENTVQSetting m_verticalAxisSetting;
    // The class names of the exceptions tick has logged.
    std::vector<std::string> m_loggedKinds;
    ZENTPoint2 m_lastMousePosition { 0, 0 };
    std::atomic<bool> m_isImageDrawn { false };
    std::uint32_t m_probeHighlightColour = 0;
    std::uint32_t m_lowMemoryThreshold = 100;
    ZENTCScanParameter m_lastReadoutParameter;
    std::array<ZENTString, 2> m_readoutLines;
    bool m_hasLoggedDrawFailure = false;
    std::array<bool, 2> m_isSpeedGaugeShown { false, false };
    // The area of the current overlay pass, for the hook inside it.
    ZENTRect2 m_annotationArea;
    std::atomic<ZENTRenderSurface3D*> m_contextSurface { nullptr }; // not owned
    PositionDeviceMouseRecord m_currentDeviceMouseRecord;
    PositionDeviceMouseRecord m_previousDeviceMouseRecord;
    // The 3-D-mapped frame's own target and the rectangles it last drew on
    // each display.
    std::unique_ptr<ZENTRenderTarget3D> m_renderTarget3D;
    std::array<ZENTRect2, 2> m_displayRectangles { ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)),
        ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)) };
    // The shape colours (normal, selected) the patches were last built with.
    std::array<std::uint32_t, 2> m_cachedShapeColours { 0, 0 };
    // The 3-D navigation's state.
    ZENT::Geometry::ThreeDimensional::Quaternion m_rotationAtDragStart { 1.0, 0.0, 0.0, 0.0 };
    Vector3 m_dragStartVector { 0.0, 0.0, 0.0 };
    Vector3 m_dragCurrentVector { 0.0, 0.0, 0.0 };
    bool m_dragStartHit = false;
    // (0, 0) in the anchor: no anchor yet.
    Cell m_panAnchor { 0, 0 };
    Cell m_panCurrent { 0, 0 };
    static std::atomic<bool> s_isRotating;
    static std::atomic<bool> s_isPanning;

    static std::atomic<bool> s_isLowMemoryStopPosted;
    static std::atomic<std::int32_t> s_positionDeviceState;
    static std::atomic<std::uint32_t> s_drawDelay;
    static std::atomic<std::int32_t> s_activeMappedViewIndex;
};

ZENT_CLASS_KEY(ZENTVQCScanControl)
