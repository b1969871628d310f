/*
 * Keeps the loaded version as three separate atomic words and gathers them into a plain struct on
 * request.
 */
#include "ZENTVQFileVersion.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> s_loaded[3]
    = { ZENTVQFileVersion::unset, ZENTVQFileVersion::unset, ZENTVQFileVersion::unset };

} // namespace

void ZENTVQFileVersion::setNumber(std::uint32_t number, std::uint32_t value)
{
    if (number == 0) {
        major = value;
    } else if (number == 1) {
        branch = value;
    } else if (number == 2) {
        minor = value;
    }
}

ZENTVQFileVersion getLoadedFileVersion()
{
    ZENTVQFileVersion version;
    // Each number is loaded on its own, so the copy is one whole version only while no thread is
    // storing another.
    for (std::uint32_t number = 0; number < 3; ++number) {
        version.setNumber(number, s_loaded[number].load(std::memory_order_relaxed));
    }
    return version;
}

void setLoadedFileVersionNumber(std::uint32_t number, std::uint32_t value)
{
    if (number < 3) {
        s_loaded[number].store(value, std::memory_order_relaxed);
    }
}
