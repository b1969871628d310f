#pragma once

// The T-scan sphere's control dialog, across the bottom of the main window
// and bound to the T-scan state. Both menus open with the C-scan set
// buttons (add, delete, group, ungroup, lock). Menu 0 then holds the focus
// gate, its metric and reference gate, zoom, pan and aspect ratio, the four
// fit buttons and the canvas extents, pitches and increments; menu 1 the
// focused C-scan set and its position U, V and angle, the use of gates, the
// merge algorithm and the canvas colour. The side tabs choose the menu
// through ViewIndex.
//
// The position controls of menu 1 are bound to the block of the focused
// set (24341 + 8 k + 4 to 6) and follow every committed
// FocusCScanSetIndex, whether or not menu 1 is shown. The operator's work
// on them (turning a dial, holding an angle arrow, committing a typed
// value) is told to the T-scan sphere, which puts off re-composing the
// T-scan until it ends. The sphere gives the gate dial the names of the
// gates its C-scans hold (setGateNames). The dialog is a proposer of the
// sphere's negotiator (the sphere connects it) but proposes nothing itself.
//
// Made through the class factory by the T-scan sphere, which sets the
// parent, the state and itself, creates it and hands it to the main window
// (which owns it). The sphere is not owned and must outlive the dialog's
// controls. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQCustomerDialogEntries;
class ZENTVQTScanSphere;

class ZENTVQTScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Settings of the T-scan state the dialog binds or reads.
    static constexpr std::int32_t viewIndexSettingIndex = 24091;
    static constexpr std::int32_t spanUSettingIndex = 24093;
    static constexpr std::int32_t spanVSettingIndex = 24094;
    static constexpr std::int32_t pitchUSettingIndex = 24095;
    static constexpr std::int32_t pitchVSettingIndex = 24096;
    static constexpr std::int32_t incrementUSettingIndex = 24097;
    static constexpr std::int32_t incrementVSettingIndex = 24098;
    static constexpr std::int32_t focusGateIndexSettingIndex = 24099;
    static constexpr std::int32_t focusGateMetricSettingIndex = 24100;
    static constexpr std::int32_t focusGateRelativeIndexSettingIndex = 24101;
    static constexpr std::int32_t zoomSettingIndex = 24102;
    static constexpr std::int32_t panUSettingIndex = 24103;
    static constexpr std::int32_t panVSettingIndex = 24104;
    static constexpr std::int32_t aspectRatioSettingIndex = 24105;
    static constexpr std::int32_t focusCScanSetIndexSettingIndex = 24106;
    static constexpr std::int32_t deleteCScanSetActivatedSettingIndex = 24109;
    static constexpr std::int32_t addCScanSetSettingIndex = 24110;
    static constexpr std::int32_t lockCScansSettingIndex = 24111;
    static constexpr std::int32_t groupCScanSetSettingIndex = 24112;
    static constexpr std::int32_t ungroupCScanSetActivatedSettingIndex = 24113;
    static constexpr std::int32_t fitViewXSettingIndex = 24117;
    static constexpr std::int32_t fitViewYSettingIndex = 24118;
    static constexpr std::int32_t fitViewXYSettingIndex = 24119;
    static constexpr std::int32_t fitViewXYFreeAspectSettingIndex = 24121;
    static constexpr std::int32_t canvasColourSettingIndex = 24122;
    static constexpr std::int32_t useGatesSettingIndex = 24331;
    static constexpr std::int32_t isGateModeActiveSettingIndex = 24333;
    static constexpr std::int32_t suggestAllInProgressSettingIndex = 24340;
    static constexpr std::int32_t cScanMergeAlgorithmSettingIndex = 33569;
    // The eight settings of C-scan set k from firstSetSettingIndex + 8 k;
    // its position U, V and angle at offsets 4, 5 and 6.
    static constexpr std::int32_t firstSetSettingIndex = 24341;
    static constexpr std::int32_t settingsPerSet = 8;
    static constexpr std::int32_t positionUOffset = 4;
    static constexpr std::int32_t positionVOffset = 5;
    static constexpr std::int32_t thetaOffset = 6;
    static constexpr std::int32_t lastSetOffset = 7;

    // Sizes, design units.
    static constexpr std::int32_t buttonWidth = 4700;
    static constexpr std::int32_t buttonHeight = 1536;
    static constexpr std::int32_t wideButtonWidth = buttonWidth * 4 / 3;
    static constexpr std::int32_t optionWidth = 3700;
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t editBoxWidth = dialWidth * 9 / 8;
    static constexpr std::int32_t editBoxHeight = 3263;
    static constexpr std::int32_t buttonGap = 275;
    static constexpr std::int32_t columnGapWidth = 1024;
    static constexpr std::int32_t optionGap = 512;

    // At the bottom of the main window; focusedSet 0, no sphere.
    ZENTVQTScanDialog();
    ~ZENTVQTScanDialog() override;

    // The sphere that the position controls' work is told to; set before
    // menu 1 is made.
    void setTScanSphere(ZENTVQTScanSphere* sphere) { m_sphere = sphere; }
    ZENTVQTScanSphere* getTScanSphere() const { return m_sphere; }

    // The set whose position the controls of menu 1 are bound to.
    std::uint32_t getFocusedSet() const { return m_focusedSet; }
    // The setting at offset of set k's block.
    static std::int32_t setSetting(std::uint32_t set, std::int32_t offset)
    {
        return firstSetSettingIndex + settingsPerSet * static_cast<std::int32_t>(set) + offset;
    }

    // The gate dial's value texts, when menu 0 shows it: its range is read
    // again from the state (the sphere lowers the maximum first), then the
    // names are its texts. Nothing when no gate dial is shown. The count is
    // the sphere's; the dial takes the list as it is.
    void setGateNames(std::uint32_t count, const ZENTSequence<ZENTString>& names);

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the focused set follows FocusCScanSetIndex:
    // a new set (or any during the state's suggest-all) rebinds the shown
    // position controls to its block and shows its stored values.
    void accept(const ZENTVQSetting& setting) override;

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;

private:
    // The five C-scan set buttons, opening both menus.
    void createCScanSetButtons(ZENTVQCustomerDialogEntries& entries);
    // A position dial of the focused set, told to the sphere as it is
    // worked; the angle's arrows too when arrowsToo.
    void createPositionDial(
        ZENTVQCustomerDialogEntries& entries, const char* key, std::int32_t offset, std::int32_t unit, bool arrowsToo);
    void columnGap();
    void focusSet(std::uint32_t set);

    std::uint32_t m_focusedSet = 0;
    ZENTVQTScanSphere* m_sphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQTScanDialog)
