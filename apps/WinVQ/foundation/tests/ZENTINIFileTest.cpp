// ZENTINIFile: parsing, lookups, typed getters, stores, saving and the
// faults of saving from the destructor, on real files in a temporary folder.
#include "ZENTINIFile.h"
#include "INITestFiles.h"
#include "ZENTClassFactory.h"
#include "ZENTINIScrambling.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies into a standard string so that the checks compare characters, not pointers, and print
// both texts when they differ.
std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

using INITestFiles::scrambled;
using INITestFiles::utf16;

// Sets WINVQ_EINI_KEY for its lifetime, then puts back what was there.
class ScopedKeyOverride {
public:
    explicit ScopedKeyOverride(const char* value)
    {
        const char* previous = std::getenv(kZENTINIKeyVariable);
        // An unset variable and one set to nothing are different states, so this flag is kept
        // beside the text. The old value is copied before the new one is set, because setenv may
        // invalidate the pointer from getenv.
        m_hadValue = previous != nullptr;
        m_previous = previous ? previous : "";
        set(value);
    }
    // Unsets the variable if it was not there before. Left in place, the override would reach
    // later tests that read scrambled files.
    ~ScopedKeyOverride()
    {
        if (m_hadValue) {
            ::setenv(kZENTINIKeyVariable, m_previous.c_str(), 1);
        } else {
            ::unsetenv(kZENTINIKeyVariable);
        }
    }
    // A copy would restore the variable when it is destroyed, possibly while the first object is
    // still meant to hold its override.
    ScopedKeyOverride(const ScopedKeyOverride&) = delete;
    ScopedKeyOverride& operator=(const ScopedKeyOverride&) = delete;

    // Changes the value during an override without touching the saved one, so the destructor still
    // restores the state from before the object was made.
    static void set(const char* value) { ::setenv(kZENTINIKeyVariable, value, 1); }

private:
    bool m_hadValue = false;
    std::string m_previous;
};

class ZENTINIFileTest : public ZENTTempFolderTest {
protected:
    // A file of the test's folder, loaded into a new object.
    std::unique_ptr<ZENTINIFile> loadBytes(const std::string& bytes, const std::string& name = "a.ini")
    {
        writeFile(name, bytes);
        auto file = std::make_unique<ZENTINIFile>();
        file->setFileName(ZENTString(drivePath(name)));
        // A failed load marks the test as failed but does not stop it; the object is returned
        // either way.
        EXPECT_TRUE(file->load());
        return file;
    }

    // Returns the value with no quote handling by getString. An absent section or key raises an
    // exception, so use it only for entries that are expected to exist.
    static std::u16string raw(ZENTINIFile& file, const char* section, const char* key)
    {
        ZENTString value;
        file.getRawString(ZENTString(section), ZENTString(key), value);
        return text(value);
    }
};

} // namespace

