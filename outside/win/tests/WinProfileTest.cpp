/*
 * Exercises the profile (ini file) calls against real files in a temporary folder. A test writes
 * the exact bytes it needs, or lets the first write create the file, then calls the API by drive
 * path, native path or bare name. Reading tests check the returned text, count or number, while
 * writing tests compare the whole file byte for byte, so a disturbed comment, blank line or line
 * end shows up. Nothing is shared between tests except the process's current folder, which one of
 * them changes and puts back.
 */
#include "WinProfile.h"
#include "WinTestFolder.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace outside::win;
namespace fs = std::filesystem;

using WinProfileTest = WinTestFolder;

namespace {

// Reads one value and returns just the characters the call counted. The default of "none" lets a
// test tell a missing key from an empty value.
std::string readString(
    const char* section, const char* key, const std::string& file, const char* def = "none", std::uint32_t size = 256)
{
    // The filler is not zero, so the check on buffer[n] passes inside the buffer only if the call
    // wrote the terminator itself.
    std::string buffer(size, '#');
    const std::uint32_t n = getPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[n], '\0');
    return buffer.substr(0, n);
}

// Puts the byte order mark FF FE first, then widens each character to two bytes, low byte first.
// The high byte is a constant zero, so the input has to be plain ASCII.
std::string utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace

TEST_F(WinProfileTest, ReadsValuesWithoutRegardToCase)
{
    writeFile("a.ini",
        "; comment\r\n[Probe]\r\nName = \"Linear 64\"\r\nPitch=0.5 \r\nQuote='x'\r\n"
        "Half=\"open\r\n[probe]\r\nName=second\r\n[Other]\r\nName=other\r\n");
    // The file on disk is a.ini, so opening it as A.INI also checks that the path is matched
    // without regard to case.
    const std::string file = drive("A.INI");
    EXPECT_EQ(readString("PROBE", "name", file), "Linear 64"); // quotes stripped, first section counts
    EXPECT_EQ(readString("Probe", "PITCH", file), "0.5");
    EXPECT_EQ(readString("Probe", "Quote", file), "x");
    // A quote is stripped only as part of a pair; a lone opening quote belongs to the value.
    EXPECT_EQ(readString("Probe", "Half", file), "\"open");
    EXPECT_EQ(readString("Other", "Name", file), "other");
    // Trailing blanks are cut from the default too, not just from values found in the file.
    EXPECT_EQ(readString("Probe", "Missing", file, "fallback  "), "fallback");
    EXPECT_EQ(readString("Nope", "Name", file), "none");
    EXPECT_EQ(readString("Probe", "Name", drive("missing.ini"), "def"), "def");
    // Cut to fit, always ending in a zero.
    EXPECT_EQ(readString("Probe", "Name", file, "", 5), "Line");
}

