// The window layer's way to the back end's native windows and event loop.
#include "NativeWindows.h"

#include "DisplayBackEnd.h"

#include <memory>
#include <mutex>

namespace outside::display {
namespace {

struct QueryHolder {
    std::mutex mutex;
    std::shared_ptr<const TopLevelWindowQuery> query;
};

QueryHolder& holder()
{
    static QueryHolder* const instance = new QueryHolder; // asked until the process ends
    return *instance;
}

} // namespace

void setTopLevelWindowQuery(TopLevelWindowQuery query)
{
    // An empty function is stored as a null pointer, which queryTopLevelWindows answers with an
    // empty list.
    std::shared_ptr<const TopLevelWindowQuery> next;
    if (query) {
        next = std::make_shared<const TopLevelWindowQuery>(std::move(query));
    }
    std::lock_guard lock(holder().mutex);
    holder().query = std::move(next);
}

std::vector<TopLevelWindow> queryTopLevelWindows()
{
    // The query runs on a shared copy after the lock is released, so it may install another query
    // without deadlock and stays alive until it returns.
    std::shared_ptr<const TopLevelWindowQuery> query;
    {
        std::lock_guard lock(holder().mutex);
        query = holder().query;
    }
    return query ? (*query)() : std::vector<TopLevelWindow> {};
}

bool waitForNativeEvents(std::int32_t timeoutMs)
{
    // This and the calls below go to whichever back end is active at that moment. The headless one
    // returns false at once without waiting out the timeout.
    return activeBackEnd().waitForEvents(timeoutMs);
}

bool deliversTypedText()
{
    return activeBackEnd().deliversTypedText();
}

void setPointerCapture(bool captured)
{
    activeBackEnd().pointerCaptureChanged(captured);
}

void setCompositionSpot(ScreenPoint spot)
{
    activeBackEnd().compositionSpotChanged(spot);
}

std::optional<NativeWindowInfo> getNativeWindow(const void* window)
{
    // Gives nullopt under the headless back end, so callers must cope with having no native
    // window.
    return activeBackEnd().getNativeWindow(window);
}

} // namespace outside::display
