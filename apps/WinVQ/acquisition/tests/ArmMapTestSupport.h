#pragma once

// The measuring arm's position maps on the simulated board, as the first
// scan runs (FirstScanTestSupport.h): board 0 enumerated and monitored, its
// settings committed through the instance's negotiators, downloads in the
// foreground on the board's test clock. Beside it, the arm: the program's
// arm-to-surface binding over the real mapping library and the program's
// arm position device, which streams the simulated arm library's readings.
//
// The simulated arm answers each sync pulse of the board: the board's pulse
// hook publishes the next reading of the scripted path with a time stamp of
// the board's time in the arm's ticks (100,000 a second), so that a
// coordinate is queued and the reply counter rises. Lost replies and
// time-stamp jitter are scriptable per pulse.
//
// The scanned part: a flat plate of 10 x 5 quads of 10 mm in z = 0, quad
// (0, 0) at the origin; the probe: 4 elements 10 mm apart along the tip's x,
// the beam down -z, at most 30 mm to the surface. The path runs at y = 25
// (V cell 2), 20 mm above the plate, with the probe's centre at
// x = 25 + 10 k for reading k: its elements hit U cells k .. k + 3.

#include "FirstScanTestSupport.h"

#include "ZENTDebugStringMFC.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTINIFile.h"
#include "ZENTVQArmMapServicesImpl.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQFaroArm3DPositionDevice.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQFaroArmUVIndicesMap2.h"
#include "ZENTVQProbeUnfoldSingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "RectMesh.h"
#include "TwoDimensional.h"
#include "WinVQTestEnvironment.h"

#include "OutsidePath.h"
#include "RawScanTestRecord.h"
#include "ZENTTestTimers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" std::int32_t CmmSpecific(void* command);

namespace ArmMapTest {

using namespace FirstScanTest;

constexpr std::uint32_t armElements = 4;
constexpr std::uint32_t plateU = 10;
constexpr std::uint32_t plateV = 5;
constexpr std::int32_t pathV = 2;
constexpr std::int32_t device1Arm = 1;
constexpr std::int32_t configIniFileIndex = 34;
constexpr std::int32_t numberArrayElementsIndex = 41;

// The script's positions: reading k over U cells k .. k + 3.
inline std::vector<zentfaroarm::ArmReading> platePath(std::uint32_t readings)
{
    std::vector<zentfaroarm::ArmReading> path(readings);
    for (std::uint32_t k = 0; k < readings; ++k) {
        path[k].position[0] = 25.0 + 10.0 * double(k);
        path[k].position[1] = 25.0;
        path[k].position[2] = 20.0;
    }
    return path;
}

// What the arm does with the pulses: by default it answers each at the
// board's time; a pulse number in `lost` gets no reply, one in `jitter`
// a time stamp moved by that many ticks.
struct ArmAnswers {
    std::map<std::int32_t, bool> lost;
    std::map<std::int32_t, std::int32_t> jitter;
    bool silent = false; // no pulse answered
    std::vector<std::int32_t> answered; // pulse numbers answered
    std::vector<std::uint32_t> stamps; // their time stamps
};

class ArmFixture : public FirstScanTest::Fixture {
protected:
    // threaded: as the program runs, with the card's sampling status
    // register, the collection thread and the board's own clock.
    explicit ArmFixture(bool frequencySearch, bool threaded = false)
        : FirstScanTest::Fixture(threaded)
        , m_search("VQ3D", "DoUseNewTriggerOptimisation", frequencySearch ? "true" : "false")
    {
        ZENTTestRegistry& registry = rules.registry();
        registry.add<ZENTVQArmMapServices, ZENTVQArmMapServicesImpl>();
        registry.add<ZENTINIFile, ZENTINIFile>();
        registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        // The rate steering reports a clamped maximum on the debugger output.
        registry.add<ZENTDebugString, ZENTDebugStringMFC>();
    }

