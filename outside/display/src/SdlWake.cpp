// Event pushes and native window destruction taking turns.
#include "SdlWake.h"

#include <mutex>

namespace outside::display::sdl {
namespace {

// Recursive: the user-interface thread pushes events too, and a push may
// come back through a message posted while a window goes.
std::recursive_mutex& turns()
{
    static auto* const instance = new std::recursive_mutex; // never destroyed: other threads may still wake at exit
    return *instance;
}

} // namespace

int pushEvent(SDL_Event& event)
{
    std::lock_guard lock(turns());
    return SDL_PushEvent(&event);
}

void destroyWindow(SDL_Window* window)
{
    std::lock_guard lock(turns());
    SDL_DestroyWindow(window);
}

} // namespace outside::display::sdl
