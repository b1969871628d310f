#include "SimBoardAcquisition.h"

#include "SimBoardGates.h"
#include "SimBoardRandom.h"
#include "SimDriverCard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace simboard {

namespace {

constexpr std::int32_t kFullScale = 2047;
constexpr std::int32_t kLowest = -2048;
constexpr std::size_t kNoiseTable = 4096;
constexpr std::size_t kNoiseStretches = 64;
constexpr std::size_t kCacheLimit = 4096; // encoded A-scans the board keeps
constexpr std::int32_t kDefaultNoise = 6;
constexpr unsigned kMovingEncoders = 4;
constexpr unsigned kPulseCounter = 4;
constexpr unsigned kReplyCounter = 5;
constexpr std::uint64_t kMillion = 1000000;
constexpr auto kClockStep = std::chrono::milliseconds(2);
// While nothing runs on the clock (no scripted motion, no push, no clocked
// triggering) the clock thread only keeps the time, and wakes less often.
constexpr auto kIdleClockStep = std::chrono::milliseconds(20);

// The transducer's pulse as the board samples it, in 1/32768 of the peak:
// a few cycles of the centre frequency under a bell-shaped envelope.
constexpr std::int32_t kPulseHalfWidth = 12;
struct PulseShape {
    std::array<std::int32_t, 2 * kPulseHalfWidth + 1> q15 {};
    PulseShape()
    {
        const double pi = std::acos(-1.0);
        for (std::int32_t d = -kPulseHalfWidth; d <= kPulseHalfWidth; ++d) {
            const double x = d / 4.0;
            q15[static_cast<std::size_t>(d + kPulseHalfWidth)]
                = static_cast<std::int32_t>(std::lround(32768.0 * std::cos(2 * pi * d / 8.0) * std::exp(-x * x)));
        }
    }
};

const PulseShape& pulseShape()
{
    static const PulseShape shape;
    return shape;
}

std::int32_t clampSample(std::int32_t value)
{
    return std::clamp(value, kLowest, kFullScale);
}

std::int16_t toSignMagnitude(std::int16_t value)
{
    return value >= 0 ? value : static_cast<std::int16_t>(0x8000 | static_cast<std::uint16_t>(-value));
}

// Holds the card lock for a scope.
using CardLock = std::lock_guard<SimDriverCard>;

// Whether a key of the board's cache of encoded A-scans (the noise stretch,
// then each echo's time and amplitude) is that of these echoes and stretch.
bool isKeyOf(const std::vector<std::int32_t>& key, std::size_t noiseAt, const std::vector<SimEcho>& echoes)
{
    if (key.size() != 1 + 2 * echoes.size() || key[0] != static_cast<std::int32_t>(noiseAt))
        return false;
    for (std::size_t i = 0; i < echoes.size(); ++i)
        if (key[1 + 2 * i] != echoes[i].time || key[2 + 2 * i] != echoes[i].amplitude)
            return false;
    return true;
}

// Where the flaw disc of a seed's test piece lies: its centre's position
// (micrometres, on the test maps' steps) and element.
std::array<std::int64_t, 2> flawCentre(std::uint64_t seed)
{
    std::uint64_t state = seed;
    const std::uint64_t place = splitMix(state);
    return { (40 + static_cast<std::int64_t>(place % 120)) * kTestMapStepMicrometres,
        16 + static_cast<std::int64_t>((place >> 32) % 32) };
}

// The virtual test piece's echoes, into a list the caller keeps, so that a
// B-scan's A-scans look their echoes up without allocating.
void testPieceEchoesInto(
    const std::array<std::int64_t, 2>& flaw, std::uint32_t element, std::int64_t position, std::vector<SimEcho>& echoes)
{
    constexpr std::int32_t interfaceTime = 60;
    constexpr std::int32_t backWallTime = 360;
    constexpr std::int64_t period = kTestPiecePeriodMicrometres;
    const std::int64_t u = ((position % period) + period) % period - flaw[0];
    const std::int64_t v = (static_cast<std::int64_t>(element) - flaw[1]) * kElementSpacingMicrometres;
    echoes.clear();
    echoes.push_back(SimEcho { interfaceTime, 1600 });
    if (u * u + v * v <= kFlawRadiusMicrometres * kFlawRadiusMicrometres) {
        echoes.push_back(SimEcho { 210, 1200 });
        echoes.push_back(SimEcho { backWallTime, 250 });
    } else {
        echoes.push_back(SimEcho { backWallTime, 1000 - static_cast<std::int32_t>(element % 8) * 20 });
    }
}

// The selected encoder's trigger period, in 2^-bits clicks (0: none set),
// and its fraction bits.
struct TriggerPeriod {
    std::uint64_t period = 0;
    std::uint64_t bits = 0;
};

TriggerPeriod triggerPeriod(const SimDriverState& state)
{
    const std::uint64_t bits = std::min<std::uint32_t>(state.clickFractionBits, 31);
    return { (static_cast<std::uint64_t>(state.clicksPerBScan) << bits) + state.clickFraction, bits };
}

// An encoder count in whole trigger periods, rounded down (the count itself
// when no period is set).
std::int64_t stepsOf(const SimDriverState& state, std::int32_t count)
{
    const TriggerPeriod trigger = triggerPeriod(state);
    if (trigger.period == 0)
        return count;
    // |count| < 2^31 and bits <= 31: the scaled count fits in 63 bits.
    const std::int64_t scaled = static_cast<std::int64_t>(count) * (std::int64_t { 1 } << trigger.bits);
    if (trigger.period > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return scaled < 0 ? -1 : 0;
    const auto period = static_cast<std::int64_t>(trigger.period);
    std::int64_t steps = scaled / period;
    if (scaled % period != 0 && scaled < 0)
        --steps;
    return steps;
}

std::int32_t selectedCount(const SimDriverState& state)
{
    return state.encoders[std::min<std::uint32_t>(state.encoderSelect, kDriverEncoders - 1)];
}

// The receiver's gain is the TCG curve the driver loaded, in codes of
// 80/255 dB; codes per A-scan in the normalised modes 1 to 3, by mode.
constexpr double kDecibelsPerGainCode = 80.0 / 255.0;
constexpr std::uint16_t kHighestGainCode = 255;
constexpr std::array<std::size_t, 4> kBlockCodes { 0, 8192, 4096, 2048 };

std::int32_t referenceGainCode()
{
    return static_cast<std::int32_t>(std::lround(kReferenceGainDecibels / kDecibelsPerGainCode));
}

// The linear factor of each code against the reference gain's.
const std::array<double, kHighestGainCode + 1>& gainFactors()
{
    static const std::array<double, kHighestGainCode + 1> factors = [] {
        std::array<double, kHighestGainCode + 1> f {};
        for (std::size_t code = 0; code < f.size(); ++code)
            f[code] = std::pow(10.0,
                (static_cast<double>(code) - static_cast<double>(referenceGainCode())) * kDecibelsPerGainCode / 20.0);
        return f;
    }();
    return factors;
}

// The code the loaded curve gives a sample of the A-scan in a slot: one
// block for every A-scan in mode 0, a block per slot in the normalised
// modes, one code per step samples; a sample beyond its block takes the
// block's last code. Before a finished load, during one and with the
// curve switched off the receiver stays at the reference gain. The curve
// runs from the A-scan's first sample whichever trigger event is set.
std::int32_t gainCodeAt(const SimDriverState& state, std::uint32_t slot, std::int64_t sample)
{
    const std::vector<std::uint16_t>& codes = state.tcgCodes;
    if (state.tcgEnable == 0 || state.tcgLoads == 0 || state.tcgLoading || codes.empty())
        return referenceGainCode();
    const bool perSlot = state.tcgMode != 0 && state.tcgMode < kBlockCodes.size();
    const std::size_t blockSize = perSlot ? kBlockCodes[state.tcgMode] : codes.size();
    const std::size_t first = perSlot ? static_cast<std::size_t>(slot) * blockSize : 0;
    const std::uint64_t index
        = sample <= 0 ? 0 : static_cast<std::uint64_t>(sample) / std::max<std::uint32_t>(state.tcgStep, 1);
    const std::size_t at = first + static_cast<std::size_t>(std::min<std::uint64_t>(index, blockSize - 1));
    return std::min(codes[std::min(at, codes.size() - 1)], kHighestGainCode);
}

} // namespace

std::vector<SimEcho> testPieceEchoes(std::uint64_t seed, std::uint32_t element, std::int64_t micrometres)
{
    std::vector<SimEcho> echoes;
    testPieceEchoesInto(flawCentre(seed), element, micrometres, echoes);
    return echoes;
}

std::int64_t encoderMicrometres(std::int64_t clicks)
{
    return std::llround(static_cast<double>(clicks) * 1e6 / static_cast<double>(kEncoderClicksPerMetre));
}

std::uint32_t makeGateWord(std::int32_t time, std::int32_t amplitude, bool timeValid, bool amplitudeValid)
{
    return (static_cast<std::uint32_t>(time) & 0x7FFFu) | ((static_cast<std::uint32_t>(amplitude) & 0xFFFu) << 16)
        | (timeValid ? 1u << 28 : 0u) | (amplitudeValid ? 1u << 29 : 0u) | (2u << 30);
}

SimBoardAcquisition::SimBoardAcquisition(SimDriverCard& card, std::uint64_t seed, std::uint32_t delayLine)
    : card_(card)
    , seed_(seed ^ (0x5A17000000000000ull + card.getIndex()))
    , delayLine_(delayLine)
    , flaw_(flawCentre(seed_))
    , noise_(kNoiseTable)
{
    std::uint64_t state = seed_;
    for (auto& value : noise_)
        value = static_cast<std::int16_t>(static_cast<std::int32_t>(splitMix(state) % 2001) - 1000);
    scaleNoise(kDefaultNoise);
}

void SimBoardAcquisition::scaleNoise(std::int32_t peak)
{
    ++cacheGeneration_;
    noisePeak_ = std::clamp(peak, 0, 1000);
    scaledNoise_.resize(kNoiseTable);
    for (std::size_t k = 0; k < kNoiseTable; ++k)
        scaledNoise_[k] = static_cast<std::int16_t>(noise_[k] * noisePeak_ / 1000);
}

SimBoardAcquisition::~SimBoardAcquisition()
{
    stop();
}

void SimBoardAcquisition::setTestClock(bool on)
{
    if (on)
        stop();
    CardLock lock(card_);
    testClock_ = on;
}

bool SimBoardAcquisition::getIsTestClock() const
{
    CardLock lock(card_);
    return testClock_;
}

void SimBoardAcquisition::advance(std::uint32_t milliseconds)
{
    CardLock lock(card_);
    card_.modify([&](SimDriverState& state) {
        // In steps of a millisecond, so that encoder motion and clocked
        // B-scans interleave as they would in time.
        for (std::uint32_t ms = 0; ms < milliseconds; ++ms)
            stepClock(state, 1000);
    });
}

void SimBoardAcquisition::start()
{
    {
        CardLock lock(card_);
        if (testClock_)
            return;
    }
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable())
        return;
    stopping_ = false;
    thread_ = std::thread([this] { clockThread(); });
}

