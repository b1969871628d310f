// The instance's settings files: the default settings files it leaves when
// it closes and reads when it starts, how it knows them, and the names of
// the settings, gate, probe and TCG files it works with, which it
// publishes for its dialog.
#include "InstanceSphereTestSupport.h"
#include "SettingsFilesTestSupport.h"

#include "ZENTVQGatesSettings.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using namespace SettingsFilesTest;
namespace headless = outside::win::headless;
using Sphere = ZENTVQInstanceSphere;

constexpr std::int32_t indexPitchU = ::ZENTVQTScanSphere::indexPitchU;
// The file's T-scan set-up and its gates, as the settings directory marks
// them when read.
const std::int32_t firstGateActive
    = ZENTVQGatesSettings::gateSettingIndex(0, ZENTVQGatesSettings::GateSetting::isActive);

class ZENTVQInstanceSettingsFiles : public Fixture {
protected:
    // The T-scan set-up and the live one leave their defaults under different names, so each test
    // must read back the file that belongs to the instance it closed.
    std::string tScanDefaults() { return outside::path::toDriveForm(dataFolderFile("tscandef.vq2")); }
    std::string cScanDefaults() { return outside::path::toDriveForm(dataFolderFile("cscandef.vq2")); }
    // Reads what instance 2 has published in its state, not what the sphere object holds. A
    // setting without text gives an empty string, so tests can compare it without a null check.
    static std::string committedText(std::int32_t index)
    {
        const ZENTVQSetting setting = ZENTVQSetting(2).getCurrentSetting(index);
        return setting.getText() != nullptr ? toStd(*setting.getText()) : std::string();
    }
    // Labels and messages are fetched from the system INI file, so the expectations follow its
    // wording instead of repeating it.
    static std::string text(const char* section, const char* key)
    {
        return toStd(ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString(section), ZENTString(key)));
    }
    // Builds the expected dialog text: each label is followed directly by its file name, and the
    // lines are joined by a line break with none after the last. Four lines therefore hold three
    // breaks.
    static std::string infoOf(
        const std::string& settings, const std::string& gate, const std::string& probe, const std::string& tcg)
    {
        return text("SharedDialog", "SettingsFile") + settings + "\n" + text("SharedDialog", "GateFile") + gate + "\n"
            + text("SharedDialog", "ProbeFile") + probe + "\n" + text("SharedDialog", "TCGFile") + tcg;
    }
};

TEST_F(ZENTVQInstanceSettingsFiles, ATScanSetUpLeavesItsSetUpAndWithAGatesSphereItsGates)
{
    start();
    initOrFail(make());
    // Checked before closing: only if the instance has no gate settings does their absence from
    // the file say anything about how it is written.
    ASSERT_FALSE(ZENTVQSetting(2).hasState(Sphere::indexFirstGatesSetting));
    close();
    const ReadBack setUp = readBack(tScanDefaults(), 0x7FF);
    ASSERT_TRUE(setUp.read);
    EXPECT_TRUE(setUp.isLoaded(indexPitchU));
    EXPECT_FALSE(setUp.isLoaded(firstGateActive));

    SpyInstance& withGates = make();
    initOrFail(withGates);
    // The gates sphere is added after initialising, which brings the gate settings into the state.
    // Closing then writes the same defaults file again, this time with the gates.
    withGates.build(Sphere::kindGates, {});
    ASSERT_TRUE(ZENTVQSetting(2).hasState(Sphere::indexFirstGatesSetting));
    close();
    const ReadBack gates = readBack(tScanDefaults(), 0x7FF);
    ASSERT_TRUE(gates.read);
    EXPECT_TRUE(gates.isLoaded(firstGateActive));
}

TEST_F(ZENTVQInstanceSettingsFiles, ANewTScanTakesBackTheSetUpTheLastOneLeft)
{
    start("", { Sphere::kindTScan });
    SpyInstance& first = make();
    initOrFail(first);
    ZENTVQSphere* tScan = first.getSphere(Sphere::kindTScan, 0);
    ASSERT_NE(nullptr, tScan);
    const ZENTVQSetting before = ZENTVQSetting(2).getCurrentSetting(indexPitchU);
    // Doubling keeps the value apart from the one the first instance started with, so a second
    // instance that merely started afresh would not pass.
    const double pitch = before.getDouble() * 2;
    tScan->getState()->setSetting(ZENTVQSetting(2, indexPitchU, before.getUnit(), pitch));
    close();
    SpyInstance& second = make();
    initOrFail(second);
    // A failed read of the defaults file is reported here by its own message, rather than showing
    // up only as a wrong pitch below.
    for (const std::string& failure : second.failures) {
        EXPECT_EQ(std::string::npos, failure.find("tscandef")) << failure;
    }
    // The tolerance is relative, one millionth of the pitch, as the value has been through a file.
    EXPECT_NEAR(pitch, ZENTVQSetting(2).getCurrentSetting(indexPitchU).getDouble(), pitch * 1e-6);
}

