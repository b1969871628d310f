// The macro-file reader on its own: lines as earlier recordings wrote them,
// escaped records, UTF-8 and 8-bit text, time words and loop passes.
#include "ZENTVQMacroFile.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string wide(const ZENTString& text)
{
    // The length is passed along so that the comparison covers the whole text, whatever characters
    // it holds.
    return std::u16string(text.getWideString(), text.getLength());
}

// Wraps one record into a two-line file and reads it back. The leading line is needed because
// reading starts at the second line of a file. The time is fixed at 10:00:00.000, which the first
// test checks.
ZENTVQMacroLine readOne(const std::string& record)
{
    const std::string text = "first\r\n12/12/2026 10:00:00.000 debug " + record + "\r\n";
    ZENTVQMacroFile file;
    file.setBytes(text.data(), text.size());
    return file.readNextLine();
}

TEST(ZENTVQMacroFile, LinesRecordedBeforeEscapingReadAsTheyAlwaysDid)
{
    const struct {
        const char* record;
        int instance;
        std::u16string name;
        std::u16string value;
    } cases[] = {
        { R"(MacroPlayer instance 1 setting "Shared.Gain" to "12.5000000000dB")", 1, u"Shared.Gain",
            u"12.5000000000dB" },
        { R"(MacroPlayer instance 0 setting "MessageBox.Do you want to save?:4" to "7")", 0,
            u"MessageBox.Do you want to save?:4", u"7" },
        { R"(MacroPlayer instance 0 setting "FileSelector.Open a file" to "a>b:1")", 0, u"FileSelector.Open a file",
            u"a>b:1" },
        { R"(MacroPlayer instance 0 setting "FileSelector.Load" to "C:\data\scan.vq2:1")", 0, u"FileSelector.Load",
            u"C:\\data\\scan.vq2:1" },
        { R"(MacroPlayer instance 0 setting "FileSelector.Load" to "C:\new\rest\"x.vq2:1")", 0, u"FileSelector.Load",
            u"C:\\new\\rest\\" },
        { R"(MacroPlayer instance 0 setting "CopyDefFiles." to ".12.12.2026.10.00.00.000")", 0, u"CopyDefFiles.",
            u".12.12.2026.10.00.00.000" },
        { R"(MacroPlayer instance 3 setting "StopPlaying" to "")", 3, u"StopPlaying", u"" },
        // An unclosed value runs to the end of the line, its carriage return
        // included.
        { R"(MacroPlayer instance 2 setting "Shared.Gain" to "4)", 2, u"Shared.Gain", u"4\r" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const ZENTVQMacroLine line = readOne(c.record);
        EXPECT_EQ(line.instance, c.instance);
        EXPECT_EQ(wide(line.timeWord), u"10:00:00.000");
        EXPECT_EQ(wide(line.name), c.name);
        EXPECT_EQ(wide(line.value), c.value);
    }
}

TEST(ZENTVQMacroFile, EscapedRecordsReadBackTheTextsThatWereEscaped)
{
    // The backslash texts are the hard ones: a backslash followed by n must come back as those two
    // characters and not as a line feed, so the escaping has to tell the two apart.
    const std::u16string texts[]
        = { u"Line one\nLine \"two\"", u"C:\\data\\new.vq2", u"\r\n", u"\\\"", u"\\n", u"plain", u"" };
    for (const std::u16string& text : texts) {
        const ZENTString escaped = ZENTVQMacroFile::escape(ZENTString(text.c_str()));
        const std::u16string escapedWide = wide(escaped);
        // One line: no line feed or carriage return is left.
        EXPECT_EQ(escapedWide.find_first_of(u"\r\n"), std::u16string::npos);
        // The word "escaped" in the record tells the reader to undo the sequences. Narrowing
        // character by character works because these texts are plain ASCII.
        const ZENTVQMacroLine line = readOne("MacroPlayer instance 0 escaped setting \"MessageBox."
            + std::string(escapedWide.begin(), escapedWide.end()) + ":4\" to \"x"
            + std::string(escapedWide.begin(), escapedWide.end()) + "\"");
        EXPECT_EQ(wide(line.name), u"MessageBox." + text + u":4");
        EXPECT_EQ(wide(line.value), u"x" + text);
    }
    EXPECT_TRUE(ZENTVQMacroFile::getNeedsEscape(ZENTString("a\"b")));
    EXPECT_TRUE(ZENTVQMacroFile::getNeedsEscape(ZENTString("a\rb")));
    // Backslashes alone do not call for escaping, so ordinary Windows paths keep the plain record
    // form.
    EXPECT_FALSE(ZENTVQMacroFile::getNeedsEscape(ZENTString("C:\\a\\b")));
    // Sequences the writer never makes stand as they are.
    EXPECT_EQ(wide(ZENTVQMacroFile::unescape(ZENTString("C:\\data\\x\\"))), u"C:\\data\\x\\");
}

