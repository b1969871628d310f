// The program's file selector through its platform front over the headless
// file dialog: the filters of a type mask and the user's C-scan right (test
// logon file in a program folder of the test's own), the default folders of
// a user INI file in the test's folder, the title texts, the remembered
// filters and the log line of a confirmed choice.
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "LogonTestSupport.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTFileSelectorMFCCore.h"
#include "ZENTINIFile.h"
#include "ZENTLogHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQUserINIFile.h"

#include "OutsidePath.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using LogonTest::builtINIFile;

namespace win = outside::win;
namespace headless = outside::win::headless;
using Front = ZENTFileSelectorMFC<ZENTVQFileSelector>;

// Lets the checks compare and print plain std::string values; toStdString fills its argument
// instead of returning the text.
std::string text(const ZENTString& s)
{
    std::string out;
    s.toStdString(out);
    return out;
}

// Copies the list slot by slot in its order, empty slots included, so comparing the result with a
// vector checks the length and the unused slots at the end as well as the filters.
std::vector<std::string> texts(const ZENTSequence<ZENTString>& list)
{
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        out.push_back(text(list.getAt(i)));
    }
    return out;
}

// The section of the user INI file that holds the default folders. The helpers below write, read
// and look for their keys here, in the live file and in the one on disk.
const ZENTString userDefaults("WinVQUserDefaults");

// Gives each case the state of a newly started program: its own class registry, logon file, system
// INI texts and user INI file, with no remembered names, filters or dialog records. A case then
// logs a user on, makes a selector, scripts the dialog's answer, runs it and looks at the recorded
// request or at what was stored.
class ZENTVQFileSelectorTest : public ZENTSysLogTest {
protected:
    // The members are built before this body runs, so m_scope already points at m_registry while
    // that is empty; the rows added here are what the factory finds from then on.
    ZENTVQFileSelectorTest()
    {
        LogonTest::addLogonRows(m_registry);
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        // Asking the factory for the program's selector gives the platform front around it, so the
        // cases go through the same run and headless dialog code as a caller would.
        m_registry.add<ZENTVQFileSelector, Front>();
    }

    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // A fatal failure inside the helper ends only the helper; this wrapper makes SetUp stop
        // there too.
        ASSERT_NO_FATAL_FAILURE(LogonTest::useTestLogonFile(nativePath("program"), drivePath("program")));
        // Level 6 reaches the file; nobody is logged on automatically.
        useSysLogSection("LogToFile = \"info\"\nLogToDebugger = \"none\"");
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        // The titles that init reads for load and save dialogs. They have to be written after
        // useSysLogSection: a further call of it leaves the system INI file without this section,
        // which the title test uses to make init throw.
        ini->setString(ZENTString("EnglishWindowNamesText"), ZENTString("FileToLoad"), ZENTString("Load title"));
        ini->setString(ZENTString("EnglishWindowNamesText"), ZENTString("FileToSave"), ZENTString("Save title"));
        // Releasing first drops the values an earlier case left in memory. The next getUserINIFile
        // then starts afresh, and the file name points it into the test's folder, where no such
        // file exists yet.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        forgetFrontFilterIndices();
        // The last saved name and the remembered filters live as long as
        // the process: each case starts as a new process would.
        ZENTVQFileSelector::resetForTests();
        // Taking the records empties the list, so lastDialog cannot return a dialog of an earlier
        // case.
        headless::takeFileDialogRecords();
    }

    // Puts the process-wide state back before the base class ends its own part; the user INI file
    // and the logon are dropped so that a later case does not find this one's.
    void TearDown() override
    {
        headless::takeFileDialogRecords();
        forgetFrontFilterIndices();
        ZENTVQFileSelector::resetForTests();
        releaseUserINIFile();
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        ZENTSysLogTest::TearDown();
    }

    // The front keeps one filter index for each dialog type, 0 for load and 1 for save, apart from
    // the pairs of mask and filter that resetForTests clears. Both have to be forgotten for a
    // dialog to open without a preselected filter.
    static void forgetFrontFilterIndices()
    {
        ZENTFileSelectorMFCCore::setFilterIndex(0, ZENTFileSelector::noFilterIndex);
        ZENTFileSelectorMFCCore::setFilterIndex(1, ZENTFileSelector::noFilterIndex);
    }

    // Logs on through the singleton that init asks for the user's rights, so it must come before
    // init. The user's name is added to the message of a failed logon.
    static void logOn(const char* user, const char* password)
    {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        ASSERT_TRUE(logon->checkLogon()) << user;
    }

    // A selector as callers get it: through the class factory.
    static std::unique_ptr<ZENTVQFileSelector> makeSelector(std::uint32_t dialogType, std::uint32_t typeMask)
    {
        std::unique_ptr<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
        // Type and mask are set here but init is left to the caller: directory kind, preset folder
        // and preset name have to be set between the two, because init works out its proposals
        // from them.
        selector->setDialogType(dialogType);
        selector->setFileTypes(typeMask);
        return selector;
    }

    // Takes the records away with it, so each call needs a dialog run since the last one. An empty
    // list fails the test without leaving the function, hence the default record in place of
    // back(), which an empty vector does not allow.
    static win::FileDialogRecord lastDialog()
    {
        const auto records = headless::takeFileDialogRecords();
        EXPECT_FALSE(records.empty());
        return records.empty() ? win::FileDialogRecord {} : records.back();
    }

    // Asks the system class from the factory instead of naming a path, so the expected fallback
    // fits the machine the test runs on.
    static ZENTString documentsFolder()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        return info->getDocumentsFolder();
    }

    // Changes the live user INI file only; savedUserDefault does not see the value until something
    // saves that file.
    static void storeUserDefault(const char* key, const char* value)
    {
        getUserINIFile()->setString(userDefaults, ZENTString(key), ZENTString(value));
    }

    // Reads the live object, where a getter's fallback shows at once. Compare with
    // savedUserDefault, which shows what reached the disk.
    static std::string userDefault(const char* key)
    {
        ZENTString value;
        getUserINIFile()->getString(userDefaults, ZENTString(key), value);
        return text(value);
    }

    // The user INI file as saved on disk.
    std::string savedUserDefault(const char* key) const
    {
        // A separate file object is loaded on each call, so values that are only in the live
        // object cannot be mistaken for saved ones. It is read-only, as the check must not change
        // what it looks at.
        ZENTINIFile saved;
        saved.setFileName(ZENTString(drivePath("WinVQUser.ini")));
        saved.setIsReadOnly(true);
        // A file that does not load and a key that is absent give the same marker, which differs
        // from the empty text of a key stored without a value.
        if (!saved.load() || !saved.getIsKeyPresent(userDefaults, ZENTString(key))) {
            return "<missing>";
        }
        ZENTString value;
        saved.getString(userDefaults, ZENTString(key), value);
        return text(value);
    }

    // A folder of the test's own, made; its drive form.
    std::string makeFolder(const char* name) const
    {
        // A folder that exists already is no error here. The native form goes to the standard
        // library and the drive form to the selector; both name the same folder.
        std::filesystem::create_directories(nativePath(name));
        return drivePath(name);
    }

    // One confirmed choice of the headless dialog, of the scan kind.
    static void choose(std::uint32_t dialogType, const std::string& folder, const char* name)
    {
        auto selector = makeSelector(dialogType, 0x1);
        selector->init();
        // The answer holds the button, the folder, the chosen names and the filter the user ends
        // on. Filters count from 1: with mask 0x7 and all rights, 3 is the C-scan filter, after
        // the combined and the ABC-scan ones.
        win::headless::scriptFileDialogAnswer({ win::idOk, folder, { name }, 1 });
        selector->run();
        // The choice is finished when the selector is destroyed on return, so callers look at the
        // stored folder after this function and not from within it.
        ASSERT_TRUE(selector->getIsOK());
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    // Declared after m_registry because it holds its address: members are destroyed in reverse
    // order, so the scope ends while the registry still exists.
    WinVQTest::ScopedRegistry m_scope { &m_registry };
};

