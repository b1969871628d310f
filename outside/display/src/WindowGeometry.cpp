/*
 * Holds one process-wide function that tells a native window's placement, and answers nothing for
 * a null window or when no function is installed.
 */
#include "WindowGeometry.h"

#include <memory>
#include <mutex>

namespace outside::display {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const WindowGeometryQuery> query;
};

Installed& installed()
{
    static Installed* const instance = new Installed; // never destroyed: asked until the process ends
    return *instance;
}

} // namespace

void setWindowGeometryQuery(WindowGeometryQuery query)
{
    Installed& i = installed();
    std::shared_ptr<const WindowGeometryQuery> next;
    if (query) {
        next = std::make_shared<const WindowGeometryQuery>(std::move(query));
    }
    std::lock_guard lock(i.mutex);
    i.query = std::move(next);
}

std::optional<WindowPlacement> getWindowPlacement(const void* window)
{
    if (window == nullptr) {
        return std::nullopt;
    }
    // A copy of the pointer keeps the function alive if another thread replaces it during the
    // call, and the call itself runs without the mutex held.
    std::shared_ptr<const WindowGeometryQuery> query;
    {
        Installed& i = installed();
        std::lock_guard lock(i.mutex);
        query = i.query;
    }
    return query ? (*query)(window) : std::nullopt;
}

} // namespace outside::display