void SimBoardAcquisition::stop()
{
    std::thread ending;
    {
        std::lock_guard lock(threadMutex_);
        stopping_ = true;
        ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable())
        ending.join();
}

void SimBoardAcquisition::clockThread()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    std::unique_lock lock(threadMutex_);
    auto step = kClockStep;
    while (!wake_.wait_for(lock, step, [this] { return stopping_; })) {
        lock.unlock();
        const Clock::time_point now = Clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        {
            CardLock card(card_);
            card_.modify([&](SimDriverState& state) {
                // Steps of at most a millisecond; a long stall of the thread
                // (a debugger) does not make a burst of more than a second.
                std::uint64_t left
                    = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max<long long>(elapsed, 0)), kMillion);
                while (left > 0) {
                    const std::uint64_t micro = std::min<std::uint64_t>(left, 1000);
                    stepClock(state, micro);
                    left -= micro;
                }
                const bool moving = (motionRunning_ && motion_.kind != SimEncoderMotion::Kind::Still) || pushing_;
                step = moving || state.triggerSelect == 2 || state.triggerSelect == 3 ? kClockStep : kIdleClockStep;
            });
        }
        lock.lock();
    }
}

void SimBoardAcquisition::stepClock(SimDriverState& state, std::uint64_t microseconds)
{
    clockMicroseconds_ += microseconds;
    push(state, microseconds);
    if (motionRunning_ && motion_.kind != SimEncoderMotion::Kind::Still)
        moveScripted(state, microseconds);
    if (state.triggerSelect != 3)
        return;
    const std::uint64_t rate = std::max<std::uint32_t>(state.bScanRate, 1);
    clockPhase_ += microseconds * rate;
    while (clockPhase_ >= kMillion) {
        if (waitsForRoom(state)) {
            // One B-scan stays due and goes out as soon as the host makes
            // room; the time until then passes without pulses.
            waitedMicroseconds_ += microseconds;
            clockPhase_ = kMillion;
            return;
        }
        clockPhase_ -= kMillion;
        // The pulse goes out when the phase crossed, within the step: what
        // is left of the phase is the time since then.
        fire(state, clockMicroseconds_ - clockPhase_ / rate);
    }
}

