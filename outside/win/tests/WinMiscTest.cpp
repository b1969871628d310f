/*
 * Checks services that belong to the process: shell folders taken from the environment, the
 * program's own path, loading modules, debug text and the last error. Environment variables and
 * the debug sink are shared by the whole process, so the cases put the old ones back, the
 * variables through a scoped helper. Program paths are compared with what the system reports for
 * the running executable.
 */
#include "OutsidePath.h"
#include "WinCommandLine.h"
#include "WinDebugOutput.h"
#include "WinErrors.h"
#include "WinModule.h"
#include "WinShellFolders.h"
#include "WinTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <cerrno>

using namespace outside::win;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old text is copied, because setenv may
    // invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        const char* old = std::getenv(name);
        // Tells an unset variable from an empty one, so the destructor can restore either.
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Held by pointer and not copied: the name must outlive the object, as the string literals
    // used here do.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

using WinShellFoldersTest = WinTestFolder;

TEST_F(WinShellFoldersTest, FoldersComeFromTheEnvironment)
{
    ScopedEnv data("WINVQ_COMMON_APPDATA", native("data").c_str());
    // The closing slash is dropped: user/ comes back as user.
    ScopedEnv user("WINVQ_USER_APPDATA", native("user/").c_str());
    EXPECT_EQ(getShellFolderNative(ShellFolder::CommonAppData), native("data"));
    EXPECT_EQ(getShellFolder(ShellFolder::CommonAppData), drive("data"));
    EXPECT_EQ(getShellFolderNative(ShellFolder::UserAppData), native("user"));
    // The test did not make these folders; looking them up did.
    EXPECT_TRUE(fs::is_directory(native("data")));
    EXPECT_TRUE(fs::is_directory(native("user")));
    // Only the shared folders are group-writable.
    EXPECT_EQ(fs::status(native("user")).permissions() & fs::perms::set_gid, fs::perms::none);
}

TEST_F(WinShellFoldersTest, UnsetFoldersLieUnderTheXdgDataFolder)
{
    // Looking up a folder creates it, so pointing this at the test root keeps the defaults out of
    // the user's real data folder.
    ScopedEnv xdg("XDG_DATA_HOME", native("xdg").c_str());
    ScopedEnv data("WINVQ_COMMON_APPDATA", nullptr);
    ScopedEnv docs("WINVQ_COMMON_DOCUMENTS", nullptr);
    ScopedEnv user("WINVQ_USER_APPDATA", nullptr);
    EXPECT_EQ(getShellFolderNative(ShellFolder::CommonAppData), native("xdg/winvq/common_appdata"));
    EXPECT_EQ(getShellFolderNative(ShellFolder::CommonDocuments), native("xdg/winvq/common_documents"));
    EXPECT_EQ(getShellFolderNative(ShellFolder::UserAppData), native("xdg/winvq/user_appdata"));
    EXPECT_EQ(fs::status(native("xdg/winvq/common_documents")).permissions(),
        fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid);
}

TEST(WinProgramFolder, IsTheExecutablesFolder)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(getExecutablePathNative(), exe.string());
    EXPECT_EQ(getProgramFolderNative(), exe.parent_path().string());
    EXPECT_EQ(getProgramFolder(), outside::path::toDriveForm(exe.parent_path().string()));
}

TEST(WinCommandLine, FirstArgumentIsTheExecutableInDriveForm)
{
    const auto arguments = getCommandLineArguments();
    ASSERT_FALSE(arguments.empty());
    const std::string& first = arguments.front();
    EXPECT_EQ(first, outside::path::toDriveForm(fs::read_symlink("/proc/self/exe").string()));
    // Cutting at the last backslash gives the program folder.
    EXPECT_EQ(first.substr(0, first.rfind('\\')), getProgramFolder());
}

TEST(WinModule, LoadsByAbsolutePathOnly)
{
    Module module;
    // A bare or relative name is refused with modNotFound; the calls further down give a full
    // path.
    EXPECT_EQ(module.load("liboutside_win_test_module.so"), error::modNotFound);
    EXPECT_EQ(module.load("tests/liboutside_win_test_module.so"), error::modNotFound);
    EXPECT_FALSE(module.isLoaded());
    EXPECT_EQ(module.load("/nonexistent/lib.so"), error::modNotFound);
    EXPECT_FALSE(module.getLoadError().empty());

    ASSERT_EQ(module.load(outside::path::toDriveForm(TEST_MODULE_PATH)), error::success) << module.getLoadError();
    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(module.getProcAddress("outsideWinTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(module.getProcAddress("noSuchEntry"), nullptr);
    EXPECT_EQ(getLastError(), error::procNotFound);
    module.unload();
    EXPECT_FALSE(module.isLoaded());
}

TEST(WinDebugOutput, TextsReachTheSinkUnchanged)
{
    std::string captured;
    // The sink writes to a local string by reference, so the previous sink has to be back before
    // captured goes away.
    const DebugSink previous = setDebugSink([&captured](std::string_view text) { captured.append(text); });
    // No formatting is done: %s and %d arrive as plain text.
    outputDebugString("value %s %d\n");
    outputDebugString("second");
    setDebugSink(previous);
    EXPECT_EQ(captured, "value %s %d\nsecond");
}

TEST(WinErrors, LastErrorIsPerThread)
{
    setLastError(error::accessDenied);
    // Starts at 1, so the 0 checked below must have been written by the new thread, whose last
    // error starts clear.
    std::uint32_t other = 1;
    std::thread([&other] { other = getLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(getLastError(), error::accessDenied);
    EXPECT_EQ(errorFromErrno(ENOENT), error::fileNotFound);
    EXPECT_EQ(errorFromErrno(EACCES), error::accessDenied);
}
