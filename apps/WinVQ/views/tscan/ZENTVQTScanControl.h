#pragma once

// The view of the T-scan sphere: the composite T-scan image of several
// placed and turned C-scan sets, fetched from the T-scan data source of the
// sphere's data store, with the C-scans of the sets the sphere hands over
// drawn on top at their positions and angles, and the sets' names, the
// hovered group's outline and the group selection rectangle over them.
//
// It answers the image view from the T-scan settings of its state
// ("TScan.*", read for the state's instance), keeps the composite's data
// range until the focus parameter changes, places the focus marker, reads
// the value under a sample, and hands the mouse and keys to the sphere
// (posting pan and fit settings for some keys itself). The drawing pass
// lives in ZENTVQTScanControlDraw.cpp.
//
// Threads: the drawing pass runs on the render thread under the class-wide
// viewport mutex, then the data mutex; the sphere's calls and the input run
// on the user-interface thread. The source setters, the data queries and
// the range cache hold the data mutex (re-entrant); the viewport queries the
// viewport mutex. The last mouse point is atomic.
//
// Ownership: the sphere and the data sources are not owned. The two mutexes
// are shared by every T-scan view and last for the run; the line profile is
// shared and goes with the last view.

#include "ZENTCScan.h"
#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTSmartPointer.h"
#include "ZENTTScan.h"
#include "ZENTVQImageScanControl.h"
#include "ZENTVQSetting.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ZENTCScanDataSource;
class ZENTColourLUT;
class ZENTGaussianAlphaLUT;
class ZENTTScanDataSource;
class ZENTVQTScanViewSphere;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanControlMissingSphere, ZENTException, "ZENTExceptionVQTScanControlMissingSphere")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTScanViewNoTScanSource, ZENTException, "ZENTExceptionVQTScanViewNoTScanSource")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTScanControlUnsupportedCScanNamePosition, ZENTException,
    "ZENTExceptionVQTScanControlUnsupportedCScanNamePosition")

class ZENTVQTScanControl : public ZENTVQImageScanControl {
public:
    // The eight settings of C-scan set k start at firstSetSetting + 8 k.
    static constexpr std::int32_t firstSetSetting = 24341;
    static constexpr std::int32_t settingsPerSet = 8;
    static constexpr std::uint32_t maximumSets = 1024;
    // The colour-map view number of the T-scan view.
    static constexpr std::int32_t colourMapViewNumber = 6;
    static constexpr std::uint32_t lineProfileEntries = 256;
    static constexpr std::uint32_t lineProfileDeviation = 119;

    // The eight settings of one C-scan set, in T-scan samples and 1/8192 of
    // a turn.
    struct CScanSetGeometry {
        std::uint32_t spanU = 0;
        std::uint32_t spanV = 0;
        std::uint32_t centreU = 0;
        std::uint32_t centreV = 0;
        std::int32_t positionU = 0;
        std::int32_t positionV = 0;
        std::uint32_t theta = 0;
        // The corners c0 to c3, turned about the pivot when theta is not 0.
        std::array<ZENTPoint2, 4> getCorners() const;
        ZENTPoint2 getPivot() const
        {
            return ZENTPoint2(positionU + std::int32_t(centreU), positionV + std::int32_t(centreV));
        }
        // p turned about the pivot by theta (unchanged for theta 0).
        ZENTPoint2 turn(const ZENTPoint2& p) const;
    };

    // The image-view base, the shared mutexes and line profile, the two
    // render-info levels of the system INI file ([TScan]
    // VerboseRenderInfoLevel and NonVerboseRenderInfoLevel, read once; a
    // missing key throws the INI file's exception).
    ZENTVQTScanControl();
    ~ZENTVQTScanControl() override;

    // The sphere's calls.
    void setSphere(ZENTVQTScanViewSphere* sphere);
    ZENTVQTScanViewSphere* getSphere() const { return m_sphere; }
    // The old client is given back first.
    void setTScanDataSource(ZENTTScanDataSource* source);
    // The first count sources with their set numbers; the clients of the
    // sources used before are given back first. The sequences grow to count
    // and never shrink.
    void setDataSources(const ZENTSequence<ZENTCScanDataSource*>& sources,
        const ZENTSequence<std::uint32_t>& setNumbers, std::uint32_t count);
    void clearDataSources();
    ZENTTScan& getTScan() { return m_tscan; }
    // The area the composite may use on the adapter's display, in metres.
    void getDrawingAreaSize(double& width, double& height, std::uint32_t adapter);
    // The number of composite samples shown on adapter 0.
    virtual ZENTSize2 getShownDataSize();

