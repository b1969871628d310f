#pragma once

// Reading printed PDF files back for tests, with the poppler tools, and a
// private print folder per test.

#include <cstdint>
#include <string>
#include <vector>

namespace PrintTest {

// Runs a command through the shell; its standard output.
std::string runCommand(const std::string& command);

// The text of a PDF file in reading order; pages end in a form feed.
std::string pdfText(const std::string& path);
// pdfinfo's value for a key ("Pages", "Title", "Page size" …).
std::string pdfInfo(const std::string& path, const std::string& key);
// The names of the fonts embedded in the file.
std::vector<std::string> pdfFonts(const std::string& path);

// A Python interpreter that has Pillow (the system's is tried first, as
// the distribution's package installs it there); empty when none has.
std::string pillowPython();

// One page rendered at dotsPerInch: 8-bit RGB pixels, row by row.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // 0x00RRGGBB at (x, y).
    std::uint32_t at(int x, int y) const;
};
Raster renderPage(const std::string& path, int page, int dotsPerInch);

// A new empty folder under the system's temporary folder; removed by the
// destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    // The names of the folder's entries, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

} // namespace PrintTest
