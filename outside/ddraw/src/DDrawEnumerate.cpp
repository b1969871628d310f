// Finding the display devices and opening a DirectDraw object on one.
#include "DDrawInternal.h"

#include "Display.h"
#include "WinDisplayInfo.h"

#include <string>
#include <vector>

namespace outside::ddraw {
namespace {

const std::string numberedPrefix = "\\\\.\\DISPLAY";

// The display a driver name stands for; -1 for none.
std::int64_t displayOfDriver(const std::string& name)
{
    if (name == "display") {
        return 0;
    }
    if (name.compare(0, numberedPrefix.size(), numberedPrefix) != 0) {
        return -1;
    }
    try {
        return std::stoll(name.substr(numberedPrefix.size())) - 1;
    } catch (...) {
        return -1;
    }
}

} // namespace

GUID getDisplayGuid(std::uint32_t display)
{
    GUID guid;
    guid.Data1 = 0x4844534Cu; // our own fixed pattern, numbered by display
    guid.Data2 = 0x7761;
    guid.Data3 = 0x0001;
    guid.Data4[4] = static_cast<std::uint8_t>(display >> 24);
    guid.Data4[5] = static_cast<std::uint8_t>(display >> 16);
    guid.Data4[6] = static_cast<std::uint8_t>(display >> 8);
    guid.Data4[7] = static_cast<std::uint8_t>(display);
    return guid;
}

HRESULT DirectDrawEnumerateExA(DDENUMCALLBACKEXA callback, void* context, DWORD flags)
{
    if (callback == nullptr || (flags & ~(DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES)) != 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (shouldFail(Call::Enumerate)) {
        return DDERR_GENERIC;
    }
    // The platform's own list of driver names, so that both always agree.
    for (const std::string& name : win::enumerateDisplayDrivers()) {
        const std::int64_t display = displayOfDriver(name);
        if (display < 0) {
            continue;
        }
        // Every headless display is attached; the secondary ones are listed
        // only when asked for.
        if (display > 0 && (flags & DDENUM_ATTACHEDSECONDARYDEVICES) == 0) {
            continue;
        }
        const bool primaryDriver = name == "display";
        GUID guid = getDisplayGuid(static_cast<std::uint32_t>(display));
        const std::string description
            = primaryDriver ? "Primary display driver" : "Headless display " + std::to_string(display + 1);
        if (callback(primaryDriver ? nullptr : &guid, description.c_str(), name.c_str(), context) == DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

HRESULT DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw)
{
    if (directDraw == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *directDraw = nullptr;
    if (shouldFail(Call::Create)) {
        return DDERR_GENERIC;
    }
    const std::uint32_t count = display::getDisplayCount();
    std::uint32_t index = 0;
    if (guid != nullptr) {
        while (index < count && !(getDisplayGuid(index) == *guid)) {
            ++index;
        }
    }
    if (index >= count) {
        return DDERR_NODISPLAY;
    }
    *directDraw = DDrawFactory::makeDirectDraw(index);
    return DD_OK;
}

} // namespace outside::ddraw
