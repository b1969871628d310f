#pragma once

// The text of a macro file, held whole in memory and read line by line in
// a loop: a macro line is a system-log line whose message is a macro record
//   <date> <time> <level> MacroPlayer instance <n> ... "<name>" ... "<value>"
// (date and time words up to 99 characters, the level up to 9). Reading
// starts after the first line feed, so the first line is never played; a
// last line without a line feed is. After the last line reading goes on
// after the first line holding the loop marker, or at the second line when
// there is none. Any other line is passed over.
//
// The bytes are outside input: every read stays inside the buffer, words
// and numbers are bounded, and a search that has gone once round the whole
// text without finding a macro line throws
// ZENTExceptionMacroPlayerNoValidLinesInFile instead of searching for ever.
//
// Text: the log writes UTF-8, so a valid UTF-8 sequence reads as its
// character; any other byte reads as one character of its own value (files
// of 8-bit text read as they always did).
//
// Escaped records: a name or value holding a line feed, a carriage return or
// a double quote cannot stand in a one-line record between quotes, so such
// a record is written with the word "escaped" after the instance number and
// "\\", "\n", "\r" and "\"" in place of a backslash, a line feed, a
// carriage return and a double quote. Only records so marked are decoded:
// backslashes in any other line (paths such as C:\data\scan.vq2) stand as
// they are.

#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionMacroPlayerNoValidLinesInFile, ZENTException, "ZENTExceptionMacroPlayerNoValidLinesInFile")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionMacroPlayerBadTimeStampInFile, ZENTException, "ZENTExceptionMacroPlayerBadTimeStampInFile")

// One macro line as read: the time word, the instance, the name and the
// value (empty when the line holds no such quoted text).
struct ZENTVQMacroLine {
    // Where the line starts in the text: the same line read on a later loop
    // has the same offset.
    std::size_t offset = 0;
    // How many times reading had gone back to the loop start when the line
    // began: lines of one pass through the macro share it.
    std::uint32_t pass = 0;
    ZENTString timeWord;
    std::int32_t instance = 0;
    ZENTString name;
    ZENTString value;
};

class ZENTVQMacroFile {
public:
    static constexpr const char* loopMarker = "***Loop To Here***";
    static constexpr const char* escapedWord = "escaped";

    // Copies the bytes; reading starts at their beginning.
    void setBytes(const void* data, std::size_t size);
    std::size_t getSize() const { return m_bytes.size(); }
    bool getIsEmpty() const { return m_bytes.empty(); }

    // The next macro line. Throws ZENTExceptionMacroPlayerNoValidLinesInFile
    // when the text holds no line feed or no macro line is reachable.
    ZENTVQMacroLine readNextLine();
    // The line readNextLine would give now, leaving the reading where it is;
    // throws as readNextLine does.
    ZENTVQMacroLine peekNextLine();

    // A time word read as hours:minutes:seconds.milliseconds, in
    // milliseconds of the day; anything else throws
    // ZENTExceptionMacroPlayerBadTimeStampInFile.
    static std::int64_t parseTime(const ZENTString& timeWord);
    // The same reading; false (and time untouched) when a field lies outside
    // its range (hours 0-23, minutes and seconds 0-59, milliseconds 0-999).
    static bool parseTimeOfDay(const ZENTString& timeWord, std::int64_t& time);

    // Whether a name or value needs the escaped form of a record, the
    // escaped form itself, and the text it stands for.
    static bool getNeedsEscape(const ZENTString& text);
    static ZENTString escape(const ZENTString& text);
    static ZENTString unescape(const ZENTString& text);

    // A file-selector answer "name>name>...:c": the names and whether c is
    // 1; no names and not chosen when it is shorter than three characters.
    static void parseFileSelectorAnswer(
        const ZENTString& answer, bool& chosen, ZENTSequence<ZENTString>& names, std::uint32_t& count);

    // Whether text is "." followed by a time stamp "dd.mm.yyyy.hh.mm.ss.mmm".
    static bool getIsBackupSuffix(const ZENTString& text);

    // The number of a text read as a decimal ("%d"): leading blanks, an
    // optional sign, at least one digit; saturates at the 32-bit range.
    // False when no number is there.
    static bool readDecimal(const char16_t*& text, std::int32_t& value);

private:
    void advance();
    void goToLoopStart();
    std::size_t findLoopStart() const;
    bool readLine(std::size_t start, std::size_t lineEnd, ZENTVQMacroLine& line) const;

    std::vector<char> m_bytes;
    std::size_t m_cursor = 0;
    std::uint32_t m_loopCount = 0;
};
