#pragma once

// The program's colour-map file serialiser: the scan storage's TIFF
// container with the program's factory of directories, a fresh store
// manager for each file. Built apart from the views (views/cmapfiles),
// since it needs the storage, which stands on the views.

#include "ZENTVQColourMapFileSerialiser.h"

class ZENTVQColourMapFileSerialiserImpl : public ZENTVQColourMapFileSerialiser {
public:
    bool loadColourMaps(const ZENTString& path, std::uint32_t option) override;
    void saveColourMaps(const ZENTString& path) override;
};
ZENT_CLASS_KEY(ZENTVQColourMapFileSerialiserImpl)
