#pragma once

// Inside the DirectDraw stand-in: making its objects, and asking whether an
// injected failure is due.

#include "DDraw.h"
#include "DDrawTesting.h"

namespace outside::ddraw {

struct DDrawFactory {
    static IDirectDraw7* makeDirectDraw(std::uint32_t display) { return new IDirectDraw7(display); }
    static void lose(IDirectDrawSurface7& surface) { surface.m_lost = true; }
};

// True when the next call of this kind is to fail (and counts it).
bool shouldFail(Call call);

} // namespace outside::ddraw