TEST_F(ZENTVQFileSelectorTest, TheTypeMaskOffersItsFiltersInTheirOrder)
{
    logOn("Operator", "operator pass");
    // In these cases the lists have three slots more than the number of the highest set bit, with
    // the unused ones empty at the end: 0x2 (bit 1) gives 4, 0x7 (bit 2) gives 5, 0x100 (bit 8)
    // gives 11 and 0x10000 (bit 16) gives 19. A mask with scan bits also gets one waveform entry,
    // and 0x7 starts with a filter combining its three scan types. 0x100 offers nothing at all, so
    // its slots are all empty.
    const struct {
        std::uint32_t mask;
        std::vector<std::string> masks;
        std::vector<std::string> descriptions;
    } cases[] = {
        { 0x7, { "*.abcscan.tif; *.cscan.tif; *.tscan.tif", "*.abcscan.tif", "*.cscan.tif", "*.tscan.tif", "*.wfm" },
            { "Vortaq TIFF files", "Vortaq ABC-Scan TIFF files (*.abcscan.tif)",
                "Vortaq C-Scan TIFF files (*.cscan.tif)", "Vortaq T-Scan TIFF files (*.tscan.tif)",
                "Common File Format WFM files (*.wfm)" } },
        { 0x2, { "*.abcscan.tif", "*.wfm", "", "" },
            { "Vortaq ABC-Scan TIFF files (*.abcscan.tif)", "Common File Format WFM files (*.wfm)", "", "" } },
        { 0x100, std::vector<std::string>(11), std::vector<std::string>(11) },
        // Settings come first, whatever the bits' order.
        { 0x1020, { "*.vq2", "*.csv", "", "", "", "", "", "", "", "", "", "", "", "", "" },
            { "Vortaq Setting files (*.vq2)", "Excel Comma Separated Values file (*.csv)", "", "", "", "", "", "", "",
                "", "", "", "", "", "" } },
        { 0x10000, { "*.defect.cscan.tif", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "" },
            { "Vortaq Defect C-Scan TIFF files (*.defect.cscan.tif)", "", "", "", "", "", "", "", "", "", "", "", "",
                "", "", "", "", "", "" } },
    };
    for (const auto& c : cases) {
        auto selector = makeSelector(ZENTFileSelector::dialogTypeLoad, c.mask);
        selector->init();
        EXPECT_EQ(texts(selector->getMasks()), c.masks) << std::hex << c.mask;
        EXPECT_EQ(texts(selector->getDescriptions()), c.descriptions) << std::hex << c.mask;
        selector->run(); // the empty script cancels
        const std::string filterText = lastDialog().request.filterText;
        // The mask 0x100 offers no filter, so there is no first pair to look for. For the others
        // the dialog's text is description, bar, mask, bar for each filter, closed by one more
        // bar; finding the first pair at position 0 shows that nothing comes before it.
        if (!c.masks[0].empty()) {
            EXPECT_EQ(filterText.find(c.descriptions[0] + "|" + c.masks[0] + "|"), 0u) << filterText;
            // Fatal, since size() - 2 would wrap around on a shorter text.
            ASSERT_GE(filterText.size(), 2u);
            EXPECT_EQ(filterText.substr(filterText.size() - 2), "||") << filterText;
        }
    }
    auto none = makeSelector(ZENTFileSelector::dialogTypeLoad, 0);
    // init refuses the empty mask before it touches the lists, which is why the size is still the
    // 1 of a new selector.
    EXPECT_ZENT_THROW(none->init(), ZENTExceptionFileSelectorNoMask);
    EXPECT_EQ(none->getMasks().getSize(), 1u); // as constructed: nothing changed
}

