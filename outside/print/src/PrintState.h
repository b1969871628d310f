#pragma once

// The process-wide state of the printing stand-in, behind one lock: the
// printers, the print folder, the dialog's form and script, the records and
// the fault switch.

#include "PrintDialog.h"
#include "PrintPrinters.h"
#include "PrintRecords.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace outside::print::detail {

struct ScriptedChoice {
    headless::DialogChoice choice;
    std::string printerName;
};

struct PrintState {
    std::mutex mutex;
    std::vector<Printer> printers;
    std::string defaultPrinterName;
    std::string printFolder; // empty: from the environment
    PrintDialogHandler dialogHandler;
    std::deque<ScriptedChoice> script;
    std::vector<headless::DialogRecord> dialogRecords;
    std::vector<headless::JobRecord> jobRecords;
    bool recording = false;
    bool keepPageImages = false;
    int pageEndFailures = 0;
    int lastJobNumber = 0;
};

// Made on first use with the standard printer.
PrintState& state();

// Call with the lock held.
std::optional<Printer> findPrinterLocked(const PrintState& s, const std::string& name);
void resetPrintersLocked(PrintState& s);

// Takes one scripted page-end failure, if any.
bool takePageEndFailure();
// Keeps a finished job when recording.
void keepJobRecord(headless::JobRecord record);
int nextJobNumber();
bool getIsRecording();
bool getKeepsPageImages();

} // namespace outside::print::detail