    void SetUp() override
    {
        FirstScanTest::Fixture::SetUp();
        zentfaroarm::resetSimulation();
        zentfaroarm::setReadingPeriod(std::chrono::microseconds(0));
        zentfaroarm::setScript(platePath(7), true);
        ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(500);
        ArmAnswers* answers = &m_answers;
        acquisition().setPulseHook([answers](unsigned, std::int32_t pulse, std::uint64_t microseconds) {
            if (answers->silent || answers->lost.count(pulse) != 0) {
                return false;
            }
            const auto jitter = answers->jitter.find(pulse);
            const auto stamp = std::uint32_t(
                microseconds / 10 + std::uint64_t(std::int64_t(jitter == answers->jitter.end() ? 0 : jitter->second)));
            if (!zentfaroarm::stepAt(stamp)) {
                return false;
            }
            answers->answered.push_back(pulse);
            answers->stamps.push_back(stamp);
            return true;
        });
        writeConfiguration();
    }

    void TearDown() override
    {
        acquisition().setPulseHook(nullptr);
        // The board deletes its map (and closes the counters) first.
        FirstScanTest::Fixture::TearDown();
        delete ::ZENTVQProbeUnfoldSingleton::releaseInstance();
        ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
        device->setMachineMode(0);
        device->disconnect();
        std::int32_t close = ZENTFaroArmCommand::close;
        CmmSpecific(&close);
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(ZENTVQFaroArm3DPositionDevice::defaultRecordEventTimeout);
    }

    // The configuration of the plate and the probe in one file (outside a
    // wizard tree a configuration's part and tool files are the file
    // itself), named by ConfigIniFile. The plate keeps its 10 x 5 quads,
    // each quadSize mm square; the elements lie elementPitch mm apart.
    void writeConfiguration(
        double maximumDistance = 30.0, double minimumAngle = 45.0, double quadSize = 10.0, double elementPitch = 10.0)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = WinVQTest::testRoot() + "/tests/" + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh mesh;
        ZENT::Geometry::TwoDimensional::Vector<double> size;
        size.setdU(plateU * quadSize);
        size.setdV(plateV * quadSize);
        ASSERT_TRUE(mesh.setAsPlane(size, quadSize, false, 1000));
        mesh.save((m_folder + "/plate.quads").c_str());
        std::ofstream(m_folder + "/scan.ini")
            << "[PositionCapture]\nDevice=arm\n"
            << "[Probe]\nApertureSize=1\nNumberOfElements=" << armElements << "\nElementPitch=" << elementPitch << "\n"
            << "[ArmLocalTipToActiveLocalCentre]\nRotationAngleZ=0\n"
               "RotationAngleY=0\nRotationAngleX=180\nTranslationZ=0\n"
               "TranslationY=0\nTranslationX=0\n"
            << "[ProbeThresholds]\nMaximumDistance=" << maximumDistance << "\nMinimumAngle=" << minimumAngle << "\n"
            << "[QuadFile1]\nName=plate.quads\n"
            << "[TwoD]\nUAxisStart=0\nUAxisSize=0\nVAxisStart=0\nVAxisSize=0\nFlipUAxis=FALSE\nFlipVAxis=FALSE\n";
        // The shared configuration reads a name again only after the marker.
        ZENTVQConfigIniFile().load(ZENTVQConfigIniFile::reloadNowName);
        m_configName = ZENTString(outside::path::toDriveForm(m_folder) + "\\scan.ini");
        rules.store(
            ZENTVQSetting(instance, configIniFileIndex, rules.stored(configIniFileIndex).getUnit(), &m_configName));
    }

    // The probe, the Range and gates of the first scan, then the plate's
    // image and Device 1: the board makes the arm map.
    void commitArmScanSettings()
    {
        commitScanSettings(armElements);
        commit(Sphere::cScan, lengthIndex, 26, plateU);
        commit(Sphere::cScan, heightIndex, 27, plateV);
        commit(Sphere::shared, deviceIndex, 1, device1Arm);
    }

    ZENTVQFaroArmUVIndicesMap* armMap() { return dynamic_cast<ZENTVQFaroArmUVIndicesMap*>(board->getPositionMap()); }

    // One B-scan of a record fed to the map by hand: its pulse counts and
    // the arm's time stamp, `delta` ticks after the one before; without a
    // coordinate the arm queues none for it.
    struct Pulse {
        std::int32_t to = 0;
        std::int32_t from = 0;
        std::int32_t delta = 0;
        bool coordinate = true;
    };

