#include "ZENTSystemInfoMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string bytesOf(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

class ZENTSystemInfoMFCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_appData = std::getenv("WINVQ_COMMON_APPDATA");
        m_documents = std::getenv("WINVQ_COMMON_DOCUMENTS");
        std::filesystem::remove_all(m_appData + "/Zent Labs");
        std::filesystem::remove_all(m_documents + "/Zent Labs");
    }

    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
    std::string m_appData;
    std::string m_documents;
};

TEST_F(ZENTSystemInfoMFCTest, TheDataFolderIsCreatedWithItsParentAndHasNoTrailingBackslash)
{
    ASSERT_FALSE(std::filesystem::exists(m_appData + "/Zent Labs"));
    const std::string data = bytesOf(m_info->getDataFolder());
    EXPECT_EQ(data, outside::path::toDriveForm(m_appData) + "\\Zent Labs\\Vortaq 2");
    EXPECT_TRUE(std::filesystem::is_directory(m_appData + "/Zent Labs/Vortaq 2"));
    // Asking again finds it.
    EXPECT_EQ(bytesOf(m_info->getDataFolder()), data);
}

TEST_F(ZENTSystemInfoMFCTest, CompanyAndDocumentsFolders)
{
    const std::string company = outside::path::toDriveForm(m_appData) + "\\Zent Labs";
    EXPECT_EQ(bytesOf(m_info->getCompanyDataFolder()), company);
    EXPECT_EQ(bytesOf(m_info->getLegacyCompanyDataFolder()), company);
    EXPECT_TRUE(std::filesystem::is_directory(m_appData + "/Zent Labs"));

    EXPECT_EQ(bytesOf(m_info->getDocumentsFolder()), outside::path::toDriveForm(m_documents) + "\\Zent Labs\\Vortaq 2");
    EXPECT_TRUE(std::filesystem::is_directory(m_documents + "/Zent Labs/Vortaq 2"));
}

TEST_F(ZENTSystemInfoMFCTest, HigherLevelsAreNeverCreated)
{
    const char* saved = std::getenv("WINVQ_COMMON_DOCUMENTS");
    const std::string previous = saved;
    const std::string missing = m_documents + "/absent/deeper";
    ::setenv("WINVQ_COMMON_DOCUMENTS", missing.c_str(), 1);
    std::filesystem::remove_all(m_documents + "/absent");
    // The shell folder itself is made by the shell stand-in; the product's
    // folders below it follow.
    const std::string documents = bytesOf(m_info->getDocumentsFolder());
    ::setenv("WINVQ_COMMON_DOCUMENTS", previous.c_str(), 1);
    EXPECT_EQ(documents, outside::path::toDriveForm(missing) + "\\Zent Labs\\Vortaq 2");
    EXPECT_TRUE(std::filesystem::is_directory(missing + "/Zent Labs/Vortaq 2"));
    std::filesystem::remove_all(m_documents + "/absent");
}

TEST_F(ZENTSystemInfoMFCTest, ProgramFolderAndCurrentDirectory)
{
    const std::string program = bytesOf(m_info->getProgramFolder());
    EXPECT_EQ(program, outside::path::toDriveForm(std::filesystem::canonical("/proc/self/exe").parent_path().string()));
    EXPECT_EQ(
        bytesOf(m_info->getCurrentDirectory()), outside::path::toDriveForm(std::filesystem::current_path().string()));
}

} // namespace
