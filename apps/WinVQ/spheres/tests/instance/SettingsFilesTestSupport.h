#pragma once

// Reading back what the instance and its shared sphere saved: a file read
// through the serialiser factory into a master state of its own, with the
// settings the file held marked, its version text and the scans it
// carried.

#include "ZENTClassFactory.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTString.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SettingsFilesTest {

struct ReadBack {
    bool read = false;
    std::string versionText;
    std::vector<std::uint8_t> loaded;
    std::unique_ptr<ZENTVQMasterState> master;
    std::uint32_t cScans = 0;
    std::uint32_t bScans = 0;
    // The scan the file carried, when it carried one.
    std::unique_ptr<ZENTVQGenericDataStore> store;

    bool isLoaded(std::int32_t index) const
    {
        return index >= 0 && std::size_t(index) < loaded.size() && loaded[std::size_t(index)] != 0;
    }
    const ZENTVQSetting& setting(std::int32_t index) const { return master->getSetting(index); }
};

// Reads path (the program's form) with the content mask; the instance
// index 90 is the reader's own.
inline ReadBack readBack(const std::string& path, std::uint32_t mask)
{
    ReadBack back;
    back.master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
    back.master->setInstanceSphereIndex(90);
    back.master->init();
    back.master->registerInInstance();
    back.loaded.assign(std::size_t(ZENTVQMasterState::firstIndex) + ZENTVQSetting::NameStore::entryCount, 0);
    ZENTVQStoreManager manager;
    manager.setSettingsInterfaceParameter(back.loaded.data());
    manager.clearLoadedVersionText();
    ZENTVQIFDSerialiserFactory factory;
    factory.setMasterState(back.master.get());
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(mask);
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(path.c_str()));
    try {
        back.read = ZENTIFDSerialiser::load(stream, factory, mask);
    } catch (ZENTException* e) {
        delete e;
    }
    manager.setSettingsInterfaceParameter(nullptr);
    back.master->unregisterFromInstance();
    manager.getLoadedVersionText().toStdString(back.versionText);
    if (manager.hasGenericDataStore()) {
        back.store.reset(manager.getGenericDataStore());
        back.cScans = back.store->getNumberOfCScans();
        back.bScans = back.store->getBScanCount();
    }
    if (manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
    return back;
}

} // namespace SettingsFilesTest
