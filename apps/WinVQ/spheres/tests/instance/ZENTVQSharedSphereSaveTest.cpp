// The shared settings sphere's saving of a recorded scan and of settings
// files under the name the operator chooses: what each name writes and in
// which order, the waveform file, the refusal of the wizard's folders, file
// errors, the program's version line, and Save on the application bar.
#include "ScanEndTestSupport.h"
#include "SettingsFilesTestSupport.h"

#include "ZENTFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanEndTest;
using namespace SettingsFilesTest;
namespace win = outside::win;
using Content = ZENTVQIFDSerialiserFactory::FileContent;

struct Write {
    std::uint32_t contents;
    std::string path;
};

// Every file the shared sphere writes, in order; a write may be made to
// fail with a file error of a given code, after leaving a file behind as a
// save cut short would.
inline std::vector<Write> writes;
inline int failingCode = 0;
inline bool failingLeavesFile = false;

class SavingSpySphere : public JournaledSharedSphere {
public:
    void writeFile(std::uint32_t contents, const ZENTString& path) override
    {
        writes.push_back({ contents, toStd(path) });
        if (failingCode != 0) {
            if (failingLeavesFile) {
                std::ofstream(outside::path::toNative(toStd(path)).value_or("")) << "cut short";
            }
            throw new ZENTExceptionFileError(path, ZENTFileMode(), ZENTString("Disk full"), failingCode);
        }
        JournaledSharedSphere::writeFile(contents, path);
    }
};

class ZENTVQSharedSphereFilesSave : public ScanFixture {
protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        writes.clear();
        failingCode = 0;
        failingLeavesFile = false;
        win::headless::resetFileDialogs();
    }
    void TearDown() override
    {
        writes.clear();
        failingCode = 0;
        win::headless::resetFileDialogs();
        ZENTVQSystemInfo::setSettingsFileName(ZENTString());
        ScanFixture::TearDown();
    }
    void addLiveRows() override
    {
        m_registry->addName<SavingSpySphere>(
            ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindShared].className);
        moveLastRowToFront(*m_registry);
    }
    void answer(const std::string& folder, const std::string& name)
    {
        win::headless::scriptFileDialogAnswer({ win::idOk, drive(folder), { name }, 0 });
    }
    ::ZENTVQSharedSphere& shared()
    {
        return *dynamic_cast<::ZENTVQSharedSphere*>(live().getSphere(ZENTVQInstanceSphere::kindShared, 0));
    }
    std::string scanPath(const std::string& name) const { return drive("scans") + "\\" + name; }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : win::headless::takeMessageBoxRecords()) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(ZENTVQSharedSphereFilesSave, AnABCScanIsSavedAfterItsCScanCompanionUnderTheChosenName)
{
    SpyInstance& sphere = scanned();
    answer("scans", "blade.abcscan.tif");
    sphere.saveScanFiles(true);
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_FALSE(dialogs[0].request.open);
    // The recorded scan offers both scan types.
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.abcscan.tif"));
    EXPECT_EQ(std::string::npos, dialogs[0].request.filterText.find("*.vq2"));
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0x11u, writes[0].contents);
    EXPECT_EQ(scanPath("blade.cscan.tif"), writes[0].path);
    EXPECT_EQ(0x13u, writes[1].contents);
    EXPECT_EQ(scanPath("blade.abcscan.tif"), writes[1].path);
    // The companion holds the C-scans only, the ABC-scan file the B-scans
    // as well.
    const ReadBack companion = readBack(scanPath("blade.cscan.tif"), 0x2FF);
    ASSERT_TRUE(companion.read);
    EXPECT_NE(0u, companion.cScans);
    EXPECT_EQ(0u, companion.bScans);
    const ReadBack abc = readBack(scanPath("blade.abcscan.tif"), 0x2FF);
    EXPECT_EQ(6u, abc.bScans);
    // The scan is named after the file.
    EXPECT_EQ(ZENTString("blade"), sphere.getGenericDataStore()->getName());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQSharedSphereFilesSave, EachPartOfTheNameAddsItsContentToOneFile)
{
    SpyInstance& sphere = scanned();
    // A colour-map file holds the maps the operator made, not the default.
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    library->newColourMap();
    struct MadeMap {
        ZENTVQProgrammableColourLUTFactorySingleton* library;
        ~MadeMap() { library->deleteColourMap(library->getNumberOfColourMaps() - 1); }
    } madeMap { library };
    struct Case {
        const char* name;
        std::uint32_t contents;
    };
    // Export offers the settings-type files of a set-up with a scan.
    for (const Case& c : { Case { "probe.gat.tcg", 0x88 }, Case { "all.vq2", 0x20 }, Case { "maps.cmapvq2", 0x10 },
             Case { "head.pro", 0x200 }, Case { "plain.cscan.tif", 0x11 } }) {
        SCOPED_TRACE(c.name);
        writes.clear();
        answer("scans", c.name);
        shared().saveFile(std::string(c.name).find(".cscan.") != std::string::npos);
        ASSERT_EQ(1u, writes.size());
        EXPECT_EQ(c.contents, writes[0].contents);
        EXPECT_EQ(scanPath(c.name), writes[0].path);
        EXPECT_TRUE(std::filesystem::exists(native("scans/" + std::string(c.name))));
    }
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_FALSE(dialogs.empty());
    for (const char* mask : { "*.vq2", "*.gat", "*.tcg", "*.pro", "*.cmap.tif" }) {
        EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find(mask)) << mask;
    }
    // A name of no known kind writes nothing.
    writes.clear();
    answer("scans", "notes.txt");
    shared().saveFile(false);
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(std::filesystem::exists(native("scans/notes.txt")));
    (void)sphere;
}

