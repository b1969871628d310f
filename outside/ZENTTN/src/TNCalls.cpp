// The driver's bookkeeping: the call log, scripted failures and their texts,
// the error-log lines; and the steps shared by the entry points.

#include "TNCalls.h"

#include "ZENTError.h"
#include "ZENTTNTestInterface.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <set>

namespace zenttn {

namespace {

struct LoggedCall {
    const char* function;
    std::vector<std::int64_t> arguments;
};

struct Bookkeeping {
    std::mutex mutex;
    // The last kCallLogCapacity calls, a ring once full (calls[next] the
    // oldest): a full log reuses its entries instead of allocating for each
    // call, which the live path makes thousands of times a second. The
    // names are the entry points' own (static) texts, kept as pointers and
    // made strings only when the log is read; the room is taken once.
    std::vector<LoggedCall> calls;
    std::size_t next = 0;
    std::set<std::string> texts; // never erased, so a text handed out stays valid
    std::map<std::uint32_t, const std::string*> scriptedTexts;
    std::vector<std::string> errorLog;
};

Bookkeeping& books()
{
    // Never destroyed: a thread may still call in while the process exits.
    static Bookkeeping* const instance = new Bookkeeping;
    return *instance;
}

} // namespace

void logCall(const char* function, std::vector<std::int64_t> arguments)
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    if (b.calls.size() < kCallLogCapacity) {
        if (b.calls.capacity() < kCallLogCapacity)
            b.calls.reserve(kCallLogCapacity);
        b.calls.push_back(LoggedCall { function, std::move(arguments) });
        return;
    }
    LoggedCall& oldest = b.calls[b.next];
    oldest.function = function;
    oldest.arguments.swap(arguments);
    b.next = (b.next + 1) % b.calls.size();
}

bool fail(std::uint32_t code)
{
    ZENT_HandleError(static_cast<std::int32_t>(code));
    return false;
}

bool takeScriptedFailure(const char* function)
{
    const auto fault = simboard::SimBoardRegistry::getInstance().takeFaultWithText(function);
    if (fault.status == 0)
        return false;
    {
        Bookkeeping& b = books();
        std::lock_guard lock(b.mutex);
        b.scriptedTexts[fault.status] = &*b.texts.insert(fault.text).first;
    }
    fail(fault.status);
    return true;
}

const char* findScriptedText(std::uint32_t code)
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    const auto found = b.scriptedTexts.find(code);
    return found == b.scriptedTexts.end() ? nullptr : found->second->c_str();
}

simboard::SimDriverCard* findCard(std::int32_t card)
{
    simboard::SimDriverCard* found
        = card < 0 ? nullptr : simboard::SimBoardRegistry::getInstance().getDriverCard(static_cast<std::size_t>(card));
    if (found == nullptr)
        fail(TN_InvalidCardIndex);
    return found;
}

bool program(simboard::SimDriverCard& card, const std::function<void(simboard::SimDriverState&)>& edit)
{
    using Change = simboard::SimDriverCard::Change;
    const Change change = card.change(edit);
    if (change == Change::Refused)
        return fail(TN_DoesNotFitBoardMemory);
    if (change == Change::Layout || change == Change::Gates) {
        simboard::SimSettingsChanged notification = nullptr;
        card.modify([&](simboard::SimDriverState& state) {
            notification = state.settingsChanged;
            if (notification != nullptr)
                ++state.notifications;
        });
        // Outside the card lock: the library takes it itself.
        if (notification != nullptr)
            notification(static_cast<std::int32_t>(card.getIndex()));
    }
    return true;
}

bool copyErrorLogLine(std::int32_t line, char* buffer, std::int32_t bufferSize)
{
    if (buffer == nullptr || bufferSize < 1)
        return fail(TN_NullPointer);
    {
        Bookkeeping& b = books();
        std::lock_guard lock(b.mutex);
        if (line >= 0 && static_cast<std::size_t>(line) < b.errorLog.size()) {
            const std::string& text = b.errorLog[static_cast<std::size_t>(line)];
            const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(bufferSize), kErrorLogLineSize) - 1;
            const std::size_t count = std::min(text.size(), room);
            text.copy(buffer, count);
            buffer[count] = '\0';
            return true;
        }
    }
    // Outside the lock: the error service asks the driver for the code's text.
    return fail(TN_InvalidParameter);
}

std::int32_t errorLogLineCount()
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    return static_cast<std::int32_t>(b.errorLog.size());
}

void clearErrorLog()
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    b.errorLog.clear();
}

// The test interface's part of the bookkeeping.

std::vector<TNCall> getCallLog()
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    std::vector<TNCall> log;
    log.reserve(b.calls.size());
    for (std::size_t i = 0; i < b.calls.size(); ++i) {
        const LoggedCall& call = b.calls[(b.next + i) % b.calls.size()];
        log.push_back(TNCall { call.function, call.arguments });
    }
    return log;
}

void clearCallLog()
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    b.calls.clear();
    b.next = 0;
}

void setFailure(const std::string& function, std::uint32_t code, const std::string& text, int count, unsigned after)
{
    simboard::SimBoardRegistry::getInstance().setFault(function, code, count, text, after);
}

void clearFailures()
{
    {
        Bookkeeping& b = books();
        std::lock_guard lock(b.mutex);
        b.scriptedTexts.clear();
    }
    simboard::SimBoardRegistry::getInstance().clearFaults();
}

void addErrorLogLine(const std::string& line)
{
    Bookkeeping& b = books();
    std::lock_guard lock(b.mutex);
    b.errorLog.push_back(line);
}

} // namespace zenttn