TEST_F(ZENTINIFileTest, UnquotedValuesEndAtTheFirstCharacterOutsideTheNameSet)
{
    struct Case {
        const char* line;
        const char* key;
        const char16_t* expected;
    };
    // Blank, backslash, colon and plus end an unquoted value, while a dot and a minus belong to
    // it. A quoted value runs to its closing quote, and the rest of the line is dropped. Both an
    // empty value and an empty key are kept as entries.
    const Case cases[] = {
        { "Name = My Scanner", "Name", u"My" },
        { "Path = C:\\dir", "Path", u"C" },
        { "Ratio = 1e+5", "Ratio", u"1e" },
        { "Name = \"My Scanner\" trailing text", "Name", u"My Scanner" },
        { "Key =", "Key", u"" },
        { "= 5", "", u"5" },
        { "\t  Indented\t=\t v-1.2 ", "Indented", u"v-1.2" },
    };
    for (const Case& c : cases) {
        auto file = loadBytes(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(raw(*file, "S", c.key), c.expected) << c.line;
    }
}

TEST_F(ZENTINIFileTest, HeadersCommentsAndSectionsAsTheReaderSeesThem)
{
    auto file = loadBytes("Early = 1\n"
                          "[ First ]\n"
                          "A = 1\n"
                          "; Comment = 2\n"
                          "# Hash = 3\n"
                          "[My_Section]\n"
                          "B = 2\n"
                          "\n   \r\n"
                          "[first]\n"
                          "A = 9\n"
                          "C = 3\n"
                          "[Second]\n"
                          "A = 4");
    ZENTSequence<ZENTString> names;
    // Names are listed as they stand in the file, so First and first both appear, although lookups
    // treat them as one section.
    file->getSectionNames(names);
    ASSERT_EQ(names.getSize(), 4u); // "[My_Section]" is no header
    EXPECT_EQ(text(names[0]), u""); // the keys before the first header
    EXPECT_EQ(text(names[1]), u"First");
    EXPECT_EQ(text(names[2]), u"first");
    EXPECT_EQ(text(names[3]), u"Second");
    // The empty section name reaches the keys that stand above the first header.
    EXPECT_EQ(raw(*file, "", "Early"), u"1");
    EXPECT_EQ(raw(*file, "FIRST", "a"), u"1"); // the first occurrence wins
    EXPECT_EQ(raw(*file, "First", "B"), u"2"); // below the non-header
    EXPECT_EQ(raw(*file, "First", "C"), u"3"); // the repeated header's keys join the first
    EXPECT_EQ(raw(*file, "Second", "A"), u"4"); // last line without a line feed
    EXPECT_FALSE(file->getIsKeyPresent(ZENTString("First"), ZENTString("Comment")));
    EXPECT_FALSE(file->getIsKeyPresent(ZENTString("First"), ZENTString("Hash")));
    EXPECT_FALSE(file->getIsKeyPresent(ZENTString("Absent"), ZENTString("A")));
    EXPECT_TRUE(file->getIsSectionPresent(ZENTString("second")));

    ZENTSequence<ZENTString> keys;
    file->getKeyNames(ZENTString("first"), keys);
    // The keys are A, B and C: the second A from the repeated header adds no further name.
    ASSERT_EQ(keys.getSize(), 3u);
    EXPECT_EQ(text(keys[2]), u"C");
    EXPECT_ZENT_THROW(file->getKeyNames(ZENTString("Absent"), keys), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTINIFileTest, MissingEndQuoteRaisesAndKeepsWhatWasRead)
{
    // The two endings cover a quote left open at a line feed and one left open at the end of the
    // text.
    for (const char* tail : { "B = \"open\nC = 1\n", "B = \"open" }) {
        writeFile("q.ini", std::string("[S]\nA = 1\n") + tail);
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath("q.ini")));
        EXPECT_ZENT_THROW(file.load(), ZENTExceptionINIFileMissingEndQuote);
        EXPECT_EQ(raw(file, "S", "A"), u"1");
        // Reading stops at the open quote, so C on the following line never becomes a key, while A
        // from before it stays readable.
        EXPECT_FALSE(file.getIsKeyPresent(ZENTString("S"), ZENTString("C")));
    }
}

TEST_F(ZENTINIFileTest, LaterFilesOfTheListOverrideEarlierOnes)
{
    writeFile("a.ini", "[S]\nShared = a\nOnlyA = a\n[OnlyInA]\nK = 1\n");
    writeFile("b.ini", "[S]\nShared = b\n");
    ZENTINIFile file;
    // The order of this list is the order of reading, and a key read later replaces the earlier
    // value. Keys and sections found in just one file are kept.
    ZENTSequence<ZENTString> names(2);
    names[0] = ZENTString(drivePath("a.ini"));
    names[1] = ZENTString(drivePath("b.ini"));
    file.setFileNames(names);
    EXPECT_TRUE(file.load());
    EXPECT_EQ(raw(file, "S", "Shared"), u"b");
    EXPECT_EQ(raw(file, "S", "OnlyA"), u"a");
    EXPECT_EQ(raw(file, "OnlyInA", "K"), u"1");

    // A missing file fails the load but the others are still read; an empty
    // name counts as read.
    names[1] = ZENTString(drivePath("missing.ini"));
    file.setFileNames(names);
    EXPECT_FALSE(file.load());
    // The value is a again, not the b of the first load, so a new load starts from empty contents.
    EXPECT_EQ(raw(file, "S", "Shared"), u"a");
    names[1] = ZENTString("");
    file.setFileNames(names);
    EXPECT_TRUE(file.load());
}

TEST_F(ZENTINIFileTest, EncodingsOfTheFile)
{
    // UTF-16 with a byte-order mark, an odd last byte ignored.
    auto wide = loadBytes(utf16(u"[S]\r\nName = \"Gr\u00FC\u00DFe \u4E2D\"\r\n") + "\x41", "w.ini");
    EXPECT_EQ(raw(*wide, "S", "Name"), u"Gr\u00FC\u00DFe \u4E2D");
    // 8-bit: each byte one character, U+0080 to U+00FF.
    auto narrow = loadBytes("[S]\nName = \"\xE9\x80\xFF\"\n", "n.ini");
    // Byte 0x80 becomes U+0080 itself. It is not translated through a Windows code page, where it
    // could stand for a different character.
    EXPECT_EQ(raw(*narrow, "S", "Name"), u"\u00E9\u0080\u00FF");
    // Only the byte-order mark: no sections, and the file counts as read.
    auto empty = loadBytes("\xFF\xFE", "bom.ini");
    ZENTSequence<ZENTString> names;
    empty->getSectionNames(names);
    EXPECT_EQ(names.getSize(), 0u);
    // An empty file fails its read.
    writeFile("zero.ini", "");
    ZENTINIFile zero;
    zero.setFileName(ZENTString(drivePath("zero.ini")));
    // A file of no bytes counts as failed, unlike the one above that holds just the byte-order
    // mark and counts as read.
    EXPECT_FALSE(zero.load());
}

