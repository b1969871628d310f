#pragma once

// The keyboard's modifier keys as the platform reports them: the state the
// user-interface thread's messages have reached (getKeyState) and the
// physical state at the moment of the call (getAsyncKeyState). Both answer
// with the high bit (0x8000) set while the key is down.
//
// Until the display stand-in feeds real key events, the keyboard is headless:
// every key is up until headless::setKeyDown presses it, and a pressed key
// is seen by both calls. Safe from any thread.

#include "WinExport.h"

#include <cstdint>

namespace outside::win {

// Virtual-key codes of the modifiers.
inline constexpr int vkShift = 0x10;
inline constexpr int vkControl = 0x11;
inline constexpr int vkMenu = 0x12; // Alt

inline constexpr std::uint16_t keyDownBit = 0x8000;

OUTSIDE_WIN_API std::uint16_t getKeyState(int virtualKey);
OUTSIDE_WIN_API std::uint16_t getAsyncKeyState(int virtualKey);

namespace headless {
OUTSIDE_WIN_API void setKeyDown(int virtualKey, bool down);
// Releases every key.
OUTSIDE_WIN_API void releaseAllKeys();
} // namespace headless

} // namespace outside::win
