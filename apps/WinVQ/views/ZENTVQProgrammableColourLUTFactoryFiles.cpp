// The colour-map library's files: the colour-map folder read at start-up,
// one file loaded, and the library saved.
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTFile.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQColourMapFileSerialiser.h"

#include <vector>

namespace {

constexpr std::uint32_t colourMapsOnly = 16;

ZENTSmartPointer2<ZENTVQColourMapFileSerialiser> makeSerialiser()
{
    return ZENTSmartPointer2<ZENTVQColourMapFileSerialiser>(
        createFromClassFactory<ZENTVQColourMapFileSerialiser>(globalClassFactory));
}

} // namespace

void ZENTVQProgrammableColourLUTFactorySingleton::scanColourMapFolder()
{
    ZENTString folder;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        folder.format(u"%s\\colour_maps\\", info->getProgramFolder());
    }
    ZENTString pattern;
    pattern.format(u"%s*.cmap.tif", folder);
    // The whole listing first: it comes sorted, and loading opens files of
    // its own.
    std::vector<ZENTString> names;
    {
        ZENTSmartPointer2<ZENTFile> search(createFromClassFactory<ZENTFile>(globalClassFactory));
        ZENTString name;
        for (bool found = search->findFirst(pattern, name); found; found = search->findNext(name)) {
            names.push_back(name);
        }
    }
    for (const ZENTString& name : names) {
        ZENTString path;
        path.format(u"%s%s", folder, name);
        loadColourMapFile(path, colourMapsOnly);
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::loadColourMapFile(const ZENTString& path, std::uint32_t option)
{
    ZENTSmartPointer2<ZENTVQColourMapFileSerialiser> files = makeSerialiser();
    // Appending a map moves the others: no view may be making a table then.
    ZENTControlRR::Lock renderLock;
    files->loadColourMaps(path, option);
}

void ZENTVQProgrammableColourLUTFactorySingleton::save(std::uint32_t)
{
    ZENTString path;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        path.format(u"%s\\colourmapdef.cmap.tif", info->getDataFolder());
    }
    makeSerialiser()->saveColourMaps(path);
    m_isChanged = false;
}
