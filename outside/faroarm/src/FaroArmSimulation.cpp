/*
 * Answers the arm's commands and replays a scripted path into the caller's measurement record from
 * a thread of its own. A command is logged, checked against the scripted failures and then run,
 * all under one mutex that also guards the script, the pace and the record pointer. The arm must
 * be opened before a record is handed over, and the record must stay alive until the updates are
 * stopped or the arm is closed. Steps are requested and confirmed through two counters and two
 * condition variables. The mutex is released while the program's callback runs and while closing
 * joins the thread.
 */
#include "FaroArmSimulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace zentfaroarm {

namespace {

constexpr std::chrono::microseconds defaultPeriod { 10000 };
constexpr const char* defaultInformation = "C01-0001 simulated arm";

// The built-in path: the tip sweeps 200 mm along x and back, 1 mm a reading,
// held level, no button pressed.
std::vector<ArmReading> defaultScript()
{
    std::vector<ArmReading> readings;
    for (int i = 0; i < 400; ++i) {
        ArmReading reading;
        // Reading 0 is at 0 mm, reading 200 at the far end of 200 mm and reading 399 at 1 mm, so
        // the looped path returns to 0 without holding a position twice.
        reading.position[0] = i < 200 ? i : 400 - i;
        reading.position[1] = 100.0;
        reading.position[2] = 0.0;
        readings.push_back(reading);
    }
    return readings;
}

// Reads past the code word only for the two commands that have an argument. The caller's record
// must therefore be as large as its code demands: a bare 32-bit word does for commands 1, 2 or 6,
// but not for 5 or 64.
std::int64_t argumentOf(std::int32_t code, const void* record)
{
    if (code == ZENTFaroArmCommand::setMode) {
        return static_cast<const ZENTFaroArmModeCommand*>(record)->mode;
    }
    if (code == ZENTFaroArmCommand::positionUpdate) {
        return static_cast<std::int64_t>(
            reinterpret_cast<std::uintptr_t>(static_cast<const ZENTFaroArmRecord*>(record)->callback));
    }
    return 0;
}

// The program reads the record while the arm writes it: every field both
// sides touch is written as one word.
template <typename T> void store(T& field, T value)
{
    // Relaxed order keeps a single field from being torn but sets no order between fields, so a
    // reader can still see parts of two readings. The field must be aligned for its type, as the
    // record's layout provides.
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

} // namespace

FaroArmSimulation& FaroArmSimulation::instance()
{
    // Built on first use, even if several threads arrive at once, and destroyed at exit, where the
    // destructor closes an arm left open.
    static FaroArmSimulation simulation;
    return simulation;
}

FaroArmSimulation::FaroArmSimulation()
    : m_script(defaultScript())
    , m_period(defaultPeriod)
    , m_information(defaultInformation)
{
}

FaroArmSimulation::~FaroArmSimulation()
{
    // A program that never closed the arm: the thread must not outlive us.
    Lock lock(m_mutex);
    // Destroying a std::thread that is still joinable would terminate the process, so it is joined
    // here first.
    closeArm(lock);
}

std::int32_t FaroArmSimulation::command(void* record)
{
    if (record == nullptr) {
        return 0;
    }
    std::int32_t code = 0;
    std::memcpy(&code, record, sizeof code);
    Lock lock(m_mutex);
    // Logged before the failure check and before the code is examined, so refused, failing and
    // unknown commands appear in the log too. Only a null record leaves no trace.
    m_log.push_back({ code, argumentOf(code, record) });
    if (takeFailure(code)) {
        return 0;
    }
    return run(code, record, lock);
}

// A count of 2 fails two commands, going 2, 1, 0, and then lets the code through; a negative count
// is never lowered and so fails every time.
bool FaroArmSimulation::takeFailure(std::int32_t code)
{
    const auto found = m_failures.find(code);
    if (found == m_failures.end() || found->second == 0) {
        return false;
    }
    if (found->second > 0) {
        --found->second;
    }
    return true;
}

std::int32_t FaroArmSimulation::run(std::int32_t code, void* record, Lock& lock)
{
    switch (code) {
    case ZENTFaroArmCommand::open:
        // Opening an open arm succeeds without a second thread or a restarted clock.
        if (!m_open) {
            m_open = true;
            // Created once and kept across closing and reopening, so the event pointer left in a
            // record stays usable after the updates end.
            if (!m_event) {
                m_event = outside::win::createEvent(false);
            }
            m_openedAt = std::chrono::steady_clock::now();
            m_lastTimeStamp = 0;
            m_stop = false;
            // The new thread first waits for the mutex held here, so it begins its loop only after
            // this command has let go of it.
            m_thread = std::thread([this] { threadMain(); });
        }
        return 1;
    case ZENTFaroArmCommand::close:
        closeArm(lock);
        return 1;
    case ZENTFaroArmCommand::information: {
        auto* information = static_cast<ZENTFaroArmInformationCommand*>(record);
        std::memset(information->text, 0, sizeof information->text);
        // Copies at most 71 of the 72 bytes; the zero fill above supplies the terminator.
        std::memcpy(
            information->text, m_information.data(), std::min(m_information.size(), sizeof information->text - 1));
        return 1;
    }
    case ZENTFaroArmCommand::positionUpdate: {
        auto* measurement = static_cast<ZENTFaroArmRecord*>(record);
        // A refused record changes nothing: one that is already being updated goes on being
        // updated.
        if (!m_open || measurement->marker != ZENTFaroArmMarker) {
            return 0;
        }
        // Detaches any earlier record and clears the event, so that an old signal is not taken for
        // the first reading of the new record.
        stopUpdates();
        m_record = measurement;
        // Copied at the handover: changing the record's callback field later has no effect until
        // command 5 is sent again.
        m_callback = measurement->callback;
        measurement->event = m_event.get();
        m_wake.notify_all();
        return 1;
    }
    case ZENTFaroArmCommand::stopUpdates:
    case ZENTFaroArmCommand::halt:
        stopUpdates();
        return 1;
    case ZENTFaroArmCommand::setMode: {
        const std::int32_t mode = static_cast<ZENTFaroArmModeCommand*>(record)->mode;
        if (mode != ZENTFaroArmPolledMode && mode != ZENTFaroArmStreamedMode) {
            return 0;
        }
        m_mode = mode;
        return 1;
    }
    case ZENTFaroArmCommand::dialog: {
        if (m_dialogResults.empty()) {
            return 0;
        }
        const std::int32_t result = m_dialogResults.front();
        m_dialogResults.erase(m_dialogResults.begin());
        return result;
    }
    // Acknowledged and logged, with no effect on the simulated arm.
    case ZENTFaroArmCommand::dialogStep11:
    case ZENTFaroArmCommand::dialogStep12:
    case ZENTFaroArmCommand::endDialog:
    case ZENTFaroArmCommand::prepareUpdates:
        return 1;
    default:
        return 0;
    }
}

void FaroArmSimulation::stopUpdates()
{
    // The record is not touched again after this returns: every write to it
    // happens under the mutex. A callback already running finishes.
    m_record = nullptr;
    m_callback = nullptr;
    if (m_event) {
        m_event->reset();
    }
}

// Enters and leaves with the mutex held but releases it in between, so callers must not rely on
// state they read before. Must not be called on the arm's own thread, which it joins.
void FaroArmSimulation::closeArm(Lock& lock)
{
    stopUpdates();
    if (!m_open) {
        return;
    }
    m_open = false;
    m_stop = true;
    m_wake.notify_all();
    // Releases callers waiting in step, which give up once they see the arm closed.
    m_stepped.notify_all();
    // The thread needs the mutex to see m_stop and leave its loop, so joining it with the mutex
    // held would never end.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    if (thread.joinable()) {
        thread.join();
    }
    lock.lock();
    m_stop = false;
}

