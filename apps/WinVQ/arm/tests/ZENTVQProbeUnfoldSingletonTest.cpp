#include "ArmTestSupport.h"

#include "ProbeUnfold.h"
#include "RectMesh.h"
#include "TwoDimensional.h"
#include "WinErrors.h"
#include "WinMessageBox.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTINIFile.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"
#include "ZENTUTF8.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQProbeUnfoldSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using outside::win::MessageBoxRecord;
using zentfaroarm::ArmReading;

namespace {

// The UTF-8 text of the ZENTException the call throws (deleted here), and
// whether one was thrown at all.
struct Thrown {
    bool thrown = false;
    std::string text;
};

Thrown thrownBy(const std::function<void()>& call)
{
    Thrown result;
    try {
        call();
    } catch (ZENTException* e) {
        result.thrown = true;
        const char16_t* text = e->getText();
        std::size_t length = 0;
        while (text[length] != 0) {
            ++length;
        }
        result.text = ZENTUTF8::encode(text, length);
        delete e;
    }
    return result;
}

// One section of an INI file: its name and key = value lines.
using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

} // namespace

namespace armtests {

// The binding over the real mapping library, the program's arm position
// device and the simulated arm library; each test starts without a binding
// and with [CScan] ArmOperationMode = NoEmulation.
class ProbeUnfoldBindingTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        ArmDeviceTest::SetUp();
        // The binding works with the program's own device.
        m_device.reset();
        delete ::ZENTVQProbeUnfoldSingleton::releaseInstance();
        setMode("NoEmulation");
        outside::win::headless::resetMessageBoxes();
    }

    void TearDown() override
    {
        ::unsetenv("WINVQ_PCI_SDK_DIR");
        endBinding();
        WinVQTest::installFixtureSystemINI();
        ArmDeviceTest::TearDown();
    }

    static void setMode(const std::string& value)
    {
        ZENTVQSystemINIFile::getInstance()->setString(
            ZENTString(u"CScan"), ZENTString(u"ArmOperationMode"), ZENTString(value));
    }

    static ::ZENTVQProbeUnfoldSingleton& binding() { return *::ZENTVQProbeUnfoldSingleton::getInstance(); }

    // Ends the binding (which uninitialises the library) and the arm
    // connection, so that the next init starts afresh. The device keeps its
    // machine mode over a disconnect, and a reconnected arm must be asked
    // for streamed readings again: the device goes back to mode 0 first.
    static void endBinding()
    {
        delete ::ZENTVQProbeUnfoldSingleton::releaseInstance();
        ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
        device->setMachineMode(0);
        device->disconnect();
    }

    void writeIni(const std::string& name, const std::vector<Section>& sections) const
    {
        std::filesystem::create_directories(std::filesystem::path(nativePath(name)).parent_path());
        std::string text;
        for (const auto& [section, keys] : sections) {
            text += "[" + section + "]\n";
            for (const auto& [key, value] : keys) {
                text += key + "=" + value + "\n";
            }
        }
        writeFile(name, text);
    }

    // A flat stock part: sizeU x sizeV quads of pitch mm in z = 0, quad (0, 0)
    // at the origin, u along +x and v along +y.
    void writeFlatPart(const std::string& name, double sizeU, double sizeV, double pitch) const
    {
        ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh mesh;
        ZENT::Geometry::TwoDimensional::Vector<double> size;
        size.setdU(sizeU * pitch);
        size.setdV(sizeV * pitch);
        ASSERT_TRUE(mesh.setAsPlane(size, pitch, false, 1000));
        std::filesystem::create_directories(std::filesystem::path(nativePath(name)).parent_path());
        mesh.save(nativePath(name).c_str());
    }

    // The probe and part sections of a scan configuration kept in one file
    // (outside a wizard tree a configuration's part and tool files are the
    // file itself): elements 10 mm apart along the tip's x axis, the beam
    // down -z when the arm's angles are 0, at most 30 mm to the surface.
    static std::vector<Section> configuration(int elements, const std::string& quadFile)
    {
        return {
            { "Probe",
                { { "ApertureSize", "1" }, { "NumberOfElements", std::to_string(elements) },
                    { "ElementPitch", "10.0" } } },
            { "ArmLocalTipToActiveLocalCentre",
                { { "RotationAngleZ", "0" }, { "RotationAngleY", "0" }, { "RotationAngleX", "180" },
                    { "TranslationZ", "0" }, { "TranslationY", "0" }, { "TranslationX", "0" } } },
            { "ProbeThresholds", { { "MaximumDistance", "30.0" }, { "MinimumAngle", "45" } } },
            { "QuadFile1", { { "Name", quadFile } } },
        };
    }

    // Writes a flat part and its configuration into the folder `folder`;
    // returns the configuration's name in the program's form.
    std::string writePlateConfiguration(const std::string& folder, int elements)
    {
        writeFlatPart(folder + "/plate.quads", 10, 5, 10.0);
        writeIni(folder + "/scan.ini", configuration(elements, "plate.quads"));
        return drivePath(folder + "/scan.ini");
    }

    static std::vector<MessageBoxRecord> boxes() { return outside::win::headless::takeMessageBoxRecords(); }
};

