#pragma once

// On X11, SDL wakes a thread waiting for events by sending an X event to
// one of the program's native windows (the newest one). A wake pushed from
// another thread just as that window is destroyed (a box closing) sends to
// a window that is gone, which X reports as an error. So the back end's
// pushes of events and its destruction of native windows take turns: a
// push is sent whole before a window goes, and a window that has gone is no
// longer one SDL picks.

#include <SDL.h>

namespace outside::display::sdl {

// SDL_PushEvent; any thread.
int pushEvent(SDL_Event& event);
// SDL_DestroyWindow; the user-interface thread.
void destroyWindow(SDL_Window* window);

} // namespace outside::display::sdl
