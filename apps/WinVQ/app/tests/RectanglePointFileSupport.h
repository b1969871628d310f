#pragma once

// The point file of one rectangle drawn by a drag, as the program saves it
// (SaveDefPs), checked by the whole-program tests in-process and as a
// process: the annotation line ending with a colon, the rectangle's four
// corners, the ones the drag spanned, in turn (the last ending with a full
// stop, the others with a comma), an empty line, all with CRLF.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace WinVQPointFileTest {

// The corners (u, v) of the file's rectangle, empty when the file is not
// such a file (the test has failed then).
inline std::vector<std::pair<double, double>> rectangleCorners(const std::string& points)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < points.size();) {
        const std::size_t end = points.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CRLF: " << points.substr(start);
            return {};
        }
        lines.push_back(points.substr(start, end - start));
        start = end + 2;
    }
    if (lines.size() != 6u || lines[0].empty()) {
        ADD_FAILURE() << "not an annotation, four corners and an empty line:\n" << points;
        return {};
    }
    EXPECT_EQ(lines[0].back(), ':') << points;
    std::vector<std::pair<double, double>> corners;
    for (std::size_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(lines[k].empty() ? '\0' : lines[k].back(), k < 4 ? ',' : '.') << lines[k];
        double u = 0.0;
        double v = 0.0;
        EXPECT_EQ(std::sscanf(lines[k].c_str(), "(%lf, %lf)", &u, &v), 2) << lines[k];
        corners.emplace_back(u, v);
    }
    EXPECT_TRUE(lines[5].empty()) << points;
    EXPECT_EQ(corners[0].second, corners[1].second) << points;
    EXPECT_EQ(corners[1].first, corners[2].first) << points;
    EXPECT_EQ(corners[2].second, corners[3].second) << points;
    EXPECT_EQ(corners[3].first, corners[0].first) << points;
    EXPECT_LT(corners[0].first, corners[1].first) << points;
    EXPECT_LT(corners[1].second, corners[2].second) << points;
    return corners;
}

} // namespace WinVQPointFileTest
