/*
 * Makes a uniquely named folder under the system's temporary folder before a test and deletes it
 * with its contents afterwards, and turns relative names into native or drive paths inside it.
 */
#include "WinTestFolder.h"

#include "OutsidePath.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

void WinTestFolder::SetUp()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/outside-win-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
}

void WinTestFolder::TearDown()
{
    // With an error code remove_all reports trouble there instead of throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::string WinTestFolder::native(const std::string& rel) const
{
    return rel.empty() ? m_root : m_root + "/" + rel;
}

std::string WinTestFolder::drive(const std::string& rel) const
{
    std::string out = outside::path::toDriveForm(m_root);
    if (!rel.empty())
        out += "\\";
    for (char c : rel)
        out += (c == '/') ? '\\' : c;
    return out;
}

void WinTestFolder::writeFile(const std::string& rel, const std::string& bytes) const
{
    std::ofstream(native(rel), std::ios::binary) << bytes;
}

std::string WinTestFolder::readFile(const std::string& rel) const
{
    std::ifstream in(native(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
