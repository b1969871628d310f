#pragma once

// The process-wide set of simulated boards, shared by every SDK generation
// stand-in and by the board driver stand-in.
//
// Until configure() is called the process has one board of the default
// configuration (SimBoardConfig's defaults), so a program without hardware
// finds a card. configure() replaces the set; boards of an earlier set stay
// alive until the process ends (a window mapped from one never dangles) but
// can no longer be reached by index or handle.
//
// Besides the boards the registry holds what a test sets about the installed
// SDKs and the board driver: whether each generation's driver is active, and
// fault switches that make a named SDK or driver function answer a given
// status (for the driver, an error code and its text). It also keeps, per
// board of the current set, the board driver's state (SimDriverCard).
//
// Threads: every member may be called from any thread.

#include "SimBoard.h"
#include "SimBoardExport.h"
#include "SimDriverCard.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simboard {

class SIMBOARD_API SimBoardRegistry {
public:
    static SimBoardRegistry& getInstance();

    // Replaces every board; boards are numbered in the order given.
    void configure(const std::vector<SimBoardConfig>& boards);
    std::size_t getBoardCount() const;
    // Null when the index is out of range.
    SimBoard* getBoard(std::size_t index) const;
    // The current boards that an SDK generation sees, in board order.
    std::vector<SimBoard*> getBoardsVisibleTo(SdkGeneration generation) const;

    // Handles name a board of the current set; a handle of an earlier set,
    // or any other value, finds no board.
    std::uint64_t getHandle(const SimBoard& board) const;
    SimBoard* findByHandle(std::uint64_t handle) const;

    // An inactive driver makes the generation's device search answer its
    // no-driver status. All are active at start.
    bool getIsDriverActive(SdkGeneration generation) const;
    void setDriverActive(SdkGeneration generation, bool active);

    // After `after` calls that run, the next `count` calls of the function
    // of that name (every call when count is negative) answer `status`
    // without doing anything; `text` is the status's text for those that
    // report one. A count of 0 removes the switch.
    void setFault(
        const std::string& function, std::uint32_t status, int count = 1, std::string text = {}, unsigned after = 0);
    void clearFaults();
    // The status to answer instead, or 0 when the call should run.
    std::uint32_t takeFault(const char* function);
    // Likewise with the text that goes with the status.
    struct Fault {
        std::uint32_t status = 0;
        std::string text;
    };
    Fault takeFaultWithText(const char* function);

    // The board driver's state of board `index` of the current set, made on
    // first use; null when the index is out of range. It lives until the
    // process ends, like the board.
    SimDriverCard* getDriverCard(std::size_t index);

    // WINVQ_SIM_SEED (decimal or 0x-hexadecimal), or 1 when unset or invalid.
    std::uint64_t getSeed() const { return seed_; }

private:
    SimBoardRegistry();
    // Under the lock: a table for the current boards, with no cards yet.
    void newCardTable();
    // getDriverCard for a card not made yet, apart so that the lookup of
    // one made already stays small.
    SimDriverCard* makeDriverCard(std::size_t index);

    struct Switch {
        Fault fault;
        int remaining = 0;
        unsigned passes = 0; // calls that still run before the fault
    };

    const std::uint64_t seed_;
    mutable std::mutex mutex_;
    std::uint32_t epoch_ = 1;
    std::vector<std::unique_ptr<SimBoard>> boards_;
    std::vector<std::unique_ptr<SimBoard>> retired_;
    std::vector<std::unique_ptr<SimDriverCard>> driverCards_; // by board index, made on first use
    std::vector<std::unique_ptr<SimDriverCard>> retiredDriverCards_;
    // The current set's driver cards as getDriverCard finds them without the
    // lock; written under it. A table configure replaces stays alive, as a
    // reader may still hold it.
    struct CardTable {
        explicit CardTable(std::size_t count)
            : cards(count)
        {
        }
        std::vector<std::atomic<SimDriverCard*>> cards;
    };
    std::vector<std::unique_ptr<CardTable>> cardTables_; // the current one last
    std::atomic<CardTable*> cardTable_ { nullptr };
    unsigned inactiveDrivers_ = 0;
    std::map<std::string, Switch> faults_;
};

} // namespace simboard
