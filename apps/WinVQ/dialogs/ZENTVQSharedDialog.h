#pragma once

// The shared settings dialog: the control dialog of the shared settings
// sphere, bound to the shared state, at the bottom of the main window. Its
// three menus are switched by the side tabs through the shared ViewIndex:
// menu 0 the colour maps and printing, menu 1 the probe, pulser and
// encoders, menu 2 the normalisation. Besides following committed settings,
// as every control dialog does, it is a suggester of its own (the last
// base), through which it can suggest settings that no control is bound
// to; the sphere connects that part to its negotiator before the dialog is
// created.
//
// Which controls may be operated follows the shared settings: most rules
// depend on ApplicationState and are applied by refreshControlStates for
// the menu shown; a committed OnlineState sets the probe, encoder and
// normalisation controls directly. The normalisation menu has no element
// and level dials while the instance is offline and idle: it is rebuilt
// when ApplicationState enters or leaves that value while it is shown.
// Building the colour-map menu suggests the colour-map index's maximum
// from the colour maps listed, so that its dial cannot go beyond the list.
// A committed unit domain converts the controls at once, except in the
// T-scan layouts, where it is deferred.
//
// Made through the class factory by the shared sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQButtonSuggester;
class ZENTVQCustomerDialogEntries;

class ZENTVQSharedDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    // Settings of the shared state the dialog's own logic reads.
    static constexpr std::int32_t normaliseSettingIndex = 21;
    static constexpr std::int32_t ditchAScanDataSettingIndex = 23;
    static constexpr std::int32_t normalisationSetSettingIndex = 25;
    static constexpr std::int32_t viewIndexSettingIndex = 27;
    static constexpr std::int32_t aScanIndexSettingIndex = 28;
    static constexpr std::int32_t onlineStateSettingIndex = 170;
    static constexpr std::int32_t applicationStateSettingIndex = 171;
    static constexpr std::int32_t vwgActiveSettingIndex = 179;
    static constexpr std::int32_t normaliseSubsetSettingIndex = 799;
    // The shared block holds 810 values; a value's maximum lies two blocks
    // above it.
    static constexpr std::int32_t blockSize = 810;
    static constexpr std::int32_t aScanIndexMaximumSettingIndex = aScanIndexSettingIndex + 2 * blockSize;
    static constexpr std::int32_t cMapIndexSettingIndex = 809;
    static constexpr std::int32_t cMapIndexMaximumSettingIndex = cMapIndexSettingIndex + 2 * blockSize;
    // The controls a committed OnlineState enables or disables.
    static constexpr std::int32_t firstOnlineSettingIndex = 1;
    static constexpr std::int32_t lastOnlineSettingIndex = 24;
    // Gate 1's active flag in the gates state.
    static constexpr std::int32_t gate1IsActiveSettingIndex = 2626;

    ZENTVQSharedDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQSharedDialog() override;

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    std::uint32_t getNumberOfMenus() const override { return 3; }
    const ZENTString& getDialogName() const override;
    std::int32_t getUnitDomainSettingIndex() const override { return unitDomainSettingIndex; }

    // The base's refresh of the bound control and menu switch, then the
    // dialog's own reaction to the setting.
    void accept(const ZENTVQSetting& setting) override;

    // Enables and disables the shown menu's controls by the stored shared
    // settings.
    virtual void refreshControlStates();

    // Whether ApplicationState was 1 (offline and idle) at the last
    // refresh of the normalisation menu.
    bool getNormalisationMenuStateMemo() const { return m_normalisationMenuStateMemo; }

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;
    void createMenu2Controls() override;

private:
    void applyOnlineState(bool online);
    void applyUnitDomain(std::uint32_t unitDomain);
    void refreshMenu0ControlStates(std::int32_t applicationState);
    void refreshMenu1ControlStates(std::int32_t applicationState);
    void refreshMenu2ControlStates(std::int32_t applicationState);
    const ZENTVQSetting& stored(std::int32_t settingIndex) const;
    // Whether the instance has a gates state whose gate 1 is inactive.
    bool isGate1Inactive() const;

    // The menus' building blocks: the dialog's entry list loaded for the
    // logged-on user; an empty strip at the top of a new column; a push
    // button (acts once, unit 28) or an option button (latches, unit 1)
    // with the lower-button skins, after a gap of that height.
    void loadEntries(ZENTVQCustomerDialogEntries& entries) const;
    void breakColumn();
    void createPushButton(std::int32_t settingIndex, const ZENTVQCustomerDialogEntry& entry, const ZENTSize2& size,
        bool newColumn, std::int32_t gap, ZENTVQButtonSuggester** out = nullptr);
    void createOptionButton(std::int32_t settingIndex, const ZENTVQCustomerDialogEntry& entry, const ZENTSize2& size,
        bool newColumn, std::int32_t gap);

    bool m_normalisationMenuStateMemo = false;
};

ZENT_CLASS_KEY(ZENTVQSharedDialog)

ZENT_DECLARE_EXCEPTION(ZENTVQSharedDialogSuggestFailed, ZENTException, "ZENTVQSharedDialogSuggestFailed")