TEST_F(ZENTVQSharedSphereFilesSave, CompanionAndPictureAreNamedOnlyForANameEndingInTheScanSuffix)
{
    scanned();
    answer("scans", "odd.abcscan.tif.old");
    shared().saveFile(true);
    // The one file named is written; no companion is guessed from it.
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x13u, writes[0].contents);
    EXPECT_EQ(scanPath("odd.abcscan.tif.old"), writes[0].path);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(native("scans"))) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ((std::vector<std::string> { "odd.abcscan.tif.old" }), files);
}

TEST_F(ZENTVQSharedSphereFilesSave, AWaveformNameWritesThroughTheWaveformCodecAndAFailureIsShown)
{
    scanned();
    answer("scans", "wave.wfm");
    shared().saveFile(true);
    EXPECT_TRUE(writes.empty());
    EXPECT_GT(std::filesystem::file_size(native("scans/wave.wfm")), 0u);
    EXPECT_TRUE(boxTexts().empty());
    // A folder that is not there.
    answer("missing", "wave.wfm");
    shared().saveFile(true);
    EXPECT_EQ((std::vector<std::string> { "An error has occurred while saving a common file format (.wfm) file)." }),
        boxTexts());
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
}

TEST_F(ZENTVQSharedSphereFilesSave, AScanNameInTheWizardFolderSavesNothingAndWarnsLater)
{
    std::filesystem::create_directories(m_program + "/vq2_settings/tools");
    SpyInstance& sphere = scanned("[Wizard]\r\nIsAvailable = \"true\"\r\n");
    ASSERT_TRUE(sphere.getIsWizardAvailable());
    const std::string folder = outside::path::toDriveForm(m_program + "/VQ2_Settings/tools");
    win::headless::scriptFileDialogAnswer({ win::idOk, folder, { "part.cscan.tif" }, 0 });
    sphere.saveScanFiles(true);
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(std::filesystem::exists(m_program + "/vq2_settings/tools/part.cscan.tif"));
    // Shown from the timer once the save has returned.
    EXPECT_TRUE(boxTexts().empty());
    const std::string warning = toStd(ZENTVQSystemINIFile::getInstance()->getTextString(
        ZENTString("MessageBox"), ZENTString("NoScanFilesInWizardDirectories")));
    std::vector<std::string> shown;
    EXPECT_TRUE(pumpUntil([&] {
        for (const std::string& text : boxTexts()) {
            shown.push_back(text);
        }
        return !shown.empty();
    }));
    EXPECT_EQ((std::vector<std::string> { warning }), shown);
    // Outside the wizard's folder the same name is saved.
    answer("scans", "part.cscan.tif");
    sphere.saveScanFiles(true);
    ASSERT_EQ(1u, writes.size());
    EXPECT_TRUE(std::filesystem::exists(native("scans/part.cscan.tif")));
}

