#pragma once

// The gates sphere's control dialog, at the bottom of the main window and
// bound to the gates state: the eight gates (the interface gate and Gate1
// to Gate7) edited one at a time on two pages, page 0 the general gate
// controls, page 1 the end-by controls, switched by the side tabs through
// the state's ViewIndex. The gate selector chooses the active gate; the
// per-gate controls are made for gate 0 and moved to the active gate's
// settings, beside a swatch in the gate's colour. The dialog enables its
// controls by the application state, by whether A-scan data is kept for
// re-gating and by the gate's end-by setting, and makes the start and width
// dials reload their limits when the active gate's velocity changes.
//
// Made through the class factory by the gates sphere, which sets the
// parent, the state and whether the automatic re-gating button is offered,
// creates it and hands it to the main window (which owns it). The swatch
// is a child of the dialog. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

#include <cstdint>

class ZENTVQColourBlockControl;

class ZENTVQGateDialog : public ZENTVQControlDialog {
public:
    // Settings of the gates state.
    static constexpr std::int32_t activeIndexSettingIndex = 2593;
    static constexpr std::int32_t ditchAScanDataSettingIndex = 2594;
    static constexpr std::int32_t applicationStateSettingIndex = 2595;
    static constexpr std::int32_t lockAllVelocitySettingIndex = 2597;
    static constexpr std::int32_t enableAutoSwGateSettingIndex = 2598;
    static constexpr std::int32_t softwareGateNowSettingIndex = 2599;
    static constexpr std::int32_t viewIndexSettingIndex = 2605;
    // The per-gate settings: setting k of gate g at firstGateSettingIndex +
    // gateStride * g + k.
    static constexpr std::int32_t firstGateSettingIndex = 2613;
    static constexpr std::int32_t gateStride = 13;
    static constexpr std::int32_t isActiveOffset = 0;
    static constexpr std::int32_t velocityOffset = 1;
    static constexpr std::int32_t triggeredByOffset = 2;
    static constexpr std::int32_t startOffset = 3;
    static constexpr std::int32_t widthOffset = 4;
    static constexpr std::int32_t thresholdOffset = 5;
    static constexpr std::int32_t polarityOffset = 6;
    static constexpr std::int32_t amplitudePeakOffset = 7;
    static constexpr std::int32_t depthPeakOffset = 8;
    static constexpr std::int32_t depthFeatureOffset = 9;
    static constexpr std::int32_t edgeLevelOffset = 10;
    static constexpr std::int32_t endByOffset = 11;
    static constexpr std::int32_t endOffset = 12;
    // The EndBy (and TriggeredByIndex) value of no gate.
    static constexpr std::uint32_t noGate = 8;

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t pageButtonWidth = dialWidth * 3 / 2;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t swatchWidth = dialWidth / 6;
    static constexpr std::int32_t columnGapWidth = 1024;
    static constexpr std::int32_t buttonSpacer = 275;

    ZENTVQGateDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQGateDialog() override;

    // Before create: whether the automatic re-gating button is offered.
    void setShowAutoReGateButton(bool show) { m_showAutoReGateButton = show; }
    bool getShowAutoReGateButton() const { return m_showAutoReGateButton; }

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the gate switch, the enabling and the
    // limits of start and width.
    void accept(const ZENTVQSetting& setting) override;

    // The swatch of the shown page, placed in a column of its own.
    void createColourBlock(const ZENTSize2& size);
    ZENTVQColourBlockControl* getColourBlock() const { return m_colourBlock; }
    // Enables and disables the shown page's controls by the state.
    void updateControlStates();
    // 0 not known on this page yet, 1 the active gate ends by its own width,
    // 2 it ends at another gate.
    std::int32_t getEndByMode() const { return m_endByMode; }

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;
    void releaseMenu0Controls() override { m_colourBlock = nullptr; }
    void releaseMenu1Controls() override { m_colourBlock = nullptr; }

private:
    static std::int32_t gateSetting(std::int32_t gate, std::int32_t offset)
    {
        return firstGateSettingIndex + gateStride * gate + offset;
    }
    const ZENTVQSetting& stored(std::int32_t settingIndex) const;
    void setSelectorButtonsDisabled(std::int32_t settingIndex, bool disabled);

    bool m_showAutoReGateButton = true;
    std::int32_t m_endByMode = 0;
    ZENTVQColourBlockControl* m_colourBlock = nullptr; // a child, owned by the child list
};

ZENT_CLASS_KEY(ZENTVQGateDialog)
