#pragma once

// Code loaded at run time, by absolute path only: the path (drive form or
// native) must name the library file itself; a bare or relative name is
// refused, so no search path, current folder or planted library is ever
// consulted. The library is unloaded when the object goes.
//
// A Module object is used by one thread at a time.

#include "WinExport.h"

#include <cstdint>
#include <string>

namespace outside::win {

class OUTSIDE_WIN_API Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // 0, or modNotFound (also for a path that is not absolute) or invalidParameter.
    std::uint32_t load(const std::string& absolutePath);
    // The address of an exported symbol; nullptr (last error procNotFound) when absent.
    void* getProcAddress(const char* name) const;
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    // The loader's text for the last failed load.
    const std::string& getLoadError() const { return m_loadError; }

private:
    void* m_handle = nullptr;
    std::string m_loadError;
};

} // namespace outside::win
