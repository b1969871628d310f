#include "PrintState.h"

#include <cstdlib>
#include <utility>

namespace outside::print {
namespace detail {

PrintState& state()
{
    static PrintState* instance = [] {
        auto* made = new PrintState; // never destroyed: jobs may end during exit
        resetPrintersLocked(*made);
        return made;
    }();
    return *instance;
}

std::optional<Printer> findPrinterLocked(const PrintState& s, const std::string& name)
{
    for (const Printer& printer : s.printers) {
        if (printer.name == name) {
            return printer;
        }
    }
    return std::nullopt;
}

void resetPrintersLocked(PrintState& s)
{
    s.printers = { getStandardPrinter() };
    s.defaultPrinterName = s.printers.front().name;
}

bool takePageEndFailure()
{
    PrintState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.pageEndFailures <= 0) {
        return false;
    }
    --s.pageEndFailures;
    return true;
}

void keepJobRecord(headless::JobRecord record)
{
    PrintState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.recording) {
        s.jobRecords.push_back(std::move(record));
    }
}

bool getIsRecording()
{
    PrintState& s = state();
    std::lock_guard lock(s.mutex);
    return s.recording;
}

bool getKeepsPageImages()
{
    PrintState& s = state();
    std::lock_guard lock(s.mutex);
    return s.keepPageImages;
}

int nextJobNumber()
{
    PrintState& s = state();
    std::lock_guard lock(s.mutex);
    return ++s.lastJobNumber;
}

} // namespace detail

using detail::state;

Printer getStandardPrinter()
{
    return Printer { "WinVQ PDF", 210, 297, 600, 600 };
}

std::vector<Printer> getPrinters()
{
    std::lock_guard lock(state().mutex);
    return state().printers;
}

std::optional<Printer> findPrinter(const std::string& name)
{
    std::lock_guard lock(state().mutex);
    return detail::findPrinterLocked(state(), name);
}

std::optional<Printer> getDefaultPrinter()
{
    std::lock_guard lock(state().mutex);
    if (state().defaultPrinterName.empty()) {
        return std::nullopt;
    }
    return detail::findPrinterLocked(state(), state().defaultPrinterName);
}

void setPrintFolder(const std::string& folder)
{
    std::lock_guard lock(state().mutex);
    state().printFolder = folder;
}

std::string getPrintFolder()
{
    {
        std::lock_guard lock(state().mutex);
        if (!state().printFolder.empty()) {
            return state().printFolder;
        }
    }
    if (const char* folder = std::getenv("WINVQ_PRINT_FOLDER"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        data = std::string(home) + "/.local/share";
    } else {
        data = "/tmp";
    }
    return data + "/winvq/printed";
}

namespace headless {

void addPrinter(const Printer& printer)
{
    std::lock_guard lock(state().mutex);
    for (Printer& existing : state().printers) {
        if (existing.name == printer.name) {
            existing = printer;
            return;
        }
    }
    state().printers.push_back(printer);
}

void setDefaultPrinterName(const std::string& name)
{
    std::lock_guard lock(state().mutex);
    state().defaultPrinterName = name;
}

void setRecording(bool on)
{
    std::lock_guard lock(state().mutex);
    state().recording = on;
}

void setKeepPageImages(bool on)
{
    std::lock_guard lock(state().mutex);
    state().keepPageImages = on;
}

std::vector<JobRecord> takeJobRecords()
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().jobRecords, {});
}

void scriptPageEndFailures(int count)
{
    std::lock_guard lock(state().mutex);
    state().pageEndFailures += count;
}

void resetPrinting()
{
    detail::PrintState& s = state();
    std::lock_guard lock(s.mutex);
    detail::resetPrintersLocked(s);
    s.dialogHandler = nullptr;
    s.script.clear();
    s.dialogRecords.clear();
    s.jobRecords.clear();
    s.pageEndFailures = 0;
    s.keepPageImages = false;
}

} // namespace headless
} // namespace outside::print
