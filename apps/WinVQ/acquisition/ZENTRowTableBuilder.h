#pragma once

// A new row table being built for a B-scan or an image: a table of null
// rows that the owner fills, and that frees every row put in it (with
// freeRow) and itself when it is dropped before release, so that running
// out of memory part way leaves the scan as it was and leaks nothing.

#include <cstdint>
#include <utility>

template <typename Row, void (*freeRow)(Row*)> class ZENTRowTableBuilder {
public:
    explicit ZENTRowTableBuilder(std::uint32_t numberOfRows)
        : m_rows(new Row*[numberOfRows]())
        , m_numberOfRows(numberOfRows)
    {
    }
    ~ZENTRowTableBuilder()
    {
        if (m_rows == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < m_numberOfRows; ++i) {
            if (m_rows[i] != nullptr) {
                freeRow(m_rows[i]);
            }
        }
        delete[] m_rows;
    }
    ZENTRowTableBuilder(const ZENTRowTableBuilder&) = delete;
    ZENTRowTableBuilder& operator=(const ZENTRowTableBuilder&) = delete;

    Row*& operator[](std::uint32_t i) { return m_rows[i]; }
    // The finished table; the caller owns it and its rows.
    Row** release() { return std::exchange(m_rows, nullptr); }

private:
    Row** m_rows;
    std::uint32_t m_numberOfRows;
};
