// The encoder position map reading its probe displacements from real scan
// configurations: the settings' ConfigIniFile resolved through the wizard
// settings handler to a file of a wizard folder tree, the probe file's
// [ProbeXDisplacement] placing the elements, configurations of another
// device or missing files changing nothing, and the bound on the element
// count that sizes the displacements.

#include "ZENTVQEncoderBScanUVIndicesMap.h"

#include "EncoderMapTestSupport.h"
#include "WinVQTestEnvironment.h"
#include "ZENTINIFile.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EncoderMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;

// The settings file of a wizard tree and the probe file the configuration
// takes for it.
constexpr const char* settingsFolder = "vq3d_settings/parts/01_plate/01_top/01_probeA";
constexpr const char* settingsName = "probeA.vq2";
constexpr const char* probeFile = "vq3d_settings/tools/01_probeA/probeA.tini";

class ZENTVQEncoderBScanUVIndicesMapProbeFile : public EncoderFixture {
protected:
    void SetUp() override
    {
        EncoderFixture::SetUp();
        // The shared configuration reads its files through the class factory;
        // the map shows the platform's wait cursor while it reads.
        m_registry.add<ZENTINIFile, ZENTINIFile>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = WinVQTest::testRoot() + "/tests/" + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder + "/" + settingsFolder);
        write(std::string(settingsFolder) + "/" + settingsName, "");
        // The last settings file's folder is where a bare name is found.
        ZENTVQSystemInfo::setSettingsFileName(ZENTString(outside::path::toDriveForm(m_folder + "/" + settingsFolder)));
        setBool(35, true); // LdIni
        setBool(2987, true); // MTDirection
        setPitchMillimetres(1.0);
        setConfigIniFile(settingsName);
    }
    void TearDown() override
    {
        m_map.reset();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQSystemInfo::setSettingsFileName(ZENTString());
        EncoderFixture::TearDown();
    }

    void write(const std::string& rel, const std::string& text) const
    {
        const std::filesystem::path path(m_folder + "/" + rel);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // A probe file of the device for elements elements with the given
    // displacements in millimetres (none: no [ProbeXDisplacement]).
    void writeProbe(const std::string& device, std::uint32_t elements, const std::vector<int>& displacements) const
    {
        std::string text = "[PositionCapture]\r\nDevice = " + device
            + "\r\n\r\n[Probe]\r\nNumberOfElements = " + std::to_string(elements) + "\r\n";
        if (!displacements.empty()) {
            text += "\r\n[ProbeXDisplacement]\r\n";
            for (std::size_t k = 0; k < displacements.size(); ++k) {
                text += "X" + std::to_string(k) + " = " + std::to_string(displacements[k]) + "\r\n";
            }
        }
        write(probeFile, text);
    }

    void setConfigIniFile(const std::string& name)
    {
        m_name = ZENTString(name);
        m_master.setSetting(ZENTVQSetting(instance, 34, unitPlain, &m_name));
    }

    // A map made and initialised as the board makes it: init loads the
    // configuration the settings name.
    ::ZENTVQEncoderBScanUVIndicesMap& makeMap()
    {
        m_map = std::make_unique<::ZENTVQEncoderBScanUVIndicesMap>();
        m_map->setInstanceIndex(instance);
        m_map->setCardIndex(card);
        m_map->init();
        return *m_map;
    }

    static std::vector<int> displacementsOf(::ZENTVQEncoderBScanUVIndicesMap& map)
    {
        const ZENTSequence<int>& held = map.getDisplacements();
        std::vector<int> list;
        for (std::uint32_t k = 0; k < held.getSize(); ++k) {
            list.push_back(held.getAt(k));
        }
        return list;
    }

    // The drive form of a file of the tree.
    std::string driveName(const std::string& rel) const { return outside::path::toDriveForm(m_folder + "/" + rel); }

    std::string m_folder;
    ZENTString m_name;
    std::unique_ptr<::ZENTVQEncoderBScanUVIndicesMap> m_map;
};

TEST_F(ZENTVQEncoderBScanUVIndicesMapProbeFile, TheSettingsProbeFileShiftsTheElements)
{
    writeProbe("encoder", 3, { 0, 2, 1 });
    auto& map = makeMap();
    ASSERT_TRUE(map.getHasDisplacements()) << "found through the handler: " << driveName(settingsFolder);
    EXPECT_EQ((std::vector<int> { 0, 2, 1 }), displacementsOf(map));

    // At 1 cell per millimetre, A-scans 0, 1 and 2 of a B-scan at u = 10.
    startScanOf(map, 100);
    auto record = makeCountRecord(3, { { 158 } });
    map.setRawScan(record->record());
    EXPECT_EQ(
        (std::vector<UVIndex> { UVIndex(0, 0, 10, 0), UVIndex(0, 1, 12, 1), UVIndex(0, 2, 11, 2) }), uvIndicesOf(map));
}

