/*
 * Pins down the behaviour of the UTF-16 string class, from construction and UTF-8 conversion
 * through comparison and searching to incrementing, tokenizing and number parsing. Expectations
 * mostly go through text(), which copies the characters into a std::u16string, so neither pointers
 * nor case flags take part in the comparison. The case flag belongs to the object: operator==
 * reads the left string's flag, and assignment and swap leave it where it is. getSize is the size
 * of the array with its terminator and spare room, while getLength counts the code units before
 * the terminator.
 */
#include "ZENTString.h"
#include "LogCapture.h"
#include "ZENTException.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string text(const ZENTString& s)
{
    return s.getWideString();
}

TEST(ZENTString, ConstructionFromEachKindOfText)
{
    const ZENTString empty;
    // Even an empty string has one array element, the terminator.
    EXPECT_EQ(empty.getSize(), 1u);
    EXPECT_EQ(empty.getLength(), 0u);
    EXPECT_TRUE(empty.getIsCaseSensitive());

    const ZENTString wide(u"abc", false);
    EXPECT_EQ(wide.getSize(), 4u);
    EXPECT_FALSE(wide.getIsCaseSensitive());
    const ZENTString copy(wide);
    // Copy construction takes over the flag, whereas assignment keeps the target's own.
    EXPECT_FALSE(copy.getIsCaseSensitive());
    EXPECT_EQ(text(copy), u"abc");

    const ZENTString fromStd(std::string("x y"));
    EXPECT_EQ(text(fromStd), u"x y");
    EXPECT_TRUE(fromStd.getIsCaseSensitive());
}

TEST(ZENTString, Utf8TextHasMoreBytesThanCodeUnits)
{
    // The first character takes 2 bytes in UTF-8 and the second 3. The array is sized by bytes, an
    // upper bound for the UTF-16 units, so 2 units sit in 6 elements.
    const ZENTString s("é…");
    EXPECT_EQ(s.getSize(), 6u); // 5 bytes + 1
    EXPECT_EQ(s.getLength(), 2u);
    EXPECT_EQ(text(s), u"é…");
}

TEST(ZENTString, Utf8RoundTripsOfNonAsciiText)
{
    // The last sample needs a surrogate pair in UTF-16 and 4 bytes in UTF-8, which the others do
    // not cover.
    const std::string samples[] = { "Prüfkopf 5 MHz", "Ø 12,5 mm", "検査", "🎯 target" };
    for (const std::string& sample : samples) {
        ZENTString s(sample);
        std::string back;
        s.toStdString(back);
        EXPECT_EQ(back, sample);

        char buffer[64];
        // The result counts the bytes without the terminator.
        EXPECT_EQ(s.toMultiByte(buffer, sizeof buffer), sample.size());
        EXPECT_EQ(std::string(buffer), sample);
        EXPECT_TRUE(s.getHasNonAscii());
    }
    EXPECT_FALSE(ZENTString("ascii").getHasNonAscii());
}

TEST(ZENTString, ToMultiByteGivesNothingWhenTheFormDoesNotFit)
{
    ZENTString s("größe"); // 7 bytes in UTF-8
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(s.toMultiByte(buffer, 8), 7u);
    // One byte short of the 8 needed with the terminator: the result is 0 and the buffer becomes
    // an empty string, not a truncated one.
    char small[7] = "xxxxxx";
    EXPECT_EQ(s.toMultiByte(small, 7), 0u);
    EXPECT_EQ(small[0], '\0');
}

TEST(ZENTString, AssignmentKeepsTheTargetsCaseFlag)
{
    ZENTString target(u"old", false);
    target = ZENTString(u"New");
    EXPECT_EQ(text(target), u"New");
    EXPECT_FALSE(target.getIsCaseSensitive());
    EXPECT_EQ(target.getSize(), 4u);

    target = "from utf8";
    EXPECT_EQ(text(target), u"from utf8");
    target.assign(std::string("std"));
    EXPECT_EQ(text(target), u"std");
    target.assign(u"wide");
    EXPECT_EQ(text(target), u"wide");
    EXPECT_FALSE(target.getIsCaseSensitive());
}

