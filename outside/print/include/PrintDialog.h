#pragma once

// The platform's print dialog: it lets the user choose a printer, or takes
// the default printer without being shown, and makes the device context of
// the printer chosen.
//
// Until a windowed form is installed (setPrintDialogHandler) the dialog is
// headless: it draws nothing and takes its choices from a script (one per
// dialog shown, first in first out: the default printer, a named printer,
// or cancel). With an empty script it chooses the default printer, and
// cancels when there is none. While recording is on (PrintRecords.h), each
// dialog shown is kept with its flags and choice.
//
// A dialog object belongs to one thread; the script has its own lock.

#include "PrintExport.h"
#include "PrintPrinters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace outside::print {

class PrinterDC;

// Answers of doModal.
inline constexpr int idOk = 1;
inline constexpr int idCancel = 2;

class OUTSIDE_PRINT_API PrintDialog {
public:
    explicit PrintDialog(std::uint32_t flags);

    std::uint32_t getFlags() const { return m_flags; }
    // Shows the dialog on the calling thread until a printer is chosen
    // (idOk) or the dialog is cancelled (idCancel).
    int doModal();
    // Chooses the default printer without a dialog; false when there is none.
    bool getDefaults();
    // The printer chosen last, if any.
    const std::optional<Printer>& getPrinter() const { return m_printer; }
    // A new device context of the printer chosen; null when none was chosen.
    std::unique_ptr<PrinterDC> createPrinterDC() const;

private:
    std::uint32_t m_flags;
    std::optional<Printer> m_printer;
};

// A windowed form: shows the dialog and returns the printer chosen, or
// nothing when cancelled.
using PrintDialogHandler = std::function<std::optional<Printer>(std::uint32_t flags)>;

// Installs a form (an empty one restores the headless dialog); returns the previous one.
OUTSIDE_PRINT_API PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler);

namespace headless {

enum class DialogChoice { DefaultPrinter, NamedPrinter, Cancel };

// Queues the choice of the next dialog; a named printer that does not
// exist cancels.
OUTSIDE_PRINT_API void scriptPrintDialog(DialogChoice choice, const std::string& printerName = {});
// How many scripted choices are still waiting.
OUTSIDE_PRINT_API std::size_t getScriptedChoicesLeft();

struct DialogRecord {
    std::uint32_t flags = 0;
    std::string printerName; // empty: cancelled
};
// The dialogs shown since the last take, oldest first; clears them.
OUTSIDE_PRINT_API std::vector<DialogRecord> takeDialogRecords();

} // namespace headless
} // namespace outside::print