TEST_F(ZENTVQEncoderBScanUVIndicesMapProbeFile, AFullNameIsLoadedAsGiven)
{
    writeProbe("encoder", 2, { 4, -3 });
    ZENTVQSystemInfo::setSettingsFileName(ZENTString());
    setConfigIniFile(driveName(std::string(settingsFolder) + "/" + settingsName));
    auto& map = makeMap();
    ASSERT_TRUE(map.getHasDisplacements());
    EXPECT_EQ((std::vector<int> { 4, -3 }), displacementsOf(map));
}

TEST_F(ZENTVQEncoderBScanUVIndicesMapProbeFile, AnotherDeviceOrAMissingFileChangesNothing)
{
    struct Case {
        const char* what;
        const char* device; // null: the probe file is missing
        const char* name;
    };
    const std::vector<Case> cases { { "arm configuration", "arm", settingsName },
        { "1-D test configuration", "1DTest", settingsName }, { "no probe file", nullptr, settingsName },
        { "no settings file", "encoder", "absent.vq2" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded first from a good file, then from the case's.
        writeProbe("encoder", 3, { 5, 6, 7 });
        setConfigIniFile(settingsName);
        auto& map = makeMap();
        ASSERT_TRUE(map.getHasDisplacements());
        std::filesystem::remove(m_folder + "/" + probeFile);
        if (c.device != nullptr) {
            writeProbe(c.device, 3, { 1, 1, 1 });
        }
        ZENTVQConfigIniFile reload;
        reload.load(ZENTVQConfigIniFile::reloadNowName);
        setConfigIniFile(c.name);
        map.settingChanged(ZENTVQSetting(instance, 34, unitPlain, &m_name));
        EXPECT_TRUE(map.getHasDisplacements());
        EXPECT_EQ((std::vector<int> { 5, 6, 7 }), displacementsOf(map));
        m_map.reset();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
    }
}

TEST_F(ZENTVQEncoderBScanUVIndicesMapProbeFile, MoreThan128ElementsAreRefusedForTheDisplacements)
{
    struct Case {
        std::uint32_t elements;
        bool used;
    };
    for (const Case& c : { Case { 128, true }, Case { 129, false }, Case { 100000000, false } }) {
        SCOPED_TRACE(c.elements);
        // Displacements for 128 elements at most, whatever the count says.
        std::vector<int> displacements(std::min<std::uint32_t>(c.elements, 128));
        for (std::size_t k = 0; k < displacements.size(); ++k) {
            displacements[k] = int(k % 7);
        }
        writeProbe("encoder", c.elements, displacements);
        ZENTLogEntryCapture capture;
        auto& map = makeMap();
        EXPECT_EQ(c.used, map.getHasDisplacements());
        if (c.used) {
            EXPECT_EQ(displacements, displacementsOf(map));
            EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
        } else {
            EXPECT_LE(map.getDisplacements().getSize(), 128u) << "not sized from the count";
            ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
            EXPECT_EQ(ZENTSysLogSingleton::levelWarning, ZENTLogEntryCapture::entries()[0].first);
            EXPECT_EQ(u"[Probe] NumberOfElements over 128: the probe displacements are not used\n",
                ZENTLogEntryCapture::entries()[0].second);
            // Elements still map, without displacements.
            startScanOf(map, 100);
            auto record = makeCountRecord(2, { { 158 } });
            map.setRawScan(record->record());
            EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, 10, 0), UVIndex(0, 1, 10, 1) }), uvIndicesOf(map));
        }
        m_map.reset();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
    }
}

TEST_F(ZENTVQEncoderBScanUVIndicesMapProbeFile, ClearingLdIniUnloadsAndAnEmptyNameKeepsTheDisplacements)
{
    writeProbe("encoder", 2, { 3, 0 });
    auto& map = makeMap();
    ASSERT_TRUE(map.getHasDisplacements());
    setConfigIniFile("");
    map.settingChanged(ZENTVQSetting(instance, 34, unitPlain, &m_name));
    EXPECT_TRUE(map.getHasDisplacements()) << "an empty name changes nothing";
    setBool(35, false);
    map.settingChanged(ZENTVQSetting(instance, 35, unitPlain, false));
    EXPECT_FALSE(map.getHasDisplacements());
}

} // namespace
