#include "ZENTVQStateParticipantInstance.h"
#include "ZENTVQInstanceSphereFace.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

constexpr std::int32_t viewButton = 69940; // Instance.ViewBtn

} // namespace

ZENTVQStateParticipantInstance::ZENTVQStateParticipantInstance()
    : m_indices(1u)
{
    m_indices[0] = viewButton;
}

bool ZENTVQStateParticipantInstance::participate(const ZENTVQSetting& setting)
{
    if (m_sphere == nullptr) {
        throw new ZENTExceptionParticipantInstanceNoInstanceSphere;
    }
    if (setting.getSettingIndex() != viewButton) {
        return true;
    }
    const std::int32_t mode = m_sphere->getInstanceMode();
    const bool isLive
        = mode >= ZENTVQInstanceSphereFace::modeFirstLive && mode <= ZENTVQInstanceSphereFace::modeLastLive;
    if (!isLive || setting.getUnsignedLong() == 0) {
        return true;
    }
    // The scans the store holds are its generic data stores in use.
    ZENTVQUniversalDataStore* store = m_sphere->getUniversalDataStore();
    return store != nullptr && store->getNumberOfGenericDataStores() > 0;
}
