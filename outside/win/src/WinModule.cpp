/*
 * Wraps dlopen, dlsym and dlclose around one handle at a time: loading first drops the library
 * held before, and destruction drops the last one. Failures go to setLastError, and a failed load
 * also leaves a text in m_loadError.
 */
#include "WinModule.h"

#include "OutsidePath.h"
#include "WinErrors.h"

#include <dlfcn.h>

namespace outside::win {

Module::~Module()
{
    unload();
}

std::uint32_t Module::load(const std::string& absolutePath)
{
    unload();
    m_loadError.clear();
    // A relative path is refused here, since dlopen searches the library folders for a name
    // without a slash.
    const bool absolute = outside::path::hasDriveLetter(absolutePath)
        || (!absolutePath.empty() && (absolutePath[0] == '/' || absolutePath[0] == '\\'));
    const auto native = absolute ? outside::path::toNative(absolutePath) : std::nullopt;
    if (!native || native->empty() || (*native)[0] != '/') {
        m_loadError = "not an absolute path: " + absolutePath;
        setLastError(error::modNotFound);
        return error::modNotFound;
    }
    m_handle = ::dlopen(native->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* text = ::dlerror();
        m_loadError = text != nullptr ? text : "cannot load " + *native;
        setLastError(error::modNotFound);
        return error::modNotFound;
    }
    return error::success;
}

void* Module::getProcAddress(const char* name) const
{
    if (m_handle == nullptr || name == nullptr) {
        setLastError(error::invalidHandle);
        return nullptr;
    }
    void* symbol = ::dlsym(m_handle, name);
    if (symbol == nullptr)
        setLastError(error::procNotFound);
    return symbol;
}

void Module::unload()
{
    // The handle is cleared afterwards, so that a second unload does nothing.
    if (m_handle != nullptr)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace outside::win