TEST_F(WinProfileTest, ListsSectionsKeysAndSectionLines)
{
    writeFile("l.ini", "[A]\nk1=1\nk2 = two\n\n[B]\n[Device]\nDevice=arm\n");
    const std::string file = native("l.ini");
    char buffer[64];
    std::uint32_t n = getPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    // The count takes in the zero after each name but not the last one that closes the list: 2 + 2
    // + 7 = 11. Reading n + 1 characters therefore covers both final zeros.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0Device\0\0", 12));
    n = getPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k1\0k2\0\0", 7));
    n = getPrivateProfileSection("A", buffer, sizeof buffer, file.c_str());
    // The blanks around the equals sign in "k2 = two" are gone from the listed line.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k1=1\0k2=two\0\0", 13));
    EXPECT_EQ(getPrivateProfileSection("B", buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_EQ(getPrivateProfileSection("Missing", buffer, sizeof buffer, file.c_str()), 0u);
    // A list that does not fit gives size - 2 and ends in two zeros.
    char small[10];
    // "Device=arm" has 10 characters, but two of the 10 places go to the zeros, which leaves 8 for
    // "Device=a".
    EXPECT_EQ(getPrivateProfileSection("device", small, sizeof small, file.c_str()), 8u);
    EXPECT_EQ(std::string(small, 10), std::string("Device=a\0\0", 10));
}

TEST_F(WinProfileTest, IntegersWrapToThirtyTwoBits)
{
    writeFile("i.ini", "[N]\nplain=42\nneg=-7\nhex=0x1F\nword=abc\nlead=12abc\nempty=\nbig=-99999999\n");
    const std::string file = native("i.ini");
    EXPECT_EQ(getPrivateProfileInt("n", "PLAIN", 5, file.c_str()), 42u);
    EXPECT_EQ(static_cast<std::int32_t>(getPrivateProfileInt("N", "neg", 5, file.c_str())), -7);
    EXPECT_EQ(getPrivateProfileInt("N", "hex", 5, file.c_str()), 31u);
    // Text without leading digits counts as 0, while a key with an empty value gives the default,
    // 5, as a missing key would.
    EXPECT_EQ(getPrivateProfileInt("N", "word", 5, file.c_str()), 0u);
    EXPECT_EQ(getPrivateProfileInt("N", "lead", 5, file.c_str()), 12u);
    EXPECT_EQ(getPrivateProfileInt("N", "empty", 5, file.c_str()), 5u);
    // The result is unsigned, so negatives wrap: 4294967296 - 99999999 = 4194967297, which is
    // 0xFA0A1F01. The default wraps the same way as a value from the file.
    EXPECT_EQ(getPrivateProfileInt("N", "missing", -99999999, file.c_str()), 0xFA0A1F01u);
    EXPECT_EQ(getPrivateProfileInt("N", "big", 0, file.c_str()), 0xFA0A1F01u);
}

TEST_F(WinProfileTest, WritingKeepsOtherLinesAndLineEnds)
{
    writeFile("w.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    const std::string file = drive("w.ini");
    EXPECT_TRUE(writePrivateProfileString("a", "X", "10", file.c_str()));
    EXPECT_TRUE(writePrivateProfileString("A", "z", "3", file.c_str()));
    EXPECT_TRUE(writePrivateProfileString("C", "k", "v", file.c_str()));
    // Replacing x takes over the caller's spelling, X, but the section header keeps its own. The
    // new key z goes after the last key of [A], ahead of the blank line, and a new section is set
    // off by a blank line. Line ends stay \n, as the file had them.
    EXPECT_EQ(readFile("w.ini"), "; keep me\n[A]\nX=10\nz=3\n\n[B]\ny=2\n\n[C]\nk=v\n");
    // A null value deletes the key, and a null key deletes the whole section with its header.
    EXPECT_TRUE(writePrivateProfileString("A", "z", nullptr, file.c_str()));
    EXPECT_TRUE(writePrivateProfileString("B", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile("w.ini"), "; keep me\n[A]\nX=10\n\n[C]\nk=v\n");
    EXPECT_EQ(readString("a", "x", file), "10");
}

TEST_F(WinProfileTest, NewFilesAreEightBitAndMissingFoldersFail)
{
    EXPECT_TRUE(writePrivateProfileString("GlobalGain", "dB", "12.5", drive("new.gini").c_str()));
    // With no earlier content to follow, a new file gets \r\n line ends.
    EXPECT_EQ(readFile("new.gini"), "[GlobalGain]\r\ndB=12.5\r\n");
    // The write creates a missing file but not a missing folder.
    EXPECT_FALSE(writePrivateProfileString("S", "k", "v", drive("missing\\x.ini").c_str()));
    EXPECT_FALSE(fs::exists(native("missing")));
    // Deleting from a file that does not exist counts as success and must not create it.
    EXPECT_TRUE(writePrivateProfileString("S", nullptr, nullptr, drive("other.ini").c_str()));
    EXPECT_FALSE(fs::exists(native("other.ini")));
}

TEST_F(WinProfileTest, Utf16FilesAreReadAndWrittenBackAsUtf16)
{
    writeFile("u.ini", utf16le("[Texts]\r\nHello=\"World\"\r\n"));
    const std::string file = drive("u.ini");
    EXPECT_EQ(readString("texts", "hello", file), "World");
    // C3 A9 is UTF-8 for U+00E9, which the file has to hold as the two bytes E9 00. Reading it
    // back must give the UTF-8 form again.
    EXPECT_TRUE(writePrivateProfileString("Texts", "Name", "Caf\xC3\xA9", file.c_str()));
    std::string expected = utf16le("[Texts]\r\nHello=\"World\"\r\nName=Caf");
    // The length is given because the literal holds zeros, at which it would otherwise be cut.
    expected += std::string("\xE9\0\r\0\n\0", 6);
    EXPECT_EQ(readFile("u.ini"), expected);
    EXPECT_EQ(readString("Texts", "Name", file), "Caf\xC3\xA9");
}

TEST_F(WinProfileTest, BareFileNamesResolveAgainstTheCurrentFolder)
{
    writeFile("Bare.ini", "[S]\nk=here\n");
    const fs::path saved = fs::current_path();
    // The current folder belongs to the whole process. It is put back before the fixture deletes
    // m_root, so later tests do not run in a removed folder.
    fs::current_path(m_root);
    EXPECT_EQ(readString("S", "k", "bare.ini"), "here");
    EXPECT_TRUE(writePrivateProfileString("S", "k", "there", "bare.ini"));
    fs::current_path(saved);
    EXPECT_EQ(readFile("Bare.ini"), "[S]\nk=there\n");
}

// Four threads add 25 different keys each to one file that does not exist at first. Each write
// must keep the lines the others added, so all 100 keys have to be there at the end; a write based
// on an outdated copy of the file would drop some.
TEST_F(WinProfileTest, ConcurrentWritersLoseNoKey)
{
    const std::string file = drive("shared.ini");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t, &file] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_TRUE(writePrivateProfileString("S", key.c_str(), "1", file.c_str()));
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(getPrivateProfileInt("S", key.c_str(), 0, file.c_str()), 1u) << key;
        }
}
