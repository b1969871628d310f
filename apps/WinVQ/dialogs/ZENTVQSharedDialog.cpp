/*
 * Adjusts the shared dialog's controls to committed settings and supplies the helpers that build
 * its menus. accept() lets the base class handle a setting first, then picks the dialog's own
 * reaction by setting index. Several settings lead to refreshControlStates(), which reads the
 * stored ApplicationState and passes it to the refresh method of the menu shown, while the online
 * state and the unit domain have handlers of their own.
 */
#include "ZENTVQSharedDialog.h"

#include "ZENTControl.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSharedDialogMenuSupport.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemInfo.h"

ZENTVQSharedDialog::ZENTVQSharedDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQSharedDialog::~ZENTVQSharedDialog() = default;

const ZENTString& ZENTVQSharedDialog::getDialogName() const
{
    // Built once, on the first call, so the returned reference stays valid after the call.
    static const ZENTString name("SharedDialog");
    return name;
}

const ZENTVQSetting& ZENTVQSharedDialog::stored(std::int32_t settingIndex) const
{
    return getState()->getSetting(settingIndex);
}

bool ZENTVQSharedDialog::isGate1Inactive() const
{
    const ZENTVQSetting instance(getState()->getInstanceSphereIndex());
    // hasState() guards the read that follows. An instance without a gates state gives false, so
    // it does not count as having gate 1 inactive.
    return instance.hasState(gate1IsActiveSettingIndex)
        && !instance.getCurrentSetting(gate1IsActiveSettingIndex).getBool();
}

void ZENTVQSharedDialog::loadEntries(ZENTVQCustomerDialogEntries& entries) const
{
    entries.setDialogName(getDialogName(), true);
    entries.loadAccess();
}

void ZENTVQSharedDialog::breakColumn()
{
    placeControl(ZENTSize2(ZENTVQSharedDialogMenu::columnBreakWidth, 0), true);
}

void ZENTVQSharedDialog::createPushButton(std::int32_t settingIndex, const ZENTVQCustomerDialogEntry& entry,
    const ZENTSize2& size, bool newColumn, std::int32_t gap, ZENTVQButtonSuggester** out)
{
    // The two fixed flags around newColumn make this a push button; createOptionButton() passes
    // them the other way round.
    createButton(
        settingIndex, size, entry, false, newColumn, true, ZENTVQSharedDialogMenu::lowerButtonStyle, gap, out, true);
}

void ZENTVQSharedDialog::createOptionButton(std::int32_t settingIndex, const ZENTVQCustomerDialogEntry& entry,
    const ZENTSize2& size, bool newColumn, std::int32_t gap)
{
    createButton(settingIndex, size, entry, true, newColumn, false, ZENTVQSharedDialogMenu::lowerButtonStyle, gap,
        nullptr, true);
}

void ZENTVQSharedDialog::accept(const ZENTVQSetting& setting)
{
    // The base goes first because it may switch the menu, and the refresh below works on the menu
    // then current.
    ZENTVQControlDialog::accept(setting);
    switch (setting.getSettingIndex()) {
    case normaliseSettingIndex:
    case ditchAScanDataSettingIndex:
    case applicationStateSettingIndex:
    case vwgActiveSettingIndex:
    case normaliseSubsetSettingIndex:
        // The refresh starts from the stored ApplicationState, not from the setting passed in, so
        // these five settings can share one call.
        refreshControlStates();
        break;
    case onlineStateSettingIndex:
        applyOnlineState(setting.getBool());
        break;
    case unitDomainSettingIndex:
        applyUnitDomain(setting.getUnsignedLong());
        break;
    case aScanIndexMaximumSettingIndex:
        // The control is looked up on each change and may be absent, in which case there is no
        // range to refresh.
        if (ZENTVQStateGUISuggester* control = findSuggester(aScanIndexSettingIndex)) {
            control->refreshRange();
        }
        break;
    default:
        break;
    }
}

void ZENTVQSharedDialog::applyOnlineState(bool online)
{
    // Offline, nothing of the probe, the encoders or the normalisation
    // levels can reach the board, whatever the application state says.
    setControlsDisabled(!online, firstOnlineSettingIndex, lastOnlineSettingIndex);
    // A dynamic_cast of null gives null, so the test below covers both a missing control and a
    // suggester that is no ZENTControl. The repaint at the end is then skipped too.
    auto* set = dynamic_cast<ZENTControl*>(findSuggester(normalisationSetSettingIndex));
    if (set == nullptr) {
        return;
    }
    // Setting the normalisation from a scan needs a reviewed scan gated by
    // gate 1.
    set->setIsDisabled(online || isGate1Inactive());
    paint(ZENTPaintEvent(true, true, false));
}

void ZENTVQSharedDialog::applyUnitDomain(std::uint32_t unitDomain)
{
    // The T-scan layouts take a new unit domain only when they are left.
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    if (layout == ZENTString("TScanLayout") || layout == ZENTString("ABTLayout")) {
        // Returns without setUnitDomain(), so the controls are not converted here while such a
        // layout is shown.
        ZENTVQSetting::setDeferredUnitDomain(static_cast<std::int32_t>(unitDomain));
        return;
    }
    setUnitDomain(unitDomain);
}

void ZENTVQSharedDialog::refreshControlStates()
{
    const std::int32_t applicationState = stored(applicationStateSettingIndex).getLong();
    // Only the current menu is refreshed; a menu number other than 0, 1 or 2 changes nothing.
    switch (getCurrentMenu()) {
    case 0:
        refreshMenu0ControlStates(applicationState);
        break;
    case 1:
        refreshMenu1ControlStates(applicationState);
        break;
    case 2:
        refreshMenu2ControlStates(applicationState);
        break;
    default:
        break;
    }
}
