#pragma once

// The scanning mode of an instance that shows a live C-scan or a loaded
// C-scan file: four C-scan views in four child windows of the main window,
// the C-scan dialog, and the block of C-scan settings (ZENTVQCScanState,
// 2965-23946: values 2965-9958, minimums and maximums after them). It
// answers the image-scan sphere's index operations with the indices of its
// block, and its view operations from its four views.
//
// The view order is a permutation of the views 0 to 3 whose first entry is
// the active view: with one view shown, layout position p shows view
// order[p]; with more, position p shows view p. selectView brings a view to
// the front.
//
// Wiring before init (the instance's builder): setCScanDataSource,
// setDataStore, setInstanceSphere, the sphere base's instance index and
// master state, setIsLoadedScan(true) for a loaded scan file. The views are
// made through the class factory and belong to their windows, the windows
// to the main window; the state and the mediation objects are the
// sphere's. The data source, the data store and the instance are not
// owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTVQCScanSphereInstanceNotices.h"
#include "ZENTVQCScanSphereNotices.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQSphereReportSection.h"

#include <cstdint>
#include <memory>

class ZENTCScanDataSource;
class ZENTVQConfigIniFile;
class ZENTVQNormalisationParameters;
class ZENTWaitCursor;
class ZENTVQCScanControl;
class ZENTVQGenericDataStore;
class ZENTVQInstanceSphere;