TEST_F(ZENTVQInstanceSettingsFiles, TheDefaultsFileNeverNamesAConfigurationIniFile)
{
    start();
    SpyInstance& live = makeLive();
    initOrFail(live);
    // The setting is built from the address of this string, so it is static and stays valid while
    // the instance closes and writes its file.
    static const ZENTString configIni("C:\\probes\\probe7.ini");
    ZENTVQState* shared = live.getSphere(Sphere::kindShared, 0)->getState();
    // Both the flag and the file name are set in the live state, so the file must differ from the
    // state in both: flag off and no name.
    shared->setSetting(ZENTVQSetting(2, Sphere::indexSharedLdIni, 1, true));
    shared->setSetting(ZENTVQSetting(2, Sphere::indexSharedConfigIniFile, 1, ZENTVQValue(&configIni)));
    close();
    const ReadBack back = readBack(cScanDefaults(), 0x2FF);
    ASSERT_TRUE(back.read);
    // Shows that the flag really comes from the file; a false value alone could also be a setting
    // that was never read.
    EXPECT_TRUE(back.isLoaded(Sphere::indexSharedLdIni));
    EXPECT_FALSE(back.setting(Sphere::indexSharedLdIni).getBool());
    const ZENTString* name = back.setting(Sphere::indexSharedConfigIniFile).getText();
    EXPECT_TRUE(name == nullptr || name->getLength() == 0);
}

TEST_F(ZENTVQInstanceSettingsFiles, DefaultFilesAreKnownByTheirNameInAnyFolder)
{
    struct Case {
        const char* path;
        bool isDefault;
    };
    // The whole last part of the path has to match. An added ending (.bak), a prefix (mycscandef)
    // or a folder that bears the default name does not make a default file.
    for (const Case& c : { Case { "cscandef.vq2", true }, Case { "Z:\\home\\op\\cscandef.vq2", true },
             Case { "C:\\tscandef.vq2", true }, Case { "D:\\x\\def.cmapvq2", true },
             Case { "colourmapdef.cmap.tif", true }, Case { "Z:\\home\\op\\cscandef.vq2.bak", false },
             Case { "Z:\\home\\op\\mycscandef.vq2", false }, Case { "Z:\\cscandef.vq2\\blade.vq2", false } }) {
        EXPECT_EQ(c.isDefault, Sphere::isDefaultSettingsFile(ZENTString(c.path))) << c.path;
    }
}

TEST_F(ZENTVQInstanceSettingsFiles, ASettingsFileNamesEveryFileAndAGateFileOnlyTheGates)
{
    start();
    SpyInstance& live = makeLive();
    initOrFail(live);
    // The name is kept without folder and extension, so this path becomes "blade7" in all four
    // lines.
    live.updateLastSettingsFile(ZENTString("Z:\\settings\\blade7.vq2"));
    EXPECT_EQ(ZENTString("blade7"), live.getSettingsFileName());
    EXPECT_EQ(infoOf("blade7", "blade7", "blade7", "blade7"), toStd(live.getLastSettingsFileInfo()));
    EXPECT_EQ("blade7", committedText(Sphere::indexLastSettingsFile));
    EXPECT_EQ(infoOf("blade7", "blade7", "blade7", "blade7"), committedText(Sphere::indexLastSettingsFileInfo));

    struct Case {
        const char* file;
        const char* gate;
        const char* probe;
        const char* tcg;
    };
    // The cases build on each other in this order: "left" from the gate file is still there when
    // the probe file changes its own line, and both remain when the TCG file follows. The settings
    // file name stays "blade7" throughout.
    for (const Case& c :
        { Case { "Z:\\g\\left.gat", "left", "blade7", "blade7" }, Case { "Z:\\p\\wide.pro", "left", "wide", "blade7" },
            Case { "Z:\\t\\deep.tcg", "left", "wide", "deep" } }) {
        SCOPED_TRACE(c.file);
        live.updateLastSettingsFile(ZENTString(c.file));
        EXPECT_EQ(ZENTString("blade7"), live.getSettingsFileName());
        EXPECT_EQ(infoOf("blade7", c.gate, c.probe, c.tcg), committedText(Sphere::indexLastSettingsFileInfo));
    }
    // A scan file names them all again.
    live.updateLastSettingsFile(ZENTString("Z:\\scans\\run2.cscan.tif"));
    EXPECT_EQ(infoOf("run2", "run2", "run2", "run2"), committedText(Sphere::indexLastSettingsFileInfo));
}

