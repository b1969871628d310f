// The client areas' places on the screens, published for the display
// layer's window-geometry query (the 3-D stand-in sizes back buffers and
// presents into windows from other threads).

#include "WindowManager.h"

#include "NativeWindows.h"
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

// A window text as UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string utf8Of(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The calling thread's top-level windows, for a back end that shows each
// in a native window of its own.
std::vector<display::TopLevelWindow> topLevelForDisplay()
{
    std::vector<display::TopLevelWindow> out;
    for (HWND handle : topLevelWindows()) {
        const WindowEntry* entry = findWindow(handle);
        if (entry == nullptr) {
            continue;
        }
        const RECT r = windowRectOnScreen(*entry);
        out.push_back(display::TopLevelWindow {
            handle, isVisible(*entry), display::Rect { r.left, r.top, r.right, r.bottom }, utf8Of(entry->text) });
    }
    return out;
}

const bool g_answering = [] {
    display::setWindowGeometryQuery(placementOf);
    display::setTopLevelWindowQuery(topLevelForDisplay);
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
