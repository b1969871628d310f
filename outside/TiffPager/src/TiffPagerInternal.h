#pragma once

// Reading over an open libtiff file, shared by the path functions and the
// memory-buffer harness.

#include "TiffPager.h"

#include <tiffio.h>

#include <cstdint>

namespace tiffpager {

// Installs the private tags (once per process).
void registerTags();
// The record of the current page, checked against its tags; false for a
// page that is not a valid 8-bit grey page of bounded size.
bool readPageRecord(TIFF* tiff, TiffPagerPageRecord& out);
// The file record kept on the current page, else one made from the file.
void readFileRecord(TIFF* tiff, TiffPagerFileRecord& out);
// The current page's pixels, bottom-up, into height rows of width bytes.
bool readPagePixels(TIFF* tiff, std::uint8_t* pixels, std::uint32_t width, std::uint32_t height);

} // namespace tiffpager
