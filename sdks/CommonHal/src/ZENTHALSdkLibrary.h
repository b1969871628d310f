#pragma once

// Loading of the PCI bridge SDK libraries. A library is looked for only as
// "lib<name>.so" in one folder: the program folder (the running executable's),
// or the folder WINVQ_PCI_SDK_DIR names instead. That folder must be an
// absolute path; a relative one finds nothing. No search path is used.

#include <string>

namespace zenthal {

class ZENTHALSdkLibrary {
public:
    // The folder libraries are loaded from; empty when there is none.
    static std::string getFolder();
    // Loads the first of the names that can be loaded; null when none.
    static void* load(std::initializer_list<const char*> names);
    static void* lookUp(void* library, const char* function);
    static void unload(void* library);
};

} // namespace zenthal
