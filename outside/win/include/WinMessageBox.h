#pragma once

// The platform's modal message box. Until a windowed form is installed the
// box is headless: it never draws anything, takes its answers from a script
// (one answer per box, first in first out) and, when the script is empty,
// answers with the box's default button (Yes for the Yes/No kinds, OK
// otherwise). While recording is on, every box is kept with its answer, so
// that a test can see what the program showed; while it is off, the box's
// caption and text go to standard error instead.
//
// A front end installs its own form with setMessageBoxHandler. Texts are
// UTF-8. Any thread may show a box; the script and the records have their
// own lock.

#include "WinExport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace outside::win {

// Button kinds (the low four bits of the flags).
inline constexpr std::uint32_t mbOk = 0x0;
inline constexpr std::uint32_t mbOkCancel = 0x1;
inline constexpr std::uint32_t mbYesNoCancel = 0x3;
inline constexpr std::uint32_t mbYesNo = 0x4;
// Icons.
inline constexpr std::uint32_t mbIconExclamation = 0x30;
inline constexpr std::uint32_t mbIconWarning = 0x30;
inline constexpr std::uint32_t mbIconInformation = 0x40;
// Modality.
inline constexpr std::uint32_t mbTaskModal = 0x2000;

// Answers.
inline constexpr int idOk = 1;
inline constexpr int idCancel = 2;
inline constexpr int idYes = 6;
inline constexpr int idNo = 7;

using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, std::uint32_t flags)>;

// Shows a box and returns the button chosen.
OUTSIDE_WIN_API int messageBox(const std::string& text, const std::string& caption, std::uint32_t flags);

// Installs a form (an empty one restores the headless box); returns the previous one.
OUTSIDE_WIN_API MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The headless box.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    std::uint32_t flags = 0;
    int answer = 0;
};

namespace headless {
// Queues the answer for the next box.
OUTSIDE_WIN_API void scriptMessageBoxAnswer(int answer);
// Keeps every box from now on (true) or writes them to standard error
// (false); returns what it was, so that a test can give it back.
OUTSIDE_WIN_API bool setMessageBoxRecording(bool on);
// The boxes shown since the last take, oldest first; clears them.
OUTSIDE_WIN_API std::vector<MessageBoxRecord> takeMessageBoxRecords();
// Empties the script and the records.
OUTSIDE_WIN_API void resetMessageBoxes();
// How many scripted answers are still waiting.
OUTSIDE_WIN_API std::size_t getScriptedAnswersLeft();
} // namespace headless

} // namespace outside::win
