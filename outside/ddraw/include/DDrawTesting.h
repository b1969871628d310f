#pragma once

// Failure injection for the DirectDraw stand-in, so that the failure paths
// of its callers can be tested. Process-wide; safe from any thread.

#include "DDraw.h"

namespace outside::ddraw {

enum class Call {
    Enumerate, // DirectDrawEnumerateExA
    Create, // DirectDrawCreateEx
    CooperativeLevel,
    CreatePrimaryVideo, // CreateSurface of a primary surface in video memory (or either)
    CreatePrimarySystem,
    CreateOffscreenVideo, // also tried first when either memory will do
    CreateOffscreenSystem,
    Lock, // fails as if the blitter were still busy with the surface
    ColourFill,
    Blit, // copies and stretches
};

// The next `times` calls of the kind fail (times < 0: every call until
// cleared).
OUTSIDE_DDRAW_API void failNext(Call call, int times = 1);
OUTSIDE_DDRAW_API void clearFailures();

// Marks a surface lost, as a change of display mode would: it refuses
// locks and blits until its owner creates a new one.
OUTSIDE_DDRAW_API void loseSurface(IDirectDrawSurface7* surface);

} // namespace outside::ddraw