void SimBoardAcquisition::moveScripted(SimDriverState& state, std::uint64_t microseconds)
{
    const unsigned first = motion_.kind == SimEncoderMotion::Kind::Raster ? motion_.lineEncoder : 0;
    const unsigned last = motion_.kind == SimEncoderMotion::Kind::Raster ? motion_.lineEncoder + 1 : kMovingEncoders;
    for (unsigned e = first; e < last && e < kMovingEncoders; ++e) {
        // In millionths of a click, so that rates add up exactly.
        motionRemainder_[e] += std::llround(motion_.clicksPerSecond[e] * static_cast<double>(microseconds));
        std::int32_t clicks = static_cast<std::int32_t>(motionRemainder_[e] / static_cast<std::int64_t>(kMillion));
        motionRemainder_[e] -= static_cast<std::int64_t>(clicks) * static_cast<std::int64_t>(kMillion);
        if (motion_.kind == SimEncoderMotion::Kind::Raster) {
            // One click at a time, turning and stepping at each end.
            for (clicks = std::abs(clicks); clicks > 0; --clicks) {
                const std::int32_t at = state.encoders[e];
                if ((rasterDirection_ > 0 && at >= motion_.lineLength) || (rasterDirection_ < 0 && at <= 0)) {
                    rasterDirection_ = -rasterDirection_;
                    if (motion_.stepEncoder < kMovingEncoders)
                        moveEncoder(state, motion_.stepEncoder, motion_.stepClicks);
                }
                moveEncoder(state, e, rasterDirection_);
            }
        } else if (clicks != 0) {
            moveEncoder(state, e, clicks);
        }
    }
}

