#pragma once

// The wizard settings handler's file services (ZENTVQWizardSettingsFiles)
// over the shared settings sphere: a load is the sphere's loadFile of a
// whole file; a save writes the instance's settings through the instance's
// settings-file writer and records the folder of a ".vq2" file as the
// folder of the settings file last saved. The class factory makes one per call; it holds nothing.

#include "ZENTVQWizardSettingsFiles.h"

class ZENTVQWizardSettingsFilesImpl : public ZENTVQWizardSettingsFiles {
public:
    void loadSettingsFile(ZENTVQSharedSphere* sphere, const ZENTString& fileName, std::uint32_t partMask) override;
    void saveSettingsFile(ZENTVQSharedSphere* sphere, std::uint32_t partMask, const ZENTString& fileName) override;
};
