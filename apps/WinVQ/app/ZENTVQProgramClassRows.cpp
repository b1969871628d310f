/*
 * Fills a class registry with rows that turn a request for one type into a new object of a chosen
 * class. Control runs from addProgramClassRows, or from the ZENTVQGlobalClassFactory constructor,
 * down to addRow, which pairs the key of the requested type with a factory for the class to make
 * and hands that factory to the registry. The rows form two groups, the numbered product table and
 * the program's own few, and a registry can be given both or only the second. The functions share
 * no state but the registry passed in, and a row must be added before its type is first requested.
 */
#include "ZENTVQProgramClassRows.h"

#include "ZENTAbstractClassFactory.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTBeeperMFC.h"
#include "ZENTBitmapFont.h"
#include "ZENTButton.h"
#include "ZENTButtonMessageHandlerMFC.h"
#include "ZENTChildWindow.h"
#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTChildWindowRRMessageHandlerMFC.h"
#include "ZENTClassFactoryVQStateParticipant.h"
#include "ZENTClassKey.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTDial.h"
#include "ZENTDialMessageHandlerMFC.h"
#include "ZENTDialogMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTEditBoxMessageHandlerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTObject.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTRadioButtons.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRendererD3D.h"
#include "ZENTRendererDD.h"
#include "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTStringPrinterMFC.h"
#include "ZENTSwitch.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTNMemoryManager.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTarnelBoardEnumerator.h"
#include "ZENTTextDial.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTTextureD3D.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimedThreadMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTTitledEditBox.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTTriangleObject3D.h"
#include "ZENTTriangleObjectConverters.h"
#include "ZENTVQ3DDialog.h"
#include "ZENTVQ3DSphere.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanDialog.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQAppState.h"
#include "ZENTVQArmMapServicesImpl.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanDialog.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanDialog.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCMapEditControl.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"
#include "ZENTVQColourMapFileSerialiserImpl.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQColourMapZoomImageScanControl.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQConsoleDialog.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQEvaluationDialog.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGateDialog.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQHSVColourSwatchControl.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQLUTColourBarControl.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSelfChecksDialog.h"
#include "ZENTVQSharedDialog.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateArbitratorGates.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateMediator.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQStateParticipantGates.h"
#include "ZENTVQStateParticipantInstance.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQStateParticipantWizard.h"
#include "ZENTVQStateRecipientCMapEdit.h"
#include "ZENTVQStateRecipientColourMap.h"
#include "ZENTVQStateRecipientGate.h"
#include "ZENTVQStateRecipientShared.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQTCGDialog.h"
#include "ZENTVQTCGSphere.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardDialog.h"
#include "ZENTVQWizardSettingsFilesImpl.h"
#include "ZENTVQWizardSphere.h"
#include "ZENTVQWizardState.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include <type_traits>

// Keys of table classes whose headers declare none (nothing asks for them
// by type yet); the registered names are their class names.
ZENT_CLASS_KEY(ZENTParentWindow)
ZENT_CLASS_KEY(ZENTChildWindow)
ZENT_CLASS_KEY(ZENTRadioButtons)
ZENT_CLASS_KEY(ZENTVQDefectPrimitiveHistogramControl)
ZENT_CLASS_KEY(ZENTRenderTarget3D)

namespace {

// Requests for Requested make `new X` (X made with Arguments).
template <typename Requested, typename X, auto... Arguments> void addRow(ZENTGlobalClassFactory& registry)
{
    // Checked when the row is compiled, so a class outside the ZENTObject tree stops the build
    // instead of failing at a request. The check needs the full definition of X, so a forward
    // declaration of a registered class would not do here.
    static_assert(std::is_base_of_v<ZENTObject, X>, "registered classes derive from ZENTObject");
    // A class counts as its own base, so addRow<ZENTDial, ZENTDial> passes, and
    // addRow<ZENTRenderer, ZENTRendererDD> passes because the second derives from the first. The
    // order is requested type first, made class second; with the two swapped, the renderer row
    // would not compile.
    static_assert(std::is_base_of_v<Requested, X>, "a row makes the requested type");
    // The key comes from Requested and the object from X: row 2 files its factory under the key of
    // ZENTRenderer, and that factory makes a ZENTRendererDD. Nothing is filed under the made
    // class's own key. Only the factory is built here, and an X comes into being when a request
    // arrives. addRow keeps no pointer to the factory, so after this line it can be reached only
    // through the registry.
    registry.addFactory(new ZENTAbstractClassFactoryT<X, Arguments...>(ZENTClassKey<Requested>::value));
}

} // namespace