class ZENTVQCScanSphere : public ZENTVQImageScanSphere, public ZENTVQCScanSphereNotices {
public:
    static constexpr std::uint32_t numberOfViews = 4;
    // The block.
    static constexpr std::int32_t firstIndex = 2965;
    static constexpr std::int32_t lastIndex = 23946;
    // Settings of the block the sphere reads or writes itself.
    static constexpr std::int32_t indexHeight = 2972;
    static constexpr std::int32_t indexLength = 2971;
    static constexpr std::int32_t indexStateButton = 2966;
    static constexpr std::int32_t indexCScanState = 2965;
    static constexpr std::int32_t indexPauseButton = 2967;
    static constexpr std::int32_t indexReady = 2968;
    static constexpr std::int32_t indexApplicationState = 2970;
    static constexpr std::int32_t indexElementPitch = 2974;
    static constexpr std::int32_t indexFirstTransducerLine = 2975;
    static constexpr std::int32_t indexDevice = 2993;
    static constexpr std::int32_t indexLoadIni = 2994;
    static constexpr std::int32_t indexHasLoadedArm = 2995;
    static constexpr std::int32_t indexLoad = 2998;
    static constexpr std::int32_t indexConfigIniFile = 2999;
    static constexpr std::int32_t indexPersistArm = 3000;
    static constexpr std::int32_t indexColourMapView = 3008;
    static constexpr std::int32_t indexBScanIndex = 3011;
    static constexpr std::int32_t indexAScanIndex = 3012;
    static constexpr std::int32_t indexFlipU = 3018;
    static constexpr std::int32_t indexFlipV = 3019;
    static constexpr std::int32_t indexRotate180 = 3020;
    static constexpr std::int32_t indexButtonRequestsAbort = 3216;
    static constexpr std::int32_t indexNormalisationParameters = 3217;
    static constexpr std::int32_t indexPrintToFile = 3220;
    static constexpr std::int32_t indexPrint = 3221;
    static constexpr std::int32_t indexPrintAll = 3222;
    static constexpr std::int32_t indexPrintAllSwitch = 3223;
    static constexpr std::int32_t indexPrintAspectRatio = 3224;
    static constexpr std::int32_t indexToolTipColourIndex = 3238;
    static constexpr std::int32_t indexCrossHairColourIndex = 3240;
    static constexpr std::int32_t indexLabelColourIndex = 3242;
    static constexpr std::int32_t indexDeactGateIndex = 9929;
    static constexpr std::int32_t indexGoButtonString = 9930;
    static constexpr std::int32_t indexWaitCursorState = 9934;
    // Settings of the instance's other blocks.
    static constexpr std::int32_t indexWaterPump = 15;
    static constexpr std::int32_t indexDitchAScanData = 23;
    static constexpr std::int32_t indexNumberArrayElements = 41;
    static constexpr std::int32_t indexRange = 173;
    static constexpr std::int32_t indexColourMapAutoReset = 183;
    static constexpr std::int32_t indexBeepAlways = 789;
    static constexpr std::int32_t indexGateOneActive = 2626;
    static constexpr std::int32_t indexInstanceMode = 69968;
    // Minimums and maximums of a value lie these many indices above it.
    static constexpr std::int32_t minimumOffset = 6994;
    static constexpr std::int32_t maximumOffset = 13988;
    // The scan states of CScanState.
    static constexpr std::int32_t stateIdle = 0;
    static constexpr std::int32_t statePreparing = 1;
    static constexpr std::int32_t stateWaitingForViews = 2;
    static constexpr std::int32_t stateStarting = 3;
    static constexpr std::int32_t stateScanning = 4;
    static constexpr std::int32_t statePaused = 5;
    static constexpr std::int32_t stateStopping = 6;
    static constexpr std::int32_t stateFinished = 7;
    // What a scan leaves free: memory and disk space, in MB.
    static constexpr std::uint64_t memoryMarginMB = 400;
    static constexpr std::uint64_t diskMarginMB = 300;
    // The wait before the stop request of a paused scan.
    static constexpr std::uint32_t resumeBeforeStopMs = 1000;
    // DeactGateIndex naming no gate.
    static constexpr std::uint32_t noGate = 0xFFFFFFFFu;
    // Samples from this value up mark empty cells.
    static constexpr std::int32_t firstEmptySample = 0x7FFFFFF0;
    static constexpr std::int32_t indexScanCurrentView = 3007;
    static constexpr std::int32_t indexAutoSetColourMap = 3021;
    static constexpr std::int32_t indexCreateHistogram = 3022;
    static constexpr std::int32_t indexFirstColourMapOption = 3024;
    static constexpr std::int32_t indexLastColourMapOption = 3215;
    static constexpr std::int32_t indexSelectEvaluationSphere = 3226;
    // The per-view groups: MetricView, GateIndexView, RelativeAmpIndexView,
    // RelativeTofIndexView, DimensionView of view v at 9939 + 5v.
    static constexpr std::int32_t indexFirstViewGroup = 9939;
    static constexpr std::int32_t viewGroupSize = 5;
    // The Gates block's IsActive of gate g at 2613 + 13g.
    static constexpr std::int32_t indexFirstGateActive = 2613;
    static constexpr std::int32_t gateActiveStride = 13;
    // Units.
    static constexpr std::int32_t unitScanLines = 27;
    static constexpr std::int32_t unitRangeSamples = 6;
    static constexpr std::int32_t unitLines = 26;
    static constexpr std::int32_t unitBScanIndex = 44;

    // Reads the class-wide QueryOnScanStop once ([CScan] QueryOnScanStop of
    // the system INI file; a missing key throws the INI file's exception).
    ZENTVQCScanSphere();
    // Tears down.
    ~ZENTVQCScanSphere() override;

