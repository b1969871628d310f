// The system INI file with its overlay, the message-box texts, the system
// information values, and the files the build scrambles into ini_files.
#include "ZENTVQSystemINIFile.h"
#include "INITestFiles.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSystemInfo.h"

#include "WinVQFixtureSystemINI.h"

#include "WinShellFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

// The copy as std::u16string lets the checks compare characters with u"" literals, and gtest can
// print both sides when they differ.
std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

using INITestFiles::scrambled;

// Binary mode keeps scrambled bytes and line ends exactly as stored, which a byte-for-byte
// comparison needs. A file that cannot be opened reads as an empty string.
std::string readBytes(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getString hands its result back through the output parameter, so this wrapper turns a lookup
// into an expression for EXPECT_EQ.
std::u16string value(ZENTINIFile& file, const char* section, const char* key)
{
    ZENTString v;
    file.getString(ZENTString(section), ZENTString(key), v);
    return text(v);
}

class ZENTVQSystemINIFileTest : public ZENTTempFolderTest {
protected:
    // gtest runs this even after a fatal failure in the test body, so a test that calls
    // useSystemINI needs no clean-up of its own.
    void TearDown() override
    {
        // Every test leaves the fixture's system INI file in place.
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        // The system type is static and would otherwise carry over into the next test.
        ZENTVQSystemInfo::setSystemType(0);
    }

    // Makes the system INI file anew from a file of the test's folder.
    // A system INI file object (not the instance) read-only loaded from a
    // file of the test's folder.
    void loadInto(ZENTVQSystemINIFile& file, const std::string& name)
    {
        // The name and the read-only flag must be set before load, which takes no arguments and
        // works from the object's state.
        file.setFileName(ZENTString(drivePath(name)));
        file.setIsReadOnly(true);
        // A fatal assertion in a helper leaves just the helper. The calling test goes on, and its
        // value checks then run on a file that did not load.
        ASSERT_TRUE(file.load());
    }

    // Replaces what getMessageBoxText reads, since that function takes no file and goes to the
    // shared instance. The old instance is removed before getInstance is called, so keys from the
    // previous file cannot mix with the new ones. Pointers to the old instance must not be used
    // after this call.
    void useSystemINI(const std::string& name, const std::string& bytes)
    {
        writeFile(name, bytes);
        WinVQTest::removeSystemINI();
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(drivePath(name)));
        file->setIsReadOnly(true);
        ASSERT_TRUE(file->load());
    }
};

} // namespace

TEST_F(ZENTVQSystemINIFileTest, OverlayValuesWinAndMainOnlyKeysStay)
{
    // LogToDebugger stands in both files with different values, while LogToFile and the section
    // MainOnly stand in the main file alone. The checks below can therefore tell a merge key by
    // key from a replacement of the whole SysLog section.
    writeFile("WinVQSystem.eini",
        scrambled("[SysLog]\r\nLogToFile = \"err\"\r\nLogToDebugger = \"none\"\r\n"
                  "[MainOnly]\r\nK = \"main\"\r\n"));
    writeFile("WinVQSystem3D.eini", scrambled("[SysLog]\r\nLogToDebugger = \"debug\"\r\n[OverlayOnly]\r\nK = 1\r\n"));
    ZENTVQSystemINIFile file;
    loadInto(file, "WinVQSystem.eini");
    EXPECT_EQ(value(file, "SysLog", "LogToDebugger"), u"debug");
    EXPECT_EQ(value(file, "SysLog", "LogToFile"), u"err");
    EXPECT_EQ(value(file, "MainOnly", "K"), u"main");
    // An unquoted number is read back as text, and a section that exists just in the overlay is
    // added to the merged result.
    EXPECT_EQ(value(file, "OverlayOnly", "K"), u"1");
    // Fatal on purpose, because the next line indexes element 1. The main file comes first in the
    // list and the overlay second.
    ASSERT_EQ(file.getFileNames().getSize(), 2u);
    EXPECT_EQ(text(file.getFileNames()[1]), text(ZENTString(drivePath("WinVQSystem3D.eini"))));
}

TEST_F(ZENTVQSystemINIFileTest, OverlayNamesFollowTheExtensionRule)
{
    // Plain ".ini": stem + "3D.ini".
    writeFile("sys.ini", "[A]\nK = main\n");
    writeFile("sys3D.ini", "[A]\nK = overlay\n");
    ZENTVQSystemINIFile plain;
    loadInto(plain, "sys.ini");
    EXPECT_EQ(value(plain, "A", "K"), u"overlay");

    // ".eini" elsewhere in the name: the last five characters go all the same.
    writeFile("cfg.eini.ini", scrambled("[A]\nK = main\n"));
    // The main name "cfg.eini.ini" loses its last five characters, "i.ini", which leaves
    // "cfg.ein"; adding "3D.eini" gives this name. Both files are written scrambled, although the
    // main name ends in ".ini".
    writeFile("cfg.ein3D.eini", scrambled("[A]\nK = overlay\n"));
    ZENTVQSystemINIFile odd;
    loadInto(odd, "cfg.eini.ini");
    EXPECT_EQ(value(odd, "A", "K"), u"overlay");

    // No overlay: only the main file; no file name: false, nothing raised.
    ZENTVQSystemINIFile alone;
    alone.setFileName(ZENTString(drivePath("WinVQSystem.eini")));
    EXPECT_FALSE(alone.load()); // the main file does not exist
    // The main file's name is listed even though its load failed; an overlay that is not there
    // adds no second name.
    EXPECT_EQ(alone.getFileNames().getSize(), 1u);
    ZENTVQSystemINIFile nameless;
    EXPECT_FALSE(nameless.load());
}

