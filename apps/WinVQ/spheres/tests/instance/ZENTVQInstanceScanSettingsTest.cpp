// A recorded scan keeps the settings it was taken with: taken when the scan
// is prepared, they are what its files carry whatever the card is set to
// afterwards; offline the spheres hold them again, online the live set-up,
// and a change made while the scan is shown goes to the live set-up (and,
// for the gates, which re-gate the scan, to the scan too).
#include "ScanEndTestSupport.h"
#include "SettingsFilesTestSupport.h"

#include "ZENTVQAcquisitionSettings.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanEndTest;
using namespace SettingsFilesTest;
using Sphere = ZENTVQInstanceSphere;

constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t indexGain = 172;
constexpr std::int32_t unitDecibel = 10;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t indexRange = 173;
constexpr std::int32_t indexRepetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t gateStart = ZENTVQGatesSettings::gateSettingIndex(1, ZENTVQGatesSettings::start);

class ZENTVQInstanceScanSettings : public ScanFixture {
protected:
    static double current(std::int32_t index, std::int32_t unit)
    {
        return ZENTVQSetting(instanceIndex).getCurrentSetting(index).convert(unit, false).getDouble();
    }
    static std::uint32_t count(std::int32_t index, std::int32_t unit)
    {
        return ZENTVQSetting(instanceIndex).getCurrentSetting(index).convert(unit, false).getUnsignedLong();
    }
    static void setCount(Sphere& sphere, std::int32_t index, std::int32_t unit, std::uint32_t value)
    {
        EXPECT_TRUE(sphere.negotiateSetting(ZENTVQSetting(instanceIndex, index, unit, value)));
        EXPECT_EQ(value, count(index, unit));
    }
    // The value as the sphere's state stores it (a gate's start in whole
    // samples).
    static double set(Sphere& sphere, std::int32_t index, std::int32_t unit, double value)
    {
        EXPECT_TRUE(sphere.negotiateSetting(ZENTVQSetting(instanceIndex, index, unit, value)));
        const double stored = current(index, unit);
        EXPECT_NEAR(value, stored, value / 100.0);
        return stored;
    }
    bool online() const
    {
        return ZENTVQSetting(instanceIndex).getCurrentSetting(Sphere::indexOnlineStateMirror).getBool();
    }
    void toggleOnline(Sphere& sphere, bool wanted)
    {
        sphere.proposeMessage(Sphere::indexOnlineButton, true);
        ASSERT_TRUE(pumpUntil([&] { return online() == wanted; }));
    }
    // What a scan file of the instance is written with: the spheres'
    // settings, then the scan's own.
    static double filed(Sphere& sphere, std::int32_t index, std::int32_t unit)
    {
        ZENTVQMasterState master;
        master.setInstanceSphereIndex(instanceIndex);
        master.init();
        sphere.copyAllSettingsTo(master, -1, -1, -1, -1);
        sphere.copyScanSettingsTo(master);
        return master.getSetting(index).convert(unit, false).getDouble();
    }
    // A scan at 44 dB with gate 1 starting at 3 mm, ended offline.
    SpyInstance& scannedAt44()
    {
        SpyInstance& sphere = startLive();
        set(sphere, indexGain, unitDecibel, 44.0);
        m_start = set(sphere, gateStart, unitMetres, 0.003);
        sphere.onScanStateChanged(1);
        EXPECT_TRUE(reachesScanState(2));
        sphere.onScanStateChanged(7);
        EXPECT_TRUE(reachesScanState(0));
        EXPECT_FALSE(online());
        return sphere;
    }
    double m_start = 0.0; // gate 1's start at the scan
};

TEST_F(ZENTVQInstanceScanSettings, TheSettingsOfAPreparedScanAreWhatItsFilesCarry)
{
    SpyInstance& sphere = scannedAt44();
    const ZENTVQAcquisitionSettings* taken = sphere.getGenericDataStore()->getAcquisitionSettings();
    ASSERT_NE(nullptr, taken);
    ASSERT_NE(nullptr, taken->find(indexGain));
    EXPECT_DOUBLE_EQ(44.0, taken->find(indexGain)->convert(unitDecibel, false).getDouble());

    // Online, the card set up for the next scan: the scan's files keep 44.
    toggleOnline(sphere, true);
    set(sphere, indexGain, unitDecibel, 60.0);
    EXPECT_DOUBLE_EQ(44.0, filed(sphere, indexGain, unitDecibel));
    EXPECT_EQ(nullptr, sphere.getLiveSettings());

    // Offline the scan reads as taken, the live set-up kept aside.
    toggleOnline(sphere, false);
    EXPECT_DOUBLE_EQ(44.0, current(indexGain, unitDecibel));
    EXPECT_DOUBLE_EQ(44.0, filed(sphere, indexGain, unitDecibel));
    ASSERT_NE(nullptr, sphere.getLiveSettings());
    EXPECT_DOUBLE_EQ(60.0, sphere.getLiveSettings()->find(indexGain)->convert(unitDecibel, false).getDouble());

    // Online again: the live set-up.
    toggleOnline(sphere, true);
    EXPECT_DOUBLE_EQ(60.0, current(indexGain, unitDecibel));
    EXPECT_EQ(nullptr, sphere.getLiveSettings());
    EXPECT_DOUBLE_EQ(44.0, filed(sphere, indexGain, unitDecibel));
}

