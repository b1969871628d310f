#pragma once

// What every TN_ entry point does around its work: it is written to the call
// log with its arguments, it answers a scripted failure instead of running
// when one is due, and it reports a failure with the error service.

#include "SimBoardRegistry.h"
#include "SimDriverCard.h"
#include "ZENTTNCodes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zenttn {

void logCall(const char* function, std::vector<std::int64_t> arguments);

// Records code as the calling thread's last error; returns false.
bool fail(std::uint32_t code);

// True when a scripted failure of function is due; its code is then the
// calling thread's last error and its text the code's text.
bool takeScriptedFailure(const char* function);

// The text a test gave a scripted code, or null.
const char* findScriptedText(std::uint32_t code);

// The driver's state of a card, or null (with TN_InvalidCardIndex recorded).
simboard::SimDriverCard* findCard(std::int32_t card);

// An entry point: logs the call, then answers a due scripted failure with 0,
// else runs body (which reports its own failures) and answers 1 or 0.
template <typename Body> std::int32_t entry(const char* function, std::vector<std::int64_t> arguments, Body body)
{
    logCall(function, std::move(arguments));
    if (takeScriptedFailure(function))
        return 0;
    return body() ? 1 : 0;
}

// An entry point on one card: body gets the card's driver state.
template <typename Body>
std::int32_t cardEntry(const char* function, std::int32_t card, std::vector<std::int64_t> arguments, Body body)
{
    logCall(function, std::move(arguments));
    if (takeScriptedFailure(function))
        return 0;
    simboard::SimDriverCard* found = findCard(card);
    return found != nullptr && body(*found) ? 1 : 0;
}

// Writes an output value, failing on a null pointer.
template <typename T> bool put(T* out, T value)
{
    if (out == nullptr)
        return fail(TN_NullPointer);
    *out = value;
    return true;
}

// Reads one value of the card's state into out.
template <typename T, typename Get> bool get(simboard::SimDriverCard& card, T* out, Get getter)
{
    if (out == nullptr)
        return fail(TN_NullPointer);
    card.read([&](const simboard::SimDriverState& state) { *out = static_cast<T>(getter(state)); });
    return true;
}

// Programs the card through SimDriverCard::change; a change of the bank
// format or of the gates calls the data collection library's settings
// changed notification, so that it resizes what it keeps for the card.
bool program(simboard::SimDriverCard& card, const std::function<void(simboard::SimDriverState&)>& edit);

// The driver's error log: lines are served cut to 499 bytes and a zero.
inline constexpr std::size_t kErrorLogLineSize = 500;
std::int32_t errorLogLineCount();
bool copyErrorLogLine(std::int32_t line, char* buffer, std::int32_t bufferSize);
void clearErrorLog();

// Fails with TN_InvalidParameter unless ok.
inline bool check(bool ok)
{
    return ok ? true : fail(TN_InvalidParameter);
}

} // namespace zenttn
