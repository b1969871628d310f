#include "ZENTVQProgramClassRows.h"

#include "ZENTAbstractClassFactory.h"
#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTBitmapFont.h"
#include "ZENTButton.h"
#include "ZENTButtonMessageHandlerMFC.h"
#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTClassKey.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTDial.h"
#include "ZENTDialMessageHandlerMFC.h"
#include "ZENTDialogMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTEditBoxMessageHandlerMFC.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRendererDD.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTarnelBoardEnumerator.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTTitledEditBox.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQArmMapServicesImpl.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGates.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSelfChecksDialog.h"
#include "ZENTVQStateArbitratorGates.h"
#include "ZENTVQStateParticipantGates.h"
#include "ZENTVQStateParticipantInstance.h"
#include "ZENTVQStateRecipientGate.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"
#include "ZENTVQUniversalDataStore.h"

#include <type_traits>

namespace {

// Requests for Requested make `new X`.
template <typename Requested, typename X> void addRow(ZENTGlobalClassFactory& registry)
{
    static_assert(std::is_base_of_v<Requested, X>, "a row makes the requested type");
    registry.addFactory(new ZENTAbstractClassFactoryT<X>(ZENTClassKey<Requested>::value));
}

} // namespace

void addProgramClassRows(ZENTGlobalClassFactory& registry)
{
    // Rendering: the 2-D back end and the shared images and fonts.
    addRow<ZENTRenderSurface, ZENTRenderSurfaceDD>(registry);
    addRow<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>(registry);
    addRow<ZENTRenderer, ZENTRendererDD>(registry);
    addRow<ZENTBitmapFont, ZENTBitmapFont>(registry);
    // Toolkit: window bindings, controls and the render thread.
    addRow<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>(registry);
    addRow<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>(registry);
    addRow<ZENTChildWindowMessageHandler, ZENTChildWindowMessageHandlerMFC>(registry);
    addRow<ZENTDialogMessageHandler, ZENTDialogMessageHandlerMFC>(registry);
    addRow<ZENTButtonMessageHandler, ZENTButtonMessageHandlerMFC>(registry);
    addRow<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>(registry);
    addRow<ZENTButton, ZENTButton>(registry);
    addRow<ZENTControlRRArbitrator, ZENTControlRRArbitrator>(registry);
    addRow<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>(registry);
    // Acquisition: the boards, and what the arm's position maps need of the
    // arm subsystem.
    addRow<ZENTGenericAcquisitionBoardEnumerator, ZENTTarnelBoardEnumerator>(registry);
    addRow<ZENTVQArmMapServices, ZENTVQArmMapServicesImpl>(registry);
    addRow<ZENTGenericAcquisitionBoard, ZENTTarnelBoard>(registry);
    // Storage: the data stores of an instance, the waveform codec and the
    // instance's participant.
    addRow<ZENTVQGenericDataStore, ZENTVQGenericDataStore>(registry);
    addRow<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>(registry);
    addRow<ZENTVQQuenlarFileFormatCODEC, ZENTVQQuenlarFileFormatCODEC>(registry);
    addRow<ZENTVQStateParticipantInstance, ZENTVQStateParticipantInstance>(registry);
    // Spheres and their windows.
    addRow<ZENTVQMainWindow, ZENTVQMainWindow>(registry);
    addRow<ZENTVQMainWindowMessageHandlerMFC, ZENTVQMainWindowMessageHandlerMFC>(registry);
    addRow<ZENTVQChildWindow, ZENTVQChildWindow>(registry);
    addRow<ZENTVQAppSphere, ZENTVQAppSphere>(registry);
    addRow<ZENTVQInstanceSphere, ZENTVQInstanceSphere>(registry);
    // Scan views: the colour-map dialog's controls.
    addRow<ZENTVQColourMappedScanHistogramControl, ZENTVQColourMappedScanHistogramControl>(registry);
    addRow<ZENTVQBlockColourSwatchControl, ZENTVQBlockColourSwatchControl>(registry);
    addRow<ZENTVQColourBlockControl, ZENTVQColourBlockControl>(registry);
    // The A-scan view and the gating scheme it fetches gate results into.
    addRow<ZENTVQAScanControl, ZENTVQAScanControl>(registry);
    addRow<ZENTVQGates, ZENTVQGates>(registry);
    // The gates sphere's rules.
    addRow<ZENTVQStateParticipantGates, ZENTVQStateParticipantGates>(registry); // 62
    addRow<ZENTVQStateArbitratorGates, ZENTVQStateArbitratorGates>(registry); // 99
    addRow<ZENTVQStateRecipientGate, ZENTVQStateRecipientGate>(registry); // 130
    // The B-scan view and how views choose their export files.
    addRow<ZENTVQBScanControl, ZENTVQBScanControl>(registry);
    addRow<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>(registry);
    // Dialogs.
    addRow<ZENTVQAppDialog, ZENTVQAppDialog>(registry);
    addRow<ZENTVQInstanceDialog, ZENTVQInstanceDialog>(registry);
    addRow<ZENTVQInstanceTabDialog, ZENTVQInstanceTabDialog>(registry);
    addRow<ZENTVQButtonSuggester, ZENTVQButtonSuggester>(registry);
    addRow<ZENTVQSwitchSuggester, ZENTVQSwitchSuggester>(registry);
    addRow<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>(registry);
    addRow<ZENTVQRadioButtonsSuggester, ZENTVQRadioButtonsSuggester>(registry);
    addRow<ZENTVQRotatingButtonSelectorSuggester, ZENTVQRotatingButtonSelectorSuggester>(registry);
    addRow<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>(registry);
    // The value widgets' parts and windows, then the widgets.
    addRow<ZENTDial, ZENTDial>(registry);
    addRow<ZENTDialMessageHandler, ZENTDialMessageHandlerMFC>(registry);
    addRow<ZENTEditBox, ZENTEditBox>(registry);
    addRow<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>(registry);
    addRow<ZENTTextDialMessageHandler, ZENTTextDialMessageHandlerMFC>(registry);
    addRow<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>(registry);
    addRow<ZENTTitledEditBox, ZENTTitledEditBox>(registry);
    addRow<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>(registry);
    addRow<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>(registry);
    addRow<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>(registry);
    addRow<ZENTVQTextDialSuggester, ZENTVQTextDialSuggester>(registry);
    addRow<ZENTVQLogonDialog, ZENTVQLogonDialog>(registry);
    addRow<ZENTVQSelfChecksDialog, ZENTVQSelfChecksDialog>(registry);
    addRow<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>(registry);
    addRow<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>(registry);
}

ZENTVQGlobalClassFactory::ZENTVQGlobalClassFactory()
{
    addProgramClassRows(*this);
}