TEST_F(ZENTVQFileSelectorTest, AUserDeniedCScanFilesSeesThemOnlyInTheCombinedFilter)
{
    // The right governs the C-scan files' own entry and not the combined filter, which still names
    // *.cscan.tif.
    logOn("Trainee", "trainee pass"); // "CScan" denied (kind 1)
    auto all = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x7);
    all->init();
    // The entries after the missing one move up and the list keeps the five slots of mask 0x7,
    // with the empty one at the end: its length follows the mask, not the rights.
    EXPECT_EQ(texts(all->getMasks()),
        (std::vector<std::string> {
            "*.abcscan.tif; *.cscan.tif; *.tscan.tif", "*.abcscan.tif", "*.tscan.tif", "*.wfm", "" }));
    auto cscanOnly = makeSelector(ZENTFileSelector::dialogTypeSave, 0x1);
    cscanOnly->init();
    // With the single type denied nothing is left to offer, not even the waveform entry that goes
    // with a scan type; the three slots of mask 0x1 are all empty.
    EXPECT_EQ(texts(cscanOnly->getMasks()), (std::vector<std::string> { "", "", "" }));

    // Nobody logged on: every listed entry is invisible.
    releaseLogonSingleton();
    auto nobody = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x1);
    nobody->init();
    EXPECT_EQ(text(nobody->getMasks().getAt(0)), "");

    // The right is asked again at each init: the same mask offers the C-scan entry once a user who
    // has the right is logged on.
    logOn("Operator", "operator pass");
    auto allowed = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x1);
    allowed->init();
    EXPECT_EQ(text(allowed->getMasks().getAt(0)), "*.cscan.tif");
}

TEST_F(ZENTVQFileSelectorTest, TheScanFolderIsTakenWithADriveOrAShareElseTheDocumentsFolder)
{
    const std::string documents = text(documentsFolder());
    ASSERT_FALSE(documents.empty());
    // A stored folder counts when it begins with a drive letter, colon and backslash, or with the
    // two backslashes of a share; it need not exist. A relative name, an empty value, a single
    // leading backslash and a digit in place of the drive letter all lead to the documents folder.
    const struct {
        const char* stored; // null: no key
        std::string expected;
    } cases[] = {
        { "c:\\data", "c:\\data" },
        { "D:\\scans", "D:\\scans" },
        { "\\\\server\\share", "\\\\server\\share" },
        { "Z:\\tmp\\scans", "Z:\\tmp\\scans" },
        { "scans", documents },
        { "", documents },
        { "\\single", documents },
        { "1:\\data", documents },
        { nullptr, documents },
    };
    // One selector serves all rows, so the getter has to read the INI file on each call; a folder
    // kept from the row before would fail the next one.
    Front selector;
    for (const auto& c : cases) {
        // Starts each row with an empty file. Otherwise the last row, which stores nothing, would
        // find the value of the row before it.
        releaseUserINIFile();
        if (c.stored != nullptr) {
            storeUserDefault("DefaultScanDirectory", c.stored);
        }
        EXPECT_EQ(text(selector.getDefaultScanDirectory()), c.expected) << (c.stored ? c.stored : "no key");
        // A fallback is also what the user INI file now holds.
        EXPECT_EQ(userDefault("DefaultScanDirectory"), c.expected);
    }
}

// Counts the exceptions made while it lives: every exception made with a
// text hands its entry to the exception hook.
class ExceptionCounter {
public:
    // Remembers the hook it replaces and sets the count to 0. Counters must not overlap, as they
    // share one count: a second one made while the first lives would reset it.
    ExceptionCounter()
        : m_previous(ZENTLogHook::getExceptionEntryHook())
    {
        made() = 0;
        // The lambda captures nothing, so it has no object to count in and goes through the static
        // made() instead.
        ZENTLogHook::setExceptionEntryHook([](const char16_t*) { ++made(); });
    }
    ~ExceptionCounter() { ZENTLogHook::setExceptionEntryHook(m_previous); }
    // A copy would put the previous hook back a second time, perhaps over one set in between.
    ExceptionCounter(const ExceptionCounter&) = delete;
    ExceptionCounter& operator=(const ExceptionCounter&) = delete;
    // The count lives in the function, so the class needs no separate definition of a static
    // member.
    static int& made()
    {
        static int count = 0;
        return count;
    }

private:
    ZENTLogHook::Hook m_previous;
};