bool FaroArmSimulation::canPublish() const
{
    if (m_record == nullptr || m_script.empty()) {
        return false;
    }
    return m_loop || m_next < m_script.size();
}

std::uint32_t FaroArmSimulation::nextTimeStamp()
{
    // A given stamp serves one reading and is taken as it is, even if lower than the last. It also
    // becomes the base from which the next clock stamp must rise.
    if (m_givenTimeStamp.has_value()) {
        m_lastTimeStamp = *m_givenTimeStamp;
        m_givenTimeStamp.reset();
        return m_lastTimeStamp;
    }
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_openedAt);
    // Ticks of 10 microseconds, wrapping at 32 bits; never the same twice in
    // a row, so that consecutive readings can be told apart.
    auto stamp = static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsed.count() / 10));
    // The signed difference copes with the wrap: after 0xFFFFFFF0 a stamp of 5 is 21 ticks ahead
    // and is kept. After a given 1001000 a clock stamp of 400 lies behind, so 1001001 is used.
    if (static_cast<std::int32_t>(stamp - m_lastTimeStamp) <= 0) {
        stamp = m_lastTimeStamp + 1;
    }
    m_lastTimeStamp = stamp;
    return stamp;
}

bool FaroArmSimulation::publish(Lock& lock)
{
    if (!canPublish()) {
        return false;
    }
    // Wraps here and not after the last reading, so that a script without a loop stays at its end
    // and canPublish can tell that it is over.
    if (m_next >= m_script.size()) {
        m_next = 0;
    }
    const ArmReading& reading = m_script[m_next++];
    ZENTFaroArmRecord& record = *m_record;
    // Cleared before the fields change, so that a waiter is not released by the previous reading's
    // signal halfway through the writing.
    m_event->reset();
    for (int i = 0; i < 3; ++i) {
        store(record.position[i], reading.position[i]);
    }
    for (int i = 0; i < 3; ++i) {
        store(record.angles[i], reading.angles[i]);
    }
    store(record.firstButton, std::uint8_t(reading.firstButton ? 1 : 0));
    store(record.secondButton, std::uint8_t(reading.secondButton ? 1 : 0));
    store(record.readingNumber, nextTimeStamp());
    store(record.newReading, std::uint8_t(1));
    m_event->set();

    // Taken before unlocking, since a stop may clear m_callback meanwhile. With the mutex free,
    // the callback can send commands such as 6; the script or record may change then, so neither
    // is used afterwards.
    const ZENTFaroArmReadingCallback callback = m_callback;
    if (callback != nullptr) {
        lock.unlock();
        callback();
        lock.lock();
    }
    return true;
}

