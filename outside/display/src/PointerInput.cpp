// Input events and the pointer record; the headless back end's injection.
#include "PointerInput.h"

#include "DisplayBackEnd.h"
#include "InputDelivery.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace outside::display {
namespace {

// Every function here works on this one record under its mutex: injected or translated input
// updates the pointer or the keys first, then deliverInput stamps the event and passes it to the
// handler. Warps and shape changes also go to the active back end. The mutex is not recursive, so
// no function may lock it while already holding it.
struct InputState {
    std::mutex mutex;
    std::shared_ptr<const InputHandler> handler;
    ScreenPoint pointer;
    // An empty value means no pointer is shown, which is different from the arrow.
    std::optional<PointerShape> shape = PointerShape::arrow;
    // Both histories grow with each request, repeats included, until resetInput clears them.
    std::vector<ScreenPoint> warps;
    std::vector<std::optional<PointerShape>> shapes;
    std::vector<std::int32_t> keysDown;
};

InputState& state()
{
    static InputState* const instance = new InputState; // never destroyed: used until the process ends
    return *instance;
}

InputEvent make(InputEvent::Kind kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

// Common path for real moves and warps. The position is stored before delivery because
// deliverInput fills in the event's position from the record. A move to the current position still
// sends an event.
void movePointer(ScreenPoint to, bool warp)
{
    {
        InputState& s = state();
        std::lock_guard lock(s.mutex);
        s.pointer = to;
        if (warp) {
            s.warps.push_back(to);
        }
    }
    // The back end hears of a warp before the handler does, and outside the lock.
    if (warp) {
        activeBackEnd().pointerWarped(to);
    }
    detail::deliverInput(make(InputEvent::Kind::pointerMoved));
}

} // namespace

namespace detail {

// Hands the event over with no lock held: the handler may set the shape or
// warp the pointer.
void deliverInput(InputEvent event)
{
    InputState& s = state();
    std::shared_ptr<const InputHandler> handler;
    {
        std::lock_guard lock(s.mutex);
        // The copied pointer keeps the handler alive for this call even if setInputHandler
        // replaces it meanwhile, from another thread or from the handler itself.
        handler = s.handler;
        // Overwrites whatever position the caller put in the event.
        event.position = s.pointer;
    }
    event.time = std::chrono::steady_clock::now();
    if (handler) {
        (*handler)(event);
    }
}

void movePointerTo(ScreenPoint to)
{
    movePointer(to, false);
}

// Returns whether the key was down before the call, which injectKeyDown uses as the repeat flag. A
// key is listed once at most, and releasing one that is not down changes nothing.
bool recordKey(std::int32_t virtualKey, bool down)
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    auto& keys = s.keysDown;
    const bool wasDown = std::find(keys.begin(), keys.end(), virtualKey) != keys.end();
    if (down && !wasDown) {
        keys.push_back(virtualKey);
    } else if (!down) {
        std::erase(keys, virtualKey);
    }
    return wasDown;
}

} // namespace detail

void setInputHandler(InputHandler handler)
{
    std::shared_ptr<const InputHandler> next;
    // An empty function is stored as a null pointer, so deliverInput then drops events instead of
    // calling it.
    if (handler) {
        next = std::make_shared<const InputHandler>(std::move(handler));
    }
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    s.handler = std::move(next);
}

ScreenPoint getPointerPosition()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    return s.pointer;
}

void warpPointer(ScreenPoint to)
{
    movePointer(to, true);
}

void setPointerShape(std::optional<PointerShape> shape)
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    s.shape = shape;
    s.shapes.push_back(shape);
    // Runs with the lock held, so a back end must not call anything here that locks the record.
    activeBackEnd().pointerShapeChanged(shape);
}

std::optional<PointerShape> getPointerShape()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    return s.shape;
}

// Malformed input never fails: each bad byte becomes one U+FFFD and decoding resumes at the next
// byte. The truncated pair E2 82 gives two of them.
std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
            minimum = 0x10000;
        }
        // A length of 0 marks a byte that cannot start a sequence. The size check comes first so
        // that the loop never reads past the end.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogate values and
        // codes above 0x10FFFF are refused too.
        valid = valid && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // For U+1F600 the remainder is 0xF600, giving the pair D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

namespace headless {

void injectMove(ScreenPoint to)
{
    movePointer(to, false);
}

void injectButton(MouseButton button, bool pressed)
{
    InputEvent event = make(pressed ? InputEvent::Kind::buttonPressed : InputEvent::Kind::buttonReleased);
    event.button = button;
    detail::deliverInput(event);
}

void injectClick(MouseButton button, int clicks)
{
    for (int i = 0; i < clicks; ++i) {
        injectButton(button, true);
        injectButton(button, false);
    }
}

void injectWheel(int steps)
{
    InputEvent event = make(InputEvent::Kind::wheel);
    // Two steps give 240; a negative count gives a negative delta.
    event.wheelDelta = steps * 120;
    detail::deliverInput(event);
}

// With a count of 3 on a released key, the repeat flags are false, true, true.
void injectKeyDown(std::int32_t virtualKey, int count)
{
    for (int i = 0; i < count; ++i) {
        InputEvent event = make(InputEvent::Kind::keyPressed);
        event.virtualKey = virtualKey;
        event.repeat = detail::recordKey(virtualKey, true);
        detail::deliverInput(event);
    }
}

void injectKeyUp(std::int32_t virtualKey)
{
    // Recorded before delivery, so a handler that asks for the keys down no longer finds this one.
    detail::recordKey(virtualKey, false);
    InputEvent event = make(InputEvent::Kind::keyReleased);
    event.virtualKey = virtualKey;
    detail::deliverInput(event);
}

// A count of zero still sends the release.
void injectKey(std::int32_t virtualKey, int count)
{
    injectKeyDown(virtualKey, count);
    injectKeyUp(virtualKey);
}

void injectText(std::string_view utf8)
{
    // A character outside the basic plane arrives as two events, one per surrogate.
    for (char16_t unit : utf16FromUtf8(utf8)) {
        InputEvent event = make(InputEvent::Kind::character);
        event.character = unit;
        detail::deliverInput(event);
    }
}

void injectComposition(const std::vector<std::string>& steps, std::string_view resultUtf8)
{
    detail::deliverInput(make(InputEvent::Kind::compositionStarted));
    for (const std::string& step : steps) {
        InputEvent event = make(InputEvent::Kind::compositionChanged);
        event.text = utf16FromUtf8(step);
        detail::deliverInput(event);
    }
    // The result is sent even when there are no steps, and always before the end event.
    InputEvent result = make(InputEvent::Kind::compositionChanged);
    result.text = utf16FromUtf8(resultUtf8);
    result.result = true;
    detail::deliverInput(result);
    detail::deliverInput(make(InputEvent::Kind::compositionEnded));
}

void injectFocus(bool gained)
{
    detail::deliverInput(make(gained ? InputEvent::Kind::focusGained : InputEvent::Kind::focusLost));
}

std::vector<ScreenPoint> getPointerWarps()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    return s.warps;
}

std::vector<std::optional<PointerShape>> getPointerShapeHistory()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    return s.shapes;
}

std::vector<std::int32_t> getKeysDown()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    return s.keysDown;
}

// The installed handler stays, and neither it nor the back end is told of the reset.
void resetInput()
{
    InputState& s = state();
    std::lock_guard lock(s.mutex);
    s.pointer = ScreenPoint {};
    s.shape = PointerShape::arrow;
    s.warps.clear();
    s.shapes.clear();
    s.keysDown.clear();
}

} // namespace headless

} // namespace outside::display
