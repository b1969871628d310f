// ZENTRendererDD: the class-wide display adapter slots.
#include "ZENTRendererDD.h"

#include <cstring>
#include <mutex>
#include <string>

namespace dd = outside::ddraw;

namespace {

// Guards the slots. Never held while anything else is locked.
std::mutex g_adapterMutex;

ZENTRendererDD::ZENTDDReleaser g_releasers[ZENTRendererDD::numberOfAdapterSlots];

std::string numberedDriverName(std::uint32_t adapter)
{
    return "\\\\.\\DISPLAY" + std::to_string(adapter + 1);
}

// The window the cooperative level is set for. The 2-D back end draws into
// surfaces only and never into a window of its own, and the normal level is
// windowed, so no handle is needed.
void* cooperativeWindow()
{
    return nullptr;
}

// With the slots' lock held.
void openAdapterLocked(std::uint32_t index)
{
    if (index >= ZENTRendererDD::numberOfAdapterSlots) {
        throw new ZENTRendererExceptionMissingAdapter;
    }
    if (g_releasers[index].get() != nullptr) {
        return;
    }
    ZENTRendererDD::AdapterSearch search;
    search.adapter = index;
    if (dd::FAILED(dd::DirectDrawEnumerateExA(&ZENTRendererDD::enumerateAdapterCallback, &search,
            dd::DDENUM_ATTACHEDSECONDARYDEVICES | dd::DDENUM_DETACHEDSECONDARYDEVICES))) {
        throw new ZENTRendererExceptionCreateFail;
    }
    if (!search.found) {
        throw new ZENTRendererExceptionCreateFail;
    }
    dd::IDirectDraw7* directDraw = nullptr;
    if (dd::FAILED(dd::DirectDrawCreateEx(search.hasGuid ? &search.guid : nullptr, &directDraw))
        || directDraw == nullptr) {
        throw new ZENTRendererExceptionCreateFail;
    }
    // An object whose cooperative level could not be set is not kept: the
    // slot stays empty so that the next request tries again.
    if (dd::FAILED(directDraw->SetCooperativeLevel(cooperativeWindow(), dd::DDSCL_NORMAL))) {
        directDraw->Release();
        throw new ZENTRendererExceptionCreateFail;
    }
    g_releasers[index].set(directDraw);
}

} // namespace

void ZENTRendererDD::ZENTDDReleaser::release()
{
    if (m_directDraw != nullptr) {
        m_directDraw->Release();
        m_directDraw = nullptr;
    }
}

dd::BOOL ZENTRendererDD::enumerateAdapterCallback(
    dd::GUID* guid, const char* /*description*/, const char* driverName, void* context)
{
    auto* search = static_cast<AdapterSearch*>(context);
    if (search == nullptr || driverName == nullptr) {
        return dd::DDENUMRET_OK;
    }
    const std::string name(driverName);
    const bool wanted = name == numberedDriverName(search->adapter) || (search->adapter == 0 && name == "display");
    if (!wanted) {
        return dd::DDENUMRET_OK;
    }
    search->found = true;
    search->hasGuid = guid != nullptr;
    if (guid != nullptr) {
        search->guid = *guid;
    }
    return dd::DDENUMRET_CANCEL;
}

void ZENTRendererDD::openAdapter(std::uint32_t index)
{
    std::lock_guard lock(g_adapterMutex);
    openAdapterLocked(index);
}

dd::IDirectDraw7* ZENTRendererDD::getDirectDraw(std::uint32_t index)
{
    if (index >= numberOfAdapterSlots) {
        throw new ZENTRendererExceptionMissingAdapter;
    }
    std::lock_guard lock(g_adapterMutex);
    if (g_releasers[index].get() == nullptr) {
        openAdapterLocked(index);
    }
    dd::IDirectDraw7* directDraw = g_releasers[index].get();
    if (directDraw == nullptr) {
        throw new ZENTRendererExceptionMissingAdapter;
    }
    return directDraw;
}

void ZENTRendererDD::openAdaptersOfNewRenderer()
{
    const std::uint32_t number = getNumberOfAdapters();
    std::lock_guard lock(g_adapterMutex);
    for (std::uint32_t index = 0; index < number && index < numberOfAdapterSlots; ++index) {
        if (g_releasers[index].get() == nullptr) {
            openAdapterLocked(index);
        }
    }
}

bool ZENTRendererDD::getIsAdapterOpen(std::uint32_t index)
{
    if (index >= numberOfAdapterSlots) {
        return false;
    }
    std::lock_guard lock(g_adapterMutex);
    return g_releasers[index].get() != nullptr;
}

void ZENTRendererDD::releaseAdapters()
{
    std::lock_guard lock(g_adapterMutex);
    for (ZENTDDReleaser& releaser : g_releasers) {
        releaser.release();
    }
}
