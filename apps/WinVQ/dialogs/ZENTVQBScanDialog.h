#pragma once

// The B-scan sphere's control dialog, at the bottom of the main window and
// bound to the B-scan state: gain and range, horizontal and vertical pan,
// zoom and aspect ratio, the view mode (fit, locked to the C-scan, or
// manual, in which pan, zoom and aspect ratio are edited), the position of
// the B-scan shown along the scan, and whether the B-scan is locked to the
// trigger of a chosen gate. The controls are enabled by the application
// state and the view mode. Each build of the page asks the sphere, through
// the dialog's proposer part (the last base, connected by the sphere after
// the dialog was created), for colour-map view 0.
//
// Made through the class factory by the B-scan sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQBScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Settings of the B-scan state.
    static constexpr std::int32_t applicationStateSettingIndex = 2480;
    static constexpr std::int32_t gainSettingIndex = 2481;
    static constexpr std::int32_t rangeSettingIndex = 2482;
    static constexpr std::int32_t viewIndexSettingIndex = 2483;
    static constexpr std::int32_t bScanIndexSettingIndex = 2485;
    static constexpr std::int32_t panUSettingIndex = 2486;
    static constexpr std::int32_t panVSettingIndex = 2487;
    static constexpr std::int32_t zoomSettingIndex = 2489;
    static constexpr std::int32_t aspectRatioSettingIndex = 2491;
    static constexpr std::int32_t viewModeSettingIndex = 2494;
    static constexpr std::int32_t colourMapViewSettingIndex = 2495;
    static constexpr std::int32_t lockToTriggerSettingIndex = 2507;
    static constexpr std::int32_t lockToTriggerGateSettingIndex = 2508;
    // The view mode in which pan, zoom and aspect ratio are edited.
    static constexpr std::uint32_t manualViewMode = 2;

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t lockButtonWidth = dialWidth * 5 / 4;
    static constexpr std::int32_t columnGapWidth = 1024;

    ZENTVQBScanDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQBScanDialog() override;

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    const ZENTString& getDialogName() const override;
    // The base's refresh; a committed application state or view mode then
    // sets the controls' states and the vertical pan's range.
    void accept(const ZENTVQSetting& setting) override;
    // Gain and range usable only while live and idle, pan, zoom and aspect
    // ratio only in the manual view mode, the view mode buttons unless a
    // scan is in progress.
    void setControlStates();
    // The vertical pan dial of the page; null when the user may not see it.
    ZENTVQTextDialArrowsSuggester* getPanUDControl() const { return m_panUDControl; }

protected:
    void createMenu0Controls() override;
    void releaseMenu0Controls() override { m_panUDControl = nullptr; }

private:
    ZENTVQTextDialArrowsSuggester* m_panUDControl = nullptr; // a child, owned by the child list
};

ZENT_CLASS_KEY(ZENTVQBScanDialog)
