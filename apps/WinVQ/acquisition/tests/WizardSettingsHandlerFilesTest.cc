// The wizard settings handler's settings files in a started program: loading
// (local, master, missing, repointing), saving with its path check and
// question, deleting, the selection limits and the loaded selection.
#include "WizardSettingsHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

using namespace WizardSettingsHandlerTest;

// About 27.29 dB. The tests store it, save, set the gain to 10.0 and load, so reading this value
// back shows that the file restored it.
constexpr double fileGain = 80.0 * 87 / 255;

using ZENTVQWizardSettingsHandlerFiles = HandlerFixture;

// Clearing resets the announced file and the LdIni flag but not the folder, so a bare INI name
// still resolves beside the file that was set before.
TEST_F(ZENTVQWizardSettingsHandlerFiles, ClearingAnnouncesNoIniFileAndKeepsTheFolderForResolution)
{
    begin();
    const std::string folder = selection().getLogicalLocalSettingsDirectoryName();
    writeWizardFile("parts/01_plate/01_top/01_probeA/probe.ini");
    // The name set here, probeA.ini, differs from the probe.ini written above, so the last lookup
    // can succeed only through the remembered folder.
    handler().setIniFilePath(folder + "\\probeA.ini", false);
    EXPECT_EQ(1.0, stored(Handler::wizardLdIniIndex));
    // Dropping the commits of the set-up lets the next check demand exactly one commit, made by
    // the clearing itself.
    m_commits.clear();
    handler().clearIniFilePath();
    EXPECT_EQ(0.0, stored(Handler::wizardLdIniIndex));
    EXPECT_EQ(std::vector<std::string>({ "<none>" }), m_commits.textsOf(Handler::wizardConfigIniFileIndex));
    EXPECT_EQ("<none>", storedText(Handler::wizardConfigIniFileIndex));
    EXPECT_EQ(folder, handler().getIniFolder());
    EXPECT_EQ(folder + "\\probe.ini", handler().getFullIniFilePath("probe.ini"));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, ALocalFileIsLoadedAndTheSelectionCountsAsLoadedUntilItChanges)
{
    begin();
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::sharedGainIndex, unitDecibels, fileGain)));
    // The first argument picks the master file (true) or the local one (false), the second asks
    // the user before writing. Saving alone does not make the selection count as loaded, as the
    // check below shows.
    handler().saveSettings(false, false);
    ASSERT_TRUE(exists(localFile()));
    EXPECT_FALSE(handler().getIsSelectionLoaded());
    // Moves the gain away from the saved value. Without this the comparison after the load would
    // hold even if nothing were read.
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::sharedGainIndex, unitDecibels, 10.0)));
    m_commits.clear();
    handler().loadSettings();
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    EXPECT_NEAR(fileGain, stored(Handler::sharedGainIndex), 1e-9);
    EXPECT_TRUE(m_commits.has(Handler::wizardAreSettingsLoadedIndex));
    EXPECT_TRUE(m_commits.has(Handler::wizardDoPartCalibrationPointsExistIndex));
    EXPECT_EQ(localFile(), instance().imported.back());
    EXPECT_TRUE(handler().getIsSelectionLoaded());
    // Another part: the loaded selection is no longer the selection.
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardPartNumberIndex, unitPlain, 1u)));
    EXPECT_FALSE(handler().getIsSelectionLoaded());
    // Going back to part 0 counts as loaded again without another load, so the handler compares
    // the present selection with the loaded one rather than dropping a flag at the first change.
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardPartNumberIndex, unitPlain, 0u)));
    EXPECT_TRUE(handler().getIsSelectionLoaded());
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, AMissingSettingsFileIsReportedAndNothingCountsAsLoaded)
{
    begin();
    // The count is taken before the load, since the start of the program may import files of its
    // own; an unchanged count shows that no import was tried for the missing file.
    const std::size_t imports = instance().imported.size();
    m_commits.clear();
    handler().loadSettings();
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(toStd(getMessageBoxText(ZENTString("MissingWizardSettingsFile"))), boxes[0].text);
    EXPECT_EQ(imports, instance().imported.size());
    EXPECT_FALSE(handler().getIsSelectionLoaded());
    EXPECT_FALSE(m_commits.has(Handler::wizardAreSettingsLoadedIndex));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, OnlyAMasterFileIsLoadedAndAnnouncesTheToolsIniFile)
{
    begin();
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::sharedGainIndex, unitDecibels, fileGain)));
    handler().saveSettings(true, false);
    ASSERT_TRUE(exists(masterFile()));
    // The test needs the local file to be absent; with both files there, it could not show what a
    // master file alone leads to.
    ASSERT_FALSE(exists(localFile()));
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::sharedGainIndex, unitDecibels, 10.0)));
    m_commits.clear();
    handler().loadSettings();
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(masterFile(), instance().imported.back());
    EXPECT_NEAR(fileGain, stored(Handler::sharedGainIndex), 1e-9);
    const std::string toolIni = selection().getSelectedToolINIFileName();
    EXPECT_EQ(std::vector<std::string>({ toolIni, "<none>" }), m_commits.textsOf(Handler::wizardConfigIniFileIndex));
    EXPECT_EQ(selection().getLogicalLocalSettingsDirectoryName(), handler().getIniFolder());
    EXPECT_TRUE(m_commits.has(Handler::wizardAreSettingsLoadedIndex));
    EXPECT_TRUE(handler().getIsSelectionLoaded());
}

