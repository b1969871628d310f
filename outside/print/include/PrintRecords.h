#pragma once

// What was printed, kept for tests: while recording is on, every job that
// ends or is aborted is kept with everything drawn on its pages, as the
// program gave it (logical units) and where it landed (dots), so that tests
// can check a layout exactly without reading the PDF back. Also the fault
// switch that makes page ends fail, and the reset that tests run before
// each test.
//
// Every function is safe from any thread.

#include "PrintDC.h"
#include "PrintExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace outside::print::headless {

struct TextRecord {
    enum class Kind { InRect, AtPoint };
    Kind kind = Kind::InRect;
    std::string text;
    Rect rect; // drawText's rectangle, logical units
    Point point; // textOut's point, logical units
    unsigned format = 0; // drawText's format or textOut's alignment
    Font font;
    Rgb colour;
    Rect device; // where the text's line landed, dots
};

struct ImageRecord {
    Rect rect; // logical units
    Rect device; // dots
    Rect source; // in the picture's pixels
    std::vector<std::uint32_t> pixels; // the source rectangle, row by row
};

struct PageRecord {
    // The mapping in effect when the page ended.
    MapMode mapMode = MapMode::Text;
    Size windowExt;
    Size viewportExt;
    std::vector<TextRecord> texts;
    std::vector<ImageRecord> images;
    bool endFailed = false;
    // The page's 32-bit BMP file beside the PDF (pages with images only,
    // while setKeepPageImages is on); empty otherwise or unless the job was
    // printed.
    std::string imagePath;
};

struct JobRecord {
    enum class Outcome { Printed, Aborted, Failed };
    std::string documentName;
    std::string printerName;
    Outcome outcome = Outcome::Aborted;
    std::string path; // the PDF file's native path; empty unless printed
    std::vector<PageRecord> pages;
};

// Keeps jobs and dialogs from now on (true), or stops keeping them.
OUTSIDE_PRINT_API void setRecording(bool on);
// Writes each page that holds pictures also as a BMP file beside its PDF
// (true), for tests that read the printed pixels back; off at the start, so
// that a print leaves nothing but its PDF.
OUTSIDE_PRINT_API void setKeepPageImages(bool on);
// The jobs finished since the last take, oldest first; clears them.
OUTSIDE_PRINT_API std::vector<JobRecord> takeJobRecords();

// The next count page ends fail, as if the printer had refused them.
OUTSIDE_PRINT_API void scriptPageEndFailures(int count);

// Back to the process's start: the one standard printer as default, the
// headless dialog with an empty script, no records, no failures, no page
// images. The print
// folder and the recording switch stay as they are.
OUTSIDE_PRINT_API void resetPrinting();

} // namespace outside::print::headless
