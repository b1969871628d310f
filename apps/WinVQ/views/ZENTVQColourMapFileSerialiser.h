#pragma once

// How the colour-map library reads and writes its files: TIFF files of
// colour-map directories. The directory readers and writers lie in the scan
// storage, above the views, so the library reaches them only through this
// interface, made by the class factory (the program's row makes
// ZENTVQColourMapFileSerialiserImpl). Both operations work on the process's
// colour-map library (getProgrammableColourLUTFactory): the maps read join
// it through setColourMap, and the maps written are its maps 1 to
// count - 1. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTVQColourMapFileSerialiser : public ZENTObject {
public:
    ~ZENTVQColourMapFileSerialiser() override = default;
    // Reads the directories of the kinds option asks for (16: colour maps
    // only) from the file at path. False, having read nothing, when the file
    // does not start with the little-endian TIFF header. A file that cannot
    // be opened throws ZENTExceptionFileError; a broken directory throws its
    // reader's exception, the maps read before it staying in the library.
    virtual bool loadColourMaps(const ZENTString& path, std::uint32_t option) = 0;
    // Writes one colour-map directory for each library map from the second
    // on into the file at path (replacing it). A file that cannot be written
    // throws ZENTExceptionFileError; a library holding only its default map
    // throws ZENTExceptionSequenceInvalidIndex before the file is opened.
    virtual void saveColourMaps(const ZENTString& path) = 0;
};
ZENT_CLASS_KEY(ZENTVQColourMapFileSerialiser)
