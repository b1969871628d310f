#pragma once

// Scrambling of ".eini" files: a repeating-key exclusive or, and the bit
// permutation that turns a password into a key.
//
// This one source is compiled into both the main program's foundation and the
// enctool console program (no library links the two), so it holds no mutable
// globals: the generator that drives the permutation is local to each call.
// Scrambling is obfuscation, not protection: anybody holding the program holds
// the key.
//
// Every function here touches only its arguments and may be called from any
// thread.

#include <array>
#include <cstdint>
#include <string>

// The installation password P. Files scrambled by enctool with this password
// are read by the program: its reader key K is permuteBits(P).
inline constexpr char kZENTINIInstallationPassword[] = "Wv7q.Ini";

// The seed of the bit permutation; the same wherever a key is computed.
inline constexpr std::uint32_t kZENTINIPermutationSeed = 0x5EC0A17Du;

// Names the environment variable that replaces the reader key K: 16
// hexadecimal digits, the 8 key bytes in file order, none of them 00.
inline constexpr char kZENTINIKeyVariable[] = "WINVQ_EINI_KEY";

// The pseudo-random generator of the original platform's C runtime (srand and
// rand), reproduced exactly so that a password gives the same key everywhere.
class ZENTRuntimeRandom {
public:
    explicit ZENTRuntimeRandom(std::uint32_t seed = 1)
        : m_state(seed)
    {
    }

    void seed(std::uint32_t seed) { m_state = seed; }
    // Advances the state and yields bits 16 to 30 of it: 0 to 32767.
    int draw()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    std::uint32_t getState() const { return m_state; }

private:
    std::uint32_t m_state;
};

// Exclusive or of byteCount bytes of buffer with the repeated key (a zero-ended
// byte string): byte j with key byte j mod length. Its own inverse. Returns
// false and leaves the buffer as it was when the key's length is 0 or not a
// multiple of 4.
bool scrambleWithKey(void* buffer, std::uint32_t byteCount, const char* key);

// Writes the fixed bit permutation of the zero-ended text to out (as many bytes
// as text, then a zero byte). The permutation depends only on the length and
// kZENTINIPermutationSeed. Returns false and leaves out as it was when the
// text's length is 0 or not a multiple of 4. out must hold length + 1 bytes.
bool permuteBits(const char* text, unsigned char* out);

// Bit index of a byte string: bit index mod 8 (0 the least significant) of
// byte index div 8.
bool readBit(std::uint32_t index, const unsigned char* bytes);
void writeBit(bool value, std::uint32_t index, unsigned char* bytes);

// The reader's key: 8 non-zero bytes and a terminating zero.
struct ZENTINIKey {
    std::array<char, 9> bytes {};

    const char* c_str() const { return bytes.data(); }
};

// The reader's key from an override text (16 hexadecimal digits) or, when
// overrideHex is null or empty, from the installation password. A malformed
// override gives false, leaves key as it was and says why in error (the
// override's value is never echoed).
bool makeINIReaderKey(const char* overrideHex, ZENTINIKey& key, std::string& error);

// makeINIReaderKey with the value of WINVQ_EINI_KEY, read at each call.
bool getINIReaderKey(ZENTINIKey& key, std::string& error);
