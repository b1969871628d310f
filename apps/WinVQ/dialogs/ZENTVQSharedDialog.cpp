#include "ZENTVQSharedDialog.h"

#include "ZENTControl.h"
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
    static const ZENTString name("SharedDialog");
    return name;
}

const ZENTVQSetting& ZENTVQSharedDialog::stored(std::int32_t settingIndex) const
{
    return getState()->getSetting(settingIndex);
}

// The colour-map and printing menu and the normalisation menu have no
// controls yet; their side tabs are there.
void ZENTVQSharedDialog::createMenu0Controls() { }

void ZENTVQSharedDialog::createMenu2Controls() { }

void ZENTVQSharedDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    switch (setting.getSettingIndex()) {
    case normaliseSettingIndex:
    case ditchAScanDataSettingIndex:
    case applicationStateSettingIndex:
    case vwgActiveSettingIndex:
    case normaliseSubsetSettingIndex:
        refreshControlStates();
        break;
    case onlineStateSettingIndex:
        applyOnlineState(setting.getBool());
        break;
    case unitDomainSettingIndex:
        applyUnitDomain(setting.getUnsignedLong());
        break;
    case aScanIndexMaximumSettingIndex:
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
    auto* set = dynamic_cast<ZENTControl*>(findSuggester(normalisationSetSettingIndex));
    if (set == nullptr) {
        return;
    }
    // Setting the normalisation from a scan needs a reviewed scan gated by
    // gate 1.
    bool disabled = online;
    if (!disabled) {
        const ZENTVQSetting instance(getState()->getInstanceSphereIndex());
        disabled = instance.hasState(gate1IsActiveSettingIndex)
            && !instance.getCurrentSetting(gate1IsActiveSettingIndex).getBool();
    }
    set->setIsDisabled(disabled);
    paint(ZENTPaintEvent(true, true, false));
}

void ZENTVQSharedDialog::applyUnitDomain(std::uint32_t unitDomain)
{
    // The T-scan layouts take a new unit domain only when they are left.
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    if (layout == ZENTString("TScanLayout") || layout == ZENTString("ABTLayout")) {
        ZENTVQSetting::setDeferredUnitDomain(static_cast<std::int32_t>(unitDomain));
        return;
    }
    setUnitDomain(unitDomain);
}

void ZENTVQSharedDialog::refreshControlStates()
{
    const std::int32_t applicationState = stored(applicationStateSettingIndex).getLong();
    switch (getCurrentMenu()) {
    case 1:
        refreshMenu1ControlStates(applicationState);
        break;
    default:
        // The colour-map and normalisation menus have no controls yet.
        break;
    }
}
