// The product's class registry table as a whole: the rows in the table's
// order, each making its concrete class, and the program's registry, which
// adds its own rows after the table.
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTBeeperMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTClassFactoryVQStateParticipant.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSize2.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTStringPrinterMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTNMemoryManager.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimedThreadMFC.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTTriangleObject3D.h"
#include "ZENTTriangleObjectConverters.h"
#include "ZENTTypeName.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgramClassRows.h"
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

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The table: position, registered name, and the class a request makes (a
// text ending in "<" names a template over the mesh arrays).
struct Row {
    // Counts from 1 and is written by hand, while the order check goes by the place in the vector.
    // The number is read in one place, where EveryRowMakesItsConcreteClass picks out row 23, the
    // timer. A row inserted before ZENTTimer therefore means renumbering and changing that 23 as
    // well.
    int position;
    // Must equal the factory's getName() text exactly, since rowOf and the order check compare
    // whole strings. The mesh rows join ZENT_MESH_ARRAYS_TEXT to the template name, so their
    // template arguments are part of the registered name.
    const char* name;
    // Written without a leading "class ", because typeNameOf strips that prefix before the
    // comparison. Blanks make no difference, as both sides lose them first. An ending "<" turns
    // the comparison into a prefix match, as in rows 160, 161, 168 and 169, whose argument lists
    // are not spelled out here.
    const char* made;
};

// Hands out one shared vector by reference. Callers pair table().begin() with table().end() from
// separate calls, and rowOf returns pointers into it; a vector returned by value would break both.
const std::vector<Row>& table()
{
    // Built on the first call and kept until the program ends, so row pointers and iterators stay
    // valid across tests. The sequence matters: RegistersTheRowsInTableOrder expects the registry
    // to list its factories in this order. Where name and made differ, as in row 2, a request for
    // ZENTRenderer yields a ZENTRendererDD.
    static const std::vector<Row> rows {
        Row { 1, "ZENTDial", "ZENTDial" },
        Row { 2, "ZENTRenderer", "ZENTRendererDD" },
        Row { 3, "ZENTApplicationMessageHandler", "ZENTApplicationMessageHandlerMFC" },
        Row { 4, "ZENTApplicationMessageSender", "ZENTApplicationMessageSenderMFC" },
        Row { 5, "ZENTParentWindow", "ZENTParentWindow" },
        Row { 6, "ZENTParentWindowMessageHandler", "ZENTParentWindowMessageHandlerMFC" },
        Row { 7, "ZENTChildWindowMessageHandler", "ZENTChildWindowMessageHandlerMFC" },
        Row { 8, "ZENTChildWindowRRMessageHandler", "ZENTChildWindowRRMessageHandlerMFC" },
        Row { 9, "ZENTControlRRMessageHandler", "ZENTControlRRMessageHandlerMFC" },
        Row { 10, "ZENTChildWindow", "ZENTChildWindow" },
        Row { 11, "ZENTVQMainWindow", "ZENTVQMainWindow" },
        Row { 12, "ZENTRenderSurface", "ZENTRenderSurfaceDD" },
        Row { 13, "ZENTDialogMessageHandler", "ZENTDialogMessageHandlerMFC" },
        Row { 14, "ZENTVQConsoleDialog", "ZENTVQConsoleDialog" },
        Row { 15, "ZENTVQAScanDialog", "ZENTVQAScanDialog" },
        Row { 16, "ZENTDialMessageHandler", "ZENTDialMessageHandlerMFC" },
        Row { 17, "ZENTSwitchMessageHandler", "ZENTSwitchMessageHandlerMFC" },
        Row { 18, "ZENTEditBoxMessageHandler", "ZENTEditBoxMessageHandlerMFC" },
        Row { 19, "ZENTButtonMessageHandler", "ZENTButtonMessageHandlerMFC" },
        Row { 20, "ZENTEditBox", "ZENTEditBox" },
        Row { 21, "ZENTSwitch", "ZENTSwitch" },
        Row { 22, "ZENTButton", "ZENTButton" },
        Row { 23, "ZENTTimer", "ZENTTimerMFC" },
        Row { 24, "ZENTFile", "ZENTFileMFC" },
        Row { 25, "ZENTCriticalSection", "ZENTCriticalSectionMFC" },
        Row { 26, "ZENTMutex", "ZENTMutexMFC" },
        Row { 27, "ZENTTimedThread", "ZENTTimedThreadMFC" },
        Row { 28, "ZENTVQStateMediator", "ZENTVQStateMediator" },
        Row { 29, "ZENTTextDial", "ZENTTextDial" },
        Row { 30, "ZENTTextDialMessageHandler", "ZENTTextDialMessageHandlerMFC" },
        Row { 31, "ZENTVQTextDialSuggester", "ZENTVQTextDialSuggester" },
        Row { 32, "ZENTVQButtonSuggester", "ZENTVQButtonSuggester" },
        Row { 33, "ZENTClassFactoryVQStateParticipant", "ZENTClassFactoryVQStateParticipant" },
        Row { 34, "ZENTGenericAcquisitionBoard", "ZENTTarnelBoard" },
        Row { 35, "ZENTGenericAcquisitionBoardEnumerator", "ZENTTarnelBoardEnumerator" },
        Row { 36, "ZENTVQStateParticipantAScan", "ZENTVQStateParticipantAScan" },
        Row { 37, "ZENTVQAScanControl", "ZENTVQAScanControl" },
        Row { 38, "ZENTVQCMapEditControl", "ZENTVQCMapEditControl" },
        Row { 39, "ZENTVQBScanControl", "ZENTVQBScanControl" },
        Row { 40, "ZENTVQBScanDialog", "ZENTVQBScanDialog" },
        Row { 41, "ZENTVQAScanSphere", "ZENTVQAScanSphere" },
        Row { 42, "ZENTVQAScanState", "ZENTVQAScanState" },
        Row { 43, "ZENTVQBScanSphere", "ZENTVQBScanSphere" },
        Row { 44, "ZENTVQBScanState", "ZENTVQBScanState" },
        Row { 45, "ZENTVQGatesSphere", "ZENTVQGatesSphere" },
        Row { 46, "ZENTVQGatesState", "ZENTVQGatesState" },
        Row { 47, "ZENTVQGateDialog", "ZENTVQGateDialog" },
        Row { 48, "ZENTVQGates", "ZENTVQGates" },
        Row { 49, "ZENTVQSwitchSuggester", "ZENTVQSwitchSuggester" },
        Row { 50, "ZENTGaussianColourLUT", "ZENTGaussianColourLUT" },
        Row { 51, "ZENTGaussianAlphaLUT", "ZENTGaussianAlphaLUT" },
        Row { 52, "ZENTVQCScanSphere", "ZENTVQCScanSphere" },
        Row { 53, "ZENTVQCScanState", "ZENTVQCScanState" },
        Row { 54, "ZENTVQCScanDialog", "ZENTVQCScanDialog" },
        Row { 55, "ZENTVQCScanControl", "ZENTVQCScanControl" },
        Row { 56, "ZENTTitledEditBox", "ZENTTitledEditBox" },
        Row { 57, "ZENTVQLogonDialog", "ZENTVQLogonDialog" },
        Row { 58, "ZENTVQSelfChecksDialog", "ZENTVQSelfChecksDialog" },
        Row { 59, "ZENTVQCustomerDialogEntries", "ZENTVQCustomerDialogEntriesImpl" },
        Row { 60, "ZENTVQColourMappedScanHistogramControl", "ZENTVQColourMappedScanHistogramControl" },
        Row { 61, "ZENTVQStateParticipantBScan", "ZENTVQStateParticipantBScan" },
        Row { 62, "ZENTVQStateParticipantGates", "ZENTVQStateParticipantGates" },
        Row { 63, "ZENTVQTCGSphere", "ZENTVQTCGSphere" },
        Row { 64, "ZENTVQTCGState", "ZENTVQTCGState" },
        Row { 65, "ZENTVQTCGDialog", "ZENTVQTCGDialog" },
        Row { 66, "ZENTVQInstanceSphere", "ZENTVQInstanceSphere" },
        Row { 67, "ZENTVQInstanceState", "ZENTVQInstanceState" },
        Row { 68, "ZENTVQInstanceDialog", "ZENTVQInstanceDialog" },
        Row { 69, "ZENTVQTextDialArrowsSuggester", "ZENTVQTextDialArrowsSuggester" },
        Row { 70, "ZENTTextDialArrowsMessageHandler", "ZENTTextDialArrowsMessageHandlerMFC" },
        Row { 71, "ZENTVQRadioButtonsSuggester", "ZENTVQRadioButtonsSuggester" },
        Row { 72, "ZENTRadioButtonsMessageHandler", "ZENTRadioButtonsMessageHandlerMFC" },
        Row { 73, "ZENTRadioButtons", "ZENTRadioButtons" },
        Row { 74, "ZENTVQInstanceTabDialog", "ZENTVQInstanceTabDialog" },
        Row { 75, "ZENTSystemInfo", "ZENTSystemInfoMFC" },
        Row { 76, "ZENTSize2", "ZENTSize2" },
        Row { 77, "ZENTMessageBox", "ZENTMessageBoxMFC" },
        Row { 78, "ZENTThreadFactory", "ZENTThreadFactoryMFC" },
        Row { 79, "ZENTSleeper", "ZENTSleeperMFC" },
        Row { 80, "ZENTControlRRArbitrator", "ZENTControlRRArbitrator" },
        Row { 81, "ZENTVQChildWindow", "ZENTVQChildWindow" },
        Row { 82, "ZENTVQSharedSphere", "ZENTVQSharedSphere" },
        Row { 83, "ZENTVQSharedState", "ZENTVQSharedState" },
        Row { 84, "ZENTVQSharedDialog", "ZENTVQSharedDialog" },
        Row { 85, "ZENTRenderSurfaceImageFactory", "ZENTRenderSurfaceImageFactory" },
        Row { 86, "ZENTBitmapFont", "ZENTBitmapFont" },
        Row { 87, "ZENTVQEditBoxSuggester", "ZENTVQEditBoxSuggester" },
        Row { 88, "ZENTTitledEditBoxMessageHandler", "ZENTTitledEditBoxMessageHandlerMFC" },
        Row { 89, "ZENTDebugger", "ZENTDebuggerMFC" },
        Row { 90, "ZENTVQStateParticipantShared", "ZENTVQStateParticipantShared" },
        Row { 91, "ZENTVQStateArbitratorShared", "ZENTVQStateArbitratorShared" },
        Row { 92, "ZENTVQStateRecipientShared", "ZENTVQStateRecipientShared" },
        Row { 93, "ZENTVQStateParticipantBoundsCheck", "ZENTVQStateParticipantBoundsCheck" },
        Row { 94, "ZENTVQStateNegotiator", "ZENTVQStateNegotiator" },
        Row { 95, "ZENTVQStateArbitratorBoundsCheck", "ZENTVQStateArbitratorBoundsCheck" },
        Row { 96, "ZENTVQGenericDataStore", "ZENTVQGenericDataStore" },
        Row { 97, "ZENTTCPIP", "ZENTTCPIPMFC" },
        Row { 98, "ZENTVQMasterState", "ZENTVQMasterState" },
        Row { 99, "ZENTVQStateArbitratorGates", "ZENTVQStateArbitratorGates" },
        Row { 100, "ZENTBeeper", "ZENTBeeperMFC" },
        Row { 101, "ZENTVQAppDialog", "ZENTVQAppDialog" },
        Row { 102, "ZENTVQAppSphere", "ZENTVQAppSphere" },
        Row { 103, "ZENTVQAppState", "ZENTVQAppState" },
        Row { 104, "ZENTINIFile", "ZENTINIFile" },
        Row { 105, "ZENTVQUniversalDataStore", "ZENTVQUniversalDataStore" },
        Row { 106, "ZENTVQTScanSphere", "ZENTVQTScanSphere" },
        Row { 107, "ZENTVQTScanDialog", "ZENTVQTScanDialog" },
        Row { 108, "ZENTVQTScanState", "ZENTVQTScanState" },
        Row { 109, "ZENTVQTScanControl", "ZENTVQTScanControl" },
        Row { 110, "ZENTVQBoundedColourLUT", "ZENTVQBoundedColourLUT" },
        Row { 111, "ZENTWaitCursorInternal", "ZENTWaitCursorInternalMFC" },
        Row { 112, "ZENTWaitCursor", "ZENTWaitCursor" },
        Row { 113, "ZENTVQStateParticipantCScan", "ZENTVQStateParticipantCScan" },
        Row { 114, "ZENTVQStateParticipantColourMap", "ZENTVQStateParticipantColourMap" },
        Row { 115, "ZENTVQStateRecipientColourMap", "ZENTVQStateRecipientColourMap" },
        Row { 116, "ZENTVQStateArbitratorCScan", "ZENTVQStateArbitratorCScan" },
        Row { 117, "ZENTVQColourMapSphere", "ZENTVQColourMapSphere" },
        Row { 118, "ZENTVQFileSelector", "ZENTFileSelectorMFC<ZENTVQFileSelector>" },
        Row { 119, "ZENTVQColourMapState", "ZENTVQColourMapState" },
        Row { 120, "ZENTVQColourMapDialog", "ZENTVQColourMapDialog" },
        Row { 121, "ZENTVQWizardSphere", "ZENTVQWizardSphere" },
        Row { 122, "ZENTVQWizardState", "ZENTVQWizardState" },
        Row { 123, "ZENTVQWizardDialog", "ZENTVQWizardDialog" },
        Row { 124, "ZENTVQEvaluationSphere", "ZENTVQEvaluationSphere" },
        Row { 125, "ZENTVQEvaluationState", "ZENTVQEvaluationState" },
        Row { 126, "ZENTVQEvaluationDialog", "ZENTVQEvaluationDialog" },
        Row { 127, "ZENTVQEvaluationZoomImageScanControl", "ZENTVQEvaluationZoomImageScanControl" },
        Row { 128, "ZENTAutoRepeatMouseListener", "ZENTAutoRepeatMouseListener" },
        Row { 129, "ZENTVQMacroPlayerSingleton", "ZENTVQMacroPlayerSingleton" },
        Row { 130, "ZENTVQStateRecipientGate", "ZENTVQStateRecipientGate" },
        Row { 131, "ZENTVQStateParticipantTCG", "ZENTVQStateParticipantTCG" },
        Row { 132, "ZENTVQStateParticipantTScan", "ZENTVQStateParticipantTScan" },
        Row { 133, "ZENTVQStateRecipientCMapEdit", "ZENTVQStateRecipientCMapEdit" },
        Row { 134, "ZENTVQStateParticipantCMapEdit", "ZENTVQStateParticipantCMapEdit" },
        Row { 135, "ZENTVQHSVColourSwatchControl", "ZENTVQHSVColourSwatchControl" },
        Row { 136, "ZENTVQBlockColourSwatchControl", "ZENTVQBlockColourSwatchControl" },
        Row { 137, "ZENTVQColourBlockControl", "ZENTVQColourBlockControl" },
        Row { 138, "ZENTStringPrinter", "ZENTStringPrinterMFC" },
        Row { 139, "ZENTVQAScanRenderObjectMouseArbitrator", "ZENTVQAScanRenderObjectMouseArbitrator" },
        Row { 140, "ZENTDebugString", "ZENTDebugStringMFC" },
        Row { 141, "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator",
            "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator" },
        Row { 142, "ZENTVQQuenlarFileFormatCODEC", "ZENTVQQuenlarFileFormatCODEC" },
        Row { 143, "ZENTVQTScanAScanState", "ZENTVQTScanAScanState" },
        Row { 144, "ZENTVQTScanBScanState", "ZENTVQTScanBScanState" },
        Row { 145, "ZENTVQTScanGatesState", "ZENTVQTScanGatesState" },
        Row { 146, "ZENTVQTScanSharedState", "ZENTVQTScanSharedState" },
        Row { 147, "ZENTVQRotatingButtonSelectorSuggester", "ZENTVQRotatingButtonSelectorSuggester" },
        Row { 148, "ZENTVQDefectPrimitiveHistogramControl", "ZENTVQDefectPrimitiveHistogramControl" },
        Row { 149, "ZENTKeyModifierListener", "ZENTKeyModifierListenerMFC" },
        Row { 150, "ZENTVQColourMapBarRenderObjectMouseArbitrator", "ZENTVQColourMapBarRenderObjectMouseArbitrator" },
        Row { 151, "ZENTTimerFactory", "ZENTTimerFactoryMFC" },
        Row { 152, "ZENTVQLUTColourBarControl", "ZENTVQLUTColourBarControl" },
        Row { 153, "ZENTVQColourMapZoomImageScanControl", "ZENTVQColourMapZoomImageScanControl" },
        Row { 154, "ZENTGenericDataSourceListener", "ZENTGenericDataSourceListener" },
        Row { 155, "ZENTApplicationMessageHandlerRetriever", "ZENTApplicationMessageHandlerRetrieverMFC" },
        Row { 156, "ZENTMemoryManager", "ZENTTNMemoryManager" },
        Row { 157, "ZENTRenderer3D", "ZENTRendererD3D" },
        Row { 158, "ZENTRenderSurface3D", "ZENTRenderSurfaceD3D" },
        Row { 159, "ZENTRenderTarget3D", "ZENTRenderTarget3D" },
        Row { 160, "ZENTRenderObject3DClassFactory" ZENT_MESH_ARRAYS_TEXT, "ZENTRenderObjectD3DClassFactory<" },
        Row { 161, "ZENTIndexedTriangleObject3D" ZENT_MESH_ARRAYS_TEXT, "ZENTIndexedTriangleObject3D<" },
        Row { 162, "ZENTIndexedTriangleRenderObject3D", "ZENTIndexedTriangleRenderObjectD3D" },
        Row { 163, "ZENTVQStateParticipantInstance", "ZENTVQStateParticipantInstance" },
        Row { 164, "ZENTVQStateParticipantWizard", "ZENTVQStateParticipantWizard" },
        Row { 165, "ZENTVQ3DSphere", "ZENTVQ3DSphere" },
        Row { 166, "ZENTVQ3DDialog", "ZENTVQ3DDialog" },
        Row { 167, "ZENTVQ3DState", "ZENTVQ3DState" },
        Row { 168, "ZENTTriangleObjectCollection3DClassFactory" ZENT_MESH_ARRAYS_TEXT,
            "ZENTTriangleObjectCollection3DClassFactory<" },
        Row { 169, "ZENTTriangleRenderObject3DCollectionClassFactory" ZENT_MESH_ARRAYS_TEXT,
            "ZENTTriangleRenderObject3DCollectionClassFactory<" },
        Row { 170, "ZENTTexture3D", "ZENTTextureD3D" },
        Row { 171, "ZENTArrowIndexedTriangleRenderObject3DClassFactory",
            "ZENTArrowIndexedTriangleRenderObject3DClassFactory" },
        Row { 172, "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory",
            "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory" },
    };
    return rows;
}

// Linear search by registered name. A null result is a normal answer:
// EveryRowMakesItsConcreteClass treats it as a failure, while the test of the program's registry
// expects it for the names that the program adds itself.
const Row* rowOf(const std::string& name)
{
    for (const Row& row : table()) {
        // One side is a std::string, so this compares the characters and not the addresses of the
        // two texts.
        if (name == row.name) {
            return &row;
        }
    }
    // Reached for an unknown name, including one that differs in case or carries other template
    // arguments; callers must check before they dereference.
    return nullptr;
}

// Gives the run-time type of the object as text. The parameter is a reference to the base class,
// so typeid reports the concrete class behind it; passing by value would slice the object and lose
// that.
std::string typeNameOf(const ZENTObject& object)
{
    std::string name;
    getRunTimeTypeName(typeid(object)).toStdString(name);
    // The trailing blank belongs to the prefix. Without it the result would start with a blank,
    // and a type whose own name begins with "class" could be cut.
    const std::string prefix = "class ";
    // Strips the prefix at the front and nowhere else: "class ZENTFileMFC" becomes "ZENTFileMFC",
    // and a name without the prefix comes back whole. A name shorter than six characters is no
    // problem, because compare limits the range to the text that is there.
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// The names in list order.
std::vector<std::string> namesOf(ZENTGlobalClassFactory& registry)
{
    // Holds copies of the names, so a list taken earlier still shows the old order after later
    // requests have moved entries. ThePlainWindowsHandlerIsNotInTheTable relies on this for its
    // before and after lists.
    std::vector<std::string> out;
    // The walk's position is kept inside the registry, not in this function. Without the reset a
    // second call would carry on from wherever the last walk stopped and could return a short or
    // empty list.
    registry.resetIterator();
    // A null factory marks the end of the list, so an empty registry gives an empty vector.
    // Nothing in the loop asks for an object, because a request moves entries and would disturb
    // the order being read.
    while (ZENTAbstractClassFactory* factory = registry.getNextFactory()) {
        out.emplace_back(factory->getName());
    }
    return out;
}

// The product table as a whole.
class ZENTGlobalClassFactoryMFC : public ::testing::Test {
protected:
    // Reads the order as it is now, not as it was registered: after a request, front() is the
    // entry that was asked for last. expectMakes uses this to see which entry answered.
    std::vector<std::string> names() { return namesOf(m_registry); }

    // expectedFront: the entry first afterwards (a constructor's own request
    // moves its entry there last).
    template <typename Requested, typename Made> void expectMakes(const char* expectedFront = nullptr)
    {
        // Adds the requested class's registered name to failure messages; without it a failure
        // would point at this shared template and not say which of the many calls was at fault.
        SCOPED_TRACE(ZENTClassKey<Requested>::value);
        // Goes through globalClassFactory, which m_installed has pointed at m_registry, so the
        // request shows up in the order that names() reads.
        ZENTSmartPointer2<Requested> first(createFromClassFactory<Requested>(globalClassFactory));
        // Made while the first object is still held. Had the first been released, the second could
        // land at the same address and the inequality check below would fail for no good reason.
        ZENTSmartPointer2<Requested> second(createFromClassFactory<Requested>(globalClassFactory));
        // Compares the exact dynamic type, so a class derived from Made fails here where a
        // dynamic_cast would accept it. A null result fails too, as typeid on a dereferenced null
        // pointer of a polymorphic type throws std::bad_typeid.
        EXPECT_EQ(typeid(*first.get()), typeid(Made));
        // Shows that the factory creates an object per request and does not hand out a shared one.
        // This holds even for ZENTVQMacroPlayerSingleton, whose name suggests otherwise.
        EXPECT_NE(first.get(), second.get());
        // A successful request moves its entry to the front, and the constructor's requests come
        // after that move. Asking for ZENTCriticalSection first brings that entry forward, then
        // its constructor's request puts ZENTTimer before it, so "ZENTTimer" is expected. With no
        // argument the requested class itself must be in front, which also proves that its key
        // matches a registered name.
        EXPECT_EQ(names().front(), expectedFront ? expectedFront : ZENTClassKey<Requested>::value);
    }

    ::ZENTGlobalClassFactoryMFC m_registry;
    // Must stay declared after m_registry: members are built in order of declaration and destroyed
    // in reverse, so the registry whose address is held here exists for this member's whole life.
    // GoogleTest builds a new fixture for each test, so entries moved in one test do not affect
    // the next.
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// Works on a registry that has had no request yet; a single one beforehand would move an entry to
// the front and break the order. Equal sizes together with the forward-moving search below prove
// that both sequences are the same.
TEST_F(ZENTGlobalClassFactoryMFC, RegistersTheRowsInTableOrder)
{
    // Every row of the table, in its order, each name once.
    const std::vector<std::string> registered = names();
    // Stops the test here on an empty list, because front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(registered.empty());
    EXPECT_EQ("ZENTDial", registered.front());
    EXPECT_EQ("ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory", registered.back());
    // The registry's own count and its iterator must agree, so an entry that is counted but
    // skipped by the walk is noticed.
    EXPECT_EQ(m_registry.getFactoryCount(), registered.size());
    EXPECT_EQ(registered.size(), table().size());
    // Marks where the next search starts, one past the last match.
    auto next = table().begin();
    for (const std::string& name : registered) {
        // Searches onwards from the last match, never from the start. If ZENTRenderer came before
        // ZENTDial, the first match would leave next at row 3, and ZENTDial in row 1 could no
        // longer be found. A name registered twice fails the same way.
        next = std::find_if(next, table().end(), [&](const Row& row) { return name == row.name; });
        // Has to be an ASSERT: with a mere EXPECT the increment below would step past the end of
        // the table.
        ASSERT_NE(table().end(), next) << name << " is not in the table, or not at its position";
        ++next;
    }
    // The checks above compare the registry with the table, so a row dropped from both would pass
    // them. The fixed total catches that, and has to be changed whenever a row is added or
    // removed.
    EXPECT_EQ(172u, table().size());
}

// Inspects the factories without calling create, so rows whose constructors need a window or a
// display can be checked too, and the order stays still during the walk.
TEST_F(ZENTGlobalClassFactoryMFC, EveryRowMakesItsConcreteClass)
{
    // A row's factory makes `new X` with X its concrete class: the factory's
    // own type names it. (Made objects of the rows are checked below, in
    // groups whose constructors need no running program.)
    const auto withoutBlanks = [](std::string text) {
        // Removes blanks because the spacing inside template names can vary: "A<B<C> >" and
        // "A<B<C>>" both become "A<B<C>>". Row 118, a template inside a template, depends on it.
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    // Needed before a direct walk, as in namesOf, because the registry keeps the position between
    // walks.
    m_registry.resetIterator();
    std::size_t rows = 0;
    while (ZENTAbstractClassFactory* factory = m_registry.getNextFactory()) {
        const std::string name = factory->getName();
        SCOPED_TRACE(name);
        const Row* row = rowOf(name);
        // An unknown name ends the test here, before row is dereferenced for its made text.
        ASSERT_NE(nullptr, row);
        const std::string made = withoutBlanks(typeNameOf(*factory));
        // Left open at the end on purpose: row 1 gives "ZENTAbstractClassFactoryT<ZENTDial", and
        // the closing part is added below, where it depends on the row.
        std::string expected = withoutBlanks(std::string("ZENTAbstractClassFactoryT<") + row->made);
        // True for the mesh rows, whose made text ends in "<". Their template arguments are not in
        // the table, so the start of the type name is all that is compared here;
        // EachTemplateRowAnswersARequestForItsTemplateType checks their full types.
        if (expected.back() == '<') {
            EXPECT_EQ(0, made.compare(0, expected.size(), expected)) << made;
        } else {
            // The timer is made counting in milliseconds (0).
            expected += row->position == 23 ? ",0>" : ">";
            // Compares the whole text, closing bracket included. Row 24 must read
            // "ZENTAbstractClassFactoryT<ZENTFileMFC>", while row 23 must read
            // "ZENTAbstractClassFactoryT<ZENTTimerMFC,0>", as its factory carries the unit as a
            // second argument.
            EXPECT_EQ(expected, made);
        }
        ++rows;
    }
    // Guards against a walk that ends early, which would leave the remaining rows unchecked
    // without a failure.
    EXPECT_EQ(m_registry.getFactoryCount(), rows);
}

TEST_F(ZENTGlobalClassFactoryMFC, TheBoardTheMemoryManagerAndTheFileSelectorComeFromTheirRows)
{
    ZENTSmartPointer2<ZENTGenericAcquisitionBoard> board(
        createFromClassFactory<ZENTGenericAcquisitionBoard>(globalClassFactory));
    // Accepts ZENTTarnelBoard or a class derived from it, unlike the typeid checks below. A null
    // board also fails, since dynamic_cast of a null pointer gives null.
    EXPECT_NE(nullptr, dynamic_cast<ZENTTarnelBoard*>(board.get()));
    ZENTSmartPointer2<ZENTMemoryManager> memory(createFromClassFactory<ZENTMemoryManager>(globalClassFactory));
    // Bound to a reference of the base type, so typeid yields the concrete class and not
    // ZENTMemoryManager.
    const ZENTMemoryManager& memoryObject = *memory.get();
    EXPECT_EQ(typeid(ZENTTNMemoryManager), typeid(memoryObject));
    std::unique_ptr<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    const ZENTVQFileSelector& selectorObject = *selector;
    // The concrete class is a template over the very class that is requested, so the name asked
    // for reappears as the argument of the made type.
    EXPECT_EQ(typeid(ZENTFileSelectorMFC<ZENTVQFileSelector>), typeid(selectorObject));
}

TEST_F(ZENTGlobalClassFactoryMFC, EachTemplateRowAnswersARequestForItsTemplateType)
{
    // Completes the prefix check made on these rows elsewhere: the exact type is compared here.
    // The front check also shows that the key of the template type, arguments included, equals the
    // name built with ZENT_MESH_ARRAYS_TEXT.
    expectMakes<ZENTMeshRenderObject3DClassFactory, ZENTMeshRenderObjectD3DClassFactory>();
    expectMakes<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>();
    expectMakes<ZENTMeshTriangleObjectCollection3DClassFactory, ZENTMeshTriangleObjectCollection3DClassFactory>();
    expectMakes<ZENTMeshTriangleRenderObject3DCollectionClassFactory,
        ZENTMeshTriangleRenderObject3DCollectionClassFactory>();
}

TEST_F(ZENTGlobalClassFactoryMFC, ThePlainWindowsHandlerIsNotInTheTable)
{
    // Taken before the failing request, to compare the order with afterwards.
    const std::vector<std::string> before = names();
    // The request is expected to throw before delete is reached. The delete matters in the failing
    // case: if the class were registered after all, the object would be freed and not leaked.
    EXPECT_ZENT_THROW(delete createFromClassFactory<ZENTGizmoMessageHandler>(globalClassFactory),
        ZENTExceptionClassFactoryInvalidClass);
    // A failed request must leave the list as it was, with no entry added and none moved to the
    // front.
    EXPECT_EQ(before, names());
}

// Uses plain TEST without the fixture: the two registries are compared by their names and no
// object is requested, so neither has to be installed as globalClassFactory.
TEST(ZENTVQGlobalClassFactory, IsTheProductTableFollowedByTheProgramsOwnRows)
{
    ::ZENTGlobalClassFactoryMFC product;
    ZENTVQGlobalClassFactory program;
    const std::vector<std::string> table = namesOf(product);
    const std::vector<std::string> all = namesOf(program);
    // Must hold before the next steps: std::equal reads as many names from all as table has, and
    // the iterator sum below would run past the end if all were shorter.
    ASSERT_GT(all.size(), table.size());
    EXPECT_TRUE(std::equal(table.begin(), table.end(), all.begin()));
    // Skips the product's part; with 172 product rows, the program's own names start at index 172.
    const std::vector<std::string> own(all.begin() + std::ptrdiff_t(table.size()), all.end());
    // Compares the full list in order, so a row added to the program's registry, or moved within
    // it, has to be changed here too.
    EXPECT_EQ(own,
        (std::vector<std::string> { "ZENTGizmoMessageHandler", "ZENTVQMainWindowMessageHandlerMFC",
            "ZENTVQArmMapServices", "ZENTVQExportFileChooser", "ZENTVQColourMapFileSerialiser",
            "ZENTVQWizardSettingsFiles" }));
    for (const std::string& name : own) {
        // Looks in the expected table and wants no match, so the program adds new names and does
        // not register a product name a second time.
        EXPECT_EQ(nullptr, rowOf(name)) << name << " is a row of the table";
    }
}

// Creates real objects one after another in the same registry. The order left by earlier lines
// does not matter, since expectMakes looks at the front entry alone. When a constructor gains or
// loses a request through the factory, the argument on its line may have to change.
TEST_F(ZENTGlobalClassFactoryMFC, EachNameMakesItsConcreteClass)
{
    expectMakes<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    expectMakes<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    expectMakes<ZENTTimer, ZENTTimerMFC>();
    expectMakes<ZENTFile, ZENTFileMFC>();
    // The constructor asks for a timer, so ZENTTimer ends up in front of the critical section's
    // own entry.
    expectMakes<ZENTCriticalSection, ZENTCriticalSectionMFC>("ZENTTimer");
    expectMakes<ZENTMutex, ZENTMutexMFC>();
    expectMakes<ZENTTimedThread, ZENTTimedThreadMFC>();
    // Each makes its critical section, which makes a timer, through the
    // factory.
    expectMakes<ZENTVQStateMediator, ZENTVQStateMediator>("ZENTTimer");
    expectMakes<ZENTClassFactoryVQStateParticipant, ZENTClassFactoryVQStateParticipant>();
    expectMakes<ZENTSystemInfo, ZENTSystemInfoMFC>();
    expectMakes<ZENTSize2, ZENTSize2>();
    expectMakes<ZENTMessageBox, ZENTMessageBoxMFC>();
    expectMakes<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    expectMakes<ZENTSleeper, ZENTSleeperMFC>();
    expectMakes<ZENTDebugger, ZENTDebuggerMFC>();
    // ZENTTimer is again the last entry asked for during construction, as with
    // ZENTVQStateMediator.
    expectMakes<ZENTVQStateNegotiator, ZENTVQStateNegotiator>("ZENTTimer");
    expectMakes<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
    expectMakes<ZENTVQStateParticipantAScan, ZENTVQStateParticipantAScan>();
    expectMakes<ZENTVQStateParticipantBScan, ZENTVQStateParticipantBScan>();
    expectMakes<ZENTVQStateParticipantColourMap, ZENTVQStateParticipantColourMap>();
    expectMakes<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>();
    expectMakes<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>();
    expectMakes<ZENTVQStateParticipantTCG, ZENTVQStateParticipantTCG>();
    expectMakes<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>();
    expectMakes<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
    expectMakes<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>();
    expectMakes<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>();
    expectMakes<ZENTTCPIP, ZENTTCPIPMFC>();
    expectMakes<ZENTVQMasterState, ZENTVQMasterState>();
    expectMakes<ZENTBeeper, ZENTBeeperMFC>();
    // The last request made during construction is for ZENTMutex, which therefore stands before
    // ZENTINIFile.
    expectMakes<ZENTINIFile, ZENTINIFile>("ZENTMutex");
    expectMakes<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    // Construction asks for the ZENTWaitCursorInternal row, whose concrete class was checked just
    // above, and leaves that entry in front.
    expectMakes<ZENTWaitCursor, ZENTWaitCursor>("ZENTWaitCursorInternal");
    expectMakes<ZENTDebugString, ZENTDebugStringMFC>();
    expectMakes<ZENTStringPrinter, ZENTStringPrinterMFC>();
    expectMakes<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
    expectMakes<ZENTTimerFactory, ZENTTimerFactoryMFC>();
    expectMakes<ZENTApplicationMessageHandlerRetriever, ZENTApplicationMessageHandlerRetrieverMFC>();
    // Here the last request during construction goes to ZENTSystemInfo.
    expectMakes<ZENTVQMacroPlayerSingleton, ZENTVQMacroPlayerSingleton>("ZENTSystemInfo");
}

// No line names another front entry: after a state is made, its own entry must still be first. A
// state whose constructor began to request another class would fail here.
TEST_F(ZENTGlobalClassFactoryMFC, EachSphereStateNameMakesItsState)
{
    expectMakes<ZENTVQAScanState, ZENTVQAScanState>();
    expectMakes<ZENTVQBScanState, ZENTVQBScanState>();
    expectMakes<ZENTVQGatesState, ZENTVQGatesState>();
    expectMakes<ZENTVQCScanState, ZENTVQCScanState>();
    expectMakes<ZENTVQTCGState, ZENTVQTCGState>();
    expectMakes<ZENTVQInstanceState, ZENTVQInstanceState>();
    expectMakes<ZENTVQSharedState, ZENTVQSharedState>();
    expectMakes<ZENTVQAppState, ZENTVQAppState>();
    expectMakes<ZENTVQTScanState, ZENTVQTScanState>();
    expectMakes<ZENTVQColourMapState, ZENTVQColourMapState>();
    expectMakes<ZENTVQWizardState, ZENTVQWizardState>();
    expectMakes<ZENTVQEvaluationState, ZENTVQEvaluationState>();
    expectMakes<ZENTVQTScanAScanState, ZENTVQTScanAScanState>();
    expectMakes<ZENTVQTScanBScanState, ZENTVQTScanBScanState>();
    expectMakes<ZENTVQTScanGatesState, ZENTVQTScanGatesState>();
    expectMakes<ZENTVQTScanSharedState, ZENTVQTScanSharedState>();
    expectMakes<ZENTVQ3DState, ZENTVQ3DState>();
}

TEST_F(ZENTGlobalClassFactoryMFC, TheTimerCountsInMilliseconds)
{
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    // Checks on a made object what EveryRowMakesItsConcreteClass reads from the factory's type as
    // ",0>"; a change of unit has to be made in both tests.
    EXPECT_EQ(timer->unit, 0);
}

TEST_F(ZENTGlobalClassFactoryMFC, TheSecondRegistryClassHasNoRows)
{
    ZENTSmartPointer2<ZENTClassFactoryVQStateParticipant> registry(
        createFromClassFactory<ZENTClassFactoryVQStateParticipant>(globalClassFactory));
    // The registry made by this row starts empty and does not share the entries of m_registry,
    // although it is itself created through them.
    EXPECT_EQ(registry->getFactoryCount(), 0u);
}

} // namespace
