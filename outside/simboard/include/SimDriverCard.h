#pragma once

// What the board driver has programmed into one card, kept beside the
// simulated board so that the driver library, the data collection library's
// callbacks and the tests all see one state: the acquisition settings, the
// gate records, TCG, encoders, peripherals, and the driver's side of the
// data collection link. The card's banks (the board's memory) follow the
// state: samples, A-scans per B-scan, enabled gates, sets, CRC words, trailer
// words and the bank size decide their format. The card's acquisition
// (SimBoardAcquisition) makes B-scans from the state into the banks.
//
// Ownership: made and owned by SimBoardRegistry, one per board of the
// current set; it lives until the process ends.
// Threads: every member may be called from any thread; the state is guarded
// by the card lock (the banks' recursive lock), which lock/unlock also take.

#include "SimBoard.h"
#include "SimBoardAcquisition.h"
#include "SimBoardBanks.h"
#include "SimBoardExport.h"
#include "SimBoardScript.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace simboard {

inline constexpr unsigned kDriverGates = 8;
inline constexpr unsigned kGateRecordWords = 18;
inline constexpr unsigned kDriverEncoders = 6;
inline constexpr unsigned kDriverSlots = 128;
inline constexpr std::uint32_t kNoTriggerGate = 15;
inline constexpr std::uint32_t kReleasedButtonBit = 0x20000;
inline constexpr std::uint32_t kStatusRegisterOffset = 0x40;

// The words of a gate record. Words 0 and 11 to 17 are the driver's own:
// 0 the gate's number, 11 the snapshot selection type, 12 the peak mode
// (0 earliest time of flight, else largest amplitude); the rest are free.
namespace gateword {
inline constexpr unsigned number = 0;
inline constexpr unsigned start = 1;
inline constexpr unsigned end = 2;
inline constexpr unsigned threshold = 3;
inline constexpr unsigned trigger = 4;
inline constexpr unsigned polarity = 5;
inline constexpr unsigned edgeLevel = 6;
inline constexpr unsigned depthFeature = 7;
inline constexpr unsigned active = 8;
inline constexpr unsigned amplitudePeak = 9;
inline constexpr unsigned depthPeak = 10;
inline constexpr unsigned selectionType = 11;
inline constexpr unsigned peakMode = 12;
} // namespace gateword

using SimGateRecord = std::array<std::uint32_t, kGateRecordWords>;
// Gate g as the card starts: inactive, not triggered, its number in word 0.
SIMBOARD_API SimGateRecord defaultGateRecord(unsigned gate);

// Where a slot of the ping-pong sequence fires and which A-scan it makes.
struct SimPingPongEntry {
    std::uint32_t element = 0;
    std::uint32_t aScanPosition = 0;

    bool operator==(const SimPingPongEntry&) const = default;
};

using SimSettingsChanged = void (*)(std::int32_t card);

struct SIMBOARD_API SimDriverState {
    SimDriverState();

    // Acquisition.
    std::uint32_t triggerSelect = 1; // 1 free running, 2 encoder, 3 external sync
    std::uint32_t samples = 512;
    std::uint32_t aScansPerBScan = 64;
    std::uint32_t bScanModeEnabled = 0;
    std::uint32_t storageOptions = 2;
    std::uint32_t diInterfaceBitsLow = 0;
    std::uint32_t inputImpedance = 0;
    std::uint32_t analogueInputRange = 0;
    std::uint32_t inputCoupling = 0;
    std::uint32_t testPatternMode = 0;
    std::uint32_t signMagnitude = 0;
    std::uint32_t repetitionRate = 15000; // Hz
    std::uint32_t samplingFrequency = 100000000; // Hz
    std::uint32_t pulseWidth = 20; // samples
    std::uint32_t startDelay = 0; // samples
    std::int32_t zeroOffset = 0;
    std::uint32_t trailingFlankHoldoff = 0;
    std::uint32_t rectifierMode = 0;
    std::uint32_t apertureSize = 0;
    std::uint32_t flipArray = 0; // elements, 0 off
    std::array<SimPingPongEntry, kDriverSlots> pingPong; // by slot

    // Gates and TCG.
    std::array<SimGateRecord, kDriverGates> gates;
    std::uint32_t tcgEnable = 0;
    std::uint32_t tcgTriggerEvent = 0;
    std::uint32_t tcgMode = 0;
    std::uint32_t tcgStep = 1;
    bool tcgLoading = false; // between a normalised start and its finish
    std::vector<std::uint16_t> tcgCodes; // of the load under way, then of the last finished one
    std::uint32_t tcgLoads = 0; // finished loads

    // Encoders, triggers and rates.
    std::uint32_t encoderSelect = 0;
    std::uint32_t clicksPerBScan = 0;
    std::uint32_t clickFraction = 0;
    std::uint32_t clickFractionBits = 0;
    std::array<std::int32_t, kDriverEncoders> encoders {};
    std::uint32_t encoders4And5ToIO = 0;
    std::uint32_t syncPulseMode = 0;
    std::uint32_t forcedTriggers = 0;
    std::uint32_t bScanRate = 100; // B-scans per second when clocked

