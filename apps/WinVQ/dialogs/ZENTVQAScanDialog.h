#pragma once

// The A-scan sphere's control dialog, at the bottom of the main window:
// the dials of the live A-scan (gain, range, delay, repetition rate,
// material velocity and the number of the A-scan shown), the rectification
// options and the extrema toggle, bound to the A-scan state (most of them
// mirrors of shared settings). While the application state is not 0 (a scan
// is prepared, running or finished) every control but the A-scan number is
// disabled; the extrema toggle keeps its state. The users' rights and the
// controls' titles come from the "AScanDialog" entries.
//
// Besides following committed settings, as every control dialog does, it
// has a proposer part (the last base) that the A-scan sphere connects to its
// negotiator.
//
// Made through the class factory by the A-scan sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). The constructor reads [CScan] ArmEnable and, when that is
// false, INIFileEnable of the system INI file; a missing key throws the INI
// file's exception. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQAScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // The settings of the controls.
    static constexpr std::int32_t indexApplicationState = 2432;
    static constexpr std::int32_t indexGain = 2433;
    static constexpr std::int32_t indexRange = 2434;
    static constexpr std::int32_t indexMaterialVelocity = 2435;
    static constexpr std::int32_t indexDelay = 2436;
    static constexpr std::int32_t indexRectification = 2437;
    static constexpr std::int32_t indexRepetitionRate = 2438;
    static constexpr std::int32_t indexViewIndex = 2441;
    static constexpr std::int32_t indexAScanIndex = 2443;
    static constexpr std::int32_t indexExtrema = 2445;
    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t optionWidth = 2867;
    static constexpr std::int32_t optionHeight = 2240;
    static constexpr std::int32_t optionGap = 512;
    static constexpr std::int32_t extremaHeight = 1628;
    static constexpr std::int32_t gapWidth = 1024;
    // The rectification options, by value: the skins shown while an option
    // is not selected, and while it is.
    static constexpr std::uint32_t numberOfRectifications = 4;
    static constexpr const char* rectificationOffSkins[numberOfRectifications] = { "skins\\radio_wave_FW_off.bmp",
        "skins\\radio_wave_HWP_off.bmp", "skins\\radio_wave_RF_off.bmp", "skins\\radio_wave_HWN_off.bmp" };
    static constexpr const char* rectificationOnSkins[numberOfRectifications] = { "skins\\radio_wave_FW_on.bmp",
        "skins\\radio_wave_HWP_on.bmp", "skins\\radio_wave_RF_on.bmp", "skins\\radio_wave_HWN_on.bmp" };

    ZENTVQAScanDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQAScanDialog() override;

    const ZENTString& getDialogName() const override;
    std::int32_t getMenuSettingIndex() const override { return indexViewIndex; }

    // The base's refresh; a committed application state then sets the
    // controls' states.
    void accept(const ZENTVQSetting& setting) override;
    // Disables the dials and the rectification options unless the stored
    // application state is 0; the A-scan number stays enabled, the extrema
    // toggle as it is.
    void setControlStates();

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQAScanDialog)
