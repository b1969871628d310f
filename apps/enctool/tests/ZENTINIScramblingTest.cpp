/*
 * Tests the pseudo-random generator, single-bit access, the bit permutation of a text,
 * exclusive-or scrambling and the building of the eight-byte reader key. Small helpers turn texts
 * into byte vectors, so that results, terminator included, compare as whole vectors. The key tests
 * tie these parts together: the key without an override must equal the permuted installation
 * password and also a fixed byte sequence. Each test builds its own buffers and generators; only
 * the environment variable test touches process-wide state, and it removes the variable again
 * before reading the installation key.
 */
#include "ZENTINIScrambling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytesOf(const std::string& text)
{
    // Copies the characters only; a caller that compares with permuted() output has to append the
    // '\0' itself.
    return std::vector<unsigned char>(text.begin(), text.end());
}

// permuteBits of text into a vector of length + 1 bytes (terminator included).
std::vector<unsigned char> permuted(const std::string& text)
{
    // The non-zero fill makes a terminator that was not written show up as 0xAA instead of passing
    // for a zero.
    std::vector<unsigned char> out(text.size() + 1, 0xAA);
    // EXPECT rather than ASSERT, because the fatal macros return without a value and so work only
    // in void functions. After a failure the caller still receives the vector.
    EXPECT_TRUE(permuteBits(text.c_str(), out.data()));
    return out;
}

} // namespace

TEST(ZENTRuntimeRandom, ReproducesTheOriginalRuntimeSequenceForSeedOne)
{
    // The first draws of the original C runtime's rand() after srand(1).
    ZENTRuntimeRandom generator(1);
    // The first value by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41. Order
    // matters, since each draw starts from the state the previous one left.
    const int expected[] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464 };
    for (const int value : expected) {
        EXPECT_EQ(generator.draw(), value);
    }
}

TEST(ZENTRuntimeRandom, SeedingSetsTheStateAndDrawsStepTheCongruence)
{
    ZENTRuntimeRandom generator(12345);
    // Moves the state away from its first seed, so the checks below show that seed() replaces an
    // advanced state completely.
    generator.draw();
    generator.seed(0);
    EXPECT_EQ(generator.getState(), 0u);
    EXPECT_EQ(generator.draw(), 38); // bits 16-30 of 2531011
    EXPECT_EQ(generator.getState(), 2531011u);

    // Wrap-around modulo 2^32, and bit 31 of the state never shows.
    generator.seed(0xFFFFFFFFu);
    // Unsigned arithmetic wraps by definition: 0xFFFFFFFF acts as -1, so the sum is 2531011 -
    // 214013 = 2316998 and the draw is 2316998 >> 16 = 35.
    const std::uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(generator.draw(), static_cast<int>((next >> 16) & 0x7FFF));
    EXPECT_EQ(generator.getState(), next);
    for (int i = 0; i < 1000; ++i) {
        const int value = generator.draw();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(ZENTINIScrambling, ReadBitNumbersFromTheLeastSignificantBitOfByteZero)
{
    // Bit n is bit n % 8 of byte n / 8. The set bits are therefore 0 (0x01 in byte 0), 9 (0x02 in
    // byte 1) and 23 (0x80 in byte 2).
    const unsigned char bytes[] = { 0x01, 0x02, 0x80 };
    struct Case {
        std::uint32_t index;
        bool value;
    };
    const Case cases[] = { { 0, true }, { 1, false }, { 7, false }, { 8, false }, { 9, true }, { 15, false },
        { 16, false }, { 23, true } };
    for (const auto& c : cases) {
        EXPECT_EQ(readBit(c.index, bytes), c.value) << "bit " << c.index;
    }
}

TEST(ZENTINIScrambling, WriteBitChangesOnlyItsBit)
{
    unsigned char bytes[] = { 0x00, 0xFF, 0x5A };
    writeBit(true, 0, bytes);
    // Bit 9 is bit 1 of byte 1, so 0xFF becomes 0xFD. Starting from a full byte shows that
    // clearing leaves the seven neighbours set.
    writeBit(false, 9, bytes);
    writeBit(true, 17, bytes); // bit 1 of 0x5A, already set
    writeBit(false, 20, bytes); // bit 4 of 0x5A
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xFD);
    EXPECT_EQ(bytes[2], 0x4A);
    // Setting the bit just cleared must restore 0x5A exactly.
    writeBit(true, 20, bytes);
    EXPECT_EQ(bytes[2], 0x5A);
}

TEST(ZENTINIScrambling, ScrambleCombinesEachByteWithKeyByteIndexModLength)
{
    struct Case {
        std::string key;
        std::size_t bufferSize;
    };
    // Whole words and a tail, for keys of one, two and four words.
    const Case cases[] = { { "\x11\x22\x33\x44", 6 }, { "ABCDEFGH", 13 }, { "ABCDEFGH", 3 }, { "0123456789abcdef", 37 },
        { "wxyz", 0 } };
    for (const auto& c : cases) {
        std::vector<unsigned char> buffer(c.bufferSize);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            // 37 is odd, so up to 256 consecutive positions get distinct bytes and a result
            // written to the wrong place is noticed.
            buffer[i] = static_cast<unsigned char>(i * 37 + 5);
        }
        const auto original = buffer;
        ASSERT_TRUE(scrambleWithKey(buffer.data(), static_cast<std::uint32_t>(buffer.size()), c.key.c_str()));
        for (std::size_t j = 0; j < buffer.size(); ++j) {
            // Example: in the 13-byte case byte 12 pairs with key byte 12 % 8 = 4, 'E' (0x45). The
            // original is 449 mod 256 = 0xC1, so 0x84 is expected. The cast keeps a key byte above
            // 0x7F from being sign-extended where char is signed.
            EXPECT_EQ(buffer[j], original[j] ^ static_cast<unsigned char>(c.key[j % c.key.size()]))
                << "key length " << c.key.size() << ", byte " << j;
        }
    }
}

