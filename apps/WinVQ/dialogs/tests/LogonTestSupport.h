#pragma once

// What the logon and entry-list tests share: the registry rows the logon
// singleton needs, with the program folder moved to a folder of the test's
// own (ProgramFolderSystemInfo::programFolder).

#include "WinVQProgramFolderSupport.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTimerMFC.h"

namespace LogonTest {

inline void addLogonRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTSystemInfo, WinVQProgramFolderTest::ProgramFolderSystemInfo>();
    registry.add<ZENTTimer, ZENTTimerMFC, 0>();
    registry.add<ZENTFile, ZENTFileMFC>();
    registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    registry.add<ZENTMutex, ZENTMutexMFC>();
    registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    registry.add<ZENTSleeper, ZENTSleeperMFC>();
    registry.add<ZENTDebugger, ZENTDebuggerMFC>();
    registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    registry.add<ZENTINIFile, ZENTINIFile>();
}

} // namespace LogonTest