TEST_F(ZENTINIFileTest, ScrambledFilesAreDescrambledWhereverEiniStands)
{
    const std::string plain = "[SysLog]\r\nLogToFile = \"err\"\r\n";
    // The test for a scrambled file looks for .eini within the name, so a backup with a further
    // ending is descrambled as well.
    for (const char* name : { "s.eini", "s.eini.bak", "s.EINI" }) {
        writeFile(name, scrambled(plain));
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath(name)));
        EXPECT_TRUE(file.load());
        // ".eini" is matched exactly: an upper-case name is read as it stands.
        const bool descrambled = std::string(name) != "s.EINI";
        // The upper-case file loads without an error too; only the absence of the expected key
        // shows that its bytes were taken as plain text.
        EXPECT_EQ(file.getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToFile")), descrambled) << name;
    }
    // UTF-16 is scrambled byte-order mark and all.
    writeFile("w.eini", scrambled(utf16(u"[A]\r\nB = 1\r\n")));
    ZENTINIFile wide;
    wide.setFileName(ZENTString(drivePath("w.eini")));
    EXPECT_TRUE(wide.load());
    // The byte-order mark becomes visible only after descrambling, so the encoding has to be
    // decided after that step.
    EXPECT_EQ(raw(wide, "A", "B"), u"1");
}

TEST_F(ZENTINIFileTest, WrongKeyOrMalformedKeyOverrideNeverCrashes)
{
    writeFile("s.eini", scrambled("[SysLog]\r\nLogToFile = \"err\"\r\n"));
    // Collects the entry that the malformed key produces below, so that its text can be checked.
    LogCapture capture;
    // This key is well formed but is not the one the file was scrambled with, so descrambling runs
    // and yields meaningless text.
    const ScopedKeyOverride override("0102030405060708");
    ZENTINIFile wrong;
    wrong.setFileName(ZENTString(drivePath("s.eini")));
    EXPECT_TRUE(wrong.load()); // a wrong key is not detected ...
    EXPECT_FALSE(wrong.getIsSectionPresent(ZENTString("SysLog"))); // ... the text makes no sense

    // Two digits fewer make the key malformed. Unlike a wrong key this is noticed: the load
    // returns false and the log entry names the variable to look at.
    ScopedKeyOverride::set("01020304050607");
    ZENTINIFile malformed;
    malformed.setFileName(ZENTString(drivePath("s.eini")));
    EXPECT_FALSE(malformed.load());
    ASSERT_FALSE(capture.entries().empty());
    EXPECT_NE(capture.entries().back().find(u"WINVQ_EINI_KEY"), std::u16string::npos);
}

