/*
 * Supplies the test files and the expected values for them. writePages builds a file through the
 * pager's public write calls, using pageRecord, fileRecord and pagePixels, and pixelOf gives the
 * value a test must find again at any page, row and column. TempFolder holds the files and removes
 * them when it goes out of scope.
 */
#pragma once

// Helpers of the pager tests: a temporary folder, records as the waveform
// codec fills them, and pages written in one go.

#include "TiffPager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The random number in the name keeps test processes running side by side apart. file only joins a
// name to the folder and creates nothing.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("tiffpager_" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The same values that readPageRecord gives a page without a private record.
inline TiffPagerPageRecord pageRecord(std::uint32_t width, std::uint32_t height)
{
    TiffPagerPageRecord r {};
    r.width = width;
    r.height = height;
    r.bitsPerSample = 8;
    r.samplesPerPixel = 1;
    r.planes = 1;
    r.xResolution = 1000.0;
    r.yResolution = 1000.0;
    r.resolutionUnit = 1;
    r.mode = 3;
    return r;
}

// pages is stored as given and not checked against the pages really written. name must fit into
// 255 characters, as strcpy does not check.
inline TiffPagerFileRecord fileRecord(const char* name, std::uint32_t pages)
{
    TiffPagerFileRecord r {};
    r.version = 1;
    std::strcpy(r.creator, "creator");
    std::strcpy(r.name, name);
    r.numberOfPages = pages;
    return r;
}

// Page b's pixel at row r, column s.
inline std::uint8_t pixelOf(std::uint32_t b, std::uint32_t r, std::uint32_t s)
{
    // A wrong row shifts the value by 5 and a wrong page by 37, modulo 256: page 2, row 1, column
    // 3 gives 74 + 5 + 3 = 82.
    return std::uint8_t(b * 37 + r * 5 + s);
}

inline std::vector<std::uint8_t> pagePixels(std::uint32_t b, std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    for (std::uint32_t r = 0; r < height; ++r) {
        for (std::uint32_t s = 0; s < width; ++s) {
            pixels[std::size_t(r) * width + s] = pixelOf(b, r, s);
        }
    }
    return pixels;
}

// Writes pages of width x height with pixelOf; true when every call worked.
inline bool writePages(
    const std::string& path, std::uint32_t pages, std::uint32_t width, std::uint32_t height, std::uint32_t recordPages)
{
    TiffPagerHandle file = CreateAndGetHandleToNewTiffFile(path.c_str());
    if (file == nullptr) {
        return false;
    }
    std::uint32_t value = 0;
    bool ok = true;
    for (std::uint32_t b = 0; b < pages; ++b) {
        const std::vector<std::uint8_t> pixels = pagePixels(b, width, height);
        // Set only on the final page of several; a single page is saved with 0.
        const std::uint32_t last = b + 1 == pages && b != 0 ? 1 : 0;
        value = b == 0 ? SaveFirst8bitPage(
                    file, fileRecord("scan", recordPages), 0, pageRecord(width, height), pixels.data(), 1, 0)
                       : SaveExtra8bitPage(file, value, pageRecord(width, height), pixels.data(), 1, last);
        // The returned count must rise by one per page, and it is also the previous value for the
        // next call.
        ok = ok && value == b + 1;
    }
    // The close comes first in the expression so that the handle is released even when a save
    // failed.
    return CloseTiffFile(file) != 0 && ok;
}
