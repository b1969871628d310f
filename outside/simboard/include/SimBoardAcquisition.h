#pragma once

// What a simulated board acquires on its own: B-scans made when the trigger
// mode the driver programmed says so, with echoes of a virtual test piece in
// the samples, the gate words the board's gate hardware computes from them
// and the encoder counters in the trailer words, handed to the card's banks.
//
// Trigger modes (the driver's trigger select):
//   1  free running: one B-scan per forced trigger;
//   2  encoder: one B-scan every (whole + fraction / 2^bits) clicks of the
//      selected encoder;
//   3  external sync: B-scans on a clock at the B-scan repetition rate.
// A forced trigger makes one B-scan in every mode.
//
// The clock is a test clock (advance) or real time (a clock thread between
// start and stop). While both banks are full the clock and the board's own
// push wait for the host (the driver state's waitsForHost): no B-scan is
// lost, the pulse rate runs slower than set, and the time waited is
// counted. Encoder inputs 0 to 3 move by a scripted motion as the
// clock runs, or by clicks a caller gives. When nobody scripts them (no
// motion set and no clicks given since power-on) and the clock follows real
// time, the board pushes its probe along the piece itself while encoder
// triggering is on: the selected input runs forward at kPushedBScansPerSecond
// trigger periods a second, as a hand pushing the probe would, so that a scan
// set up with no positioning hardware still sweeps the test piece. While the
// host turns encoder triggering off in the middle (a paused scan) the hand
// holds the probe where it stands; when triggering comes back on a counter
// the host left alone, it pushes on from there, else (a new scan zeroed the
// counter) it sets the probe down afresh. Counter 4 counts the sync pulses
// sent with each B-scan and counter 5 the replies, both only while the sync
// pulse mode is 1 and counters 4 and 5 are connected to the IO; a pulse
// hook answers each pulse (a simulated arm).
//
// Samples are 12-bit (-2048 to 2047), one A-scan per slot; sample k lies at
// the start delay plus k samples after the pulse. The receiver amplifies
// each echo by the gain the loaded TCG curve gives at its depth (relative
// to kReferenceGainDecibels); what goes beyond full scale is clipped. The rectifier (0 none,
// 1 full wave, 2 positive half, 3 negative half) and sign-and-magnitude
// coding are applied as the board does. The noise is one of 64 stretches of
// a table, picked by the seed, the card, the probe's position and the slot,
// so that the same seed and the same positions give the same samples,
// whatever the board made before (a live view that ran a little longer
// before a scan, say). An A-scan of the same echoes and stretch is encoded
// (with its CRC word and gate words) once and kept, so that the board keeps
// up with a download (without noise, one serves every stretch); the kept
// ones are dropped when the settings, the echo model or the noise change.
//
// Gate words, one per enabled gate in ascending gate order: time in bits
// 0-14, amplitude in bits 16-27, time valid bit 28, amplitude valid bit 29,
// tag binary 10 in bits 30-31.
//
// Ownership: one per driver card, owned by it.
// Threads: every member may be called from any thread; all state is guarded
// by the card lock, which the clock thread takes for each step. The pulse
// hook and the echo model run under the card lock: they may call the
// driver (the lock is recursive) but must not wait for a thread that takes
// it.

#include "SimBoardBanks.h"
#include "SimBoardExport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace simboard {

class GateSet;
class SimDriverCard;
struct SimDriverState;

// One echo: where its peak lies after the pulse, in samples, and its peak
// value (full scale 2047; negative for an inverted echo).
struct SimEcho {
    std::int32_t time = 0;
    std::int32_t amplitude = 0;

    bool operator==(const SimEcho&) const = default;
};

// The echoes an element sees with the probe at a position (the selected
// encoder's count in encoder mode, else the B-scans made since the trigger
// mode last changed).
using SimEchoModel = std::function<std::vector<SimEcho>(std::uint32_t element, std::int64_t position)>;

// The virtual test piece the board sees when no model is set: an interface
// echo and a back-wall echo, and a flaw disc (its place depends on the seed)
// whose echo lies between them and shadows the back wall.
//
// The piece is laid out in micrometres, so that its flaw has the same size
// and shape in a scan at any pitch: along the scan, in encoder mode, the
// probe stands at the selected encoder's count through the simulated
// encoder's resolution (the program's default encoder calibration);
// outside encoder mode (the test maps) it moves kTestMapStepMicrometres for
// each B-scan. Across the scan the probe's elements lie
// kElementSpacingMicrometres apart (the program's default element pitch).
// Positions repeat every kTestPiecePeriodMicrometres. The probe the board
// pushes itself is set down kPushLeadInMicrometres before the flaw's centre,
// so that a scan of the default length passes over it at any pitch down to
// 0.5 mm.
inline constexpr std::int64_t kEncoderClicksPerMetre = 15778;
inline constexpr std::int64_t kElementSpacingMicrometres = 800;
inline constexpr std::int64_t kTestMapStepMicrometres = 800;
inline constexpr std::int64_t kTestPiecePeriodMicrometres = 160000;
inline constexpr std::int64_t kFlawRadiusMicrometres = 9600;
inline constexpr std::int64_t kPushLeadInMicrometres = 32000;
inline constexpr double kPushedBScansPerSecond = 20.0;
// The test piece's echoes, and a model's, are what the receiver gives at
// this gain; a loaded TCG curve raises or lowers them by its difference
// (the board's codes are of 80/255 dB, so 50 dB is code 159).
inline constexpr double kReferenceGainDecibels = 50.0;
// The echoes of the piece for an element with the probe at a position
// along the scan, in micrometres.
SIMBOARD_API std::vector<SimEcho> testPieceEchoes(std::uint64_t seed, std::uint32_t element, std::int64_t micrometres);
// Where the simulated encoder's count puts the probe, in micrometres.
SIMBOARD_API std::int64_t encoderMicrometres(std::int64_t clicks);

