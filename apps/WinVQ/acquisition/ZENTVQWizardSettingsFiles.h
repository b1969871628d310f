#pragma once

// What the wizard settings handler needs of the shared settings sphere,
// which lies above acquisition: loading a settings file into the sphere's
// instance and writing the instance's settings to a file. The spheres
// provide the one implementation (ZENTVQWizardSettingsFilesImpl), which the
// handler makes through the class factory for each load or save, so that
// acquisition never includes the spheres' headers.
//
// Owned by the handler call that made it. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTString;
class ZENTVQSharedSphere;

class ZENTVQWizardSettingsFiles : public ZENTObject {
public:
    ~ZENTVQWizardSettingsFiles() override = default;

    // Loads the parts of the file that partMask names into the sphere's
    // instance; the import reports its own failures.
    virtual void loadSettingsFile(ZENTVQSharedSphere* sphere, const ZENTString& fileName, std::uint32_t partMask) = 0;
    // Writes the parts that partMask names; a file error is thrown.
    virtual void saveSettingsFile(ZENTVQSharedSphere* sphere, std::uint32_t partMask, const ZENTString& fileName) = 0;
};
ZENT_CLASS_KEY(ZENTVQWizardSettingsFiles)