void SimBoardAcquisition::push(SimDriverState& state, std::uint64_t microseconds)
{
    const TriggerPeriod trigger = triggerPeriod(state);
    const unsigned encoder = state.encoderSelect;
    // A test clock, a caller's script or a paused motion leave the encoders
    // to the caller; outside encoder triggering nothing would come of it.
    if (testClock_ || scripted_ || !motionRunning_ || state.triggerSelect != 2 || encoder >= kMovingEncoders
        || trigger.period == 0) {
        if (pushing_ && state.triggerSelect != 2 && encoder < kMovingEncoders) {
            // The triggers went off under the hand (a paused scan): it holds
            // the probe where it stands.
            held_ = HeldProbe { encoder, state.encoders[encoder] };
        }
        pushing_ = false;
        return;
    }
    const std::int32_t count = state.encoders[encoder];
    if (!pushing_) {
        pushing_ = true;
        motionRemainder_[encoder] = 0;
        // A hand that held the probe pushes on from there; a counter the
        // host set meanwhile (a new scan zeroes it) sets it down afresh.
        const bool resumes = held_ && held_->encoder == encoder && held_->count == count;
        if (!resumes)
            setDownCount_ = count;
        held_.reset();
    }
    if (waitsForRoom(state)) {
        // The hand holds still until the host makes room.
        waitedMicroseconds_ += microseconds;
        return;
    }
    const double clicksPerSecond = kPushedBScansPerSecond * static_cast<double>(trigger.period)
        / static_cast<double>(std::uint64_t { 1 } << trigger.bits);
    motionRemainder_[encoder] += std::llround(clicksPerSecond * static_cast<double>(microseconds));
    auto clicks = static_cast<std::int32_t>(motionRemainder_[encoder] / static_cast<std::int64_t>(kMillion));
    motionRemainder_[encoder] -= static_cast<std::int64_t>(clicks) * static_cast<std::int64_t>(kMillion);
    // Click by click, so that the hand stops where the banks fill; the
    // clicks not made are made later.
    for (; clicks > 0 && !waitsForRoom(state); --clicks)
        moveEncoder(state, encoder, 1);
    motionRemainder_[encoder] += static_cast<std::int64_t>(clicks) * static_cast<std::int64_t>(kMillion);
}

