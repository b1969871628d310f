#pragma once

// Helpers of the scan-record tests.

#include "ZENTCScan.h"
#include "ZENTException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ScanRecordTest {

// The text of the ZENTException that statement throws (the exception is
// deleted); "(nothing thrown)" when it throws none.
inline std::u16string thrownText(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (ZENTException* e) {
        std::u16string text(e->getText());
        delete e;
        return text;
    }
    return u"(nothing thrown)";
}

using Cells = std::vector<std::vector<std::int32_t>>; // cells[v][u]

// A C-scan of the given rows (all of one length), every cell in use.
inline void fillImage(ZENTImageScan& image, const Cells& cells)
{
    for (std::uint32_t v = 0; v < cells.size(); ++v) {
        for (std::uint32_t u = 0; u < cells[v].size(); ++u) {
            image.setSample(u, v, cells[v][u]);
        }
    }
}

inline Cells cellsOf(const ZENTImageScan& image)
{
    Cells cells(image.getNumberOfVSamples(), std::vector<std::int32_t>(image.getNumberOfUSamples()));
    for (std::uint32_t v = 0; v < cells.size(); ++v) {
        for (std::uint32_t u = 0; u < cells[v].size(); ++u) {
            cells[v][u] = image.getSample(u, v);
        }
    }
    return cells;
}

inline std::uint32_t countCells(const ZENTImageScan& image, std::int32_t value)
{
    std::uint32_t n = 0;
    for (const auto& row : cellsOf(image)) {
        for (std::int32_t cell : row) {
            n += cell == value ? 1 : 0;
        }
    }
    return n;
}

} // namespace ScanRecordTest