class ZENTVQProbeUnfoldSingleton : public ProbeUnfoldBindingTest { };

TEST_F(ZENTVQProbeUnfoldSingleton, TheArmOperationModeIsReadExactly)
{
    const struct {
        const char* value;
        int mode;
    } cases[] = {
        { "NoEmulation", 0 },
        { "EmulateWithArm", 1 },
        { "EmulateWithoutArmWithSync", 2 },
        { "EmulateWithoutArmNoSync", 3 },
        { "\"EmulateWithoutArmNoSync\"", 3 },
        { "emulatewitharm", 0 },
        { "EmulateWithArm ", 0 },
        { "Anything", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setMode(c.value);
        binding().init();
        EXPECT_EQ(c.mode, ProbeUnfoldGetOperationMode());
        // The arm is opened for the modes that use it.
        EXPECT_EQ(c.mode <= 1, zentfaroarm::getIsOpen());
        endBinding();
    }
}

TEST_F(ZENTVQProbeUnfoldSingleton, InitTwiceInitialisesTheLibraryOnce)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    ASSERT_EQ(3, ProbeUnfoldGetOperationMode());
    ASSERT_TRUE(binding().setAScanAcceptMode(2));

    setMode("EmulateWithoutArmWithSync");
    binding().init();
    EXPECT_EQ(3, ProbeUnfoldGetOperationMode()) << "the mode is not read again";
    EXPECT_EQ(2, ProbeUnfoldGetAScanAcceptMode()) << "the engine is the first one";
}

TEST_F(ZENTVQProbeUnfoldSingleton, AFailedInitIsTriedAgainByTheNext)
{
    // Mode 0 without the arm library: the device cannot connect.
    ASSERT_EQ(0, ::setenv("WINVQ_PCI_SDK_DIR", nativePath().c_str(), 1));
    const Thrown failure = thrownBy([] { binding().init(); });
    ASSERT_TRUE(failure.thrown);
    // The codes as the binding read them, on this thread.
    const int code = ProbeUnfold_GetLastError();
    const std::string expected = std::string(ProbeUnfold_GetCodeString(code, 1)) + "\n, ProbeUnfoldErrorCode "
        + std::to_string(code) + ", Windows GetLastError "
        + std::to_string(static_cast<std::int32_t>(outside::win::getLastError())) + "\nProbeUnfoldInit returned false";
    EXPECT_EQ(expected, failure.text);
    EXPECT_FALSE(zentfaroarm::getIsOpen());

    ::unsetenv("WINVQ_PCI_SDK_DIR");
    EXPECT_FALSE(thrownBy([] { binding().init(); }).thrown);
    EXPECT_TRUE(zentfaroarm::getIsOpen()) << "the second call connects the arm";
    EXPECT_EQ(0, ProbeUnfoldGetOperationMode());

    setMode("EmulateWithoutArmNoSync");
    binding().init();
    EXPECT_EQ(0, ProbeUnfoldGetOperationMode()) << "initialised by the second call";
}