TEST(ZENTINIScrambling, ScramblingTwiceGivesTheBufferBack)
{
    // 4099 is 1024 words plus three bytes, so the round trip covers a long run and a tail.
    std::vector<unsigned char> buffer(4099);
    ZENTRuntimeRandom generator(7);
    for (auto& byte : buffer) {
        byte = static_cast<unsigned char>(generator.draw());
    }
    const auto original = buffer;
    const char* key = "k3y!W0rd";
    ASSERT_TRUE(scrambleWithKey(buffer.data(), static_cast<std::uint32_t>(buffer.size()), key));
    // Without this check a function that did nothing would pass the round trip.
    EXPECT_NE(buffer, original);
    ASSERT_TRUE(scrambleWithKey(buffer.data(), static_cast<std::uint32_t>(buffer.size()), key));
    EXPECT_EQ(buffer, original);
}

TEST(ZENTINIScrambling, ScrambleRefusesAKeyWhoseLengthIsNotAPositiveMultipleOfFour)
{
    for (const char* key : { "", "abc", "abcdef", "abcdefghi" }) {
        std::vector<unsigned char> buffer = bytesOf("some ini text");
        const auto original = buffer;
        EXPECT_FALSE(scrambleWithKey(buffer.data(), static_cast<std::uint32_t>(buffer.size()), key)) << key;
        // A refusal has to come before the first byte is changed; a partly scrambled buffer would
        // fail here.
        EXPECT_EQ(buffer, original) << key;
    }
}

TEST(ZENTINIScrambling, PermuteBitsRefusesATextWhoseLengthIsNotAPositiveMultipleOfFour)
{
    for (const char* text : { "", "abc", "abcde", "abcdefg" }) {
        unsigned char out[16];
        // The known fill reveals any write by a refused call, even of a lone terminator.
        std::memset(out, 0x5C, sizeof(out));
        EXPECT_FALSE(permuteBits(text, out)) << text;
        for (const unsigned char byte : out) {
            ASSERT_EQ(byte, 0x5C) << text;
        }
    }
}

TEST(ZENTINIScrambling, PermuteBitsWritesTheLengthAndATerminatorAndIsRepeatable)
{
    const auto first = permuted("password");
    const auto second = permuted("password");
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[8], 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, bytesOf(std::string("password") + '\0'));
    // With every bit set, any rearrangement gives the same bytes, so this result holds for
    // whatever order the permutation uses.
    EXPECT_EQ(permuted("\xFF\xFF\xFF\xFF"), bytesOf(std::string("\xFF\xFF\xFF\xFF") + '\0'));
}

TEST(ZENTINIScrambling, PermuteBitsMovesEveryBitToItsOwnPlace)
{
    // All ones but one cleared bit: the image has exactly one cleared bit, and
    // distinct input bits land in distinct places (a true permutation).
    for (const std::size_t length : { 4u, 8u, 12u }) {
        const std::uint32_t bits = static_cast<std::uint32_t>(8 * length);
        std::set<std::uint32_t> targets;
        for (std::uint32_t i = 0; i < bits; ++i) {
            std::string text(length, '\xFF');
            // Clears input bit i alone: for i = 13 that is bit 5 of byte 1, which becomes 0xFF &
            // ~0x20 = 0xDF.
            text[i / 8] = static_cast<char>(0xFF & ~(1u << (i % 8)));
            const auto out = permuted(text);
            std::uint32_t cleared = 0;
            std::uint32_t where = 0;
            // Stops before the terminator, whose eight zero bits would otherwise be counted as
            // cleared.
            for (std::uint32_t k = 0; k < bits; ++k) {
                if (!readBit(k, out.data())) {
                    ++cleared;
                    where = k;
                }
            }
            ASSERT_EQ(cleared, 1u) << "length " << length << ", bit " << i;
            targets.insert(where);
        }
        // As many distinct targets as input bits means that no two bits share a place and no place
        // is left out.
        EXPECT_EQ(targets.size(), bits) << "length " << length;
    }
}

TEST(ZENTINIScrambling, InstallationPasswordIsEightPrintableCharacters)
{
    const std::string password = kZENTINIInstallationPassword;
    ASSERT_EQ(password.size(), 8u);
    for (const char c : password) {
        EXPECT_TRUE(c > 0x20 && c < 0x7F) << "character " << int(c);
    }
}

