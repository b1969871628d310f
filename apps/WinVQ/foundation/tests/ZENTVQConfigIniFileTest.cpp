// The scan configuration: loading once per name through any number of
// handles, the device codes and the values derived from them, the probe,
// encoder and scan-area getters.
#include "ZENTVQConfigIniFile.h"

#include "ScanConfigurationFixture.h"
#include "ZENTTestThrow.h"

#include "ProbeUnfold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using ScanConfigurationTest::expectRect;
using ScanConfigurationTest::Sections;
using ScanConfigurationTest::textOf;
using ScanConfigurationTest::thrownText;

namespace {

ZENTString name(const std::string& path)
{
    return ZENTString(path);
}

} // namespace

// The tests create their own handles because much of the behaviour lies between handles: the
// configuration is shared by all of them, while the last accepted name belongs to each handle. A
// test that rewrites its files has to load the reload name first or destroy the shared instance.
class ZENTVQConfigIniFileTest : public ScanConfigurationFixture {
protected:
    // A 2D-encoder probe with an element pitch and a part file.
    void writeTwoDConfiguration(const std::string& elementPitch) const
    {
        // The element pitch is the value that tests vary to tell which version of the files was
        // read.
        writeProbe("2DEncoder",
            { { "TwoD",
                  { { "pitch", "0.5" }, { "UAxisStart", "1.0" }, { "UAxisSize", "10.0" }, { "VAxisStart", "0" },
                      { "VAxisSize", "4.2" } } },
                { "Probe", { { "ElementPitch", elementPitch }, { "InvertArray", "yes" } } } });
        // The flips belong to the part file and InvertArray to the probe file, so a test can tell
        // the two files apart.
        writeIni(partRel, { { "TwoD", { { "FlipUAxis", "true" }, { "FlipVAxis", "no" } } } });
    }
};

// The result of load says whether the name is new to that handle, not whether files were read. The
// element pitch shows when a read really took place.
TEST_F(ZENTVQConfigIniFileTest, TwoHandlesLoadingOneNameReadTheFilesOnce)
{
    writeTwoDConfiguration("1.25");
    ZENTVQConfigIniFile first;
    ASSERT_TRUE(first.load(name(settingsPath())));
    EXPECT_EQ(first.getPositionCaptureDevice(), ZENTVQConfigIniFile::twoDEncoder);
    EXPECT_DOUBLE_EQ(first.getElementPitch(), 1.25);
    EXPECT_EQ(textOf(first.getQiniFileName()), drivePath(partRel));
    EXPECT_EQ(textOf(first.getTiniFileName()), drivePath(probeRel));
    // The same name again through the same handle: nothing new.
    EXPECT_FALSE(first.load(name(settingsPath())));

    // Files changed on disk are not read again for the same name ...
    writeTwoDConfiguration("2.5");
    ZENTVQConfigIniFile second;
    // True because this handle has not seen the name before, but the next check still gives 1.25:
    // the shared configuration already holds that name, so the changed files are not opened.
    EXPECT_TRUE(second.load(name(settingsPath())));
    EXPECT_DOUBLE_EQ(second.getElementPitch(), 1.25);
    EXPECT_DOUBLE_EQ(first.getElementPitch(), 1.25);

    // ... an empty name changes nothing ...
    EXPECT_FALSE(second.load(ZENTString()));
    EXPECT_DOUBLE_EQ(second.getElementPitch(), 1.25);

    // ... until the reload name comes first.
    EXPECT_FALSE(first.load(ZENTVQConfigIniFile::reloadNowName));
    // The reload name reads nothing itself. It only makes the next load of a real name read the
    // files, so the old value is still served in between.
    EXPECT_DOUBLE_EQ(first.getElementPitch(), 1.25);
    EXPECT_TRUE(first.load(name(settingsPath())));
    EXPECT_DOUBLE_EQ(first.getElementPitch(), 2.5);
    // This handle has made no further load, yet it sees the new value, because both handles read
    // from the one shared configuration.
    EXPECT_DOUBLE_EQ(second.getElementPitch(), 2.5);
    // The second handle accepted that name already.
    EXPECT_FALSE(second.load(name(settingsPath())));
}