TEST_F(ZENTVQSharedSphereFilesSave, AFullDiskOnTheCompanionRemovesItAndStopsTheSave)
{
    SpyInstance& sphere = scanned();
    failingCode = int(ZENTFile::errorFull);
    failingLeavesFile = true;
    answer("scans", "full.abcscan.tif");
    EXPECT_ZENT_THROW(sphere.saveScanFiles(true), ZENTExceptionFileError);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(scanPath("full.cscan.tif"), writes[0].path);
    EXPECT_FALSE(std::filesystem::exists(native("scans/full.cscan.tif")));
    EXPECT_FALSE(std::filesystem::exists(native("scans/full.abcscan.tif")));
    const auto texts = boxTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(0u, texts[0].find(scanPath("full.cscan.tif") + " could not be written.\nThe disk is full."));
    EXPECT_NE(std::string::npos, texts[0].find("\n\n Deleting file: " + scanPath("full.cscan.tif") + "."));
}

TEST_F(ZENTVQSharedSphereFilesSave, AnExistingFileThatCouldNotBeWrittenIsKept)
{
    SpyInstance& sphere = scanned();
    {
        std::ofstream(native("scans/kept.cscan.tif")) << "an earlier scan";
    }
    failingCode = int(ZENTFile::errorOther);
    answer("scans", "kept.cscan.tif");
    // Replacing it is agreed to first.
    win::headless::scriptMessageBoxAnswer(win::idYes);
    EXPECT_ZENT_THROW(sphere.saveScanFiles(true), ZENTExceptionFileError);
    EXPECT_TRUE(std::filesystem::exists(native("scans/kept.cscan.tif")));
    const auto texts = boxTexts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(scanPath("kept.cscan.tif") + " already exists.\nDo you want to replace it?", texts[0]);
    EXPECT_EQ(0u, texts[1].find(scanPath("kept.cscan.tif") + " could not be written.\nWriting in the folder "));
    EXPECT_EQ(std::string::npos, texts[1].find("Deleting file"));
}

