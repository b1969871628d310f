#pragma once

// The C-scan directory: one C-scan of a data store as a 24-bit colour
// picture drawn through the colour map its view uses (which any TIFF
// viewer shows and the system never reads back), with the exact cell
// values as 32-bit fixed-point numbers in a private tag, which the system
// reads back. Private tags also carry the gate and metric, the fraction
// bits, the scan's name and the version text.
//
// This class declares the tag list and the accessors; it holds no C-scan.
// The picture is never read. The list (the option is the reading mode):
// 254, 256, 257, 258, 259, 262, 272 (model text), 273, 277, 278, 279, 282,
// 283, 284, 296, 65077 (directory kind 3), 65087 (metric), 65092 (gate),
// 65093 (cells as floats, older files; reading only), 65400 (scan name,
// SBYTE), 65501 (fraction bits), 65502 (cells, SLONG, bulk): 21 tags
// written, 22 read.
//
// The shared accessors are those of ZENTScanIFDInterface.

#include "ZENTScanIFDInterface.h"

#include <cstdint>

class ZENTCScanIFDInterface : public ZENTScanIFDInterface<ZENTCScanIFDInterface> {
public:
    static constexpr std::uint32_t writtenTagCount = 21;
    static constexpr std::uint32_t readTagCount = 22;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 3;

    ZENTCScanIFDInterface() = default;
    ~ZENTCScanIFDInterface() override = default;

    void defineTags(bool option) override;

    // 65400
    virtual void getScanName(std::uint32_t index, void* value) = 0;
    virtual void setScanName(std::uint32_t index, const void* value) = 0;
    virtual void getScanNameCount(std::uint32_t* count) = 0;
};
