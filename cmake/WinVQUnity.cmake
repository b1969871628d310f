# Unity builds (WINVQ_UNITY): each library's sources are compiled in
# batches, one translation unit per batch, so that the headers and the
# inline functions they share are compiled once per batch instead of once
# per file. With WINVQ_UNITY_TESTS the test programs are batched the same
# way: their sources all include GoogleTest and much of the program, so
# that is where most of the cold build's time goes. Every test source that
# clashes is listed below, so it is on wherever WINVQ_UNITY is; the fuzz
# tree stays file by file, so every library source that it builds
# is still compiled alone (a missing include cannot hide there).
#
# A source whose file-local names (anonymous-namespace classes, fixtures,
# helper functions, constants) collide with another one of its target is
# listed in winvq_unity_alone (libraries) or winvq_unity_tests_alone (test
# programs) and compiled on its own. scripts/unity-collisions.py finds such
# sources in a failed build's log and prints the lines to add here.

option(WINVQ_UNITY_TESTS "Compile the test programs in unity batches too (with WINVQ_UNITY)" ON)
set(WINVQ_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (WINVQ_UNITY)")

# Paths relative to the source root.
set(winvq_unity_alone
  Geometry/src/BinarySpacePartitionTree.cpp
  Geometry/src/RectMeshDerived.cpp
  Geometry/src/RectMeshSearch.cpp
  apps/WinVQ/acquisition/ZENTImageScan.cpp
  apps/WinVQ/acquisition/ZENTSoftwareGating.cpp
  apps/WinVQ/acquisition/ZENTTarnelBoardCScan.cpp
  apps/WinVQ/acquisition/ZENTTarnelBoardLiveData.cpp
  apps/WinVQ/acquisition/ZENTTarnelBoardSettings.cpp
  apps/WinVQ/acquisition/ZENTVQ1DTestBScanUVIndicesMap.cpp
  apps/WinVQ/acquisition/ZENTVQ2DEncoderUVIndicesMap.cpp
  apps/WinVQ/acquisition/ZENTVQBScanUVIndicesMap.cpp
  apps/WinVQ/acquisition/ZENTVQEncoderBScanUVIndicesMap.cpp
  apps/WinVQ/acquisition/ZENTVQEncoderTriggering.cpp
  apps/WinVQ/acquisition/ZENTVQFaroArmUVIndicesMap.cpp
  apps/WinVQ/acquisition/ZENTVQPingPong.cpp
  apps/WinVQ/acquisition/ZENTVQRipLowLevel.cpp
  apps/WinVQ/acquisition/ZENTVQWizardSettingsHandlerFiles.cpp
  apps/WinVQ/app/ZENTVQUserINIFile.cpp
  apps/WinVQ/arm/ZENTVQArmConfigPart.cpp
  apps/WinVQ/dialogs/ZENTVQAScanDialog.cpp
  apps/WinVQ/dialogs/ZENTVQBScanDialog.cpp
  apps/WinVQ/dialogs/ZENTVQCScanDialog.cpp
  apps/WinVQ/dialogs/ZENTVQCScanDialogStates.cpp
  apps/WinVQ/dialogs/ZENTVQColourMapDialog.cpp
  apps/WinVQ/dialogs/ZENTVQColourMapDialogReactions.cpp
  apps/WinVQ/dialogs/ZENTVQControlDialogMenus.cpp
  apps/WinVQ/dialogs/ZENTVQControlDialogPlacement.cpp
  apps/WinVQ/dialogs/ZENTVQEvaluationDialogPages.cpp
  apps/WinVQ/dialogs/ZENTVQGateDialog.cpp
  apps/WinVQ/dialogs/ZENTVQLogonDialog.cpp
  apps/WinVQ/dialogs/ZENTVQSelfChecksDialog.cpp
  apps/WinVQ/dialogs/ZENTVQSharedDialogMapsMenu.cpp
  apps/WinVQ/dialogs/ZENTVQSharedDialogNormaliseMenu.cpp
  apps/WinVQ/dialogs/ZENTVQTCGDialog.cpp
  apps/WinVQ/dlls/ZENTVQWizard/src/ZENTVQWizardShapeSelectState.cpp
  apps/WinVQ/foundation/ZENTString.cpp
  apps/WinVQ/foundation/ZENTVQConfigIniFile.cpp
  apps/WinVQ/rendering/ZENTBitmapFont.cpp
  apps/WinVQ/rendering/ZENTQuadMeshCollection.cpp
  apps/WinVQ/rendering/ZENTRenderSurfaceDDBlits.cpp
  apps/WinVQ/settings/ZENTVQGatesState.cpp
  apps/WinVQ/settings/ZENTVQMasterStateAScan.cpp
  apps/WinVQ/settings/ZENTVQMasterStateBScan.cpp
  apps/WinVQ/settings/ZENTVQMasterStateCScan.cpp
  apps/WinVQ/settings/ZENTVQMasterStateColourMap.cpp
  apps/WinVQ/settings/ZENTVQMasterStateColourMapEditor.cpp
  apps/WinVQ/settings/ZENTVQMasterStateEvaluation.cpp
  apps/WinVQ/settings/ZENTVQMasterStateGates.cpp
  apps/WinVQ/settings/ZENTVQMasterStateInstance.cpp
  apps/WinVQ/settings/ZENTVQMasterStateShared.cpp
  apps/WinVQ/settings/ZENTVQMasterStateTCG.cpp
  apps/WinVQ/settings/ZENTVQMasterStateTScan.cpp
  apps/WinVQ/settings/ZENTVQMasterStateWizard.cpp
  apps/WinVQ/settings/ZENTVQSampleFrequencyDependentSettingsChanger.cpp
  apps/WinVQ/settings/ZENTVQSettingConvert.cpp
  apps/WinVQ/settings/ZENTVQStateArbitratorShared.cpp
  apps/WinVQ/settings/ZENTVQStateParticipantCScan.cpp
  apps/WinVQ/settings/ZENTVQStateParticipantColourMap.cpp
  apps/WinVQ/settings/ZENTVQStateParticipantShared.cpp
  apps/WinVQ/settings/ZENTVQStateParticipantTCG.cpp
  apps/WinVQ/settings/ZENTVQStateParticipantTScan.cpp
  apps/WinVQ/spheres/ZENTVQAppSphereInstances.cpp
  apps/WinVQ/spheres/ZENTVQAppSphereSelfChecks.cpp
  apps/WinVQ/spheres/ZENTVQBScanSphereAccept.cpp
  apps/WinVQ/spheres/ZENTVQCScanSphere.cpp
  apps/WinVQ/spheres/ZENTVQCScanSphereConfigIni.cpp
  apps/WinVQ/spheres/ZENTVQCScanSphereViews.cpp
  apps/WinVQ/spheres/ZENTVQColourMapSphere.cpp
  apps/WinVQ/spheres/ZENTVQColourMappedScanSphere.cpp
  apps/WinVQ/spheres/ZENTVQEllipseDefectPrimitive.cpp
  apps/WinVQ/spheres/ZENTVQEvaluationSphereGeneration.cpp
  apps/WinVQ/spheres/ZENTVQGatesSphere.cpp
  apps/WinVQ/spheres/ZENTVQGatesSphereReport.cpp
  apps/WinVQ/spheres/ZENTVQImageScanSphereDefectTools.cpp
  apps/WinVQ/spheres/ZENTVQImageScanSphereGenerated.cpp
  apps/WinVQ/spheres/ZENTVQImageScanSphereMoveTurn.cpp
  apps/WinVQ/spheres/ZENTVQImageScanSphereStoredDefects.cpp
  apps/WinVQ/spheres/ZENTVQInstanceSphereFunctionKeys.cpp
  apps/WinVQ/spheres/ZENTVQInstanceSphereInit.cpp
  apps/WinVQ/spheres/ZENTVQMainWindow.cpp
  apps/WinVQ/spheres/ZENTVQRectangleDefectPrimitive.cpp
  apps/WinVQ/spheres/ZENTVQSharedSphereQuickNorm.cpp
  apps/WinVQ/spheres/ZENTVQSharedSphereReport.cpp
  apps/WinVQ/spheres/ZENTVQTCGSphere.cpp
  apps/WinVQ/spheres/ZENTVQTCGSpherePoints.cpp
  apps/WinVQ/spheres/ZENTVQTScanSphereSetStates.cpp
  apps/WinVQ/spheres/ZENTVQTScanSphereSets.cpp
  apps/WinVQ/storage/ZENTVQBScanIFDInterface.cpp
  apps/WinVQ/storage/ZENTVQCScanIFDInterface.cpp
  apps/WinVQ/storage/ZENTVQGenericDataStoreSources.cpp
  apps/WinVQ/storage/ZENTVQSettingsIFDInterfaceFurther.cpp
  apps/WinVQ/storage/ZENTVQSettingsIFDInterfaceTexts.cpp
  apps/WinVQ/storage/ZENTVQStateArbitratorGates.cpp
  apps/WinVQ/storage/ZENTVQStateParticipantGates.cpp
  apps/WinVQ/toolkit/ZENTButton.cpp
  apps/WinVQ/toolkit/ZENTControlRRMessageHandlerMFC.cpp
  apps/WinVQ/toolkit/ZENTDial.cpp
  apps/WinVQ/views/ZENTCMapData.cpp
  apps/WinVQ/views/ZENTVQBScanControl.cpp
  apps/WinVQ/views/ZENTVQBScanControlExport.cpp
  apps/WinVQ/views/ZENTVQBScanControlFrame.cpp
  apps/WinVQ/views/ZENTVQCMapEditControl.cpp
  apps/WinVQ/views/ZENTVQColourMappedScanControl.cpp
  apps/WinVQ/views/ZENTVQColourMappedScanHistogramControl.cpp
  apps/WinVQ/views/ZENTVQDefectPrimitiveHistogramControl.cpp
  apps/WinVQ/views/ZENTVQEvaluationZoomImageScanControl.cpp
  apps/WinVQ/views/ZENTVQHistogramControl.cpp
  apps/WinVQ/views/ZENTVQImageScanControlColourBar.cpp
  apps/WinVQ/views/ZENTVQImageScanControlExport.cpp
  apps/WinVQ/views/ZENTVQImageScanControlMapping.cpp
  apps/WinVQ/views/ZENTVQImageScanControlToolTip.cpp
  apps/WinVQ/views/ZENTVQNormalisationChecker.cpp
  apps/WinVQ/views/ZENTVQScanControl.cpp
  apps/WinVQ/views/ZENTVQScanControlTiming.cpp
  apps/WinVQ/views/ZENTVQStateRecipientColourMap.cpp
  apps/WinVQ/views/ZENTVQStateRecipientShared.cpp
  apps/WinVQ/views/ZENTVQStateRecipientSharedConfiguration.cpp
  apps/WinVQ/views/ZENTVQStateRecipientSharedNormalisation.cpp
  apps/WinVQ/views/cscan/ZENTVQCScanControl.cpp
  apps/WinVQ/views/cscan/ZENTVQCScanControlCalibration.cpp
  apps/WinVQ/views/cscan/ZENTVQCScanControlInput.cpp
  apps/WinVQ/views/cscan/ZENTVQCScanControlOverlay.cpp
  apps/WinVQ/views/cscan/ZENTVQCScanControlScan.cpp
  apps/WinVQ/views/overlays/ZENTVQCustomTCGSettingLineRenderObject.cpp
  apps/WinVQ/views/overlays/ZENTVQGainSettingLineRenderObject.cpp
  outside/display/src/SdlFileDialog.cpp
  outside/display/src/SdlPrintDialog.cpp
  outside/simboard/src/SimDriverCard.cpp
  outside/win/src/WinFileAccess.cpp
  outside/win/src/WinMessageBox.cpp
  outside/win/src/WinProfile.cpp
  sdks/CommonHal/src/ZENTHALBackend5.cpp
)

# Test sources that compile alone in unity builds of the test programs;
# paths relative to the source root.
set(winvq_unity_tests_alone
  Geometry/tests/BinarySpacePartitionTreeTest.cpp
  Geometry/tests/PointCloudTest.cpp
  Geometry/tests/RectMeshConeIntersectionTest.cpp
  Geometry/tests/RectMeshDerivedTest.cpp
  Geometry/tests/RectMeshFromTriMeshTest.cpp
  Geometry/tests/RectMeshGroupTest.cpp
  Geometry/tests/RectMeshSearchRandomTest.cpp
  Geometry/tests/RectMeshSearchTest.cpp
  Geometry/tests/RectMeshStockTest.cpp
  Geometry/tests/RectMeshTest.cpp
  Geometry/tests/ThreeDimensionalMapTest.cpp
  Geometry/tests/ThreeDimensionalShapeFitsTest.cpp
  Geometry/tests/ThreeDimensionalTest.cpp
  Geometry/tests/TriMeshConstructTest.cpp
  Geometry/tests/TriMeshCutsTest.cpp
  Geometry/tests/TriMeshFilesTest.cpp
  Geometry/tests/TriMeshFlatteningTest.cpp
  Geometry/tests/TriMeshPlacementTest.cpp
  Geometry/tests/TwoDimensionalTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTNDelayNormalisationTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTarnelBoardCScanTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTarnelBoardGatesTCGTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTarnelBoardLiveDataTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTarnelBoardSettingsTest.cpp
  apps/WinVQ/acquisition/tests/ZENTTarnelBoardStatisticsTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQ1DTestBScanUVIndicesMapTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQ2DEncoderUVIndicesMapTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQBScanUVIndicesMapTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQEncoderBScanUVIndicesMapProbeFileTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQEncoderBScanUVIndicesMapTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQRipScanControlTest.cpp
  apps/WinVQ/acquisition/tests/ZENTVQRipUVIndicesMapTest.cpp
  apps/WinVQ/app/tests/WinVQProgramBScanTest.cpp
  apps/WinVQ/app/tests/WinVQProgramCScanScreenTest.cpp
  apps/WinVQ/app/tests/WinVQProgramColourBarDragTest.cpp
  apps/WinVQ/app/tests/WinVQProgramColourMapDialogTest.cpp
  apps/WinVQ/app/tests/WinVQProgramDefectScanTest.cpp
  apps/WinVQ/app/tests/WinVQProgramInstanceViewsTest.cpp
  apps/WinVQ/app/tests/WinVQProgramProcessEvaluationPagesTest.cpp
  apps/WinVQ/app/tests/WinVQProgramProcessInstanceDialogTest.cpp
  apps/WinVQ/app/tests/WinVQProgramProcessTScanDialogTest.cpp
  apps/WinVQ/app/tests/WinVQProgramQuickNormTest.cpp
  apps/WinVQ/app/tests/WinVQProgramTCGTest.cpp
  apps/WinVQ/app/tests/WinVQProgramTScanABViewTest.cpp
  apps/WinVQ/app/tests/WinVQProgramTScanSetsTest.cpp
  apps/WinVQ/app/tests/WinVQProgramTest.cpp
  apps/WinVQ/app/tests/WinVQTScanProcessTest.cpp
  apps/WinVQ/app/tests/ZENTApplicationMainFrameTest.cpp
  apps/WinVQ/app/tests/ZENTGlobalClassFactoryMFCObjectsTest.cpp
  apps/WinVQ/app/tests/ZENTVQApplicationStartTest.cpp
  apps/WinVQ/app/tests/ZENTVQApplicationTest.cpp
  apps/WinVQ/app/tests/ZENTVQLogonDialogProgramTest.cpp
  apps/WinVQ/app/tests/ZENTVQMainWindowTest.cpp
  apps/WinVQ/app/tests/ZENTVQSharedDialogMenusProgramTest.cpp
  apps/WinVQ/app/tests/scanrun/MainProgramTScanTest.cpp
  apps/WinVQ/arm/tests/ArmTestSupport.cpp
  apps/WinVQ/arm/tests/ZENTVQArmConfigPartTest.cpp
  apps/WinVQ/arm/tests/ZENTVQArmConfigStockShapesTest.cpp
  apps/WinVQ/arm/tests/ZENTVQArmConfigTest.cpp
  apps/WinVQ/arm/tests/ZENTVQFaroArm3DPositionDeviceTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQ3DDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQBScanDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQButtonSelectorSuggesterTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQButtonSuggesterTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQCScanDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQColourMapDialogReactionsTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQColourMapDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQControlDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQEvaluationDialogPagesTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQEvaluationDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQFileSelectorTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQGateDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQInstanceDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQInstanceTabDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQLogonDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQLogonSingletonTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQSelfChecksDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQSharedDialogMenusTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQSharedDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQStateGUISuggesterTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQTCGDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQTScanDialogTest.cpp
  apps/WinVQ/dialogs/tests/ZENTVQWizardDialogTest.cpp
  apps/WinVQ/foundation/tests/ZENTVQSystemINIFileTest.cpp
  apps/WinVQ/platform/tests/ZENTFileSelectorTest.cpp
  apps/WinVQ/platform/tests/ZENTStringPrinterMFCTest.cpp
  apps/WinVQ/rendering/tests/ZENTRenderSurfaceDDBlitTest.cpp
  apps/WinVQ/settings/tests/ThreeDSettingsTest.cpp
  apps/WinVQ/settings/tests/ZENTVQSampleFrequencyDependentSettingsChangerTest.cpp
  apps/WinVQ/settings/tests/ZENTVQSettingConvertTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateArbitratorBoundsCheckTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateArbitratorCScanTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateArbitratorSharedTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantAScanTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantBScanTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantBoundsCheckTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantCScanTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantColourMapTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantSharedTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantTCGTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateParticipantTScanTest.cpp
  apps/WinVQ/settings/tests/ZENTVQStateRecipientGateTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQ3DSphereTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQCScanSphereAcceptTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQCScanSphereScanSizeTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQCScanSphereScanStateTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQCScanSphereViewInputTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQChildWindowTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQEvaluationSphereDefectsTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQEvaluationSphereGenerationTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQEvaluationSphereTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereDeletionTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereGeneratedTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereMouseTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereReportTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereStatisticsTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereStoredPrimitivesTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQImageScanSphereZoomPanTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQSphereBaseTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQSphereLayoutTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQSphereTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereAcceptTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereGesturesTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereGroupsTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereOverridesTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereSetStatesTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereSetsTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSphereTest.cpp
  apps/WinVQ/spheres/tests/ZENTVQTScanSupportTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQAScanGatesBuildersTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQAScanSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQBScanSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQCScanSphereBuilderTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQCScanSphereLoadedScanTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQCScanSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQColourMapBScanBuildersTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQColourMapSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQColourMappedScanSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQEvaluationSphereBuilderTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQGatesSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQInstanceSphereImportCheckTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQSettingsImportTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQSharedSphereFilesTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQSharedSphereQuickNormTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQSharedSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQTCGBuilderTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQTCGSphereTest.cpp
  apps/WinVQ/spheres/tests/instance/ZENTVQTScanMirroringTest.cpp
  apps/WinVQ/storage/tests/ZENTVQSettingsIFDInterfaceDefectToolsTest.cpp
  apps/WinVQ/storage/tests/ZENTVQSettingsIFDInterfaceFurtherTest.cpp
  apps/WinVQ/storage/tests/ZENTVQSettingsIFDInterfaceTScanCompositionTest.cpp
  apps/WinVQ/storage/tests/ZENTVQSettingsIFDInterfaceTest.cpp
  apps/WinVQ/storage/tests/ZENTVQStateArbitratorGatesTest.cpp
  apps/WinVQ/storage/tests/ZENTVQStateParticipantGatesTest.cpp
  apps/WinVQ/storage/tests/ZENTVQStateParticipantInstanceTest.cpp
  apps/WinVQ/storage/tests/ZENTVQStoreManagerTest.cpp
  apps/WinVQ/toolkit/tests/ZENTAutoRepeatMouseListenerTest.cpp
  apps/WinVQ/toolkit/tests/ZENTButtonMessageHandlerMFCTest.cpp
  apps/WinVQ/toolkit/tests/ZENTButtonTest.cpp
  apps/WinVQ/toolkit/tests/ZENTChildWindowMessageHandlerMFCTest.cpp
  apps/WinVQ/toolkit/tests/ZENTDialTest.cpp
  apps/WinVQ/toolkit/tests/ZENTEditBoxTest.cpp
  apps/WinVQ/toolkit/tests/ZENTGizmoMessageHandlerTest.cpp
  apps/WinVQ/toolkit/tests/ZENTGizmoStackingTest.cpp
  apps/WinVQ/toolkit/tests/ZENTGizmoTest.cpp
  apps/WinVQ/toolkit/tests/ZENTParentWindowMessageHandlerMFCTest.cpp
  apps/WinVQ/toolkit/tests/ZENTSwitchTest.cpp
  apps/WinVQ/toolkit/tests/ZENTTextDialArrowsTest.cpp
  apps/WinVQ/toolkit/tests/ZENTTextDialTest.cpp
  apps/WinVQ/toolkit/tests/ZENTTitledEditBoxTest.cpp
  apps/WinVQ/toolkit/tests/ZENTWindowTest.cpp
  apps/WinVQ/views/tests/ZENTVQBScanControlExportTest.cpp
  apps/WinVQ/views/tests/ZENTVQBScanControlFrameTest.cpp
  apps/WinVQ/views/tests/ZENTVQBScanControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQCMapEditControlBScanTest.cpp
  apps/WinVQ/views/tests/ZENTVQCMapEditControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQCScanControlOverlayTest.cpp
  apps/WinVQ/views/tests/ZENTVQCScanControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQColourMapBarRectangleRenderObjectTest.cpp
  apps/WinVQ/views/tests/ZENTVQColourMapBarRenderObjectMouseArbitratorTest.cpp
  apps/WinVQ/views/tests/ZENTVQColourMapZoomImageScanControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQColourMappedScanControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQColourMappedScanHistogramControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQControlRRTest.cpp
  apps/WinVQ/views/tests/ZENTVQCustomTCGRenderObjectTest.cpp
  apps/WinVQ/views/tests/ZENTVQDefectPrimitiveHistogramControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQHSVColourSwatchControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQHistogramControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQImageScanControlColourBarTest.cpp
  apps/WinVQ/views/tests/ZENTVQImageScanControlExportTest.cpp
  apps/WinVQ/views/tests/ZENTVQImageScanControlRasterTest.cpp
  apps/WinVQ/views/tests/ZENTVQImageScanControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQImageScanControlToolTipTest.cpp
  apps/WinVQ/views/tests/ZENTVQLUTColourBarControlTest.cpp
  apps/WinVQ/views/tests/ZENTVQNormalisationParametersTest.cpp
  apps/WinVQ/views/tests/ZENTVQProgrammableColourLUTFactorySingletonTest.cpp
  apps/WinVQ/views/tests/ZENTVQRenderPrimitiveValueSettingMapTest.cpp
  apps/WinVQ/views/tests/ZENTVQScopedSettingFlagTest.cpp
  apps/WinVQ/views/tests/ZENTVQStateParticipantWizardTest.cpp
  apps/WinVQ/views/tests/ZENTVQStateRecipientColourMapTest.cpp
  apps/WinVQ/views/tests/ZENTVQStateRecipientSharedConfigurationTest.cpp
  apps/WinVQ/views/tests/ZENTVQStateRecipientSharedTest.cpp
  apps/WinVQ/views/tests/ZENTVQTScanControlDrawTest.cpp
  apps/WinVQ/views/tests/ZENTVQTScanControlTest.cpp
  sdks/CommonHal/tests/ZENTHALInitialiseTest.cpp
)

# Marks the sources of <target> that <alone> (paths relative to the source
# root) names as compiled on their own. The property is set in the target's
# folder, the one whose CMakeLists.txt named the sources.
function(winvq_unity_mark_alone target alone)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    if(relative IN_LIST alone)
      set_property(SOURCE "${path}" TARGET_DIRECTORY ${target}
                   PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(winvq_unity_apply)
  get_property(targets GLOBAL PROPERTY WINVQ_UNITY_TARGETS)
  foreach(target ${targets})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${WINVQ_UNITY_BATCH})
    winvq_unity_mark_alone(${target} "${winvq_unity_alone}")
  endforeach()
  if(NOT WINVQ_UNITY_TESTS)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY WINVQ_UNITY_TEST_TARGETS)
  foreach(target ${tests})
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${WINVQ_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A test class derived from a fixture in an anonymous namespace has
      # a base of internal linkage; GCC warns of that in every source but
      # the main file, and in a batch the test sources are not.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # A test program that compiles a library source in itself keeps that
    # source alone too.
    winvq_unity_mark_alone(${target} "${winvq_unity_alone};${winvq_unity_tests_alone}")
  endforeach()
endfunction()
