// The arm position device's readings: the streamed readings' callback and
// queue, polled readings, the buttons and the arm's own dialog.

#include "ZENTVQFaroArm3DPositionDevice.h"

#include "ZENTVQFaroArmDeviceInternal.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"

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

} // namespace

ZENTFaroArmPacket ZENTVQFaroArmDeviceInternal::makePacket(const ZENTFaroArmRecord& record, std::uint32_t id)
{
    ZENTFaroArmPacket packet;
    packet.id = id;
    packet.tip.set(record.position[0], record.position[1], record.position[2]);
    packet.angles.set(toRadians(record.angles[2]), toRadians(record.angles[1]), toRadians(record.angles[0]));
    return packet;
}

void onArmReading()
{
    ZENTMutex* deviceLock = ZENTVQFaroArmDeviceInternal::deviceLock.load();
    if (deviceLock == nullptr) {
        return;
    }
    ZENTMutexLock lock(deviceLock, -1);
    ZENTFaroArmRecord& record = getFaroArmBlock().record;
    if (record.newReading == 0) {
        return;
    }
    record.newReading = 0;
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
        const ZENTFaroArmRecord& record = getFaroArmBlock().record;
        if (record.newReading == 1) {
            PipeLock pipeLock(pipe);
            pipe.push(ZENTVQFaroArmDeviceInternal::makePacket(record, 0));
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
            ZENTFaroArmRecord& record = block.record;
            record.newReading = 0;
            const bool firstButton = record.firstButton != 0;
            if (firstButton && !g_firstButtonWasDown) {
                const ZENTFaroArmPacket reading = ZENTVQFaroArmDeviceInternal::makePacket(record, 0);
                angles = reading.angles;
                if (addPsiDelta) {
                    angles.inc(0, block.psiDelta);
                }
                tip = reading.tip;
                recorded = true;
            } else if (record.secondButton != 0 && ++secondButtonPolls >= 2) {
                cancelled = true;
            }
            g_firstButtonWasDown = firstButton;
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
    const ZENTFaroArmRecord& record = getFaroArmBlock().record;
    if (record.firstButton != 0) {
        return 0;
    }
    if (record.secondButton != 0) {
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