// Answers sync pulse `pulse` (counter 4 after it was sent), sent at
// `microseconds` of the board's clock (test or real time since the card's
// acquisition started over); true when the arm replied.
using SimPulseHook = std::function<bool(unsigned card, std::int32_t pulse, std::uint64_t microseconds)>;

struct SimEncoderMotion {
    enum class Kind {
        Still,
        Constant, // each of inputs 0 to 3 at its own rate
        Raster, // the line encoder runs lineLength clicks forth and back; the step encoder steps at each end
    };
    Kind kind = Kind::Still;
    std::array<double, 4> clicksPerSecond {}; // Constant; Raster: the line encoder's rate
    unsigned lineEncoder = 0;
    unsigned stepEncoder = 1;
    std::int32_t lineLength = 0;
    std::int32_t stepClicks = 0;
};

// The gate hardware's result for one enabled gate.
SIMBOARD_API std::uint32_t makeGateWord(std::int32_t time, std::int32_t amplitude, bool timeValid, bool amplitudeValid);

class SIMBOARD_API SimBoardAcquisition {
public:
    SimBoardAcquisition(SimDriverCard& card, std::uint64_t seed, std::uint32_t delayLine = 0);
    ~SimBoardAcquisition();
    SimBoardAcquisition(const SimBoardAcquisition&) = delete;
    SimBoardAcquisition& operator=(const SimBoardAcquisition&) = delete;

    // The clock. With the test clock on, time moves only by advance; off
    // (the default), the clock thread between start and stop follows real
    // time. Turning the test clock on stops the thread.
    void setTestClock(bool on);
    bool getIsTestClock() const;
    void advance(std::uint32_t milliseconds);
    void start();
    void stop();

    // One B-scan now, whatever the mode; false when the board lost it (both
    // banks full).
    bool forceTrigger();
    // Moves an encoder input by clicks (either sign); in encoder mode the
    // selected input's clicks trigger B-scans. Clicks and a motion both
    // script the encoders: the board pushes no probe of its own after them.
    void clickEncoder(unsigned encoder, std::int32_t clicks);
    void setMotion(const SimEncoderMotion& motion);
    // Whether the board is pushing its own probe now.
    bool getIsPushing() const;
    // Where the next B-scan would find the probe on the default test piece
    // now, in micrometres.
    std::int64_t getPiecePosition() const;
    // A motion runs only while running (true at start).
    void setMotionRunning(bool running);

    // For a download without the status register: when the filling bank
    // holds nothing, one B-scan is made now, so that the bank handed over
    // is never empty.
    void ensureData();
    // The time ensureData has spent making B-scans so far: the board's own
    // work, though it runs inside the driver's call, so that a caller timing
    // a download can tell it from the download's.
    std::chrono::nanoseconds getOnDemandTime() const;

    // Null: the virtual test piece.
    void setEchoModel(SimEchoModel model);
    void setPulseHook(SimPulseHook hook);
    // Peak value of the noise on every sample (6 at start; 0 for none).
    void setNoise(std::int32_t peak);

    // Starts over as at power-on: no motion (and none scripted, so the board
    // may push its probe again), the virtual test piece, no hook, the noise at 6, the running number and the clock's
    // and the encoder's progress toward the next B-scan at 0. The clock stays as set.
    void restart();

