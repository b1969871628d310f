#pragma once

// The sphere of the live B-scan: it owns the B-scan settings block
// (2479-2592, ZENTVQBScanState), shows the B-scans of its data source in a
// colour-mapped view inside a child window of the main window, offers the
// B-scan dialog, and keeps the B-scan's pan, A-scan index and B-scan index
// limits in step with the number of array elements or the size of the
// scan. Through its colour-mapped base its view follows the colour-map
// settings of B-scan colour-map parameter 0 (2499-2504).
//
// Wiring before init (the instance's builder): setMainWindow,
// setBScanDataSource, setInstanceSphereIndex, setMasterState, and the view
// place and size when the instance fixes them (else (48700, 2000) and
// 16000 x 30000 design units). setBScanDataSource may also be called later,
// any number of times.
//
// Ownership: the state, the negotiator and the rules made in init are the
// sphere's; the child window, the view and the dialog belong to the main
// window; the data source is not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQColourMappedScanSphere.h"

#include <cstdint>

class ZENTBScanDataSource;
class ZENTVQBScanControl;
class ZENTVQChildWindow;
class ZENTVQStateNegotiator;

class ZENTVQBScanSphere : public ZENTVQColourMappedScanSphere {
public:
    // The block, and the distances from a value to its minimum and maximum.
    static constexpr std::int32_t firstIndex = 2479;
    static constexpr std::int32_t lastIndex = 2592;
    static constexpr std::int32_t minimumOffset = 38;
    static constexpr std::int32_t maximumOffset = 76;
    // Settings of the block the sphere reads, limits or reacts to.
    static constexpr std::int32_t indexOnlineState = 2479;
    static constexpr std::int32_t indexApplicationState = 2480;
    static constexpr std::int32_t indexGain = 2481;
    static constexpr std::int32_t indexRange = 2482;
    static constexpr std::int32_t indexNormalise = 2484;
    static constexpr std::int32_t indexBScanIndex = 2485;
    static constexpr std::int32_t indexPanU = 2486;
    static constexpr std::int32_t indexPanV = 2487;
    static constexpr std::int32_t indexCScanPanVMirror = 2488;
    static constexpr std::int32_t indexZoom = 2489;
    static constexpr std::int32_t indexCScanZoomMirror = 2490;
    static constexpr std::int32_t indexViewMode = 2494;
    static constexpr std::int32_t indexColourMapView = 2495;
    static constexpr std::int32_t indexAutoSetColourMap = 2496;
    static constexpr std::int32_t indexCreateHistogram = 2497;
    static constexpr std::int32_t indexFirstColourMapOption = 2499;
    static constexpr std::int32_t indexLastColourMapOption = 2504;
    static constexpr std::int32_t indexAScanIndex = 2506;
    static constexpr std::int32_t indexLockToTrigger = 2507;
    static constexpr std::int32_t indexLockToTriggerGateIndex = 2508;
    static constexpr std::int32_t indexColourLUT = 2509;
    static constexpr std::int32_t indexFocusDataMinAmp = 2510;
    static constexpr std::int32_t indexFocusDataMinToF = 2512;
    // The view's place unless the instance gives one, design units.
    static constexpr std::int32_t defaultViewX = 48700;
    static constexpr std::int32_t defaultViewY = 2000;
    static constexpr std::int32_t defaultViewWidth = 16000;
    static constexpr std::int32_t defaultViewHeight = 30000;

    ZENTVQBScanSphere();
    // Runs the teardown.
    ~ZENTVQBScanSphere() override;

    // Takes the source held so far out of the block's mediation, stores the
    // new one (null: none), hands it to the view, shows its name in the
    // child window's title and, once init has made the negotiator, connects
    // its roles (participant, recipient: each it has).
    void setBScanDataSource(ZENTBScanDataSource* source);
    ZENTBScanDataSource* getBScanDataSource() const { return m_dataSource; }

