// The keyboard layout (a fixed US layout), key translation and key state,
// and the system metrics and monitors from the platform's display
// description.

#include "WindowManager.h"

#include "MfcInput.h"
#include "MfcWindows.h"

#include "NativeWindows.h"
#include "WinDisplayInfo.h"
#include "WinKeyState.h"

#include <algorithm>
#include <optional>

namespace outside::mfc {
namespace {

// Turns key presses into characters and back through one fixed table, and answers key state,
// metric and monitor queries from what the win layer reports. TranslateMessage asks typedBy for
// the character under the modifiers held now and hands it to detail::postNext for the thread's
// next look; VkKeyScan searches the same table the other way. Monitors have no stored handles:
// monitorRects lays them out afresh on each call, and a handle is the one-based position in that
// layout, so MonitorFromPoint and GetMonitorInfo agree as long as the display description keeps
// its order.
struct Key {
    UINT virtualKey;
    char16_t plain; // 0: types nothing
    // 0 where Shift leaves the key without a character, as on the keypad digits; typedBy turns
    // that into nullopt.
    char16_t shifted;
};

// Main keys before the keypad, so that a character typed by both is found
// on the main keys, as the platform does.
constexpr Key usLayout[] = {
    { VK_BACK, 8, 8 },
    { VK_TAB, 9, 9 },
    { VK_RETURN, 13, 13 },
    { VK_ESCAPE, 27, 27 },
    { VK_SPACE, u' ', u' ' },
    { '0', u'0', u')' },
    { '1', u'1', u'!' },
    { '2', u'2', u'@' },
    { '3', u'3', u'#' },
    { '4', u'4', u'$' },
    { '5', u'5', u'%' },
    { '6', u'6', u'^' },
    { '7', u'7', u'&' },
    { '8', u'8', u'*' },
    { '9', u'9', u'(' },
    { 0xBA, u';', u':' },
    { 0xBB, u'=', u'+' },
    { 0xBC, u',', u'<' },
    { 0xBD, u'-', u'_' },
    { 0xBE, u'.', u'>' },
    { 0xBF, u'/', u'?' },
    { 0xC0, u'`', u'~' },
    { 0xDB, u'[', u'{' },
    { 0xDC, u'\\', u'|' },
    { 0xDD, u']', u'}' },
    { 0xDE, u'\'', u'"' },
    { 0x60, u'0', 0 },
    { 0x61, u'1', 0 },
    { 0x62, u'2', 0 },
    { 0x63, u'3', 0 },
    { 0x64, u'4', 0 },
    { 0x65, u'5', 0 },
    { 0x66, u'6', 0 },
    { 0x67, u'7', 0 },
    { 0x68, u'8', 0 },
    { 0x69, u'9', 0 },
    { 0x6A, u'*', u'*' },
    { 0x6B, u'+', u'+' },
    { 0x6D, u'-', u'-' },
    { 0x6E, u'.', 0 },
    { 0x6F, u'/', u'/' },
};

bool isDown(UINT virtualKey)
{
    return (win::getKeyState(static_cast<int>(virtualKey)) & win::keyDownBit) != 0;
}

// What the key types with the modifiers held now; nullopt for nothing.
std::optional<char16_t> typedBy(UINT key)
{
    const bool shift = isDown(VK_SHIFT);
    // Ctrl together with Alt skips this branch, and the key types as it would without either. With
    // Ctrl alone a letter gives its control character whatever Shift does: C gives 67 - 65 + 1 =
    // 3.
    if (isDown(VK_CONTROL) && !isDown(VK_MENU)) {
        if (key >= 'A' && key <= 'Z') {
            return static_cast<char16_t>(key - 'A' + 1);
        }
        switch (key) {
        case VK_BACK:
            return char16_t { 0x7F };
        case VK_RETURN:
            return char16_t { 10 };
        case VK_ESCAPE:
            return char16_t { 27 };
        case VK_SPACE:
            return u' ';
        default:
            return std::nullopt;
        }
    }
    // Letters are not in usLayout, because their virtual keys are the capital letters' own codes.
    // Shift alone picks the case; Caps Lock is not consulted.
    if (key >= 'A' && key <= 'Z') {
        return static_cast<char16_t>(shift ? key : key - 'A' + 'a');
    }
    for (const Key& k : usLayout) {
        if (k.virtualKey == key) {
            const char16_t c = shift ? k.shifted : k.plain;
            return c == 0 ? std::nullopt : std::optional(c);
        }
    }
    return std::nullopt;
}

// Down becomes -128, which is 0xFF80 in 16 bits, so a caller that tests for a negative value and
// one that masks 0x8000 both see it. No other bit of the state is passed on.
std::int16_t keyState(std::uint16_t state)
{
    return (state & win::keyDownBit) != 0 ? static_cast<std::int16_t>(-128) : 0;
}

// The monitors side by side from the origin, tops aligned.
std::vector<RECT> monitorRects(const win::DisplayDescription& description)
{
    // Right edges are exclusive, so neighbours share no pixel: widths of 1920 and 1280 give 0 to
    // 1920 and 1920 to 3200.
    std::vector<RECT> rects;
    LONG left = 0;
    for (const win::MonitorDescription& m : description.monitors) {
        rects.push_back(RECT { left, 0, left + m.widthPixels, m.heightPixels });
        left += m.widthPixels;
    }
    return rects;
}

// Zero inside the rectangle. The right and bottom edges already lie outside it, hence the + 1:
// with right at 1920, x = 1919 gives 0 and x = 1920 gives 1. Squares are enough to compare
// distances.
LONG distanceSquared(const RECT& r, POINT p)
{
    const LONG dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    const LONG dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

} // namespace

// The message does not carry the modifiers, which are read during the call, so translate it before
// taking the next one. TRUE means that a character message was made; the key message itself stays
// unchanged and still has to be dispatched.
BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    const std::optional<char16_t> typed = typedBy(static_cast<UINT>(msg->wParam));
    if (!typed) {
        return FALSE;
    }
    // A desktop types its text itself, in its own keyboard layout; only the
    // control characters come from the keys.
    if (display::deliversTypedText() && *typed >= 0x20 && *typed != 0x7F) {
        return FALSE;
    }
    MSG character = *msg;
    character.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    character.wParam = *typed;
    // peekNext looks here before the posted queue, so the character arrives ahead of any later
    // key.
    detail::postNext(character);
    return TRUE;
}

// The low byte of the result is the virtual key and the high byte the modifiers, 1 for Shift and 2
// for Ctrl; -1 means that no key types the character. For example, u'!' gives 0x100 | 0x31 =
// 0x131.
std::int16_t VkKeyScan(char16_t character)
{
    if (character >= u'a' && character <= u'z') {
        return static_cast<std::int16_t>(character - u'a' + 'A');
    }
    if (character >= u'A' && character <= u'Z') {
        return static_cast<std::int16_t>(0x100 | character);
    }
    // Has to come before the table search: the keypad digits hold 0 as their shifted character and
    // would match.
    if (character == 0) {
        return -1;
    }
    for (const Key& k : usLayout) {
        if (k.plain == character) {
            return static_cast<std::int16_t>(k.virtualKey);
        }
        if (k.shifted == character) {
            return static_cast<std::int16_t>(0x100 | k.virtualKey);
        }
    }
    // Characters 8, 9 and 13 have already matched Backspace, Tab and Enter in the table, without
    // Ctrl. Of the rest, 3 gives 0x200 | 0x43 = 0x243.
    if (character >= 1 && character <= 26) {
        return static_cast<std::int16_t>(0x200 | (character - 1 + 'A')); // Ctrl and a letter
    }
    return -1;
}

std::int16_t GetKeyState(int virtualKey)
{
    return keyState(win::getKeyState(virtualKey));
}

std::int16_t GetAsyncKeyState(int virtualKey)
{
    return keyState(win::getAsyncKeyState(virtualKey));
}

int GetSystemMetrics(int index)
{
    using win::SystemMetric;
    switch (index) {
    case SM_CXSCREEN:
        return win::getSystemMetric(SystemMetric::ScreenWidth);
    case SM_CYSCREEN:
        return win::getSystemMetric(SystemMetric::ScreenHeight);
    case SM_CYCAPTION:
        return win::getSystemMetric(SystemMetric::CaptionHeight);
    case SM_CXBORDER:
    case SM_CYBORDER:
        return win::getSystemMetric(SystemMetric::BorderHeight);
    case SM_CXDLGFRAME:
        return win::getSystemMetric(SystemMetric::DialogFrameWidth);
    case SM_CYDLGFRAME:
        return win::getSystemMetric(SystemMetric::DialogFrameHeight);
    case SM_CYFULLSCREEN:
        return win::getSystemMetric(SystemMetric::FullScreenHeight);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        const std::vector<RECT> rects = monitorRects(win::getDisplayDescription());
        // The layout starts at the origin, so the largest right and bottom edges are the size:
        // 1920 x 1080 beside 1280 x 1024 gives 3200 by 1080, and no monitors give 0.
        LONG right = 0;
        LONG bottom = 0;
        for (const RECT& r : rects) {
            right = std::max(right, r.right);
            bottom = std::max(bottom, r.bottom);
        }
        return index == SM_CXVIRTUALSCREEN ? right : bottom;
    }
    case SM_CMONITORS:
        return static_cast<int>(win::getDisplayDescription().monitors.size());
    default:
        return 0;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const std::vector<RECT> rects = monitorRects(win::getDisplayDescription());
    if (rects.empty()) {
        return nullptr;
    }
    // The strict comparison below keeps the earlier of two equally near monitors. A monitor that
    // contains the point is returned at once, so the flags matter only for points outside them
    // all.
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (distanceSquared(rects[i], point) == 0) {
            return reinterpret_cast<HMONITOR>(i + 1);
        }
        if (distanceSquared(rects[i], point) < distanceSquared(rects[nearest], point)) {
            nearest = i;
        }
    }
    switch (flags) {
    case MONITOR_DEFAULTTONEAREST:
        return reinterpret_cast<HMONITOR>(nearest + 1);
    case MONITOR_DEFAULTTOPRIMARY:
        return reinterpret_cast<HMONITOR>(std::uintptr_t { 1 });
    default:
        return nullptr;
    }
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    const win::DisplayDescription description = win::getDisplayDescription();
    const std::vector<RECT> rects = monitorRects(description);
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    // Handles count from one, so 0 is the null handle, and the upper bound includes the size
    // itself.
    if (info == nullptr || index == 0 || index > rects.size()) {
        return FALSE;
    }
    info->rcMonitor = rects[index - 1];
    info->rcWork = info->rcMonitor;
    info->dwFlags = 0;
    if (index == 1) {
        // The first monitor alone carries the task bar: a height of 1080 with a bar of 40 leaves a
        // work area down to 1040. The max keeps the bottom from rising above the top when the bar
        // is taller than the monitor.
        info->rcWork.bottom = std::max(info->rcWork.top, info->rcWork.bottom - description.taskBarHeight);
        info->dwFlags = MONITORINFOF_PRIMARY;
    }
    return TRUE;
}

} // namespace outside::mfc
