/*
 * Moves colour maps between the library and a TIFF tag stream: a store manager holds the maps, the
 * factory is pointed at it, and the shared serialiser runs the transfer over the opened stream.
 */
#include "ZENTVQColourMapFileSerialiserImpl.h"

#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQStoreManager.h"

bool ZENTVQColourMapFileSerialiserImpl::loadColourMaps(const ZENTString& path, std::uint32_t option)
{
    ZENTVQIFDSerialiserFactory factory;
    ZENTFileTiffTagStream stream;
    ZENTVQStoreManager manager;
    factory.setStoreManager(&manager);
    stream.setFileName(path);
    // The result is kept so that the stream can be closed before returning.
    const bool read = ZENTIFDSerialiser::load(stream, factory, option);
    stream.close();
    return read;
}

void ZENTVQColourMapFileSerialiserImpl::saveColourMaps(const ZENTString& path)
{
    // The manager only points at the library's maps while they are written;
    // it owns none of them.
    ZENTVQStoreManager manager;
    // Declared after the manager it points at, so it is destroyed first.
    ZENTVQIFDSerialiserFactory factory;
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(ZENTVQIFDSerialiserFactory::FileContentColourMap);
    ZENTFileTiffTagStream stream;
    stream.setFileName(path);
    ZENTIFDSerialiser::save(stream, factory, 0);
}
