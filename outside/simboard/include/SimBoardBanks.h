#pragma once

// The acquisition side of a simulated board: two banks of B-scans in the
// memory window (one filling while the other waits to be downloaded), the
// triggers that acquire B-scans, and the sampling status register the host
// reads and writes through the mapped window.
//
// Status register (one 32-bit word at statusRegisterOffset), as read:
//   bit 0  a full bank waits for download
//   bit 1  some data sampled into the filling bank
//   bit 2  a new trigger occurred (shown to the next host access only)
//   bit 3  a delayed trigger occurred (likewise)
//   bit 4  data full: a B-scan was lost because both banks were full
//   bits 16 to 27  a sequence number the board changes on every publish
// and as written by the host: bit 0 acknowledges the waiting bank, bit 1
// asks for the filling bank early.
//
// The host reaches the register as plain memory through the window, so the
// board cannot see a write as it happens. It looks at the word whenever the
// card lock (lock/unlock, which the board driver hands the data collection
// library) is taken or given back: a word that differs from what the board
// last published was written by the host. Because the board republishes
// with a new sequence number at each of those points, a read-modify-write
// by the host (which reads and writes under separate takings of the lock)
// always differs from the published word. Every access of the word, the
// board's (atomic) and the host's, happens under the card lock.
//
// When a bank is handed over the board releases the named semaphore given
// in the configuration (the data collection library's wake semaphore), if
// it exists.
//
// Fault switches: a body read corrupted once or on every read, the next
// full bank dropped, and a stalled register (it neither changes nor takes
// host writes).
//
// Threads: every member may be called from any thread; all state is guarded
// by the card lock, which is recursive.

#include "SimBoard.h"
#include "SimBoardBankLayout.h"
#include "SimBoardExport.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simboard {

struct SimBankConfig {
    SimBankFormat format;
    std::uint32_t bScansPerBank = 4;
    std::uint32_t statusRegisterOffset = 0x40;
    std::uint32_t dataStart = 0x1000; // the banks' data lie from here on
    std::string wakeSemaphore; // released at each handover; empty: none
};

// One B-scan as a trigger acquires it.
struct SimBScan {
    std::vector<std::vector<std::int16_t>> samples; // per slot
    // In place of samples when not empty: each slot's body as the board
    // stores it (the samples' bytes and, with CRC words on, the CRC word).
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> bodies;
    std::vector<std::vector<std::uint32_t>> gateWords; // per set, by running number
    std::vector<std::uint32_t> trailer;
};

namespace status {
inline constexpr std::uint32_t available = 0x1;
inline constexpr std::uint32_t someSampled = 0x2;
inline constexpr std::uint32_t newTrigger = 0x4;
inline constexpr std::uint32_t delayedTrigger = 0x8;
inline constexpr std::uint32_t dataFull = 0x10;
inline constexpr std::uint32_t events = newTrigger | delayedTrigger;
} // namespace status

class SIMBOARD_API SimBoardBanks {
public:
    // The banks must fit the window (see getIsValid).
    SimBoardBanks(SimBoard& board, SimBankConfig config);
    SimBoardBanks(const SimBoardBanks&) = delete;
    SimBoardBanks& operator=(const SimBoardBanks&) = delete;

    bool getIsValid() const;
    // The layout, the configuration and the bank addresses below change only
    // through setFormat; read them under the card lock when another thread
    // may change the format.
    const SimBoardBankLayout& getLayout() const { return layout_; }
    const SimBankConfig& getConfig() const { return config_; }
    // Whether banks of that configuration fit the board's window.
    bool getFits(const SimBankConfig& config) const;

    // The board is programmed anew, as the driver does when the samples,
    // A-scans or gates change: the banks start over empty in the new format
    // and bank size, with the counts at zero and the fault switches off.
    // False, and nothing changed, when the banks would not fit the window.
    bool setFormat(const SimBankFormat& format, std::uint32_t bScansPerBank);
    SimBoard& getBoard() { return board_; }

    // The card lock of the board driver: recursive; taking and giving it
    // back are the moments the board looks at the register.
    void lock();
    void unlock();

    // Acquires one B-scan into the filling bank. A full filling bank is
    // handed over when no bank waits; when one waits the B-scan is lost and
    // data full is raised. False when the B-scan was lost.
    bool trigger(const SimBScan& bScan);
    // Whether the filling bank has room for the next B-scan: false while it
    // is full and another bank waits, when a trigger would be lost.
    bool getHasRoom() const;
    // A trigger that came while the previous one was still being processed.
    void delayedTrigger();
    // What the host's register writes do, for a driver without a register:
    // hand the partly filled bank over now (when none waits and it holds
    // B-scans), and acknowledge the waiting bank.
    void handOver();
    void acknowledge();

    // The waiting bank, for the driver's answers: its B-scans (0 when none
    // waits) and where its A-scan and gate data start.
    bool getIsBankWaiting() const;
    std::uint32_t getWaitingBScanCount() const;
    std::uint32_t getWaitingBank() const;
    std::uint32_t getFillingBank() const;
    std::uint32_t getFillingBScanCount() const;
    std::uint32_t getAScanDataAddress(std::uint32_t bank) const;
    std::uint32_t getGateDataAddress(std::uint32_t bank) const;
    // Board address of a slot's samples in a B-scan of a bank.
    std::uint32_t getBodyAddress(std::uint32_t bank, std::uint32_t bScan, std::uint32_t slot) const;
    // The register as the board last published it.
    std::uint32_t getStatus() const;

    // Fault switches.
    void corruptBody(std::uint32_t bank, std::uint32_t bScan, std::uint32_t slot, SimReadFault mode);
    void dropNextBank();
    // The handover of that number, counted since the banks were made
    // (1 the first, whatever format changes came between; 0 none), hands a
    // bank over whose first A-scan body reads wrong once.
    void corruptHandover(std::uint32_t handover);
    void setRegisterStalled(bool stalled);

    // What happened so far.
    struct Counts {
        std::uint32_t triggers = 0;
        std::uint32_t lostBScans = 0; // data full
        std::uint32_t handovers = 0;
        std::uint32_t acknowledgements = 0;
        std::uint32_t earlyRequests = 0; // by the host, through the register
        std::uint32_t droppedBanks = 0;
    };
    Counts getCounts() const;

private:
    void setUp();
    void syncHostWrites();
    void publish();
    void handOverLocked();
    void acknowledgeLocked();
    std::uint32_t bitsLocked() const;

    SimBoard& board_;
    SimBankConfig config_;
    SimBoardBankLayout layout_;
    bool valid_ = false;
    std::uint32_t aScanBankBytes_ = 0;
    std::uint32_t gateBankBytes_ = 0;
    std::uint32_t* statusWord_ = nullptr; // the register in the window; used only while valid_

    mutable std::recursive_mutex mutex_;
    std::uint32_t filling_ = 0;
    std::uint32_t fillCount_ = 0;
    bool waiting_ = false;
    std::uint32_t waitingCount_ = 0;
    bool dataFull_ = false;
    std::uint32_t events_ = 0;
    bool eventsShown_ = false; // the last publish, made for the host, showed events_
    bool dropNext_ = false;
    std::uint32_t handoversMade_ = 0; // since the banks were made; no format change resets it
    std::uint32_t corruptHandover_ = 0;
    bool stalled_ = false;
    std::uint32_t sequence_ = 0;
    std::uint32_t published_ = 0;
    Counts counts_;
};

} // namespace simboard
