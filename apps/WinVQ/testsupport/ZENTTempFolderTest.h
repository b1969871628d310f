#pragma once

// A fixture giving each test an empty folder of its own under the process's
// temporary root, in the native form and in the program's drive form
// ("Z:\tmp\winvq-test-…\…").

#include <gtest/gtest.h>

#include <string>

class ZENTTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The test's folder, native form, no trailing slash.
    const std::string& nativePath() const { return m_native; }
    // The same folder in drive form with backslashes, no trailing backslash.
    const std::string& drivePath() const { return m_drive; }

    // A file or folder name inside the test's folder, in either form.
    std::string nativePath(const std::string& name) const { return m_native + "/" + name; }
    std::string drivePath(const std::string& name) const;

    // Writes bytes to a file inside the test's folder (native name).
    void writeFile(const std::string& name, const std::string& bytes) const;
    // Reads a whole file inside the test's folder (native name).
    std::string readFile(const std::string& name) const;

private:
    std::string m_native;
    std::string m_drive;
};