// The checker remembers the last name it accepted and answers true for a non-empty name that
// differs from it.
TEST_F(ZENTVQConfigIniFileTest, NameChecker)
{
    ZENTVQConfigIniFile::NameChecker checker;
    EXPECT_FALSE(checker.check(ZENTString()));
    EXPECT_TRUE(checker.check(ZENTString("a")));
    EXPECT_FALSE(checker.check(ZENTString("a")));
    EXPECT_TRUE(checker.check(ZENTString("b")));
    // The reload name is answered with false but clears the remembered name, and so does a repeat
    // of it. That is why "b" is accepted again two lines below.
    EXPECT_FALSE(checker.check(ZENTVQConfigIniFile::reloadNowName));
    EXPECT_FALSE(checker.check(ZENTVQConfigIniFile::reloadNowName));
    EXPECT_TRUE(checker.check(ZENTString("b")));
    // Has the same effect as the reload name: the next check of "b" counts as new.
    checker.forget();
    EXPECT_TRUE(checker.check(ZENTString("b")));
    // Characters such as < and ? are not allowed in Windows file names, so this text cannot
    // collide with the path of a real settings file.
    EXPECT_EQ(textOf(ZENTVQConfigIniFile::reloadNowName), "::<ReloadNow>/?");
}

// Fixes the number behind each device text, so that reordering the constants would be noticed.
TEST_F(ZENTVQConfigIniFileTest, DeviceCodes)
{
    const struct {
        const char* value;
        std::int32_t code;
    } cases[] = { { "encoder", 0 }, { "arm", 1 }, { "2DEncoder", 2 }, { "RIP", 3 }, { "1DTest", 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The settings path is the same in each round. Without dropping the shared instance, a new
        // handle would be given the configuration of the round before instead of reading the new
        // probe file.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        // One set of files serves all the devices: the 2D devices need the pitch at load time, and
        // the arm derives its pitch from the quad mesh written below.
        writeProbe(c.value, { { "TwoD", { { "pitch", "1" } } } });
        writeIni(partRel, { { "QuadFile", { { "Name", "plate.quads" } } } });
        writePlaneQuads("vq3d_settings/parts/01_plate/01_top/plate.quads", 3, 2, 1.0);
        ZENTVQConfigIniFile handle;
        ASSERT_TRUE(handle.load(name(settingsPath())));
        EXPECT_EQ(handle.getPositionCaptureDevice(), c.code);
    }
}

// A load that fails must not mark the name as done, neither in the handle nor in the shared
// configuration; otherwise a corrected file would not be read.
TEST_F(ZENTVQConfigIniFileTest, AnUnknownDeviceIsRefusedAndTheNameReadAgain)
{
    // Device texts are compared with their case: "arm" is accepted, "Arm" is not.
    writeProbe("Arm");
    ZENTVQConfigIniFile handle;
    EXPECT_EQ(thrownText([&] { handle.load(name(settingsPath())); }), "[PositionCapture] Device invalid key");
    // Both files were read and are named.
    EXPECT_EQ(textOf(handle.getTiniFileName()), drivePath(probeRel));

    // The failed name does not count as loaded: once the file is right, the
    // same name reads it.
    writeProbe("2DEncoder", { { "TwoD", { { "pitch", "0.25" } } } });
    // The same handle and name work without the reload name, because the failed load was not
    // remembered.
    EXPECT_TRUE(handle.load(name(settingsPath())));
    EXPECT_DOUBLE_EQ(handle.getPitch(), 0.25);

    // This probe file has no [PositionCapture] section at all, which raises a different exception
    // from the one for an unknown device value.
    writeIni(probeRel, { { "Probe", { { "Type", "array" } } } });
    ZENTVQConfigIniFile other;
    // The name is loaded successfully by now, so a new handle would be served the shared values.
    // The reload name forces the broken file to be read.
    EXPECT_FALSE(other.load(ZENTVQConfigIniFile::reloadNowName));
    EXPECT_ZENT_THROW(other.load(name(settingsPath())), ZENTExceptionINIFileMissingSection);
}

// The probe file is required and the part file optional, but a part file that exists has to be
// readable.
TEST_F(ZENTVQConfigIniFileTest, FilesThatCannotBeRead)
{
    ZENTVQConfigIniFile handle;
    // No probe file.
    EXPECT_EQ(thrownText([&] { handle.load(name(settingsPath())); }), "File " + drivePath(probeRel) + " not found");
    // An empty probe file cannot be read either; the retry reads it.
    writeText(probeRel, "");
    // An empty file gives the same text as a missing one, so "not found" in the message also
    // covers a file that is there without content.
    EXPECT_EQ(thrownText([&] { handle.load(name(settingsPath())); }), "File " + drivePath(probeRel) + " not found");
    // A part file that exists but is empty.
    writeProbe("encoder");
    writeText(partRel, "");
    // The probe file is good now, so this load gets as far as the part file. Its presence turns
    // the empty content into an error.
    EXPECT_EQ(thrownText([&] { handle.load(name(settingsPath())); }), "File " + drivePath(partRel) + " not found");
    removeFile(partRel);
    // With the empty part file removed, the same name loads, and the part file name stays empty to
    // show that none was read.
    EXPECT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(textOf(handle.getQiniFileName()), "");

    // A settings file whose tool folder is missing: the probe file is the
    // relative name ".tini", which does not exist.
    const std::string stray = drivePath("vq3d_settings/parts/01_plate/01_top/01_ghost/ghost.vq2");
    // The part file is readable again, so the error below concerns the probe file.
    writeIni(partRel, { { "TwoD", { { "FlipUAxis", "true" } } } });
    EXPECT_EQ(thrownText([&] { handle.load(name(stray)); }), "File .tini not found");
}

// The length is checked before anything is replaced, so the refusal must leave the values, the
// file names and the remembered name as they were.
TEST_F(ZENTVQConfigIniFileTest, APathTooLongIsRefusedAndTheConfigurationStays)
{
    writeTwoDConfiguration("1.5");
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    // The file name alone has 520 + 4 = 524 characters.
    const std::string tooLong = drivePath(std::string(520, 'x') + ".vq2");
    const std::string text = thrownText([&] { handle.load(name(tooLong)); });
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The long path itself is left out of the comparison, and the full text is printed on failure.
    EXPECT_EQ(text.rfind("Path too long for the scan configuration: ", 0), 0u) << text;
    EXPECT_DOUBLE_EQ(handle.getElementPitch(), 1.5);
    EXPECT_EQ(textOf(handle.getTiniFileName()), drivePath(probeRel));
    // False shows that the refused name did not replace the accepted one. Had it been remembered,
    // the old path would count as new here.
    EXPECT_FALSE(handle.load(name(settingsPath())));
}

// Before any load the getters give neutral defaults instead of raising, so callers may ask at any
// time. The aperture code is the exception.
TEST_F(ZENTVQConfigIniFileTest, GettersWithoutConfiguration)
{
    ZENTVQConfigIniFile handle;
    // 2 is the answer when no probe type is known; array gives 0 and multiTransducer gives 1.
    EXPECT_EQ(handle.getProbeType(), 2u);
    EXPECT_EQ(handle.getApertureSize(), 0u);
    // The aperture size is 0 without a configuration, and 0 is none of the four sizes that have a
    // code, so this raises instead of giving a default.
    EXPECT_EQ(
        thrownText([&] { handle.getApertureSizeCode(); }), "[Probe] ApertureSize must be 8, 16, 24 or 32 elements");
    EXPECT_EQ(handle.getNumberOfElements(), 0u);
    EXPECT_FALSE(handle.getIsPingPongEnabled());
    EXPECT_EQ(handle.getMaximumDistance(), 0.0);
    EXPECT_EQ(handle.getMinimumAngle(), 0.0);
    EXPECT_EQ(handle.getTriggerEncoderIndex(), 0u);
    EXPECT_EQ(handle.getTriggerEncoderClicksPerMetre(), 0u);
    EXPECT_FALSE(handle.getTriggerEncoderReverseDirection());
    EXPECT_EQ(handle.getSecondaryAxisEncoderIndex(), 0u);
    EXPECT_EQ(handle.getSecondaryAxisEncoderClicksPerMetre(), 0u);
    EXPECT_FALSE(handle.getSecondaryAxisEncoderReverseDirection());
    EXPECT_FALSE(handle.getFlipUAxis());
    EXPECT_FALSE(handle.getFlipVAxis());
    EXPECT_EQ(handle.getPitch(), 0.0);
    EXPECT_EQ(handle.getFirstTransducerIndex(), 0);
    EXPECT_EQ(textOf(handle.getTiniFileName()), "");
    ZENTSequence<int> displacements;
    // Sized beforehand so that the unchanged 2 shows that a refused call leaves the caller's
    // sequence alone.
    displacements.reallocDiscard(2);
    EXPECT_FALSE(handle.getProbeXDisplacements(displacements));
    EXPECT_EQ(displacements.getSize(), 2u);
    // The pitch is 0 here, so the area is given as empty without dividing by it.
    expectRect(handle.getScanArea(), 0, 0, 0, 0);
}

TEST_F(ZENTVQConfigIniFileTest, ProbeAndEncoderKeys)
{
    // The values use different spellings on purpose: "enabled", "TRUE" and "yes" all read as true,
    // and numbers may be written in hexadecimal.
    writeProbe("encoder",
        { { "Probe",
              { { "Type", "array" }, { "ApertureSize", "24" }, { "NumberOfElements", "64" }, { "PingPong", "enabled" },
                  { "InvertArray", "TRUE" } } },
            { "ProbeThresholds", { { "MaximumDistance", "3.5" }, { "MinimumAngle", "42.25" } } },
            { "Encoder",
                { { "triggerEncoderIndex", "2" }, { "triggerEncoderClicksPerMetre", "0x10" },
                    { "triggerEncoderReverseDirection", "yes" }, { "secondaryAxisEncoderIndex", "1" },
                    { "secondaryAxisEncoderClicksPerMetre", "40000" },
                    { "secondaryAxisEncoderReverseDirection", "false" } } } });
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getProbeType(), 0u);
    EXPECT_EQ(handle.getApertureSize(), 24u);
    // The code is size / 8 - 1, so 24 elements give 2.
    EXPECT_EQ(handle.getApertureSizeCode(), 2u);
    EXPECT_EQ(handle.getNumberOfElements(), 64u);
    EXPECT_TRUE(handle.getIsPingPongEnabled());
    EXPECT_TRUE(handle.getInvertArray());
    // The file has no ElementPitch, so this is the default.
    EXPECT_DOUBLE_EQ(handle.getElementPitch(), 0.8);
    EXPECT_DOUBLE_EQ(handle.getMaximumDistance(), 3.5);
    EXPECT_DOUBLE_EQ(handle.getMinimumAngle(), 42.25);
    EXPECT_EQ(handle.getTriggerEncoderIndex(), 2u);
    // 0x10 is read as hexadecimal, which gives 16 and not 0 or 10.
    EXPECT_EQ(handle.getTriggerEncoderClicksPerMetre(), 16u);
    EXPECT_TRUE(handle.getTriggerEncoderReverseDirection());
    EXPECT_EQ(handle.getSecondaryAxisEncoderIndex(), 1u);
    EXPECT_EQ(handle.getSecondaryAxisEncoderClicksPerMetre(), 40000u);
    EXPECT_FALSE(handle.getSecondaryAxisEncoderReverseDirection());
    // The part file is not loaded: its keys give their defaults.
    EXPECT_FALSE(handle.getFlipUAxis());
}

