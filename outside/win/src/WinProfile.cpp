/*
 * Reads and edits INI files. A call reads the whole file into an IniFile of lines, finds the
 * section and key by scanning them and, for a change, edits the lines and writes the whole file
 * anew; nothing is cached between calls. UTF-16 files are turned into UTF-8 for this and back
 * again on writing. The kind of line end and whether the last line has one are kept as well, so an
 * edit leaves comments and unrelated lines in place.
 */
#include "WinProfile.h"

#include "WinErrors.h"
#include "WinFile.h"

#include "OutsidePath.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside::win {
using outside::path::equalsNoCase;

namespace {

// Held over reading, changing and writing back, so that two threads cannot lose each other's
// edits.
std::mutex& profileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// --- Encoding --------------------------------------------------------------

void appendUtf8(std::string& out, char32_t c)
{
    // U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29,
    // giving 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16leToUtf8(std::string_view bytes)
{
    std::string out;
    // The division drops an odd last byte, so unit() never reads past the end.
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // Low byte first. Without the unsigned casts a byte from 0x80 up could be sign-extended
        // and spoil the high half.
        return static_cast<char16_t>(
            static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        // A high and a low surrogate make one character: for D83D DE00, 0x3D << 10 is 0xF400, and
        // adding 0x200 and 0x10000 gives U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner becomes the replacement character, so writing the
            // file back does not restore it.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

void appendUtf16le(std::string& out, char32_t c)
{
    auto put = [&out](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    // The reverse of the pairing in utf16leToUtf8: U+1F600 leaves 0xF600, whose upper ten bits
    // give D83D and lower ten DE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        put(0xD800 + (c >> 10));
        put(0xDC00 + (c & 0x3FF));
    } else {
        put(c);
    }
}

// UTF-8 to UTF-16LE; a byte that does not start a valid sequence is taken as
// the character of the same number.
std::string utf8ToUtf16le(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell the length: 0xC3 starts with 110, so two bytes.
        // Continuation bytes and values from 0xF8 up give 0.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The length test comes before the loop, which would otherwise read past the end of a
        // sequence cut off there.
        bool valid = n != 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            // Goes on by one byte only: 0xE9 before "ab" becomes U+00E9, and the two letters are
            // then read as themselves.
            appendUtf16le(out, b);
            ++i;
            continue;
        }
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        appendUtf16le(out, c);
        i += n;
    }
    return out;
}

// --- The file as lines -------------------------------------------------------

struct IniFile {
    bool exists = false;
    // The defaults describe a file that is not there yet: it will be written without UTF-16, with
    // CR LF, and with its last line ended.
    bool utf16 = false;
    std::string lineEnd = "\r\n";
    bool endsWithLineEnd = true;
    // Without their line ends. UTF-8 if the file was UTF-16, otherwise the file's own bytes.
    std::vector<std::string> lines;
};

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The result points into the text behind s and must not outlive it.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A file that is not found gives an empty IniFile, so that a write can create it. nullopt means
// that it could not be opened or read, and a caller must then not write over it.
std::optional<IniFile> readIni(const char* fileName)
{
    IniFile ini;
    File file;
    const std::uint32_t code
        = file.open(fileName, FileAccess::Read, FileCreation::OpenExisting, shareRead | shareWrite);
    if (code == error::fileNotFound)
        return ini;
    if (code != error::success)
        return std::nullopt;
    std::string bytes;
    const std::int64_t length = file.getLength();
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    std::size_t got = 0;
    if (file.read(bytes.data(), bytes.size(), got) != error::success)
        return std::nullopt;
    // Drops the zero-filled tail if fewer bytes came than the length promised.
    bytes.resize(got);
    ini.exists = true;

    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        ini.utf16 = true;
        text = utf16leToUtf8(std::string_view(bytes).substr(2));
    } else {
        text = std::move(bytes);
    }
    const auto firstLf = text.find('\n');
    // The first line end decides for the whole file, so a file with mixed ends is written back
    // with that one kind throughout. A file without any gets CR LF.
    ini.lineEnd = (firstLf == std::string::npos || (firstLf > 0 && text[firstLf - 1] == '\r')) ? "\r\n" : "\n";
    ini.endsWithLineEnd = text.empty() || text.back() == '\n';
    std::size_t start = 0;
    // For "a\nb\n" start goes 0, 2, 4 and the loop stops: two lines and no empty third.
    // endsWithLineEnd alone remembers the last line end.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
    return ini;
}

bool writeIni(const IniFile& ini, const char* fileName)
{
    std::string text;
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        text += ini.lines[i];
        // The last line gets an end only if the file had one or an edit asked for it.
        if (i + 1 < ini.lines.size() || ini.endsWithLineEnd)
            text += ini.lineEnd;
    }
    std::string bytes;
    if (ini.utf16) {
        bytes = "\xFF\xFE";
        bytes += utf8ToUtf16le(text);
    } else {
        bytes = std::move(text);
    }
    File file;
    if (file.open(fileName, FileAccess::Write, FileCreation::CreateAlways, shareNone) != error::success)
        return false;
    return file.write(bytes.data(), bytes.size()) == error::success;
}