TEST_F(ZENTINIFileTest, TypedGettersReadTheRawValue)
{
    auto file = loadBytes("[T]\n"
                          "Hex = 0x1F\nUpperHex = 0X1F\nMinusOne = -1\nBig = 4294967295\nWord = abc\n"
                          "Int = \"  -42abc\"\nNoInt = x\nDouble = \"2.5e3\"\n"
                          "Yes = Yes\nTrue = TRUE\nOne = 1\nQuotedTrue = \"\"true\"\"\n");
    struct UnsignedCase {
        const char* key;
        std::uint32_t expected;
    };
    // Lower-case 0x is read as hexadecimal, 0x1F = 31, but reading 0X1F ends at the X and gives 0.
    // -1 wraps to 4294967295, and a word without digits gives 0.
    for (const UnsignedCase& c : { UnsignedCase { "Hex", 31u }, UnsignedCase { "UpperHex", 0u },
             UnsignedCase { "MinusOne", 4294967295u }, UnsignedCase { "Word", 0u } }) {
        // Starting from 7, which no case expects, shows that the getter writes its result even
        // when there is no number to read.
        std::uint32_t value = 7;
        file->getUnsignedLong(ZENTString("T"), ZENTString(c.key), value);
        EXPECT_EQ(value, c.expected) << c.key;
    }
    std::int32_t i = 1;
    file->getInt(ZENTString("T"), ZENTString("Int"), i);
    // Leading blanks are skipped and reading ends at the first character that is no digit, so the
    // quoted text gives -42.
    EXPECT_EQ(i, -42);
    file->getInt(ZENTString("T"), ZENTString("NoInt"), i);
    // A value without digits is not an error: the -42 from before is overwritten with 0. Only an
    // absent key or section raises.
    EXPECT_EQ(i, 0);
    double d = 0;
    file->getDouble(ZENTString("T"), ZENTString("Double"), d);
    EXPECT_DOUBLE_EQ(d, 2500.0);
    file->getDouble(ZENTString("T"), ZENTString("NoInt"), d);
    EXPECT_DOUBLE_EQ(d, 0.0);
    struct BoolCase {
        const char* key;
        bool expected;
    };
    // Yes and true count in any of the letter cases shown, but 1 does not, so numeric switches
    // must not be read with getBool.
    for (const BoolCase& c : { BoolCase { "Yes", true }, BoolCase { "True", true }, BoolCase { "One", false } }) {
        // Starts at the opposite of the expected result, so a getter that wrote nothing would fail
        // the check.
        bool value = !c.expected;
        file->getBool(ZENTString("T"), ZENTString(c.key), value);
        EXPECT_EQ(value, c.expected) << c.key;
    }
    EXPECT_ZENT_THROW(file->getInt(ZENTString("T"), ZENTString("Absent"), i), ZENTExceptionINIFileMissingKey);
    bool b = false;
    EXPECT_ZENT_THROW(file->getBool(ZENTString("U"), ZENTString("Yes"), b), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTINIFileTest, GetStringRemovesOnePairOfQuotes)
{
    ZENTINIFile file;
    struct Case {
        const char16_t* stored;
        const char16_t* expected;
    };
    // A pair of quotes with nothing between them is left as it is. A leading quote removes the
    // first and the last character whatever the last one is, so the third case loses its c.
    const Case cases[]
        = { { u"\"\"", u"\"\"" }, { u"\"a\"", u"a" }, { u"\"abc", u"ab" }, { u"plain", u"plain" }, { u"", u"" } };
    for (const Case& c : cases) {
        file.setString(ZENTString("S"), ZENTString("K"), ZENTString(c.stored));
        ZENTString value;
        file.getString(ZENTString("S"), ZENTString("K"), value);
        EXPECT_EQ(text(value), c.expected);
    }
    file.setString(ZENTString("S"), ZENTString("V"), ZENTString("\"Yes\""));
    // The value is compared after its quotes are removed. Section and key names ignore case, but
    // the value does not, as the next check shows.
    EXPECT_TRUE(file.getIsValueEqual(ZENTString("s"), ZENTString("v"), ZENTString("Yes")));
    EXPECT_FALSE(file.getIsValueEqual(ZENTString("S"), ZENTString("V"), ZENTString("yes")));
    // This object holds stored values and has no file name. Read-only keeps its destructor from
    // trying to save them.
    file.setIsReadOnly(true);
}

TEST_F(ZENTINIFileTest, LookupsByIndexAndByValue)
{
    ZENTINIFile file;
    // Nothing is read from this path; the name is needed because the error texts raised further
    // down quote it.
    file.setFileName(ZENTString("Z:\\nowhere\\x.ini"));
    file.setString(ZENTString("A"), ZENTString("Id"), ZENTString("1"));
    file.setString(ZENTString("B"), ZENTString("Id"), ZENTString("2"));
    file.setString(ZENTString("C"), ZENTString("id"), ZENTString("2"));
    ZENTString section("unchanged");
    // The sections are searched in order and the first match wins. B and C both hold the value 2,
    // and B comes first.
    EXPECT_TRUE(file.findSectionWithKeyValue(ZENTString("Id"), ZENTString("2"), section));
    EXPECT_EQ(text(section), u"B");
    section = ZENTString("unchanged");
    // This search compares key names exactly, so ID finds nothing. The lookup by index below
    // ignores case and accepts the same spelling.
    EXPECT_FALSE(file.findSectionWithKeyValue(ZENTString("ID"), ZENTString("2"), section));
    EXPECT_FALSE(file.findSectionWithKeyValue(ZENTString("Id"), ZENTString("3"), section));
    // A search without a match leaves the caller's string alone, so the return value must be
    // checked before the string is used.
    EXPECT_EQ(text(section), u"unchanged");

    EXPECT_EQ(text(file.getString(1u, ZENTString("ID"))), u"2");
    EXPECT_TRUE(file.getIsKeyPresent(2u, ZENTString("Id")));
    EXPECT_FALSE(file.getIsKeyPresent(2u, ZENTString("Other")));
    // The result of a failed search can be passed on as an index and is refused with an error of
    // its own, distinct from the one for an absent key.
    EXPECT_ZENT_THROW(
        file.getString(ZENTINIFile::notFound, ZENTString("Id")), ZENTExceptionINIFileGetStringBadParameter);
    EXPECT_ZENT_THROW(file.getString(0u, ZENTString("Other")), ZENTExceptionINIFileMissingKey);
    file.setIsReadOnly(true);
}

TEST_F(ZENTINIFileTest, ErrorTextsNameTheFirstFileTheSectionAndTheKey)
{
    ZENTINIFile file;
    // Both calls need a name before they do anything else, so load raises here instead of
    // returning false as it does for an unreadable file.
    EXPECT_ZENT_THROW(file.requireFileName(), ZENTExceptionINIFileMissingFileName);
    EXPECT_ZENT_THROW(file.load(), ZENTExceptionINIFileMissingFileName);
    // Without a file name the texts cannot be made: the sequence's error instead.
    EXPECT_ZENT_THROW(
        file.getIsValueEqual(ZENTString("S"), ZENTString("K"), ZENTString("")), ZENTExceptionSequenceInvalidIndex);

    file.setFileName(ZENTString("C:\\cfg\\a.ini"));
    file.setString(ZENTString("S"), ZENTString("K"), ZENTString("v"));
    // Written out instead of using the throw macro because the message is checked; the handler
    // then has to delete the exception itself.
    try {
        ZENTString value;
        file.getRawString(ZENTString("Q"), ZENTString("K"), value);
        FAIL() << "no exception";
    } catch (ZENTExceptionINIFileMissingSection* e) {
        EXPECT_EQ(std::u16string(e->getText()),
            u".INI file 'C:\\cfg\\a.ini' is missing section 'Q' (ZENTExceptionINIFileMissingSection)");
        delete e;
    }
    try {
        ZENTString value;
        file.getRawString(ZENTString("S"), ZENTString("Q"), value);
        FAIL() << "no exception";
    } catch (ZENTExceptionINIFileMissingKey* e) {
        EXPECT_EQ(std::u16string(e->getText()),
            u".INI file 'C:\\cfg\\a.ini', section 'S', is missing entry 'Q' (ZENTExceptionINIFileMissingKey)");
        delete e;
    }
    file.setIsReadOnly(true); // C:\cfg does not exist: nothing is to be written
}

TEST_F(ZENTINIFileTest, StoresFormatNumbersAsTheyAreReadBack)
{
    ZENTINIFile file;
    file.setUnsignedLong(ZENTString("N"), ZENTString("U"), 4294967295u);
    file.setInt(ZENTString("N"), ZENTString("I"), -12);
    file.setDouble(ZENTString("N"), ZENTString("D"), 1.5);
    // The value is stored through its signed form, so 4294967295 appears as -1 in the file.
    // Reading wraps it back to the same number, as the last check shows.
    EXPECT_EQ(raw(file, "N", "U"), u"-1");
    EXPECT_EQ(raw(file, "N", "I"), u"-12");
    // Six decimals are written, so finer digits of a double do not survive a store.
    EXPECT_EQ(raw(file, "N", "D"), u"1.500000");
    std::uint32_t u = 0;
    file.getUnsignedLong(ZENTString("N"), ZENTString("U"), u);
    EXPECT_EQ(u, 4294967295u);
    file.setIsReadOnly(true);
}

TEST_F(ZENTINIFileTest, SavedFileIsUtf16WithBomCrlfAndQuotedValues)
{
    const std::string name = "saved.ini";
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath(name)));
        // A load that fails because the file is absent does not block saving, which is how a new
        // file comes into being.
        EXPECT_FALSE(file.load()); // not there yet
        file.setString(ZENTString("S"), ZENTString("K"), ZENTString(u"v\u00E9"));
        file.setString(ZENTString("Empty"), ZENTString("E"), ZENTString(""));
        file.save();
    }
    const std::string bytes = readFile(name);
    // Each section ends with an empty line, and a UTF-16 zero closes the file. The length argument
    // is needed because a plain literal would end at its first zero byte.
    EXPECT_EQ(bytes, utf16(u"[S]\r\nK = \"v\u00E9\"\r\n\r\n[Empty]\r\nE = \"\"\r\n\r\n") + std::string("\0\0", 2));

    ZENTINIFile reread;
    reread.setFileName(ZENTString(drivePath(name)));
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(raw(reread, "S", "K"), u"v\u00E9");
    EXPECT_EQ(raw(reread, "Empty", "E"), u"");
}

