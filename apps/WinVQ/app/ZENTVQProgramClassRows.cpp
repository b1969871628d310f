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
#include "ZENTTarnelBoardEnumerator.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGates.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQLogonTextField.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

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
    // Acquisition: the boards.
    addRow<ZENTGenericAcquisitionBoardEnumerator, ZENTTarnelBoardEnumerator>(registry);
    // Spheres and their windows.
    addRow<ZENTVQMainWindow, ZENTVQMainWindow>(registry);
    addRow<ZENTVQMainWindowMessageHandlerMFC, ZENTVQMainWindowMessageHandlerMFC>(registry);
    addRow<ZENTVQChildWindow, ZENTVQChildWindow>(registry);
    addRow<ZENTVQAppSphere, ZENTVQAppSphere>(registry);
    // Scan views: the colour-map dialog's controls.
    addRow<ZENTVQColourMappedScanHistogramControl, ZENTVQColourMappedScanHistogramControl>(registry);
    addRow<ZENTVQBlockColourSwatchControl, ZENTVQBlockColourSwatchControl>(registry);
    addRow<ZENTVQColourBlockControl, ZENTVQColourBlockControl>(registry);
    // The A-scan view and the gating scheme it fetches gate results into.
    addRow<ZENTVQAScanControl, ZENTVQAScanControl>(registry);
    addRow<ZENTVQGates, ZENTVQGates>(registry);
    // The B-scan view and how views choose their export files.
    addRow<ZENTVQBScanControl, ZENTVQBScanControl>(registry);
    addRow<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>(registry);
    // Dialogs.
    addRow<ZENTVQAppDialog, ZENTVQAppDialog>(registry);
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
    addRow<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>(registry);
    addRow<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>(registry);
    addRow<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>(registry);
    addRow<ZENTVQTextDialSuggester, ZENTVQTextDialSuggester>(registry);
    addRow<ZENTVQLogonDialog, ZENTVQLogonDialog>(registry);
    addRow<ZENTVQLogonTextField, ZENTVQLogonTextField>(registry);
    addRow<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>(registry);
    addRow<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>(registry);
}

ZENTVQGlobalClassFactory::ZENTVQGlobalClassFactory()
{
    addProgramClassRows(*this);
}
