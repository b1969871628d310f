/*
 * Turns 32-bit error codes into text lines and sends them to up to three outputs, one of them a
 * bounded queue in memory. A handled error is stored per thread, gets its text from the function
 * registered for its component, and then goes through writeLine, as formatted log lines do. The
 * shared state is one service object made on first use: the function table and the level
 * thresholds are atomics, while the queue is guarded by a mutex.
 */
#include "ZENTError.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

namespace {

// One slot for each value of a code's upper 16 bits, so codeString can index the table without a
// range check.
constexpr std::size_t componentCount = 0x10000;
constexpr std::size_t errorLogCapacity = 1000;
constexpr int32_t handledErrorLevel = 4;

// Outlives every static object of every library (it is never destroyed), so
// that a thread still logging while the process exits finds it intact.
struct ErrorService {
    std::array<std::atomic<ZENTGetCodeStringFunction>, componentCount> codeStrings {};
    std::atomic<int32_t> consoleLevel { 0 };
    std::atomic<int32_t> errorLogLevel { 4 };
    std::atomic<int32_t> debuggerLevel { 0 };
    // Guards errorLog alone; the levels and the function table are read without it.
    std::mutex logMutex;
    std::deque<std::string> errorLog;
};

ErrorService& service()
{
    // The language runs this initialiser once, even when several threads arrive together.
    static ErrorService* const instance = new ErrorService;
    return *instance;
}

thread_local int32_t lastError = 0;

// Asks the kernel afresh on each call, so a debugger attached later is noticed. If the status file
// cannot be read, the answer is false.
bool isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Searching backwards from position 0 makes this a prefix test; 10 is the length of the
        // prefix, and strtol skips the blank after it.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

void writeLine(int32_t level, const std::string& text)
{
    ErrorService& s = service();
    if (level <= s.consoleLevel.load(std::memory_order_relaxed))
        std::fprintf(stderr, "ZENT %d %s\n", level, text.c_str());
    // The level is compared first, so the status file is read only for lines that would qualify.
    if (level <= s.debuggerLevel.load(std::memory_order_relaxed) && isDebuggerAttached())
        std::fprintf(stderr, "ZENT debug %d %s\n", level, text.c_str());
    if (level <= s.errorLogLevel.load(std::memory_order_relaxed)) {
        std::lock_guard lock(s.logMutex);
        // Dropping the oldest line first keeps the queue within its capacity, but moves every
        // remaining line down by one index.
        if (s.errorLog.size() == errorLogCapacity)
            s.errorLog.pop_front();
        s.errorLog.push_back(std::to_string(level) + " " + text);
    }
}

const char* codeString(int32_t code)
{
    // The unsigned cast keeps the shift from extending the sign: 0x80000001 gives slot 0x8000, not
    // a negative index.
    const auto component = static_cast<uint32_t>(code) >> 16;
    ZENTGetCodeStringFunction function = service().codeStrings[component].load(std::memory_order_acquire);
    const char* text = function ? function(code) : nullptr;
    return text ? text : "Unknown";
}

// The libraries that register with the service do so from their own load-time
// hooks, which the loader runs after this library's.
__attribute__((constructor)) void initialiseOnLoad()
{
    ZENT_InitErrorService();
}

} // namespace

extern "C" {

void ZENT_InitErrorService(void)
{
    (void)service();
}

int32_t ZENT_RegisterGetCodeStringFunction(int32_t component, ZENTGetCodeStringFunction function)
{
    if (component < 0 || static_cast<std::size_t>(component) >= componentCount)
        return 0;
    // Release pairs with the acquire load in codeString. A null function is accepted and makes the
    // component answer "Unknown" again.
    service().codeStrings[static_cast<std::size_t>(component)].store(function, std::memory_order_release);
    return 1;
}

int32_t ZENT_HandleError(int32_t code)
{
    // Stored before any logging, so the code is recorded even when every output is off.
    lastError = code;
    // Holds just the 18-character prefix; the text is appended to a std::string and may have any
    // length.
    char line[64];
    std::snprintf(line, sizeof line, "Error 0x%08X: ", static_cast<uint32_t>(code));
    writeLine(handledErrorLevel, line + std::string(codeString(code)));
    return 0;
}

int32_t ZENT_GetLastError(void)
{
    return lastError;
}

void ZENT_LogLine(int32_t level, const char* format, ...)
{
    if (!format)
        return;
    ErrorService& s = service();
    const int32_t highest = std::max({ s.consoleLevel.load(std::memory_order_relaxed),
        s.errorLogLevel.load(std::memory_order_relaxed), s.debuggerLevel.load(std::memory_order_relaxed) });
    if (level > highest)
        return; // nobody listens: skip the formatting
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call below uses up args, so the formatting call needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // The extra byte is for the terminator that vsnprintf writes; the second resize removes it
        // from the string. A failed or empty format leaves the text empty, and the line is still
        // logged.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    writeLine(level, text);
}

void ZENT_SetLogLevel(int32_t consoleLevel, int32_t errorLogLevel, int32_t debuggerLevel)
{
    ErrorService& s = service();
    // Three separate stores: a thread logging at the same moment may see a mix of old and new
    // levels.
    s.consoleLevel.store(consoleLevel, std::memory_order_relaxed);
    s.errorLogLevel.store(errorLogLevel, std::memory_order_relaxed);
    s.debuggerLevel.store(debuggerLevel, std::memory_order_relaxed);
}

void ZENT_GetLogLevel(int32_t* consoleLevel, int32_t* errorLogLevel, int32_t* debuggerLevel)
{
    ErrorService& s = service();
    if (consoleLevel)
        *consoleLevel = s.consoleLevel.load(std::memory_order_relaxed);
    if (errorLogLevel)
        *errorLogLevel = s.errorLogLevel.load(std::memory_order_relaxed);
    if (debuggerLevel)
        *debuggerLevel = s.debuggerLevel.load(std::memory_order_relaxed);
}

int32_t ZENT_ReturnNumberOfErrorLogLines(void)
{
    ErrorService& s = service();
    std::lock_guard lock(s.logMutex);
    return static_cast<int32_t>(s.errorLog.size());
}

int32_t ZENT_GetErrorLogLine(int32_t index, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    ErrorService& s = service();
    // Held through the copy, since another thread could otherwise drop the line while it is being
    // read.
    std::lock_guard lock(s.logMutex);
    if (index < 0 || static_cast<std::size_t>(index) >= s.errorLog.size()) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string& line = s.errorLog[static_cast<std::size_t>(index)];
    // One byte is kept for the terminator: a bufferSize of 8 copies at most 7 bytes.
    const std::size_t length = std::min(line.size(), static_cast<std::size_t>(bufferSize) - 1);
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
    return 1;
}

void ZENT_ClearErrorLog(void)
{
    ErrorService& s = service();
    std::lock_guard lock(s.logMutex);
    s.errorLog.clear();
}

} // extern "C"