// Covers the aperture sizes and probe types that the test before does not, and the values that
// have no code.
TEST_F(ZENTVQConfigIniFileTest, ProbeTypeAndApertureCodes)
{
    const struct {
        const char* aperture;
        const char* type;
        std::uint32_t code;
        std::uint32_t probeType;
    } cases[] = { { "8", "array", 0, 0 }, { "16", "multiTransducer", 1, 1 }, { "32", "array", 3, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aperture);
        // Each round uses the same settings path, so the shared instance must go for the new probe
        // file to be read.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        writeProbe("encoder", { { "Probe", { { "ApertureSize", c.aperture }, { "Type", c.type } } } });
        ZENTVQConfigIniFile handle;
        ASSERT_TRUE(handle.load(name(settingsPath())));
        EXPECT_EQ(handle.getApertureSizeCode(), c.code);
        EXPECT_EQ(handle.getProbeType(), c.probeType);
    }
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
    // 12 lies between two valid sizes and is not rounded to either. The type is quoted in the file
    // because of its space, and the quotes are gone in the message below.
    writeProbe("encoder", { { "Probe", { { "ApertureSize", "12" }, { "Type", "\"phased array\"" } } } });
    ZENTVQConfigIniFile handle;
    // The load accepts both bad values. They are checked when the getter is called, so a
    // successful load does not mean that these keys are valid.
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(
        thrownText([&] { handle.getApertureSizeCode(); }), "[Probe] ApertureSize must be 8, 16, 24 or 32 elements");
    EXPECT_EQ(thrownText([&] { handle.getProbeType(); }), "[Probe] Type invalid key of phased array");
}

