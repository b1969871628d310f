/*
 * Gives each test an empty folder under the process root and keeps its path in two forms, native
 * for the file streams here and drive form for the program.
 */
#include "ZENTTempFolderTest.h"

#include "WinVQTestEnvironment.h"

#include "OutsidePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

void ZENTTempFolderTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have slashes in their names, which would nest folders: All/Suite.Name/0
    // becomes All_Suite.Name_0.
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : leaf)
        if (c == '/')
            c = '_';
    m_native = WinVQTest::testRoot() + "/tests/" + leaf;
    // A test repeated in the same process gets the same folder name, so earlier files are cleared
    // first.
    std::filesystem::remove_all(m_native);
    std::filesystem::create_directories(m_native);
    m_drive = outside::path::toDriveForm(m_native);
}

std::string ZENTTempFolderTest::drivePath(const std::string& name) const
{
    std::string out = m_drive + "\\";
    for (char c : name)
        out += (c == '/') ? '\\' : c;
    return out;
}

void ZENTTempFolderTest::writeFile(const std::string& name, const std::string& bytes) const
{
    // Missing parent folders are not made, so a name with a subfolder needs that folder to exist.
    std::ofstream out(nativePath(name), std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write test file " + nativePath(name));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ZENTTempFolderTest::readFile(const std::string& name) const
{
    std::ifstream in(nativePath(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + nativePath(name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
