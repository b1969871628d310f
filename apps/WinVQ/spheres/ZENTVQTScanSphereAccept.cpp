// The T-scan sphere as the recipient of its block: after the image-scan
// sphere's own reactions, the settings that make the composite, change the
// focus set, add, remove and regate sets and name the focus gate.
#include "ZENTVQTScanSphere.h"

#include "ZENTGenericErrorMessageBox.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

constexpr std::int32_t indexCreate = 24092;
constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t indexFocusGateMetric = 24100;
constexpr std::int32_t indexFocusGateRelativeIndex = 24101;
constexpr std::int32_t indexFocusCScanSet = 24106;
constexpr std::int32_t indexLoadCScanSet = 24107;
constexpr std::int32_t indexRemoveCScanSet = 24108;
constexpr std::int32_t indexAddCScanSet = 24110;
constexpr std::int32_t indexUseGates = 24331;
constexpr std::int32_t indexIsGateModeActive = 24333;

} // namespace

void ZENTVQTScanSphere::accept(const ZENTVQSetting& setting)
{
    try {
        ZENTVQImageScanSphere::accept(setting);
        const std::int32_t index = setting.getSettingIndex();
        switch (index) {
        case indexCreate:
            if (setting.getBool()) {
                createComposite();
            }
            break;
        case indexSpanU:
        case indexSpanV:
            resizeComposite(setting);
            break;
        case indexFocusGateIndex:
        case indexFocusGateMetric:
        case indexFocusGateRelativeIndex:
            if (m_universalDataStore != nullptr) {
                m_universalDataStore->notifyTScanClients();
            }
            updateWindowTitle();
            if (index == indexFocusGateIndex) {
                m_focusGateIndex = setting.getUnsignedLong();
            }
            break;
        case indexFocusCScanSet:
            setFocusSet(setting.getUnsignedLong());
            break;
        // The messages act when they are set, not when they fall back.
        case indexLoadCScanSet:
            if (setting.getBool()) {
                loadCScanSets();
            }
            break;
        case indexRemoveCScanSet:
            if (setting.getBool()) {
                removeCScanSet();
            }
            break;
        case indexAddCScanSet:
            if (setting.getBool()) {
                addCScanSet();
            }
            break;
        case indexUseGates:
            if (setting.getBool()) {
                applyFocusSetGates();
            }
            break;
        case indexSoftwareGateNow:
            if (setting.getBool()) {
                for (std::uint32_t i = 0; i < m_setNeedsRegate.getSize(); ++i) {
                    m_setNeedsRegate[i] = false;
                }
                regateAllSets();
            }
            break;
        case indexIsGateModeActive:
            onGateModeActive(setting);
            break;
        default:
            break;
        }
        if (!m_refreshingFocusGates) {
            refreshFocusGateList();
        }
    } catch (ZENTException* e) {
        ZENTGenericErrorMessageBox report(e);
        throw;
    }
}