// With the plain encoder there is no cell size, so the area keys in the probe file have no effect;
// the transducer line does not depend on that.
TEST_F(ZENTVQConfigIniFileTest, EncoderFirstTransducerAndScanArea)
{
    writeProbe("encoder",
        { { "Probe", { { "Type", "multiTransducer" }, { "FirstTransducerLine", "3" } } },
            { "TwoD",
                { { "UAxisStart", "5" }, { "UAxisSize", "100" }, { "VAxisStart", "0" }, { "VAxisSize", "10" } } } });
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getFirstTransducerIndex(), 2);
    EXPECT_EQ(handle.getPitch(), 0.0);
    // The encoder has no cell size: the area is empty, never a division by 0.
    expectRect(handle.getScanArea(), 0, 0, 0, 0);
    // A loaded probe file without a key's section raises.
    EXPECT_ZENT_THROW(handle.getMaximumDistance(), ZENTExceptionINIFileMissingSection);

    // Without the line key (or as an array probe) the first line is 1.
    writeProbe("encoder", { { "Probe", { { "Type", "multiTransducer" } } } });
    // The reload name is needed because the same path was already accepted by this handle.
    EXPECT_FALSE(handle.load(ZENTVQConfigIniFile::reloadNowName));
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getFirstTransducerIndex(), 0);
    // A probe without a Probe section: the reads' exceptions are dropped.
    writeProbe("encoder");
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getFirstTransducerIndex(), 0);
}

