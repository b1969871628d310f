#pragma once

// The T-scan directory: one composed T-scan of the universal data store,
// shaped like a C-scan directory with less in it. Its picture is black
// (a T-scan is always redrawn from its values, so the picture only gives
// TIFF viewers something to show) and the exact cell values travel as
// 32-bit fixed-point numbers in the same private tag as a C-scan's.
//
// This class declares the tag list and the accessors; it holds no T-scan.
// The picture is never read. The list (the option is the reading mode):
// 254, 256, 257, 258, 259, 262, 272 (model text), 273, 277, 278, 279, 282,
// 283, 284, 296, 65077 (directory kind 2), 65087 (metric), 65092 (gate),
// 65093 (cells as floats, older files; reading only), 65501 (fraction
// bits), 65502 (cells, SLONG, bulk): 20 tags written, 21 read.
//
// The accessors are those of ZENTScanIFDInterface.

#include "ZENTScanIFDInterface.h"

#include <cstdint>

class ZENTTScanIFDInterface : public ZENTScanIFDInterface<ZENTTScanIFDInterface> {
public:
    static constexpr std::uint32_t writtenTagCount = 20;
    static constexpr std::uint32_t readTagCount = 21;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 2;

    ZENTTScanIFDInterface() = default;
    ~ZENTTScanIFDInterface() override = default;

    void defineTags(bool option) override;
};
