// The shared recipient loading a scan configuration INI file: the probe,
// encoder and array settings it suggests, per position-capture device and
// probe type, from a wizard folder tree of the test's own.
#include "ScanConfigurationFixture.h"
#include "SharedRecipientRig.h"
#include "ZENTINIFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedIndex;
using ScanConfigurationTest::Sections;
constexpr std::int32_t instance = SharedRecipientRig::instance;

// The order matters, because the tests compare it with the order of the commits. elementPitchRatio
// is left out and appended by each test that expects it, since a load that fails on its aperture
// has already made these five but not the ratio.
const std::vector<std::int32_t> arraySettings
    = { numberArrayElementsAbsolute, elementPitchAbsolute, apertureButtons, flipArray, optimiseExcitationPattern };

// A test writes a probe file with writeTool, hands the returned name to load, and then checks both
// the order of the settings made and the values left in the rig. The rig is new for each test, so
// values carry over from one load to the next only within a test.
class ZENTVQStateRecipientSharedConfiguration : public ScanConfigurationFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the rig and torn down after it. loadIni is then stored
        // as true, because with it false a new name loads nothing.
        ScanConfigurationFixture::SetUp();
        m_rig = std::make_unique<SharedRecipientRig>();
        m_rig->rig().registry().add<ZENTINIFile, ZENTINIFile>();
        m_rig->store(ZENTVQSetting(instance, loadIni, 1, true));
    }
    void TearDown() override
    {
        // The rig is released while the names, the singleton and the base fixture still exist; the
        // reverse order would leave it alive after things it was set up on.
        m_rig.reset();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        ScanConfigurationFixture::TearDown();
    }

    // A probe file of its own tool folder (01_<tool>) with the device and
    // the sections; the settings file that names it, drive form.
    std::string writeTool(const std::string& tool, const std::string& device, Sections sections)
    {
        // sections is a copy, so putting PositionCapture in front does not alter the caller's
        // list.
        sections.insert(sections.begin(), { "PositionCapture", { { "Device", device } } });
        // The probe file and the returned name lie in different trees. For probeA the file is
        // vq3d_settings/tools/01_probeA/probeA.tini, while the name ends in
        // parts/01_plate/01_top/01_probeA/probeA.vq2. The .vq2 file itself is not written here, so
        // the two paths must keep the same tool folder name.
        writeIni("vq3d_settings/tools/01_" + tool + "/" + tool + ".tini", sections);
        return drivePath("vq3d_settings/parts/01_plate/01_top/01_" + tool + "/" + tool + ".vq2");
    }

    // Commits Shared.ConfigIniFile with the name; the settings the
    // recipient made, in order.
    std::vector<ZENTVQSetting> load(const std::string& name)
    {
        // The setting carries a pointer to the string, not its text. Holding each string through a
        // unique_ptr keeps its address fixed when the vector grows.
        m_names.push_back(std::make_unique<ZENTString>(name));
        // Empties the list of earlier commits, so that what is returned below belongs to this load
        // alone. The proposed configIniFile setting is not part of that list.
        m_rig->takeCommitted();
        EXPECT_TRUE(m_rig->propose(ZENTVQSetting(instance, configIniFile, 1, m_names.back().get())));
        return m_rig->takeCommitted();
    }

    // Mixes the spellings a probe file may use: true, yes and enabled all have to arrive as true,
    // and one encoder figure is decimal while the other is hexadecimal. The same sections serve
    // every device, so a difference in the settings made comes from the device alone.
    static Sections encoderSections()
    {
        return { { "TwoD", { { "pitch", "1" } } },
            { "Probe",
                { { "Type", "array" }, { "NumberOfElements", "32" }, { "ElementPitch", "0.6" },
                    { "ApertureSize", "16" }, { "InvertArray", "true" }, { "PingPong", "enabled" } } },
            { "Encoder",
                { { "triggerEncoderIndex", "2" }, { "triggerEncoderClicksPerMetre", "20000" },
                    { "triggerEncoderReverseDirection", "true" }, { "secondaryAxisEncoderIndex", "3" },
                    { "secondaryAxisEncoderClicksPerMetre", "0x7530" },
                    { "secondaryAxisEncoderReverseDirection", "yes" } } } };
    }

    ZENTVQSetting stored(std::int32_t index) const { return m_rig->stored(index); }

    // Declared before m_rig and never cleared by a test, so the strings outlive the rig whose
    // settings point at them.
    std::vector<std::unique_ptr<ZENTString>> m_names; // the names the committed settings refer to
    std::unique_ptr<SharedRecipientRig> m_rig;
};