    // The B-scan the board would make for a state with the probe at a
    // position (micrometres on the default test piece; a model's position
    // otherwise), under the card lock; for tests and benchmarks.
    SimBScan makeBScan(const SimDriverState& state, std::int64_t position) const;
    // B-scans made so far.
    std::uint64_t getBScanCount() const;
    // Microseconds of the board's clock during which its clock or push
    // waited for the host to make room, since the last restart.
    std::uint64_t getWaitedMicroseconds() const;

private:
    void scaleNoise(std::int32_t peak);
    void clockThread();
    void stepClock(SimDriverState& state, std::uint64_t microseconds);
    // Whether the board holds its own B-scans back now: it waits for the
    // host and both banks are full.
    bool waitsForRoom(const SimDriverState& state);
    void moveEncoder(SimDriverState& state, unsigned encoder, std::int32_t clicks);
    void moveScripted(SimDriverState& state, std::uint64_t microseconds);
    // The board's own push of the selected encoder, when nothing scripts it.
    void push(SimDriverState& state, std::uint64_t microseconds);
    // Where the probe stands on the default test piece for a B-scan now, in
    // micrometres.
    std::int64_t piecePosition(const SimDriverState& state) const;
    bool fire(SimDriverState& state);
    // A B-scan whose sync pulse went out at that time of the board's clock.
    bool fire(SimDriverState& state, std::uint64_t microseconds);
    std::size_t noiseStart(std::int64_t position, std::uint32_t slot) const;
    // The echoes the receiver hands the converter for a slot's element at a
    // position: the piece's or the model's, amplified by the loaded gain.
    void echoesInto(
        const SimDriverState& state, std::uint32_t slot, std::int64_t position, std::vector<SimEcho>& echoes) const;
    void fillSamples(const SimDriverState& state, const std::vector<SimEcho>& echoes, std::size_t noiseAt,
        std::vector<std::int16_t>& samples) const;
    static void trailerOf(const SimDriverState& state, std::vector<std::uint32_t>& trailer);
    // The B-scan as fire hands it to the banks: encoded A-scans from the cache.
    void makeEncodedBScan(const SimDriverState& state, std::int64_t position, SimBScan& bScan);

    // An A-scan as the board stores it (samples and CRC word) and its gate
    // words; A-scans of the same echoes and noise stretch are made once.
    struct CachedAScan {
        std::vector<std::uint8_t> body;
        std::vector<std::uint32_t> gateWords;
    };
    std::shared_ptr<const CachedAScan> encode(const SimDriverState& state, const GateSet& gates,
        const std::vector<SimEcho>& echoes, std::size_t noiseAt) const;
    // The cache's key: the noise stretch, then each echo's time and amplitude.
    struct KeyHash {
        std::size_t operator()(const std::vector<std::int32_t>& key) const noexcept;
    };
    using CacheMap = std::unordered_map<std::vector<std::int32_t>, std::shared_ptr<const CachedAScan>, KeyHash>;

    SimDriverCard& card_;
    const std::uint64_t seed_;
    const std::uint32_t delayLine_; // added to the default test piece's echo times
    // The default test piece's flaw disc: its centre's position (micrometres)
    // and element.
    const std::array<std::int64_t, 2> flaw_;
    std::vector<std::int16_t> noise_; // a table the A-scans take their noise from, at full peak

    // Guarded by the card lock.
    bool testClock_ = false;
    SimEchoModel model_;
    SimPulseHook hook_;
    std::int32_t noisePeak_ = 0;
    std::vector<std::int16_t> scaledNoise_; // noise_ at noisePeak_
    mutable std::vector<std::int32_t> signal_; // an A-scan before conversion
    SimEncoderMotion motion_;
    bool motionRunning_ = true;
    bool scripted_ = false; // a motion or clicks came from a caller
    bool pushing_ = false;
    // While the board pushes: the count where the hand set the probe down, a
    // lead-in before the flaw.
    std::int32_t setDownCount_ = 0;
    // Where the hand held the probe when encoder triggering went off under
    // it: the encoder and its count then.
    struct HeldProbe {
        unsigned encoder = 0;
        std::int32_t count = 0;
    };
    std::optional<HeldProbe> held_;
    std::array<std::int64_t, 4> motionRemainder_ {}; // millionths of a click
    std::int32_t rasterDirection_ = 1;
    std::uint64_t clockPhase_ = 0; // B-scans due, in millionths
    std::uint64_t clockMicroseconds_ = 0; // the board's time
    std::uint64_t waitedMicroseconds_ = 0;
    std::uint64_t sequence_ = 0;
    // Read without the card lock by whoever times a download.
    std::atomic<std::int64_t> onDemandNanoseconds_ { 0 };
    // Outside encoder mode the probe starts at the piece's edge whenever
    // the trigger mode changes (a scan starts): the B-scan running number
    // at that change, and the mode it changed to.
    std::uint64_t positionOrigin_ = 0;
    std::uint32_t originTriggerSelect_ = 0;
    SimBScan scratch_;
    std::uint64_t cacheGeneration_ = 0; // changes with the echo model and the noise
    std::vector<std::uint32_t> cacheSettings_; // what the cached A-scans depend on besides echoes and noise
    CacheMap cache_;
    std::vector<const CacheMap::value_type*> lastOfSlot_; // each slot's entry in the last B-scan; null: none
    // Lists makeEncodedBScan fills anew for each B-scan.
    std::vector<std::uint32_t> settingsScratch_;
    std::vector<SimEcho> echoesScratch_;
    std::vector<std::int32_t> keyScratch_;

    // The clock thread.
    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace simboard