// A first run has no user INI file, then one without the section or with
// other keys only: the folders fall back without an exception made (so
// without an error in the log), and the fallback is what the file then
// holds. A value that is there and wrong is still an exception.
TEST_F(ZENTVQFileSelectorTest, AFirstRunsMissingSectionOrKeyFallsBackWithoutAnException)
{
    const std::string documents = text(documentsFolder());
    // The case stands for a first run only if no user INI file is on disk; SetUp gave the live
    // object a name and wrote nothing.
    ASSERT_FALSE(std::filesystem::exists(nativePath("WinVQUser.ini")));
    const struct {
        const char* name;
        const char* otherKey; // null: the section is missing
    } cases[] = { { "no section", nullptr }, { "other keys only", "DefaultIniFileDirectory" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        if (c.otherKey != nullptr) {
            // Storing another key is what brings the section into being without the folders' own
            // keys; the assertion below confirms that each row really starts in the state it
            // names.
            storeUserDefault(c.otherKey, "D:\\elsewhere");
        }
        ASSERT_EQ(getUserINIFile()->getIsSectionPresent(userDefaults), c.otherKey != nullptr);
        Front selector;
        // Made after the set-up, so only exceptions from the two getters are counted. In the row
        // without a section the scan getter's stored fallback creates it, so the settings getter
        // then meets a section that lacks its key.
        ExceptionCounter counter;
        EXPECT_EQ(text(selector.getDefaultScanDirectory()), documents);
        EXPECT_EQ(text(selector.getDefaultSettingsFileDirectory()), "C:\\");
        EXPECT_EQ(ExceptionCounter::made(), 0);
        EXPECT_EQ(userDefault("DefaultScanDirectory"), documents);
        EXPECT_EQ(userDefault("DefaultSettingsFileDirectory"), "C:\\");
    }
    // The counter sees the exception a stored folder that is no absolute
    // path makes.
    storeUserDefault("DefaultScanDirectory", "scans");
    Front selector;
    // The loop's counters are gone by now, so this one starts at 0 and owns the hook alone. Its
    // count of 1 also gives the zeros above their worth: a hook that never ran would have shown 0
    // as well.
    ExceptionCounter counter;
    EXPECT_EQ(text(selector.getDefaultScanDirectory()), documents);
    EXPECT_EQ(ExceptionCounter::made(), 1);
}

TEST_F(ZENTVQFileSelectorTest, TheINIAndSettingsFoldersTakeAnyValueElseTheirFallbacks)
{
    // Nothing is stored yet, so both getters answer with their fixed fallbacks and put them into
    // the live file, as the scan getter does with the documents folder.
    Front selector;
    EXPECT_EQ(text(selector.getDefaultIniFileDirectory()), "C:\\quads");
    EXPECT_EQ(text(selector.getDefaultSettingsFileDirectory()), "C:\\");
    EXPECT_EQ(userDefault("DefaultIniFileDirectory"), "C:\\quads");
    EXPECT_EQ(userDefault("DefaultSettingsFileDirectory"), "C:\\");
    // Only in memory until a confirmed choice saves the file.
    EXPECT_EQ(savedUserDefault("DefaultIniFileDirectory"), "<missing>");

    storeUserDefault("DefaultIniFileDirectory", "meshes");
    storeUserDefault("DefaultSettingsFileDirectory", "E:\\settings");
    // A relative name comes back as it is, where getDefaultScanDirectory would refuse it and fall
    // back.
    EXPECT_EQ(text(selector.getDefaultIniFileDirectory()), "meshes");
    EXPECT_EQ(text(selector.getDefaultSettingsFileDirectory()), "E:\\settings");
}

TEST_F(ZENTVQFileSelectorTest, InitProposesTheFolderAndNameOfItsKindAndTheTitle)
{
    logOn("Operator", "operator pass");
    // The folders have to exist: init does not propose a remembered folder that is gone but opens
    // the documents folder.
    const std::string scans = makeFolder("scans");
    const std::string meshes = makeFolder("meshes");
    const std::string settings = makeFolder("settings");
    storeUserDefault("DefaultScanDirectory", scans.c_str());
    storeUserDefault("DefaultIniFileDirectory", meshes.c_str());
    storeUserDefault("DefaultSettingsFileDirectory", settings.c_str());
    // A preset folder or name wins over the stored folder and the built-in name, each on its own:
    // the second row presets only the name and still opens in the scan folder. Without a preset
    // name the scan kind proposes "scan" and the two other kinds an empty name.
    const struct {
        std::uint32_t dialogType;
        std::uint32_t kind;
        const char* presetFolder; // null: none
        const char* presetName;
        std::string folder;
        const char* name;
        const char* title;
        bool open;
    } cases[] = {
        { 0, ZENTVQFileSelector::directoryScan, nullptr, nullptr, scans, "scan", "Load title", true },
        { 1, ZENTVQFileSelector::directoryScan, nullptr, "part12", scans, "part12", "Save title", false },
        { 1, 7, "C:\\mine", nullptr, "C:\\mine", "scan", "Save title", false }, // any other kind is the scan kind
        { 0, ZENTVQFileSelector::directoryINIFile, nullptr, nullptr, meshes, "", "Load title", true },
        { 1, ZENTVQFileSelector::directorySettingsFile, nullptr, nullptr, settings, "", "Save title", false },
        { 0, ZENTVQFileSelector::directorySettingsFile, "C:\\mine", "a.vq2", "C:\\mine", "a.vq2", "Load title", true },
    };
    for (const auto& c : cases) {
        // The same settings mask is used for all rows, so differences in folder and name can come
        // only from the directory kind and the presets.
        auto selector = makeSelector(c.dialogType, 0x20);
        selector->setDefaultDirectoryType(c.kind);
        // Set before init on purpose: the title from the system INI file must replace it.
        selector->setTitle(ZENTString("replaced by init"));
        if (c.presetFolder != nullptr) {
            selector->setInitialDirectory(ZENTString(c.presetFolder));
        }
        if (c.presetName != nullptr) {
            selector->setInitialFileName(ZENTString(c.presetName));
        }
        selector->init();
        // No answer is scripted, so the dialog is cancelled, but its request is recorded all the
        // same.
        selector->run();
        const win::FileDialogRequest r = lastDialog().request;
        EXPECT_EQ(r.initialFolder, c.folder) << c.kind;
        EXPECT_EQ(r.fileName, c.name) << c.kind;
        EXPECT_EQ(r.title, c.title) << c.kind;
        EXPECT_EQ(r.open, c.open);
        EXPECT_EQ(r.defaultExtension, ""); // the selector sets none
    }

    // Without its title text, init leaves as the INI file's exception.
    useSysLogSection("LogToFile = \"info\"\nLogToDebugger = \"none\"");
    // The call above left the system INI file without the title section written in SetUp. Making
    // the selector still works, as the title is not read until init.
    auto untitled = makeSelector(0, 0x20);
    EXPECT_ZENT_THROW(untitled->init(), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTVQFileSelectorTest, AConfirmedSaveIsRememberedStoredAndLogged)
{
    logOn("Operator", "operator pass");
    // A value other than the folder chosen below, so the later check shows that the confirmed
    // choice replaced it.
    storeUserDefault("DefaultScanDirectory", "D:\\scans");
    const std::string folder = makeFolder("scans");
    {
        auto save = makeSelector(ZENTFileSelector::dialogTypeSave, 0x7);
        save->init();
        headless::takeFileDialogRecords();
        // The user switches to the third filter of mask 0x7, the C-scan one. The same 3 is
        // expected as the remembered index and gives the description in the log line.
        win::headless::scriptFileDialogAnswer({ win::idOk, folder, { "run7.cscan.tif" }, 3 });
        save->run();
        ASSERT_TRUE(save->getIsOK());
    } // destroying it finishes the choice
    // The name counts once the file is written.
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "");
    // No dialog runs between the two checks: the name from the confirmed save is held back and
    // looked up on disk when it is asked for.
    std::ofstream(nativePath("scans/run7.cscan.tif")) << "scan";
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "run7.cscan.tif");
    // The folder is stored with a backslash at its end, which the dialogs and checks that follow
    // take as part of the value.
    EXPECT_EQ(savedUserDefault("DefaultScanDirectory"), folder + "\\");
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(1, 0x7, nullptr), 3u);
    // Load and save keep separate tables, so the save of this mask leaves nothing for a load.
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x7, nullptr), ZENTFileSelector::noFilterIndex);

    // The next save dialog of the mask preselects it and opens in the folder.
    auto next = makeSelector(ZENTFileSelector::dialogTypeSave, 0x7);
    next->init();
    next->run(); // cancelled
    const win::FileDialogRequest nextRequest = lastDialog().request;
    EXPECT_EQ(nextRequest.filterIndex, 3u);
    EXPECT_EQ(nextRequest.initialFolder, folder + "\\");
    // Destroys the cancelled selector before the load dialog is made, so that its end cannot fall
    // into the next step.
    next.reset();
    // A load dialog of the same mask remembers nothing.
    auto load = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x7);
    load->init();
    load->run();
    // Index 0 asks the dialog to preselect nothing; the front turns the missing filter index into
    // it.
    EXPECT_EQ(lastDialog().request.filterIndex, 0u);
    load.reset();

    // deleteLog ends the log object, not its file: readLog still finds the lines afterwards.
    deleteLog();
    const std::string log = readLog();
    EXPECT_NE(log.find("File run7.cscan.tif selected for saving. Active file filter: Vortaq C-Scan TIFF files "
                       "(*.cscan.tif)."),
        std::string::npos)
        << log;
}

