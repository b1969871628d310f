#pragma once

// What the user does with the pointer, the keyboard and the input method,
// as the back end sees it, and the pointer's shape and place on the screens.
//
// The back end turns native input into InputEvents and hands them to the
// one installed handler (the window stand-in installs it and turns them
// into window messages). The headless back end has no native input: tests
// inject it with the functions of namespace headless, which behave as a
// user would (a key held down repeats, a click is a press and a release at
// the pointer). Events are handed over on the injecting thread, without any
// lock of this library held; inject on the thread that owns the windows, as
// a native event loop would deliver.
//
// Coordinates are screen coordinates: the displays side by side, display 0
// at the origin and each next one to the right of the one before, tops
// aligned.
//
// The pointer's shape, visibility and place are recorded here: the window
// stand-in sets the shape, hides the pointer and warps it; the headless
// back end keeps the record for tests. Safe from any thread.

#include "DisplayExport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside::display {

enum class MouseButton { left, right, middle };

// The pointer shapes a window can ask for.
enum class PointerShape {
    arrow,
    iBeam,
    wait,
    cross,
    upArrow,
    sizeNwse,
    sizeNesw,
    sizeWe,
    sizeNs,
    sizeAll,
    hand,
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct InputEvent {
    enum class Kind {
        pointerMoved, // to position
        buttonPressed, // button, at position
        buttonReleased,
        wheel, // wheelDelta at position
        keyPressed, // virtualKey; repeat when the key was already down (auto-repeat)
        keyReleased,
        character, // one UTF-16 unit of typed text (a surrogate pair comes as two events)
        compositionStarted, // the input method begins composing
        compositionChanged, // text: the composing text, or the result when result
        compositionEnded,
        focusGained, // the program's native window gained or lost the keyboard focus
        focusLost,
        closeRequested, // the user closed the native window of window (null: the whole program)
        exposed, // the desktop lost what a native window showed: everything is to be drawn again
    };
    Kind kind = Kind::pointerMoved;
    ScreenPoint position; // where the pointer is
    MouseButton button = MouseButton::left;
    std::int32_t wheelDelta = 0; // multiples of 120, positive away from the user
    std::int32_t virtualKey = 0;
    bool repeat = false;
    char16_t character = 0;
    std::u16string text;
    bool result = false;
    const void* window = nullptr; // closeRequested: the window layer's handle
    std::chrono::steady_clock::time_point time;
};

using InputHandler = std::function<void(const InputEvent&)>;

// Installs the receiver of every input event; an empty handler drops them.
OUTSIDE_DISPLAY_API void setInputHandler(InputHandler handler);

// The pointer.
OUTSIDE_DISPLAY_API ScreenPoint getPointerPosition();
// Moves the pointer as a program does: the warp is recorded, and the move
// reaches the handler as a pointer move, as the platform reports it.
OUTSIDE_DISPLAY_API void warpPointer(ScreenPoint to);
// The shape shown; nullopt hides the pointer.
OUTSIDE_DISPLAY_API void setPointerShape(std::optional<PointerShape> shape);
OUTSIDE_DISPLAY_API std::optional<PointerShape> getPointerShape();

namespace headless {

// The user moves the pointer.
OUTSIDE_DISPLAY_API void injectMove(ScreenPoint to);
// The user clicks clicks times at the pointer (each a press and a release).
OUTSIDE_DISPLAY_API void injectClick(MouseButton button, int clicks = 1);
OUTSIDE_DISPLAY_API void injectButton(MouseButton button, bool pressed);
// Wheel notches at the pointer, positive away from the user.
OUTSIDE_DISPLAY_API void injectWheel(int steps);
// The user holds the key down for count presses (the first, then the
// auto-repeats); a key still down from before repeats from the first.
OUTSIDE_DISPLAY_API void injectKeyDown(std::int32_t virtualKey, int count = 1);
OUTSIDE_DISPLAY_API void injectKeyUp(std::int32_t virtualKey);
// Down (count presses) and up.
OUTSIDE_DISPLAY_API void injectKey(std::int32_t virtualKey, int count = 1);
// Typed text without keys, as an on-screen keyboard gives it: one
// character event per UTF-16 unit. Invalid UTF-8 bytes become U+FFFD.
OUTSIDE_DISPLAY_API void injectText(std::string_view utf8);
// An input method composes: start, one change per step, the result, end.
OUTSIDE_DISPLAY_API void injectComposition(const std::vector<std::string>& steps, std::string_view resultUtf8);
// The program's native window gains or loses the keyboard focus.
OUTSIDE_DISPLAY_API void injectFocus(bool gained);

// What the program did with the pointer since the last reset.
OUTSIDE_DISPLAY_API std::vector<ScreenPoint> getPointerWarps();
// Every shape set, a hidden pointer as nullopt.
OUTSIDE_DISPLAY_API std::vector<std::optional<PointerShape>> getPointerShapeHistory();
// The keys the user holds down now.
OUTSIDE_DISPLAY_API std::vector<std::int32_t> getKeysDown();
// Pointer at the origin with the arrow shown, nothing recorded, no key or
// button held.
OUTSIDE_DISPLAY_API void resetInput();

} // namespace headless

// UTF-8 to UTF-16 units (invalid bytes give U+FFFD each).
OUTSIDE_DISPLAY_API std::u16string utf16FromUtf8(std::string_view utf8);

} // namespace outside::display