TEST_F(ZENTVQInstanceSettingsFiles, AProbeIniFileInUseAddsAFifthLine)
{
    start();
    SpyInstance& live = makeLive();
    initOrFail(live);
    live.updateLastSettingsFile(ZENTString("Z:\\settings\\blade7.vq2"));
    const std::string four = committedText(Sphere::indexLastSettingsFileInfo);
    // Three line breaks mean four lines, so the text had no probe INI line before the file was
    // set.
    EXPECT_EQ(3, std::count(four.begin(), four.end(), '\n'));
    static const ZENTString probeIni("Z:\\probes\\array64.ini");
    ZENTVQSetting result;
    // The setting goes through the negotiator, and the test never calls updateLastSettingsFile()
    // again: committing the setting must be enough to renew the published text.
    ASSERT_TRUE(live.getNegotiator()->negotiate(
        ZENTVQSetting(2, Sphere::indexProbeIniFile, 1, ZENTVQValue(&probeIni)), result));
    // The committed probe INI file renews the text at once.
    const std::string five = committedText(Sphere::indexLastSettingsFileInfo);
    EXPECT_EQ(four + "\n" + text("SharedDialog", "ProbeINIFile") + "array64", five);
}

TEST_F(ZENTVQInstanceSettingsFiles, ATScanKeepsItsNamesButPublishesAnEmptyText)
{
    start();
    SpyInstance& tScan = make();
    initOrFail(tScan);
    // The name is noted first because the T-scan set-up must ignore the update: both the name it
    // holds and the one it publishes are compared with this value.
    const ZENTString before = tScan.getSettingsFileName();
    tScan.updateLastSettingsFile(ZENTString("Z:\\settings\\blade7.vq2"));
    EXPECT_EQ(before, tScan.getSettingsFileName());
    EXPECT_EQ(ZENTString(), tScan.getLastSettingsFileInfo());
    EXPECT_EQ(toStd(before), committedText(Sphere::indexLastSettingsFile));
    EXPECT_EQ("", committedText(Sphere::indexLastSettingsFileInfo));
}

TEST_F(ZENTVQInstanceSettingsFiles, ALoadedSettingsFileBecomesTheSettingsFileInUse)
{
    start();
    SpyInstance& live = makeLive();
    initOrFail(live);
    // Writes the file that is loaded below. Loading goes through the shared sphere, not the
    // instance, so the test shows that the name finds its way from there to the instance and its
    // published setting.
    live.saveSettingsFile(ZENTString(drive("turbine.vq2").c_str()), 0x20, false);
    auto* shared = dynamic_cast<::ZENTVQSharedSphere*>(live.getSphere(Sphere::kindShared, 0));
    ASSERT_NE(nullptr, shared);
    shared->loadFile(ZENTString(drive("turbine.vq2").c_str()), 0x20, false, false);
    EXPECT_EQ(ZENTString("turbine"), live.getSettingsFileName());
    EXPECT_EQ("turbine", committedText(Sphere::indexLastSettingsFile));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQInstanceSettingsFiles, TheInstancesWarningsAboutFiles)
{
    start();
    SpyInstance& live = makeLive();
    initOrFail(live);
    // Taking the records also empties them, so boxes shown during initialising do not count
    // towards the three expected below.
    headless::takeMessageBoxRecords();
    // The argument selects the wording: true reports a failed load, false a failed save.
    // showMessage() instead takes a key and shows the INI file's text for it.
    live.showCommonFileFormatError(true);
    live.showCommonFileFormatError(false);
    live.showMessage("CMapsNotCompatible");
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("An error has occurred while loading a common file format (.wfm) file).", boxes[0].text);
    EXPECT_EQ("An error has occurred while saving a common file format (.wfm) file).", boxes[1].text);
    EXPECT_EQ(text("MessageBox", "CMapsNotCompatible"), boxes[2].text);
}

} // namespace

} // namespace WINVQ_TEST_FILE