    // Peripherals.
    std::uint32_t diBoardState = 0;
    std::uint32_t waterPump = 0;
    std::uint32_t outOfRangeAccesses = 0;
    std::uint32_t buttonPressPolls = 0; // polls of the IO bank that still see the button held

    // The board's own make-up, which the driver does not program.
    std::uint32_t setsPerSlot = 1;
    std::uint32_t trailerWords = 7;
    std::uint32_t bScansPerBank = 4;
    // How fast a bank's B-scans reach the host: a download of n B-scans
    // takes n / transferBScansPerSecond seconds; 0: no time at all.
    std::uint32_t transferBScansPerSecond = 0;
    // The board's own clock and push hold a B-scan back while both banks
    // are full, so that no B-scan is lost: the pulse rate then runs slower
    // than set. False, as on a real card, loses it (data full); at
    // power-on false when WINVQ_SIM_NO_WAIT asks so. Forced triggers and
    // clicks a caller gives never wait.
    bool waitsForHost = true;
    bool crcWords = true;
    // System version, sampling version and revision, peripheral version and revision.
    std::array<std::uint32_t, 5> firmware { 0x0102, 0x0201, 0x0003, 0x0104, 0x0005 };

    // The data collection library's side of the link.
    SimSettingsChanged settingsChanged = nullptr;
    std::uint32_t recoverCalls = 0;
    std::uint32_t dataFullCalls = 0;
    // B-scans the data-full reports found lost (TN_GetLostBScanCount), and
    // the banks' count of lost B-scans at the last report.
    std::uint32_t lostBScans = 0;
    std::uint32_t lostBScansSeen = 0;
    std::uint32_t prepareCalls = 0;
    std::uint32_t notifications = 0;
    bool registerPresent = true; // false: the driver hands banks over itself before each download
    bool acknowledgeOnPrepare = true; // without a register: a new download takes the previous bank
    bool handedOver = false;
    bool bScanOnDemand = true; // without a register: a download that finds no B-scan makes one
    bool downloadPrepared = false; // without a register: the bank was taken for the download under way
    std::uint32_t snapshotDownloads = 0; // calls before a snapshot bank's download

    bool operator==(const SimDriverState&) const = default;
};

class SIMBOARD_API SimDriverCard {
public:
    explicit SimDriverCard(SimBoard& board);
    ~SimDriverCard();
    SimDriverCard(const SimDriverCard&) = delete;
    SimDriverCard& operator=(const SimDriverCard&) = delete;

    unsigned getIndex() const { return board_.getIndex(); }
    SimBoard& getBoard() { return board_; }
    SimBoardBanks& getBanks() { return banks_; }
    // What the board acquires on its own, following this state.
    SimBoardAcquisition& getAcquisition() { return *acquisition_; }

    // The card lock (the banks' lock): recursive.
    void lock() { banks_.lock(); }
    void unlock() { banks_.unlock(); }

    SimDriverState getState() const;
    // Reads the state under the card lock without copying it.
    void read(const std::function<void(const SimDriverState&)>& reader) const;
    // Edits, in place under the card lock, values that neither the bank
    // format nor the gate records depend on (counters, TCG, triggers ...).
    void modify(const std::function<void(SimDriverState&)>& edit);

    enum class Change {
        None, // the edit changed nothing
        State, // values the banks do not depend on
        Gates, // gate records, with the bank format unchanged
        Layout, // the bank format: the banks started over in the new one
        Refused, // the new format does not fit the board's memory: nothing changed
    };
    // Applies edit to the state under the card lock.
    Change change(const std::function<void(SimDriverState&)>& edit);
    // Sets the whole state and starts the banks and the acquisition over
    // (SimBoardAcquisition::restart), whatever changed;
    // false (nothing changed) when its format does not fit.
    bool reset(const SimDriverState& state);

    // The water-pump button on the peripheral input. pressButton holds it
    // down for the next `polls` reads (a test's press; 0 lets it go);
    // readPeripheralBank0 is one read of the input as the driver makes it:
    // the button bit (kReleasedButtonBit) is clear while the button is held.
    // Each read is counted, and a scripted press (setButtonPresses, by
    // default the environment's WINVQ_SIM_BUTTON) begins at its read.
    void pressButton(std::uint32_t polls);
    std::uint32_t readPeripheralBank0();
    void setButtonPresses(std::vector<SimButtonPress> presses);
    std::uint32_t getPeripheralReads() const;

    // What the banks hold for a state.
    static SimBankFormat getFormat(const SimDriverState& state);
    static std::uint32_t getEnabledGateCount(const SimDriverState& state);
    static bool getIsGateEnabled(const SimDriverState& state, unsigned gate);
    // The slot holding each A-scan position below aScansPerBScan: the slot
    // whose ping-pong entry names the position, else the position itself.
    static std::vector<std::uint16_t> getSlotsOfAScans(const SimDriverState& state);

private:
    SimBoard& board_;
    SimDriverState state_;
    mutable SimBoardBanks banks_; // its lock guards state_ too
    std::unique_ptr<SimBoardAcquisition> acquisition_;
    std::vector<SimButtonPress> buttonPresses_; // under the card lock
    std::uint32_t peripheralReads_ = 0; // since the card was made; under the card lock
};

} // namespace simboard