    // Wiring.
    void setCScanDataSource(ZENTCScanDataSource* source);
    ZENTCScanDataSource* getCScanDataSource() const { return m_dataSource; }
    void setDataStore(ZENTVQGenericDataStore* store);
    ZENTVQGenericDataStore* getDataStore() const { return m_dataStore; }
    // Also takes the instance's scan-state notices when it gives them.
    void setInstanceSphere(ZENTVQInstanceSphere* instance);
    void setInstanceNotices(ZENTVQCScanSphereInstanceNotices* notices) { m_instanceNotices = notices; }
    ZENTVQCScanSphereInstanceNotices* getInstanceNotices() const { return m_instanceNotices; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setIsLoadedScan(bool loaded) { m_isLoadedScan = loaded; }
    bool getIsLoadedScan() const { return m_isLoadedScan; }
    bool getIsInitialised() const { return m_isInitialised; }
    const ZENTString& getPausedTitleSuffix() const { return m_pausedTitleSuffix; }
    static bool getQueryOnScanStop() { return s_queryOnScanStop; }
    // For tests of both answers; the first sphere reads it from the system
    // INI file.
    static void setQueryOnScanStop(bool query) { s_queryOnScanStop = query; }

    // The scan state machine (ZENTVQCScanSphereScanState.cpp). Every state
    // is entered by a committed CScanState, one at a time: changeScanState
    // does the sphere's work for the new state and then tells the
    // instance. States the machine requests itself are posted, so each is
    // entered after the mediation that committed the one before has ended.
    // A value outside 0 to 7 throws ZENTExceptionVQCScanSphereBadState
    // before anything changes.
    void changeScanState(const ZENTVQSetting& committed);
    std::int32_t getScanState() const { return m_scanState; }
    std::uint32_t getReadyCount() const { return m_readyCount; }
    // The views the layout shows. A layout chosen while the scan waits for
    // their Ready (2 or 6) may leave fewer shown views than have reported
    // already: the scan then goes on at once, as no further report comes.
    ZENTVQSphere* setNumberOfShownViews(std::uint32_t shownViews) override;
    bool getHasWaitCursor() const { return m_waitCursor != nullptr; }
    // Shows the text on the dialog's Go button (in its layouts 0 and 1) and
    // hands it to the recipients of CScanGoButtonString.
    void setGoButtonText(const ZENTString& text);
    // Warnings while preparing a scan; they never stop it.
    void checkMemoryForScan();
    void checkDiskSpaceForScan();
    // The scan's size in MB: A-scans per line x lines x 2 bytes per sample
    // of the A-scan range.
    std::uint64_t getRequiredScanMegabytes();

    // Every committed setting of the block (ZENTVQCScanSphereAccept.cpp).
    // An exception is shown in the generic error box and thrown on.
    void accept(const ZENTVQSetting& setting) override;
    // The first view (0 to 3) showing the gate, with kind 0 (its gate), 1
    // (its amplitude reference) or 2 (its time-of-flight reference); false,
    // view and kind -1, when none does.
    bool findViewUsingGate(std::uint32_t gate, std::uint32_t& view, std::int32_t& kind);
    // Fills the record with the row sums and deviations of gate 1's
    // amplitude C-scan.
    void computeNormalisationStatistics(ZENTVQNormalisationParameters& record);

    // Keeping the pan, B-scan and A-scan settings inside the scan
    // (ZENTVQCScanSphereScanSize.cpp). elementOrScanHeight 0 takes the
    // scan height from NumberArrayElements, 1 from the data source.
    void syncSettingsWithScanSize(std::int32_t elementOrScanHeight);
    void doStateChange(double maximum, std::int32_t index);
    void setABIndexMax(std::uint32_t maximum, std::int32_t index, std::int32_t unit);

    // The views' pointer input (ZENTVQCScanSphereViewInput.cpp, through
    // handleMouseButton, handleMouseMove and handleMouseWheel below): the
    // defect tools first; then, in 2-D outside arbitrary mode, a drag with
    // the left or middle button pans the image from the pan at the press;
    // a move posts the focus sample; on the image a move or a Ctrl-wheel
    // step publishes the zoom window's record, a plain wheel step zooms
    // about the pointer; a left press makes the view's image the active
    // one. The record and the image are published as a reference and at
    // once withdrawn, so the state never keeps them.
    static constexpr std::int32_t indexFocusScanSampleU = 3218;
    static constexpr std::int32_t indexFocusScanSampleV = 3219;
    static constexpr std::int32_t indexZoomParameters = 3232;
    static constexpr std::int32_t indexZoomSideSampleLength = 3233;
    static constexpr std::int32_t indexActiveImageScan = 3263;
    static constexpr std::int32_t indexIsArbitraryMode = 9935;
    void updateZoomImage(std::uint32_t view, const ZENTPoint2M& point);
    void setActiveImageScan(std::uint32_t view);
    bool getIsDragging() const { return m_isDragging; }

    // Scan configuration files (ZENTVQCScanSphereConfigIni.cpp). Load runs
    // chooseAndLoadConfigIniFile: the operator picks a configuration INI
    // file (the main window hidden meanwhile), answers the normalisation
    // question, and the name is proposed as ConfigIniFile after the reload
    // marker, so that the same file chosen again loads again; its commit
    // runs doLoadConfigIniFile while LdIni is set. doLoadConfigIniFile
    // loads the file (nothing for a name loaded last) and proposes Device,
    // and for the arm, two-axis encoder and RIP devices the pitches, length,
    // height and the arm, part and probe positions, then the first
    // transducer line and NewINI. A failure is shown in the error box and
    // the operation returns; only a failure to start the measuring arm asks
    // whether to go on with the encoder or to close the program (through
    // the application's Close, never at once).
    virtual void chooseAndLoadConfigIniFile();
    virtual void doLoadConfigIniFile(ZENTString fileName);

    // Life.
    void init() override;
    void buildDialogs() override;
    ZENTVQSphere* removeControlDialog() override;
    void teardown() override;

    // The sphere base's view operations.
    void setChildWindowTitles(const ZENTString& title) override;
    ZENTVQSphereReportSection getReportSection() override;
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override;
    ZENTVQScanControl* getScanControl(std::uint32_t view) override;
    const ZENTString& getKeySubString() override;
    std::uint32_t getViewForLayoutPosition(std::uint32_t position, std::uint32_t shownViews) override;
    std::uint32_t getNumberOfViews() override { return numberOfViews; }

    // The views and their order.
    ZENTVQCScanControl* getCScanControl(std::uint32_t view) const;
    // The active view (first in the view order).
    ZENTVQCScanControl* getCScanControl() const;
    const ZENTSequence<std::int32_t>& getViewOrder() const { return m_viewOrder; }
    // Makes view viewNumber - 1 the active one: it moves to the front, the
    // views before it one place back; then the layout again, the window
    // names. Nothing for 0 or the active view.
    void selectView(std::uint32_t viewNumber);
    void updateViewWindowName(std::uint32_t view);
    void updateAllViewWindowNames();

    // The image-scan sphere's operations.
    ZENTVQColourMappedScanControl* findViewForScanParameter(
        const ZENTCScanParameter& parameter, std::uint32_t& cursor) override;
    std::int32_t getColourMapViewSettingIndex() override { return 3008; }
    std::int32_t getLUTSettingIndex() override { return 3227; }
    std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) override
    {
        return amplitude ? (maximum ? 3229 : 3228) : (maximum ? 3231 : 3230);
    }
    std::int32_t getEnsurePointIntegSettingIndex() override { return 9927; }
    std::int32_t getSelectedVerboseStringSettingIndex() override { return 3244; }
    std::int32_t getSelectedAnnotationStringSettingIndex() override { return 3245; }
    std::int32_t getAnnotationEditStringSettingIndex() override { return 3254; }
    std::int32_t getFirstTypeIndexSettingIndex() override { return 3269; }
    std::int32_t getLastTypeIndexSettingIndex() override { return 3780; }
    std::int32_t getFirstPointValueSettingIndex() override { return 3782; }
    std::int32_t getLastPointValueSettingIndex() override { return 5829; }
    std::int32_t getNumberOfDefectPrimitivesSettingIndex() override { return 3267; }
    std::int32_t getTotalNumberOfPointValuesSettingIndex() override { return 3781; }
    std::int32_t getFirstCharacterSettingIndex() override { return 5831; }
    std::int32_t getFirstThetaSettingIndex() override { return 7879; }
    std::int32_t getLastCharacterSettingIndex() override { return 7878; }
    std::int32_t getLastThetaSettingIndex() override { return 9926; }
    std::int32_t getTotalNumberOfCharactersSettingIndex() override { return 5830; }
    std::int32_t getFirstStoredDefectSettingIndex() override { return 3267; }
    std::int32_t getLastStoredDefectSettingIndex() override { return 9926; }
    std::int32_t getPitchUSettingIndex() override { return 2973; }
    std::int32_t getPitchVSettingIndex() override { return 2991; }
    std::int32_t getDeletePrimitiveEnabledSettingIndex() override { return 3246; }
    std::int32_t getDrawingEnabledSettingIndex() override { return 3235; }
    std::int32_t getDeleteAllPrimitivesSettingIndex() override { return 3251; }
    std::int32_t getPrimitiveDeleteSettingIndex() override { return 3252; }
    std::int32_t getPrimitiveDeleteIndexSettingIndex() override { return 3253; }
    std::int32_t getToolTypeIndexSettingIndex() override { return 3243; }
    std::int32_t getReferenceAmplitudeSettingIndex() override { return 3255; }
    std::int32_t getDeltaAmplitudeSettingIndex() override { return 3256; }
    std::int32_t getReferenceTimeOfFlightSettingIndex() override { return 3257; }
    std::int32_t getDeltaTimeOfFlightSettingIndex() override { return 3258; }
    std::int32_t getGenRectSettingIndex() override { return 3264; }
    std::int32_t getActiveDefectDropSettingIndex() override { return 3265; }
    std::int32_t getGeneratePresetSizeSettingIndex() override { return 3247; }
    std::int32_t getGenPresetDefectSettingIndex() override { return 3248; }
    std::int32_t getPresetSizeWSettingIndex() override { return 3249; }
    std::int32_t getPresetSizeHSettingIndex() override { return 3250; }
    std::int32_t getUpdateDefectStatsSettingIndex() override { return 3262; }
    std::int32_t getSNRMultiplierSettingIndex() override { return 3259; }
    std::int32_t getUnitDomainSettingIndex() override { return 3266; }
    std::int32_t getSaveDefPsSettingIndex() override { return 9928; }
    std::int32_t getPanUSettingIndex() override { return 3004; }
    std::int32_t getPanVSettingIndex() override { return 3005; }
    std::int32_t getZoomSettingIndex() override { return 3003; }
    std::int32_t getZoomMaximumSettingIndex() override { return 16991; }
    std::int32_t getAspectRatioSettingIndex() override { return 3006; }
    std::int32_t getAspectRatioMaximumSettingIndex() override { return 16994; }
    std::int32_t getFitViewXYFreeAspectSettingIndex() override { return 3013; }
    std::int32_t getFitViewXYSettingIndex() override { return 3014; }
    std::int32_t getFitViewXSettingIndex() override { return 3016; }
    std::int32_t getFitViewYSettingIndex() override { return 3017; }
    std::int32_t getFitViewXYSecSettingIndex() override { return 3015; }
    std::int32_t getSuggestAllInProgressSettingIndex() override { return 9938; }
    std::int32_t getHistogramParametersSettingIndex() override { return 3234; }
    bool getSelectEvaluationSphere() override;
    bool getDeletePrimitiveEnabled() override;
    bool getDrawingEnabled() override;
    std::uint32_t getToolTypeIndex() override;
    ZENTImageScan& getViewImageScan(std::uint32_t view) override;
    void getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v) override;
    void getViewCentre(ZENTPoint2& out, std::uint32_t view) override;
    void getViewOrigin(ZENTPoint2& out, std::uint32_t view) override;
    void getViewExtent(ZENTSize2& out, std::uint32_t view) override;
    void getViewImageSize(ZENTSize2& out, std::uint32_t view) override;
    std::uint32_t getActiveViewIndex() override;
    void getScanName(ZENTString& out, std::uint32_t set) override;

    // What the C-scan views ask of their sphere; the pointer input is
    // described with updateZoomImage above.
    ZENTVQColourMappedScanControl::SphereNotices* getColourMappedSphereNotices() override { return this; }
    bool handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings) override;
    bool handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings) override;
    bool handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings) override;
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override
    {
        return &ZENTVQImageScanSphere::getDefectPrimitives();
    }
    std::uint32_t getNumberOfDefectPrimitives() override
    {
        return ZENTVQImageScanSphere::getNumberOfDefectPrimitives();
    }
    ZENTMutex* getDefectPrimitivesMutex() override { return getPrimitiveListMutex(); }
    // 0: the highlight (kind, primitive, handle); 1: the drag (state, the
    // selected primitive, the dragged handle).
    DefectEditing getDefectEditing(std::uint32_t which) override;

