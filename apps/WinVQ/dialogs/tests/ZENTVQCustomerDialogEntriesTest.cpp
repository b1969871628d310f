// The dialogs' entry lists: access kinds of the logged-on user and display
// texts, entry by entry, over the test logon file (copied into a program
// folder of the test's own) and the fixture system INI file's texts; and
// the default logon file's sections for every dialog name.
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "LogonTestSupport.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using LogonTest::builtINIFile;

class ZENTVQCustomerDialogEntriesTest : public ZENTTempFolderTest {
protected:
    ZENTVQCustomerDialogEntriesTest()
    {
        // The registry starts empty, so the tests get just the logon classes and the real entry
        // list when they ask the class factory.
        LogonTest::addLogonRows(m_registry);
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
    }

    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        // A fatal failure inside a helper only leaves the helper. The macro makes it end SetUp
        // too, so that no test runs against the wrong logon file.
        ASSERT_NO_FATAL_FAILURE(LogonTest::useTestLogonFile(nativePath("program"), drivePath("program")));
        // The C-scan dialog's texts; "Untitled" has none.
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        // The section name is the language, the dialog name and the word Text run together;
        // setDialogName finds it from "CScanDialog" alone.
        const ZENTString texts("EnglishCScanDialogText");
        ini->setString(texts, ZENTString("Menu1"), ZENTString("Scan"));
        ini->setString(texts, ZENTString("Menu2"), ZENTString("Set-up"));
        ini->setString(texts, ZENTString("Go"), ZENTString("Go!"));
        ini->setString(texts, ZENTString("Draw"), ZENTString("Draw"));
        // The fixture's automatic logon is for other tests: these log on by name.
        ini->setString(ZENTString("Logon"), ZENTString("AutoLogon"), ZENTString(""));
    }
    void TearDown() override
    {
        // The logon object goes before the files it works with. The system INI file is then
        // removed and installed afresh, so that the texts and the blanked automatic logon from
        // SetUp do not reach later tests, and the temporary folder is cleared last.
        releaseLogonSingleton();
        LogonTest::expectNoneInTheClear({ "operator pass", "trainee pass" });
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ZENTTempFolderTest::TearDown();
    }

    static std::unique_ptr<ZENTVQCustomerDialogEntries> entriesOf(const char* dialog, bool useTexts)
    {
        std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
            createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
        // The name comes first, since it decides which sections are read. loadAccess then takes
        // the rights of whoever is logged on at that moment, so log on before calling this. The
        // caller owns the list.
        entries->setDialogName(ZENTString(dialog), useTexts);
        entries->loadAccess();
        return entries;
    }
    static bool logOn(const char* user, const char* password)
    {
        // The logon object is shared, so a user logged on here stays so until the next logon or
        // TearDown, across several entry lists.
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        return logon->checkLogon();
    }
    static std::string text(const ZENTString& s)
    {
        std::string out;
        s.toStdString(out);
        return out;
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    // Declared after the registry it points to, so it is destroyed first and the registry is never
    // in use after its end.
    WinVQTest::ScopedRegistry m_scope { &m_registry };
};