    // The map's scan started by hand (the board does not scan), its rate
    // steady: every record takes 250 ms of frame time.
    ZENTVQFaroArmUVIndicesMap& startMapScan()
    {
        commitArmScanSettings();
        ZENTVQFaroArmUVIndicesMap* map = armMap();
        EXPECT_NE(nullptr, map);
        map->startScan();
        m_stamp = 1000000;
        return *map;
    }

    // Queues the coordinates and maps one record of the pulses; the driver
    // calls of the mapping are logged from here.
    void feed(ZENTVQFaroArmUVIndicesMap& map, const std::vector<Pulse>& pulses, std::int32_t frameMilliseconds = 250)
    {
        RawScanTestLayout layout;
        layout.aScans = 8;
        layout.aScanBScans = std::uint32_t(pulses.size());
        layout.bScans = std::uint32_t(pulses.size());
        layout.card = card;
        RawScanTestRecord record(layout);
        ASSERT_TRUE(record.built());
        for (std::uint32_t b = 0; b < pulses.size(); ++b) {
            record.setTrailerWord(b, 4, std::uint32_t(pulses[b].to));
            record.setTrailerWord(b, 5, std::uint32_t(pulses[b].from));
            if (pulses[b].coordinate) {
                m_stamp += std::uint32_t(pulses[b].delta);
                ASSERT_TRUE(zentfaroarm::stepAt(m_stamp));
            }
        }
        WinVQTest::setTestTimeMicroseconds(WinVQTest::getTestTimeMicroseconds() + 1000 * frameMilliseconds);
        zenttn::clearCallLog();
        map.setRawScan(record.record());
    }

    // Pulses first .. first + count - 1, answered, `delta` ticks apart.
    static std::vector<Pulse> steady(std::int32_t first, std::int32_t count, std::int32_t delta)
    {
        std::vector<Pulse> pulses;
        for (std::int32_t k = 0; k < count; ++k) {
            pulses.push_back(Pulse { first + k, first + k, delta });
        }
        return pulses;
    }

    // Whether the last feed re-synchronised board and arm: a forced trigger
    // asked the arm to answer.
    static bool resynchronised()
    {
        for (const zenttn::TNCall& call : zenttn::getCallLog()) {
            if (call.function == "TN_SetForceBScanTrigger") {
                return true;
            }
        }
        return false;
    }
    static std::size_t forcedTriggers()
    {
        std::size_t count = 0;
        for (const zenttn::TNCall& call : zenttn::getCallLog()) {
            count += call.function == "TN_SetForceBScanTrigger" ? 1 : 0;
        }
        return count;
    }

    static std::int32_t counter(unsigned encoder) { return zenttn::getCard(card)->getState().encoders.at(encoder); }

    // The UV indices of the map's last record.
    static std::vector<ZENTVQBScanUVIndicesMap::UVIndex> uvIndicesOf(ZENTVQBScanUVIndicesMap& map)
    {
        std::vector<ZENTVQBScanUVIndicesMap::UVIndex> list;
        for (std::uint32_t i = 0; i < map.getNumberOfUVIndices(); ++i) {
            list.push_back(map.getUVIndex(i));
        }
        return list;
    }

    // [VQ3D] as the product's defaults have them (the test system INI has
    // none of these keys; every test of the program sets the same values).
    static bool setArmLimits()
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        const ZENTString section(u"VQ3D");
        ini->setString(section, ZENTString(u"MaximumArmTriggerFrequency"), ZENTString(u"300"));
        ini->setString(section, ZENTString(u"MinimumNumberOfBScansToTrustReqRate"), ZENTString(u"16"));
        ini->setString(section, ZENTString(u"InitialArmTriggerFrequency"), ZENTString(u"150"));
        ini->setString(section, ZENTString(u"RepetitionFrequencyAttemptIncrement"), ZENTString(u"10"));
        ini->setString(section, ZENTString(u"DoUseLSBLogging"), ZENTString(u"false"));
        return true;
    }
    bool m_limits = setArmLimits();
    // The search on or off.
    BoardTest::ScopedINIValue m_search;
    ArmAnswers m_answers;
    std::string m_folder;
    ZENTString m_configName;
    std::uint32_t m_stamp = 0;
};

} // namespace ArmMapTest
