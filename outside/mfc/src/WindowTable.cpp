/*
 * Keeps a process-wide table of windows by handle, with their stacking order, and carries messages
 * to the CWnd objects behind them. One mutex guards the entries and the order lists; a second
 * guards the observer and the wrong-thread reporter, which are called with neither held here.
 * deliver is the path a message takes: look up the entry, check the calling thread, tell the
 * observer, remember the message for currentMessage, then call the object's WindowProc. Handlers
 * may add or remove windows, so that call runs outside the table lock.
 */
#include "WindowManager.h"

#include "MfcTesting.h"
#include "MfcWindows.h"
#include "MfcWnd.h"

#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace outside::mfc::detail {
namespace {

struct Table {
    std::mutex mutex;
    // An entry keeps its address while other windows come and go, so a pointer from findWindow
    // stays good until removeWindow takes that handle out.
    std::map<HWND, std::unique_ptr<WindowEntry>> windows;
    std::vector<HWND> topLevel; // every thread's, topmost first
    std::uintptr_t nextHandle = 0x10000;
};

Table& table()
{
    static auto* instance = new Table; // never destroyed: windows may outlive static destruction
    return *instance;
}

struct Hooks {
    std::mutex mutex;
    std::shared_ptr<MessageObserver> observer;
    std::shared_ptr<WrongThreadReporter> reporter;
};

Hooks& hooks()
{
    static auto* instance = new Hooks;
    return *instance;
}

// Points at a local of the innermost deliver running on this thread, so it is null outside message
// handling and must not be kept after the handler returns.
thread_local const MSG* t_current = nullptr;

} // namespace

// A parent named in the entry must already be in the table, because at() throws otherwise. Handles
// only count upwards, 0x10000 then 0x10002, so the handle of a removed window does not come to
// name a newer one.
HWND addWindow(WindowEntry entry)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const HWND handle = reinterpret_cast<HWND>(t.nextHandle);
    t.nextHandle += 2;
    entry.handle = handle;
    const HWND parent = entry.parent;
    t.windows.emplace(handle, std::make_unique<WindowEntry>(std::move(entry)));
    if (parent == nullptr) {
        t.topLevel.insert(t.topLevel.begin(), handle);
    } else {
        auto& siblings = t.windows.at(parent)->children;
        siblings.insert(siblings.begin(), handle); // the newest on top
    }
    return handle;
}

WindowEntry* findWindow(HWND handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.windows.find(handle);
    return found == t.windows.end() ? nullptr : found->second.get();
}

std::uint32_t getWindowThread(HWND handle)
{
    // Read under the lock: the window's own thread may remove it meanwhile.
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.windows.find(handle);
    return found == t.windows.end() ? 0 : found->second->threadId;
}

// Takes the window out of the table and out of its sibling list, but leaves its children's entries
// alone; callers deal with those. An unknown handle changes nothing in the table.
void removeWindow(HWND handle)
{
    withdrawPlacement(handle);
    Table& t = table();
    // Declared before the lock, so it is destroyed after the mutex is released and the entry is
    // not freed while the table is held.
    std::unique_ptr<WindowEntry> gone;
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.windows.find(handle);
    if (found == t.windows.end()) {
        return;
    }
    gone = std::move(found->second);
    t.windows.erase(found);
    std::vector<HWND>* siblings = &t.topLevel;
    if (gone->parent != nullptr) {
        const auto parent = t.windows.find(gone->parent);
        // The parent may be gone already: CWnd's destructor removes a window before its children,
        // and then there is no sibling list left to tidy.
        siblings = parent == t.windows.end() ? nullptr : &parent->second->children;
    }
    if (siblings != nullptr) {
        siblings->erase(std::remove(siblings->begin(), siblings->end(), handle), siblings->end());
    }
}

std::vector<HWND> topLevelWindows()
{
    const std::uint32_t self = win::getCurrentThreadIdentifier();
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<HWND> own;
    for (HWND handle : t.topLevel) {
        if (t.windows.at(handle)->threadId == self) {
            own.push_back(handle);
        }
    }
    return own;
}