TEST_F(ZENTVQInstanceScanSettings, AChangeWhileTheScanIsShownIsTheLiveSetUpsAndAGateTheScansToo)
{
    SpyInstance& sphere = scannedAt44();
    ASSERT_TRUE(ZENTVQSetting(instanceIndex).hasState(gateStart));
    // Offline: a settings file brings another gain, the gate is moved to
    // re-gate the scan.
    set(sphere, indexGain, unitDecibel, 52.0);
    const double moved = set(sphere, gateStart, unitMetres, 0.005);
    EXPECT_DOUBLE_EQ(44.0, filed(sphere, indexGain, unitDecibel));
    EXPECT_DOUBLE_EQ(moved, filed(sphere, gateStart, unitMetres));

    toggleOnline(sphere, true);
    EXPECT_DOUBLE_EQ(52.0, current(indexGain, unitDecibel));
    EXPECT_DOUBLE_EQ(moved, current(gateStart, unitMetres));
    set(sphere, gateStart, unitMetres, 0.007);
    EXPECT_DOUBLE_EQ(moved, filed(sphere, gateStart, unitMetres));

    toggleOnline(sphere, false);
    EXPECT_DOUBLE_EQ(44.0, current(indexGain, unitDecibel));
    EXPECT_DOUBLE_EQ(moved, current(gateStart, unitMetres));
    EXPECT_NE(m_start, moved);
}

// While the scan is shown, its file carries its gain, the defaults file
// the live set-up's (the next session's), an export what is shown.
TEST_F(ZENTVQInstanceScanSettings, FilesWrittenWhileTheScanIsShownCarryTheirOwnSetUp)
{
    SpyInstance& sphere = scannedAt44();
    toggleOnline(sphere, true);
    set(sphere, indexGain, unitDecibel, 60.0);
    toggleOnline(sphere, false);
    struct Case {
        const char* file;
        std::uint32_t contents;
        bool defaults;
        double gain;
    };
    const Case cases[] = {
        { "scan.cscan.tif", ZENTVQIFDSerialiserFactory::FileContentCScan, false, 44.0 },
        { "cscandef.vq2", ZENTVQIFDSerialiserFactory::FileContentSettings, true, 60.0 },
        { "export.vq2", ZENTVQIFDSerialiserFactory::FileContentSettings, false, 44.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = drive("scans") + "\\" + c.file;
        sphere.saveSettingsFile(ZENTString(path.c_str()), c.contents, c.defaults);
        const ReadBack back = readBack(path, 0x2FF);
        ASSERT_TRUE(back.read);
        EXPECT_NEAR(c.gain, back.setting(indexGain).convert(unitDecibel, false).getDouble(), 0.5);
    }
    EXPECT_DOUBLE_EQ(44.0, current(indexGain, unitDecibel));
}

// The pulse period bounds the probe delay and range together (at 100 MHz
// sampling, 5000 samples at 20 kHz): the live set-up's long range at a low
// rate returns over a scan's high rate, and the scan's rate over it.
TEST_F(ZENTVQInstanceScanSettings, ALongRangeAtALowRateReturnsOverAScanAtAHighRateAndBack)
{
    SpyInstance& sphere = startLive();
    setCount(sphere, indexRange, unitSamples, 1000);
    setCount(sphere, indexRepetitionRate, unitHertz, 20000);
    sphere.onScanStateChanged(1);
    ASSERT_TRUE(reachesScanState(2));
    sphere.onScanStateChanged(7);
    ASSERT_TRUE(reachesScanState(0));
    toggleOnline(sphere, true);
    setCount(sphere, indexRepetitionRate, unitHertz, 500);
    setCount(sphere, indexRange, unitSamples, 20000);
    for (const bool shownOnline : { false, true, false }) {
        SCOPED_TRACE(shownOnline ? "online" : "offline");
        toggleOnline(sphere, shownOnline);
        EXPECT_EQ(shownOnline ? 500u : 20000u, count(indexRepetitionRate, unitHertz));
        EXPECT_EQ(shownOnline ? 20000u : 1000u, count(indexRange, unitSamples));
    }
}

TEST_F(ZENTVQInstanceScanSettings, AStoreWithoutTheSettingsOfAScanIsFiledWithTheSpheresOnes)
{
    SpyInstance& sphere = startLive();
    ASSERT_NE(nullptr, sphere.getGenericDataStore());
    EXPECT_EQ(nullptr, sphere.getGenericDataStore()->getAcquisitionSettings());
    set(sphere, indexGain, unitDecibel, 60.0);
    EXPECT_DOUBLE_EQ(60.0, filed(sphere, indexGain, unitDecibel));
}

} // namespace

} // namespace WINVQ_TEST_FILE
