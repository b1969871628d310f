#pragma once

// The input record's entries for the back ends (PointerInput.cpp): the
// headless injection and the SDL2 back end's translation hand their events
// over through the same functions, so that both reach the window layer alike.

#include "PointerInput.h"

namespace outside::display::detail {

// Hands the event to the installed handler, at the pointer's recorded place.
void deliverInput(InputEvent event);
// The user moved the pointer there: recorded, and a pointer move handed over.
void movePointerTo(ScreenPoint to);
// Records a key going down or up; true when it was down before.
bool recordKey(std::int32_t virtualKey, bool down);

} // namespace outside::display::detail