TEST_F(ZENTVQFileSelectorTest, ACancelledDialogChangesNothing)
{
    logOn("Operator", "operator pass");
    const std::string kept = makeFolder("kept");
    makeFolder("meshes");
    // A load moves the stored folder only when the chosen file exists, so the file is needed for
    // the confirmed load at the end.
    std::ofstream(nativePath("meshes/part.ini")) << "[Part]\n";
    {
        // First a confirmed save, to have a folder, a filter and a name that the cancelled dialog
        // could spoil.
        auto save = makeSelector(ZENTFileSelector::dialogTypeSave, 0x1000);
        save->init();
        win::headless::scriptFileDialogAnswer({ win::idOk, kept, { "first.csv" }, 1 });
        save->run();
    }
    std::ofstream(nativePath("kept/first.csv")) << "1,2\n";
    ASSERT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "first.csv");
    {
        auto save = makeSelector(ZENTFileSelector::dialogTypeSave, 0x1000);
        save->init();
        // Folder, name and filter all differ from the confirmed ones, so a cancel that let any of
        // them through would show in the checks below.
        win::headless::scriptFileDialogAnswer({ win::idCancel, drivePath("other"), { "second.csv" }, 2 });
        save->run();
        EXPECT_FALSE(save->getIsOK());
        EXPECT_EQ(text(save->getInitialDirectory()), kept + "\\");
    }
    // The filter is still the confirmed 1 and not the 2 of the cancelled dialog.
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(1, 0x1000, nullptr), 1u);
    EXPECT_EQ(savedUserDefault("DefaultScanDirectory"), kept + "\\");
    EXPECT_EQ(userDefault("DefaultScanDirectory"), kept + "\\");
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "first.csv");

    // A confirmed load stores its folder under its kind's key, and keeps the
    // last saved name.
    {
        auto load = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x800);
        // The directory kind picks the key that is stored, not the file type: without this call
        // the folder would go to the scan key.
        load->setDefaultDirectoryType(ZENTVQFileSelector::directoryINIFile);
        load->init();
        // Filter 0 means the user did not switch; the first filter stays active, and its
        // description stands in the log line.
        win::headless::scriptFileDialogAnswer({ win::idOk, drivePath("meshes"), { "part.ini" }, 0 });
        load->run();
    }
    EXPECT_EQ(savedUserDefault("DefaultIniFileDirectory"), drivePath("meshes") + "\\");
    EXPECT_EQ(savedUserDefault("DefaultScanDirectory"), kept + "\\");
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "first.csv");
    deleteLog();
    EXPECT_NE(readLog().find("File part.ini selected for loading. Active file filter: Hand Written INI file (*.ini)."),
        std::string::npos);
}