TEST_F(ZENTVQProbeUnfoldSingleton, WithoutTheOperationModeInitThrowsBeforeTheLibraryIsCalled)
{
    // An empty system INI file.
    WinVQTest::removeSystemINI();
    ZENTVQSystemINIFile::getInstance()->setFileName(ZENTString(drivePath("empty.ini")));
    ZENTVQSystemINIFile::getInstance()->setIsReadOnly(true);
    EXPECT_ZENT_THROW(binding().init(), ZENTExceptionINIFileMissingSection);
    ZENTVQSystemINIFile::getInstance()->setString(ZENTString(u"CScan"), ZENTString(u"MaxGates"), ZENTString("8"));
    EXPECT_ZENT_THROW(binding().init(), ZENTExceptionINIFileMissingKey);
    EXPECT_TRUE(zentfaroarm::getCommandLog().empty()) << "the arm was never opened";

    WinVQTest::installFixtureSystemINI();
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    EXPECT_EQ(3, ProbeUnfoldGetOperationMode());
}

TEST_F(ZENTVQProbeUnfoldSingleton, AMissingQuadFileIsShownInOneBoxAndNothingIsThrown)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    writeIni("setup/scan.ini", configuration(4, "missing.quads"));
    const std::string name = drivePath("setup/scan.ini");

    EXPECT_FALSE(thrownBy([&] { binding().load(ZENTString(name)); }).thrown);
    const std::vector<MessageBoxRecord> shown = boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(".quads file specified in Ini File " + name + " not Found", shown[0].text);
    EXPECT_EQ(outside::win::mbIconExclamation, shown[0].flags & 0xF0u);
    EXPECT_EQ(outside::win::mbOk, shown[0].flags & 0xFu);
    // Nothing was loaded.
    EXPECT_TRUE(thrownBy([] { binding().getNumberOfCoordinatesInQueue(); }).thrown);
}

TEST_F(ZENTVQProbeUnfoldSingleton, AMissingFileOrKeyIsNamedInTheBox)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    std::vector<Section> withoutElements = configuration(4, "plate.quads");
    withoutElements[0].second.erase(withoutElements[0].second.begin() + 1);
    writeIni("keys/scan.ini", withoutElements);
    const std::string missingFile = drivePath("nowhere/scan.ini");
    const std::string missingKey = drivePath("keys/scan.ini");

    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        { missingFile, "Ini File " + missingFile + " not Found" },
        { missingKey, "Key [Probe] NumberOfElements not found in file " + missingKey },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(thrownBy([&] { binding().load(ZENTString(c.name)); }).thrown);
        const std::vector<MessageBoxRecord> shown = boxes();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.text, shown[0].text);
    }
}

TEST_F(ZENTVQProbeUnfoldSingleton, ANameTooLongForTheBufferIsNeverCutShort)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    // A configuration whose name is exactly the first 511 bytes of a longer
    // name: cut to the buffer, the longer name would load it.
    const std::size_t room = ::ZENTVQProbeUnfoldSingleton::nameBufferSize - 1 - drivePath("").size();
    std::string relative;
    // Folders of 100 letters while at least a letter and ".ini" stay for
    // the file, whatever the length of the test's folder.
    while (relative.size() + 101 + 5 <= room) {
        relative += std::string(100, 'd') + "/";
    }
    relative += std::string(room - relative.size() - 4, 'c') + ".ini";
    writeFlatPart("plate.quads", 10, 5, 10.0);
    writeIni(relative, configuration(4, "..\\plate.quads"));
    const std::string fitting = drivePath(relative);
    ASSERT_EQ(::ZENTVQProbeUnfoldSingleton::nameBufferSize - 1, fitting.size());
    const std::string tooLong = fitting + "x";

    EXPECT_FALSE(thrownBy([&] { binding().load(ZENTString(tooLong)); }).thrown);
    const std::vector<MessageBoxRecord> shown = boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Ini File " + tooLong + " not Found", shown[0].text);
    EXPECT_TRUE(thrownBy([] { binding().getNumberOfCoordinatesInQueue(); }).thrown) << "nothing was loaded";
}