// A local settings file that names an INI file: the same stem is kept,
// another stem is offered for repointing once, a path that climbs out of
// its folders is never repointed.
class Repointing : public HandlerFixture {
protected:
    // Saves the local file, then sets PersistArm and the wizard's LdIni on.
    void prepare(const std::string& persistArm)
    {
        begin();
        // Saved before PersistArm gets its foreign path, because a local save can be refused when
        // PersistArm has another stem, as SavingTheMasterFileNeverChecksTheIniPath shows.
        handler().saveSettings(false, false);
        ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardLdIniIndex, unitPlain, true)));
        ASSERT_TRUE(set(textSetting(Handler::sharedPersistArmIndex, persistArm)));
        ASSERT_EQ(persistArm, storedText(Handler::sharedPersistArmIndex));
        // Commits and message boxes of the set-up are thrown away here, so the tests can count
        // those of the load alone.
        m_commits.clear();
        win::headless::takeMessageBoxRecords();
    }
    // Loads with a Yes ready for a question: none is asked, ConfigIniFile
    // is not suggested, and the selection counts as loaded.
    void expectLoadedWithoutRepointing()
    {
        loadAnswering(win::idYes);
        EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
        EXPECT_TRUE(m_commits.textsOf(Handler::wizardConfigIniFileIndex).empty());
        // The scripted Yes is still waiting, which proves that no question used it up. The reset
        // then removes it, so that it cannot answer a question of a later test.
        EXPECT_EQ(1u, win::headless::getScriptedAnswersLeft());
        win::headless::resetMessageBoxes();
        EXPECT_TRUE(handler().getIsSelectionLoaded());
    }
    // Loads with the question (if any) answered with answer.
    void loadAnswering(int answer)
    {
        // The answer has to be queued first, as the question comes up inside loadSettings and is
        // answered before that call returns.
        win::headless::scriptMessageBoxAnswer(answer);
        handler().loadSettings();
    }
};
using ZENTVQWizardSettingsHandlerFilesRepointing = Repointing;

