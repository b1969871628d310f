#pragma once

// A fixture giving each test an empty folder of its own, in native and in
// drive form, removed afterwards.

#include <gtest/gtest.h>

#include <string>

class WinTestFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string native(const std::string& rel = "") const;
    // Drive form with backslashes.
    std::string drive(const std::string& rel = "") const;
    void writeFile(const std::string& rel, const std::string& bytes) const;
    std::string readFile(const std::string& rel) const;

    std::string m_root;
};