// A name whose file was never written (refused as too long, or a write that
// failed) is not the last saved name: the next scan is not named after it.
TEST_F(ZENTVQFileSelectorTest, OnlyANameWhoseFileWasWrittenIsTheLastSavedName)
{
    logOn("Operator", "operator pass");
    const std::string scans = makeFolder("scans");
    // The selector is destroyed when the lambda returns, which finishes the choice. No file is
    // written here: the cases do that themselves, or leave it out.
    const auto save = [&](const std::string& name) {
        auto selector = makeSelector(ZENTFileSelector::dialogTypeSave, 0x1);
        selector->init();
        win::headless::scriptFileDialogAnswer({ win::idOk, scans, { name }, 0 });
        selector->run();
        ASSERT_TRUE(selector->getIsOK());
    };
    save("k10.cscan.tif");
    std::ofstream(nativePath("scans/k10.cscan.tif")) << "scan";
    // 300 letters and the 10 of the ending make a name of 310 characters, more than usual file
    // systems take. It is confirmed in the dialog but never becomes a file.
    save(std::string(300, 'L') + ".cscan.tif");
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "k10.cscan.tif");
    // The confirmed k11 does not push out k10 while its file is missing. Writing the file
    // afterwards is enough to make it the last name, without another dialog.
    save("k11.cscan.tif");
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "k10.cscan.tif");
    std::ofstream(nativePath("scans/k11.cscan.tif")) << "scan";
    EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), "k11.cscan.tif");
}

// Only a folder that is there is remembered: an Open of a name that does not
// exist, or a choice in a folder that does not, leaves the stored folder as
// it was; a file that exists, or a save into a folder that does, moves it.
TEST_F(ZENTVQFileSelectorTest, OnlyAFolderThatIsThereIsRemembered)
{
    logOn("Operator", "operator pass");
    const std::string first = makeFolder("first");
    const std::string second = makeFolder("second");
    // The one scan file in this case; the save into the first folder below needs just the folder,
    // not a file.
    std::ofstream(nativePath("second/run.cscan.tif")) << "x";
    choose(ZENTFileSelector::dialogTypeSave, first, "run.cscan.tif");
    ASSERT_EQ(savedUserDefault("DefaultScanDirectory"), first + "\\");
    // The rows build on each other: the first three must leave the folder of the save above, the
    // fourth moves it to the second folder and the fifth moves it back, so that each move shows as
    // a change.
    const struct {
        const char* what;
        std::uint32_t dialogType;
        std::string folder;
        const char* name;
        std::string remembered;
    } cases[] = {
        { "open of a missing name", ZENTFileSelector::dialogTypeLoad, second, "missing.cscan.tif", first + "\\" },
        { "open in a missing folder", ZENTFileSelector::dialogTypeLoad, drivePath("gone"), "run.cscan.tif",
            first + "\\" },
        { "save in a missing folder", ZENTFileSelector::dialogTypeSave, drivePath("gone"), "new.cscan.tif",
            first + "\\" },
        { "open of a file that is there", ZENTFileSelector::dialogTypeLoad, second, "run.cscan.tif", second + "\\" },
        { "save in a folder that is there", ZENTFileSelector::dialogTypeSave, first, "new.cscan.tif", first + "\\" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has finished the choice by the time it returns, so both the saved and the live value can
        // be compared at once.
        choose(c.dialogType, c.folder, c.name);
        EXPECT_EQ(savedUserDefault("DefaultScanDirectory"), c.remembered);
        EXPECT_EQ(userDefault("DefaultScanDirectory"), c.remembered);
    }
}

// An image export named into a folder that is there but takes no files
// (the system's /proc, which refuses them to every user): the write fails,
// and the scan folder stays the one remembered before, in memory and on
// disk, so the next dialogs open there and the next scan's disk check asks
// that folder's volume, whose room is known.
TEST_F(ZENTVQFileSelectorTest, AFailedSaveIntoAFolderThatIsThereLeavesTheScanFolder)
{
    logOn("Operator", "operator pass");
    const std::string scans = makeFolder("scans");
    choose(ZENTFileSelector::dialogTypeSave, scans, "run.cscan.tif");
    ASSERT_EQ(savedUserDefault("DefaultScanDirectory"), scans + "\\");

    // Declared outside the block so that the messages after it can still name the path.
    std::string refused;
    {
        auto selector = makeSelector(ZENTFileSelector::dialogTypeSave, ZENTVQFileSelector::typeBMP);
        selector->init();
        win::headless::scriptFileDialogAnswer({ win::idOk, "Z:\\proc", { "img.bmp" }, 1 });
        selector->run();
        ASSERT_TRUE(selector->getIsOK());
        refused = text(selector->getPathName());
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        // The write is tried while the selector lives, so the failure comes before its destructor
        // finishes the choice. The assertion guards the premise: if the open worked, the checks
        // below would prove nothing.
        ASSERT_NE(file->tryOpen(selector->getPathName(), ZENTFileMode(true, false)), ZENTFile::errorNone) << refused;
    }
    EXPECT_EQ(savedUserDefault("DefaultScanDirectory"), scans + "\\") << refused;
    EXPECT_EQ(userDefault("DefaultScanDirectory"), scans + "\\") << refused;
    auto next = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x1);
    // The getter, the next dialog and the disk check all have to agree on the old folder, as they
    // start from the same stored value.
    EXPECT_EQ(text(next->getDefaultScanDirectory()), scans + "\\");
    next->init();
    next->run(); // cancelled
    EXPECT_EQ(lastDialog().request.initialFolder, scans + "\\");
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const std::uint64_t free = info->getDiskFreeSpace(next->getDefaultScanDirectory());
    EXPECT_GT(free, 0u);
    // Unknown free space has a value of its own, which would pass the test for more than 0.
    EXPECT_NE(free, ZENTSystemInfo::diskFreeSpaceUnknown);
}

