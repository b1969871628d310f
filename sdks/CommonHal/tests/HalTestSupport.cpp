/*
 * Sets up the simulated boards and the SDK folder a scenario needs, and turns the scenario's
 * outcome into an exit status. A scenario makes an SdkFolder, installs links in it and configures
 * the boards before it calls the library.
 */
#include "HalTestSupport.h"

#include <gtest/gtest-spi.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace haltest {

std::filesystem::path programFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

SdkFolder::SdkFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halsdk.XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the path can be taken from it only after
    // this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
    ::setenv("WINVQ_PCI_SDK_DIR", path_.c_str(), 1);
}

SdkFolder::~SdkFolder()
{
    ::unsetenv("WINVQ_PCI_SDK_DIR");
    // With an error code passed in, remove_all does not throw for a file system error, which would
    // end the process inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void SdkFolder::install(const std::string& library, const std::string& as)
{
    std::filesystem::create_symlink(programFolder() / ("lib" + library + ".so"), path_ / ("lib" + as + ".so"));
}

simboard::SimBoardConfig board(std::uint8_t slot, std::uint32_t cardType, unsigned visibleTo)
{
    simboard::SimBoardConfig config;
    config.slot = slot;
    config.cardType = cardType;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 4096;
    config.visibleTo = visibleTo;
    return config;
}

void configureBoards(const std::vector<simboard::SimBoardConfig>& boards)
{
    auto& registry = simboard::SimBoardRegistry::getInstance();
    // Clearing faults and reactivating drivers undoes earlier settings, so a test that wants
    // either must set it after this call.
    registry.clearFaults();
    for (unsigned g = 0; g < 4; ++g)
        registry.setDriverActive(static_cast<simboard::SdkGeneration>(g), true);
    registry.configure(boards);
}

void runAndExit(const std::function<void()>& body)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        // The body returns before std::exit is called, also after a failed ASSERT in it. Its local
        // SdkFolder is therefore destroyed and the folder removed, which std::exit alone would not
        // do.
        body();
    }
    int failed = 0;
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& result = failures.GetTestPartResult(i);
        if (result.failed()) {
            ++failed;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                result.message());
        }
    }
    std::exit(failed == 0 ? 0 : 1);
}

} // namespace haltest