bool SimBoardAcquisition::waitsForRoom(const SimDriverState& state)
{
    return state.waitsForHost && !card_.getBanks().getHasRoom();
}

std::int64_t SimBoardAcquisition::piecePosition(const SimDriverState& state) const
{
    if (state.triggerSelect != 2)
        return static_cast<std::int64_t>(sequence_ - positionOrigin_) * kTestMapStepMicrometres;
    const std::int64_t count = selectedCount(state);
    if (!pushing_)
        return encoderMicrometres(count);
    return flaw_[0] - kPushLeadInMicrometres + encoderMicrometres(count - setDownCount_);
}

void SimBoardAcquisition::moveEncoder(SimDriverState& state, unsigned encoder, std::int32_t clicks)
{
    if (encoder >= kMovingEncoders || clicks == 0)
        return;
    const bool counts = state.triggerSelect == 2 && encoder == state.encoderSelect && triggerPeriod(state).period != 0;
    const std::int32_t step = clicks > 0 ? 1 : -1;
    for (std::int32_t n = 0; n != clicks; n += step) {
        const std::int64_t before = counts ? stepsOf(state, state.encoders[encoder]) : 0;
        state.encoders[encoder] = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(state.encoders[encoder]) + static_cast<std::uint32_t>(step));
        if (!counts)
            continue;
        // The divider compares the count itself: a B-scan each time it
        // crosses a whole trigger period. Triggers thus stay on the same
        // counts when the host zeroes the counter in the middle of a
        // period, as it does at a scan's start while the probe moves. A
        // wrap of the counter crosses nothing.
        const std::int64_t after = stepsOf(state, state.encoders[encoder]);
        for (std::int64_t crossed = step > 0 ? after - before : before - after; crossed > 0; --crossed)
            fire(state);
    }
}

bool SimBoardAcquisition::fire(SimDriverState& state)
{
    return fire(state, clockMicroseconds_);
}

bool SimBoardAcquisition::fire(SimDriverState& state, std::uint64_t microseconds)
{
    if (state.syncPulseMode == 1 && state.encoders4And5ToIO == 1) {
        ++state.encoders[kPulseCounter];
        if (hook_ && hook_(card_.getIndex(), state.encoders[kPulseCounter], microseconds))
            ++state.encoders[kReplyCounter];
    }
    if (state.triggerSelect != originTriggerSelect_) {
        originTriggerSelect_ = state.triggerSelect;
        positionOrigin_ = sequence_;
    }
    // A model sees the selected encoder's count in encoder mode; the default
    // piece is laid out in micrometres.
    const std::int64_t position = !model_ ? piecePosition(state)
        : state.triggerSelect == 2        ? selectedCount(state)
                                          : static_cast<std::int64_t>(sequence_ - positionOrigin_);
    makeEncodedBScan(state, position, scratch_);
    ++sequence_;
    return card_.getBanks().trigger(scratch_);
}

bool SimBoardAcquisition::forceTrigger()
{
    CardLock lock(card_);
    bool kept = false;
    card_.modify([&](SimDriverState& state) { kept = fire(state); });
    return kept;
}

void SimBoardAcquisition::clickEncoder(unsigned encoder, std::int32_t clicks)
{
    CardLock lock(card_);
    scripted_ = true;
    pushing_ = false;
    held_.reset();
    card_.modify([&](SimDriverState& state) {
        if (encoder < kMovingEncoders)
            moveEncoder(state, encoder, clicks);
    });
}

void SimBoardAcquisition::setMotion(const SimEncoderMotion& motion)
{
    CardLock lock(card_);
    motion_ = motion;
    motionRemainder_ = {};
    rasterDirection_ = 1;
    scripted_ = true;
    pushing_ = false;
    held_.reset();
}