TEST(ZENTVQMacroFile, UTF8ReadsAsItsCharactersAndOtherBytesOneForOne)
{
    // Valid UTF-8 is decoded, and other bytes become the character of the same number: C3 BC gives
    // U+00FC, a lone E9 gives U+00E9. The overlong C0 AF would decode to a slash and ED A0 80 to
    // the surrogate U+D800, so both are kept byte for byte. The first literal is split because the
    // f of "fung" would otherwise be read as another hex digit.
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        { "two-byte",
            "C:\\Pr\xC3\xBC"
            "fung\\Blech 1.vq2",
            u"C:\\Pr\u00FCfung\\Blech 1.vq2" },
        { "three-byte", "\xE2\x82\xAC 5", u"\u20AC 5" },
        { "four-byte", "\xF0\x9F\x94\xA7", u"\U0001F527" },
        { "lone byte", "caf\xE9", u"caf\u00E9" },
        { "cut sequence", "\xC3", u"\u00C3" },
        { "overlong", "\xC0\xAF", u"\u00C0\u00AF" },
        { "surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u0080" },
        { "stray continuation", "\x80x", u"\u0080x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZENTVQMacroLine line
            = readOne("MacroPlayer instance 0 setting \"" + c.bytes + "\" to \"" + c.bytes + "\"");
        EXPECT_EQ(wide(line.name), c.text);
        EXPECT_EQ(wide(line.value), c.text);
    }
}

TEST(ZENTVQMacroFile, TimeFieldsOutsideTheDayAreNotATime)
{
    // Fields are plain numbers and need no padding: 1:2:3.4 is 3600000 + 120000 + 3000 + 4 =
    // 3723004 ms, so the last field means 4 ms and not 400.
    const struct {
        const char* word;
        bool inRange;
        std::int64_t time;
    } cases[] = {
        { "00:00:00.000", true, 0 },
        { "23:59:59.999", true, 86399999 },
        { "1:2:3.4", true, 3723004 },
        { "24:00:00.000", false, 0 },
        { "10:60:00.000", false, 0 },
        { "10:00:60.000", false, 0 },
        { "10:00:00.1000", false, 0 },
        { "99:99:99.999", false, 0 },
        { "-1:00:00.000", false, 0 },
        { "99999999999:00:00.000", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // -7 is no valid time, so it shows that a refused word leaves the output untouched.
        std::int64_t time = -7;
        EXPECT_EQ(ZENTVQMacroFile::parseTimeOfDay(ZENTString(c.word), time), c.inRange);
        EXPECT_EQ(time, c.inRange ? c.time : -7);
    }
    // A word without the four fields is an error and throws, unlike a well-formed one with a field
    // out of range, which returns false.
    std::int64_t time = 0;
    EXPECT_ZENT_THROW(
        ZENTVQMacroFile::parseTimeOfDay(ZENTString("10:00"), time), ZENTExceptionMacroPlayerBadTimeStampInFile);
}

TEST(ZENTVQMacroFile, LinesKnowTheirPlaceAndPassThroughTheLoop)
{
    const std::string a = "12/12/2026 10:00:00.000 debug MacroPlayer instance 1 setting \"A\" to \"1\"";
    const std::string b = "12/12/2026 10:00:00.000 debug MacroPlayer instance 1 setting \"B\" to \"2\"";
    // With and without a line feed after the last line.
    for (const std::string& text : { "first\n" + a + "\n" + b + "\n", "first\n" + a + "\n" + b }) {
        SCOPED_TRACE(text);
        ZENTVQMacroFile file;
        file.setBytes(text.data(), text.size());
        std::vector<std::uint32_t> passes;
        std::vector<std::size_t> offsets;
        // Five reads over two lines go round twice and begin a third pass. Offsets count from the
        // start of the bytes: the skipped first line takes 6, so A begins at 6 and B one line feed
        // after the end of A. The pass number rises when reading returns to the loop start.
        for (int i = 0; i < 5; ++i) {
            const ZENTVQMacroLine line = file.readNextLine();
            passes.push_back(line.pass);
            offsets.push_back(line.offset);
        }
        EXPECT_EQ(passes, (std::vector<std::uint32_t> { 0, 0, 1, 1, 2 }));
        EXPECT_EQ(offsets, (std::vector<std::size_t> { 6, 6 + a.size() + 1, 6, 6 + a.size() + 1, 6 }));
    }
}

} // namespace
