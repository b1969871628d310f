/*
 * Reads PDF files back by running poppler's command-line tools through the shell and parsing what
 * they print or write. Every tool call goes through runCommand, which hands back output but no
 * exit status, so a tool that fails shows up as empty text, an empty list or an empty Raster.
 * Rendering goes through a file in a TempFolder, which is deleted once the pixels are in memory.
 */
#include "PrintTestFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace PrintTest {
namespace {

std::string quoted(const std::string& path)
{
    // Within single quotes the shell expands nothing, so a quote is the one character that could
    // end the argument early.
    if (path.find('\'') != std::string::npos) {
        throw std::invalid_argument("test path with a quote: " + path);
    }
    return "'" + path + "'";
}

std::string trimmed(std::string text)
{
    const auto notBlank = [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    // base() points just past the last non-blank character. Blank text is already empty here, so
    // this erases nothing.
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    return text;
}

} // namespace

std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

std::string pdfText(const std::string& path)
{
    return runCommand("pdftotext -enc UTF-8 " + quoted(path) + " - 2>/dev/null");
}

std::string pdfInfo(const std::string& path, const std::string& key)
{
    std::istringstream lines(runCommand("pdfinfo " + quoted(path) + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // Searching from position 0 tests the prefix alone, and the colon keeps "Page" from
        // matching "Pages:".
        if (line.rfind(key + ":", 0) == 0) {
            return trimmed(line.substr(key.size() + 1));
        }
    }
    return {};
}

std::vector<std::string> pdfFonts(const std::string& path)
{
    std::istringstream lines(runCommand("pdffonts " + quoted(path) + " 2>/dev/null"));
    std::vector<std::string> names;
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        if (++row <= 2) {
            continue; // heading and rule
        }
        std::string name = line.substr(0, line.find(' '));
        // Subsets are named ABCDEF+Face.
        if (const std::size_t plus = name.find('+'); plus != std::string::npos) {
            name = name.substr(plus + 1);
        }
        names.push_back(name);
    }
    return names;
}

std::uint32_t Raster::at(int x, int y) const
{
    // Rows are packed without padding: at width 100, pixel (2, 1) starts at byte (100 + 2) * 3 =
    // 306. The caller keeps x and y inside the image.
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    return (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
}

std::string pillowPython()
{
    for (const std::string candidate : { "/usr/bin/python3", "python3" }) {
        // The echo turns the import's exit status into output, newline included.
        if (runCommand(candidate + " -c 'import PIL' >/dev/null 2>&1 && echo yes") == "yes\n") {
            return candidate;
        }
    }
    return {};
}

Raster renderPage(const std::string& path, int page, int dotsPerInch)
{
    TempFolder folder;
    // With -singlefile, pdftoppm adds only ".ppm" to this prefix, no page number.
    const std::string prefix = folder.path() + "/page";
    runCommand("pdftoppm -r " + std::to_string(dotsPerInch) + " -f " + std::to_string(page) + " -l "
        + std::to_string(page) + " -singlefile " + quoted(path) + " " + quoted(prefix) + " 2>/dev/null");
    Raster raster;
    std::ifstream in(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> raster.width >> raster.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels; skipping more could
    // swallow pixel bytes.
    in.get();
    if (magic != "P6" || maxValue != 255 || raster.width <= 0 || raster.height <= 0) {
        return {};
    }
    raster.rgb.resize(std::size_t(raster.width) * raster.height * 3);
    in.read(reinterpret_cast<char*>(raster.rgb.data()), std::streamsize(raster.rgb.size()));
    return raster;
}

TempFolder::TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp needs the six trailing X's and overwrites them in place with the name it created.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/winvq-print-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace PrintTest