// Returns a copy, topmost first and with the window itself in it, so the caller can walk it while
// handlers reorder or remove windows. For a top-level window it holds other threads' windows too.
std::vector<HWND> siblingsOf(const WindowEntry& entry)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (entry.parent == nullptr) {
        return t.topLevel;
    }
    return t.windows.at(entry.parent)->children;
}

// Takes the window out of its siblings and puts it back at the new place. With A, B, C on the
// list, moving C after A gives A, C, B. A handle that is not among the siblings puts the window on
// top. The result is false when the order comes out as it was.
bool moveInZOrder(const WindowEntry& entry, HWND insertAfter)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<HWND>& siblings = entry.parent == nullptr ? t.topLevel : t.windows.at(entry.parent)->children;
    const std::vector<HWND> before = siblings;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), entry.handle), siblings.end());
    if (insertAfter == HWND_TOP) {
        siblings.insert(siblings.begin(), entry.handle);
    } else if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(entry.handle);
    } else {
        const auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, entry.handle);
    }
    return siblings != before;
}

bool onWindowThread(const WindowEntry& entry)
{
    return entry.threadId == win::getCurrentThreadIdentifier();
}

bool checkThread(const WindowEntry& entry, const char* operation)
{
    if (onWindowThread(entry)) {
        return true;
    }
    reportWrongThread(operation);
    return false;
}

const MSG* currentMessage()
{
    return t_current;
}

// An unknown window or a call from another thread gives 0 and runs no handler; the latter is also
// reported. A WindowProc that itself answers 0 looks the same to the caller.
LRESULT deliver(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !checkThread(*entry, "SendMessage")) {
        return 0;
    }
    CWnd* object = entry->object;
    observe(handle, message, wParam, lParam);
    MSG current;
    current.hwnd = handle;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    current.time = tickCount();
    const MSG* previous = t_current;
    t_current = &current;
    // Puts the outer message back when the handler returns or throws, so that after a nested
    // SendMessage the outer handler's Default still sees its own message.
    struct Restore {
        const MSG* previous;
        ~Restore() { t_current = previous; }
    } restore { previous };
    return object->WindowProc(message, wParam, lParam);
}

void observe(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer is copied under the lock and called outside it. The observer can thus
    // replace itself without a deadlock, and stays alive until this call ends.
    std::shared_ptr<MessageObserver> observer;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        observer = hooks().observer;
    }
    if (observer && *observer) {
        (*observer)(handle, message, wParam, lParam);
    }
}

void reportWrongThread(const char* operation)
{
    std::shared_ptr<WrongThreadReporter> reporter;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        reporter = hooks().reporter;
    }
    if (reporter && *reporter) {
        (*reporter)(operation);
        return;
    }
    std::fprintf(stderr, "window stand-in: %s called on a thread that does not own the window\n", operation);
}

std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

DWORD tickCount()
{
    // The cast keeps the low bits of the millisecond count, so a 32-bit value wraps after about
    // 49.7 days; compare times by subtracting.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
}

} // namespace outside::mfc::detail

namespace outside::mfc {

void setMessageObserver(MessageObserver observer)
{
    // An empty function is stored as null, which turns observing off.
    auto shared = observer ? std::make_shared<MessageObserver>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> lock(detail::hooks().mutex);
    detail::hooks().observer = std::move(shared);
}

void setWrongThreadReporter(WrongThreadReporter reporter)
{
    auto shared = reporter ? std::make_shared<WrongThreadReporter>(std::move(reporter)) : nullptr;
    std::lock_guard<std::mutex> lock(detail::hooks().mutex);
    detail::hooks().reporter = std::move(shared);
}

HWND GetWindow(HWND window, UINT command)
{
    detail::Table& t = detail::table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.windows.find(window);
    if (found == t.windows.end()) {
        return nullptr;
    }
    const detail::WindowEntry& entry = *found->second;
    if (command == GW_CHILD) {
        return entry.children.empty() ? nullptr : entry.children.front();
    }
    // Next means one step down the stacking order and previous one step up, since the lists run
    // from the topmost window. Either gives null at its end of the list.
    const std::vector<HWND>& siblings = entry.parent == nullptr ? t.topLevel : t.windows.at(entry.parent)->children;
    const auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace outside::mfc
