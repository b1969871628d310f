#pragma once

// The process set-up the harnesses of scan directories and whole files
// share (the scan-file benchmark takes its rows and master state): the
// class-factory rows the data stores and master state ask for, the fixture
// system INI file (the colour-map library takes a name from it), a
// silenced log, and one master state registered in its instance.

#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinVQFixtureSystemINI.h"

#include <cstdint>

namespace ScanFuzz {

// The rows the data stores and master state ask the class factory for.
class ScanFuzzRegistry : public ZENTGlobalClassFactory {
public:
    ScanFuzzRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        registerClass<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    }
};

// The master state the C-scan and settings directories require; made once,
// and registered in its instance, whose settings conversions read it.
inline ZENTVQMasterState& masterState()
{
    static ZENTVQMasterState* state = [] {
        auto* made = new ZENTVQMasterState;
        made->setInstanceSphereIndex(5);
        made->setVersion(5, 1, 34);
        made->init();
        made->registerInInstance();
        return made;
    }();
    return *state;
}

inline void setUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    setGlobalClassFactory(new ScanFuzzRegistry);
    WinVQTest::installFixtureSystemINI();
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    ZENTLogEntryHook::setHook([](std::uint32_t, const char16_t*) {});
}

} // namespace ScanFuzz