TEST_F(ZENTVQProbeUnfoldSingleton, FailuresOfTheLibraryBecomeExceptions)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    // Nothing loaded yet: the queue calls fail.
    const struct {
        const char* text;
        std::function<void()> call;
    } cases[] = {
        { "ProbeUnfoldReset returned false", [] { binding().resetSearch(); } },
        { "ProbeUnfoldFlushArmQueue returned false", [] { binding().flushArmQueue(); } },
        { "getNumberOfCoordinatesInQueue returned false", [] { binding().getNumberOfCoordinatesInQueue(); } },
    };
    for (const auto& c : cases) {
        const Thrown thrown = thrownBy(c.call);
        EXPECT_TRUE(thrown.thrown) << c.text;
        EXPECT_EQ(c.text, thrown.text);
    }

    // A load failing with a code that names no missing item throws.
    ASSERT_EQ(ProbeUnfold_NotInitialised, ProbeUnfold_GetLastError());
    ProbeUnfoldUninit();
    const std::string name = drivePath("scan.ini");
    const Thrown thrown = thrownBy([&] { binding().load(ZENTString(name)); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ("ProbeUnfold_NotInitialised\n, ProbeUnfoldErrorCode 262150\nProbeUnfoldLoad returned false for " + name,
        thrown.text);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ZENTVQProbeUnfoldSingleton, StreamedArmReadingsOverAFlatPartGiveTheScriptedCells)
{
    // Over the plate's quad row v = 2, the probe's centre at x = 25, 45, 65.
    std::vector<ArmReading> path(3);
    for (std::size_t i = 0; i < path.size(); ++i) {
        path[i].position[0] = 25.0 + 20.0 * double(i);
        path[i].position[1] = 25.0;
        path[i].position[2] = 20.0;
    }
    zentfaroarm::setScript(path, false);

    binding().init();
    // The library asks for streamed readings.
    ASSERT_EQ(2, ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()->getMachineMode());
    binding().load(ZENTString(writePlateConfiguration("part", 4)));
    ASSERT_TRUE(boxes().empty());
    binding().prepareForNewScan();
    binding().flushArmQueue();
    EXPECT_EQ(0u, binding().getNumberOfCoordinatesInQueue());

    const std::uint32_t takenBefore = ::ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesTaken();
    const std::vector<std::vector<int>> expectedU { { 0, 1, 2, 3 }, { 2, 3, 4, 5 }, { 4, 5, 6, 7 } };
    for (std::size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(zentfaroarm::step());
        ASSERT_EQ(1u, binding().getNumberOfCoordinatesInQueue());

        std::vector<int> u(8, -9);
        std::vector<int> v(8, -9);
        std::vector<double> distances(8, -9.0);
        std::vector<double> angles(8, -9.0);
        std::vector<ProbeUnfoldIntersectionRecord> records(8);
        std::uint32_t packetId = 0xFFFFFFFFu;
        double travelled = -1.0;
        bool inRange = false;
        // The first reading without a range flag: it still counts.
        ASSERT_TRUE(binding().getNextCoordinate(u.data(), v.data(), distances.data(), angles.data(), records.data(), 8,
            &packetId, i == 0 ? nullptr : &inRange, &travelled));
        EXPECT_EQ(expectedU[i], std::vector<int>(u.begin(), u.begin() + 4));
        EXPECT_EQ(std::vector<int>(4, 2), std::vector<int>(v.begin(), v.begin() + 4));
        EXPECT_EQ(-9, u[4]);
        EXPECT_NEAR(20.0, distances[0], 1e-4);
        EXPECT_NEAR(20.0 * double(i), travelled, 1e-4);
        EXPECT_EQ(i != 0, inRange);
        EXPECT_EQ(takenBefore + i + 1, ::ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesTaken());
    }

    // Nothing waiting: no coordinate, nothing counted, the flag untouched.
    bool inRange = true;
    EXPECT_FALSE(
        binding().getNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &inRange, nullptr));
    EXPECT_TRUE(inRange);
    EXPECT_EQ(takenBefore + 3, ::ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesTaken());
}

TEST_F(ZENTVQProbeUnfoldSingleton, ThePassThroughCallsReportTheLibrarysResult)
{
    setMode("EmulateWithoutArmNoSync");
    binding().init();
    EXPECT_FALSE(binding().getIsEmulating());
    binding().load(ZENTString(writePlateConfiguration("part", 2)));
    ASSERT_TRUE(boxes().empty());

    EXPECT_TRUE(binding().setAScanAcceptMode(1));
    EXPECT_EQ(1, ProbeUnfoldGetAScanAcceptMode());
    EXPECT_TRUE(binding().setNewArmPosition(1));
    EXPECT_TRUE(binding().setNewPartPosition(1));
    // The configuration has no mounting for probe position 7.
    EXPECT_FALSE(binding().setNewProbePosition(7));
    binding().resetSearch();
    binding().flushArmQueue();
    EXPECT_EQ(1u, binding().getNumberOfCoordinatesInQueue()) << "without an arm the queue always counts one";
}

} // namespace armtests