// The section name of a header line, or nullopt for other lines.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    // A header may lack its closing bracket, and text behind the bracket is ignored: "[ Main ] x"
    // and "[Main" both name Main.
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const auto close = line.find(']');
    return trim(close == std::string_view::npos ? line : line.substr(0, close));
}

bool isComment(std::string_view line)
{
    line = trim(line);
    return !line.empty() && line.front() == ';';
}

// The range of lines [header, end) of the first section called name.
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> findSection(const IniFile& ini, std::string_view name)
{
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const auto s = sectionOf(ini.lines[i]);
        if (!s || !equalsNoCase(*s, trim(name)))
            continue;
        // The range reaches to the next header or the end of the file, blank lines and comments
        // included.
        std::size_t end = i + 1;
        while (end < ini.lines.size() && !sectionOf(ini.lines[end]))
            ++end;
        return SectionRange { i, end };
    }
    return std::nullopt;
}

// Both views point into the line given to keyOf, so they are valid only while that string lives
// unchanged.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line)
{
    if (isComment(line))
        return std::nullopt;
    // The first = splits the line: "a=b=c" has the key a and the value b=c.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyLine { trim(line.substr(0, eq)), trim(line.substr(eq + 1)) };
}

// Returns an index into ini.lines, not one counted from the header, so callers can replace or
// erase that line directly. Of several equal keys the first is found.
std::optional<std::size_t> findKey(const IniFile& ini, const SectionRange& range, std::string_view key)
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto k = keyOf(ini.lines[i]);
        if (k && equalsNoCase(k->key, trim(key)))
            return i;
    }
    return std::nullopt;
}