// A write refused at the open (here a folder holds the name, which refuses
// root too, as a read-only folder refuses others) made no file: the box says
// why and speaks of no file deleted, and no removal is tried.
TEST_F(ZENTVQSharedSphereFilesSave, AWriteRefusedAtTheOpenSaysWhyAndDeletesNothing)
{
    SpyInstance& sphere = scanned();
    std::filesystem::create_directories(native("scans/q1.cscan.tif"));
    const std::string log = dataFolderFile("syslog.txt");
    const auto logSize = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
    answer("scans", "q1.cscan.tif");
    EXPECT_ZENT_THROW(sphere.saveScanFiles(true), ZENTExceptionFileError);
    const auto texts = boxTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(0u, texts[0].find(scanPath("q1.cscan.tif") + " could not be written.\nWriting in the folder "))
        << texts[0];
    EXPECT_EQ(std::string::npos, texts[0].find("Deleting")) << texts[0];
    std::ifstream in(log, std::ios::binary);
    const std::string logged(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(std::string::npos, logged.find("could not be written", logSize)) << logged;
    EXPECT_EQ(std::string::npos, logged.find("Remove failure", logSize)) << logged;
    // The log says why in the system's words.
    EXPECT_NE(std::string::npos, logged.find(std::string("Cause='") + std::strerror(EISDIR) + "'", logSize)) << logged;
    EXPECT_EQ(std::string::npos, logged.find("Cause='Unknown'", logSize)) << logged;
    EXPECT_TRUE(std::filesystem::is_directory(native("scans/q1.cscan.tif")));
}

TEST_F(ZENTVQSharedSphereFilesSave, FilesCarryTheProgramsVersionLineAndASettingsFileRecordsItsFolder)
{
    scanned();
    ZENTVQState* app = m_application->getAppSphere()->getState();
    ASSERT_NE(nullptr, app);
    app->setSetting(ZENTVQSetting(1, ZENTVQStoreManager::versionMajorSetting, 1, std::uint32_t(2)));
    app->setSetting(ZENTVQSetting(1, ZENTVQStoreManager::versionBranchSetting, 1, std::uint32_t(1)));
    app->setSetting(ZENTVQSetting(1, ZENTVQStoreManager::versionMinorSetting, 1, std::uint32_t(5)));
    EXPECT_EQ(ZENTString("[M] Vortaq 2 02.01.05"), ZENTVQInstanceSphere::getFileVersionLine());
    ZENTVQSystemInfo::setSettingsFileName(ZENTString());
    answer("scans", "set.vq2");
    shared().saveFile(false);
    const ReadBack back = readBack(scanPath("set.vq2"), 0x2FF);
    ASSERT_TRUE(back.read);
    // The settings directory stamps the line with its own letter.
    EXPECT_EQ("[S] Vortaq 2 02.01.05", back.versionText);
    EXPECT_EQ(ZENTString(drive("scans").c_str()), ZENTVQSystemInfo::getSettingsFileName());
    // Other files leave the settings folder alone.
    answer("scans", "other.gat");
    shared().saveFile(false);
    EXPECT_EQ(ZENTString(drive("scans").c_str()), ZENTVQSystemInfo::getSettingsFileName());
}

// Export of the settings into a folder that does not exist: one box names
// the file and says the folder is missing, the sphere goes on, and the next
// Export to a good folder writes the file.
TEST_F(ZENTVQSharedSphereFilesSave, AnExportToAMissingFolderIsToldOnceAndTheNextOneWrites)
{
    scanned();
    const ZENTVQSetting exportNow(shared().getInstanceSphereIndex(), ::ZENTVQSharedSphere::indexExport, 28, true);
    boxTexts();
    answer("gone", "set.vq2");
    shared().accept(exportNow);
    const std::string missing = drive("gone") + "\\";
    EXPECT_EQ((std::vector<std::string> {
                  missing + "set.vq2 could not be written.\nThe folder " + missing + " does not exist." }),
        boxTexts());
    answer("scans", "set.vq2");
    shared().accept(exportNow);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(readBack(scanPath("set.vq2"), 0x2FF).read);
}

TEST_F(ZENTVQSharedSphereFilesSave, SaveOnTheApplicationBarSavesTheScanUnlessOneIsRunning)
{
    SpyInstance& sphere = scanned();
    ZENTVQState* state = shared().getState();
    state->setSetting(ZENTVQSetting(2, ZENTVQInstanceSphere::indexSharedCScanState, 1, std::int32_t(4)));
    EXPECT_TRUE(m_application->getAppSphere()->save());
    EXPECT_EQ((std::vector<std::string> { "Scanning is in progress.  Stop the scan before saving" }), boxTexts());
    EXPECT_TRUE(win::headless::takeFileDialogRecords().empty());
    EXPECT_TRUE(writes.empty());
    state->setSetting(ZENTVQSetting(2, ZENTVQInstanceSphere::indexSharedCScanState, 1, std::int32_t(0)));
    answer("scans", "saved.abcscan.tif");
    EXPECT_TRUE(m_application->getAppSphere()->save());
    EXPECT_EQ(2u, writes.size());
    EXPECT_TRUE(std::filesystem::exists(native("scans/saved.cscan.tif")));
    EXPECT_TRUE(std::filesystem::exists(native("scans/saved.abcscan.tif")));
    EXPECT_TRUE(boxTexts().empty());
    (void)sphere;
}

// A companion the save would replace is replaced only when the operator
// agrees: No leaves it as it was and the name is asked for again, a second
// name saves there; Yes replaces it.
TEST_F(ZENTVQSharedSphereFilesSave, ACompanionThatExistsIsReplacedOnlyAfterTheOperatorAgrees)
{
    SpyInstance& sphere = scanned();
    {
        std::ofstream(native("scans/bsc1.cscan.tif")) << "an exported view";
    }
    const std::string question = scanPath("bsc1.cscan.tif") + " already exists.\nDo you want to replace it?";
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idNo);
    answer("scans", "other.abcscan.tif");
    sphere.saveScanFiles(true);
    EXPECT_EQ((std::vector<std::string> { question }), boxTexts());
    EXPECT_EQ(2u, win::headless::takeFileDialogRecords().size());
    std::ifstream kept(native("scans/bsc1.cscan.tif"));
    EXPECT_EQ("an exported view", std::string(std::istreambuf_iterator<char>(kept), {}));
    EXPECT_FALSE(std::filesystem::exists(native("scans/bsc1.abcscan.tif")));
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(scanPath("other.cscan.tif"), writes[0].path);
    EXPECT_EQ(scanPath("other.abcscan.tif"), writes[1].path);
    EXPECT_EQ(ZENTString("other"), sphere.getGenericDataStore()->getName());
    EXPECT_FALSE(sphere.getHasUnsavedData());

    // No and then no other name: nothing saved, the scan keeps its name.
    writes.clear();
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idNo);
    sphere.saveScanFiles(true);
    EXPECT_EQ((std::vector<std::string> { question }), boxTexts());
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(ZENTString("other"), sphere.getGenericDataStore()->getName());

    // Yes: replaced.
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idYes);
    sphere.saveScanFiles(true);
    EXPECT_EQ((std::vector<std::string> { question }), boxTexts());
    EXPECT_TRUE(readBack(scanPath("bsc1.cscan.tif"), 0x2FF).read);
    EXPECT_TRUE(std::filesystem::exists(native("scans/bsc1.abcscan.tif")));
}

