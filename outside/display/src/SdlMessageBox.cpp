#include "SdlMessageBox.h"

#include "WinMessageBox.h"

#include <cstdio>

namespace outside::display::sdl {

namespace win = outside::win;

MessageBoxLayout messageBoxLayout(std::uint32_t flags)
{
    constexpr std::uint32_t enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr std::uint32_t escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    MessageBoxLayout layout;
    switch (flags & 0xF) {
    case win::mbYesNo:
        // No Cancel to fall back on: closing the box says No, the safe answer.
        layout.buttons = { { enter, win::idYes, "Yes" }, { 0, win::idNo, "No" } };
        layout.closedAnswer = win::idNo;
        break;
    case win::mbYesNoCancel:
        layout.buttons = { { enter, win::idYes, "Yes" }, { 0, win::idNo, "No" }, { escape, win::idCancel, "Cancel" } };
        layout.closedAnswer = win::idCancel;
        break;
    case win::mbOkCancel:
        layout.buttons = { { enter, win::idOk, "OK" }, { escape, win::idCancel, "Cancel" } };
        layout.closedAnswer = win::idCancel;
        break;
    default:
        layout.buttons = { { enter | escape, win::idOk, "OK" } };
        layout.closedAnswer = win::idOk;
        break;
    }
    switch (flags & 0xF0) {
    case 0x10: // hand, stop
        layout.iconFlag = SDL_MESSAGEBOX_ERROR;
        break;
    case win::mbIconExclamation:
        layout.iconFlag = SDL_MESSAGEBOX_WARNING;
        break;
    case win::mbIconInformation:
        layout.iconFlag = SDL_MESSAGEBOX_INFORMATION;
        break;
    default:
        break;
    }
    return layout;
}

int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags)
{
    const MessageBoxLayout layout = messageBoxLayout(flags);
    SDL_MessageBoxData data {};
    data.flags = layout.iconFlag | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(layout.buttons.size());
    data.buttons = layout.buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(
            stderr, "[%s] %s\n(the message box cannot be shown: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        std::fflush(stderr);
        return layout.closedAnswer;
    }
    return chosen < 0 ? layout.closedAnswer : chosen;
}

} // namespace outside::display::sdl
