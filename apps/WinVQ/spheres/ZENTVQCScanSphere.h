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
#include "ZENTSequence.h"
#include "ZENTVQCScanSphereNotices.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQSphereReportSection.h"

#include <cstdint>

class ZENTCScanDataSource;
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
    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setIsLoadedScan(bool loaded) { m_isLoadedScan = loaded; }
    bool getIsLoadedScan() const { return m_isLoadedScan; }
    bool getIsInitialised() const { return m_isInitialised; }
    const ZENTString& getPausedTitleSuffix() const { return m_pausedTitleSuffix; }
    static bool getQueryOnScanStop() { return s_queryOnScanStop; }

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

    // What the C-scan views ask of their sphere. The pointer input of the
    // views (defect tools, pan, wheel zoom) comes with the views' input
    // handling; until then the sphere uses no event.
    ZENTVQColourMappedScanControl::SphereNotices* getColourMappedSphereNotices() override { return nullptr; }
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

private:
    // The view's visible mapping on the first adapter.
    const ZENTVQImageViewport& getMapping(std::uint32_t view) const;
    void checkView(std::uint32_t view) const;
    void makeViews();
    // A view whose gate is off at start-up shows the interface gate.
    void switchInactiveViewGatesToInterface();
    std::uint32_t getStoredUnsigned(std::int32_t index) const;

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
    bool m_isLoadedScan = false;

    static bool s_queryOnScanStop;
    static bool s_queryOnScanStopRead;
};
ZENT_CLASS_KEY(ZENTVQCScanSphere)