// A save over a name whose files (the ABC-scan and its C-scan companion)
// are both there asks once, naming both: the file box does not ask on its
// own. No opens the file box again on the refused name and leaves both as
// they were; Yes replaces both. (The picture, a third file where the C-scan
// view saves one, joins the list: the whole program's save test.)
TEST_F(ZENTVQSharedSphereFilesSave, OneQuestionNamesEveryFileTheSaveWouldReplace)
{
    SpyInstance& sphere = scanned();
    const std::vector<std::string> names = { "bsc1.abcscan.tif", "bsc1.cscan.tif" };
    for (const std::string& name : names) {
        std::ofstream(native("scans/" + name)) << "an earlier " << name;
    }
    const std::string question = "These files already exist:\n" + scanPath("bsc1.abcscan.tif") + "\n"
        + scanPath("bsc1.cscan.tif") + "\nDo you want to replace them?";
    win::headless::takeFileDialogRecords();

    // No, and then Cancel in the box that comes again.
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idNo);
    sphere.saveScanFiles(true);
    EXPECT_EQ((std::vector<std::string> { question }), boxTexts());
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(2u, dialogs.size());
    for (const auto& dialog : dialogs) {
        EXPECT_FALSE(dialog.request.open);
        EXPECT_EQ(0u, dialog.request.flags & win::ofnOverwritePrompt);
    }
    // The box comes again on the name refused, in its folder.
    EXPECT_EQ("bsc1.abcscan.tif", dialogs[1].request.fileName);
    EXPECT_EQ(drive("scans") + "\\", dialogs[1].request.initialFolder);
    EXPECT_TRUE(writes.empty());
    for (const std::string& name : names) {
        std::ifstream kept(native("scans/" + name));
        EXPECT_EQ("an earlier " + name, std::string(std::istreambuf_iterator<char>(kept), {}));
    }

    // Yes: both replaced, after the one question.
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idYes);
    sphere.saveScanFiles(true);
    EXPECT_EQ((std::vector<std::string> { question }), boxTexts());
    EXPECT_EQ(1u, win::headless::takeFileDialogRecords().size());
    EXPECT_TRUE(readBack(scanPath("bsc1.cscan.tif"), 0x2FF).read);
    EXPECT_TRUE(readBack(scanPath("bsc1.abcscan.tif"), 0x2FF).read);

    // One file there: the question for one.
    std::filesystem::remove(native("scans/bsc1.cscan.tif"));
    answer("scans", "bsc1.abcscan.tif");
    win::headless::scriptMessageBoxAnswer(win::idYes);
    sphere.saveScanFiles(true);
    EXPECT_EQ(
        (std::vector<std::string> { scanPath("bsc1.abcscan.tif") + " already exists.\nDo you want to replace it?" }),
        boxTexts());
}

