// The class registry table. Rows keep the table's order (its positions in
// the comments); a row is added here when its class lands.
#include "ZENTGlobalClassFactoryMFC.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTBeeperMFC.h"
#include "ZENTClassFactoryVQStateParticipant.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTStringPrinterMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimedThreadMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateMediator.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQWizardState.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

// Each row pairs a requested type, the first template argument, with the class that gets built,
// the second. Rows come in two shapes: a service paired with its MFC twin, or a class paired with
// itself. The trailing numbers are plain comments that no code reads. They rise down the list, so
// a new row belongs between its neighbours rather than at the end. The header of every concrete
// class has to be included above, since naming an undeclared type here does not compile.
ZENTGlobalClassFactoryMFC::ZENTGlobalClassFactoryMFC()
{
    registerClass<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>(); // 3
    registerClass<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>(); // 4
    // The only row with a third template argument; all the others name just the two types. Keep
    // the 0 when moving or copying rows, because it belongs to this class alone.
    registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // 23: counts in milliseconds
    registerClass<ZENTFile, ZENTFileMFC>(); // 24
    registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>(); // 25
    // The mutex takes no constructor arguments and starts free, so a caller can lock it as soon as
    // it is made.
    registerClass<ZENTMutex, ZENTMutexMFC>(); // 26
    registerClass<ZENTTimedThread, ZENTTimedThreadMFC>(); // 27
    // The first row where both types are the same: the class is its own implementation. It still
    // needs a row, because the row is what makes its name requestable.
    registerClass<ZENTVQStateMediator, ZENTVQStateMediator>(); // 28
    registerClass<ZENTClassFactoryVQStateParticipant, ZENTClassFactoryVQStateParticipant>(); // 33
    registerClass<ZENTVQStateParticipantAScan, ZENTVQStateParticipantAScan>(); // 36
    registerClass<ZENTVQAScanState, ZENTVQAScanState>(); // 42
    registerClass<ZENTVQBScanState, ZENTVQBScanState>(); // 44
    registerClass<ZENTVQGatesState, ZENTVQGatesState>(); // 46
    registerClass<ZENTVQCScanState, ZENTVQCScanState>(); // 53
    registerClass<ZENTVQStateParticipantBScan, ZENTVQStateParticipantBScan>(); // 61
    registerClass<ZENTVQTCGState, ZENTVQTCGState>(); // 64
    registerClass<ZENTVQInstanceState, ZENTVQInstanceState>(); // 67
    // The display caches behind this class live at file scope, not in the object, so objects made
    // through this row share one set of monitor sizes, pixel pitches and display count.
    registerClass<ZENTSystemInfo, ZENTSystemInfoMFC>(); // 75
    registerClass<ZENTSize2, ZENTSize2>(); // 76
    // A playing macro can answer in place of the platform box, so a request made through this row
    // does not always put a box up.
    registerClass<ZENTMessageBox, ZENTMessageBoxMFC>(); // 77
    registerClass<ZENTThreadFactory, ZENTThreadFactoryMFC>(); // 78
    registerClass<ZENTSleeper, ZENTSleeperMFC>(); // 79
    registerClass<ZENTVQSharedState, ZENTVQSharedState>(); // 83
    registerClass<ZENTDebugger, ZENTDebuggerMFC>(); // 89
    registerClass<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>(); // 90
    registerClass<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>(); // 91
    registerClass<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>(); // 93
    registerClass<ZENTVQStateNegotiator, ZENTVQStateNegotiator>(); // 94
    registerClass<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>(); // 95
    registerClass<ZENTTCPIP, ZENTTCPIPMFC>(); // 97
    registerClass<ZENTVQMasterState, ZENTVQMasterState>(); // 98
    registerClass<ZENTBeeper, ZENTBeeperMFC>(); // 100
    registerClass<ZENTVQAppState, ZENTVQAppState>(); // 103
    registerClass<ZENTINIFile, ZENTINIFile>(); // 104
    registerClass<ZENTVQTScanState, ZENTVQTScanState>(); // 108
    // The wait cursor takes two rows: this internal part has a platform twin, while ZENTWaitCursor
    // in the next row is registered as itself.
    registerClass<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>(); // 111
    registerClass<ZENTWaitCursor, ZENTWaitCursor>(); // 112
    registerClass<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>(); // 113
    registerClass<ZENTVQStateParticipantColourMap, ZENTVQStateParticipantColourMap>(); // 114
    registerClass<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>(); // 116
    registerClass<ZENTVQColourMapState, ZENTVQColourMapState>(); // 119
    registerClass<ZENTVQWizardState, ZENTVQWizardState>(); // 122
    registerClass<ZENTVQEvaluationState, ZENTVQEvaluationState>(); // 125
    registerClass<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>(); // 129
    registerClass<ZENTVQStateParticipantTCG, ZENTVQStateParticipantTCG>(); // 131
    registerClass<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>(); // 132
    // The printer keeps its dialog, device context and page position in its fields, so one object
    // handles one document at a time.
    registerClass<ZENTStringPrinter, ZENTStringPrinterMFC>(); // 138
    registerClass<ZENTDebugString, ZENTDebugStringMFC>(); // 140
    // This name and the next three resemble earlier rows, such as ZENTVQAScanState at 42, but each
    // is a separate name with its own class.
    registerClass<ZENTVQTScanAScanState, ZENTVQTScanAScanState>(); // 143
    registerClass<ZENTVQTScanBScanState, ZENTVQTScanBScanState>(); // 144
    registerClass<ZENTVQTScanGatesState, ZENTVQTScanGatesState>(); // 145
    registerClass<ZENTVQTScanSharedState, ZENTVQTScanSharedState>(); // 146
    // Key state is read afresh on every getModifiers() call, so the listener needs no start or
    // stop.
    registerClass<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>(); // 149
    registerClass<ZENTTimerFactory, ZENTTimerFactoryMFC>(); // 151
    registerClass<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>(); // 155
    // The position here is 167 although the table has only 56 rows, so a position is not an index
    // into the registered classes.
    registerClass<ZENTVQ3DState, ZENTVQ3DState>(); // 167
}
