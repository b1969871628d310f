#pragma once

// The printers this process can print on, and the folder their output goes
// to. A printer here is a page-based device with a printable area in
// millimetres and a resolution in dots per inch; each job printed on it
// becomes one PDF file in the print folder, and each of its pages that
// holds copied pixels also a 32-bit BMP file of the page at the printer's
// resolution beside it ("<job> page <n>.bmp").
//
// The process starts with one printer, "WinVQ PDF" (A4: 210 x 297 mm at
// 600 dots per inch), which is also the default. Tests add other printers
// and can take the default away (outside::print::headless).
//
// The print folder is the one setPrintFolder names; until then the one
// WINVQ_PRINT_FOLDER names; unset, <XDG data>/winvq/printed. It is created
// when a job starts.
//
// Every function is safe from any thread.

#include "PrintExport.h"

#include <optional>
#include <string>
#include <vector>

namespace outside::print {

struct Printer {
    std::string name;
    int widthMm = 0; // printable width and height
    int heightMm = 0;
    int dotsPerInchX = 0;
    int dotsPerInchY = 0;

    bool operator==(const Printer&) const = default;
};

// The printer every process starts with.
OUTSIDE_PRINT_API Printer getStandardPrinter();

// The printers in the order they were added.
OUTSIDE_PRINT_API std::vector<Printer> getPrinters();
OUTSIDE_PRINT_API std::optional<Printer> findPrinter(const std::string& name);
// Empty when there is no default printer.
OUTSIDE_PRINT_API std::optional<Printer> getDefaultPrinter();

// Native folder; an empty text goes back to the environment's choice.
OUTSIDE_PRINT_API void setPrintFolder(const std::string& folder);
OUTSIDE_PRINT_API std::string getPrintFolder();

namespace headless {
// Adds a printer, or replaces the one of the same name.
OUTSIDE_PRINT_API void addPrinter(const Printer& printer);
// Makes the named printer the default; an empty name leaves no default.
OUTSIDE_PRINT_API void setDefaultPrinterName(const std::string& name);
} // namespace headless

} // namespace outside::print