TEST_F(ZENTVQCustomerDialogEntriesTest, ADialogsEntriesCarryTheLoggedOnUsersAccessAndTheirTexts)
{
    const struct {
        const char* user; // null: nobody logged on yet
        const char* password;
        const char* key;
        std::uint32_t access;
        const char* text;
    } cases[] = {
        // Before any logon every listed entry is invisible.
        { nullptr, nullptr, "Menu1", 0, "Scan" },
        { nullptr, nullptr, "Menu2", 2, "Set-up" },
        { nullptr, nullptr, "Go", 2, "Go!" },
        // Operator is in Operators and Trainees.
        { "Operator", "operator pass", "Menu1", 0, "Scan" },
        { "Operator", "operator pass", "Menu2", 0, "Set-up" },
        { "Operator", "operator pass", "Go", 1, "Go!" },
        { "Operator", "operator pass", "Draw", 0, "Draw" },
        // Denied, but without a text: left out, with no text.
        { "Operator", "operator pass", "Untitled", 2, "" },
        { "Trainee", "trainee pass", "Menu2", 1, "Set-up" },
        { "Trainee", "trainee pass", "Draw", 2, "Draw" },
        { "Trainee", "trainee pass", "Nothing", 2, "" },
    };
    // The order of the cases matters: a logon lasts into the following rounds, so those with
    // nobody logged on must come first. Each round makes a new list, as an existing one would keep
    // the rights of the previous user.
    for (const auto& c : cases) {
        if (c.user != nullptr) {
            ASSERT_TRUE(logOn(c.user, c.password)) << c.user;
        }
        auto entries = entriesOf("CScanDialog", true);
        const ZENTVQCustomerDialogEntry entry = entries->getEntry(ZENTString(c.key));
        EXPECT_EQ(entry.access, c.access) << (c.user ? c.user : "nobody") << " " << c.key;
        EXPECT_EQ(text(entry.text), c.text) << c.key;
        // getAccess reads the deny values alone, texts or not.
        if (std::string(c.key) != "Untitled" && std::string(c.key) != "Nothing") {
            EXPECT_EQ(entries->getAccess(ZENTString(c.key)), c.access) << c.key;
            EXPECT_TRUE(entries->hasText(ZENTString(c.key)));
            EXPECT_EQ(text(entries->getText(ZENTString(c.key))), c.text);
        }
    }
    // Keys match exactly; the text section's keys do not care for case.
    auto entries = entriesOf("CScanDialog", true);
    // The last case left Trainee logged on. For this user "Go" is locked, while "go" matches no
    // deny key and so counts as fully allowed. A key in the wrong case thus opens an entry instead
    // of failing.
    EXPECT_EQ(entries->getAccess(ZENTString("go")), 0u);
    EXPECT_EQ(entries->getAccess(ZENTString("Go")), 1u);
}

TEST_F(ZENTVQCustomerDialogEntriesTest, TheRightsAreThoseOfTheUserLoggedOnWhenTheAccessIsLoaded)
{
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(ZENTString("CScanDialog"), true);
    entries->loadAccess();
    ASSERT_TRUE(logOn("Operator", "operator pass"));
    // The list was loaded before the logon and keeps the 2 of that time. Only the next loadAccess
    // brings the Operator's 0.
    EXPECT_EQ(entries->getAccess(ZENTString("Menu2")), 2u); // as loaded
    entries->loadAccess();
    EXPECT_EQ(entries->getAccess(ZENTString("Menu2")), 0u);
    entries->noOperation();
    EXPECT_EQ(entries->getAccess(ZENTString("Menu2")), 0u);
}

TEST_F(ZENTVQCustomerDialogEntriesTest, TheFileSelectorsEntriesHaveNoTextsOfTheirOwn)
{
    ASSERT_TRUE(logOn("Operator", "operator pass"));
    // Without texts an entry is not left out for lack of one: its access is the deny value alone,
    // and a fixed text takes the place of the missing name, even for an entry of access 2.
    auto entries = entriesOf("FileSelector", false);
    const struct {
        const char* key;
        std::uint32_t access;
    } cases[] = { { "CScan", 0 }, { "TScan", 2 }, { "Settings", 0 } };
    for (const auto& c : cases) {
        const ZENTVQCustomerDialogEntry entry = entries->getEntry(ZENTString(c.key));
        EXPECT_EQ(entry.access, c.access) << c.key;
        EXPECT_EQ(text(entry.text), "Does not have associated name") << c.key;
    }
    ASSERT_TRUE(logOn("Trainee", "trainee pass"));
    // The same list can be loaded again after a change of user; the C-scan entry goes from usable
    // to locked.
    entries->loadAccess();
    EXPECT_EQ(entries->getEntry(ZENTString("CScan")).access, 1u);
}

