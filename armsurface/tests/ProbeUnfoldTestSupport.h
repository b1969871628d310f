#pragma once

// Test helpers of the mapping library: a scripted arm position device (the
// fake of the measuring arm), a temporary folder with a small scan
// configuration in it (tool INI, part quad INI, .quads files), and the
// readings that place the probe over a mesh.

#include "ProbeUnfold.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ZENTVQ3DPositionDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace probeunfoldtest {

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;

// One arm reading: tip position, tip orientation, packet id.
struct Reading {
    Point tip;
    LinearMap orientation;
    std::uint32_t id = 0;
};

// The identity orientation.
LinearMap identity();
// The orientation whose columns are the tip's x, y and z axes.
LinearMap axes(const Vector& x, const Vector& y, const Vector& z);

// Hands out scripted readings oldest first and records what the library
// asked of it. Thread-safe.
class ScriptedPositionDevice : public ZENTVQ3DPositionDevice {
public:
    void push(const Reading& reading);
    void push(const Point& tip, const LinearMap& orientation, std::uint32_t id = 0);

    bool connectResult = true;
    bool machineModeResult = true;
    int connectCalls = 0;
    int flushCalls = 0;
    std::vector<std::int32_t> machineModes;

    bool connect(MessageCallback callback) override;
    bool disconnect() override { return true; }
    void setMessageCallback(MessageCallback) override { }
    bool setMachineMode(std::int32_t mode) override;
    std::int32_t getMachineMode() override;
    bool waitForPosition(Point&, LinearMap&, AbortQuery) override { return false; }
    bool waitForPositionAndAngles(Point&, Vector&, bool, AbortQuery) override { return false; }
    bool getNextPosition(Point& tip, LinearMap& orientation, ZENTVQ3DPositionDevicePacketID& id) override;
    bool getIsConnected() override { return connectCalls > 0; }
    std::uint32_t getNumberOfQueuedPositions() override;
    void flushQueue() override;
    std::int32_t getButtonState() override { return 2; }
    bool waitForButtonPress(std::int32_t, AbortQuery) override { return false; }
    void showArmDialog() override { }
    std::string getArmIdentifier() override { return "scripted"; }

private:
    std::mutex lock;
    std::deque<Reading> readings;
};

// INI text from sections of key = value lines.
using IniSections = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// A temporary folder per test, an initialised engine over a scripted device,
// and writers for the configuration files. Paths handed to the library are
// of the program's drive form.
class ProbeUnfoldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string native(const std::string& rel) const;
    std::string drive(const std::string& rel) const;
    void writeFile(const std::string& rel, const std::string& text) const;
    void writeIni(const std::string& rel, const IniSections& sections) const;

    // A flat plate in z = 0: sizeU x sizeV quads of pitch mm, (0, 0) at the
    // origin, u along +x, v along +y.
    void writePlaneQuads(const std::string& rel, double sizeU, double sizeV, double pitch) const;
    // A cylinder patch about the z axis (u along z, v around the axis).
    void writeCylinderQuads(const std::string& rel, double radius, double arcAngle, double length, double pitch) const;

    // The tool sections: elements, aperture, pitch, a probe mounting whose
    // beam points down -z (rotation 180 degrees about x) and the thresholds.
    static IniSections toolSections(int elements, int aperture, double pitch, double maximumDistance);

    // A configuration file whose tool and part sections are one INI: the
    // wizard tree derives both names from a path with no tree around it as
    // the path itself. Returns the path to load.
    std::string writeConfiguration(const IniSections& sections) const;

    // ProbeUnfoldInit in mode with the fixture's device.
    void init(int mode = 0);

    std::string root;
    ScriptedPositionDevice device;
    bool initialised = false;
};

} // namespace probeunfoldtest
