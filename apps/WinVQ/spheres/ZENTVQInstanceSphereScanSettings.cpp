// The settings a recorded scan was taken with, kept with its store, and the
// live set-up kept aside while the scan is shown: the card may be set up for
// the next scan online after a scan, and none of that may reach the scan's
// files or what the scan shows offline.
#include "ZENTVQInstanceSphere.h"

#include "ZENTVQAcquisitionSettings.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQState.h"

#include <memory>
#include <vector>

namespace {

// The Shared "SharedSuggestAllInProgress": the negotiations between a true
// and a false of it count as one change of many settings.
constexpr std::int32_t indexSuggestAllInProgress = 783;

} // namespace

void ZENTVQInstanceSphere::takeScanSettings()
{
    if (m_genericDataStore == nullptr) {
        return;
    }
    m_genericDataStore->setAcquisitionSettings(
        std::make_unique<ZENTVQAcquisitionSettings>(ZENTVQAcquisitionSettings::takeFrom(getInstanceSphereIndex())));
}

void ZENTVQInstanceSphere::showScanSettings()
{
    const ZENTVQAcquisitionSettings* scan
        = m_genericDataStore != nullptr ? m_genericDataStore->getAcquisitionSettings() : nullptr;
    if (scan == nullptr || m_liveSettings != nullptr) {
        return;
    }
    m_liveSettings
        = std::make_unique<ZENTVQAcquisitionSettings>(ZENTVQAcquisitionSettings::takeFrom(getInstanceSphereIndex()));
    if (applyAcquisitionSettings(*scan)) {
        // The scan's C-scans were gated with these gates already: nothing
        // to compute again.
        if (ZENTVQSoftwareGating* gating = findSoftwareGating()) {
            gating->cancelRegate();
        }
    }
}

void ZENTVQInstanceSphere::showLiveSettings()
{
    if (m_liveSettings == nullptr) {
        return;
    }
    ZENTVQAcquisitionSettings* scan
        = m_genericDataStore != nullptr ? m_genericDataStore->getAcquisitionSettings() : nullptr;
    const ZENTVQAcquisitionSettings live = liveSetUpNow(scan);
    m_liveSettings.reset();
    applyAcquisitionSettings(live);
}

ZENTVQAcquisitionSettings ZENTVQInstanceSphere::liveSetUpNow(ZENTVQAcquisitionSettings* scanSettings) const
{
    ZENTVQAcquisitionSettings live = *m_liveSettings;
    const ZENTVQAcquisitionSettings* scan
        = m_genericDataStore != nullptr ? m_genericDataStore->getAcquisitionSettings() : nullptr;
    if (scan == nullptr) {
        return live;
    }
    // What was changed while the scan was shown: a settings file loaded,
    // the gates moved to re-gate it.
    const ZENTVQAcquisitionSettings current = ZENTVQAcquisitionSettings::takeFrom(getInstanceSphereIndex());
    for (const ZENTVQSetting& now : current.getSettings()) {
        const ZENTVQSetting* taken = scan->find(now.getSettingIndex());
        if (taken == nullptr || ZENTVQAcquisitionSettings::getIsSame(*taken, now)) {
            continue;
        }
        live.set(now);
        if (scanSettings != nullptr && ZENTVQAcquisitionSettings::getIsGateSetting(now.getSettingIndex())) {
            scanSettings->set(now);
        }
    }
    return live;
}

bool ZENTVQInstanceSphere::applyAcquisitionSettings(const ZENTVQAcquisitionSettings& settings)
{
    const ZENTVQSetting context(getInstanceSphereIndex());
    const auto differs = [&](const ZENTVQSetting& wanted) {
        const std::int32_t index = wanted.getSettingIndex();
        return context.hasState(index)
            && !ZENTVQAcquisitionSettings::getIsSame(context.getCurrentSetting(index), wanted);
    };
    std::vector<ZENTVQSetting> changes;
    for (const ZENTVQSetting& wanted : settings.getSettings()) {
        if (differs(wanted)) {
            changes.push_back(wanted);
        }
    }
    if (changes.empty()) {
        return false;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    negotiateSetting(ZENTVQSetting(instance, indexSuggestAllInProgress, unitMessage, true));
    // Twice: a value the other settings held back (a long range before the
    // low pulse rate that leaves it room) is taken once they are in. A
    // mirror has followed its original already.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ZENTVQSetting& wanted : changes) {
            if (differs(wanted)) {
                negotiateSetting(wanted);
            }
        }
    }
    negotiateSetting(ZENTVQSetting(instance, indexSuggestAllInProgress, unitMessage, false));
    return true;
}

void ZENTVQInstanceSphere::copyScanSettingsTo(ZENTVQState& master) const
{
    const ZENTVQAcquisitionSettings* scan
        = m_genericDataStore != nullptr ? m_genericDataStore->getAcquisitionSettings() : nullptr;
    if (scan == nullptr) {
        return;
    }
    if (m_liveSettings == nullptr) {
        scan->copyTo(master);
        return;
    }
    // Shown offline, the gates the spheres hold are the scan's (it is
    // re-gated with them); anything else changed meanwhile is the live
    // set-up's.
    ZENTVQAcquisitionSettings own = *scan;
    (void)liveSetUpNow(&own);
    own.copyTo(master);
}
