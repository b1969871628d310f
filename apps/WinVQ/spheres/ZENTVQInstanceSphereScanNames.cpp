// Naming a recorded scan and cutting it to the cells that hold data.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTPoint2.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

// The gates block's mirror of DitchAScanData.
constexpr std::int32_t indexGatesDitchAScanData = 2594;

} // namespace

void ZENTVQInstanceSphere::setNextScanName()
{
    ZENTString folder;
    {
        ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
        selector->setFileTypes(ZENTVQFileSelector::typeABCScan);
        selector->setDefaultDirectoryType(ZENTVQFileSelector::directoryScan);
        folder = selector->getDefaultScanDirectory() + ZENTString("\\");
    }
    ZENTString base = ZENTVQFileSelector::getLastSavedFileName().getFileNameStem();
    if (base.getLength() == 0) {
        base = m_settingsFileName == ZENTString("cscandef") ? ZENTString("scan001")
                                                            : m_settingsFileName + ZENTString("001");
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    const ZENTString first = base;
    // The scan's picture is saved under the name too: a picture of that
    // name (an exported view, say) is not the scan's to replace.
    const auto taken = [&](const ZENTString& name) {
        for (const char* suffix : { ".cscan.tif", ".abcscan.tif", ".bmp" }) {
            if (file->exists(folder + name + ZENTString(suffix))) {
                return true;
            }
        }
        return false;
    };
    while (taken(base)) {
        const ZENTString next = base.increment();
        // A name without letters or digits does not count up, and a count
        // that came round again has no free name left: the scan keeps it.
        if (next == base || next == first) {
            break;
        }
        base = next;
    }
    if (m_genericDataStore != nullptr) {
        m_genericDataStore->setName(base);
    }
}

void ZENTVQInstanceSphere::setScanName(const ZENTString& name)
{
    if (m_genericDataStore != nullptr) {
        m_genericDataStore->setName(name);
    }
    if (m_universalDataStore != nullptr) {
        m_universalDataStore->setName(name);
    }
    for (const std::uint32_t kind : { kindAScan, kindBScan, kindCScan, kindTScan }) {
        for (std::uint32_t i = 0; i < getNumberOfSpheres(kind); ++i) {
            if (ZENTVQSphere* sphere = getSphere(kind, i)) {
                sphere->setChildWindowTitles(name);
            }
        }
    }
}

bool ZENTVQInstanceSphere::updateDefectOrigin()
{
    if (m_genericDataStore == nullptr) {
        return false;
    }
    ZENTVQControlRR::Lock renderLock;
    // Without A-scans only the C-scans tell where data is.
    const bool ditched = readSetting(indexGatesDitchAScanData, false);
    std::uint32_t uFirst = 0;
    std::uint32_t uLast = 0;
    std::uint32_t vFirst = 0;
    std::uint32_t vLast = 0;
    const bool found = ditched ? m_genericDataStore->getCScanDataExtent(&uFirst, &uLast, &vFirst, &vLast)
                               : m_genericDataStore->getBScanDataExtent(&uFirst, &uLast, &vFirst, &vLast);
    if (!found || !m_genericDataStore->crop(uFirst, uLast, vFirst, vLast, !ditched)) {
        return false;
    }
    ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(-std::int32_t(uFirst), -std::int32_t(vFirst)));
    return true;
}
