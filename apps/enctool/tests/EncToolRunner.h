#pragma once

// Runs the built enctool as a user would, as a separate process, and keeps
// what it printed; and gives each test a temporary folder of its own.

#include <filesystem>
#include <string>
#include <vector>

struct EncToolRun {
    int exitCode = -1; // the exit status as a shell sees it (0 to 255)
    std::string out;
    std::string err;
};

// Starts enctool with arguments (program name excluded), standard input from
// /dev/null, in workingFolder when it is not empty; waits for it.
EncToolRun runEncToolProcess(
    const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder = {});

// A fresh folder under the temporary folder, removed with its contents.
class EncToolTempFolder {
public:
    EncToolTempFolder();
    EncToolTempFolder(const EncToolTempFolder&) = delete;
    EncToolTempFolder& operator=(const EncToolTempFolder&) = delete;
    ~EncToolTempFolder();

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The names of a folder's entries, sorted.
std::vector<std::string> listFolder(const std::filesystem::path& folder);