TEST_F(ZENTINIFileTest, ScrambledFilesAreSavedScrambledAndReadBackAsTheyWereRead)
{
    const std::string plain = "[UserGroups]\r\nOperator = \"Operators\"\r\n";
    writeFile("s.eini", scrambled(plain));
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath("s.eini")));
        ASSERT_TRUE(file.load());
        // The section does not exist yet, so the store creates it behind the loaded one, which
        // must survive the save.
        file.setString(ZENTString("UserPasswords"), ZENTString("Operator"), ZENTString("secret text"));
        file.save();
    }
    // Nothing of it in the clear, in either encoding; descrambled it is the
    // usual UTF-16 text.
    const std::string bytes = readFile("s.eini");
    // The saved text is UTF-16, so the narrow search alone would miss it even in a file left
    // unscrambled; the next line searches for the wide form.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    EXPECT_EQ(bytes.find(utf16(u"secret")), std::string::npos);
    // Applying the helper to the saved bytes gives the clear text, because scrambling a second
    // time undoes the first.
    EXPECT_EQ(scrambled(bytes),
        utf16(u"[UserGroups]\r\nOperator = \"Operators\"\r\n\r\n[UserPasswords]\r\nOperator = \"secret "
              u"text\"\r\n\r\n")
            + std::string("\0\0", 2));
    ZENTINIFile reread;
    reread.setFileName(ZENTString(drivePath("s.eini")));
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(raw(reread, "UserPasswords", "Operator"), u"secret text");
    EXPECT_EQ(raw(reread, "UserGroups", "Operator"), u"Operators");

    // Without a reader key nothing is written, rather than the clear text.
    LogCapture capture;
    {
        // Declared before the file object and so destroyed after it: the destructor of the file
        // object still runs with the malformed key in place.
        const ScopedKeyOverride malformed("01020304050607");
        ZENTINIFile keyless;
        keyless.setFileName(ZENTString(drivePath("k.eini")));
        keyless.setString(ZENTString("A"), ZENTString("B"), ZENTString("C"));
        EXPECT_ZENT_THROW(keyless.save(), ZENTExceptionINIFileScramblingKeyMissing);
        keyless.setIsReadOnly(true); // the destructor would try again
    }
    // The key is needed before the file is created; a refused save leaves not even an empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(nativePath("k.eini")));
}

