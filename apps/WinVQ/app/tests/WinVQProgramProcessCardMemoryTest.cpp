// The card's memory in the whole program run as a process (the demo
// session's run folder, its macro replaced, the headless screen): at a pulse
// rate of 500 Hz a delay beyond the pulse period becomes the most it holds,
// and a range far beyond what the card holds becomes the card's
// most, which the card takes; a probe of more elements than the card then
// holds is refused by the card and goes back to the elements it took, with
// one warning box and no internal-error box; nothing is tried again by
// itself, and Close ends the program with exit code 0.
#include "WinVQProgramProcessSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessCardMemory = MacroRunTest;

TEST_F(WinVQProgramProcessCardMemory, WhatTheCardCannotHoldIsBoundedOrGoesBackWithOneWarning)
{
    const std::string macro = "500 Hz, a range of 13793 points, then 128 elements; Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:05.000", 2, "Shared.RepetitionRate", "500")
        // A delay no pulse period holds: its check logs the rate, and it
        // becomes the most the period holds; then none again.
        + macroLine("10:00:05.500", 2, "Shared.Delay", "250000") + macroLine("10:00:05.700", 2, "Shared.Delay", "0")
        + macroLine("10:00:06.000", 2, "AScan.Range", "13793")
        + macroLine("10:00:07.000", 2, "Shared.NumberArrayElementsAbsolute", "128")
        + macroLine("10:00:11.000", 1, "App.Close", "true")
        + macroLine("10:00:11.001", 0, "MessageBox.Do you want to save the scan before it is closed?:17", "2")
        + macroLine("10:00:14.000", 1, "App.Close", "true");
    const std::string run = prepare("memory", macro);
    EXPECT_EQ(0, runProgram(run, 120)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    const std::string err = readText(run + "/stderr");
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_NE(log.find("(sr 100000000 / prf 500)"), std::string::npos) << "the rate is 500 Hz\n" << log;
    EXPECT_TRUE(std::regex_search(log,
        std::regex("arbitrated Shared\\.Delay suggested value 250000pts to the most one repetition period holds, "
                   "[0-9]+pts")))
        << log;

    // The range: bounded by what the card holds, not by the long period.
    std::smatch bounded;
    ASSERT_TRUE(std::regex_search(
        log, bounded, std::regex("aribtrated AScan\\.Range suggested value 13793pts to max of ([0-9]+)pts")))
        << log;
    EXPECT_LT(std::stoul(bounded[1]), 13793u);
    EXPECT_LT(std::stoul(bounded[1]), 32000u);
    EXPECT_EQ(log.find("cannot hold Range"), std::string::npos) << log;

    // The elements: refused by the card once, back to the 64 it took, one box.
    EXPECT_EQ(1u, countOf(log, "the card's memory cannot hold "));
    EXPECT_NE(log.find("the card's memory cannot hold Elements 128Elts; it goes back to 64Elts"), std::string::npos)
        << log;
    EXPECT_EQ(1u,
        countOf(err,
            "The card's memory cannot hold Elements 128Elts with the other settings as they are. Elements goes back to "
            "64Elts, the last value the card took."))
        << err;
    EXPECT_EQ(err.find("internal error"), std::string::npos) << err;
}

} // namespace

} // namespace WINVQ_TEST_FILE
