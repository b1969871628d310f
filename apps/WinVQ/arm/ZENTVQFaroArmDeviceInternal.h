#pragma once

// What the arm position device's sources share inside the arm subsystem.

#include "ZENTFaroArmBlock.h"

#include <atomic>

class ZENTMutex;

namespace ZENTVQFaroArmDeviceInternal {

// The device lock of the live device, through which onArmReading (which
// receives no argument) reaches it; null while there is no device.
extern std::atomic<ZENTMutex*> deviceLock;

// A packet of the record's reading: tip, angles (third, second, first) in
// radians, and the id given.
ZENTFaroArmPacket makePacket(const ZENTFaroArmRecord& record, std::uint32_t id);

// Holds the pipe's lock for a scope.
class PipeLock {
public:
    explicit PipeLock(ZENTFaroArmPacketPipe& pipe)
        : m_pipe(pipe)
    {
        m_pipe.lock();
    }
    ~PipeLock() { m_pipe.unlock(); }
    PipeLock(const PipeLock&) = delete;
    PipeLock& operator=(const PipeLock&) = delete;

private:
    ZENTFaroArmPacketPipe& m_pipe;
};

} // namespace ZENTVQFaroArmDeviceInternal