std::string_view stripQuotes(std::string_view value)
{
    // Takes off one pair of equal quotes. The size test keeps a lone quote mark from counting as
    // its own partner.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Copies text into buffer, cut to fit; returns the characters copied.
std::uint32_t copyText(std::string_view text, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    // One place stays reserved for the zero: "hello" into a size of 4 becomes "hel" and returns 3.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

// Copies a zero-separated list ending in two zeros; size - 2 when it does not fit.
std::uint32_t copyList(const std::vector<std::string>& items, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string list;
    for (const std::string& item : items) {
        list += item;
        list += '\0';
    }
    // Items ab and c make five characters with their zeros, and the closing zero makes six. A size
    // of 6 therefore returns 5; a size of 5 keeps only ab with its zero, adds two zeros and
    // returns 3.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no item whose zero could be the first of the two, so the second is
        // added here.
        if (list.empty() && size > 1)
            buffer[1] = '\0';
        return static_cast<std::uint32_t>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Leaves value as it was when the section or the key is missing.
bool readValue(const IniFile& ini, const char* section, const char* key, std::string& value)
{
    const auto range = findSection(ini, section);
    if (!range)
        return false;
    const auto line = findKey(ini, *range, key);
    if (!line)
        return false;
    // Copied into a string, since the views point into the lines of ini.
    value = std::string(stripQuotes(keyOf(ini.lines[*line])->value));
    return true;
}

} // namespace

std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
    std::uint32_t size, const char* fileName)
{
    if (buffer == nullptr || size == 0 || fileName == nullptr)
        return 0;
    std::lock_guard lock(profileMutex());
    const auto ini = readIni(fileName);
    // Stands in for a file that could not be read, so the caller gets the default or an empty list
    // instead of an error.
    const IniFile none;
    const IniFile& file = ini ? *ini : none;

    // A null section asks for the names of the sections, in file order and with repeated ones
    // included; a null key further down asks for the keys of one section.
    if (section == nullptr) {
        std::vector<std::string> names;
        for (const std::string& line : file.lines)
            if (const auto s = sectionOf(line))
                names.emplace_back(*s);
        return copyList(names, buffer, size);
    }
    if (key == nullptr) {
        std::vector<std::string> keys;
        if (const auto range = findSection(file, section))
            for (std::size_t i = range->header + 1; i < range->end; ++i)
                if (const auto k = keyOf(file.lines[i]))
                    keys.emplace_back(k->key);
        return copyList(keys, buffer, size);
    }
    std::string value;
    if (readValue(file, section, key, value))
        return copyText(value, buffer, size);
    // The default loses only its trailing blanks. Quotes and leading blanks stay, unlike those of
    // a value read from the file.
    std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    return copyText(fallback, buffer, size);
}

std::uint32_t getPrivateProfileInt(
    const char* section, const char* key, std::int32_t defaultValue, const char* fileName)
{
    // A negative default comes back as its unsigned pattern: -1 returns 4294967295.
    const auto fallback = static_cast<std::uint32_t>(defaultValue);
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return fallback;
    std::string value;
    {
        std::lock_guard lock(profileMutex());
        const auto ini = readIni(fileName);
        if (!ini || !readValue(*ini, section, key, value))
            return fallback;
    }
    // Trimmed once more, because blanks that stood inside the quotes are still there.
    std::string_view v = trim(value);
    if (v.empty())
        return fallback;
    bool negative = false;
    if (v.front() == '-' || v.front() == '+') {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    unsigned base = 10;
    // The size test asks for something behind the prefix: "0x" alone stays decimal and gives 0.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        base = 16;
        v.remove_prefix(2);
    }
    std::uint32_t result = 0; // wraps as the platform's 32-bit conversion does
    // Stops at the first character that is no digit of the base: "12abc" gives 12, "0x1F" gives 31
    // and "-5" gives 4294967291. A value that starts with no digit gives 0, not the default.
    for (char c : v) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f')
            digit = static_cast<unsigned>(lowerAscii(c) - 'a' + 10);
        else
            break;
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}

std::uint32_t getPrivateProfileSection(const char* section, char* buffer, std::uint32_t size, const char* fileName)
{
    if (buffer == nullptr || size == 0 || section == nullptr || fileName == nullptr)
        return 0;
    std::lock_guard lock(profileMutex());
    const auto ini = readIni(fileName);
    std::vector<std::string> lines;
    if (ini) {
        if (const auto range = findSection(*ini, section)) {
            for (std::size_t i = range->header + 1; i < range->end; ++i) {
                const std::string_view line = trim(ini->lines[i]);
                if (line.empty() || isComment(line))
                    continue;
                // Blanks around the = are dropped, so "a = 1" is listed as a=1. Quotes are kept
                // here, unlike in getPrivateProfileString.
                if (const auto k = keyOf(line))
                    lines.push_back(std::string(k->key) + "=" + std::string(k->value));
                else
                    lines.emplace_back(line);
            }
        }
    }
    return copyList(lines, buffer, size);
}

// A null key removes the whole section and a null value removes one key; otherwise the key is set,
// and its section is added if need be. Removing what is not there succeeds without writing the
// file.
bool writePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    if (section == nullptr || fileName == nullptr) {
        setLastError(error::invalidParameter);
        return false;
    }
    std::lock_guard lock(profileMutex());
    auto ini = readIni(fileName);
    // Stops before anything is written, as going on would replace a file that exists but cannot be
    // read with one holding little more than the new key.
    if (!ini)
        return false;
    const auto range = findSection(*ini, section);
    if (key == nullptr) {
        if (!range)
            return true;
        // Everything up to the next header goes, including comments and blank lines.
        ini->lines.erase(ini->lines.begin() + static_cast<std::ptrdiff_t>(range->header),
            ini->lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        return writeIni(*ini, fileName);
    }
    const std::string newLine = std::string(trim(key)) + "=" + (value != nullptr ? value : "");
    if (!range) {
        if (value == nullptr)
            return true;
        // Sets the new section off by a blank line, unless the file is empty or already ends with
        // one.
        if (!ini->lines.empty() && !trim(ini->lines.back()).empty())
            ini->lines.emplace_back();
        ini->lines.push_back("[" + std::string(trim(section)) + "]");
        ini->lines.push_back(newLine);
        ini->endsWithLineEnd = true;
        return writeIni(*ini, fileName);
    }
    // The whole line is replaced, so its old spacing and quotes go too.
    if (const auto line = findKey(*ini, *range, key)) {
        if (value == nullptr)
            ini->lines.erase(ini->lines.begin() + static_cast<std::ptrdiff_t>(*line));
        else
            ini->lines[*line] = newLine;
        return writeIni(*ini, fileName);
    }
    if (value == nullptr)
        return true;
    std::size_t insertAt = range->end; // after the section's last non-blank line
    while (insertAt > range->header + 1 && trim(ini->lines[insertAt - 1]).empty())
        --insertAt;
    ini->lines.insert(ini->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    // True when the new line has become the last of the file.
    if (insertAt == ini->lines.size() - 1)
        ini->endsWithLineEnd = true;
    return writeIni(*ini, fileName);
}

} // namespace outside::win
