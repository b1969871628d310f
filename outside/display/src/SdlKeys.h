#pragma once

// The desktop's keys as the platform's virtual-key codes.

#include <SDL.h>

#include <cstdint>

namespace outside::display::sdl {

// The virtual-key code of a key: by its symbol (what the keyboard layout
// makes of it), else by its place on a US keyboard; 0 for a key the
// platform has no code for.
std::int32_t virtualKeyFromSdl(SDL_Keycode symbol, SDL_Scancode place);

// The virtual keys of the modifiers and the modifier bits that tell them.
struct ModifierKey {
    std::int32_t virtualKey;
    std::uint16_t mask;
};
inline constexpr ModifierKey modifierKeys[] = {
    { 0x10, KMOD_SHIFT },
    { 0x11, KMOD_CTRL },
    { 0x12, KMOD_ALT },
};

} // namespace outside::display::sdl