    // Toolkit and scan-view operations.
    // Without a sphere throws ZENTExceptionVQTScanControlMissingSphere.
    void create() override;
    void destroy() override;
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    void mouseWheel(const ZENTMouseEvent& e) override;
    void keyDown(const ZENTKeyEvent& e) override;
    bool usesSharedSurfaces() override { return getIsSecondary2DRenderingEnabled(); }
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    bool getAreRulersShown() override { return true; }
    const ZENTVQSetting& getHorizontalAxisSetting() override;
    const ZENTVQSetting& getVerticalAxisSetting() override;
    ZENTString getViewName() override { return ZENTString("TScan"); }
    ZENTMutex* getFirstMutex() override;
    ZENTMutex* getSecondMutex() override;

    // Colour-mapped view.
    std::int32_t getSphereViewPosition() override { return colourMapViewNumber; }
    std::int32_t getSampleBitDepth() override;
    // The settings' gate positions as they stand: the key the colour maps
    // of the T-scan are kept under.
    ZENTCScanParameter getColourMapParameter() override;
    // The data shown: the focus and reference gates that the settings'
    // positions name in the sphere's offered gate list.
    ZENTCScanParameter getFocusParameter();
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) override;
    ZENTVQHistogram* updateHistogram() override;

    // Image view.
    void setLabelColourIndex(std::uint32_t index) override;
    std::uint32_t getColourMapScanType() override { return 2; }
    bool getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter) override;
    std::int32_t getReferenceAmplitudeSettingIndex() override { return 33595; }
    std::int32_t getMaskStatusSettingIndex() override { return 33600; }
    std::int32_t getMaskColourSettingIndex() override { return 33601; }
    std::int32_t getMaskReferenceAmplitudeSettingIndex() override { return 33595; }
    std::int32_t getMaskDeltaAmplitudeSettingIndex() override { return 33596; }
    std::int32_t getMaskReferenceTimeOfFlightSettingIndex() override { return 33597; }
    std::int32_t getMaskDeltaTimeOfFlightSettingIndex() override { return 33598; }
    // Kind -1 outside the composite and for empty samples; a focus metric
    // other than 0 or 1 throws ZENTExceptionVQImageScanControlUnsupportedGateMetric.
    void getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample) override;
    void getImageSize(ZENTSize2& out) override;
    // False while no T-scan source is set.
    bool getIsToolTipEnabled() override;
    bool getAreDefectPrimitivesShown() override { return true; }
    bool getIsToolTipFloating() override;
    bool getIsCrossHairEnabled() override;
    bool getAreSideRulersShown() override { return true; }
    void getFocusSample(ZENTPoint2& out) override;
    void getRegionCentre(ZENTPoint2& out) override;
    ZENTPoint2 getRegionOrigin() override;
    void getFocusSampleText(ZENTString& out) override { out = ZENTString(); }
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override;
    std::uint32_t getNumberOfDefectPrimitives() override;
    void getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second) override;
    bool getIsVerbose() override;
    void applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose) override;
    ZENTMutex* getDefectPrimitivesMutex() override;

    // The geometry of C-scan set k from its settings.
    CScanSetGeometry getCScanSetGeometry(std::uint32_t set) const;
    // A sample position through a viewport onto the screen; false (and
    // nothing written) for a zero data size.
    static bool mapThrough(const ZENTVQImageViewport& v, const ZENTPoint2& sample, ZENTPoint2& screen);

    // State, for the drawing pass and the tests.
    std::uint32_t getNumberOfSources() const { return m_numberOfSources; }
    std::uint32_t getTScanClient() const { return m_tscanClient; }
    const ZENTSequence<ZENTCScanDataSource*>& getCScanSources() const { return m_cscanSources; }
    const ZENTSequence<std::uint32_t>& getCScanSetNumbers() const { return m_cscanSetNumbers; }
    const ZENTSequence<std::uint32_t>& getCScanClients() const { return m_cscanClients; }
    const ZENTVQImageViewport& getImageViewport(std::uint32_t adapter) const;
    ZENTPoint2 getLastMousePoint() const;
    static std::int32_t getVerboseRenderInfoLevel() { return s_verboseRenderInfoLevel; }
    static std::int32_t getNonVerboseRenderInfoLevel() { return s_nonVerboseRenderInfoLevel; }
    static ZENTGaussianAlphaLUT* getLineProfile() { return s_lineProfile.get(); }

