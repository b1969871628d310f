#pragma once

// The transform of enctool: a password is encoded into a key by the bit
// permutation of the INI scrambling, and a file's bytes are combined with that
// key by the same exclusive or the program uses to read scrambled INI files.
// The transform is its own inverse, so one command both scrambles and
// unscrambles. Single-threaded; every message goes to standard output.

#include <string>

// Encodes password into out (its length plus a terminating zero byte).
// False, with out untouched, when the password's length is not a positive
// multiple of 4.
bool permuteKeyBits(const char* password, unsigned char* out);

// Transforms the file source into the file destination (both in the platform
// path form or native; they may be the same file). Prints the success line or
// one failure message and returns whether the file was written. On failure
// the destination is left as it was: the data are written to a temporary file
// in the destination's folder, which then replaces the destination.
bool transformFile(const std::string& source, const std::string& destination, const std::string& password);
