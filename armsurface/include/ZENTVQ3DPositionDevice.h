#pragma once

// The measuring-arm position device as the main program and the mapping
// library both see it: the program's one source of arm tip positions and
// orientations. The main program implements it over the outside arm library
// and owns the object; the mapping library receives a pointer at its
// initialisation and calls connect, setMachineMode, getNextPosition,
// getNumberOfQueuedPositions and flushQueue.
//
// The order of the virtual operations is part of the contract between the two
// deliverables: add nothing in between, change no signature.
//
// Machine modes: 0 idle, 1 polled (readings on button presses), 2 streamed
// (every reading queued for getNextPosition). Positions are millimetres in
// arm coordinates; an orientation is a rotation whose columns are the tip's
// x, y and z axes in arm coordinates.
//
// Threads: an implementation guards itself; any thread may call.

#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "ZENTVQ3DPositionDevicePacketID.h"

#include <cstdint>
#include <string>

class __attribute__((visibility("default"))) ZENTVQ3DPositionDevice {
public:
    // Progress and warning texts, each ending in a line feed.
    using MessageCallback = void (*)(const std::string& text);
    // Asked while waiting; true gives up the wait.
    using AbortQuery = bool (*)();

    virtual ~ZENTVQ3DPositionDevice() = default;

    // Opens the arm (a null callback discards messages); true when connected.
    virtual bool connect(MessageCallback callback) = 0;
    virtual bool disconnect() = 0;
    virtual void setMessageCallback(MessageCallback callback) = 0;
    // 0 idle, 1 polled, 2 streamed; true when the arm is now in that mode.
    virtual bool setMachineMode(std::int32_t mode) = 0;
    virtual std::int32_t getMachineMode() = 0;
    // Polled mode: waits for a first-button reading.
    virtual bool waitForPosition(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::LinearMap& orientation, AbortQuery abort)
        = 0;
    // As waitForPosition, with the raw angles (radians).
    virtual bool waitForPositionAndAngles(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::Vector& angles, bool addPsiDelta, AbortQuery abort)
        = 0;
    // The oldest queued reading; false when none could be delivered.
    virtual bool getNextPosition(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::LinearMap& orientation, ZENTVQ3DPositionDevicePacketID& id)
        = 0;
    virtual bool getIsConnected() = 0;
    virtual std::uint32_t getNumberOfQueuedPositions() = 0;
    // Discards the queued readings.
    virtual void flushQueue() = 0;
    // 0 first button down, 1 second button down, 2 none.
    virtual std::int32_t getButtonState() = 0;
    virtual bool waitForButtonPress(std::int32_t button, AbortQuery abort) = 0;
    virtual void showArmDialog() = 0;
    virtual std::string getArmIdentifier() = 0;
};
