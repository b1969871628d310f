// The paint cycle: what is invalid, and the order in which the pending
// non-client paint, erase and paint reach the windows (parents before
// children, lower siblings before upper ones, visible windows only).

#include "WindowManager.h"

#include "MfcWnd.h"

#include <algorithm>

namespace outside::mfc::detail {
namespace {

// Enough for any tree; stops a handler that invalidates itself on every
// paint from holding the thread for ever.
constexpr int maximumPaintSteps = 100000;

// Moves the client rectangle to a zero origin, the coordinates updateRect is kept in: {10, 30,
// 210, 130} becomes {0, 0, 200, 100}.
RECT clientArea(const WindowEntry& entry)
{
    return RECT { 0, 0, entry.client.right - entry.client.left, entry.client.bottom - entry.client.top };
}

// Gives the bounding box, which may cover ground neither rectangle had: {0, 0, 10, 10} and {50,
// 50, 60, 60} give {0, 0, 60, 60}.
RECT unite(const RECT& a, const RECT& b)
{
    return RECT { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

bool isEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// A pending erase alone does not count; it waits until part of the client area is invalid too.
bool wantsPaint(const WindowEntry& entry)
{
    return entry.framePending || entry.clientPending;
}

// The first window of the subtree (or of this thread's windows when root
// is null) that wants painting, in painting order.
WindowEntry* firstToPaint(WindowEntry* entry)
{
    // A hidden window ends the search for its whole subtree, whatever its children have pending.
    if (entry == nullptr || !entry->visible) {
        return nullptr;
    }
    if (wantsPaint(*entry)) {
        return entry;
    }
    // Children are listed topmost first, so the reverse walk reaches the lowest sibling first.
    for (auto it = entry->children.rbegin(); it != entry->children.rend(); ++it) {
        if (WindowEntry* found = firstToPaint(findWindow(*it))) {
            return found;
        }
    }
    return nullptr;
}

WindowEntry* firstToPaintAnywhere()
{
    const std::vector<HWND> tops = topLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (WindowEntry* found = firstToPaint(findWindow(*it))) {
            return found;
        }
    }
    return nullptr;
}

// The window's handle value doubles as its device context, so nothing is allocated here.
HDC contextOf(HWND handle)
{
    return reinterpret_cast<HDC>(handle);
}

// Sends what comes before the paint of one window; true with the WM_PAINT
// in out when the paint itself is due.
bool paintStep(WindowEntry& entry, MSG& out)
{
    // Copied because a handler may destroy the window, and entry must not be touched after a send.
    const HWND handle = entry.handle;
    if (entry.framePending) {
        // Cleared before the send, so that an invalidation made by the handler stays pending for a
        // later step.
        entry.framePending = false;
        deliver(handle, WM_NCPAINT, 1, 0);
        return false;
    }
    if (entry.erasePending && entry.clientPending) {
        entry.erasePending = false;
        const LRESULT erased = deliver(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(contextOf(handle)), 0);
        if (WindowEntry* e = findWindow(handle)) {
            e->eraseRefused = erased == 0;
        }
        return false;
    }
    entry.erasePending = false;
    if (!entry.clientPending) {
        return false;
    }
    // clientPending stays set here; only beginPaint or a covering validate clears it, so a paint
    // that is not handled is offered again.
    out = MSG {};
    out.hwnd = handle;
    out.message = WM_PAINT;
    out.time = tickCount();
    return true;
}

} // namespace

void invalidate(WindowEntry& entry, bool frame, bool erase, const RECT* clientRect, bool children)
{
    if (!isVisible(entry)) {
        return;
    }
    if (frame) {
        entry.framePending = true;
    }
    const RECT area = clientArea(entry);
    RECT part = area;
    // Clips to the client area: in one of 200 by 100, {150, 50, 250, 150} becomes {150, 50, 200,
    // 100}. A rectangle wholly outside becomes empty and marks nothing.
    if (clientRect != nullptr) {
        part = RECT { std::max(clientRect->left, area.left), std::max(clientRect->top, area.top),
            std::min(clientRect->right, area.right), std::min(clientRect->bottom, area.bottom) };
    }
    if (!isEmpty(part)) {
        // Without a pending paint the old updateRect means nothing, so it is replaced rather than
        // united.
        entry.updateRect = entry.clientPending ? unite(entry.updateRect, part) : part;
        entry.clientPending = true;
        // The flag is only ever raised here: a later call without erase does not cancel an erase
        // already asked for.
        if (erase) {
            entry.erasePending = true;
        }
    }
    if (children) {
        // Children are invalidated whole, frame included, even when clientRect names just a part
        // of the parent.
        for (HWND child : entry.children) {
            if (WindowEntry* c = findWindow(child)) {
                invalidate(*c, true, erase, nullptr, true);
            }
        }
    }
}

void invalidateFrame(WindowEntry& entry)
{
    if (isVisible(entry)) {
        entry.framePending = true;
    }
}

void invalidateEverything()
{
    for (HWND top : topLevelWindows()) {
        if (WindowEntry* entry = findWindow(top)) {
            invalidate(*entry, true, true, nullptr, true);
        }
    }
}

void validate(WindowEntry& entry, const RECT* clientRect)
{
    if (!entry.clientPending) {
        return;
    }
    const RECT& u = entry.updateRect;
    // A rectangle that covers only part of the update region changes nothing: with {0, 0, 100,
    // 100} pending, validating {0, 0, 100, 50} leaves all of it pending.
    if (clientRect == nullptr
        || (clientRect->left <= u.left && clientRect->top <= u.top && clientRect->right >= u.right
            && clientRect->bottom >= u.bottom)) {
        entry.clientPending = false;
        entry.erasePending = false;
        entry.updateRect = RECT {};
    }
}

bool nextPaint(MSG& out, HWND windowFilter)
{
    for (int step = 0; step < maximumPaintSteps; ++step) {
        WindowEntry* entry = nullptr;
        if (windowFilter == nullptr) {
            // A filter picks that one window and not its descendants; its ancestors' visibility is
            // checked separately, since no walk from the top has done so.
            entry = firstToPaintAnywhere();
        } else if (WindowEntry* only = findWindow(windowFilter);
                   only != nullptr && isVisible(*only) && wantsPaint(*only)) {
            entry = only;
        }
        if (entry == nullptr) {
            return false;
        }
        // False means a frame or erase message went out, whose handler may have changed the tree,
        // so the search starts over.
        if (paintStep(*entry, out)) {
            return true;
        }
    }
    return false;
}

void updateNow(HWND handle)
{
    for (int step = 0; step < maximumPaintSteps; ++step) {
        WindowEntry* root = findWindow(handle);
        // firstToPaint looks at visibility from root downwards only, so hidden ancestors must be
        // ruled out here.
        if (root == nullptr || !isVisible(*root)) {
            return;
        }
        WindowEntry* entry = firstToPaint(root);
        if (entry == nullptr) {
            return;
        }
        MSG paint;
        if (paintStep(*entry, paint)) {
            deliver(paint.hwnd, WM_PAINT, 0, 0);
            if (WindowEntry* painted = findWindow(paint.hwnd); painted != nullptr && painted->clientPending) {
                // The window painted nothing (its handler never began a
                // paint): the loop delivers it again later.
                return;
            }
        }
    }
}

HDC beginPaint(HWND handle, PAINTSTRUCT* paint)
{
    WindowEntry* entry = findWindow(handle);
    if (entry == nullptr) {
        return nullptr;
    }
    // Covers an erase still pending when painting begins, for instance one requested after
    // paintStep gave out the WM_PAINT.
    if (entry->erasePending) {
        entry->erasePending = false;
        const LRESULT erased = deliver(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(contextOf(handle)), 0);
        if ((entry = findWindow(handle)) == nullptr) {
            return nullptr;
        }
        entry->eraseRefused = erased == 0;
    }
    if (paint != nullptr) {
        paint->hdc = contextOf(handle);
        paint->fErase = entry->eraseRefused ? TRUE : FALSE;
        // The update rectangle and the refused erase are reported before the lines below reset
        // them.
        paint->rcPaint = entry->clientPending ? entry->updateRect : RECT {};
    }
    // From here on the window counts as painted, even when paint is null; what the handler
    // invalidates afterwards starts a new update region.
    entry->clientPending = false;
    entry->eraseRefused = false;
    entry->updateRect = RECT {};
    return contextOf(handle);
}

} // namespace outside::mfc::detail