TEST_F(ZENTVQWizardSettingsHandlerFilesRepointing, TheSameStemIgnoringCaseAndExtensionIsNotRepointed)
{
    prepare("Z:\\elsewhere\\otherTool.ini");
    // The local file's stem in capitals, another extension.
    std::string same = localFile();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for characters outside ASCII.
    for (char& c : same) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    // Swaps the three letters of the extension: a path ending in PROBEA.VQ2 becomes PROBEA.qin, so
    // only the stem, compared without case, still matches the local file.
    same = same.substr(0, same.size() - 3) + "qin";
    ASSERT_TRUE(set(textSetting(Handler::sharedPersistArmIndex, same)));
    // Setting PersistArm again may have committed settings after prepare cleared the list, so it
    // is cleared once more.
    m_commits.clear();
    expectLoadedWithoutRepointing();
}

TEST_F(ZENTVQWizardSettingsHandlerFilesRepointing, AnotherStemAsksOnceAndSuggestsTheIniFileBesideTheLocalFile)
{
    prepare("Z:\\elsewhere\\otherTool.ini");
    // Answering No only declines the save and second load: the INI file beside the local file is
    // suggested all the same, and the selection counts as loaded.
    loadAnswering(win::idNo);
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(toStd(getMessageBoxText(ZENTString("RepointedWizardINIFile"))), boxes[0].text);
    EXPECT_EQ(
        std::vector<std::string>({ derivedIniOf(localFile()) }), m_commits.textsOf(Handler::wizardConfigIniFileIndex));
    // The setting keeps a text that outlives the load.
    EXPECT_EQ(derivedIniOf(localFile()), storedText(Handler::wizardConfigIniFileIndex));
    EXPECT_TRUE(handler().getIsSelectionLoaded());
}

TEST_F(ZENTVQWizardSettingsHandlerFilesRepointing, YesSavesTheLocalFileAndLoadsItAgain)
{
    prepare("\\\\server\\share\\otherTool.ini");
    // Emptied so that the folder checked at the end must come from the save that Yes triggers, not
    // from the one in prepare.
    ZENTVQSystemInfo::setSettingsFileName(ZENTString());
    const std::size_t imports = instance().imported.size();
    loadAnswering(win::idYes);
    ASSERT_EQ(1u, win::headless::takeMessageBoxRecords().size());
    // Two imports of the same file: the load that raised the question, and the load after the
    // local file was saved again. A single message box for both shows that the second load does
    // not ask again.
    ASSERT_EQ(imports + 2, instance().imported.size());
    EXPECT_EQ(localFile(), instance().imported[imports]);
    EXPECT_EQ(localFile(), instance().imported[imports + 1]);
    const std::string local = localFile();
    EXPECT_EQ(local.substr(0, local.rfind('\\')), toStd(ZENTVQSystemInfo::getSettingsFileName())) << "saved again";
}