// Adds the 172 rows of the product table, one addRow call for each, with no condition on any of
// them. Leaving a row out still compiles, and the gap shows only when its key is asked for at run
// time, so a class that is to be made through the registry needs its row here or in
// addProgramOwnRows. The trailing numbers are comments that no code reads; where a call runs over
// two lines, the number stands on the second.
void addProductClassRows(ZENTGlobalClassFactory& registry)
{
    // Requested type and made class are the same here, as in many rows below. Such a row is still
    // needed: it lets the class be made from its key alone, and a derived class can be put in
    // later by changing just the second argument.
    addRow<ZENTDial, ZENTDial>(registry); // 1
    // Code that asks for ZENTRenderer does not have to know ZENTRendererDD, because the choice is
    // made on this line. Row 12 makes the matching choice for ZENTRenderSurface, so a change to
    // one of the two calls for a look at the other.
    addRow<ZENTRenderer, ZENTRendererDD>(registry); // 2
    // Where the second argument is an MFC class, requesters name only the platform-neutral type
    // given first. Another implementation can then be put in by changing the row, with the
    // requesters left as they are.
    addRow<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>(registry); // 3
    addRow<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>(registry); // 4
    // The key of this row comes from the ZENT_CLASS_KEY lines near the top of this file, as do the
    // keys of rows 10, 73, 148 and 159. Those lines have to stay ahead of the rows that read them,
    // and each can go only if the class's own header takes over the key.
    addRow<ZENTParentWindow, ZENTParentWindow>(registry); // 5
    addRow<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>(registry); // 6
    addRow<ZENTChildWindowMessageHandler, ZENTChildWindowMessageHandlerMFC>(registry); // 7
    addRow<ZENTChildWindowRRMessageHandler, ZENTChildWindowRRMessageHandlerMFC>(registry); // 8
    addRow<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>(registry); // 9
    addRow<ZENTChildWindow, ZENTChildWindow>(registry); // 10
    addRow<ZENTVQMainWindow, ZENTVQMainWindow>(registry); // 11
    addRow<ZENTRenderSurface, ZENTRenderSurfaceDD>(registry); // 12
    addRow<ZENTDialogMessageHandler, ZENTDialogMessageHandlerMFC>(registry); // 13
    // This dialog is made by name, so a search for code that requests its type may find nothing.
    // That does not make the row idle: without it the program would still build, but the name
    // would have no factory behind it.
    addRow<ZENTVQConsoleDialog, ZENTVQConsoleDialog>(registry); // 14
    addRow<ZENTVQAScanDialog, ZENTVQAScanDialog>(registry); // 15
    addRow<ZENTDialMessageHandler, ZENTDialMessageHandlerMFC>(registry); // 16
    addRow<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>(registry); // 17
    addRow<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>(registry); // 18
    addRow<ZENTButtonMessageHandler, ZENTButtonMessageHandlerMFC>(registry); // 19
    addRow<ZENTEditBox, ZENTEditBox>(registry); // 20
    addRow<ZENTSwitch, ZENTSwitch>(registry); // 21
    addRow<ZENTButton, ZENTButton>(registry); // 22
    // The only row that gives a constructor argument. The 0 becomes a template argument of the
    // factory and is therefore fixed at compile time: a timer requested through this row is made
    // as ZENTTimerMFC(0), and the requester has no way to choose another value through the row.
    addRow<ZENTTimer, ZENTTimerMFC, 0>(registry); // 23
    addRow<ZENTFile, ZENTFileMFC>(registry); // 24
    addRow<ZENTCriticalSection, ZENTCriticalSectionMFC>(registry); // 25
    addRow<ZENTMutex, ZENTMutexMFC>(registry); // 26
    addRow<ZENTTimedThread, ZENTTimedThreadMFC>(registry); // 27
    addRow<ZENTVQStateMediator, ZENTVQStateMediator>(registry); // 28
    addRow<ZENTTextDial, ZENTTextDial>(registry); // 29
    addRow<ZENTTextDialMessageHandler, ZENTTextDialMessageHandlerMFC>(registry); // 30
    addRow<ZENTVQTextDialSuggester, ZENTVQTextDialSuggester>(registry); // 31
    addRow<ZENTVQButtonSuggester, ZENTVQButtonSuggester>(registry); // 32
    addRow<ZENTClassFactoryVQStateParticipant, ZENTClassFactoryVQStateParticipant>(registry); // 33
    // A request for the generic board makes a ZENTTarnelBoard, and the next row does the same for
    // the enumerator. The two belong together: changing only this row would leave
    // ZENTTarnelBoardEnumerator in use beside a different board class.
    addRow<ZENTGenericAcquisitionBoard, ZENTTarnelBoard>(registry); // 34
    addRow<ZENTGenericAcquisitionBoardEnumerator, ZENTTarnelBoardEnumerator>(registry); // 35
    addRow<ZENTVQStateParticipantAScan, ZENTVQStateParticipantAScan>(registry); // 36
    addRow<ZENTVQAScanControl, ZENTVQAScanControl>(registry); // 37
    addRow<ZENTVQCMapEditControl, ZENTVQCMapEditControl>(registry); // 38
    addRow<ZENTVQBScanControl, ZENTVQBScanControl>(registry); // 39
    addRow<ZENTVQBScanDialog, ZENTVQBScanDialog>(registry); // 40
    addRow<ZENTVQAScanSphere, ZENTVQAScanSphere>(registry); // 41
    addRow<ZENTVQAScanState, ZENTVQAScanState>(registry); // 42
    addRow<ZENTVQBScanSphere, ZENTVQBScanSphere>(registry); // 43
    addRow<ZENTVQBScanState, ZENTVQBScanState>(registry); // 44
    addRow<ZENTVQGatesSphere, ZENTVQGatesSphere>(registry); // 45
    addRow<ZENTVQGatesState, ZENTVQGatesState>(registry); // 46
    addRow<ZENTVQGateDialog, ZENTVQGateDialog>(registry); // 47
    addRow<ZENTVQGates, ZENTVQGates>(registry); // 48
    addRow<ZENTVQSwitchSuggester, ZENTVQSwitchSuggester>(registry); // 49
    addRow<ZENTGaussianColourLUT, ZENTGaussianColourLUT>(registry); // 50
    addRow<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>(registry); // 51
    addRow<ZENTVQCScanSphere, ZENTVQCScanSphere>(registry); // 52
    addRow<ZENTVQCScanState, ZENTVQCScanState>(registry); // 53
    addRow<ZENTVQCScanDialog, ZENTVQCScanDialog>(registry); // 54
    addRow<ZENTVQCScanControl, ZENTVQCScanControl>(registry); // 55
    addRow<ZENTTitledEditBox, ZENTTitledEditBox>(registry); // 56
    addRow<ZENTVQLogonDialog, ZENTVQLogonDialog>(registry); // 57
    addRow<ZENTVQSelfChecksDialog, ZENTVQSelfChecksDialog>(registry); // 58
    // The key is that of ZENTVQCustomerDialogEntries, without the Impl. Requests have to name that
    // type, since the made class gets no row under its own name.
    addRow<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>(registry); // 59
    addRow<ZENTVQColourMappedScanHistogramControl, ZENTVQColourMappedScanHistogramControl>(registry); // 60
    addRow<ZENTVQStateParticipantBScan, ZENTVQStateParticipantBScan>(registry); // 61
    addRow<ZENTVQStateParticipantGates, ZENTVQStateParticipantGates>(registry); // 62
    addRow<ZENTVQTCGSphere, ZENTVQTCGSphere>(registry); // 63
    addRow<ZENTVQTCGState, ZENTVQTCGState>(registry); // 64
    addRow<ZENTVQTCGDialog, ZENTVQTCGDialog>(registry); // 65
    addRow<ZENTVQInstanceSphere, ZENTVQInstanceSphere>(registry); // 66
    addRow<ZENTVQInstanceState, ZENTVQInstanceState>(registry); // 67
    addRow<ZENTVQInstanceDialog, ZENTVQInstanceDialog>(registry); // 68
    addRow<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>(registry); // 69
    addRow<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>(registry); // 70
    addRow<ZENTVQRadioButtonsSuggester, ZENTVQRadioButtonsSuggester>(registry); // 71
    addRow<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>(registry); // 72
    addRow<ZENTRadioButtons, ZENTRadioButtons>(registry); // 73
    addRow<ZENTVQInstanceTabDialog, ZENTVQInstanceTabDialog>(registry); // 74
    addRow<ZENTSystemInfo, ZENTSystemInfoMFC>(registry); // 75
    addRow<ZENTSize2, ZENTSize2>(registry); // 76
    addRow<ZENTMessageBox, ZENTMessageBoxMFC>(registry); // 77
    addRow<ZENTThreadFactory, ZENTThreadFactoryMFC>(registry); // 78
    addRow<ZENTSleeper, ZENTSleeperMFC>(registry); // 79
    addRow<ZENTControlRRArbitrator, ZENTControlRRArbitrator>(registry); // 80
    addRow<ZENTVQChildWindow, ZENTVQChildWindow>(registry); // 81
    // Sphere, state and dialog of one area are three separate rows with three separate keys, here
    // 82 to 84 and in the same way 121 to 123 for the wizard. The registry is not told that they
    // belong together, so a new area needs all three calls, and forgetting one is not caught by
    // the build.
    addRow<ZENTVQSharedSphere, ZENTVQSharedSphere>(registry); // 82
    addRow<ZENTVQSharedState, ZENTVQSharedState>(registry); // 83
    addRow<ZENTVQSharedDialog, ZENTVQSharedDialog>(registry); // 84
    addRow<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>(registry); // 85
    addRow<ZENTBitmapFont, ZENTBitmapFont>(registry); // 86
    addRow<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>(registry); // 87
    addRow<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>(registry); // 88
    addRow<ZENTDebugger, ZENTDebuggerMFC>(registry); // 89
    addRow<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>(registry); // 90
    addRow<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>(registry); // 91
    addRow<ZENTVQStateRecipientShared, ZENTVQStateRecipientShared>(registry); // 92
    addRow<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>(registry); // 93
    addRow<ZENTVQStateNegotiator, ZENTVQStateNegotiator>(registry); // 94
    addRow<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>(registry); // 95
    addRow<ZENTVQGenericDataStore, ZENTVQGenericDataStore>(registry); // 96
    addRow<ZENTTCPIP, ZENTTCPIPMFC>(registry); // 97
    addRow<ZENTVQMasterState, ZENTVQMasterState>(registry); // 98
    addRow<ZENTVQStateArbitratorGates, ZENTVQStateArbitratorGates>(registry); // 99
    addRow<ZENTBeeper, ZENTBeeperMFC>(registry); // 100
    addRow<ZENTVQAppDialog, ZENTVQAppDialog>(registry); // 101
    addRow<ZENTVQAppSphere, ZENTVQAppSphere>(registry); // 102
    addRow<ZENTVQAppState, ZENTVQAppState>(registry); // 103
    addRow<ZENTINIFile, ZENTINIFile>(registry); // 104
    addRow<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>(registry); // 105
    addRow<ZENTVQTScanSphere, ZENTVQTScanSphere>(registry); // 106
    addRow<ZENTVQTScanDialog, ZENTVQTScanDialog>(registry); // 107
    addRow<ZENTVQTScanState, ZENTVQTScanState>(registry); // 108
    addRow<ZENTVQTScanControl, ZENTVQTScanControl>(registry); // 109
    addRow<ZENTVQBoundedColourLUT, ZENTVQBoundedColourLUT>(registry); // 110
    // Of the two wait cursor rows only this one names an MFC class; ZENTWaitCursor in row 112 is
    // made as itself. Replacing the platform class means changing this row and leaving the next
    // one alone.
    addRow<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>(registry); // 111
    addRow<ZENTWaitCursor, ZENTWaitCursor>(registry); // 112
    addRow<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>(registry); // 113
    addRow<ZENTVQStateParticipantColourMap, ZENTVQStateParticipantColourMap>(registry); // 114
    addRow<ZENTVQStateRecipientColourMap, ZENTVQStateRecipientColourMap>(registry); // 115
    addRow<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>(registry); // 116
    addRow<ZENTVQColourMapSphere, ZENTVQColourMapSphere>(registry); // 117
    // The made class is a template given the requested type as its argument. The second assertion
    // in addRow holds because ZENTFileSelectorMFC<ZENTVQFileSelector> derives from
    // ZENTVQFileSelector, so the platform selector can be used wherever the product's type is
    // expected. Instantiating it with another class would give an unrelated type and stop the
    // build.
    addRow<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>(registry); // 118
    addRow<ZENTVQColourMapState, ZENTVQColourMapState>(registry); // 119
    addRow<ZENTVQColourMapDialog, ZENTVQColourMapDialog>(registry); // 120
    addRow<ZENTVQWizardSphere, ZENTVQWizardSphere>(registry); // 121
    addRow<ZENTVQWizardState, ZENTVQWizardState>(registry); // 122
    addRow<ZENTVQWizardDialog, ZENTVQWizardDialog>(registry); // 123
    addRow<ZENTVQEvaluationSphere, ZENTVQEvaluationSphere>(registry); // 124
    addRow<ZENTVQEvaluationState, ZENTVQEvaluationState>(registry); // 125
    addRow<ZENTVQEvaluationDialog, ZENTVQEvaluationDialog>(registry); // 126
    addRow<ZENTVQEvaluationZoomImageScanControl, ZENTVQEvaluationZoomImageScanControl>(registry); // 127
    addRow<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>(registry); // 128
    // Despite the class name, nothing in this row limits the number of objects: it is an ordinary
    // row, and a request makes a new object. Keeping to one player is up to the code that asks for
    // it.
    addRow<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>(registry); // 129
    addRow<ZENTVQStateRecipientGate, ZENTVQStateRecipientGate>(registry); // 130
    addRow<ZENTVQStateParticipantTCG, ZENTVQStateParticipantTCG>(registry); // 131
    addRow<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>(registry); // 132
    addRow<ZENTVQStateRecipientCMapEdit, ZENTVQStateRecipientCMapEdit>(registry); // 133
    addRow<ZENTVQStateParticipantCMapEdit, ZENTVQStateParticipantCMapEdit>(registry); // 134
    addRow<ZENTVQHSVColourSwatchControl, ZENTVQHSVColourSwatchControl>(registry); // 135
    addRow<ZENTVQBlockColourSwatchControl, ZENTVQBlockColourSwatchControl>(registry); // 136
    addRow<ZENTVQColourBlockControl, ZENTVQColourBlockControl>(registry); // 137
    addRow<ZENTStringPrinter, ZENTStringPrinterMFC>(registry); // 138
    // No include above bears the name of this class or of the one in row 141; their definitions
    // arrive through other headers in the list. An include that looks unused may be what lets such
    // a row compile.
    addRow<ZENTVQAScanRenderObjectMouseArbitrator, ZENTVQAScanRenderObjectMouseArbitrator>(registry); // 139
    addRow<ZENTDebugString, ZENTDebugStringMFC>(registry); // 140
    addRow<ZENTVQAScanLeftBorderRenderObjectMouseArbitrator, ZENTVQAScanLeftBorderRenderObjectMouseArbitrator>(
        registry); // 141
    addRow<ZENTVQQuenlarFileFormatCODEC, ZENTVQQuenlarFileFormatCODEC>(registry); // 142
    // This class has a key of its own, apart from that of ZENTVQAScanState in row 42, so a request
    // for the row 42 type does not make it and either row can change without the other. The same
    // holds for rows 144, 145 and 146 beside rows 44, 46 and 83.
    addRow<ZENTVQTScanAScanState, ZENTVQTScanAScanState>(registry); // 143
    addRow<ZENTVQTScanBScanState, ZENTVQTScanBScanState>(registry); // 144
    addRow<ZENTVQTScanGatesState, ZENTVQTScanGatesState>(registry); // 145
    addRow<ZENTVQTScanSharedState, ZENTVQTScanSharedState>(registry); // 146
    addRow<ZENTVQRotatingButtonSelectorSuggester, ZENTVQRotatingButtonSelectorSuggester>(registry); // 147
    addRow<ZENTVQDefectPrimitiveHistogramControl, ZENTVQDefectPrimitiveHistogramControl>(registry); // 148
    addRow<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>(registry); // 149
    addRow<ZENTVQColourMapBarRenderObjectMouseArbitrator, ZENTVQColourMapBarRenderObjectMouseArbitrator>(
        registry); // 150
    addRow<ZENTTimerFactory, ZENTTimerFactoryMFC>(registry); // 151
    addRow<ZENTVQLUTColourBarControl, ZENTVQLUTColourBarControl>(registry); // 152
    addRow<ZENTVQColourMapZoomImageScanControl, ZENTVQColourMapZoomImageScanControl>(registry); // 153
    addRow<ZENTGenericDataSourceListener, ZENTGenericDataSourceListener>(registry); // 154
    addRow<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>(registry); // 155
    addRow<ZENTMemoryManager, ZENTTNMemoryManager>(registry); // 156
    // The 3D types have their own keys: ZENTRenderer3D makes a ZENTRendererD3D while ZENTRenderer
    // in row 2 goes on making a ZENTRendererDD, so one registry serves both. Rows 158, 160, 162
    // and 170 name D3D classes too, and a change of the 3D implementation has to take in the whole
    // set.
    addRow<ZENTRenderer3D, ZENTRendererD3D>(registry); // 157
    addRow<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>(registry); // 158
    addRow<ZENTRenderTarget3D, ZENTRenderTarget3D>(registry); // 159
    // The object made here is itself called a class factory, but the row works like any other: a
    // request yields one such object, and whatever that object may make is not registered by this
    // line. Rows 168, 169, 171 and 172 are of the same sort.
    addRow<ZENTMeshRenderObject3DClassFactory, ZENTMeshRenderObjectD3DClassFactory>(registry); // 160
    addRow<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>(registry); // 161
    addRow<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>(registry); // 162
    addRow<ZENTVQStateParticipantInstance, ZENTVQStateParticipantInstance>(registry); // 163
    addRow<ZENTVQStateParticipantWizard, ZENTVQStateParticipantWizard>(registry); // 164
    addRow<ZENTVQ3DSphere, ZENTVQ3DSphere>(registry); // 165
    addRow<ZENTVQ3DDialog, ZENTVQ3DDialog>(registry); // 166
    addRow<ZENTVQ3DState, ZENTVQ3DState>(registry); // 167
    addRow<ZENTMeshTriangleObjectCollection3DClassFactory, ZENTMeshTriangleObjectCollection3DClassFactory>(
        registry); // 168
    addRow<ZENTMeshTriangleRenderObject3DCollectionClassFactory, ZENTMeshTriangleRenderObject3DCollectionClassFactory>(
        registry); // 169
    addRow<ZENTTexture3D, ZENTTextureD3D>(registry); // 170
    addRow<ZENTArrowIndexedTriangleRenderObject3DClassFactory, ZENTArrowIndexedTriangleRenderObject3DClassFactory>(
        registry); // 171
    // Both arguments are the same class, split over two lines only for length. This is the last
    // numbered row, so one added after it would be 173.
    addRow<ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory,
        ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory>(registry); // 172
}

