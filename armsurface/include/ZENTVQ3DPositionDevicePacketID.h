#pragma once

// The number of one arm reading (a packet of the arm's reading queue), given
// to the position device's getNextPosition, which writes the reading's number
// into it. Plain value; assignment copies the id.
//
// Header-only and shared by the main program and the mapping library; its
// type has default visibility so that it is one type in the whole process.

#include <cstdint>

class __attribute__((visibility("default"))) ZENTVQ3DPositionDevicePacketID {
public:
    explicit ZENTVQ3DPositionDevicePacketID(std::uint32_t id = 0)
        : m_id(id)
    {
    }
    ZENTVQ3DPositionDevicePacketID(const ZENTVQ3DPositionDevicePacketID&) = default;
    ZENTVQ3DPositionDevicePacketID& operator=(const ZENTVQ3DPositionDevicePacketID&) = default;
    virtual ~ZENTVQ3DPositionDevicePacketID() = default;

    virtual std::uint32_t getId() const { return m_id; }

private:
    std::uint32_t m_id;
};
