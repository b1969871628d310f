#include "ZENTVQWizardSettingsFilesImpl.h"

#include "ZENTString.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSystemInfo.h"

void ZENTVQWizardSettingsFilesImpl::loadSettingsFile(
    ZENTVQSharedSphere* sphere, const ZENTString& fileName, std::uint32_t partMask)
{
    if (sphere != nullptr) {
        sphere->loadFile(fileName, partMask, false, false);
    }
}

void ZENTVQWizardSettingsFilesImpl::saveSettingsFile(
    ZENTVQSharedSphere* sphere, std::uint32_t partMask, const ZENTString& fileName)
{
    ZENTVQInstanceSphere* instance = sphere != nullptr ? sphere->getInstanceSphere() : nullptr;
    if (instance == nullptr) {
        return;
    }
    instance->saveSettingsFile(fileName, partMask, false);
    // Relative INI names are looked up in the folder of the settings file
    // last saved; an export of a settings file records the same folder.
    if (fileName.contains(ZENTString(".vq2"))) {
        const std::int32_t slash = fileName.reverseFind(u'\\');
        ZENTVQSystemInfo::setSettingsFileName(slash >= 0 ? fileName.left(std::uint32_t(slash)) : ZENTString());
    }
}