TEST_F(ZENTVQStateRecipientSharedConfiguration, EachDeviceSuggestsItsSettingsInOrder)
{
    const std::vector<std::int32_t> twoD
        = { reverseScanRender, encoderCalibrationForward, encoderInputNumber, reverseScanningDirection,
              secondEncoderCalibrationForward, secondEncoderInputNumber, reverseSecondEncoderScanningDirection };
    // RIP gets the first four of the 2DEncoder settings, those without a second encoder;
    // reordering twoD would change this list too.
    const std::vector<std::int32_t> rip(twoD.begin(), twoD.begin() + 4);
    const struct {
        const char* tool;
        const char* device;
        std::vector<std::int32_t> deviceSettings;
    } cases[] = {
        { "probeA", "2DEncoder", twoD },
        { "probeB", "RIP", rip },
        { "probeC", "encoder", {} },
        { "probeD", "1DTest", {} },
    };
    // Each case uses a tool of its own, because a name that is already loaded makes nothing the
    // second time. The expected counts are 7 + 5 + 1 = 13 settings for 2DEncoder, 10 for RIP and 6
    // for the other two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        std::vector<std::int32_t> expected = c.deviceSettings;
        expected.insert(expected.end(), arraySettings.begin(), arraySettings.end());
        expected.push_back(elementPitchRatio);
        const std::vector<ZENTVQSetting> made = load(writeTool(c.tool, c.device, encoderSections()));
        EXPECT_EQ(SharedRecipientRig::indicesOf(made), expected);
    }

    // The encoder values as the probe files give them (the second encoder's
    // from the 2DEncoder configuration, in hexadecimal there).
    EXPECT_EQ(stored(encoderCalibrationForward).getUnsignedLong(), 20000u);
    EXPECT_EQ(stored(encoderInputNumber).getUnsignedLong(), 2u);
    EXPECT_TRUE(stored(reverseScanningDirection).getBool());
    // Only the first case sets the second encoder, so this value has to survive the three loads
    // after it. 0x7530 is 28672 + 1280 + 48 = 30000.
    EXPECT_EQ(stored(secondEncoderCalibrationForward).getUnsignedLong(), 30000u);
    EXPECT_EQ(stored(secondEncoderInputNumber).getUnsignedLong(), 3u);
    EXPECT_TRUE(stored(reverseSecondEncoderScanningDirection).getBool());
    EXPECT_EQ(stored(numberArrayElementsAbsolute).getUnsignedLong(), 32u);
    EXPECT_DOUBLE_EQ(stored(elementPitchAbsolute).getDouble(), 0.6);
    // An aperture of 16 is stored as 1; the tests below get 0 for apertures of 12 and 8.
    EXPECT_EQ(stored(apertureButtons).getUnsignedLong(), 1u);
    EXPECT_TRUE(stored(flipArray).getBool());
    EXPECT_TRUE(stored(optimiseExcitationPattern).getBool());
    EXPECT_EQ(stored(elementPitchRatio).getUnsignedLong(), 1u);
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, AnArmConfigurationStopsTheReversedRenderingFirst)
{
    writeIni(partRel, { { "QuadFile", { { "Name", "plate.quads" } } } });
    writePlaneQuads("vq3d_settings/parts/01_plate/01_top/plate.quads", 3, 2, 1.0);
    // Stored as true first, so that the false checked at the end can only come from the load.
    m_rig->store(ZENTVQSetting(instance, reverseScanRender, 1, true));
    // The sections hold encoder values as well, but for an arm none of them may be suggested: one
    // rendering switch, five array settings and the ratio make seven.
    std::vector<std::int32_t> expected = { reverseScanRender };
    expected.insert(expected.end(), arraySettings.begin(), arraySettings.end());
    expected.push_back(elementPitchRatio);
    EXPECT_EQ(SharedRecipientRig::indicesOf(load(writeTool("probeA", "arm", encoderSections()))), expected);
    EXPECT_FALSE(stored(reverseScanRender).getBool());
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, TheSameNameLoadsNothingAgainAndWithoutLdIniNothingLoads)
{
    const std::string name = writeTool("probeA", "encoder", encoderSections());
    // Six is the five array settings and the ratio; the encoder device adds none of its own.
    EXPECT_EQ(load(name).size(), 6u);
    // load wraps the text in a new ZENTString each time, so the repeat is recognised although the
    // pointer differs.
    EXPECT_TRUE(load(name).empty());

    m_rig->store(ZENTVQSetting(instance, loadIni, 1, false));
    // A second tool is used here, so the empty result is due to loadIni and not to a repeated
    // name.
    EXPECT_TRUE(load(writeTool("probeB", "encoder", encoderSections())).empty());
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, UnreadableProbeValuesKeepTheirDefaults)
{
    // No NumberOfElements, no PingPong, an aperture of 12.
    const std::string name
        = writeTool("probeA", "encoder", { { "Probe", { { "Type", "array" }, { "ApertureSize", "12" } } } });
    // A value other than the expected 0 is put in place, which shows that the load writes the
    // setting rather than skipping it.
    m_rig->store(ZENTVQSetting(instance, apertureButtons, 1, 2u));
    EXPECT_EQ(load(name).size(), 6u);
    // The defaults are committed like values from a file, hence six settings above. ElementPitch
    // and InvertArray are missing from the section too, which gives 0.8 and false below.
    EXPECT_EQ(stored(numberArrayElementsAbsolute).getUnsignedLong(), 64u);
    EXPECT_DOUBLE_EQ(stored(elementPitchAbsolute).getDouble(), 0.8);
    EXPECT_EQ(stored(apertureButtons).getUnsignedLong(), 0u);
    EXPECT_FALSE(stored(flipArray).getBool());
    EXPECT_FALSE(stored(optimiseExcitationPattern).getBool());
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, AMultiTransducerProbeCountsEachTransducerAsItsAperture)
{
    const std::string name = writeTool("probeA", "encoder",
        { { "Probe",
            { { "Type", "multiTransducer" }, { "NumberOfElements", "16" }, { "ElementPitch", "0.8" },
                { "ApertureSize", "8" }, { "PingPong", "off" } } } });
    EXPECT_EQ(load(name).size(), 6u);
    // Each transducer counts as a whole aperture of 8 elements: 16 * 8 = 128 elements, a pitch of
    // 0.8 / 8 = 0.1, and a ratio of 8.
    EXPECT_EQ(stored(numberArrayElementsAbsolute).getUnsignedLong(), 128u);
    EXPECT_DOUBLE_EQ(stored(elementPitchAbsolute).getDouble(), 0.1);
    EXPECT_EQ(stored(elementPitchRatio).getUnsignedLong(), 8u);
    EXPECT_EQ(stored(apertureButtons).getUnsignedLong(), 0u);

    // Another aperture: the probe settings are made, then the load fails.
    const std::string wider = writeTool("probeB", "encoder",
        { { "Probe",
            { { "Type", "multiTransducer" }, { "NumberOfElements", "4" }, { "ElementPitch", "3.2" },
                { "ApertureSize", "16" }, { "PingPong", "off" } } } });
    // The steps of load are repeated by hand, because the proposal throws and the commits made
    // before that still have to be collected.
    m_names.push_back(std::make_unique<ZENTString>(wider));
    m_rig->takeCommitted();
    EXPECT_EQ(ScanConfigurationTest::thrownText(
                  [&] { m_rig->propose(ZENTVQSetting(instance, configIniFile, 1, m_names.back().get())); }),
        "Multitransducer probes can only have an aperture size of 8");
    EXPECT_EQ(SharedRecipientRig::indicesOf(m_rig->takeCommitted()), arraySettings);
    // The aperture of 16 is already used for these two before it is refused: 4 * 16 = 64 and 3.2 /
    // 16 = 0.2.
    EXPECT_EQ(stored(numberArrayElementsAbsolute).getUnsignedLong(), 64u);
    EXPECT_DOUBLE_EQ(stored(elementPitchAbsolute).getDouble(), 0.2);
    // This 8 is left from the first load; the exception came before the ratio was suggested.
    EXPECT_EQ(stored(elementPitchRatio).getUnsignedLong(), 8u);
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, AMultiTransducerProbeWithoutApertureShowsTheInternalErrorBox)
{
    const std::string name = writeTool("probeA", "encoder",
        { { "Probe", { { "Type", "multiTransducer" }, { "NumberOfElements", "16" }, { "PingPong", "off" } } } });
    outside::win::headless::takeMessageBoxRecords();
    // load also expects the proposal to be accepted, so a missing ApertureSize ends in a message
    // box and no settings, not in an exception reaching the caller.
    EXPECT_TRUE(load(name).empty());
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    // Has to stop the test on failure, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("An internal error has occurred.", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("ApertureSize"), std::string::npos) << boxes[0].text;
}

TEST_F(ZENTVQStateRecipientSharedConfiguration, ARefusedSuggestionNamesItsSetting)
{
    m_rig->rig().addStandIn(
        SharedRecipientRig::Sphere::shared, { apertureButtons }, [](const ZENTVQSetting&) { return false; });
    const std::string name = writeTool("probeA", "encoder", encoderSections());
    m_names.push_back(std::make_unique<ZENTString>(name));
    m_rig->takeCommitted();
    EXPECT_EQ(ScanConfigurationTest::thrownText(
                  [&] { m_rig->propose(ZENTVQSetting(instance, configIniFile, 1, m_names.back().get())); }),
        "doLoadConfigIniFile suggest ZENTVQSISharedApertureButtons failed");
    // What came before stands.
    EXPECT_EQ(SharedRecipientRig::indicesOf(m_rig->takeCommitted()),
        (std::vector<std::int32_t> { numberArrayElementsAbsolute, elementPitchAbsolute }));
}

} // namespace

} // namespace WINVQ_TEST_FILE