TEST(ZENTString, OperationsGivenTheirOwnArrayThrowAndChangeNothing)
{
    LogCapture capture;
    ZENTString s(u"self");
    // In each of these calls the argument is the string's own array. operator+ refuses that as
    // well, although its result would be a new string.
    EXPECT_ZENT_THROW(s.assign(s.getWideString()), ZENTExceptionStringOperationNotPermittedWithSelfAsParameter);
    EXPECT_ZENT_THROW(s.assign(s), ZENTExceptionStringOperationNotPermittedWithSelfAsParameter);
    EXPECT_ZENT_THROW(s += s, ZENTExceptionStringOperationNotPermittedWithSelfAsParameter);
    EXPECT_ZENT_THROW(s + s, ZENTExceptionStringOperationNotPermittedWithSelfAsParameter);
    // Here the destination is the string's own array, which appendToBuffer can tell only from the
    // pointer.
    char16_t* own = const_cast<char16_t*>(s.getWideString());
    EXPECT_ZENT_THROW(appendToBuffer(own, s), ZENTExceptionStringOperationNotPermittedWithSelfAsParameter);
    EXPECT_EQ(text(s), u"self");

    // Plain self-assignment does nothing.
    ZENTString& alias = s;
    s = alias;
    EXPECT_EQ(text(s), u"self");
    // Assigning part of its own text is safe.
    s.assign(s.getWideString() + 2);
    // The source lay 2 units inside the array being replaced, so it had to be read before that
    // array was freed, or moved with the overlap in mind.
    EXPECT_EQ(text(s), u"lf");
}

TEST(ZENTString, Concatenation)
{
    const ZENTString a(u"scan", false);
    const ZENTString b(u"001");
    const ZENTString sum = a + b;
    EXPECT_EQ(text(sum), u"scan001");
    // The left operand is case-insensitive, but the sum does not inherit that.
    EXPECT_TRUE(sum.getIsCaseSensitive());
    EXPECT_EQ(sum.getSize(), 8u);
    EXPECT_EQ(text(a + -42), u"scan-42");
    EXPECT_EQ(text(u"C:\\" + b), u"C:\\001");

    ZENTString grown(u"ab");
    grown += ZENTString(u"cd");
    EXPECT_EQ(text(grown), u"abcd");

    // appendToBuffer gets only a pointer, so the caller must provide the room: 2 + 4 characters
    // and the terminator fit into 16.
    char16_t buffer[16] = u"x=";
    appendToBuffer(buffer, grown);
    EXPECT_EQ(std::u16string(buffer), u"x=abcd");
}

TEST(ZENTString, AppendCharacterGrowsGeometrically)
{
    ZENTString s;
    std::vector<std::uint32_t> sizes;
    for (char16_t c = u'a'; c <= u'i'; ++c) {
        s.appendCharacter(c);
        sizes.push_back(s.getSize());
    }
    EXPECT_EQ(text(s), u"abcdefghi");
    // The size doubles when the text plus terminator no longer fits. With c, 4 elements are needed
    // and 4 are there; d needs 5 and gets 8, h needs 9 and gets 16.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t> { 2, 4, 4, 8, 8, 8, 8, 16, 16 }));
}

TEST(ZENTString, CharacterAccessIsBoundedByTheArray)
{
    LogCapture capture;
    ZENTString s(u"abc");
    // Index 3 is the terminator, which belongs to the array of 4; index 4 is the first one
    // refused.
    EXPECT_EQ(s.getCharacter(3), u'\0');
    s.setCharacter(1, u'X');
    EXPECT_EQ(text(s), u"aXc");
    EXPECT_ZENT_THROW(s.getCharacter(4), ZENTExceptionStringInvalidCharacterIndex);
    EXPECT_ZENT_THROW(s.setCharacter(4, u'y'), ZENTExceptionStringInvalidCharacterIndex);
}

TEST(ZENTString, ComparisonFollowsThisStringsCaseFlag)
{
    ZENTString upper(u"ABC");
    ZENTString lower(u"abc");
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper != lower);
    upper.setIsCaseSensitive(false);
    EXPECT_TRUE(upper == lower);
    EXPECT_TRUE(upper == u"aBc");
    // The other string's flag is not consulted.
    EXPECT_FALSE(lower == upper);
    // In equals, true means ignore case, the opposite sense of the constructor's flag, where true
    // means case-sensitive.
    EXPECT_TRUE(lower.equals(upper, true));
    EXPECT_FALSE(lower.equals(upper, false));
    EXPECT_FALSE(upper == u"abcd");
    EXPECT_TRUE(ZENTString(std::string("Key")) != ZENTString(u"key"));
}

TEST(ZENTString, LessOrEqualIsExactCodeUnitOrder)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool expected;
    };
    // B before a is plain code unit order, 0x42 against 0x61, and 0xE9 comes after z at 0x7A, so
    // no language rules apply. A prefix sorts before the longer text.
    const Case cases[] = {
        { u"abc", u"abd", true },
        { u"abd", u"abc", false },
        { u"ab", u"abc", true },
        { u"abc", u"ab", false },
        { u"abc", u"abc", true },
        { u"B", u"a", true },
        { u"\xE9", u"z", false },
    };
    for (const Case& c : cases) {
        // The left string is made case-insensitive to show that <= pays no heed to the flag:
        // otherwise B would sort after a.
        EXPECT_EQ(ZENTString(c.a, false) <= ZENTString(c.b), c.expected) << std::u16string(c.a).size();
    }
}

