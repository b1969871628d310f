/*
 * Shows message boxes through an installed handler, or answers them without a user when there is
 * none. Unattended answers come from a script queue in order, then from a default based on the
 * buttons. The handler, script, records and recording flag share one state under one mutex. Boxes
 * answered by a handler neither use the script nor leave a record.
 */
#include "WinMessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace outside::win {
namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    std::deque<int> script;
    std::vector<MessageBoxRecord> records;
    bool recording = false;
};

MessageBoxState& state()
{
    static MessageBoxState instance; // plain data; nothing logs while it is built
    return instance;
}

int defaultAnswer(std::uint32_t flags)
{
    // The low four bits of the flags select the button set; the other bits do not affect the
    // answer.
    switch (flags & 0xF) {
    case mbYesNo:
    case mbYesNoCancel:
        return idYes;
    default:
        return idOk;
    }
}

int showHeadless(const std::string& text, const std::string& caption, std::uint32_t flags)
{
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    int answer = defaultAnswer(flags);
    if (!s.script.empty()) {
        answer = s.script.front();
        s.script.pop_front();
    }
    // Recording replaces the output to stderr rather than adding to it.
    if (s.recording) {
        s.records.push_back({ text, caption, flags, answer });
    } else {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
    }
    return answer;
}

} // namespace

int messageBox(const std::string& text, const std::string& caption, std::uint32_t flags)
{
    // The copy keeps the handler usable for this box even if another thread replaces it meanwhile.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().handler;
    }
    // The form runs without the lock: a modal box may take long, and may
    // itself show another box.
    return handler ? handler(text, caption, flags) : showHeadless(text, caption, flags);
}

// Returns the previous handler so that a caller can put it back; an empty one restores the
// headless answers.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().handler, std::move(handler));
}

namespace headless {

void scriptMessageBoxAnswer(int answer)
{
    std::lock_guard lock(state().mutex);
    state().script.push_back(answer);
}

bool setMessageBoxRecording(bool on)
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().recording, on);
}

std::vector<MessageBoxRecord> takeMessageBoxRecords()
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().records, {});
}

// Drops pending answers and records but leaves the handler and the recording flag as they are.
void resetMessageBoxes()
{
    std::lock_guard lock(state().mutex);
    state().script.clear();
    state().records.clear();
}

std::size_t getScriptedAnswersLeft()
{
    std::lock_guard lock(state().mutex);
    return state().script.size();
}

} // namespace headless
} // namespace outside::win
