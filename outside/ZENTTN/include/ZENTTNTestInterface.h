#pragma once

// The board driver's test interface (C++, beside the TN_ functions): what a
// test sets about the driver and its cards, and what it reads back.
//
// The cards' settings, banks and counters are the simulated board's
// (simboard::SimDriverCard, through getCard); the driver keeps its own
// bookkeeping here: the call log, the error-log lines and the texts of
// scripted failures. Scripted failures are the simulated board registry's
// fault switches, named by TN_ function.
//
// Threads: every function may be called from any thread.

#include "SimDriverCard.h"
#include "ZENTDataCollection.h"
#include "ZENTTNExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zenttn {

// One TN_ call: the function's name and its input arguments in order (the
// card first; words of a gate record and the count of TCG values; output
// pointers are left out).
struct TNCall {
    std::string function;
    std::vector<std::int64_t> arguments;

    bool operator==(const TNCall&) const = default;
};

// The newest calls the log keeps; older ones are dropped.
inline constexpr std::size_t kCallLogCapacity = 65536;

// The calls since the last clear, oldest first.
ZENTTN_API std::vector<TNCall> getCallLog();
ZENTTN_API void clearCallLog();

// Lets go of the cards the driver opened, as if they had been taken out:
// cards still initialised stop (their boards' clocks and the data
// collection library's threads, as the last TN_Uninitialise does), then
// the hardware abstraction closes each card's DMA channel and window. The
// next initialisation opens the boards there are then, so a test that
// replaces the simulated boards (SimBoardRegistry::configure) calls this
// first; without it the opened cards stay the old boards. The program has
// no use for it: its boards never change while it runs.
ZENTTN_API void forgetCards();

// Replaces the simulated boards with `count` boards of the default
// configuration (TN_PCIEnumerate reports them), forgetting the opened cards
// first.
ZENTTN_API void setNumberOfCards(unsigned count);

// After `after` calls that run, the next `count` calls of the TN_ function
// (every call from then on when count is negative) fail with code, whose
// text TN_GetCodeString then gives (until clearFailures).
ZENTTN_API void setFailure(
    const std::string& function, std::uint32_t code, const std::string& text, int count = 1, unsigned after = 0);
ZENTTN_API void clearFailures();

// Lines of the driver's error log, as TN_GetErrorLogLine serves them.
ZENTTN_API void addErrorLogLine(const std::string& line);

// The water-pump button is held for the next `polls` reads of IO bank 0.
ZENTTN_API void pressButton(std::int32_t card, std::uint32_t polls);

// B-scans the board collects in a bank before it hands the bank over (and
// so the most a download holds), kept within 1 to kMaxBScansPerDownload.
inline constexpr std::uint32_t kMaxBScansPerDownload = 199;
ZENTTN_API bool setBScansPerDownload(std::int32_t card, std::uint32_t bScans);

// The board's own acquisition of a card (its clock, encoder motion, echo
// model and pulse hook) is the card's: getCard(card)->getAcquisition().
// Initialising a card starts its clock thread unless the test clock is on;
// a card's state says whether initialisation starts the data collection
// library with the status register and a thread per card (registerPresent,
// as the program runs) or with downloads in the foreground.

// The driver's state of a card; null when there is no such card.
ZENTTN_API simboard::SimDriverCard* getCard(std::int32_t card);

// Sets up the hardware abstraction for the simulated boards (once, for the
// card type of the first board, until forgetCards finds other boards) and
// opens the card and its DMA channel (once per card until forgetCards).
// False, with the abstraction's code as the last error, when that fails.
ZENTTN_API bool readyHardware(std::int32_t card);

// A configuration for the data collection library whose callbacks this
// driver serves from its cards' state, for `cards` cards.
ZENTTN_API DCConfiguration makeDataCollectionConfiguration(std::int32_t cards, bool boardPresent);

} // namespace zenttn
