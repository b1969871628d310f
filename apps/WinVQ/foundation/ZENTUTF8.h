#pragma once

// The program's own UTF-8 <-> UTF-16 conversion, used wherever 8-bit text
// crosses the foundation's interfaces (exception texts, strings, standard
// strings, the log's 8-bit entries).
//
// Malformed input never fails: an invalid or truncated UTF-8 sequence and
// an unpaired surrogate each become U+FFFD, as the original platform's code
// page conversion does. Stateless; any thread may call.

#include <cstddef>
#include <string>

class ZENTUTF8 {
public:
    // Decodes bytes [text, text + length) into out and returns the number of
    // UTF-16 code units written. out must hold at least length units (UTF-16
    // never needs more units than UTF-8 needs bytes). No zero is appended
    // unless the input holds one.
    static std::size_t decode(const char* text, std::size_t length, char16_t* out);

    // The number of bytes the UTF-8 form of [text, text + length) needs.
    static std::size_t getEncodedLength(const char16_t* text, std::size_t length);

    // Encodes [text, text + length) into out, which must hold
    // getEncodedLength bytes; returns the number of bytes written.
    static std::size_t encode(const char16_t* text, std::size_t length, char* out);

    // The UTF-8 form as a standard string.
    static std::string encode(const char16_t* text, std::size_t length);
};
