#pragma once

// The defect records file Save CSV writes, read back by the whole-program
// tests that expect one generated rectangle: the header line the program
// writes, then exactly one record of number, area, length, width and
// centre (u, v), in millimetres.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace WinVQDefectRecordsTest {

struct Record {
    int number = 0;
    double area = 0;
    double length = 0;
    double width = 0;
    double cu = 0;
    double cv = 0;
};

// The file's one record; empty (with the test failed) when the header is
// not the program's or the file holds another number of records.
inline std::optional<Record> onlyRecord(const std::string& records)
{
    std::istringstream lines(records);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ("Defect,\"A, mm2\",\"L, mm\",\"W, mm\",\"Cu, mm\",\"Cv, mm\"", header) << records;
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    EXPECT_EQ(1u, rows.size()) << records;
    Record record;
    if (rows.size() != 1
        || std::sscanf(rows[0].c_str(), "%d,%lf,%lf,%lf,%lf,%lf", &record.number, &record.area, &record.length,
               &record.width, &record.cu, &record.cv)
            != 6) {
        ADD_FAILURE() << "not one defect record: " << records;
        return std::nullopt;
    }
    return record;
}

} // namespace WinVQDefectRecordsTest