bool SimBoardAcquisition::getIsPushing() const
{
    CardLock lock(card_);
    return pushing_;
}

std::int64_t SimBoardAcquisition::getPiecePosition() const
{
    CardLock lock(card_);
    std::int64_t position = 0;
    card_.read([&](const SimDriverState& state) { position = piecePosition(state); });
    return position;
}

void SimBoardAcquisition::setMotionRunning(bool running)
{
    CardLock lock(card_);
    motionRunning_ = running;
}

void SimBoardAcquisition::ensureData()
{
    CardLock lock(card_);
    SimBoardBanks& banks = card_.getBanks();
    if (banks.getIsBankWaiting() || banks.getFillingBScanCount() > 0)
        return;
    const auto start = std::chrono::steady_clock::now();
    card_.modify([&](SimDriverState& state) { fire(state); });
    const auto spent = std::chrono::steady_clock::now() - start;
    onDemandNanoseconds_.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(), std::memory_order_relaxed);
}

std::chrono::nanoseconds SimBoardAcquisition::getOnDemandTime() const
{
    return std::chrono::nanoseconds(onDemandNanoseconds_.load(std::memory_order_relaxed));
}

void SimBoardAcquisition::setEchoModel(SimEchoModel model)
{
    CardLock lock(card_);
    model_ = std::move(model);
    ++cacheGeneration_;
}

void SimBoardAcquisition::setPulseHook(SimPulseHook hook)
{
    CardLock lock(card_);
    hook_ = std::move(hook);
}

void SimBoardAcquisition::setNoise(std::int32_t peak)
{
    CardLock lock(card_);
    scaleNoise(peak);
}

void SimBoardAcquisition::restart()
{
    CardLock lock(card_);
    model_ = nullptr;
    ++cacheGeneration_;
    hook_ = nullptr;
    scaleNoise(kDefaultNoise);
    motion_ = SimEncoderMotion {};
    motionRunning_ = true;
    scripted_ = false;
    pushing_ = false;
    held_.reset();
    setDownCount_ = 0;
    motionRemainder_ = {};
    rasterDirection_ = 1;
    clockPhase_ = 0;
    clockMicroseconds_ = 0;
    waitedMicroseconds_ = 0;
    sequence_ = 0;
    positionOrigin_ = 0;
    originTriggerSelect_ = 0;
}

std::uint64_t SimBoardAcquisition::getBScanCount() const
{
    CardLock lock(card_);
    return sequence_;
}

std::uint64_t SimBoardAcquisition::getWaitedMicroseconds() const
{
    CardLock lock(card_);
    return waitedMicroseconds_;
}

std::size_t SimBoardAcquisition::noiseStart(std::int64_t position, std::uint32_t slot) const
{
    // One of a few stretches of the noise table, picked by the seed, the
    // position and the slot: A-scans of the same echoes and stretch are
    // alike, which the board's cache of encoded A-scans relies on. Not by
    // the B-scan's running number: how many B-scans a live view made before
    // a scan depends on timing, and the scan's samples must not.
    std::uint64_t pick = seed_ ^ (static_cast<std::uint64_t>(position) * 0x9E3779B97F4A7C15ull)
        ^ (static_cast<std::uint64_t>(slot) << 48);
    return static_cast<std::size_t>(splitMix(pick) % kNoiseStretches) * (kNoiseTable / kNoiseStretches);
}

void SimBoardAcquisition::echoesInto(
    const SimDriverState& state, std::uint32_t slot, std::int64_t position, std::vector<SimEcho>& echoes) const
{
    const std::uint32_t element = state.pingPong[slot].element;
    if (model_) {
        echoes = model_(element, position);
    } else {
        testPieceEchoesInto(flaw_, element, position, echoes);
        for (SimEcho& echo : echoes)
            echo.time += static_cast<std::int32_t>(delayLine_);
    }
    // The receiver amplifies each echo by the gain at its depth; the
    // converter clips what goes beyond full scale.
    constexpr double kLargest = 1 << 24;
    for (SimEcho& echo : echoes) {
        const double factor = gainFactors()[static_cast<std::size_t>(
            gainCodeAt(state, slot, static_cast<std::int64_t>(echo.time) - state.startDelay))];
        echo.amplitude = static_cast<std::int32_t>(
            std::clamp(std::round(static_cast<double>(echo.amplitude) * factor), -kLargest, kLargest));
    }
}

