#pragma once

// What a run of the whole program asks of the simulated board from outside
// the process, through the environment, so that a test can make the board
// do things a user or a fault would, at known points of the run:
//
// - WINVQ_SIM_BUTTON: water-pump button presses, "at+held" separated by
//   commas. A press begins at the card's read number `at` of its peripheral
//   input (1 the first read) and is seen by `held` reads. Polled every
//   100 ms while the program watches the button, "20+2" is a short press two
//   seconds into the watching.
// - WINVQ_SIM_BAD_BANK: the number of the bank handover (1 the first since
//   the card was made) whose first A-scan body reads wrong once, as a
//   transfer that a retry recovers.
// - WINVQ_SIM_NO_WAIT: "1" makes the board's clock lose B-scans when both
//   banks are full, as a real card does, instead of waiting for the host.
//
// A text that does not parse whole is ignored (no presses, no bad bank).
// Stateless; any thread.

#include "SimBoardExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simboard {

struct SimButtonPress {
    std::uint32_t atRead = 0; // the first read that sees the button held (1 the first read)
    std::uint32_t heldReads = 0;

    bool operator==(const SimButtonPress&) const = default;
};

SIMBOARD_API std::vector<SimButtonPress> parseButtonPresses(const std::string& text);
// 0 (no bad bank) for an empty or malformed text.
SIMBOARD_API std::uint32_t parseBadBank(const std::string& text);

// The environment's script; empty text when a variable is unset.
SIMBOARD_API std::vector<SimButtonPress> buttonPressesFromEnvironment();
SIMBOARD_API std::uint32_t badBankFromEnvironment();
SIMBOARD_API bool noWaitFromEnvironment();

} // namespace simboard
