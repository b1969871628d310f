/*
 * Checks reading, writing and querying an INI section against real files in a temporary folder.
 * Tests place bytes with the fixture's native-path helpers, pass the drive-form path of the same
 * file to the class, and compare returned values or the exact bytes left on disk. Failures arrive
 * as exceptions thrown by pointer, which expectIniThrow catches, frees and turns into a message.
 */
#include "IniFileSection.h"
#include "WizardTreeFixture.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Runs statement, expecting an IniFileException of kind; returns its message.
template <class Statement> std::string expectIniThrow(Statement statement, int kind)
{
    try {
        statement();
    } catch (IniFileSection::IniFileException* raw) {
        // The exception is thrown as a pointer, so the catcher has to free it; the message is
        // copied into the return value before that happens.
        std::unique_ptr<IniFileSection::IniFileException> e(raw);
        EXPECT_EQ(e->getKind(), kind);
        return e->getMessage();
    }
    // Reached when the statement returns normally. An exception of another type is not caught
    // here.
    ADD_FAILURE() << "no IniFileException thrown";
    return {};
}

} // namespace

using IniFileSectionTest = WizardTreeFixture;

TEST_F(IniFileSectionTest, TypedReads)
{
    writeFile("a.ini",
        "[Values]\r\nHalf=12.5\r\nTenth=0.1\r\nCount=-42\r\nMissingInt=-99999999\r\nYes=YES\r\n"
        "One=1\r\nEmpty=\r\nWord=abc\r\nName=\"Linear Probe\"\r\n");
    const IniFileSection section(drive("a.ini"), "values", false);
    EXPECT_EQ(section.getDouble("Half"), 12.5);
    EXPECT_EQ(section.getDouble("tenth"), static_cast<double>(0.1f)); // single precision
    // 0.1 rounded to a float is about 0.10000000149, so a full double 0.1 would miss this
    // tolerance by a wide margin.
    EXPECT_NEAR(section.getDouble("Tenth"), 0.100000001490116, 1e-15);
    EXPECT_EQ(section.getInt("Count"), -42);
    EXPECT_TRUE(section.getBool("Yes"));
    // The digit 1 does not count as true, while YES in capitals does.
    EXPECT_FALSE(section.getBool("One"));
    EXPECT_EQ(section.getString("Name"), "Linear Probe");
    EXPECT_TRUE(section.getIsValueEqual("Name", "LINEAR probe"));
    EXPECT_FALSE(section.getIsValueEqual("Name", "Linear"));

    // A stored -99999999 is reported exactly like an absent key, so getInt cannot return that
    // number. The message spells the section as the constructor received it, not as the file has
    // it.
    EXPECT_EQ(expectIniThrow([&] { section.getInt("MissingInt"); }, IniFileSection::IniFileException::KeyNotFound),
        "[values] MissingInt");
    expectIniThrow([&] { section.getBool("Nothing"); }, IniFileSection::IniFileException::KeyNotFound);
    // A key that is present but has no value counts as missing, and so does text where a number is
    // expected.
    expectIniThrow([&] { section.getString("Empty"); }, IniFileSection::IniFileException::KeyNotFound);
    expectIniThrow([&] { section.getDouble("Word"); }, IniFileSection::IniFileException::KeyNotFound);
    expectIniThrow([&] { section.getDouble("Empty"); }, IniFileSection::IniFileException::KeyNotFound);
}

TEST_F(IniFileSectionTest, MissingFiles)
{
    expectIniThrow(
        [&] { IniFileSection(drive("none.ini"), "S", false); }, IniFileSection::IniFileException::FileNotFound);
    EXPECT_EQ(expectIniThrow([&] { IniFileSection(drive("none.ini"), "S", false); },
                  IniFileSection::IniFileException::FileNotFound),
        drive("none.ini"));

    // A name without a drive is tried in the current folder, and that is the name reported.
    const fs::path saved = fs::current_path();
    // The current folder belongs to the whole process, so it is restored below before the fixture
    // deletes m_root.
    fs::current_path(m_root);
    EXPECT_EQ(
        expectIniThrow([&] { IniFileSection("none.ini", "S", false); }, IniFileSection::IniFileException::FileNotFound),
        drive() + "\\none.ini");
    writeFile("here.ini", "[Other]\r\nk=1\r\n");
    EXPECT_NO_THROW(IniFileSection("HERE.ini", "Missing", false)); // the file exists: the section may lack
    fs::current_path(saved);

    // May be missing: accepted, the first read fails.
    const IniFileSection later(drive("none.ini"), "S", true);
    expectIniThrow([&] { later.getString("k"); }, IniFileSection::IniFileException::KeyNotFound);
}

TEST_F(IniFileSectionTest, Writes)
{
    IniFileSection section(drive("w.ini"), "Gains", true);
    section.setDouble("dB", 0.5);
    section.setBool("On", true);
    // Doubles are written with 16 decimals, and the section header is created by the first write.
    EXPECT_EQ(readFile("w.ini"), "[Gains]\r\ndB=0.5000000000000000\r\nOn=true\r\n");
    section.setDouble("Huge", 1e300); // longer than any fixed buffer
    const std::string text = readFile("w.ini");
    const auto start = text.find("Huge=1");
    ASSERT_NE(start, std::string::npos);
    const std::string line = text.substr(start, text.find('\r', start) - start);
    // 5 characters for "Huge=", 301 digits for 1e300, then the point and 16 decimals: 323 in all.
    EXPECT_EQ(line.size(), 5u + 301u + 17u);
    EXPECT_EQ(line.substr(line.size() - 17), ".0000000000000000");
    EXPECT_TRUE(std::isinf(section.getDouble("Huge"))); // beyond single precision

    IniFileSection broken(drive("missing\\w.ini"), "S", true);
    // The parent folder does not exist, so the write fails; this kind of exception carries an
    // empty message.
    EXPECT_EQ(expectIniThrow([&] { broken.setBool("k", false); }, IniFileSection::IniFileException::WriteFailed), "");
}

TEST_F(IniFileSectionTest, SectionAndKeyQueries)
{
    writeFile("q.ini", "[One]\r\nk\r\n[Two]\r\nab=1\r\n[Empty]\r\n");
    const std::string file = drive("q.ini");
    // The platform counts each entry's terminating zero, so any entry makes more than one character.
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(file, "One"));
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(file, "two"));
    // A header without entries is reported the same way as a section that is absent.
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "Empty"));
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "Nope"));
    EXPECT_NO_THROW(IniFileSection(file, "One", false)); // the constructor accepts one character
    EXPECT_TRUE(IniFileSection::getDoesKeyExist(file, "TWO", "AB"));
    EXPECT_FALSE(IniFileSection::getDoesKeyExist(file, "Two", "cd"));
    IniFileSection::deleteSection(file, "two");
    EXPECT_FALSE(IniFileSection::getDoesKeyExist(file, "Two", "ab"));
    // Deleting takes the header and its entries out and leaves the neighbouring sections byte for
    // byte as they were.
    EXPECT_EQ(readFile("q.ini"), "[One]\r\nk\r\n[Empty]\r\n");
}
