// The arm position device's readings: the streamed readings' callback and
// queue, polled readings, the buttons and the arm's own dialog.

#include "ZENTVQFaroArm3DPositionDevice.h"

#include "ZENTVQFaroArmDeviceInternal.h"

#include "WinEvent.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"

#include <atomic>
#include <cstring>
#include <numbers>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENTVQFaroArmDeviceInternal::PipeLock;

namespace {

constexpr std::uint32_t pollMilliseconds = 100;
constexpr std::uint32_t streamedWaitMilliseconds = 1000;
constexpr std::int32_t noButton = 2;

// Remembers whether the first button was down at the last poll of any
// point wait, so that one press records one point. Used under the device
// lock only.
bool g_firstButtonWasDown = false;

double toRadians(double degrees)
{
    return degrees * 2.0 * std::numbers::pi / 360.0;
}

// Rz(angles[2]) Rx(angles[1]) Rz(angles[0]).
void setOrientation(LinearMap& orientation, const Vector& angles)
{
    static const LinearMap::RotationAxis axes[3] = { LinearMap::ZAxis, LinearMap::XAxis, LinearMap::ZAxis };
    orientation.setRotation(axes, angles);
}

ZENTSleeper* makeSleeper()
{
    return createFromClassFactory<ZENTSleeper>(globalClassFactory);
}

// A polled read copies the record while the arm library may be writing the
// next reading into it; this many copies at most are made to find two
// that agree.
constexpr int settleTries = 1000;

// What a polled read takes from the record, without padding, so that two
// copies compare as bytes (a NaN coordinate included).
struct PolledReading {
    double position[3];
    double angles[3];
    std::uint32_t readingNumber;
    std::uint8_t newReading;
    std::uint8_t firstButton;
    std::uint8_t secondButton;
    std::uint8_t unused;
};
static_assert(sizeof(PolledReading) == 56);

// The library writes the record's fields word by word on its own thread.
template <typename T> T load(const T& field)
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T> void store(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

PolledReading copyOnce(const ZENTFaroArmRecord& record)
{
    PolledReading copy {};
    for (int i = 0; i < 3; ++i) {
        copy.position[i] = load(record.position[i]);
        copy.angles[i] = load(record.angles[i]);
    }
    copy.readingNumber = load(record.readingNumber);
    copy.newReading = load(record.newReading);
    copy.firstButton = load(record.firstButton);
    copy.secondButton = load(record.secondButton);
    return copy;
}

// Whether the library's event says the record holds a whole update: the
// library clears it while it writes the next one.
bool getIsUpdated(const ZENTFaroArmRecord& record)
{
    return record.event == nullptr || record.event->wait(0) == outside::win::WaitResult::Signalled;
}

// Copies the record until two consecutive copies agree, with the library's
// event saying between them that no update is under way, so that a reading
// is never a mix of two: the first copy cannot hold anything written after
// that moment, nor the second anything of an update not yet finished then,
// so when they agree they hold that one update. While the library writes,
// waits for it (waitUpdated). False when the record never settles or the
// wait fails: no reading.
template <typename Wait> bool copySettled(const ZENTFaroArmRecord& record, PolledReading& reading, Wait waitUpdated)
{
    for (int tries = 0; tries < settleTries; ++tries) {
        const PolledReading first = copyOnce(record);
        if (!getIsUpdated(record)) {
            if (!waitUpdated()) {
                return false;
            }
            continue;
        }
        const PolledReading second = copyOnce(record);
        if (std::memcmp(&first, &second, sizeof first) == 0) {
            reading = second;
            return true;
        }
    }
    return false;
}

ZENTFaroArmPacket makePacket(const double (&position)[3], const double (&angles)[3], std::uint32_t id)
{
    ZENTFaroArmPacket packet;
    packet.id = id;
    packet.tip.set(position[0], position[1], position[2]);
    packet.angles.set(toRadians(angles[2]), toRadians(angles[1]), toRadians(angles[0]));
    return packet;
}

ZENTFaroArmPacket makePacket(const PolledReading& reading, std::uint32_t id)
{
    return makePacket(reading.position, reading.angles, id);
}

} // namespace

ZENTFaroArmPacket ZENTVQFaroArmDeviceInternal::makePacket(const ZENTFaroArmRecord& record, std::uint32_t id)
{
    return ::makePacket(record.position, record.angles, id);
}

void onArmReading()
{
    ZENTMutex* deviceLock = ZENTVQFaroArmDeviceInternal::deviceLock.load();
    if (deviceLock == nullptr) {
        return;
    }
    ZENTMutexLock lock(deviceLock, -1);
    ZENTFaroArmRecord& record = getFaroArmBlock().record;
    if (load(record.newReading) == 0) {
        return;
    }
    store(record.newReading, std::uint8_t(0));
    const ZENTFaroArmPacket packet = ZENTVQFaroArmDeviceInternal::makePacket(record, record.readingNumber);
    ZENTFaroArmPacketPipe& pipe = getFaroArmPacketPipe();
    PipeLock pipeLock(pipe);
    pipe.push(packet);
}

std::uint32_t ZENTVQFaroArm3DPositionDevice::getNumberOfQueuedPositions()
{
    ZENTMutexLock lock(m_lock, -1);
    return getFaroArmPacketPipe().size();
}

void ZENTVQFaroArm3DPositionDevice::flushQueue()
{
    ZENTMutexLock lock(m_lock, -1);
    getFaroArmPacketPipe().clear();
}

bool ZENTVQFaroArm3DPositionDevice::getNextPosition(
    Point& tip, LinearMap& orientation, ZENTVQ3DPositionDevicePacketID& id)
{
    ZENTMutexLock lock(m_lock, -1);
    if (!m_connected) {
        return false;
    }
    ZENTFaroArmPacketPipe& pipe = getFaroArmPacketPipe();
    if (m_machineMode == 1) {
        if (!waitForRecordEvent()) {
            return false;
        }
        PolledReading reading;
        if (copySettled(getFaroArmBlock().record, reading, [this] { return waitForRecordEvent(); })
            && reading.newReading == 1) {
            PipeLock pipeLock(pipe);
            pipe.push(makePacket(reading, 0));
        }
    } else if (m_machineMode == 0) {
        return false;
    } else if (m_machineMode == 2) {
        pipe.setTimeout(streamedWaitMilliseconds);
        if (pipe.wait() != 0) {
            return false;
        }
    }

    PipeLock pipeLock(pipe);
    // Nothing queued (a polled read without a new reading): no position.
    if (pipe.size() == 0) {
        return false;
    }
    const ZENTFaroArmPacket& packet = pipe.front();
    tip = packet.tip;
    Vector angles(packet.angles);
    angles.inc(0, getFaroArmBlock().psiDelta);
    setOrientation(orientation, angles);
    if (m_machineMode == 2) {
        id = ZENTVQ3DPositionDevicePacketID(packet.id);
    }
    pipe.pop();
    return true;
}

bool ZENTVQFaroArm3DPositionDevice::waitForPosition(Point& tip, LinearMap& orientation, AbortQuery abort)
{
    Vector angles(0.0, 0.0, 0.0);
    const bool result = waitForPositionAndAngles(tip, angles, true, abort);
    setOrientation(orientation, angles);
    return result;
}

bool ZENTVQFaroArm3DPositionDevice::waitForPositionAndAngles(
    Point& tip, Vector& angles, bool addPsiDelta, AbortQuery abort)
{
    if (!m_connected || getMachineMode() != 1) {
        return false;
    }
    ZENTSmartPointer2<ZENTSleeper> sleeper(makeSleeper());
    std::uint32_t secondButtonPolls = 0;
    bool recorded = false;
    bool cancelled = false;
    bool aborted = false;
    do {
        sleeper->sleep(pollMilliseconds);
        ZENTMutexLock lock(m_lock, -1);
        if (!m_connected) {
            // Disconnected while waiting: nothing more can come.
            return false;
        }
        if (waitForRecordEvent()) {
            ZENTFaroArmBlock& block = getFaroArmBlock();
            store(block.record.newReading, std::uint8_t(0));
            // A reading that does not settle counts as no poll.
            PolledReading polled;
            if (copySettled(block.record, polled, [this] { return waitForRecordEvent(); })) {
                const bool firstButton = polled.firstButton != 0;
                if (firstButton && !g_firstButtonWasDown) {
                    const ZENTFaroArmPacket reading = makePacket(polled, 0);
                    angles = reading.angles;
                    if (addPsiDelta) {
                        angles.inc(0, block.psiDelta);
                    }
                    tip = reading.tip;
                    recorded = true;
                } else if (polled.secondButton != 0 && ++secondButtonPolls >= 2) {
                    cancelled = true;
                }
                g_firstButtonWasDown = firstButton;
            }
        }
        aborted = abort != nullptr && abort();
    } while (!recorded && !cancelled && !aborted);
    return !cancelled && !aborted;
}

std::int32_t ZENTVQFaroArm3DPositionDevice::getButtonState()
{
    ZENTMutexLock lock(m_lock, -1);
    if (!m_connected || !waitForRecordEvent()) {
        return noButton;
    }
    PolledReading polled;
    if (!copySettled(getFaroArmBlock().record, polled, [this] { return waitForRecordEvent(); })) {
        return noButton;
    }
    if (polled.firstButton != 0) {
        return 0;
    }
    if (polled.secondButton != 0) {
        return 1;
    }
    return noButton;
}

bool ZENTVQFaroArm3DPositionDevice::runButtonPhase(std::int32_t wanted, AbortQuery abort, bool& met)
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(makeSleeper());
    met = false;
    for (;;) {
        sleeper->sleep(pollMilliseconds);
        std::int32_t state = noButton;
        {
            ZENTMutexLock lock(m_lock, -1);
            if (!m_connected || m_machineMode != 1) {
                return false;
            }
            state = getButtonState();
        }
        if (state == wanted) {
            met = true;
            return true;
        }
        if (abort != nullptr && abort()) {
            return true;
        }
    }
}

bool ZENTVQFaroArm3DPositionDevice::waitForButtonPress(std::int32_t button, AbortQuery abort)
{
    if (!m_connected) {
        return false;
    }
    bool released = false;
    bool pressed = false;
    if (!runButtonPhase(noButton, abort, released) || !runButtonPhase(button, abort, pressed)
        || !runButtonPhase(noButton, abort, released)) {
        return false;
    }
    return pressed;
}

void ZENTVQFaroArm3DPositionDevice::showArmDialog()
{
    // Without an open arm there is nothing to show.
    if (!m_connected) {
        return;
    }
    ZENTFaroArmDialogCommand dialog {};
    for (;;) {
        dialog.code = ZENTFaroArmCommand::dialog;
        const std::int32_t result = send(&dialog);
        if (result != ZENTFaroArmCommand::dialogStep11 && result != ZENTFaroArmCommand::dialogStep12) {
            break;
        }
        dialog.code = result;
        send(&dialog);
    }
    sendCode(ZENTFaroArmCommand::endDialog);
}