TEST(ZENTINIReaderKey, ComesFromTheInstallationPasswordAndHasNoZeroByte)
{
    ZENTINIKey key;
    std::string error;
    ASSERT_TRUE(makeINIReaderKey(nullptr, key, error)) << error;
    const auto expected = permuted(kZENTINIInstallationPassword);
    // Nine bytes cover the key and its terminator; the length check that follows excludes a zero
    // byte inside the key.
    EXPECT_EQ(std::memcmp(key.c_str(), expected.data(), 9), 0);
    EXPECT_EQ(std::strlen(key.c_str()), 8u);

    // Every installation reads files scrambled with this key: it must never
    // change with a change of the permutation, the generator or the seed.
    const unsigned char shipped[] = { 0x5d, 0x6a, 0x23, 0x0f, 0x7b, 0xd2, 0xbd, 0xc8 };
    EXPECT_EQ(std::memcmp(key.c_str(), shipped, 8), 0);

    ZENTINIKey fromEmpty;
    ASSERT_TRUE(makeINIReaderKey("", fromEmpty, error));
    EXPECT_EQ(fromEmpty.bytes, key.bytes);
}

TEST(ZENTINIReaderKey, OverrideGivesTheKeyBytesInOrder)
{
    ZENTINIKey key;
    std::string error;
    ASSERT_TRUE(makeINIReaderKey("0102a0B0c0D0e0ff", key, error)) << error;
    // Two digits make one byte, high digit first, in either letter case. The trailing 0x00 is the
    // terminator, compared as well.
    const unsigned char expected[] = { 0x01, 0x02, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xFF, 0x00 };
    EXPECT_EQ(std::memcmp(key.c_str(), expected, sizeof(expected)), 0);
}

TEST(ZENTINIReaderKey, MalformedOverrideIsRefusedAndLeavesTheKey)
{
    // The last four texts have the full 16 characters, so a length check alone would let them
    // through.
    const char* malformed[] = {
        "0102030405060", // too short
        "010203040506070809", // too long
        "01020304050607xy", // not hexadecimal
        "0x02030405060708", // no prefix allowed
        "0102030400060708", // a zero byte would shorten the key
        " 102030405060708",
    };
    for (const char* text : malformed) {
        ZENTINIKey key;
        key.bytes.fill('Q');
        std::string error;
        EXPECT_FALSE(makeINIReaderKey(text, key, error)) << text;
        EXPECT_NE(error.find("WINVQ_EINI_KEY"), std::string::npos) << error;
        // The message may name the variable but must not disclose the key text that was tried.
        EXPECT_EQ(error.find(text), std::string::npos) << "the key text is echoed: " << error;
        for (const char c : key.bytes) {
            ASSERT_EQ(c, 'Q') << text;
        }
    }
}

TEST(ZENTINIReaderKey, EnvironmentVariableOverridesTheKey)
{
    ASSERT_EQ(setenv("WINVQ_EINI_KEY", "1122334455667788", 1), 0);
    ZENTINIKey key;
    std::string error;
    // Results are stored and asserted only after unsetenv: a failing ASSERT on them leaves the
    // test at once and would leave the variable set for later tests in this process.
    const bool overridden = getINIReaderKey(key, error);
    ASSERT_EQ(setenv("WINVQ_EINI_KEY", "11223344", 1), 0);
    ZENTINIKey untouched;
    std::string refusal;
    const bool malformedAccepted = getINIReaderKey(untouched, refusal);
    ASSERT_EQ(unsetenv("WINVQ_EINI_KEY"), 0);

    ASSERT_TRUE(overridden) << error;
    // Building the string from c_str() stops at the first zero, so equality also proves the
    // terminator follows the eighth byte.
    EXPECT_EQ(std::string(key.c_str()), "\x11\x22\x33\x44\x55\x66\x77\x88");
    EXPECT_FALSE(malformedAccepted);
    EXPECT_FALSE(refusal.empty());

    ZENTINIKey installation;
    ASSERT_TRUE(getINIReaderKey(installation, error));
    const auto expected = permuted(kZENTINIInstallationPassword);
    EXPECT_EQ(std::memcmp(installation.c_str(), expected.data(), 9), 0);
}

TEST(ZENTINIScrambling, SomePasswordsEncodeToAKeyWithAZeroByte)
{
    // The cipher tool's tests rely on these passwords: a zero byte inside the
    // encoded key would shorten the key seen by the exclusive or.
    struct Case {
        const char* password;
        // Each index lies below the password's length, so it is a key byte and not the terminator.
        // A zero at index 4 leaves strlen at most four bytes to see.
        std::size_t zeroAt;
    };
    const Case cases[] = { { "q+i2ps2V", 4 }, { "CLs./1A6", 2 }, { "0aaa", 3 } };
    for (const auto& c : cases) {
        const auto out = permuted(c.password);
        EXPECT_EQ(out[c.zeroAt], 0) << c.password;
    }
}