TEST_F(ZENTVQWizardSettingsHandlerFilesRepointing, APathThatClimbsOutOfItsFoldersIsNotRepointedButLogged)
{
    // One folder down and two up: the depth goes 1, 0, -1, so the path leaves its root. The stem
    // differs from the local file's, which would otherwise raise the question; here only the log
    // tells of it.
    prepare("Z:\\wizard\\..\\..\\etc\\otherTool.ini");
    expectLoadedWithoutRepointing();
    EXPECT_NE(std::string::npos, readLog().find("is not repointed")) << readLog();
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, WithTheArmTheLoadLimitsThePositionsAndKeepsThem)
{
    begin();
    // The region's part file: arm positions 1 and 2 of part position 1, one
    // part position of arm position 2, calibration points; the tool's probe
    // file: two tip transforms.
    writeWizardFile("parts/01_plate/01_top/top.qini",
        "[PartLocalToArmGlobal111]\r\nTranslationX=1\r\n[PartLocalToArmGlobal112]\r\nTranslationX=1\r\n"
        "[PartLocalToArmGlobal211]\r\nTranslationX=1\r\n[PartCalibrationPoints1]\r\nx0=1\r\n");
    writeWizardFile("tools/01_probeA/probeA.tini",
        "[PositionCapture]\r\nDevice=arm\r\n[ArmLocalTipToActiveLocalCentre1]\r\nRotationAngleX=0\r\n"
        "[ArmLocalTipToActiveLocalCentre2]\r\nRotationAngleX=0\r\n");
    handler().saveSettings(false, false);
    ZENTVQConfigIniFile configuration;
    configuration.load(ZENTString(localFile()));
    // The flag for calibration points expected at the end rests on this, so the test stops here if
    // the configuration read for the local file does not report them.
    ASSERT_TRUE(configuration.getHasPartCalibrationPoints());
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardDeviceIndex, unitPlain, std::int32_t(1))));
    // Positions count from 0, so 1 is the second arm position and, below, the second probe
    // position. Both equal the maxima expected after the load, the highest values that limiting
    // must leave alone.
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardArmPositionIndex, unitPlain, 1u)));
    ASSERT_TRUE(set(ZENTVQSetting(instanceIndex, Handler::wizardProbePositionIndex, unitPlain, 1u)));
    m_commits.clear();
    handler().loadSettings();
    const std::int32_t maximum = Handler::wizardMaximumOffset;
    // Each maximum is a count less one: two arm positions give 1, the single part position of the
    // chosen arm position gives 0, and two tip transforms give 1.
    EXPECT_EQ(1.0, stored(Handler::wizardArmPositionIndex + maximum));
    EXPECT_EQ(0.0, stored(Handler::wizardPartPositionIndex + maximum));
    EXPECT_EQ(1.0, stored(Handler::wizardProbePositionIndex + maximum));
    EXPECT_EQ(1.0, stored(Handler::wizardArmPositionIndex));
    EXPECT_EQ(0.0, stored(Handler::wizardPartPositionIndex));
    EXPECT_EQ(1.0, stored(Handler::wizardProbePositionIndex));
    EXPECT_EQ(1.0, stored(Handler::wizardDoPartCalibrationPointsExistIndex));
    configuration.clear();
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, SavingTheMasterFileNeverChecksTheIniPath)
{
    begin();
    // LdIni must be on for the path check to apply. Together with the foreign PersistArm below it
    // makes a local save fail, so the master save has something to ignore.
    setCScanLdIni(true);
    ASSERT_TRUE(set(textSetting(Handler::sharedPersistArmIndex, "Z:\\elsewhere\\otherTool.ini")));
    handler().saveSettings(true, false);
    EXPECT_TRUE(exists(masterFile()));
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    // The local file is refused with the same settings.
    handler().saveSettings(false, false);
    EXPECT_FALSE(exists(localFile()));
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(toStd(getMessageBoxText(ZENTString("WizardInvalidINIFilePath"))), boxes[0].text);
    // Without LdIni, or with a PersistArm of the local file's stem, it saves.
    ASSERT_TRUE(set(textSetting(Handler::sharedPersistArmIndex, derivedIniOf(localFile()))));
    handler().saveSettings(false, false);
    EXPECT_TRUE(exists(localFile()));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, ASaveRecordsTheSettingsFolderAsAnExportOfTheSameFileDoes)
{
    begin();
    const std::string master = masterFile();
    const std::string folder = master.substr(0, master.rfind('\\'));
    // Emptied before the wizard's save and again before the export, so neither result can be left
    // over from an earlier call.
    ZENTVQSystemInfo::setSettingsFileName(ZENTString());
    handler().saveSettings(true, false);
    ASSERT_TRUE(exists(master));
    const std::string byWizard = toStd(ZENTVQSystemInfo::getSettingsFileName());
    // What is recorded is the folder, without the file name or a closing backslash, although the
    // setter speaks of a file name.
    EXPECT_EQ(folder, byWizard);

    ZENTVQSystemInfo::setSettingsFileName(ZENTString());
    shared().writeFile(0x20, ZENTString(master.c_str()));
    EXPECT_EQ(byWizard, toStd(ZENTVQSystemInfo::getSettingsFileName()));

    // A bare INI name is found beside the settings file last saved, and
    // only there: the folder above it does not count.
    writeWizardFile("tools/01_probeA/beside.ini");
    writeWizardFile("tools/above.ini");
    EXPECT_EQ(folder + "\\beside.ini", handler().getFullIniFilePath("beside.ini"));
    // A name that is not found comes back as it was given, with no folder put before it.
    EXPECT_EQ("above.ini", handler().getFullIniFilePath("above.ini"));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, AskingFirstShowsTheFilesLastFiveElementsAndNoWritesNothing)
{
    begin();
    win::headless::scriptMessageBoxAnswer(win::idNo);
    // The question is asked even though no local file exists yet to be overwritten.
    handler().saveSettings(false, true);
    EXPECT_FALSE(exists(localFile()));
    auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    const std::string file = localFile();
    std::size_t position = std::string::npos;
    // Walks back over five backslashes, each search starting one character before the last hit.
    // The path ends at the backslash before "parts", which substr keeps, so ".." can be put
    // directly in front. The path needs at least five separators.
    for (int i = 0; i < 5; ++i) {
        position = file.rfind('\\', position == std::string::npos ? position : position - 1);
    }
    const std::string shown = ".." + file.substr(position);
    EXPECT_EQ("..\\parts\\01_plate\\01_top\\01_probeA\\probeA.vq2", shown);
    const std::string question = toStd(getMessageBoxText(ZENTString("WizardSureOverwriteSettings")));
    // Builds the expected text by hand: what stands before the first %s, the shortened path, then
    // the rest from two characters on, which skips the directive.
    EXPECT_EQ(
        question.substr(0, question.find("%s")) + shown + question.substr(question.find("%s") + 2), boxes[0].text);
    win::headless::scriptMessageBoxAnswer(win::idYes);
    handler().saveSettings(false, true);
    EXPECT_TRUE(exists(localFile()));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, AQuestionTextIsNeverUsedAsAFormat)
{
    // The configured text replaces the normal question. Only its first %s becomes the path and %%
    // becomes a single %; the second %s, the %n and the %d must appear literally. A printf-style
    // call would look for arguments that were never passed, and %n would even write through one.
    begin("[EnglishMessageBoxText]\r\nWizardSureOverwriteSettings = \"%s%s%n %d 100%%\"\r\n");
    win::headless::scriptMessageBoxAnswer(win::idNo);
    handler().deleteSettings(false);
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(localFile() + "%s%n %d 100%", boxes[0].text);
}