// A name longer than the file system takes: one box says so, nothing is
// written, the scan keeps its name and stays unsaved.
TEST_F(ZENTVQSharedSphereFilesSave, ANameTooLongForTheFileSystemIsRefusedInOneBox)
{
    SpyInstance& sphere = scanned();
    const ZENTString before = sphere.getGenericDataStore()->getName();
    std::string accented; // 124 letters of two bytes each: 248 bytes
    for (int i = 0; i < 124; ++i) {
        accented += "\xC3\xA9";
    }
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        { "longer than a name may be", std::string(246, 'a') + ".cscan.tif" },
        { "its ABC-scan name too long", std::string(245, 'b') + ".abcscan.tif" },
        { "a folder part too long", std::string(300, 'c') + "\\x.cscan.tif" },
        { "few letters but many bytes", accented + ".cscan.tif" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer("scans", c.name);
        sphere.saveScanFiles(true);
        const auto texts = boxTexts();
        ASSERT_EQ(1u, texts.size());
        EXPECT_NE(std::string::npos, texts[0].find(" could not be written.\nThe name is too long"));
        EXPECT_TRUE(writes.empty());
        EXPECT_EQ(before, sphere.getGenericDataStore()->getName());
        EXPECT_TRUE(sphere.getHasUnsavedData());
    }
    EXPECT_TRUE(std::filesystem::is_empty(native("scans")));
    // At the limit the name is taken.
    answer("scans", std::string(255 - 10, 'd') + ".cscan.tif");
    sphere.saveScanFiles(true);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(1u, writes.size());
    EXPECT_FALSE(sphere.getHasUnsavedData());
}

// The next scan is named after the last name written: a name refused as too
// long counts for nothing, in this scan or the next.
TEST_F(ZENTVQSharedSphereFilesSave, TheNextScanFollowsTheLastNameWrittenNotARefusedOne)
{
    SpyInstance& sphere = scanned();
    answer("scans", "k10.cscan.tif");
    sphere.saveScanFiles(true);
    answer("scans", std::string(300, 'L') + ".cscan.tif");
    sphere.saveScanFiles(true);
    ASSERT_EQ(1u, boxTexts().size());
    sphere.onScanStateChanged(1);
    ASSERT_TRUE(reachesScanState(2));
    sphere.onScanStateChanged(7);
    ASSERT_TRUE(reachesScanState(0));
    EXPECT_EQ("k11", toStd(sphere.getGenericDataStore()->getName()));
}

// A save that fails part way (the ABC-scan file after its companion) keeps
// the scan's name and leaves it unsaved, so that Close still asks.
TEST_F(ZENTVQSharedSphereFilesSave, ASaveThatFailsPartWayKeepsTheNameAndLeavesTheScanUnsaved)
{
    SpyInstance& sphere = scanned();
    const ZENTString before = sphere.getGenericDataStore()->getName();
    ASSERT_TRUE(sphere.getHasUnsavedData());
    {
        std::filesystem::create_directories(native("scans/half.abcscan.tif"));
    }
    answer("scans", "half.abcscan.tif");
    EXPECT_ZENT_THROW(sphere.saveScanFiles(true), ZENTExceptionFileError);
    EXPECT_TRUE(std::filesystem::exists(native("scans/half.cscan.tif")));
    EXPECT_EQ(1u, boxTexts().size());
    EXPECT_EQ(before, sphere.getGenericDataStore()->getName());
    EXPECT_TRUE(sphere.getHasUnsavedData());
}

} // namespace

} // namespace WINVQ_TEST_FILE
