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
  outside/display/src/SdlXErrors.cpp
  outside/win/src/WinFileAccess.cpp
  outside/win/src/WinMessageBox.cpp
  outside/win/src/WinProfile.cpp
  sdks/CommonHal/src/ZENTHALBackend5.cpp
)

# Test sources that compile alone in unity builds of the test programs;
# paths relative to the source root.
set(winvq_unity_tests_alone
  Geometry/tests/RectMeshFromTriMeshTest.cpp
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
  apps/WinVQ/acquisition/tests/ZENTVQRipUVIndicesMapTest.cpp
  apps/WinVQ/arm/tests/ArmTestSupport.cpp
  apps/WinVQ/dialogs/tests/ZENTVQFileSelectorTest.cpp
  apps/WinVQ/storage/tests/ZENTVQStoreManagerTest.cpp
  apps/WinVQ/toolkit/tests/ZENTWindowTest.cpp
  apps/WinVQ/views/tests/ZENTVQProgrammableColourLUTFactorySingletonTest.cpp
  outside/display/tests/SdlXErrorsTest.cpp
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
    # Each source of a batch sees WINVQ_TEST_FILE defined to a name of its
    # own, so a test source that puts what follows its includes in that
    # namespace keeps its fixtures, helpers and using-directives out of the
    # other sources' way. A source compiled on its own sees no such macro
    # and its namespace is simply called WINVQ_TEST_FILE.
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${WINVQ_UNITY_BATCH}
      UNITY_BUILD_UNIQUE_ID WINVQ_TEST_FILE)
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