protected:
    // The active view (the first of the view order).
    ZENTVQColourMappedScanControl* getColourBarView() override;

private:
    // The view's visible mapping on the first adapter.
    const ZENTVQImageViewport& getMapping(std::uint32_t view) const;
    void checkView(std::uint32_t view) const;
    void makeViews();
    // A view whose gate is off at start-up shows the interface gate.
    void switchInactiveViewGatesToInterface();
    std::uint32_t getStoredUnsigned(std::int32_t index) const;
    // A setting of another block of the instance; false or 0 when the
    // instance has no such block.
    bool getInstanceBool(std::int32_t index) const;
    double getInstanceValueIn(std::int32_t index, std::int32_t unit) const;
    ZENTString getLanguageText(const char* group, const char* key) const;
    void postSetting(const ZENTVQSetting& setting);
    void beep(std::uint32_t firstHz, std::uint32_t secondHz);
    void enterScanState(std::int32_t state, std::int32_t instance);
    void titleWindowsForPause(bool paused);
    void onStateButton(const ZENTVQSetting& setting, std::int32_t stateBefore);
    void onReady(std::int32_t stateBefore);
    // Posts the state after 2 or 6 once every shown view has reported Ready
    // (at least as many reports as shown views) and starts a new count.
    void moveOnWhenViewsAreReady(std::int32_t state);
    void onApplicationState(std::int32_t value);
    void onDevice(std::int32_t device);
    void onLoadIni(bool loaded);
    void onFlip(std::int32_t index);
    void onPrint(bool toFile);
    void onColourIndex(std::int32_t index, std::uint32_t colour);
    void onDeactivateGate(std::uint32_t gate);
    void onNormalisationParameters(const ZENTVQSetting& setting);
    void proposeOrThrow(const ZENTVQSetting& setting, const char* failure);

    ZENTCScanDataSource* m_dataSource = nullptr; // not owned
    ZENTVQGenericDataStore* m_dataStore = nullptr; // not owned
    ZENTString m_pausedTitleSuffix;
    ZENTPtrSequence<ZENTVQChildWindow> m_childWindows;
    ZENTPtrSequence<ZENTVQCScanControl> m_views;
    bool m_isInitialised = false;
    std::uint32_t m_readyCount = 0;
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    std::int32_t m_scanState = 0;
    ZENTSequence<std::int32_t> m_viewOrder;
    std::int32_t m_lastDevice = 0;
    std::unique_ptr<ZENTWaitCursor> m_waitCursor; // shown while preparing and stopping
    bool m_isLoadedScan = false;
    ZENTString m_persistentConfigurationText;
    ZENTVQCScanSphereInstanceNotices* m_instanceNotices = nullptr; // not owned
    // The drag that pans the image: the window position and the pan (mm)
    // at the press.
    ZENTPoint2 m_dragStartPoint { 0, 0 };
    double m_panStartU = 0.0;
    double m_panStartV = 0.0;
    bool m_isDragging = false;
    // The configuration loaded last; made on the first load.
    std::shared_ptr<ZENTVQConfigIniFile> m_configuration;
    void reportConfigurationFailure(ZENTException* e, bool armFailedToStart);

    static bool s_queryOnScanStop;
    static bool s_queryOnScanStopRead;
    // Kept for WaitCursorState across the spheres.
    static ZENTWaitCursor* s_waitCursor;
};
ZENT_CLASS_KEY(ZENTVQCScanSphere)

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCScanSphereBadState, ZENTException, "ZENTExceptionVQCScanSphereBadState")