// A remembered folder that has gone since is no place to open in: the
// dialog opens on the documents folder; a folder the caller sets stays.
TEST_F(ZENTVQFileSelectorTest, ARememberedFolderThatHasGoneOpensTheDocumentsFolder)
{
    logOn("Operator", "operator pass");
    const std::string documents = text(documentsFolder());
    const std::string there = makeFolder("there");
    // Each kind reads its own key, so the rule has to hold for all three; a key that does not
    // match its kind would leave the stored folder unread.
    const struct {
        std::uint32_t kind;
        const char* key;
    } kinds[] = { { ZENTVQFileSelector::directoryScan, "DefaultScanDirectory" },
        { ZENTVQFileSelector::directoryINIFile, "DefaultIniFileDirectory" },
        { ZENTVQFileSelector::directorySettingsFile, "DefaultSettingsFileDirectory" } };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.key);
        // Each kind is tried with a folder that was never made and with one that exists. The
        // second shows that the documents folder is chosen because the first is gone, not
        // regardless of the stored value.
        for (const auto& [stored, expected] : { std::pair { drivePath("gone"), documents }, { there, there } }) {
            storeUserDefault(k.key, stored.c_str());
            auto selector = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x1);
            selector->setDefaultDirectoryType(k.kind);
            selector->init();
            selector->run(); // cancelled
            // The existing folder is passed on as stored, here without a backslash at its end,
            // since the test and not a confirmed choice wrote it.
            EXPECT_EQ(lastDialog().request.initialFolder, expected);
        }
    }
}

