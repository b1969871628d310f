#pragma once

// Sample storage shared by ZENTAScan and ZENTBScan: the sample-size codes,
// their widths and raw sample arrays.
//
// Arrays are untyped blocks from operator new[], so that one array type
// holds either width and is freed the same way whichever width it had.

#include <cstddef>
#include <cstdint>
#include <new>

namespace ZENTScanSamples {

// Sample-size codes: 8-bit signed samples (the amplitude divided by 16) and
// 16-bit signed samples (a 12-bit signed amplitude).
inline constexpr std::uint32_t sampleSize8 = 0;
inline constexpr std::uint32_t sampleSize16 = 1;

// Bytes per sample of a code; 0 for a code that is neither.
constexpr std::uint32_t getBytesPerSample(std::uint32_t sampleSize)
{
    return sampleSize == sampleSize16 ? 2u : sampleSize == sampleSize8 ? 1u : 0u;
}

// An uninitialised array of count samples of bytesPerSample bytes.
inline void* allocateSamples(std::uint32_t count, std::uint32_t bytesPerSample)
{
    return ::operator new[](static_cast<std::size_t>(count) * bytesPerSample);
}

inline void freeSamples(void* samples)
{
    ::operator delete[](samples);
}

} // namespace ZENTScanSamples