TEST_F(ZENTINIFileTest, ManySectionsAndKeysRoundTrip)
{
    const std::string name = "big.ini";
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath(name)));
        for (int s = 0; s < 300; ++s) {
            for (int k = 0; k < 40; ++k) {
                // With k below 1000, s * 1000 + k is different for each pair, so a value filed
                // under the wrong section or key would be noticed.
                file.setInt(ZENTString("Section") + s, ZENTString("Key") + k, s * 1000 + k);
            }
        }
    } // saved by the destructor
    ZENTINIFile file;
    file.setFileName(ZENTString(drivePath(name)));
    ASSERT_TRUE(file.load());
    ZENTSequence<ZENTString> names;
    file.getSectionNames(names);
    ASSERT_EQ(names.getSize(), 300u);
    // Samples 9 sections with 4 keys each, in another letter case than they were stored, so the
    // check covers lookups that ignore case on a large file too.
    for (int s = 0; s < 300; s += 37) {
        for (int k = 0; k < 40; k += 13) {
            std::int32_t value = -1;
            file.getInt(ZENTString("SECTION") + s, ZENTString("key") + k, value);
            EXPECT_EQ(value, s * 1000 + k);
        }
    }
}

TEST_F(ZENTINIFileTest, SavingKeepsDuplicateHeadersAndLosesInnerQuotes)
{
    auto file = loadBytes("[S]\nA = 1\n[S]\n", "dup.ini");
    // Of the two sections named S the store goes to the first. The second has no keys and is still
    // written as a bare header.
    file->setString(ZENTString("S"), ZENTString("Q"), ZENTString("say \"hi\" now"));
    file->save();
    // The value is put between quotes as it stands, with no escaping of the quotes inside it. That
    // is why reading it back ends early.
    EXPECT_EQ(readFile("dup.ini"),
        utf16(u"[S]\r\nA = \"1\"\r\nQ = \"say \"hi\" now\"\r\n\r\n[S]\r\n\r\n") + std::string("\0\0", 2));
    ZENTINIFile reread;
    reread.setFileName(ZENTString(drivePath("dup.ini")));
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(raw(reread, "S", "Q"), u"say "); // the value ends at the inner quote
}