TEST_F(ZENTVQSystemINIFileTest, MessageBoxTextsComeFromTheLanguageSection)
{
    // The fixture is English.
    EXPECT_EQ(text(getMessageBoxText(ZENTString("TestMessage"))), u"A message for the tests.");
    // A plain try block instead of a throw macro, because the exception's text is checked too. The
    // exception is thrown as a pointer, so the handler must delete it, and the text is copied into
    // a string before that.
    try {
        getMessageBoxText(ZENTString("NoSuchText"));
        FAIL() << "no exception";
    } catch (ZENTExceptionINIFileMissingKey* e) {
        const std::u16string message = e->getText();
        EXPECT_NE(message.find(u"section 'EnglishMessageBoxText'"), std::u16string::npos);
        EXPECT_NE(message.find(u"missing entry 'NoSuchText'"), std::u16string::npos);
        delete e;
    }

    // The same key has a different text in each language section, so "Hallo" can come from nowhere
    // but the section picked by the Language key.
    useSystemINI("german.ini",
        "[Language]\nLanguage = German\n[GermanMessageBoxText]\nTestMessage = \"Hallo\"\n"
        "[EnglishMessageBoxText]\nTestMessage = \"Hello\"\n");
    EXPECT_EQ(text(getMessageBoxText(ZENTString("TestMessage"))), u"Hallo");

    // A language without support does not fall back to the English section, although that section
    // holds the key. The lookup goes to a section named plain "MessageBox", and its absence raises
    // the exception.
    useSystemINI("dutch.ini", "[Language]\nLanguage = Dutch\n[EnglishMessageBoxText]\nTestMessage = Hello\n");
    try {
        getMessageBoxText(ZENTString("TestMessage"));
        FAIL() << "no exception";
    } catch (ZENTExceptionINIFileMissingSection* e) {
        EXPECT_NE(std::u16string(e->getText()).find(u"missing section 'MessageBox'"), std::u16string::npos);
        delete e;
    }
}

TEST_F(ZENTVQSystemINIFileTest, TheSystemINIFileIsOneReadOnlyInstance)
{
    ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
    EXPECT_EQ(file, ZENTVQSystemINIFile::getInstance());
    // Read-only: a store changes only the copy in memory, and deleting it
    // writes nothing over the scrambled fixture.
    const std::string fixture = outside::win::getProgramFolderNative() + "/ini_files/WinVQTestSystem.eini";
    // Taken before the store, as the reference for the comparison after the instance has been
    // saved, deleted and loaded again.
    const std::string before = readBytes(fixture);
    file->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString("debug"));
    // The store above changed the object, so this call would have something to write if the
    // read-only flag did not hold it back.
    file->saveIfModified();
    WinVQTest::removeSystemINI();
    WinVQTest::installFixtureSystemINI();
    EXPECT_EQ(readBytes(fixture), before);
    // The new instance reads "err" from the fixture again, which shows that the "debug" stored
    // above was lost with the old object.
    EXPECT_EQ(value(*ZENTVQSystemINIFile::getInstance(), "SysLog", "LogToFile"), u"err");
}

