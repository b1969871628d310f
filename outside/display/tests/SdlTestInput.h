#pragma once

// What the tests of the SDL2 back end share: starting it under SDL's dummy
// video driver on the calling thread, and the desktop's typed text, keys
// and clicks for a window, queued as SDL events.

#include "Display.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace sdltest {

// A real desktop and a real message box never come into a test.
inline void startSdl()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("WINVQ_DISPLAY", "sdl", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    bool failed = true;
    const std::string message = outside::display::startDisplays(&failed);
    ASSERT_FALSE(failed) << message;
    ASSERT_EQ(outside::display::getBackEndName(), "sdl");
}

inline void pushText(std::uint32_t window, const std::string& text)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    SDL_PushEvent(&e);
}

// A key pressed and released.
inline void pushKey(std::uint32_t window, SDL_Keycode key)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The left button pressed at (x, y) of the window; clicks 2 for a double click.
inline void pushClick(std::uint32_t window, int x, int y, int clicks = 1)
{
    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

} // namespace sdltest
