#pragma once

// The common waveform files (".wfm"): every B-scan of a scan as one 8-bit
// grey page of a multi-page TIFF, written and read through the outside
// library TiffPager. A sample s is kept as the byte (s + 2048) >> 4 and
// comes back as byte * 16 - 2048, so the low 4 bits are lost.
//
// Both operations report failure only by their result; exceptions of the
// store and its B-scans pass through. No state of its own.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTString;
class ZENTVQGenericDataStore;

class ZENTVQQuenlarFileFormatCODEC : public ZENTObject {
public:
    // Writes every B-scan of the store as a page (A-scan r as the page's
    // row r); false when the file cannot be created or a page not written.
    bool save(ZENTVQGenericDataStore& store, const ZENTString& path);
    // Reads the file's pages into the store's B-scans; the store takes the
    // pages' sizes first. False when the records cannot be read, disagree
    // with each other, or a page cannot be read.
    bool load(ZENTVQGenericDataStore& store, const ZENTString& path);

    // The sample kept for a byte and the byte kept for a sample.
    static unsigned char toByte(short sample);
    static short toSample(unsigned char byte);
};

ZENT_CLASS_KEY(ZENTVQQuenlarFileFormatCODEC)
