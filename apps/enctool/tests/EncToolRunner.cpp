/*
 * Starts the built program with its standard streams tied to files, waits for it and hands back
 * its exit status and the captured text. The captures lie in a temporary folder of their own, so a
 * listing of the test's folder does not show them. The helpers throw when something fails, so a
 * test does not go on with missing data.
 */
#include "EncToolRunner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

EncToolTempFolder::EncToolTempFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "enctool-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

EncToolTempFolder::~EncToolTempFolder()
{
    std::error_code ignored;
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the process.
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::string> listFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

EncToolRun runEncToolProcess(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder)
{
    const EncToolTempFolder captures;
    const std::string outPath = captures / "stdout";
    const std::string errPath = captures / "stderr";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string folder = workingFolder.string();
    if (!folder.empty()) {
        // The actions run in the order added, before the program is started, so a relative
        // ENCTOOL_PATH would be looked up from workingFolder.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }

    std::string program = ENCTOOL_PATH;
    std::vector<char*> argv;
    argv.push_back(program.data());
    // posix_spawn wants writable char pointers; they point into these copies, which must stay
    // unchanged until the call.
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program);
        }
    }
    EncToolRun run;
    // Death by signal 11 gives 1011, which no exit status from 0 to 255 can equal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.out = readFileBytes(outPath);
    run.err = readFileBytes(errPath);
    return run;
}