    // The colour-map indices, the base's checks, the state, the dialog when
    // the build flag is set (hidden), the child window with the view, and
    // the negotiator with its roles. Class-factory failures and the base's
    // checks are thrown.
    void init() override;
    // Makes and binds the dialog of a sphere built without one (its
    // proposer part too), then lets the state suggest all its settings.
    void buildDialogs() override;
    // Takes the dialog's proposer part off the negotiator, then the base's
    // removal.
    ZENTVQSphere* removeControlDialog() override;
    void teardown() override;

    // The colour-map reactions of the base, then the B-scan's own: view
    // mode, limits, window name, marked A-scan and trigger lock.
    void accept(const ZENTVQSetting& setting) override;

    // Gain and range under the B-scan dialog's texts.
    ZENTVQSphereReportSection getReportSection() override;
    // The child window and the view, whatever the index (null without).
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override;
    ZENTVQScanControl* getScanControl(std::uint32_t view) override;
    // "BScan".
    const ZENTString& getKeySubString() override;
    ZENTVQBScanControl* getBScanControl() const { return m_view; }

    // The view for a plain gate-0 amplitude parameter of the B-scan (or of
    // no scan type), once (position 0 becomes 1); null otherwise.
    ZENTVQColourMappedScanControl* findColourMappedScanControl(
        const ZENTCScanParameter& parameter, std::uint32_t& position) override;
    std::int32_t getColourMapViewSettingIndex() override { return indexColourMapView; }
    std::int32_t getColourLUTSettingIndex() override { return indexColourLUT; }
    std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) override
    {
        return (amplitude ? indexFocusDataMinAmp : indexFocusDataMinToF) + (maximum ? 1 : 0);
    }

    // Proposes an empty colour table (the instance does so before it
    // unties the sphere's mirrors, so that no partner keeps the view's
    // table).
    virtual void clearColourLUT();

    // The limits that follow the scan: heights from the number of array
    // elements (0) or the C-scan height (1; nothing in an instance without
    // C-scan and T-scan blocks), widths from the C-scan length or the
    // T-scan span. Any other argument throws a ZENTException.
    void syncSettingsWithScanSize(std::int32_t elementOrScanHeight);
    // The value at index back to 0 when it is not below count, its minimum
    // 0 and its maximum count - 1 (unsigned 32-bit: a count of 0 gives
    // 4294967295). Refusals are logged.
    void doStateChange(std::uint32_t count, std::int32_t index);
    // The value at index back to 1 when count is below it, its maximum
    // count - 1 (unsigned 32-bit), in unit. Refusals are logged.
    void setABIndexMax(std::uint32_t count, std::int32_t index, std::int32_t unit);

protected:
    // Makes the dialog over the state, hidden unless the build flag is
    // clear, creates it and makes it the control dialog.
    virtual void createControlDialog();

protected:
    // The B-scan view.
    ZENTVQColourMappedScanControl* getColourBarView() override;

private:
    void buildView(ZENTVQState* state);
    void connectDialogProposer(ZENTVQStateNegotiator* negotiator);
    void connectDataSource(ZENTBScanDataSource* source);
    void disconnectDataSource(ZENTBScanDataSource* source);
    void showSourceName();
    // The window's name: the "BScan" window name, " 1", and the
    // "Normalised" mark when normalised.
    void showWindowName(bool normalised);
    void applicationStateChanged(const ZENTVQSetting& setting);
    void lockGateChanged(const ZENTVQSetting& setting);
    // Proposes through the sphere; false when refused.
    bool proposeValue(const ZENTVQSetting& setting);
    std::int32_t getViewMode() const;

    ZENTBScanDataSource* m_dataSource = nullptr; // not owned
    ZENTVQChildWindow* m_childWindow = nullptr; // the main window's
    ZENTVQBScanControl* m_view = nullptr; // the child window's
};

ZENT_CLASS_KEY(ZENTVQBScanSphere)