TEST(ZENTString, ContainsUsesThePartsCaseFlag)
{
    const ZENTString haystack(u"WinVQSystem3D.eini");
    EXPECT_TRUE(haystack.contains(ZENTString(u".eini")));
    EXPECT_FALSE(haystack.contains(ZENTString(u"system")));
    // The haystack is case-sensitive throughout; the flag of the part alone turns the miss above
    // into a hit.
    EXPECT_TRUE(haystack.contains(ZENTString(u"system", false)));
    EXPECT_FALSE(haystack.contains(ZENTString(u"WinVQSystem3D.einix")));
    // An empty part counts as contained.
    EXPECT_TRUE(haystack.contains(ZENTString()));
}

TEST(ZENTString, FindAndReverseFind)
{
    const ZENTString s(u"a.b.c");
    EXPECT_EQ(s.find(u'.'), 1u);
    EXPECT_EQ(s.find(u'.', 2), 3u);
    // This start index makes the search begin at the front again.
    EXPECT_EQ(s.find(u'.', 0xFFFFFFFFu), 1u);
    // A miss gives the length, 5 here, while reverseFind gives -1, so callers need a different
    // test for each.
    EXPECT_EQ(s.find(u'x'), 5u);
    EXPECT_EQ(s.reverseFind(u'.'), 3);
    // Searches backwards from index 2, which leaves out the dot at 3.
    EXPECT_EQ(s.reverseFind(u'.', 2), 1);
    EXPECT_EQ(s.reverseFind(u'x'), -1);
}

TEST(ZENTString, Extraction)
{
    const ZENTString s(u"abcdef");
    EXPECT_EQ(text(s.left(2)), u"ab");
    EXPECT_EQ(text(s.left(99)), u"abcdef");
    EXPECT_EQ(text(s.mid(3, 10)), u"def");
    // A start past the end gives an empty string, not an exception, and a count that reaches too
    // far is cut, as in mid(3, 10).
    EXPECT_EQ(text(s.mid(7, 1)), u"");
    EXPECT_EQ(text(s.mid(1, 2)), u"bc");

    const ZENTString path(u"C:\\maps\\hot.cmap.tif");
    EXPECT_EQ(text(path.getBeforeFirst(u'.')), u"C:\\maps\\hot");
    EXPECT_EQ(text(path.getAfterLast(u'\\')), u"hot.cmap.tif");
    // When the separator is missing, both functions give an empty string, not the whole text.
    EXPECT_EQ(text(path.getBeforeFirst(u'#')), u"");
    EXPECT_EQ(text(path.getAfterLast(u'#')), u"");
    EXPECT_EQ(text(path.replaceCharacter(u'\\', u'/')), u"C:/maps/hot.cmap.tif");
}

TEST(ZENTString, GetBetweenTakesTheNameBetweenFolderAndExtension)
{
    LogCapture capture;
    EXPECT_EQ(text(ZENTString(u"C:\\maps\\hot.cmap.tif").getBetween(u'\\', u'.')), u"hot");
    // The first text has no folder separator; in the second the only dot stands before the last
    // backslash, so nothing ends the name.
    EXPECT_ZENT_THROW(ZENTString(u"hot.tif").getBetween(u'\\', u'.'), ZENTExceptionStringDefenestrateFailed);
    EXPECT_ZENT_THROW(ZENTString(u"C:\\maps.d\\hot").getBetween(u'\\', u'.'), ZENTExceptionStringDefenestrateFailed);
}

TEST(ZENTString, LastTwoComponentsAndFileNameStem)
{
    EXPECT_EQ(text(ZENTString(u"C:\\a\\b\\c.txt").getLastTwoComponents(u'\\')), u"b\\c.txt");
    // Without a separator the whole text comes back.
    EXPECT_EQ(text(ZENTString(u"c.txt").getLastTwoComponents(u'\\')), u"c.txt");

    struct Case {
        const char16_t* path;
        const char16_t* stem;
    };
    // Both parts of a double extension such as .cscan.tif are dropped, but a leading dot belongs
    // to the name: .hidden.ini gives .hidden. A path that ends in a separator has an empty stem,
    // and a slash separates as well as a backslash.
    const Case cases[] = {
        { u"C:\\scans\\a.cscan.tif", u"a" },
        { u"scan001.abcscan.tif", u"scan001" },
        { u"a.txt", u"a" },
        { u"C:\\scans\\", u"" },
        { u"x", u"x" },
        { u"/home/op/.hidden.ini", u".hidden" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(ZENTString(c.path).getFileNameStem()), c.stem) << std::u16string(c.path).size();
    }
}