TEST_F(ZENTVQFileSelectorTest, ABareNameInAScanSaveBecomesAFileOfTheChosenType)
{
    logOn("Operator", "operator pass");
    // Only the path: the folder is made after the first choice, so completing the name does not
    // need it to exist.
    const std::string scans = drivePath("scans");
    // After a scan the save offers the ABC-scan (first), C-scan and waveform files.
    const struct {
        // Counts from 1 in the list ABC-scan, C-scan, waveform; 0 leaves the first one active.
        // That row runs first, before a confirmed switch for mask 0x3 could be remembered and
        // preselected.
        std::uint32_t switchedTo;
        const char* chosen;
        const char* filter;
    } cases[] = {
        { 0, "scan001.abcscan.tif", "Vortaq ABC-Scan TIFF files (*.abcscan.tif)" },
        { 2, "scan001.cscan.tif", "Vortaq C-Scan TIFF files (*.cscan.tif)" },
        { 3, "scan001.wfm", "Common File Format WFM files (*.wfm)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        forgetFrontFilterIndices();
        {
            auto save = makeSelector(ZENTFileSelector::dialogTypeSave, 0x3);
            save->init();
            ASSERT_EQ(texts(save->getMasks())[0], "*.abcscan.tif");
            win::headless::scriptFileDialogAnswer({ win::idOk, scans, { "scan001" }, c.switchedTo });
            save->run();
            ASSERT_TRUE(save->getIsOK());
            // The ending is already on the name while the selector lives, so a caller that writes
            // the file uses the completed name. "scan001" with filter 2 becomes
            // "scan001.cscan.tif".
            EXPECT_EQ(text(save->getFileName()), c.chosen);
            EXPECT_EQ(text(save->getPathName()), scans + "\\" + c.chosen);
            EXPECT_EQ(text(save->getFolder()), scans + "\\");
        }
        std::filesystem::create_directories(nativePath("scans"));
        // getLastSavedFileName looks for the file, so it has to be written under the completed
        // name.
        std::ofstream(nativePath("scans/" + std::string(c.chosen))) << "scan";
        EXPECT_EQ(text(ZENTVQFileSelector::getLastSavedFileName()), c.chosen);
        deleteLog();
        const std::string line
            = std::string("File ") + c.chosen + " selected for saving. Active file filter: " + c.filter + ".";
        EXPECT_NE(readLog().find(line), std::string::npos) << readLog();
    }
}

TEST_F(ZENTVQFileSelectorTest, RememberedPairsGrowAndBelongToTheirDialogType)
{
    // The tables are process-wide: use masks no other test confirms.
    std::uint32_t before = 0;
    ASSERT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x40000000, &before), ZENTFileSelector::noFilterIndex);
    // When a mask is not found, the position is that of the last entry, so one more is the number
    // of entries. Working from this count keeps the case independent of what the table holds at
    // the start.
    const std::uint32_t countBefore = before + 1;
    // The masks run from 0x100000 to 0x10000000 with filters 10 to 18; 0x40000000, used for the
    // searches that must fail, is not among them.
    for (std::uint32_t i = 0; i < 9; ++i) {
        ZENTVQFileSelector::addRememberedFilterIndex(0, 0x100000u << i, 10 + i);
    }
    for (std::uint32_t i = 0; i < 9; ++i) {
        std::uint32_t position = 0;
        EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x100000u << i, &position), 10 + i);
        // Pairs are appended, so the position follows the order of adding.
        EXPECT_EQ(position, countBefore + i);
    }
    std::uint32_t none = 0;
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x40000000, &none), ZENTFileSelector::noFilterIndex);
    // The failed search now reports the ninth new entry, the last one.
    EXPECT_EQ(none, countBefore + 9 - 1);
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(1, 0x100000, nullptr), ZENTFileSelector::noFilterIndex);

    // Takes a position in the table and not a mask: countBefore + 4 is the fifth pair, whose mask
    // is 0x100000 << 4 = 0x1000000, and its filter goes from 14 to 2.
    ZENTVQFileSelector::setRememberedFilterIndex(0, countBefore + 4, 2);
    EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x1000000, nullptr), 2u);
    EXPECT_ZENT_THROW(ZENTVQFileSelector::setRememberedFilterIndex(0, 1000000, 2), ZENTExceptionSequenceInvalidIndex);

    // Types 0 (load) and 1 (save) have a table each; the three functions refuse other types
    // instead of reading some other table.
    EXPECT_ZENT_THROW(
        ZENTVQFileSelector::findRememberedFilterIndex(2, 0x1, nullptr), ZENTExceptionFileSelectorUnsupportedType);
    EXPECT_ZENT_THROW(
        ZENTVQFileSelector::addRememberedFilterIndex(2, 0x1, 1), ZENTExceptionFileSelectorUnsupportedType);
    EXPECT_ZENT_THROW(ZENTVQFileSelector::setRememberedFilterIndex(5, 0, 1), ZENTExceptionFileSelectorUnsupportedType);
}

TEST_F(ZENTVQFileSelectorTest, ConfirmedLoadsOfFiveNewMasksAreAllRemembered)
{
    logOn("Operator", "operator pass");
    // Each with the CSV filter and a bit of its own that offers nothing.
    for (std::uint32_t i = 0; i < 5; ++i) {
        // Gives 0x21040, 0x41040, 0x81040, 0x101040 and 0x201040: five different masks, so each
        // load needs a new pair and none updates an earlier one.
        auto load = makeSelector(ZENTFileSelector::dialogTypeLoad, 0x1040 | (0x20000u << i));
        load->init();
        // The folder "in" is never made and the file does not exist, yet the filter is remembered:
        // that depends on the confirmed choice alone, unlike the stored folder. The filters
        // alternate 1, 2, 1, 2, 1, so a mix-up of neighbouring pairs shows.
        win::headless::scriptFileDialogAnswer({ win::idOk, drivePath("in"), { "a.bmp" }, 1 + i % 2 });
        load->run();
    }
    // A loop of its own, after the last load, so that a pair lost while later ones were added is
    // noticed.
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ZENTVQFileSelector::findRememberedFilterIndex(0, 0x1040 | (0x20000u << i), nullptr), 1 + i % 2);
    }
}

TEST_F(ZENTVQFileSelectorTest, TheProgramsRegistryMakesThePlatformFront)
{
    // A fresh registry with the program's rows instead of the fixture's, which name the front
    // themselves and so could not show what the program registers.
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    addProgramClassRows(registry);
    WinVQTest::ScopedRegistry scope(&registry);
    // Declared last, so the selector is destroyed before the scope and the registry it came from.
    std::unique_ptr<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    // The pointer type does not tell the platform front from a plain selector; the cast does.
    EXPECT_NE(dynamic_cast<Front*>(selector.get()), nullptr);
}

TEST_F(ZENTVQFileSelectorTest, TheProductsSystemINIFileHasTheTitles)
{
    ZENTINIFile product;
    // Reads the built product file through an object of its own and read-only, leaving the system
    // INI file prepared in SetUp and the product's file unchanged.
    product.setFileName(ZENTString(builtINIFile("WinVQSystem.eini")));
    product.setIsReadOnly(true);
    ASSERT_TRUE(product.load());
    for (const char* key : { "FileToLoad", "FileToSave" }) {
        // Asks only that each text is there and not empty, so the wording of the titles can change
        // without breaking the test.
        EXPECT_NE(product.getTextString(ZENTString("WindowNames"), ZENTString(key)).getLength(), 0u) << key;
    }
}

} // namespace
