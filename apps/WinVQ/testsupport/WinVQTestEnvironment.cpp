/*
 * Creates a uniquely named root folder, points the folder variables into it and has file dialogs
 * reset before each test. The stored root path is empty until the folder exists and again after
 * its removal; set-up and tear-down both test this to decide whether there is anything to do.
 */
#include "WinVQTestEnvironment.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace WinVQTest {
namespace {

std::string& rootStorage()
{
    static std::string root;
    return root;
}

void setFolderVariable(const char* name, const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here.
    if (ec) {
        std::fprintf(stderr, "test environment: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        std::abort();
    }
    ::setenv(name, folder.c_str(), 1);
}

// The listener list owns what is appended to it, so googletest deletes this object.
class FileDialogReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { outside::win::headless::resetFileDialogs(); }
};

// Every dialog is kept for the test to look at; none is left over from an
// earlier test.
void setUpHeadlessFileDialog()
{
    outside::win::headless::setFileDialogRecording(true);
    outside::win::headless::resetFileDialogs();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FileDialogReset);
}

} // namespace

const std::string& testRoot()
{
    return rootStorage();
}

void setUpProcessEnvironment()
{
    if (!rootStorage().empty())
        return;
    // An empty TMPDIR counts as unset and gives /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/winvq-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so from here on pattern holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("test environment: mkdtemp");
        std::abort();
    }
    rootStorage() = pattern;

    setFolderVariable("WINVQ_COMMON_APPDATA", pattern + "/common_appdata");
    setFolderVariable("WINVQ_COMMON_DOCUMENTS", pattern + "/common_documents");
    setFolderVariable("WINVQ_USER_APPDATA", pattern + "/user_appdata");
    setFolderVariable("WINVQ_DRIVE_C", pattern + "/drive_c");
    setFolderVariable("XDG_DATA_HOME", pattern + "/xdg_data");
    ::setenv("WINVQ_DISPLAY", "headless", 1);
    setUpHeadlessFileDialog();
}

void tearDownProcessEnvironment()
{
    // The variable's presence alone keeps the root, whatever its value.
    if (rootStorage().empty() || std::getenv("WINVQ_KEEP_TEST_ROOT"))
        return;
    // With an error code a failed removal does not throw, and the path is forgotten either way.
    std::error_code ec;
    std::filesystem::remove_all(rootStorage(), ec);
    rootStorage().clear();
}

} // namespace WinVQTest