void SimBoardAcquisition::fillSamples(const SimDriverState& state, const std::vector<SimEcho>& echoes,
    std::size_t noiseAt, std::vector<std::int16_t>& samples) const
{
    const std::size_t n = samples.size();
    std::size_t at = noiseAt;
    std::vector<std::int32_t>& signal = signal_;
    signal.resize(n);
    if (noisePeak_ == 0) {
        std::fill(signal.begin(), signal.end(), 0);
    } else {
        for (std::size_t k = 0; k < n;) {
            const std::size_t run = std::min(n - k, kNoiseTable - at);
            std::copy_n(scaledNoise_.begin() + static_cast<std::ptrdiff_t>(at), run,
                signal.begin() + static_cast<std::ptrdiff_t>(k));
            k += run;
            at = 0;
        }
    }
    const PulseShape& shape = pulseShape();
    const std::int64_t delay = state.startDelay;
    for (const SimEcho& echo : echoes) {
        const std::int64_t centre = static_cast<std::int64_t>(echo.time) - delay;
        const std::int64_t from = std::max<std::int64_t>(centre - kPulseHalfWidth, 0);
        const std::int64_t to = std::min<std::int64_t>(centre + kPulseHalfWidth, static_cast<std::int64_t>(n) - 1);
        for (std::int64_t k = from; k <= to; ++k) {
            const std::int64_t value = static_cast<std::int64_t>(echo.amplitude)
                * shape.q15[static_cast<std::size_t>(k - centre + kPulseHalfWidth)];
            signal[static_cast<std::size_t>(k)] += static_cast<std::int32_t>(value / 32768);
        }
    }
    const auto convert = [&](auto rectifier) {
        for (std::size_t k = 0; k < n; ++k)
            samples[k] = static_cast<std::int16_t>(rectifier(clampSample(signal[k])));
    };
    switch (state.rectifierMode) {
    case 1:
        convert([](std::int32_t x) { return std::min(std::abs(x), kFullScale); });
        break;
    case 2:
        convert([](std::int32_t x) { return std::max(x, 0); });
        break;
    case 3:
        convert([](std::int32_t x) { return std::min(std::max(-x, 0), kFullScale); });
        break;
    default:
        convert([](std::int32_t x) { return x; });
        break;
    }
}

SimBScan SimBoardAcquisition::makeBScan(const SimDriverState& state, std::int64_t position) const
{
    CardLock lock(card_);
    const SimBankFormat format = SimDriverCard::getFormat(state);
    const auto slots = static_cast<std::uint32_t>(format.samplesPerSlot.size());
    const GateSet gates(state);
    SimBScan bScan;
    std::vector<SimEcho> echoes;
    bScan.samples.resize(slots);
    bScan.gateWords.reserve(static_cast<std::size_t>(slots) * state.setsPerSlot);
    for (std::uint32_t slot = 0; slot < slots; ++slot) {
        std::vector<std::int16_t>& samples = bScan.samples[slot];
        samples.resize(state.samples);
        echoesInto(state, slot, position, echoes);
        fillSamples(state, echoes, noiseStart(position, slot), samples);
        const std::vector<std::uint32_t> words = gates.evaluate(samples.data(), samples.size());
        for (std::uint32_t set = 0; set < state.setsPerSlot; ++set)
            bScan.gateWords.push_back(words);
        if (state.signMagnitude != 0)
            for (auto& value : samples)
                value = toSignMagnitude(value);
    }
    trailerOf(state, bScan.trailer);
    return bScan;
}

void SimBoardAcquisition::trailerOf(const SimDriverState& state, std::vector<std::uint32_t>& trailer)
{
    trailer.assign(state.trailerWords, 0);
    for (std::uint32_t w = 0; w < state.trailerWords && w < kDriverEncoders; ++w)
        trailer[w] = static_cast<std::uint32_t>(state.encoders[w]);
}

