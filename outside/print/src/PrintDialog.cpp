#include "PrintDialog.h"

#include "PrintDC.h"
#include "PrintState.h"

#include <utility>

namespace outside::print {
namespace {

std::optional<Printer> chooseHeadless(std::uint32_t flags)
{
    detail::PrintState& s = detail::state();
    std::lock_guard lock(s.mutex);
    std::optional<Printer> chosen;
    detail::ScriptedChoice next { headless::DialogChoice::DefaultPrinter, {} };
    if (!s.script.empty()) {
        next = std::move(s.script.front());
        s.script.pop_front();
    }
    switch (next.choice) {
    case headless::DialogChoice::DefaultPrinter:
        if (!s.defaultPrinterName.empty()) {
            chosen = detail::findPrinterLocked(s, s.defaultPrinterName);
        }
        break;
    case headless::DialogChoice::NamedPrinter:
        chosen = detail::findPrinterLocked(s, next.printerName);
        break;
    case headless::DialogChoice::Cancel:
        break;
    }
    if (s.recording) {
        s.dialogRecords.push_back({ flags, chosen ? chosen->name : std::string() });
    }
    return chosen;
}

} // namespace

PrintDialog::PrintDialog(std::uint32_t flags)
    : m_flags(flags)
{
}

int PrintDialog::doModal()
{
    PrintDialogHandler handler;
    {
        std::lock_guard lock(detail::state().mutex);
        handler = detail::state().dialogHandler;
    }
    // The form runs without the lock: the user may take long to choose.
    std::optional<Printer> chosen = handler ? handler(m_flags) : chooseHeadless(m_flags);
    if (!chosen) {
        return idCancel;
    }
    m_printer = std::move(chosen);
    return idOk;
}

bool PrintDialog::getDefaults()
{
    std::optional<Printer> printer = getDefaultPrinter();
    if (!printer) {
        return false;
    }
    m_printer = std::move(printer);
    return true;
}

std::unique_ptr<PrinterDC> PrintDialog::createPrinterDC() const
{
    if (!m_printer) {
        return nullptr;
    }
    return std::make_unique<PrinterDC>(*m_printer);
}

PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler)
{
    std::lock_guard lock(detail::state().mutex);
    return std::exchange(detail::state().dialogHandler, std::move(handler));
}

namespace headless {

void scriptPrintDialog(DialogChoice choice, const std::string& printerName)
{
    std::lock_guard lock(detail::state().mutex);
    detail::state().script.push_back({ choice, printerName });
}

std::size_t getScriptedChoicesLeft()
{
    std::lock_guard lock(detail::state().mutex);
    return detail::state().script.size();
}

std::vector<DialogRecord> takeDialogRecords()
{
    std::lock_guard lock(detail::state().mutex);
    return std::exchange(detail::state().dialogRecords, {});
}

} // namespace headless
} // namespace outside::print
