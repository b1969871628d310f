/*
 * Turns a password or an override text into the reader key and applies that key to a buffer.
 * getINIReaderKey passes the environment value to makeINIReaderKey, which either decodes it as
 * hexadecimal or runs the built-in password through permuteBits. The resulting zero-ended key goes
 * to scrambleWithKey, whose second run with the same key undoes the first. No state is kept
 * between calls.
 */
#include "ZENTINIScrambling.h"

#include <cstdlib>
#include <cstring>
#include <vector>

bool scrambleWithKey(void* buffer, std::uint32_t byteCount, const char* key)
{
    const std::size_t keyLength = std::strlen(key);
    if (keyLength == 0 || keyLength % 4 != 0) {
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    const std::size_t keyWords = keyLength / 4;
    // With an 8-byte key and 11 bytes, words 0 and 1 use key bytes 0 to 3 and 4 to 7, and the tail
    // bytes 8 to 10 use key bytes 0 to 2. The key length being a multiple of 4 keeps both loops in
    // step.
    const std::size_t wholeWords = byteCount / 4;

    // Whole words first; loading buffer and key words the same way keeps the
    // result equal to the byte-wise exclusive or on any byte order.
    for (std::size_t i = 0; i < wholeWords; ++i) {
        std::uint32_t word;
        std::uint32_t keyWord;
        std::memcpy(&word, bytes + 4 * i, 4);
        std::memcpy(&keyWord, key + 4 * (i % keyWords), 4);
        word ^= keyWord;
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    for (std::size_t j = 4 * wholeWords; j < byteCount; ++j) {
        bytes[j] ^= static_cast<unsigned char>(key[j % keyLength]);
    }
    return true;
}

bool permuteBits(const char* text, unsigned char* out)
{
    const std::size_t length = std::strlen(text);
    if (length == 0 || length % 4 != 0) {
        return false;
    }
    ZENTRuntimeRandom generator(kZENTINIPermutationSeed);

    const auto bitCount = static_cast<std::uint32_t>(8 * length);
    // The first bitCount - k entries hold the source bits not yet taken, so each source bit lands
    // in exactly one output bit.
    std::vector<std::uint32_t> unused(bitCount);
    for (std::uint32_t i = 0; i < bitCount; ++i) {
        unused[i] = i;
    }
    std::memset(out, 0, length);
    const auto* input = reinterpret_cast<const unsigned char*>(text);
    for (std::uint32_t k = 0; k < bitCount; ++k) {
        const auto j = static_cast<std::uint32_t>(generator.draw()) % (bitCount - k);
        writeBit(readBit(unused[j], input), k, out);
        // The last unused entry fills the gap. For 64 bits, a first draw of 70 gives j = 6: source
        // bit 6 goes to output bit 0, and slot 6 then holds 63.
        unused[j] = unused[bitCount - 1 - k];
    }
    out[length] = 0;
    return true;
}

bool readBit(std::uint32_t index, const unsigned char* bytes)
{
    return (bytes[index / 8] & (1u << (index % 8))) != 0;
}

void writeBit(bool value, std::uint32_t index, unsigned char* bytes)
{
    unsigned char byte = bytes[index / 8];
    byte = static_cast<unsigned char>(byte & ~(1u << (index % 8)));
    if (value) {
        byte = static_cast<unsigned char>(byte | (1u << (index % 8)));
    }
    bytes[index / 8] = byte;
}

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool makeINIReaderKey(const char* overrideHex, ZENTINIKey& key, std::string& error)
{
    constexpr std::size_t keyLength = sizeof(key.bytes) - 1;
    ZENTINIKey made;
    if (overrideHex == nullptr || *overrideHex == '\0') {
        static_assert(sizeof(kZENTINIInstallationPassword) == sizeof(made.bytes));
        unsigned char permuted[sizeof(made.bytes)];
        // The search leaves out the final terminator; a zero among the first 8 bytes would end the
        // key early for strlen.
        if (!permuteBits(kZENTINIInstallationPassword, permuted) || std::memchr(permuted, 0, keyLength) != nullptr) {
            error = "the installation password does not give a usable key";
            return false;
        }
        std::memcpy(made.bytes.data(), permuted, sizeof(permuted));
    } else {
        const std::string prefix = std::string(kZENTINIKeyVariable) + " ";
        // Checked before the loop, so that index 2 * i + 1 stays inside the text.
        if (std::strlen(overrideHex) != 2 * keyLength) {
            error = prefix + "must be exactly 16 hexadecimal digits (8 key bytes)";
            return false;
        }
        for (std::size_t i = 0; i < keyLength; ++i) {
            const int high = hexDigitValue(overrideHex[2 * i]);
            const int low = hexDigitValue(overrideHex[2 * i + 1]);
            if (high < 0 || low < 0) {
                error = prefix + "holds a character that is not a hexadecimal digit";
                return false;
            }
            // The digits "4f" give 4 * 16 + 15 = 79.
            const int value = high * 16 + low;
            if (value == 0) {
                // The key is a zero-ended string: a 00 byte would shorten it.
                error = prefix + "holds a 00 byte; every key byte must be non-zero";
                return false;
            }
            made.bytes[i] = static_cast<char>(value);
        }
        made.bytes[keyLength] = '\0';
    }
    // Assigned only after every check has passed, so a failure cannot leave a half-made key.
    key = made;
    return true;
}

bool getINIReaderKey(ZENTINIKey& key, std::string& error)
{
    return makeINIReaderKey(std::getenv(kZENTINIKeyVariable), key, error);
}
