#pragma once

// The C-scan sphere's control dialog, across the bottom of the main window
// and bound to the C-scan state. Menu 0 starts, pauses and stops the scan
// (Go and Pause), sets the scan length and pitches, zooms, pans and fits the
// C-scan view, and chooses what each of the four C-scan views shows; menu 1
// flips and rotates the C-scan image. The side tabs choose the menu through
// ViewIndex.
//
// The per-view controls (metric, gate, reference gate, dimension) are made
// for view 0 and moved to the view that ScanCurrentView names; the
// reference-gate control follows the current view's metric between its
// amplitude and time-of-flight reference settings. The dialog enables its
// controls by the application state, the scan state and the device, and
// proposes two settings itself (the pan limit while menu 0 is built, and
// 2D again for a 3D view of a defect file) through its proposer part, which
// the sphere connects to its negotiator.
//
// The sphere sets the parent, the state, whether Go starts disabled, the
// instance and itself, creates the dialog and hands it to the main window,
// which owns it. The instance and the sphere are not owned. User-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQCScanSphere;
class ZENTVQInstanceSphere;

class ZENTVQCScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Settings of the C-scan state the dialog binds or reads.
    static constexpr std::int32_t cScanStateSettingIndex = 2965;
    static constexpr std::int32_t stateButtonSettingIndex = 2966;
    static constexpr std::int32_t pauseButtonSettingIndex = 2967;
    static constexpr std::int32_t applicationStateSettingIndex = 2970;
    static constexpr std::int32_t lengthSettingIndex = 2971;
    static constexpr std::int32_t pitchUSettingIndex = 2973;
    static constexpr std::int32_t elementPitchSettingIndex = 2974;
    static constexpr std::int32_t deviceSettingIndex = 2993;
    static constexpr std::int32_t loadIniSettingIndex = 2994;
    static constexpr std::int32_t hasLoadedArmSettingIndex = 2995;
    static constexpr std::int32_t viewIndexSettingIndex = 3002;
    static constexpr std::int32_t zoomSettingIndex = 3003;
    static constexpr std::int32_t panUSettingIndex = 3004;
    static constexpr std::int32_t panVSettingIndex = 3005;
    static constexpr std::int32_t aspectRatioSettingIndex = 3006;
    static constexpr std::int32_t scanCurrentViewSettingIndex = 3007;
    static constexpr std::int32_t colourMapAutoResetSettingIndex = 3009;
    static constexpr std::int32_t fitViewXYFreeAspectSettingIndex = 3013;
    static constexpr std::int32_t fitViewXYSettingIndex = 3014;
    static constexpr std::int32_t fitViewXSettingIndex = 3016;
    static constexpr std::int32_t fitViewYSettingIndex = 3017;
    static constexpr std::int32_t flipUSettingIndex = 3018;
    static constexpr std::int32_t flipVSettingIndex = 3019;
    static constexpr std::int32_t rotate180SettingIndex = 3020;
    static constexpr std::int32_t numberOfDefectPrimitivesSettingIndex = 3267;
    // The shared element pitch, whose value steps the element pitch dial.
    static constexpr std::int32_t elementPitchAbsoluteSettingIndex = 10;
    // The per-view blocks: setting k of view v at firstViewSettingIndex +
    // viewStride * v + k.
    static constexpr std::int32_t firstViewSettingIndex = 9939;
    static constexpr std::int32_t viewStride = 5;
    static constexpr std::int32_t metricOffset = 0;
    static constexpr std::int32_t gateOffset = 1;
    static constexpr std::int32_t relativeAmpOffset = 2;
    static constexpr std::int32_t relativeTofOffset = 3;
    static constexpr std::int32_t dimensionOffset = 4;
    static constexpr std::uint32_t numberOfViews = 4;
    // The state's block holds its values, then as many minimums, then as many
    // maximums.
    static constexpr std::int32_t minimumOffset = 6994;
    static constexpr std::int32_t maximumOffset = 2 * minimumOffset;
    // The widest pan across the dial offers while it is made, metres.
    static constexpr double panLimitMetres = 15.0;

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t buttonSpacer = 275;
    static constexpr std::int32_t scanButtonWidth = 4096;
    static constexpr std::int32_t goButtonHeight = dialHeight * 2 / 3 - buttonSpacer;
    static constexpr std::int32_t pauseButtonHeight = dialHeight / 3 - buttonSpacer;
    static constexpr std::int32_t fitButtonWidth = dialWidth * 2 / 3;
    static constexpr std::int32_t viewOptionWidth = dialWidth / 2;
    static constexpr std::int32_t optionWidth = dialWidth * 3 / 4;
    static constexpr std::int32_t flipButtonWidth = standardButtonWidth * 33 / 20;
    static constexpr std::int32_t smallButtonHeight = 1628;
    static constexpr std::int32_t columnGapWidth = 1024;

    // Reads [CScan] ArmEnable and, when it is false, INIFileEnable of the
    // system INI file; a missing section or key throws the INI file's
    // exception.
    ZENTVQCScanDialog();
    ~ZENTVQCScanDialog() override;

    // Whether the Go button is made disabled; applied at once to a Go button
    // that exists.
    void setIsGoDisabled(bool disabled);
    bool getIsGoDisabled() const { return m_isGoDisabled; }
    void applyIsGoDisabled();
    // A loaded scan file cannot be scanned again: Go starts disabled.
    void setIsLoadedScan(bool loaded) { setIsGoDisabled(loaded); }
    bool getIsLoadedScan() const { return m_isGoDisabled; }
    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setCScanSphere(ZENTVQCScanSphere* sphere) { m_cScanSphere = sphere; }
    ZENTVQCScanSphere* getCScanSphere() const { return m_cScanSphere; }
    void setSphere(ZENTVQCScanSphere* sphere) { setCScanSphere(sphere); }
    ZENTVQCScanSphere* getSphere() const { return m_cScanSphere; }

    // The setting that the reference-gate control ("RelTo") is bound to.
    std::int32_t getRelativeIndexSetting() const { return m_relativeIndexSetting; }

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the dialog's rebinding and enabling rules.
    void accept(const ZENTVQSetting& setting) override;

    // The Go and Pause buttons, titled and pressed by the scan state.
    void createScanButtons();
    // Binds "RelTo" to the current view's amplitude or time-of-flight
    // reference setting, by that view's metric.
    void rebindRelativeIndexControl();
    // Enables and disables the controls of the shown menu by the state.
    void refreshControlStates();

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;

private:
    // The stored value of a setting of the dialog's state.
    const ZENTVQSetting& stored(std::int32_t settingIndex) const;
    std::int32_t getCurrentView() const;
    static std::int32_t viewSetting(std::int32_t view, std::int32_t offset)
    {
        return firstViewSettingIndex + viewStride * view + offset;
    }
    void createPanDial(const ZENTVQCustomerDialogEntry& entry);

    bool m_isGoDisabled = false;
    std::int32_t m_relativeIndexSetting = firstViewSettingIndex + relativeAmpOffset;
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQCScanSphere* m_cScanSphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQCScanDialog)