TEST_F(ZENTINIFileTest, ReadOnlyObjectsNeverWrite)
{
    writeFile("ro.ini", "[S]\nA = 1\n");
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath("ro.ini")));
        ASSERT_TRUE(file.load());
        file.setIsReadOnly(true);
        // Storing still works in memory; read-only affects just the writing, both in save and in
        // the destructor at the end of the block.
        file.setString(ZENTString("S"), ZENTString("A"), ZENTString("2"));
        file.save();
    }
    EXPECT_EQ(readFile("ro.ini"), "[S]\nA = 1\n");
}

TEST_F(ZENTINIFileTest, DestructorSavesWhatWasStoredAndNeverThrows)
{
    writeFile("d.ini", "[S]\nA = 1\n");
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath("d.ini")));
        ASSERT_TRUE(file.load());
        // There is no call to save: leaving the block runs the destructor, which writes because
        // something was stored.
        file.setString(ZENTString("S"), ZENTString("B"), ZENTString("2"));
    }
    ZENTINIFile reread;
    reread.setFileName(ZENTString(drivePath("d.ini")));
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(raw(reread, "S", "B"), u"2");

    LogCapture capture; // the failed saves below log their errors
    // A save that fails (no file name; a folder that does not exist) is
    // logged, never thrown out of the destructor.
    EXPECT_NO_THROW({
        auto nameless = std::make_unique<ZENTINIFile>();
        nameless->setString(ZENTString("S"), ZENTString("A"), ZENTString("1"));
        nameless.reset();
        auto unwritable = std::make_unique<ZENTINIFile>();
        unwritable->setFileName(ZENTString(drivePath("missing-folder\\x.ini")));
        unwritable->setString(ZENTString("S"), ZENTString("A"), ZENTString("1"));
        unwritable.reset();
    });
    // Two objects fail to save, and each must leave at least one entry; the exact number is not
    // fixed here.
    EXPECT_GE(capture.entries().size(), 2u);
}

TEST_F(ZENTINIFileTest, ContentsOfALoadThatRaisedAreNeverWrittenBackByTheDestructor)
{
    // The quote after B is never closed, so C is lost to the reader. Saving what was read would
    // therefore delete data from the user's file.
    const std::string original = "[S]\nA = 1\nB = \"unterminated\nC = 3\n";
    writeFile("partial.ini", original);
    {
        ZENTINIFile file;
        file.setFileName(ZENTString(drivePath("partial.ini")));
        EXPECT_ZENT_THROW(file.load(), ZENTExceptionINIFileMissingEndQuote);
        // Even a store afterwards must not put the partial contents over the file.
        file.setString(ZENTString("S"), ZENTString("D"), ZENTString("4"));
    }
    // An exact comparison of the bytes, since even a save of unchanged values would turn the file
    // into UTF-16. A load that raised blocks the destructor's save, unlike one that returned false
    // for an absent file.
    EXPECT_EQ(readFile("partial.ini"), original);
}