protected:
    // A setting of the view's instance.
    ZENTVQSetting readSetting(std::int32_t index) const;
    std::uint32_t readUnsigned(std::int32_t index) const;
    bool readBool(std::int32_t index) const;
    double readMillimetres(std::int32_t index) const;
    void post(const ZENTVQSetting& setting);

    ZENTTScanDataSource* m_tscanSource = nullptr;
    std::uint32_t m_tscanClient = 0;
    ZENTSequence<ZENTCScanDataSource*> m_cscanSources = ZENTSequence<ZENTCScanDataSource*>(1);
    ZENTSequence<std::uint32_t> m_cscanSetNumbers = ZENTSequence<std::uint32_t>(1);
    std::uint32_t m_numberOfSources = 0;
    ZENTSequence<std::uint32_t> m_cscanClients = ZENTSequence<std::uint32_t>(1);
    ZENTTScan m_tscan;
    ZENTCScan m_cscan;
    std::array<ZENTVQImageViewport, numberOfAdapters> m_imageViewports;
    ZENTVQTScanViewSphere* m_sphere = nullptr;
    ZENTCScanParameter m_lastCScanParameter;
    // Written by the user-interface thread, read by the render thread.
    std::atomic<std::uint64_t> m_lastMousePoint { 0 };
    ZENTSize2 m_labelDodgeDirection { 0, 0 };
    bool m_rangeIsStale = true;
    std::int32_t m_rangeMinimum = 0;
    std::int32_t m_rangeMaximum = 0;
    std::array<ZENTRect2, numberOfAdapters> m_drawingRectangles;
    // The last frame ended in an exception (logged once until one succeeds).
    bool m_frameFailed = false;
    std::unique_ptr<ZENTColourLUT> m_lineWeights;
    // The pitches as the axis settings answer them.
    ZENTVQSetting m_pitchU;
    ZENTVQSetting m_pitchV;

    // One frame's drawing: the renderer, the context's rectangle and surface,
    // and the surface's adapter.
    struct FrameContext {
        ZENTRenderer& renderer;
        const ZENTRect2& area;
        ZENTRenderSurface* surface;
        std::uint32_t adapter;
    };
    // The steps of the frame, in order.
    void drawTScanImage(const FrameContext& frame);
    void drawCScanSources(const FrameContext& frame);
    void drawGroupLabels(const FrameContext& frame);
    void drawHoverGroup(const FrameContext& frame);
    void drawGroupRectangle(const FrameContext& frame);
    void drawRotationCentre(const FrameContext& frame, const ZENTVQImageViewport& record, const ZENTPoint2& pivot);
    // The line profile as the renderer's weight table (made on first use).
    ZENTColourLUT* lineWeights();
    // A name's anchor kept radius pixels clear of the last mouse point.
    ZENTPoint2 placeLabel(const ZENTPoint2& anchor, std::int32_t radius);

private:
    // The mouse position as the sphere's handlers take it.
    bool sampleOf(const ZENTMouseEvent& e, ZENTPoint2M& sample);
    void logMouse(const ZENTMouseEvent& e, bool evenWhilePlaying);
    // Gives back the clients of the sources in use (data mutex held).
    void releaseSourceClients();
    // Answers of "TScan.EvaluationToolTip*": false without a source or sets.
    bool toolTipSetting(std::int32_t index);

    static ZENTSmartPointer<ZENTMutex> s_viewportMutex;
    static ZENTSmartPointer<ZENTMutex> s_dataMutex;
    static ZENTSmartPointer<ZENTGaussianAlphaLUT> s_lineProfile;
    static std::int32_t s_verboseRenderInfoLevel;
    static std::int32_t s_nonVerboseRenderInfoLevel;
    static bool s_levelsRead;
};
ZENT_CLASS_KEY(ZENTVQTScanControl)