TEST(ZENTString, IncrementCarriesAcrossDigitsAndLetters)
{
    struct Case {
        const char16_t* from;
        const char16_t* to;
    };
    // Works from the right and carries to the left: in scan999 the three nines become 0 and the
    // carry turns n into o, giving scao000. Other characters are passed over, so a- gives b-. A
    // carry out of the leftmost place is lost, so 999 gives 000 and Zz gives Aa; the length and
    // the case of each place stay.
    const Case cases[] = {
        { u"scan001", u"scan002" },
        { u"scan009", u"scan010" },
        { u"scan999", u"scao000" },
        { u"AZ", u"BA" },
        { u"999", u"000" },
        { u"9", u"0" },
        { u"a9", u"b0" },
        { u"a-", u"b-" },
        { u"Zz", u"Aa" },
        { u"--", u"--" },
        { u"", u"" },
    };
    for (const Case& c : cases) {
        const ZENTString next = ZENTString(c.from).increment();
        EXPECT_EQ(text(next), c.to) << "from " << ZENTString(c.from).getLength();
    }
}

TEST(ZENTString, TokenizeSplitsIntoAlphanumericRuns)
{
    ZENTSequence<ZENTString> tokens;
    // Starts at a wrong value, so a tokenize that did not set the count would show.
    std::uint32_t count = 99;
    ZENTString(u"ab, c9;x").tokenize(tokens, count);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(tokens.getSize(), 3u);
    EXPECT_EQ(text(tokens[0]), u"ab");
    EXPECT_EQ(text(tokens[1]), u"c9");
    EXPECT_EQ(text(tokens[2]), u"x");

    // Reuses the filled sequence: a new call replaces the old tokens, and a text of separators
    // only leaves it empty.
    ZENTString(u";;").tokenize(tokens, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(tokens.getSize(), 0u);
    // The separator at the end does not add an empty token.
    ZENTString(u"one two;").tokenize(tokens, count);
    EXPECT_EQ(count, 2u);

    const ZENTString s(u"-a1");
    EXPECT_FALSE(s.getIsAlphanumeric(0));
    EXPECT_EQ(s.findAlphanumeric(0), 1);
    // Both characters from index 1 on are alphanumeric, so the search reaches the end and reports
    // -1.
    EXPECT_EQ(s.findNonAlphanumeric(1), -1);
}

TEST(ZENTString, NumberConversions)
{
    // Leading spaces are skipped and parsing stops at the first character that does not fit. Text
    // without a number gives 0, which callers cannot tell from a real 0.
    EXPECT_EQ(ZENTString(u"  42abc").toInt(), 42);
    EXPECT_EQ(ZENTString(u"-17").toInt(), -17);
    EXPECT_EQ(ZENTString(u"abc").toInt(), 0);
    // Too large a number stops at the largest int instead of wrapping.
    EXPECT_EQ(ZENTString(u"99999999999").toInt(), 2147483647);
    EXPECT_DOUBLE_EQ(ZENTString(u"2.5e3").toDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(ZENTString(u" -0.125").toDouble(), -0.125);
    EXPECT_FLOAT_EQ(ZENTString(u"1.1").toFloat(), 1.1f);

    EXPECT_EQ(ZENTString(u"0x1F").toUnsignedLong(), 31u);
    EXPECT_EQ(ZENTString(u"0xFFFFFFFF").toUnsignedLong(), 0xFFFFFFFFu);
    EXPECT_EQ(ZENTString(u"12").toUnsignedLong(), 12u);
    // A minus sign is accepted and the value taken modulo 2^32, which makes -1 the largest 32-bit
    // number.
    EXPECT_EQ(ZENTString(u"-1").toUnsignedLong(), 4294967295u);
    EXPECT_EQ(ZENTString(u"none").toUnsignedLong(), 0u);
    EXPECT_EQ(ulongToStdString(4294967295u), "4294967295");
}

TEST(ZENTString, GetIsTrueAcceptsTrueAndYesInAnyCase)
{
    for (const char16_t* yes : { u"true", u"TRUE", u"Yes", u"yEs" }) {
        EXPECT_TRUE(ZENTString(yes).getIsTrue());
    }
    // The whole text has to match, so even one trailing space makes it false.
    for (const char16_t* no : { u"1", u"on", u"", u"yes " }) {
        EXPECT_FALSE(ZENTString(no).getIsTrue());
    }
}

TEST(ZENTString, SwapKeepsEachCaseFlag)
{
    ZENTString a(u"first", false);
    ZENTString b(u"second");
    // Only the texts change places; each flag stays with its object.
    swap(a, b);
    EXPECT_EQ(text(a), u"second");
    EXPECT_FALSE(a.getIsCaseSensitive());
    EXPECT_EQ(text(b), u"first");
    EXPECT_TRUE(b.getIsCaseSensitive());
}

} // namespace