// Calls the static function directly, so no program has to be started and the fixture is not
// needed.
TEST(ZENTVQWizardSettingsHandlerFilesText, OnlyTheFirstStringDirectiveIsSubstituted)
{
    struct Case {
        const char* format;
        const char* shown;
    };
    // In "%d %x %%s %s" the pair %% turns into a plain %, so the s after it is ordinary text and
    // only the last %s takes the name. Other directives pass through, as does a lone % at the end.
    for (const Case& c : { Case { "%s%s%n", "NAME%s%n" }, Case { "Save %s?", "Save NAME?" },
             Case { "%d %x %%s %s", "%d %x %s NAME" }, Case { "none", "none" }, Case { "end %", "end %" } }) {
        EXPECT_EQ(std::string(c.shown), toStd(Handler::substituteText(ZENTString(c.format), ZENTString("NAME"))))
            << c.format;
    }
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, DeletingAsksFirstAndRemovesTheLocalFileOnYes)
{
    begin();
    handler().saveSettings(false, false);
    // The master file is saved as well, to show later that deleting the local file leaves it in
    // place.
    handler().saveSettings(true, false);
    ASSERT_TRUE(exists(localFile()));
    win::headless::scriptMessageBoxAnswer(win::idNo);
    handler().deleteSettings(false);
    EXPECT_TRUE(exists(localFile()));
    const auto asked = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, asked.size());
    // Unlike the question before a save, which shows only the last five elements, this one names
    // the file in full.
    EXPECT_NE(std::string::npos, asked[0].text.find(localFile())) << "the whole path";
    // No answer is scripted this time, yet the file goes: a question without a scripted answer
    // counts as Yes here.
    handler().deleteSettings(false);
    EXPECT_FALSE(exists(localFile()));
    EXPECT_TRUE(exists(masterFile()));
    EXPECT_EQ(1u, win::headless::takeMessageBoxRecords().size());
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, ARemovalThatFailsIsShownAndLogged)
{
    begin();
    // A folder under the settings file's own name makes the removal fail while the path still
    // exists.
    std::filesystem::create_directories(nativeOf(localFile()));
    handler().deleteSettings(false);
    EXPECT_TRUE(exists(localFile()));
    const auto boxes = win::headless::takeMessageBoxRecords();
    // The first box is the question, the second the error, which names the path; the error also
    // goes to the log.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[1].text.find("File error"));
    EXPECT_NE(std::string::npos, boxes[1].text.find(localFile()));
    EXPECT_NE(std::string::npos, readLog().find("File error")) << readLog();
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, TheSelectionLimitsAreTheCountsLessOne)
{
    begin();
    m_commits.clear();
    handler().updateSelectionLimits();
    // Maxima are for selections counted from 0: two parts give 1, while one scan and one tool give
    // 0. Each is kept at the index of its selection plus wizardMaximumOffset.
    EXPECT_EQ(1.0, stored(Handler::wizardPartNumberIndex + Handler::wizardMaximumOffset));
    EXPECT_EQ(0.0, stored(Handler::wizardScanNumberIndex + Handler::wizardMaximumOffset));
    EXPECT_EQ(0.0, stored(Handler::wizardToolNumberIndex + Handler::wizardMaximumOffset));
    EXPECT_TRUE(m_commits.has(Handler::wizardPartNumberIndex + Handler::wizardMaximumOffset));
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, EmptyListsGiveMaximaOf0)
{
    // With empty lists the count less one would be -1, so the limit stops at 0. It is still
    // committed, which is why the list is cleared before the update.
    begin("", false);
    m_commits.clear();
    handler().updateSelectionLimits();
    for (std::int32_t index :
        { Handler::wizardPartNumberIndex, Handler::wizardScanNumberIndex, Handler::wizardToolNumberIndex }) {
        EXPECT_TRUE(m_commits.has(index + Handler::wizardMaximumOffset)) << index;
        EXPECT_EQ(0.0, stored(index + Handler::wizardMaximumOffset)) << index;
    }
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, ToolFileNamesOfTheTree)
{
    begin();
    std::string path;
    // The spec is part:scan:tool, written without the number prefixes of the folders: "plate"
    // finds 01_plate.
    ASSERT_TRUE(handler().getFullToolFileName("plate:top:probeA", path));
    EXPECT_EQ(selection().getSelectedToolINIFileName(), path);
    ASSERT_TRUE(handler().getFullToolFileName("pipe:outer:probeB", path));
    EXPECT_EQ(wizardFolder() + "\\parts\\02_pipe\\01_outer\\01_probeB\\probeB.ini", path);
    // Unknown names, a spec with too few elements and ".." as a scan are all refused. The path
    // still holds probeB.ini when the loop starts, so the empty result shows that a failed lookup
    // clears it.
    for (const char* spec : { "missing:top:probeA", "plate:nowhere:probeA", "plate", "plate:..:probeA" }) {
        EXPECT_FALSE(handler().getFullToolFileName(spec, path)) << spec;
        EXPECT_EQ("", path) << spec;
    }
}

TEST_F(ZENTVQWizardSettingsHandlerFiles, ThePartCreatedAndDomainFlags)
{
    begin();
    // A new handler starts with no part created but with the domain shown, so each flag is
    // switched away from its own default.
    EXPECT_FALSE(handler().getIsPartCreated());
    handler().setIsPartCreated(true);
    EXPECT_TRUE(handler().getIsPartCreated());
    EXPECT_TRUE(handler().getIsDomainShown());
    handler().setIsDomainShown(false);
    EXPECT_FALSE(handler().getIsDomainShown());
}

} // namespace