// Starts and sizes are given in length units and divided by the pitch to get cells. The loads in
// this test build on each other, since the one-dimensional test takes over the pitch of the load
// before it.
TEST_F(ZENTVQConfigIniFileTest, TwoDimensionalScanArea)
{
    // With a pitch of 1 the quotients are the values themselves: 2.9 becomes 2, -3.5 becomes -3
    // (rounding down would give -4) and 40.7 becomes 40.
    writeProbe("2DEncoder",
        { { "TwoD",
            { { "pitch", "1.0" }, { "UAxisStart", "2.9" }, { "UAxisSize", "0" }, { "VAxisStart", "-3.5" },
                { "VAxisSize", "40.7" } } } });
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_DOUBLE_EQ(handle.getPitch(), 1.0);
    // Truncated toward zero; a size of 0 takes the default of 200 cells.
    expectRect(handle.getScanArea(), 2, -3, 200, 40);

    // With a pitch of 0.5 the starts are 1 / 0.5 = 2 and 2 / 0.5 = 4. The sizes are 10 / 0.5 = 20
    // along U and the default 200 along V; AxesMode 1 then exchanges them to 200 and 20.
    writeProbe("RIP",
        { { "TwoD",
              { { "pitch", "0.5" }, { "UAxisStart", "1" }, { "UAxisSize", "10" }, { "VAxisStart", "2" },
                  { "VAxisSize", "0" } } },
            { "Rip", { { "AxesMode", "1" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getPositionCaptureDevice(), ZENTVQConfigIniFile::rip);
    // Sizes exchanged, starts kept.
    expectRect(handle.getScanArea(), 2, 4, 200, 20);

    // The one-dimensional test keeps the pitch of the configuration before.
    writeProbe("1DTest",
        { { "TwoD",
            { { "UAxisStart", "1e12" }, { "UAxisSize", "-1e12" }, { "VAxisStart", "0" }, { "VAxisSize", "1" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    // The file has no pitch key, so this 0.5 comes from the RIP load above. It gives 1e12 / 0.5 =
    // 2e12, far beyond the largest 32-bit value, and 1 / 0.5 = 2 cells along V. The negative size
    // is clamped as well and does not take the default meant for 0.
    EXPECT_DOUBLE_EQ(handle.getPitch(), 0.5);
    // Quotients beyond 32 bits are clamped.
    expectRect(handle.getScanArea(), 2147483647, 0, -2147483647 - 1, 2);

    // A missing size key raises.
    writeProbe("2DEncoder", { { "TwoD", { { "pitch", "1" }, { "UAxisStart", "0" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    // The load needs the pitch but not the sizes, so it succeeds; the missing key is noticed when
    // the area is asked for.
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_ZENT_THROW(handle.getScanArea(), ZENTExceptionINIFileMissingKey);
    // The 2D devices need their pitch.
    writeProbe("2DEncoder");
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    // The pitch is read during the load, so here the load itself raises instead of a later getter.
    EXPECT_ZENT_THROW(handle.load(name(settingsPath())), ZENTExceptionINIFileMissingSection);
}

// NumberOfElements decides how many keys are read, from X0 up to X<n - 1>, and the sequence is
// sized to match.
TEST_F(ZENTVQConfigIniFileTest, ProbeXDisplacements)
{
    writeProbe("encoder",
        { { "Probe", { { "NumberOfElements", "3" } } },
            { "ProbeXDisplacement", { { "X0", "-4" }, { "X1", "0" }, { "X2", "17" } } } });
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    ZENTSequence<int> displacements;
    ASSERT_TRUE(handle.getProbeXDisplacements(displacements));
    ASSERT_EQ(displacements.getSize(), 3u);
    EXPECT_EQ(displacements[0], -4);
    EXPECT_EQ(displacements[1], 0);
    EXPECT_EQ(displacements[2], 17);

    // With 0 elements the call succeeds with an empty sequence. The X0 in the file is not used,
    // and the three entries from before must be gone.
    writeProbe(
        "encoder", { { "Probe", { { "NumberOfElements", "0" } } }, { "ProbeXDisplacement", { { "X0", "5" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    ASSERT_TRUE(handle.getProbeXDisplacements(displacements));
    EXPECT_EQ(displacements.getSize(), 0u);

    // Two elements need X0 and X1. The missing X1 raises, so a short list is not passed off as
    // complete.
    writeProbe(
        "encoder", { { "Probe", { { "NumberOfElements", "2" } } }, { "ProbeXDisplacement", { { "X0", "5" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_ZENT_THROW(handle.getProbeXDisplacements(displacements), ZENTExceptionINIFileMissingKey);
}

// The flips come from the part file, while InvertArray comes from the probe file.
TEST_F(ZENTVQConfigIniFileTest, PartFileKeys)
{
    writeTwoDConfiguration("1");
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_TRUE(handle.getFlipUAxis());
    EXPECT_FALSE(handle.getFlipVAxis());
    EXPECT_TRUE(handle.getInvertArray());

    writeIni(partRel, { { "TwoD", { { "FlipVAxis", "yes" } } } });
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(name(settingsPath())));
    // The default of false applies when no part file is loaded. Once one is loaded, a key missing
    // from its section raises instead.
    EXPECT_ZENT_THROW(handle.getFlipUAxis(), ZENTExceptionINIFileMissingKey);
    EXPECT_TRUE(handle.getFlipVAxis());
}

// clear drops the contents of the files, but the handle still remembers the name. Loading that
// name again is therefore refused and the configuration stays empty.
TEST_F(ZENTVQConfigIniFileTest, ClearForgetsTheFilesButNotTheName)
{
    writeTwoDConfiguration("1.5");
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    handle.clear();
    // The pitch goes back to 0 while the element pitch checked below survives, so the two are not
    // reset together.
    EXPECT_EQ(handle.getPitch(), 0.0);
    EXPECT_FALSE(handle.getInvertArray());
    EXPECT_EQ(textOf(handle.getTiniFileName()), "");
    // The element pitch and the device stay.
    EXPECT_DOUBLE_EQ(handle.getElementPitch(), 1.5);
    EXPECT_EQ(handle.getPositionCaptureDevice(), ZENTVQConfigIniFile::twoDEncoder);

    // False, and the getters below still give their defaults: after clear, a caller has to load
    // the reload name before the same path is read again.
    EXPECT_FALSE(handle.load(name(settingsPath())));
    EXPECT_FALSE(handle.getFlipUAxis());
    // The same answer as without any configuration, since the probe file is gone.
    EXPECT_EQ(handle.getProbeType(), 2u);
    expectRect(handle.getScanArea(), 0, 0, 0, 0);
    // The reload name brings the files back.
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    EXPECT_TRUE(handle.load(name(settingsPath())));
    EXPECT_TRUE(handle.getFlipUAxis());
}

// With the arm the pitch is not read from a key but taken from the meshes as the square root of
// the mean quad area. The test compares it with the figure that the mapping library gives for the
// same part file.
TEST_F(ZENTVQConfigIniFileTest, ArmPitchIsTheSideOfTheMeanQuad)
{
    const std::string region = "vq3d_settings/parts/01_plate/01_top/";
    // Both meshes have quads of side 1.5, so the mean area over the 12 + 4 quads is 2.25 and the
    // pitch is 1.5.
    writePlaneQuads(region + "first.quads", 4, 3, 1.5);
    writePlaneQuads(region + "second.quads", 2, 2, 1.5);
    writeProbe("arm");
    // The second mesh is placed at U = 0 + 4, so the common grid is 4 + 2 = 6 cells along U and 3
    // along V, the larger of 3 and 2. UAxisStart gives 3.0 / 1.5 = 2 cells.
    writeIni(partRel,
        { { "QuadFile1", { { "Name", "first.quads" } } },
            { "QuadFile2", { { "Name", "second.quads" }, { "OffsetU", "\"q1ou + q1eu\"" } } },
            { "TwoD",
                { { "UAxisStart", "3.0" }, { "UAxisSize", "0" }, { "VAxisStart", "0" }, { "VAxisSize", "0" } } } });
    ZENTVQConfigIniFile handle;
    ASSERT_TRUE(handle.load(name(settingsPath())));
    EXPECT_EQ(handle.getPositionCaptureDevice(), ZENTVQConfigIniFile::arm);

    std::string partPath = drivePath(partRel);
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double total = 0.0;
    int uSize = 0;
    int vSize = 0;
    // The library takes the part file and works through the quad files listed in it; 1 means
    // success. It must succeed before the mean can be used below.
    ASSERT_EQ(ProbeUnfoldGetQuadFileInfo(partPath.c_str(), &uSize, &vSize, &mean, &minimum, &maximum, &total), 1);
    EXPECT_NEAR(mean, 2.25, 1e-9);
    // Compared with the library's own mean and not only with 1.5, so the check does not depend on
    // how the mesh file rounds its coordinates.
    EXPECT_DOUBLE_EQ(handle.getPitch(), std::sqrt(mean));
    EXPECT_NEAR(handle.getPitch(), 1.5, 1e-9);
    // The scan area comes from the part file; sizes of 0 take the common
    // grid of both meshes, the second placed after the first.
    expectRect(handle.getScanArea(), 2, 0, 6, 3);

    // A quad file that cannot be read fails the load.
    removeFile(region + "second.quads");
    // Without the reload name the same path would be refused as already loaded, and the missing
    // mesh would go unnoticed.
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    EXPECT_EQ(thrownText([&] { handle.load(name(settingsPath())); }), "ProbeUnfoldGetFileHeaderItems call failed");
    EXPECT_EQ(handle.getPositionCaptureDevice(), ZENTVQConfigIniFile::arm);
    // The pitch of the last good load is still there after the failure.
    EXPECT_NEAR(handle.getPitch(), 1.5, 1e-9);
}
