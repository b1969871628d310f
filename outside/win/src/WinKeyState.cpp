/*
 * Keeps a process-wide table of 256 key flags that only the headless functions change, and answers
 * both key queries from it. The flags are atomic, so threads may set and read them without a lock.
 */
#include "WinKeyState.h"

#include <array>
#include <atomic>

namespace outside::win {
namespace {

std::array<std::atomic<bool>, 256>& keys()
{
    static std::array<std::atomic<bool>, 256> down {};
    return down;
}

std::uint16_t stateOf(int virtualKey)
{
    // Checked before the cast, which would turn a negative code into a huge index.
    if (virtualKey < 0 || virtualKey >= 256) {
        return 0;
    }
    return keys()[static_cast<std::size_t>(virtualKey)].load() ? keyDownBit : 0;
}

} // namespace

std::uint16_t getKeyState(int virtualKey)
{
    return stateOf(virtualKey);
}

std::uint16_t getAsyncKeyState(int virtualKey)
{
    return stateOf(virtualKey);
}

namespace headless {

void setKeyDown(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256) {
        keys()[static_cast<std::size_t>(virtualKey)].store(down);
    }
}

void releaseAllKeys()
{
    for (auto& key : keys()) {
        key.store(false);
    }
}

} // namespace headless

} // namespace outside::win