TEST_F(ZENTVQSystemINIFileTest, BuiltSystemINIFileLoads)
{
    // The fragments scrambled by the build into the program folder.
    ZENTVQSystemINIFile file;
    // The INI class gets a path with backslashes from getProgramFolder, whereas readBytes opens
    // files through the standard library and needs the native form.
    file.setFileName(ZENTString(outside::win::getProgramFolder() + "\\ini_files\\WinVQSystem.eini"));
    file.setIsReadOnly(true);
    ASSERT_TRUE(file.load());
    EXPECT_EQ(value(file, "Language", "Language"), u"English");
    EXPECT_TRUE(file.getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToFile")));
    EXPECT_TRUE(file.getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToDebugger")));
    EXPECT_TRUE(file.getIsSectionPresent(ZENTString("EnglishMessageBoxText")));
    ZENTSequence<ZENTString> missing;
    // The check takes a file name, not the loaded object. Element 0 is the main file, so the texts
    // are checked there and not in the merged values.
    EXPECT_TRUE(ZENTINIFile::checkLanguageTexts(file.getFileNames()[0], missing));
}

TEST(ZENTVQSystemInfo, EditionSectionNames)
{
    struct Case {
        int edition;
        const char16_t* layouts;
        const char16_t* instanceView;
    };
    // Editions 1 and 2 have their own section prefixes. The values 0, 3 and -1 share the VQ2
    // names, so numbers outside the known range fall back instead of failing.
    const Case cases[] = {
        { 1, u"VQ3DConfigurableWindowLayouts", u"VQ3DInstanceViewDialog" },
        { 2, u"TinvelConfigurableWindowLayouts", u"TinvelInstanceViewDialog" },
        { 0, u"VQ2ConfigurableWindowLayouts", u"VQ2InstanceViewDialog" },
        { 3, u"VQ2ConfigurableWindowLayouts", u"VQ2InstanceViewDialog" },
        { -1, u"VQ2ConfigurableWindowLayouts", u"VQ2InstanceViewDialog" },
    };
    for (const Case& c : cases) {
        ZENTVQSystemInfo::setSystemType(c.edition);
        // The number comes back as it was set: 3 and -1 are not turned into 0, although they
        // select the same sections as 0.
        EXPECT_EQ(ZENTVQSystemInfo::getSystemType(), c.edition);
        EXPECT_EQ(text(ZENTVQSystemInfo::getConfigurableWindowLayoutsSection()), c.layouts);
        EXPECT_EQ(text(ZENTVQSystemInfo::getInstanceViewDialogSection()), c.instanceView);
    }
    // A plain TEST has no TearDown from the fixture class, so the static type is put back by hand.
    ZENTVQSystemInfo::setSystemType(0);
}

// Relies on the fixture's system INI file being the current instance, which the TearDown of the
// tests above restores.
TEST(ZENTVQSystemInfo, LayoutColourMapFlagFromTheSystemINIFile)
{
    // The fixture's VQ2 layouts have Layout1ColourMap only; it has no Tinvel section.
    ZENTVQSystemInfo::setSystemType(0);
    ZENTVQSystemInfo::setLayoutNumber(1);
    EXPECT_TRUE(ZENTVQSystemInfo::getIsLayoutColourMapPresent());
    ZENTVQSystemInfo::setLayoutNumber(3);
    EXPECT_EQ(ZENTVQSystemInfo::getLayoutNumber(), 3);
    EXPECT_FALSE(ZENTVQSystemInfo::getIsLayoutColourMapPresent());
    ZENTVQSystemInfo::setLayoutNumber(-1);
    // Layout -1 gives the same answer as layout 1, while layout 3, which has no key in the
    // fixture, gives false.
    EXPECT_TRUE(ZENTVQSystemInfo::getIsLayoutColourMapPresent());
    ZENTVQSystemInfo::setSystemType(2);
    ZENTVQSystemInfo::setLayoutNumber(1);
    // The layout number is 1 again, so the edition alone makes the difference. A section that does
    // not exist counts as no colour map and raises nothing.
    EXPECT_FALSE(ZENTVQSystemInfo::getIsLayoutColourMapPresent());
    ZENTVQSystemInfo::setSystemType(0);
    ZENTVQSystemInfo::setLayoutNumber(0);
}

TEST(ZENTVQSystemInfo, PlainValuesKeepWhatWasSet)
{
    ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
    EXPECT_EQ(text(ZENTVQSystemInfo::getLayoutName()), u"TScanLayout");
    EXPECT_FALSE(ZENTVQSystemInfo::getLayoutName() == ZENTString("tscanlayout")); // case-sensitive
    ZENTVQSystemInfo::setSettingsFileName(ZENTString("C:\\settings\\a.set"));
    EXPECT_EQ(text(ZENTVQSystemInfo::getSettingsFileName()), u"C:\\settings\\a.set");
    ZENTVQSystemInfo::setIsWizardDialogOpen(true);
    ZENTVQSystemInfo::setIsWizardAvailable(true);
    ZENTVQSystemInfo::setInstanceKind(4);
    ZENTVQSystemInfo::setIsDefectFile(true);
    EXPECT_TRUE(ZENTVQSystemInfo::getIsWizardDialogOpen());
    EXPECT_TRUE(ZENTVQSystemInfo::getIsWizardAvailable());
    EXPECT_EQ(ZENTVQSystemInfo::getInstanceKind(), 4);
    EXPECT_TRUE(ZENTVQSystemInfo::getIsDefectFile());
    // These values are static and outlive the test, so each one set above is reset for the tests
    // that run later in the same process.
    ZENTVQSystemInfo::setIsWizardDialogOpen(false);
    ZENTVQSystemInfo::setIsWizardAvailable(false);
    ZENTVQSystemInfo::setInstanceKind(0);
    ZENTVQSystemInfo::setIsDefectFile(false);
    ZENTVQSystemInfo::setLayoutName(ZENTString(""));
    ZENTVQSystemInfo::setSettingsFileName(ZENTString(""));
}

} // namespace WINVQ_TEST_FILE
