#include "ZENTVQStateParticipantInstance.h"
#include "ZENTVQInstanceSphereFace.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

constexpr std::int32_t viewButton = 69940; // Instance.ViewBtn
constexpr std::int32_t cScanState = 69978; // Instance's mirror of CScan.CScanState
constexpr std::int32_t preparingScan = 1;

} // namespace

ZENTVQStateParticipantInstance::ZENTVQStateParticipantInstance()
    : m_indices(2u)
{
    m_indices[0] = viewButton;
    m_indices[1] = cScanState;
}

bool ZENTVQStateParticipantInstance::participate(const ZENTVQSetting& setting)
{
    if (m_sphere == nullptr) {
        throw new ZENTExceptionParticipantInstanceNoInstanceSphere;
    }
    const std::int32_t mode = m_sphere->getInstanceMode();
    if (setting.getSettingIndex() == cScanState) {
        // Whatever asks for it (a key, a button, a macro line of any of the
        // state's mirrors), only a live C-scan set-up starts a scan: a
        // loaded file or a T-scan would be replaced by the board's scan.
        return setting.getLong() != preparingScan || mode == ZENTVQInstanceSphereFace::modeLiveCScan;
    }
    if (setting.getSettingIndex() != viewButton) {
        return true;
    }
    const bool isLive
        = mode >= ZENTVQInstanceSphereFace::modeFirstLive && mode <= ZENTVQInstanceSphereFace::modeLastLive;
    if (!isLive || setting.getUnsignedLong() == 0) {
        return true;
    }
    // The scans the store holds are its generic data stores in use.
    ZENTVQUniversalDataStore* store = m_sphere->getUniversalDataStore();
    const bool hasSets = store != nullptr && store->getNumberOfGenericDataStores() > 0;
    if (!hasSets) {
        m_sphere->tellViewNeedsASet();
    }
    return hasSets;
}