TEST_F(ZENTINIFileTest, LanguageTextSections)
{
    auto file = loadBytes("[Language]\nLanguage = \"German\"\n"
                          "[GermanMessageBoxText]\nHello = \"Hallo\"\n");
    // The name is put together from the value of Language, the group and the word Text: German +
    // MessageBox + Text.
    EXPECT_EQ(text(file->getTextSectionName(ZENTString("MessageBox"))), u"GermanMessageBoxText");
    // Section indices start at 0 in file order, and [Language] takes the first place.
    EXPECT_EQ(file->getTextSectionIndex(ZENTString("MessageBox")), 1u);
    EXPECT_EQ(text(file->getTextString(ZENTString("MessageBox"), ZENTString("hello"))), u"Hallo");
    try {
        file->getTextSectionIndex(ZENTString("Dialog"));
        FAIL() << "no exception";
    } catch (ZENTExceptionINIFileMissingSection* e) {
        // The group is named, not the composed section name.
        EXPECT_NE(std::u16string(e->getText()).find(u"missing section 'Dialog'"), std::u16string::npos);
        delete e;
    }
    ZENTINIFile noLanguage;
    noLanguage.setFileName(ZENTString("x.ini"));
    // Without a [Language] section no language is known, so the lookup raises instead of falling
    // back to a default one.
    EXPECT_ZENT_THROW(
        noLanguage.getTextString(ZENTString("MessageBox"), ZENTString("Hello")), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTINIFileTest, LanguageCheckListsMissingTexts)
{
    writeFile("lang.ini",
        "[EnglishMessageBoxText]\nA = 1\nB = 2\n"
        "[GermanMessageBoxText]\nA = 1\n"
        "[EnglishDialogText]\nT = 1\n"
        "[FrenchDialogText]\nT = 1\n");
    ZENTSequence<ZENTString> missing;
    EXPECT_FALSE(ZENTINIFile::checkLanguageTexts(ZENTString(drivePath("lang.ini")), missing));
    std::vector<std::u16string> got;
    for (std::uint32_t i = 0; i < missing.getSize(); ++i) {
        got.push_back(text(missing[i]));
    }
    // The keys of the English sections are the reference. A is absent in French, B in both
    // languages, and T in German, which has no Dialog section at all.
    EXPECT_EQ(got,
        (std::vector<std::u16string> { u"FrenchMessageBoxText - A", u"GermanMessageBoxText - B",
            u"FrenchMessageBoxText - B", u"GermanDialogText - T" }));
    // Per key, the languages in the order found: German (from the MessageBox
    // sections) before French (from the Dialog sections).
    // A file that does not load leaves the list untouched.
    EXPECT_FALSE(ZENTINIFile::checkLanguageTexts(ZENTString(drivePath("absent.ini")), missing));
    EXPECT_EQ(missing.getSize(), 4u);
    writeFile("complete.ini", "[EnglishXText]\nA = 1\n[DutchXText]\nA = 2\n");
    EXPECT_TRUE(ZENTINIFile::checkLanguageTexts(ZENTString(drivePath("complete.ini")), missing));
    // A file that loads replaces the list, so the four entries from before are gone. An empty list
    // goes with the result true.
    EXPECT_EQ(missing.getSize(), 0u);
}

TEST_F(ZENTINIFileTest, LanguageCheckComparesAtMostSixteenLanguages)
{
    std::string contents = "[EnglishXText]\nA = 1\n";
    // Makes LangA to LangT, twenty languages that all lack the English key A, so each language
    // compared adds one entry.
    for (int i = 0; i < 20; ++i) {
        contents += "[Lang" + std::string(1, char('A' + i)) + "XText]\nB = 1\n";
    }
    writeFile("many.ini", contents);
    ZENTSequence<ZENTString> missing;
    EXPECT_FALSE(ZENTINIFile::checkLanguageTexts(ZENTString(drivePath("many.ini")), missing));
    ASSERT_EQ(missing.getSize(), ZENTINIFile::maxLanguages);
    // Index 15 is the sixteenth language, and the letter A + 15 is P. English does not use up one
    // of the sixteen places.
    EXPECT_EQ(text(missing[15]), u"LangPXText - A");
}

TEST_F(ZENTINIFileTest, MadeThroughTheClassFactoryUnderItsOwnName)
{
    ZENTTestRegistry registry;
    registry.add<ZENTINIFile, ZENTINIFile>();
    // Puts the registry in use for this test. It is declared after the registry, so it is gone
    // before the registry is destroyed.
    WinVQTest::ScopedRegistry scope(&registry);
    std::unique_ptr<ZENTINIFile> file(createFromClassFactory<ZENTINIFile>(globalClassFactory));
    ASSERT_NE(file, nullptr);
    // A new object has no sections, not even the nameless one that holds keys above the first
    // header.
    EXPECT_FALSE(file->getIsSectionPresent(ZENTString("")));
}

// The scanners never pass the end pointer and give it back for a start
// beyond it.
TEST(ZENTINIFileScanners, StayWithinTheText)
{
    // Derives from the class to make its scanners callable by the test. They need no object, so
    // their addresses fit plain function pointers in the loop below.
    struct Access : ZENTINIFile {
        using ZENTINIFile::findQuoteOrLineEnd;
        using ZENTINIFile::skipBlanks;
        using ZENTINIFile::skipNameCharacters;
        using ZENTINIFile::skipToNextLine;
    };
    const char16_t line[] = u"  ab.c-9 x\"\n \r\n\t\nnext";
    // The text has 21 characters, and end points at the terminating zero, which the scanners must
    // not treat as text.
    const char16_t* end = line + 21;
    EXPECT_EQ(Access::skipBlanks(line, end), line + 2);
    EXPECT_EQ(Access::skipNameCharacters(line + 2, end), line + 8);
    EXPECT_EQ(Access::findQuoteOrLineEnd(line, end), line + 10);
    // The first line feed is at 11. The lines after it hold only blanks, a carriage return and a
    // tab, so the scan goes on to the n of next at 17.
    EXPECT_EQ(Access::skipToNextLine(line, end), line + 17); // blank lines skipped too
    EXPECT_EQ(Access::skipNameCharacters(line + 17, end), end);
    for (auto scanner :
        { &Access::skipBlanks, &Access::skipNameCharacters, &Access::findQuoteOrLineEnd, &Access::skipToNextLine }) {
        // A caller may step one past the end, for example over an expected quote, and still gets a
        // pointer that is fit for comparing with end.
        EXPECT_EQ(scanner(end + 1, end), end);
        EXPECT_EQ(scanner(end, end), end);
    }
}
