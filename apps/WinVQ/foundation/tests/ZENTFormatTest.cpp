/*
 * Pins the formatter behind ZENTString::format: which directives take which argument types, how
 * integers are cut to the directive's width, and how long results are shortened. Most tests go
 * through one helper that formats into a fresh string and returns its text; the test of smaller
 * bounds calls the bounded function directly. The long directives are 32 bits wide, as on Windows,
 * whatever the platform's own long is. An argument that does not fit its directive leaves the
 * directive in the output in release builds.
 */
#include "ZENTFormat.h"
#include "ZENTString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

template <typename... Args> std::u16string formatted(const char16_t* format, const Args&... args)
{
    ZENTString s;
    s.format(format, args...);
    return s.getWideString();
}

TEST(ZENTFormat, WideAndNarrowStringDirectives)
{
    const ZENTString name(u"Prüfkopf");
    const char16_t* wide = u"wide";
    const std::string standard = "größe";
    EXPECT_EQ(formatted(u"[%s]", name), u"[Prüfkopf]");
    EXPECT_EQ(formatted(u"[%s|%ls|%ws]", wide, wide, u"lit"), u"[wide|wide|lit]");
    // The narrow directives decode UTF-8, so the two bytes of µ become one character.
    EXPECT_EQ(formatted(u"[%S|%hs]", "µs", standard), u"[µs|größe]");
    EXPECT_EQ(formatted(u"[%6s|%-6s|%.2s]", wide, wide, wide), u"[  wide|wide  |wi]");
    EXPECT_EQ(formatted(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
}

TEST(ZENTFormat, IntegersTakeTheDirectivesWidth)
{
    EXPECT_EQ(formatted(u"%d %i %u", -5, 7, 8u), u"-5 7 8");
    EXPECT_EQ(formatted(u"%lu", -1), u"4294967295");
    EXPECT_EQ(formatted(u"%ld", 0xFFFFFFFFu), u"-1");
    // Only the low 32 bits are printed: 0x100000005 leaves 5.
    EXPECT_EQ(formatted(u"%d", std::int64_t(0x100000005)), u"5");
    EXPECT_EQ(formatted(u"%I64d|%I64u", std::int64_t(-1) << 40, std::uint64_t(1) << 63),
        u"-1099511627776|9223372036854775808");
    EXPECT_EQ(formatted(u"%lld", std::int64_t(1) << 40), u"1099511627776");
    // 70000 - 65536 = 4464 for the 16-bit directives, and 257 - 256 = 1 for the 8-bit one.
    EXPECT_EQ(formatted(u"%hd %hu %hhu", 70000, 70000, 257), u"4464 4464 1");
    EXPECT_EQ(formatted(u"%05d|%-4d|%+d|%x|%X|%#x|%o", 42, 7, 3, 255, 255, 255, 8), u"00042|7   |+3|ff|FF|0xff|10");
    // Each star takes its width from the argument before the value: width 5 for 1, then width 3,
    // left aligned, for 2.
    EXPECT_EQ(formatted(u"%*d|%-*d|%.3d", 5, 1, 3, 2, 4), u"    1|2  |004");
    EXPECT_EQ(formatted(u"%02d/%02d/%04d %02d:%02d:%02d.%03d", 1, 2, 2026, 3, 4, 5, 6), u"01/02/2026 03:04:05.006");
    EXPECT_EQ(formatted(u"%d %d", true, u'A'), u"1 65");
}

TEST(ZENTFormat, CharactersAndPercent)
{
    EXPECT_EQ(formatted(u"%c%c%%", u'é', u'x'), u"éx%");
    EXPECT_EQ(formatted(u"%3c", u'z'), u"  z");
    EXPECT_EQ(formatted(u"100%"), u"100%");
}

TEST(ZENTFormat, FloatingPointAlwaysUsesTheCLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the system has one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatted(u"%.01f", 2.26), u"2.3");
    EXPECT_EQ(formatted(u"%f|%.2e|%g|%8.3f", 0.5, 12345.678, 0.0001, -3.14159), u"0.500000|1.23e+04|0.0001|  -3.142");
    EXPECT_EQ(formatted(u"%.0f", 10.0f), u"10");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ZENTFormat, PointersPrintAllSixtyFourBits)
{
    const void* address = reinterpret_cast<const void*>(std::uintptr_t(0x7F00DEADBEEF));
    // Sixteen upper-case digits with leading zeros and no 0x prefix, the same on each platform.
    EXPECT_EQ(formatted(u"%p", address), u"00007F00DEADBEEF");
    EXPECT_EQ(formatted(u"%p", nullptr), u"0000000000000000");
}

TEST(ZENTFormat, ResultOfExactlyTheCapStaysWhole)
{
    const std::u16string exact(4095, u'a');
    const std::u16string result = formatted(u"%s", exact.c_str());
    EXPECT_EQ(result, exact);
}

TEST(ZENTFormat, LongerResultEndsInTwoStars)
{
    const std::u16string long5000(5000, u'b');
    const std::u16string result = formatted(u"%s", long5000.c_str());
    // The limit of 4095 includes the mark: 4093 characters of text and two stars.
    ASSERT_EQ(result.size(), 4095u);
    EXPECT_EQ(result.substr(0, 4093), std::u16string(4093, u'b'));
    EXPECT_EQ(result.substr(4093), u"**");

    // The cap also holds when the excess comes from the format itself.
    const std::u16string format(4096, u'c');
    EXPECT_EQ(formatted(format.c_str()).substr(4093), u"**");
}

TEST(ZENTFormat, SmallerBoundsCutTheSameWay)
{
    // The bound of 10 does not count the terminating zero, hence 11 elements.
    char16_t buffer[11];
    EXPECT_EQ(ZENTFormat::formatBounded(buffer, 10, u"%s", u"0123456789"), 10u);
    EXPECT_EQ(std::u16string(buffer), u"0123456789");
    // The text has 11 characters, one too many, so 8 are kept and the stars fill the last two
    // places.
    EXPECT_EQ(ZENTFormat::formatBounded(buffer, 10, u"%s!", u"0123456789"), 10u);
    EXPECT_EQ(std::u16string(buffer), u"01234567**");
}

TEST(ZENTFormat, FormatKeepsTheCaseFlagAndMayUseItsOwnText)
{
    ZENTString s(u"base", false);
    // The string is both target and argument, so the result must be complete before the old text
    // is replaced.
    s.format(u"%s/%s", s, s);
    EXPECT_EQ(std::u16string(s.getWideString()), u"base/base");
    EXPECT_FALSE(s.getIsCaseSensitive());
    EXPECT_EQ(s.getSize(), 10u);
}

TEST(ZENTFormat, DirectivesThatDoNotFitAreWrittenAsTheyStand)
{
#ifndef NDEBUG
    GTEST_SKIP() << "a mismatched directive fails a debug assertion in this build";
#else
    EXPECT_EQ(formatted(u"a%sb", 42), u"a%sb");
    EXPECT_EQ(formatted(u"[%d]", u"text"), u"[%d]");
    EXPECT_EQ(formatted(u"[%S]", u"wide"), u"[%S]");
    EXPECT_EQ(formatted(u"[%s]", "narrow"), u"[%s]");
    EXPECT_EQ(formatted(u"[%f]", 1), u"[%f]");
    EXPECT_EQ(formatted(u"%d and %d", 1), u"1 and %d");
    // %n is copied to the output like any unknown directive and stores nothing through its
    // argument.
    EXPECT_EQ(formatted(u"%n", 1), u"%n");
    EXPECT_EQ(formatted(u"%q", 1), u"%q");
    EXPECT_EQ(formatted(u"tail %-5"), u"tail %-5");
#endif
}

} // namespace