void FaroArmSimulation::threadMain()
{
    Lock lock(m_mutex);
    auto due = std::chrono::steady_clock::now() + m_period;
    // Each pass looks at the whole state afresh, so a spurious wake-up does no harm. Requested
    // steps come first, then continuous rewriting, then the timed pace.
    while (!m_stop) {
        if (m_stepsWanted > m_stepsDone) {
            m_lastStepPublished = publish(lock);
            // Counted even if nothing was published, or the caller of step would wait on.
            ++m_stepsDone;
            m_stepped.notify_all();
            continue;
        }
        if (m_rewritesContinuously && canPublish()) {
            publish(lock);
            // Let the commands and steps that wait for the mutex in.
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
            continue;
        }
        if (m_period.count() > 0 && canPublish()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= due) {
                publish(lock);
                // Keeps to the grid when slightly late: due at 100 ms and run at 103, the next is
                // due at 110. Run at 125, 110 has already passed, so the next is due at 135.
                due += m_period;
                if (due < now) {
                    due = now + m_period; // no burst after a stall
                }
                continue;
            }
            m_wake.wait_until(lock, due);
        } else {
            m_wake.wait(lock);
            // After an idle wait the pace starts anew, so the first timed reading comes a full
            // period after the wake-up.
            due = std::chrono::steady_clock::now() + m_period;
        }
    }
    m_stepped.notify_all();
}

// Leaves the record being updated and the step counters alone: an arm in use carries on with the
// built-in sweep from its start.
void FaroArmSimulation::reset()
{
    Lock lock(m_mutex);
    m_script = defaultScript();
    m_loop = true;
    m_next = 0;
    m_period = defaultPeriod;
    m_rewritesContinuously = false;
    m_information = defaultInformation;
    m_failures.clear();
    m_dialogResults.clear();
    m_log.clear();
    m_wake.notify_all();
}

void FaroArmSimulation::setScript(std::vector<ArmReading> readings, bool loop)
{
    Lock lock(m_mutex);
    m_script = std::move(readings);
    m_loop = loop;
    m_next = 0;
    m_wake.notify_all();
}

void FaroArmSimulation::setInformationText(const std::string& text)
{
    Lock lock(m_mutex);
    m_information = text;
}

void FaroArmSimulation::setReadingPeriod(std::chrono::microseconds period)
{
    Lock lock(m_mutex);
    // A negative period counts as 0. A change made while the thread waits for its next due time
    // applies from the reading after that.
    m_period = period.count() > 0 ? period : std::chrono::microseconds(0);
    m_wake.notify_all();
}

void FaroArmSimulation::setRewritesContinuously(bool on)
{
    Lock lock(m_mutex);
    m_rewritesContinuously = on;
    m_wake.notify_all();
}

bool FaroArmSimulation::step(std::optional<std::uint32_t> timeStamp)
{
    Lock lock(m_mutex);
    // Refused before a request is counted, since a closed arm has no thread to answer it.
    if (!m_open || !canPublish()) {
        return false;
    }
    m_givenTimeStamp = timeStamp;
    // The request's own number: with 4 steps done this becomes 5, and the wait ends when
    // m_stepsDone reaches 5 or the arm closes.
    const std::uint64_t wanted = ++m_stepsWanted;
    m_wake.notify_all();
    m_stepped.wait(lock, [&] { return m_stepsDone >= wanted || !m_open; });
    m_givenTimeStamp.reset();
    if (m_stepsDone < wanted) {
        // Withdraws the request, or the thread of the next opening would publish a reading nobody
        // asked for.
        m_stepsWanted = m_stepsDone; // closed before the step ran
        return false;
    }
    return m_lastStepPublished;
}

void FaroArmSimulation::setFailure(std::int32_t code, int count)
{
    Lock lock(m_mutex);
    // Replaces what is left of an earlier count for this code; 0 ends the failures.
    m_failures[code] = count;
}

void FaroArmSimulation::setDialogResults(std::vector<std::int32_t> results)
{
    Lock lock(m_mutex);
    m_dialogResults = std::move(results);
}

std::vector<ArmCommand> FaroArmSimulation::getCommandLog()
{
    Lock lock(m_mutex);
    return m_log;
}

void FaroArmSimulation::clearCommandLog()
{
    Lock lock(m_mutex);
    m_log.clear();
}

bool FaroArmSimulation::getIsOpen()
{
    Lock lock(m_mutex);
    return m_open;
}

} // namespace zentfaroarm
