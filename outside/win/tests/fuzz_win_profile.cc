// Fuzz harness for the private-profile reader and writer: the input is an
// INI file (8-bit or UTF-16 with a byte-order mark), written to a scratch
// file, then listed, read and rewritten.
#include "WinProfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Creates the scratch file on the first call and returns the same path on later ones, so each
// input overwrites the previous one.
const std::string& scratchFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/win-profile-fuzz-XXXXXX";
        // mkstemp creates the file and fills in its name; only the name is needed, so the
        // descriptor is closed at once.
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        return pattern;
    }();
    // Being static, this registers the removal once. It runs after path is built, so at exit the
    // handler is called before path is destroyed.
    static const bool cleanup = std::atexit([] { std::remove(scratchFile().c_str()); }) == 0;
    (void)cleanup;
    return path;
}

// Cuts a list of null-terminated names into strings: the four characters a, null, b, null give "a"
// and "b". Text after the last null is dropped.
std::vector<std::string> splitList(const char* buffer, std::uint32_t n)
{
    std::vector<std::string> items;
    std::string current;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (buffer[i] == '\0') {
            items.push_back(current);
            current.clear();
        } else {
            current += buffer[i];
        }
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = scratchFile();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    using namespace outside::win;
    char buffer[4096];
    // A null section asks for the section names, and a null key below asks for the keys of one
    // section.
    const std::uint32_t n = getPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    for (const std::string& section : splitList(buffer, n)) {
        char keys[4096];
        const std::uint32_t k = getPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, file.c_str());
        for (const std::string& key : splitList(keys, k)) {
            // The small buffers here and below make longer values run into the size limit.
            char value[64];
            getPrivateProfileString(section.c_str(), key.c_str(), "d", value, sizeof value, file.c_str());
            getPrivateProfileInt(section.c_str(), key.c_str(), -1, file.c_str());
        }
        char small[10];
        getPrivateProfileSection(section.c_str(), small, sizeof small, file.c_str());
    }
    writePrivateProfileString("Fuzz", "key", "value", file.c_str());
    // A null key removes the whole section, which undoes the write above.
    writePrivateProfileString("Fuzz", nullptr, nullptr, file.c_str());
    return 0;
}