TEST_F(ZENTVQCustomerDialogEntriesTest, MissingSectionsAndTextsThrowTheINIFilesExceptions)
{
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    // No Deny section in the logon file.
    entries->setDialogName(ZENTString("NoSuchDialog"), false);
    // Setting the name without texts does not look at the logon file, so the missing section shows
    // only on loading. With texts it is setDialogName itself that throws.
    EXPECT_ZENT_THROW(entries->loadAccess(), ZENTExceptionINIFileMissingSection);
    // No language text section in the system INI file.
    EXPECT_ZENT_THROW(entries->setDialogName(ZENTString("NoSuchDialog"), true), ZENTExceptionINIFileMissingSection);
    // A key without a text: getText throws, getEntry does not.
    auto cscan = entriesOf("CScanDialog", true);
    EXPECT_ZENT_THROW(cscan->getText(ZENTString("Untitled")), ZENTExceptionINIFileMissingKey);
    EXPECT_FALSE(cscan->hasText(ZENTString("Untitled")));
    // getEntry turns a missing text into access 2, so a dialog leaves the control out where
    // getText would have thrown.
    EXPECT_EQ(cscan->getEntry(ZENTString("Untitled")).access, 2u);
}

TEST_F(ZENTVQCustomerDialogEntriesTest, TheProgramsRegistryMakesTheEntryListByItsName)
{
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    addProgramClassRows(registry);
    // Covers the fixture's registry for this test only. The scope ends before the registry it
    // points to, being declared after it.
    WinVQTest::ScopedRegistry scope(&registry);
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTVQCustomerDialogEntriesImpl*>(entries.get()), nullptr);
}

TEST_F(ZENTVQCustomerDialogEntriesTest, EveryDialogNameHasItsDenySectionInTheDefaultAndTheTestLogonFiles)
{
    for (const char* name : { "WinVQLogons.eini", "WinVQTestLogons.eini" }) {
        ZENTINIFile file;
        // Each file is opened read-only from the built files, so the check cannot change what
        // other tests and the program use.
        file.setFileName(ZENTString(builtINIFile(name)));
        file.setIsReadOnly(true);
        ASSERT_TRUE(file.load()) << name;
        for (const char* dialog : ZENTVQCustomerDialogEntries::dialogNames) {
            // The section is the word Deny followed by the dialog name, such as DenyFileSelector.
            // A new dialog name needs its section in both files, since loadAccess throws when it
            // is missing.
            EXPECT_TRUE(file.getIsSectionPresent(ZENTString("Deny") + ZENTString(dialog))) << name << ": " << dialog;
        }
        // Nobody gets in without a password by default.
        ZENTSequence<ZENTString> users;
        file.getKeyNames(ZENTString("UserPasswords"), users);
        for (std::uint32_t i = 0; i < users.getSize(); ++i) {
            ZENTString value;
            file.getString(ZENTString("UserPasswords"), users[i], value);
            EXPECT_NE(value.getLength(), 0u) << name << ": " << text(users[i]);
        }
    }
    // The product's system INI file logs nobody on by itself.
    ZENTINIFile product;
    product.setFileName(ZENTString(builtINIFile("WinVQSystem.eini")));
    product.setIsReadOnly(true);
    ASSERT_TRUE(product.load());
    // The key must be absent altogether, not just empty.
    EXPECT_FALSE(product.getIsKeyPresent(ZENTString("Logon"), ZENTString("AutoLogon")));
}

TEST_F(ZENTVQCustomerDialogEntriesTest, TheFixturesAutomaticUserIsOneOfTheDefaultLogonFile)
{
    // The test processes start as the product's Operator, without a dialog.
    std::filesystem::remove(nativePath("program/ini_files/WinVQLogons.eini"));
    const auto product = outside::path::toNative(builtINIFile("WinVQLogons.eini"));
    ASSERT_TRUE(product.has_value());
    // copy_file refuses to overwrite an existing file, which is why the test logon file was
    // removed first.
    std::filesystem::copy_file(*product, nativePath("program/ini_files/WinVQLogons.eini"));
    // SetUp blanked the automatic logon; installing the fixture's file again brings back the user
    // whom tryAutomaticLogon is to find.
    WinVQTest::removeSystemINI();
    WinVQTest::installFixtureSystemINI();
    EXPECT_TRUE(getLogonSingleton()->tryAutomaticLogon());
    EXPECT_EQ(text(getLogonSingleton()->getUserName()), "Operator");
    EXPECT_TRUE(getLogonSingleton()->getIsAutomatic());
}

} // namespace
