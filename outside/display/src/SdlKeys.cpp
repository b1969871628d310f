#include "SdlKeys.h"

namespace outside::display::sdl {
namespace {

struct KeyCode {
    SDL_Keycode symbol;
    std::int32_t virtualKey;
};

constexpr KeyCode keys[] = {
    { SDLK_BACKSPACE, 0x08 },
    { SDLK_TAB, 0x09 },
    { SDLK_RETURN, 0x0D },
    { SDLK_KP_ENTER, 0x0D },
    { SDLK_LSHIFT, 0x10 },
    { SDLK_RSHIFT, 0x10 },
    { SDLK_LCTRL, 0x11 },
    { SDLK_RCTRL, 0x11 },
    { SDLK_LALT, 0x12 },
    { SDLK_RALT, 0x12 },
    { SDLK_PAUSE, 0x13 },
    { SDLK_CAPSLOCK, 0x14 },
    { SDLK_ESCAPE, 0x1B },
    { SDLK_SPACE, 0x20 },
    { SDLK_PAGEUP, 0x21 },
    { SDLK_PAGEDOWN, 0x22 },
    { SDLK_END, 0x23 },
    { SDLK_HOME, 0x24 },
    { SDLK_LEFT, 0x25 },
    { SDLK_UP, 0x26 },
    { SDLK_RIGHT, 0x27 },
    { SDLK_DOWN, 0x28 },
    { SDLK_PRINTSCREEN, 0x2C },
    { SDLK_INSERT, 0x2D },
    { SDLK_DELETE, 0x2E },
    { SDLK_LGUI, 0x5B },
    { SDLK_RGUI, 0x5C },
    { SDLK_APPLICATION, 0x5D },
    { SDLK_KP_0, 0x60 },
    { SDLK_KP_1, 0x61 },
    { SDLK_KP_2, 0x62 },
    { SDLK_KP_3, 0x63 },
    { SDLK_KP_4, 0x64 },
    { SDLK_KP_5, 0x65 },
    { SDLK_KP_6, 0x66 },
    { SDLK_KP_7, 0x67 },
    { SDLK_KP_8, 0x68 },
    { SDLK_KP_9, 0x69 },
    { SDLK_KP_MULTIPLY, 0x6A },
    { SDLK_KP_PLUS, 0x6B },
    { SDLK_KP_MINUS, 0x6D },
    { SDLK_KP_PERIOD, 0x6E },
    { SDLK_KP_DIVIDE, 0x6F },
    { SDLK_NUMLOCKCLEAR, 0x90 },
    { SDLK_SCROLLLOCK, 0x91 },
    { SDLK_SEMICOLON, 0xBA },
    { SDLK_EQUALS, 0xBB },
    { SDLK_COMMA, 0xBC },
    { SDLK_MINUS, 0xBD },
    { SDLK_PERIOD, 0xBE },
    { SDLK_SLASH, 0xBF },
    { SDLK_BACKQUOTE, 0xC0 },
    { SDLK_LEFTBRACKET, 0xDB },
    { SDLK_BACKSLASH, 0xDC },
    { SDLK_RIGHTBRACKET, 0xDD },
    { SDLK_QUOTE, 0xDE },
};

// The punctuation keys by their place on a US keyboard.
struct KeyPlace {
    SDL_Scancode place;
    std::int32_t virtualKey;
};

constexpr KeyPlace places[] = {
    { SDL_SCANCODE_SEMICOLON, 0xBA },
    { SDL_SCANCODE_EQUALS, 0xBB },
    { SDL_SCANCODE_COMMA, 0xBC },
    { SDL_SCANCODE_MINUS, 0xBD },
    { SDL_SCANCODE_PERIOD, 0xBE },
    { SDL_SCANCODE_SLASH, 0xBF },
    { SDL_SCANCODE_GRAVE, 0xC0 },
    { SDL_SCANCODE_LEFTBRACKET, 0xDB },
    { SDL_SCANCODE_BACKSLASH, 0xDC },
    { SDL_SCANCODE_RIGHTBRACKET, 0xDD },
    { SDL_SCANCODE_APOSTROPHE, 0xDE },
};

} // namespace

std::int32_t virtualKeyFromSdl(SDL_Keycode symbol, SDL_Scancode place)
{
    if (symbol >= SDLK_a && symbol <= SDLK_z) {
        return 'A' + (symbol - SDLK_a);
    }
    if (symbol >= SDLK_0 && symbol <= SDLK_9) {
        return '0' + (symbol - SDLK_0);
    }
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12) {
        return 0x70 + (symbol - SDLK_F1);
    }
    for (const KeyCode& k : keys) {
        if (k.symbol == symbol) {
            return k.virtualKey;
        }
    }
    // A key the layout gives a symbol of its own (a letter with an accent,
    // a currency sign): known by where it sits.
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
        return 'A' + (place - SDL_SCANCODE_A);
    }
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
        return '1' + (place - SDL_SCANCODE_1);
    }
    if (place == SDL_SCANCODE_0) {
        return '0';
    }
    for (const KeyPlace& k : places) {
        if (k.place == place) {
            return k.virtualKey;
        }
    }
    return 0;
}

} // namespace outside::display::sdl