std::size_t SimBoardAcquisition::KeyHash::operator()(const std::vector<std::int32_t>& key) const noexcept
{
    std::uint64_t hash = key.size();
    for (const std::int32_t word : key)
        hash = (hash ^ static_cast<std::uint32_t>(word)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

void SimBoardAcquisition::makeEncodedBScan(const SimDriverState& state, std::int64_t position, SimBScan& bScan)
{
    // Every list here is the board's own and kept between B-scans: once the
    // cache holds the A-scans, a B-scan allocates nothing.
    std::vector<std::uint32_t>& settings = settingsScratch_;
    settings.assign({ state.samples, state.startDelay, state.rectifierMode, state.signMagnitude != 0 ? 1u : 0u,
        state.crcWords ? 1u : 0u, static_cast<std::uint32_t>(cacheGeneration_),
        static_cast<std::uint32_t>(cacheGeneration_ >> 32) });
    for (const SimGateRecord& gate : state.gates)
        settings.insert(settings.end(), gate.begin(), gate.end());
    if (settings != cacheSettings_ || cache_.size() > kCacheLimit) {
        cache_.clear();
        lastOfSlot_.clear();
        cacheSettings_.swap(settings);
    }
    const auto slots = std::min<std::uint32_t>(state.aScansPerBScan, kDriverSlots);
    lastOfSlot_.resize(slots, nullptr);
    std::optional<GateSet> gates;
    bScan.samples.clear();
    bScan.bodies.resize(slots);
    // The gate word lists keep their room from B-scan to B-scan.
    bScan.gateWords.resize(static_cast<std::size_t>(slots) * state.setsPerSlot);
    auto gateWords = bScan.gateWords.begin();
    std::vector<SimEcho>& echoes = echoesScratch_;
    std::vector<std::int32_t>& key = keyScratch_;
    for (std::uint32_t slot = 0; slot < slots; ++slot) {
        echoesInto(state, slot, position, echoes);
        // Without noise every stretch gives the same samples: one entry
        // serves them all.
        const std::size_t noiseAt = noisePeak_ == 0 ? 0 : noiseStart(position, slot);
        // A slot often sees what it saw in the B-scan before.
        const CacheMap::value_type* found = lastOfSlot_[slot];
        if (found == nullptr || !isKeyOf(found->first, noiseAt, echoes)) {
            key.assign(1, static_cast<std::int32_t>(noiseAt));
            for (const SimEcho& echo : echoes) {
                key.push_back(echo.time);
                key.push_back(echo.amplitude);
            }
            const auto place = cache_.try_emplace(key).first;
            if (!place->second) {
                if (!gates)
                    gates.emplace(state);
                place->second = encode(state, *gates, echoes, noiseAt);
            }
            found = &*place;
            lastOfSlot_[slot] = found;
        }
        const std::shared_ptr<const CachedAScan>& entry = found->second;
        // The same body as the slot's last one is already in place.
        if (bScan.bodies[slot].get() != &entry->body)
            bScan.bodies[slot] = std::shared_ptr<const std::vector<std::uint8_t>>(entry, &entry->body);
        for (std::uint32_t set = 0; set < state.setsPerSlot; ++set, ++gateWords)
            gateWords->assign(entry->gateWords.begin(), entry->gateWords.end());
    }
    trailerOf(state, bScan.trailer);
}

std::shared_ptr<const SimBoardAcquisition::CachedAScan> SimBoardAcquisition::encode(
    const SimDriverState& state, const GateSet& gates, const std::vector<SimEcho>& echoes, std::size_t noiseAt) const
{
    auto made = std::make_shared<CachedAScan>();
    std::vector<std::int16_t> samples(state.samples);
    fillSamples(state, echoes, noiseAt, samples);
    made->gateWords = gates.evaluate(samples.data(), samples.size());
    made->body.resize(samples.size() * 2 + (state.crcWords ? 4 : 0));
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const auto raw
            = static_cast<std::uint16_t>(state.signMagnitude != 0 ? toSignMagnitude(samples[k]) : samples[k]);
        made->body[2 * k] = static_cast<std::uint8_t>(raw);
        made->body[2 * k + 1] = static_cast<std::uint8_t>(raw >> 8);
    }
    if (state.crcWords) {
        const std::uint32_t crc = SimBoardBankLayout::boardCrc(made->body.data(), samples.size() * 2);
        for (int i = 0; i < 4; ++i)
            made->body[samples.size() * 2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return made;
}

} // namespace simboard
