/*
 * Stands in for the measuring arm and for the files of a scan, so that tests drive the library
 * without hardware. Readings enter a queue through push and leave it oldest first through
 * getNextPosition; both take the same mutex, so one thread may push while another reads. The
 * fixture makes a temporary folder for each test, writes INI and .quads files under it and gives
 * the library their paths in drive form. TearDown shuts the library down only after a successful
 * init, then removes the folder.
 */
#include "ProbeUnfoldTestSupport.h"

#include "OutsidePath.h"
#include "RectMesh.h"
#include "TwoDimensional.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

namespace probeunfoldtest {

LinearMap identity()
{
    LinearMap map;
    map.setAsIdentity();
    return map;
}

LinearMap axes(const Vector& x, const Vector& y, const Vector& z)
{
    return LinearMap(x, y, z);
}

void ScriptedPositionDevice::push(const Reading& reading)
{
    const std::lock_guard<std::mutex> guard(lock);
    readings.push_back(reading);
}

void ScriptedPositionDevice::push(const Point& tip, const LinearMap& orientation, std::uint32_t id)
{
    // The other overload takes the lock. Taking it here too would lock a non-recursive mutex twice
    // on one thread.
    push(Reading { tip, orientation, id });
}

bool ScriptedPositionDevice::connect(MessageCallback)
{
    const std::lock_guard<std::mutex> guard(lock);
    ++connectCalls;
    return connectResult;
}

bool ScriptedPositionDevice::setMachineMode(std::int32_t mode)
{
    const std::lock_guard<std::mutex> guard(lock);
    // The mode is recorded even when machineModeResult is set to false, so a test can see what was
    // asked for as well as what was granted.
    machineModes.push_back(mode);
    return machineModeResult;
}

std::int32_t ScriptedPositionDevice::getMachineMode()
{
    const std::lock_guard<std::mutex> guard(lock);
    return machineModes.empty() ? 0 : machineModes.back();
}

bool ScriptedPositionDevice::getNextPosition(Point& tip, LinearMap& orientation, ZENTVQ3DPositionDevicePacketID& id)
{
    const std::lock_guard<std::mutex> guard(lock);
    // An empty queue answers false at once, without waiting, and leaves the three outputs as they
    // were.
    if (readings.empty())
        return false;
    tip = readings.front().tip;
    orientation = readings.front().orientation;
    id = ZENTVQ3DPositionDevicePacketID(readings.front().id);
    readings.pop_front();
    return true;
}

std::uint32_t ScriptedPositionDevice::getNumberOfQueuedPositions()
{
    const std::lock_guard<std::mutex> guard(lock);
    return std::uint32_t(readings.size());
}

void ScriptedPositionDevice::flushQueue()
{
    const std::lock_guard<std::mutex> guard(lock);
    ++flushCalls;
    readings.clear();
}

void ProbeUnfoldFixture::SetUp()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string. root is set
    // only once the folder exists.
    std::string pattern = fs::temp_directory_path().string() + "/probeunfold-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
}

void ProbeUnfoldFixture::TearDown()
{
    if (initialised)
        ProbeUnfoldUninit();
    // The error_code overload reports a failed removal without throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::string ProbeUnfoldFixture::native(const std::string& rel) const
{
    return root + "/" + rel;
}

std::string ProbeUnfoldFixture::drive(const std::string& rel) const
{
    std::string out = outside::path::toDriveForm(root) + "\\";
    // Only rel needs its separators changed here: "config/setup/scan.ini" is appended as
    // "config\setup\scan.ini".
    for (char c : rel)
        out += (c == '/') ? '\\' : c;
    return out;
}

void ProbeUnfoldFixture::writeFile(const std::string& rel, const std::string& text) const
{
    // An ofstream does not create missing folders, so the parents are made first.
    fs::create_directories(fs::path(native(rel)).parent_path());
    std::ofstream out(native(rel), std::ios::binary);
    out << text;
}

void ProbeUnfoldFixture::writeIni(const std::string& rel, const IniSections& sections) const
{
    std::string text;
    for (const auto& [name, keys] : sections) {
        text += "[" + name + "]\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\n";
    }
    writeFile(rel, text);
}

void ProbeUnfoldFixture::writePlaneQuads(const std::string& rel, double sizeU, double sizeV, double pitch) const
{
    RectMesh mesh;
    ZENT::Geometry::TwoDimensional::Vector<double> size;
    // The sizes come in as quad counts and the mesh wants lengths: 10 quads at a pitch of 10.0
    // give 100.
    size.setdU(sizeU * pitch);
    size.setdV(sizeV * pitch);
    ASSERT_TRUE(mesh.setAsPlane(size, pitch, false, 1000));
    fs::create_directories(fs::path(native(rel)).parent_path());
    mesh.save(native(rel).c_str());
}

void ProbeUnfoldFixture::writeCylinderQuads(
    const std::string& rel, double radius, double arcAngle, double length, double pitch) const
{
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsCylinderArc(radius, arcAngle, length, pitch, 1000));
    fs::create_directories(fs::path(native(rel)).parent_path());
    mesh.save(native(rel).c_str());
}

IniSections ProbeUnfoldFixture::toolSections(int elements, int aperture, double pitch, double maximumDistance)
{
    // The order matters to callers: the curved mesh test replaces the mounting through index 1.
    // std::to_string writes a double with six decimals, so a pitch of 10.0 becomes "10.000000".
    return {
        { "Probe",
            { { "ApertureSize", std::to_string(aperture) }, { "NumberOfElements", std::to_string(elements) },
                { "ElementPitch", std::to_string(pitch) } } },
        { "ArmLocalTipToActiveLocalCentre",
            { { "RotationAngleZ", "0" }, { "RotationAngleY", "0" }, { "RotationAngleX", "180" },
                { "TranslationZ", "0" }, { "TranslationY", "0" }, { "TranslationX", "0" } } },
        { "ProbeThresholds", { { "MaximumDistance", std::to_string(maximumDistance) }, { "MinimumAngle", "45" } } },
    };
}

std::string ProbeUnfoldFixture::writeConfiguration(const IniSections& sections) const
{
    // The name is fixed, so a second call in the same test overwrites the first configuration.
    writeIni("config/setup/scan.ini", sections);
    return drive("config/setup/scan.ini");
}

void ProbeUnfoldFixture::init(int mode)
{
    // A failed assertion returns from here before the flag is set, and TearDown then skips
    // ProbeUnfoldUninit.
    ASSERT_EQ(ProbeUnfoldInit(mode, &device, nullptr), 1);
    initialised = true;
}

} // namespace probeunfoldtest
