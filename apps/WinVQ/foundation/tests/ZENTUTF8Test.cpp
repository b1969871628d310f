#include "ZENTUTF8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::u16string decode(const std::string& bytes)
{
    std::u16string out(bytes.size(), u'\0');
    out.resize(ZENTUTF8::decode(bytes.data(), bytes.size(), out.data()));
    return out;
}

std::string encode(const std::u16string& text)
{
    return ZENTUTF8::encode(text.data(), text.size());
}

TEST(ZENTUTF8, RoundTripsTextOfEveryLength)
{
    // One, two, three and four bytes per character (the last a surrogate
    // pair in UTF-16).
    const std::string samples[] = { "plain", "Grüße, 45°", "€ ≤ 上海", "probe 🎯 ok", "" };
    for (const std::string& sample : samples) {
        const std::u16string wide = decode(sample);
        EXPECT_EQ(encode(wide), sample);
        EXPECT_EQ(ZENTUTF8::getEncodedLength(wide.data(), wide.size()), sample.size());
    }
    EXPECT_EQ(decode("🎯"), std::u16string(u"\xD83C\xDFAF"));
}

TEST(ZENTUTF8, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        { "a\xFF"
          "b",
            u"a\xFFFD"
            u"b" },
        { "\xC3", u"\xFFFD" }, // truncated at the end
        { "\xE2\x82"
          "x",
            u"\xFFFD"
            u"x" }, // truncated before a plain byte
        { "\xC0\xAF", u"\xFFFD" }, // over-long form
        { "\xED\xA0\x80", u"\xFFFD" }, // encoded surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected);
    }
    // An unpaired surrogate encodes as U+FFFD.
    EXPECT_EQ(encode(u"\xD800x"),
        "\xEF\xBF\xBD"
        "x");
}

} // namespace