// Adds six rows that carry no table number. Being apart from the product table, they can be added
// alone, as the ZENTVQGlobalClassFactory constructor does; a row moved from here into the table
// would no longer be added by that constructor's body.
void addProgramOwnRows(ZENTGlobalClassFactory& registry)
{
    addRow<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>(registry);
    // Here the key is that of the MFC class itself, unlike the handlers in rows 6 to 9, which are
    // requested through neutral types. Code that asks for this handler has to name the platform
    // class.
    addRow<ZENTVQMainWindowMessageHandlerMFC, ZENTVQMainWindowMessageHandlerMFC>(registry);
    // In this row and the three after it the key is the plain type and the object its Impl class.
    // Requesters can depend on the plain type alone, while this file includes the four Impl
    // headers for them.
    addRow<ZENTVQArmMapServices, ZENTVQArmMapServicesImpl>(registry);
    addRow<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>(registry);
    addRow<ZENTVQColourMapFileSerialiser, ZENTVQColourMapFileSerialiserImpl>(registry);
    addRow<ZENTVQWizardSettingsFiles, ZENTVQWizardSettingsFilesImpl>(registry);
}

// Gives a registry the full set: 172 product rows, then the six own ones, 178 addFactory calls in
// all. It does not look at what the registry already holds, so a second call on the same registry
// hands over all the rows again.
void addProgramClassRows(ZENTGlobalClassFactory& registry)
{
    // No requested type appears in both groups, so the order of these two calls does not decide
    // which class a request makes.
    addProductClassRows(registry);
    addProgramOwnRows(registry);
}

ZENTVQGlobalClassFactory::ZENTVQGlobalClassFactory()
{
    // The base part is complete before this body runs, so the object can already take rows. Only
    // the six own rows are added here. Passing the finished object to addProgramClassRows would
    // hand those six over a second time, whereas addProductClassRows repeats none of them.
    addProgramOwnRows(*this);
}
