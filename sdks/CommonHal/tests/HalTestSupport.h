#pragma once

// Test support for the hardware abstraction: a temporary SDK folder holding
// links to the generation libraries a test wants (under the names it wants),
// named by WINVQ_PCI_SDK_DIR, and a runner that gives each scenario a fresh
// process, since the back-ends keep their loaded libraries and board counts
// for the life of a process.

#include "SimBoardRegistry.h"
#include "ZENTCommonHAL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace haltest {

std::filesystem::path programFolder();

class SdkFolder {
public:
    SdkFolder();
    ~SdkFolder();
    SdkFolder(const SdkFolder&) = delete;
    SdkFolder& operator=(const SdkFolder&) = delete;

    // Links bin/lib<library>.so as lib<as>.so in the folder.
    void install(const std::string& library, const std::string& as);
    void install(const std::string& library) { install(library, library); }
    const std::filesystem::path& getPath() const { return path_; }

private:
    std::filesystem::path path_;
};

simboard::SimBoardConfig board(
    std::uint8_t slot, std::uint32_t cardType, unsigned visibleTo = simboard::kEveryGeneration);

// The boards of a fresh configuration, with every driver active and no faults.
void configureBoards(const std::vector<simboard::SimBoardConfig>& boards);

// Runs body, prints its failures to standard error and ends the process:
// status 0 when nothing failed, else 1.
[[noreturn]] void runAndExit(const std::function<void()>& body);

} // namespace haltest

// Runs the statements in a child process whose exit status carries their
// verdict; the child prints its failures to standard error, which the parent
// shows.
#define IN_FRESH_PROCESS(...) EXPECT_EXIT(::haltest::runAndExit([&] { __VA_ARGS__; }), ::testing::ExitedWithCode(0), "")
