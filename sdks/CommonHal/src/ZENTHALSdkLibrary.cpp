/*
 * Finds and opens shared libraries in a single folder, taken from the environment or from the
 * executable's location. load() works the folder out afresh on each call and returns a dlopen
 * handle, in which lookUp() resolves functions and which unload() releases. Nothing is remembered
 * here, so the caller has to keep the handle.
 */
#include "ZENTHALSdkLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>

namespace zenthal {

std::string ZENTHALSdkLibrary::getFolder()
{
    if (const char* folder = std::getenv("WINVQ_PCI_SDK_DIR"); folder != nullptr && *folder != '\0')
        return folder[0] == '/' ? std::string(folder) : std::string();
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    // An executable directly under the root keeps its slash: "/app" gives "/", not an empty
    // folder.
    return slash == std::string::npos ? std::string() : executable.substr(0, slash == 0 ? 1 : slash);
}

void* ZENTHALSdkLibrary::load(std::initializer_list<const char*> names)
{
    const std::string folder = getFolder();
    if (folder.empty())
        return nullptr;
    for (const char* name : names) {
        const std::string path = folder + "/lib" + name + ".so";
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return nullptr;
}

void* ZENTHALSdkLibrary::lookUp(void* library, const char* function)
{
    return library != nullptr ? dlsym(library, function) : nullptr;
}

void ZENTHALSdkLibrary::unload(void* library)
{
    if (library != nullptr)
        dlclose(library);
}

} // namespace zenthal
