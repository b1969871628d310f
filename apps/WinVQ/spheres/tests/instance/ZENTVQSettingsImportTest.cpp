// The import of settings files into a running C-scan set-up of the
// program's own spheres (shared, A-scan, gates, TCG, B-scan, colour map,
// C-scan, evaluation): files the instance wrote itself are read back, and
// what the import negotiates is seen in the commits of the spheres'
// negotiators.
#include "InstanceSphereTestSupport.h"

#include "ZENTFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStoreManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;
using ZENTVQGatesSettings::GateSetting;
using ZENTVQGatesSettings::gateSettingIndex;
using Content = ZENTVQIFDSerialiserFactory::FileContent;

constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t range = 173;
constexpr std::int32_t repetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t configIniFile = 34;
constexpr std::int32_t ldIni = 35;
constexpr std::int32_t cScanConfigIniFile = 2999; // the C-scan's mirror of ConfigIniFile
constexpr std::int32_t softwareGateNow = 2599;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t cScanLength = 2971;
constexpr std::int32_t unitColumns = 26;

// Every setting committed in the negotiators it is connected to, in order.
class CommitRecorder : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        std::string text;
        if (setting.getKind() == ZENTVQValue::kindText) {
            ZENTString value;
            setting.toString(value, 0);
            value.toStdString(text);
        }
        commits.emplace_back(setting.getSettingIndex(), text);
    }
    bool committed(std::int32_t index) const
    {
        for (const auto& commit : commits) {
            if (commit.first == index) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> textsOf(std::int32_t index) const
    {
        std::vector<std::string> texts;
        for (const auto& commit : commits) {
            if (commit.first == index) {
                texts.push_back(commit.second);
            }
        }
        return texts;
    }
    std::vector<std::pair<std::int32_t, std::string>> commits;
};

class ZENTVQSettingsImport : public Fixture {
protected:
    void TearDown() override
    {
        unwatch();
        Fixture::TearDown();
    }

    // A running live C-scan set-up of the program's spheres.
    SpyInstance& running()
    {
        startWithProgramSpheres();
        SpyInstance& sphere = makeLive();
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        headless::takeMessageBoxRecords();
        return sphere;
    }
    // Records the commits of the instance and of every sphere it has.
    void watch()
    {
        for (std::uint32_t kind = 0; kind < ZENTVQInstanceSphere::numberOfKindLists; ++kind) {
            for (std::uint32_t i = 0; i < instance().getNumberOfSpheres(kind); ++i) {
                ZENTVQSphere* sphere = instance().getSphere(kind, i);
                if (sphere != nullptr && sphere->getNegotiator() != nullptr) {
                    sphere->getNegotiator()->addRecipient(&m_recorder);
                    m_watched.push_back(sphere->getNegotiator());
                }
            }
        }
        m_recorder.commits.clear();
    }
    void unwatch()
    {
        if (m_instance != nullptr) {
            for (ZENTVQStateNegotiator* negotiator : m_watched) {
                negotiator->removeRecipient(&m_recorder);
            }
        }
        m_watched.clear();
    }
    ZENTVQSphere& sphereOf(std::uint32_t kind)
    {
        ZENTVQSphere* sphere = instance().getSphere(kind, 0);
        EXPECT_NE(nullptr, sphere);
        return *sphere;
    }
    // Negotiates a setting as the operator's change would.
    bool change(std::uint32_t kind, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphereOf(kind).getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    void import(const std::string& name, bool duringSetUp = false)
    {
        ZENTVQStoreManager manager;
        manager.setInstanceSpecifier(instanceIndex);
        instance().importSettingsFile(
            &manager, ZENTVQInstanceSphere::importMask, ZENTString(drive(name)), duringSetUp, false);
        if (manager.hasGenericDataStore() && manager.getGenericDataStore() != instance().getGenericDataStore()) {
            delete manager.getGenericDataStore();
        }
    }
    std::string importFailure(const std::string& name)
    {
        try {
            import(name);
        } catch (ZENTException* e) {
            const std::string text = toStd(ZENTString(e->getText()));
            const bool fileError = dynamic_cast<ZENTExceptionFileError*>(e) != nullptr;
            delete e;
            return fileError ? "file error" : text;
        }
        return "";
    }

    CommitRecorder m_recorder;
    std::vector<ZENTVQStateNegotiator*> m_watched;
};

TEST_F(ZENTVQSettingsImport, MissingDefaultFileChangesNothingAndShowsNothing)
{
    SpyInstance& sphere = running();
    const ZENTString lastInfo = sphere.getLastSettingsFileInfo();
    watch();
    // The caller learns of it (the colour-map defaults then try the older
    // file); nothing else happens.
    EXPECT_EQ("file error", importFailure("cscandef.vq2"));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_TRUE(m_recorder.commits.empty());
    EXPECT_EQ(lastInfo, sphere.getLastSettingsFileInfo());
}

TEST_F(ZENTVQSettingsImport, GateFileLeavesTheOtherSettingsAndGatesAtOnce)
{
    SpyInstance& sphere = running();
    const std::int32_t gate1Start = gateSettingIndex(1, GateSetting::start);
    const std::uint32_t savedStart = stored(gate1Start).convert(unitSamples, false).getUnsignedLong();
    sphere.saveSettingsFile(ZENTString(drive("part.gat")), Content::FileContentGates, false);

    // After the save: a range and a gate start of the operator's.
    const std::uint32_t savedRange = stored(range).convert(unitSamples, false).getUnsignedLong();
    ASSERT_TRUE(change(Kind::kindShared, ZENTVQSetting(instanceIndex, range, unitSamples, savedRange + 64)));
    const std::uint32_t changedRange = stored(range).convert(unitSamples, false).getUnsignedLong();
    ASSERT_NE(savedRange, changedRange);
    const std::uint32_t savedLength = stored(cScanLength).convert(unitColumns, false).getUnsignedLong();
    ASSERT_TRUE(change(Kind::kindCScan, ZENTVQSetting(instanceIndex, cScanLength, unitColumns, savedLength + 10)));
    const std::uint32_t changedLength = stored(cScanLength).convert(unitColumns, false).getUnsignedLong();
    ASSERT_NE(savedLength, changedLength);
    ASSERT_TRUE(change(Kind::kindGates, ZENTVQSetting(instanceIndex, gate1Start, unitSamples, savedStart + 16)));
    ASSERT_EQ(savedStart + 16, stored(gate1Start).convert(unitSamples, false).getUnsignedLong());

    watch();
    import("part.gat");
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    // The gate file holds the gates: the start is the file's again; the
    // range and the scan length are not in it and stay.
    EXPECT_EQ(savedStart, stored(gate1Start).convert(unitSamples, false).getUnsignedLong());
    EXPECT_EQ(changedRange, stored(range).convert(unitSamples, false).getUnsignedLong());
    // A setting no sphere derives from the gates is not even committed.
    EXPECT_EQ(changedLength, stored(cScanLength).convert(unitColumns, false).getUnsignedLong());
    EXPECT_FALSE(m_recorder.committed(cScanLength));
    // Gated again right away.
    EXPECT_TRUE(m_recorder.committed(softwareGateNow));
    EXPECT_EQ(ZENTString("part"), sphere.getGateFileName());
}

TEST_F(ZENTVQSettingsImport, FileWithTheFirstGatesActivityLeavesNoGateTriggeredByAnother)
{
    SpyInstance& sphere = running();
    // The file has gate 2 triggered by gate 1.
    const std::int32_t trigger2 = gateSettingIndex(2, GateSetting::triggeredByIndex);
    ASSERT_TRUE(change(Kind::kindGates, ZENTVQSetting(instanceIndex, trigger2, 1, 1u)));
    ASSERT_EQ(1, stored(trigger2).getAsLong());
    sphere.saveSettingsFile(ZENTString(drive("gates.vq2")), Content::FileContentSettings, false);

    watch();
    import("gates.vq2");
    for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
        EXPECT_EQ(
            ZENTVQGatesSettings::gateCount, stored(gateSettingIndex(g, GateSetting::triggeredByIndex)).getAsLong())
            << "gate " << g;
    }
    // Not a gate file: no gating of its own.
    EXPECT_FALSE(m_recorder.committed(softwareGateNow));
}

TEST_F(ZENTVQSettingsImport, FileThatLoadsItsConfigurationReloadsItEvenUnderTheSameName)
{
    SpyInstance& sphere = running();
    // The file asks for its configuration to be loaded.
    sphereOf(Kind::kindShared).getState()->setSetting(ZENTVQSetting(instanceIndex, ldIni, 1, true));
    sphere.saveSettingsFile(ZENTString(drive("probe7.vq2")), Content::FileContentSettings, false);

    watch();
    import("probe7.vq2");
    // The C-scan sphere, which loads the configuration when its name is
    // committed, sees the reload marker before the file's name, so that
    // the name in use loads again; then the name is cleared.
    ZENTString fromFile;
    sphere.getMasterState()->getSetting(configIniFile).toString(fromFile, 0);
    const std::vector<std::string> names = m_recorder.textsOf(cScanConfigIniFile);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ((std::vector<std::string> { "::<ReloadNow>/?", toStd(fromFile), "" }),
        std::vector<std::string>(names.end() - 3, names.end()));
    EXPECT_TRUE(stored(ldIni).getBool());
    // A file that does not ask leaves the configuration alone: LdIni off,
    // no marker.
    sphereOf(Kind::kindShared).getState()->setSetting(ZENTVQSetting(instanceIndex, ldIni, 1, false));
    sphere.saveSettingsFile(ZENTString(drive("plain.vq2")), Content::FileContentSettings, false);
    m_recorder.commits.clear();
    import("plain.vq2");
    for (const std::string& name : m_recorder.textsOf(cScanConfigIniFile)) {
        EXPECT_NE("::<ReloadNow>/?", name);
    }
    EXPECT_FALSE(stored(ldIni).getBool());
}

// The pulse period bounds the probe delay and range together (at 100 MHz
// sampling, 5000 samples at 20 kHz, 200000 at 500 Hz): a file's range and
// rate are both taken whichever of them the running set-up leaves no room
// for.
TEST_F(ZENTVQSettingsImport, AFilesRangeAndPulseRateAreTakenWhicheverTheRunningSetUpBlocks)
{
    struct Case {
        const char* what;
        std::uint32_t fileRate, fileRange, runningRate, runningRange;
    };
    const Case cases[] = {
        { "a long range at a low rate over a high rate", 500, 20000, 20000, 1000 },
        { "a high rate with a short range over a long range", 20000, 1000, 500, 20000 },
    };
    running();
    const auto setUp = [&](std::uint32_t rate, std::uint32_t samples) {
        // The range first when it shrinks, the rate first when it drops.
        const ZENTVQSetting newRate(instanceIndex, repetitionRate, unitHertz, rate);
        const ZENTVQSetting newRange(instanceIndex, range, unitSamples, samples);
        const bool rangeFirst = samples < stored(range).convert(unitSamples, false).getUnsignedLong();
        ASSERT_TRUE(change(Kind::kindShared, rangeFirst ? newRange : newRate));
        ASSERT_TRUE(change(Kind::kindShared, rangeFirst ? newRate : newRange));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp(c.fileRate, c.fileRange);
        instance().saveSettingsFile(ZENTString(drive("pulse.vq2")), Content::FileContentSettings, false);
        setUp(c.runningRate, c.runningRange);
        import("pulse.vq2");
        EXPECT_EQ(c.fileRate, stored(repetitionRate).convert(unitHertz, false).getUnsignedLong());
        EXPECT_EQ(c.fileRange, stored(range).convert(unitSamples, false).getUnsignedLong());
        EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
