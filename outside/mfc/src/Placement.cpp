// The client areas' places on the screens, published for the display
// layer's window-geometry query (the 3-D stand-in sizes back buffers and
// presents into windows from other threads).

#include "WindowManager.h"

#include "WinDisplayInfo.h"
#include "WindowGeometry.h"

#include <map>
#include <mutex>

namespace outside::mfc::detail {
namespace {

struct Published {
    std::mutex mutex;
    std::map<HWND, RECT> clients; // screen coordinates
};

Published& published()
{
    static Published* const instance = new Published; // asked until the process ends
    return *instance;
}

bool inside(const RECT& r, LONG x, LONG y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The display that shows the client area's top-left corner (the first
// one when no display does), and the area in that display's pixels.
std::optional<display::WindowPlacement> placementOf(const void* window)
{
    RECT client;
    {
        Published& p = published();
        std::lock_guard lock(p.mutex);
        const auto found = p.clients.find(static_cast<HWND>(const_cast<void*>(window)));
        if (found == p.clients.end()) {
            return std::nullopt;
        }
        client = found->second;
    }
    const win::DisplayDescription description = win::getDisplayDescription();
    LONG left = 0;
    std::uint32_t index = 0;
    LONG originX = 0;
    for (std::uint32_t i = 0; i < description.monitors.size(); ++i) {
        const win::MonitorDescription& m = description.monitors[i];
        if (inside(RECT { left, 0, left + m.widthPixels, m.heightPixels }, client.left, client.top)) {
            index = i;
            originX = left;
            break;
        }
        left += m.widthPixels;
    }
    display::WindowPlacement placement;
    placement.display = index;
    placement.client = display::Rect { client.left - originX, client.top, client.right - originX, client.bottom };
    return placement;
}

const bool g_answering = [] {
    display::setWindowGeometryQuery(placementOf);
    return true;
}();

void collect(HWND handle, std::vector<std::pair<HWND, RECT>>& out)
{
    const WindowEntry* entry = findWindow(handle);
    if (entry == nullptr) {
        return;
    }
    out.emplace_back(handle, clientRectOnScreen(*entry));
    for (HWND child : entry->children) {
        collect(child, out);
    }
}

} // namespace

void publishPlacement(HWND handle)
{
    std::vector<std::pair<HWND, RECT>> places;
    collect(handle, places);
    Published& p = published();
    std::lock_guard lock(p.mutex);
    for (const auto& [window, client] : places) {
        p.clients[window] = client;
    }
}

void withdrawPlacement(HWND handle)
{
    Published& p = published();
    std::lock_guard lock(p.mutex);
    p.clients.erase(handle);
}

} // namespace outside::mfc::detail
