#pragma once

// The sphere of a T-scan set-up: one composite image (the T-scan) built
// from up to 1024 C-scan sets that the operator loads from scan files,
// places by position and angle and gathers in groups. It owns the T-scan's
// child window and view (ZENTVQTScanControl), its control dialog, its state
// (ZENTVQTScanState, the T-scan block 24091-68013), and for every loaded
// set the four sub-states holding the settings read from that set's file.
// The composed images live in the instance's universal data store, which
// the instance's builder hands over before init (not owned).
//
// It answers the image-scan sphere's operations with the T-scan block's
// indices and its single view (view 0; any other index throws
// ZENTExceptionVQImageScanSphereInvalidControlIndex), and is the sphere the
// T-scan view asks for its groups, set names and defect primitives.
//
// Ownership: the per-set states and presence arrays (freed by teardown and
// when a set is removed), the key-modifier listener (init to teardown), the
// state and mediation objects through the sphere base. The window belongs
// to the main window, the view to the window, the dialog to the main
// window. User-interface thread only; confirmRegateBeforeSave holds the
// render lock and the view's first mutex while it asks.

#include "ZENTClassKey.h"
#include "ZENTMutex.h"
#include "ZENTPoint2.h"
#include "ZENTPoint2M.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQSphereReportSection.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQTScanSphereExceptions.h"
#include "ZENTVQTScanViewSphere.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

class ZENTEditBox;
class ZENTGenericDataStore;
class ZENTKeyModifierListener;
class ZENTVQControlDialog;
class ZENTVQGenericDataStore;
class ZENTVQMasterState;
class ZENTVQState;
class ZENTVQTScanAScanState;
class ZENTVQTScanBScanState;
class ZENTVQTScanControl;
class ZENTVQTScanGatesState;
class ZENTVQTScanSharedState;
class ZENTVQTScanState;
class ZENTVQUniversalDataStore;
struct ZENTTScanSampleCScanSetIndices;

class ZENTVQTScanSphere : public ZENTVQImageScanSphere, public ZENTVQTScanViewSphere {
public:
    // The block.
    static constexpr std::int32_t firstIndex = 24091;
    static constexpr std::int32_t lastIndex = 68013;
    static constexpr std::uint32_t noIndex = 0xFFFFFFFFu;
    // No set pressed in the view.
    static constexpr std::uint32_t noPressedSet = 0xFFFFFFFEu;
    static constexpr std::uint32_t maximumSets = 1024;
    static constexpr std::uint32_t groupSlots = 4;
    static constexpr std::uint32_t focusGateSlots = 8;
    // Settings of the block the sphere reads or writes itself.
    static constexpr std::int32_t indexSpanU = 24093;
    static constexpr std::int32_t indexSpanV = 24094;
    static constexpr std::int32_t indexPitchU = 24095;
    static constexpr std::int32_t indexPitchV = 24096;
    static constexpr std::int32_t indexColourMapView = 24128;
    static constexpr std::int32_t indexAutoSetColourMap = 24129;
    static constexpr std::int32_t indexCreateHistogram = 24130;
    static constexpr std::int32_t indexFirstColourMapOption = 24132;
    static constexpr std::int32_t indexLastColourMapOption = 24323;
    static constexpr std::int32_t indexSoftwareGateNow = 24332;
    static constexpr std::int32_t indexSelectEvaluationSphere = 33558;
    static constexpr std::int32_t indexSelectTScanSphere = 33559;
    // The eight settings of C-scan set k from firstSetSetting + 8 k; its
    // position in whole T-scan cells at +4 and +5.
    static constexpr std::int32_t firstSetSetting = 24341;
    static constexpr std::int32_t settingsPerSet = 8;
    static constexpr std::int32_t setSpanUOffset = 0;
    static constexpr std::int32_t setSpanVOffset = 1;
    static constexpr std::int32_t setCentreUOffset = 2;
    static constexpr std::int32_t setCentreVOffset = 3;
    static constexpr std::int32_t setPositionUOffset = 4;
    static constexpr std::int32_t setPositionVOffset = 5;
    static constexpr std::int32_t setThetaOffset = 6;
    // The persistent groups: the number of pairs, then one packed pair
    // (set, group) a slot; an unused slot holds both fields all ones.
    static constexpr std::int32_t indexGroupNumberOfValues = 32533;
    static constexpr std::int32_t indexFirstGroupValue = 32534;
    static constexpr std::uint32_t groupValueSlots = 1024;
    static constexpr std::uint32_t noGroupField = 1023;
    static constexpr std::int32_t indexHoverCScanSet = 24334;
    // The instance's flag that the T-scan's A-scan and B-scan views are
    // shown (the gate mode).
    static constexpr std::int32_t indexInstanceGateModeActive = 69981;
    // The colour-map view number the dialog proposes.
    static constexpr std::uint32_t colourMapViewNumber = 5;
    // Units.
    static constexpr std::int32_t unitDegrees = 23;
    static constexpr std::int32_t unitCellsU = 29;
    static constexpr std::int32_t unitCellsV = 30;
    static constexpr std::int32_t unitTurnEighths = 31; // 1/8192 of a turn

    // The settings one loaded C-scan set's file carried: four pairs of a
    // copied state and a presence array (element k true when the file held
    // the state's k-th value). A plain record: copies share the states and
    // arrays; the sphere frees them.
    class ZENTTSSStatePointers {
    public:
        static constexpr std::uint32_t numberOfSubStates = 4;
        static constexpr std::uint32_t aScanValues = 16; // 2431-2446
        static constexpr std::uint32_t bScanValues = 38; // 2479-2516
        static constexpr std::uint32_t gatesValues = 124; // 2593-2716
        static constexpr std::uint32_t sharedValues = 810; // 1-810

        ZENTTSSStatePointers() = default;

        // Sub-state i (0 A-scan, 1 B-scan, 2 gates, 3 shared): its state and
        // presence array; another i throws
        // ZENTExceptionVQTScanInvalidSubStateIndex.
        ZENTVQState* getSubState(std::uint32_t i) const;
        bool* getPresent(std::uint32_t i) const;
        static std::uint32_t getNumberOfValues(std::uint32_t i);
        // Deletes the states and arrays and nulls every pointer.
        void release();

        ZENTVQTScanAScanState* aScanState = nullptr;
        bool* aScanPresent = nullptr;
        ZENTVQTScanBScanState* bScanState = nullptr;
        bool* bScanPresent = nullptr;
        ZENTVQTScanGatesState* gatesState = nullptr;
        bool* gatesPresent = nullptr;
        ZENTVQTScanSharedState* sharedState = nullptr;
        bool* sharedPresent = nullptr;
    };

    ZENTVQTScanSphere();
    // Tears down (finding nothing left when teardown ran before).
    ~ZENTVQTScanSphere() override;

    // Wiring before init.
    void setUniversalDataStore(ZENTVQUniversalDataStore* store) { m_universalDataStore = store; }
    ZENTVQUniversalDataStore* getUniversalDataStore() const { return m_universalDataStore; }

    // Life. init without a universal data store throws
    // ZENTExceptionVQTScanSphereMissingDataStore before anything is made.
    void init() override;
    void buildDialogs() override;
    ZENTVQSphere* removeControlDialog() override;
    void teardown() override;
    void makeControlDialog(ZENTVQTScanState* state, ZENTVQControlDialog*& out);
    // A T-scan read from a file into a new instance: its sets carry no
    // sub-states and need no re-gate (resetSetFlags).
    void initForLoadedTScan() { resetSetFlags(); }
    void resetSetFlags();
    // Before a T-scan is saved: false cancels the save. Asks (hiding the
    // main window) only when a flagged set's gate settings differ from the
    // others'.
    bool confirmRegateBeforeSave();
    // Whether every set with B-scans that carries saved gate settings has
    // the same ones; sets without saved states are passed over.
    bool haveEqualGateSettings();
    // Stores the flagged settings of set's four saved sub-states, in order,
    // into the master state; nothing for noIndex or a set without states.
    void restoreSetStates(std::uint32_t set);
    bool getOutOfMemoryOnLoad() const { return m_outOfMemoryOnLoad; }
    // Set when the operator adds, moves or removes a set or defects are
    // generated on the T-scan; the instance clears it when the T-scan is
    // saved.
    bool getHasUnsavedChanges() const { return m_unsavedChanges; }
    void setHasUnsavedChanges(bool unsaved) { m_unsavedChanges = unsaved; }

    // The reactions of committed settings that add, remove and regate sets
    // (the rest of the block's reactions are the image-scan sphere's).
    void accept(const ZENTVQSetting& setting) override;

    // Adding and removing C-scan sets (ZENTVQTScanSphereSets.cpp). Adding
    // proposes LoadCScanSet, whose reaction loads: the operator picks
    // C-scan or ABC-scan files and each becomes a set, resampled onto the
    // T-scan's cells, placed beside the previous set, made a group of its
    // own and composed, its file's settings kept in four sub-states. A file
    // that is missing, holds no scan or has unusable pitches or extents is
    // passed over (and told); the others are still added.
    void addCScanSet();
    void loadCScanSets();
    void loadCScanSetFiles();
    // Removes the current set: the later sets' placement settings move down
    // by one, its groups, flags and sub-states go. Nothing without sets.
    void removeCScanSet();
    // The set's four sub-states from the file's master state and presence
    // flags (one per global index).
    void createSetStates(ZENTVQMasterState& fileState, const std::uint8_t* present, std::uint32_t set);
    // Entries first to last inclusive of present into out[0...].
    static void copyPresenceFlags(const std::uint8_t* present, std::uint32_t first, std::uint32_t last, bool* out);
    // The composite made anew at the block's span; its size follows a
    // committed SpanU or SpanV (resizeComposite); the increment and pan
    // maxima follow the span.
    void createComposite();
    void resizeComposite(const ZENTVQSetting& setting);
    void setFocusSet(std::uint32_t set);
    void updateIncrementMaxima();
    void updatePanMaxima();
    // The largest extent in cells a set may have along either axis, and the
    // most cells (extent U x extent V) it may hold: a file asking for more
    // is refused before anything is allocated.
    static constexpr std::uint32_t maximumSetExtent = 65535;
    static constexpr std::uint64_t maximumSetCells = 64ull * 1024 * 1024;
    // The extent in T-scan cells of a scan of fileU x fileV A-scans whose
    // settings are fileState's: U at its PitchU, V at its PitchU when it was
    // scanned with the arm, else at its element pitch times the element
    // ratio (metres). False for pitches that are not positive and finite and
    // for an extent of no cell or beyond the limits.
    static bool getSetExtent(const ZENTVQState& fileState, std::uint32_t fileU, std::uint32_t fileV, double tScanPitchU,
        double tScanPitchV, std::uint32_t& u, std::uint32_t& v);
    // What the last load did: files added as sets, files passed over.
    std::uint32_t getLastLoadAdded() const { return m_lastLoadAdded; }
    std::uint32_t getLastLoadFailed() const { return m_lastLoadFailed; }

    // Per-set states, publication and regating (ZENTVQTScanSphereSetStates.cpp).
    // Publishing proposes StateUpdateParameters with a record {state, flags,
    // kind} for each sub-state (kinds 0 A-scan, 1 B-scan, 3 gates, 5
    // shared), then the null record; the instance's other spheres take the
    // flagged values. Regating proposes Regate 1025, then s + 1 for every
    // set s after publishing its states, then 0.
    void publishSetStates(std::uint32_t set);
    void publishStoreStates(std::uint32_t set);
    void copyFlaggedToMaster(ZENTVQState* state, const bool* flags);
    void copySetStatesToMaster(std::uint32_t set);
    void regateAllSets();
    void applyFocusSetGates();
    void onGateModeActive(const ZENTVQSetting& setting);
    // The gates offered as focus gate: those of which the T-scan holds a
    // C-scan (the first gate when none).
    void refreshFocusGateList();
    const ZENTSequence<std::uint32_t>& getFocusGates() const { return m_focusGates; }
    const ZENTSequence<ZENTString>& getFocusGateNames() const { return m_focusGateNames; }
    std::uint32_t getNumberOfFocusGates() const { return m_numberOfFocusGates; }
    // FocusGateIndex and FocusGateRelativeIndex - 1 are positions in the
    // offered list; the gate at a position (the position itself while no
    // list was offered, or beyond it). Any thread: the view asks while it
    // draws.
    std::uint32_t getOfferedGate(std::uint32_t position) override;
    // The position of gate in the offered list (the gate itself while no
    // list was offered); noIndex when the list does not hold it.
    std::uint32_t getOfferedGatePosition(std::uint32_t gate) const;
    void updateWindowTitle();
    // active[i]: gate i's IsActive in the gates state; lastActive the
    // highest active gate, -1 for none.
    static void getActiveGates(const ZENTVQState& gatesState, bool active[8], std::int32_t& lastActive);
    // What the instance's Close asks: the last load ran out of memory.
    bool getIsMemoryBad() const { return m_outOfMemoryOnLoad; }

    // Per-set records and flags (filled by loading, read by the tests).
    ZENTSequence<ZENTTSSStatePointers>& getSetStates() { return m_setStates; }
    ZENTSequence<bool>& getSetHasStates() { return m_setHasStates; }
    ZENTSequence<bool>& getSetNeedsRegate() { return m_setNeedsRegate; }
    std::uint32_t getExpandedGroup() const { return m_expandedGroup; }
    std::uint32_t getCurrentSet() const { return m_currentSet; }
    std::uint32_t getHoverSet() const { return m_hoverSet; }
    void setHoverSet(std::uint32_t set) { m_hoverSet = set; }
    ZENTVQTScanControl* getTScanControl() const { return m_tScanControl; }
    ZENTKeyModifierListener* getKeyModifierListener() const { return m_keyModifierListener; }

    // The sphere base's view operations.
    ZENTVQSphereReportSection getReportSection() override;
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override;
    ZENTVQScanControl* getScanControl(std::uint32_t view) override;
    const ZENTString& getKeySubString() override;

    // The image-scan sphere's operations.
    ZENTVQColourMappedScanControl* findViewForScanParameter(
        const ZENTCScanParameter& parameter, std::uint32_t& cursor) override;
    std::int32_t getColourMapViewSettingIndex() override { return indexColourMapView; }
    std::int32_t getLUTSettingIndex() override { return 24123; }
    std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) override
    {
        return amplitude ? (maximum ? 24125 : 24124) : (maximum ? 24127 : 24126);
    }
    std::int32_t getEnsurePointIntegSettingIndex() override { return 38731; }
    std::int32_t getSelectedVerboseStringSettingIndex() override { return 33584; }
    std::int32_t getSelectedAnnotationStringSettingIndex() override { return 33585; }
    std::int32_t getAnnotationEditStringSettingIndex() override { return 33594; }
    std::int32_t getFirstTypeIndexSettingIndex() override { return 33609; }
    std::int32_t getLastTypeIndexSettingIndex() override { return 34120; }
    std::int32_t getFirstPointValueSettingIndex() override { return 34122; }
    std::int32_t getLastPointValueSettingIndex() override { return 36169; }
    std::int32_t getNumberOfDefectPrimitivesSettingIndex() override { return 33607; }
    std::int32_t getTotalNumberOfPointValuesSettingIndex() override { return 34121; }
    std::int32_t getFirstCharacterSettingIndex() override { return 36171; }
    std::int32_t getFirstThetaSettingIndex() override { return 38219; }
    std::int32_t getLastCharacterSettingIndex() override { return 38218; }
    std::int32_t getLastThetaSettingIndex() override { return 38730; }
    std::int32_t getTotalNumberOfCharactersSettingIndex() override { return 36170; }
    std::int32_t getFirstStoredDefectSettingIndex() override { return 33607; }
    std::int32_t getLastStoredDefectSettingIndex() override { return 38730; }
    std::int32_t getPitchUSettingIndex() override { return indexPitchU; }
    std::int32_t getPitchVSettingIndex() override { return indexPitchV; }
    std::int32_t getDeletePrimitiveEnabledSettingIndex() override { return 33586; }
    std::int32_t getDrawingEnabledSettingIndex() override { return 33574; }
    std::int32_t getDeleteAllPrimitivesSettingIndex() override { return 33591; }
    std::int32_t getPrimitiveDeleteSettingIndex() override { return 33592; }
    std::int32_t getPrimitiveDeleteIndexSettingIndex() override { return 33593; }
    std::int32_t getToolTypeIndexSettingIndex() override { return 33583; }
    std::int32_t getReferenceAmplitudeSettingIndex() override { return 33595; }
    std::int32_t getDeltaAmplitudeSettingIndex() override { return 33596; }
    std::int32_t getReferenceTimeOfFlightSettingIndex() override { return 33597; }
    std::int32_t getDeltaTimeOfFlightSettingIndex() override { return 33598; }
    std::int32_t getGenRectSettingIndex() override { return 33604; }
    std::int32_t getActiveDefectDropSettingIndex() override { return 33605; }
    std::int32_t getGeneratePresetSizeSettingIndex() override { return 33587; }
    std::int32_t getGenPresetDefectSettingIndex() override { return 33588; }
    std::int32_t getPresetSizeWSettingIndex() override { return 33589; }
    std::int32_t getPresetSizeHSettingIndex() override { return 33590; }
    std::int32_t getUpdateDefectStatsSettingIndex() override { return 33602; }
    std::int32_t getSNRMultiplierSettingIndex() override { return 33599; }
    std::int32_t getUnitDomainSettingIndex() override { return 33606; }
    std::int32_t getSaveDefPsSettingIndex() override { return 33572; }
    std::int32_t getPanUSettingIndex() override { return 24103; }
    std::int32_t getPanVSettingIndex() override { return 24104; }
    std::int32_t getZoomSettingIndex() override { return 24102; }
    std::int32_t getZoomMaximumSettingIndex() override { return 53384; }
    std::int32_t getAspectRatioSettingIndex() override { return 24105; }
    std::int32_t getAspectRatioMaximumSettingIndex() override { return 53387; }
    std::int32_t getFitViewXYFreeAspectSettingIndex() override { return 24121; }
    std::int32_t getFitViewXYSettingIndex() override { return 24119; }
    std::int32_t getFitViewXSettingIndex() override { return 24117; }
    std::int32_t getFitViewYSettingIndex() override { return 24118; }
    std::int32_t getFitViewXYSecSettingIndex() override { return 24120; }
    std::int32_t getSuggestAllInProgressSettingIndex() override { return 24340; }
    std::int32_t getHistogramParametersSettingIndex() override { return 33573; }
    bool getSelectEvaluationSphere() override;
    bool getDeletePrimitiveEnabled() override;
    bool getDrawingEnabled() override;
    std::uint32_t getToolTypeIndex() override;
    ZENTImageScan& getViewImageScan(std::uint32_t view) override;
    void getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v) override;
    void getViewCentre(ZENTPoint2& out, std::uint32_t view) override;
    void getViewOrigin(ZENTPoint2& out, std::uint32_t view) override;
    void getViewExtent(ZENTSize2& out, std::uint32_t view) override;
    void getViewImageSize(ZENTSize2& out, std::uint32_t view) override;
    std::uint32_t getActiveViewIndex() override { return 0; }
    // The name the set's generic data store gives as a data source.
    void getScanName(ZENTString& out, std::uint32_t set) override;

    // The groups (ZENTVQTScanSphereGroups.cpp). Every loaded set belongs to
    // exactly one group, the unit the operator moves. Groups 0 to
    // getNumberOfGroups() - 1 are in use after every operation that ends
    // with compactGroups; the operations in between may leave holes, which
    // compactGroups closes. The model is guarded by the view's first mutex
    // (the render thread reads it), expansion and collapse by its second.
    //
    // Puts set into a new group of its own (taking it out of its group
    // first with leaveOldGroup); a set at or beyond the store's sets throws
    // ZENTExceptionVQTScanSphereInvalidCScanSetIndex.
    void makeSingleSetGroup(std::uint32_t set, bool leaveOldGroup);
    // Takes set out of its group; an emptied group takes the last group's
    // place. A set its group does not hold throws
    // ZENTExceptionVQTScanSphereMissingCScanSetGroup.
    void removeSetFromGroup(std::uint32_t set);
    // After set was removed from the store: the later sets move down by one.
    void renumberAfterSetRemoved(std::uint32_t set);
    // One new group of every set whose placed rectangle overlaps selection
    // (cells); bounds, when not null, receives the box of their turned
    // corners. The caller runs compactGroups next.
    void groupSetsInRectangle(const ZENTRect2& selection, ZENTRect2* bounds);
    // Every set of group becomes a group of its own, then compactGroups.
    void ungroup(std::uint32_t group);
    // Closes the holes between the groups and writes the persistent pairs
    // again.
    void compactGroups();
    // Room for group and for the next element of it.
    void ensureGroupCapacity(std::uint32_t group);
    // The mean of the turned corners of the group's sets, in cells; (0, 0)
    // for a group not in use.
    ZENTPoint2 getGroupCentre(std::uint32_t group);
    // Expanding lifts the group's sets out of the composite and hands them
    // to the view as live sources (collapsing the expanded group first);
    // collapsing composes them back at their current places. A group not in
    // use throws ZENTExceptionVQTScanSphereInvalidCScanGroupIndex.
    virtual void setGroupExpanded(std::uint32_t group, bool expanded);
    // The selected set's generic data store, or set 0's with none selected;
    // a T-scan without sets throws ZENTExceptionVQTScanSphereNoValidIndex,
    // a selected set beyond the sets ZENTExceptionVQTScanSphereInvalidCScanSetIndex.
    ZENTGenericDataStore* getFocusGenericDataStore();
    // A committed CScanMergeAlgorithm: the expanded group is collapsed, then
    // the store recomposes the T-scan under the new algorithm.
    void setMergeAlgorithm(const ZENTVQSetting& setting);
    // A committed persistent pair: builds the groups from it, or every set
    // a group of its own once the composite exists when the pair is empty
    // or the sphere is writing the pairs itself. True when the pair added a
    // set to a group; a pair naming a set beyond the loaded sets, one
    // already grouped elsewhere, or a group that would leave a hole is
    // refused (logged) and builds nothing.
    bool acceptGroupValue(const ZENTVQSetting& setting);

    // The steps of accept (ZENTVQTScanSphereReactions.cpp).
    // A committed placement (PositionU, PositionV or Theta) of a grouped
    // set moves or turns the group's other sets by the same step, proposed
    // with propagatingGroupMove raised so that their commits do not move
    // the group again; GroupCScanSet and UngroupCScanSetActivated switch
    // each other off. True when the setting was one of these.
    bool propagateGroupPlacement(const ZENTVQSetting& setting);
    // The last focus gate and relative gate per metric (0 amplitude, 1 time
    // of flight), and their return when the metric switches back; another
    // metric throws ZENTExceptionVQTScanUnsupportedGateMetric.
    void rememberFocusGate(const ZENTVQSetting& setting);
    // A committed placement expands the set's group (not during a
    // suggest-all or a removal); in edit mode the defect shapes follow the
    // focus set's turn.
    void acceptPlacementSetting(std::int32_t index);
    static bool isPlacementSetting(std::int32_t index);
    // The pitch controls of the dialog are disabled while the T-scan holds
    // sets (its cells are fixed then).
    void setPitchControlsDisabled(bool disabled);
    bool getPitchControlsDisabled() const { return m_pitchControlsDisabled; }
    // Prints the view: (to a file) or (on paper, whole or fitted).
    void printTScanView(bool toFile);
    // The turn limit latch of a group turn.
    bool getAngleLimitLatched() const { return m_angleLimitLatched; }
    double getLatchedAngle() const { return m_latchedAngle; }
    bool getIsPropagatingGroupMove() const { return m_propagatingGroupMove; }

    // The edit mode of the dialog's placement controls: while the operator
    // works a dial, an edit box or the angle arrows, the group's pivots are
    // set once; the end collapses the expanded group.
    void onPlacementDialActive(bool active);
    void onThetaArrowsActive(bool active);
    void onPlacementEditBox(const ZENTEditBox* box);
    // What the dialog's position controls call: a position dial pressed
    // (true) and released (false), an angle arrow pressed and released, a
    // typed position committed; as the three above.
    void onPositionDialDragged(bool dragging);
    void onPositionArrowPressed(bool pressed);
    void onPositionEdited(const ZENTEditBox* box);
    bool getEditMode() const { return m_editMode; }
    bool getGroupPivotsAssigned() const { return m_groupPivotsAssigned; }
    bool getEditedSettingPending() const { return m_editedSettingPending; }
    std::uint32_t getEditedSettingIndex() const { return m_editedSettingIndex; }

    // The group model, for the view's gestures and the tests.
    std::uint32_t getSetGroup(std::uint32_t set) const;
    ZENTPoint2 getGroupElementOrigin(std::uint32_t group, std::uint32_t member);
    std::uint32_t getGroupSerial() const { return m_groupSerial; }
    bool getIsWritingGroupValues() const { return m_writingGroupValues; }
    bool getSuppressNextDrag() const { return m_suppressNextDrag; }
    void setSuppressNextDrag(bool suppress) { m_suppressNextDrag = suppress; }
    bool getGroupsBuilt() const { return m_groupsBuilt; }
    void setSelectedSet(std::uint32_t set) { m_selectedSet = set; }
    std::uint32_t getSelectedSet() const { return m_selectedSet; }
    ZENTSequence<ZENTPoint2>& getRememberedGroupCentres() { return m_rememberedGroupCentres; }
    ZENTSequence<bool>& getSetMovedSinceUngroup() { return m_setMovedSinceUngroup; }

    // The operations the T-scan sphere adds.
    virtual bool getSelectTScanSphere();
    // Member `member` of group `group`; a group at or beyond the number of
    // groups, or a member at or beyond its group's count, throws
    // ZENTExceptionVQTScanSphereInvalidCScanGroupIndex.
    virtual std::uint32_t getGroupElementSetIndex(std::uint32_t group, std::uint32_t member);
    virtual std::uint32_t getGroupElementCount(std::uint32_t group);
    virtual std::uint32_t getNumberOfGroups() { return m_numberOfGroups; }
    // The hovered set's position in whole T-scan cells; false (out
    // unchanged) while the mouse is over no set.
    virtual bool getHoverSetPosition(ZENTPoint2& out);

    // What the T-scan view asks of its sphere. The view's colour-map
    // notices reach the colour-mapped base, as the C-scan views' do.
    void viewColourLUTChanged(std::int32_t n, ZENTVQColourMappedScanControl* view, bool changing) override
    {
        ZENTVQImageScanSphere::viewColourLUTChanged(n, view, changing);
    }
    void viewFocusChanged(std::int32_t n, ZENTVQColourMappedScanControl* view, bool focus) override
    {
        ZENTVQImageScanSphere::viewFocusChanged(n, view, focus);
    }
    std::uint32_t getNumberOfCScanGroups() override { return getNumberOfGroups(); }
    std::uint32_t getNumberOfCScanSetsInGroup(std::uint32_t group) override { return getGroupElementCount(group); }
    std::uint32_t getCScanSetNumber(std::uint32_t group, std::uint32_t member) override
    {
        return getGroupElementSetIndex(group, member);
    }
    ZENTString getCScanSetName(std::uint32_t setNumber) override;
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override
    {
        return &ZENTVQImageScanSphere::getDefectPrimitives();
    }
    std::uint32_t getNumberOfDefectPrimitives() override
    {
        return ZENTVQImageScanSphere::getNumberOfDefectPrimitives();
    }
    ZENTMutex* getDefectPrimitivesMutex() override { return getPrimitiveListMutex(); }
    // The view's input, handed to the gestures below.
    void handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, std::int32_t flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping) override;
    void handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, std::int32_t flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping) override;
    void handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, std::int32_t flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping) override;
    void handleKeyDown(std::int32_t viewIndex, const ZENTKeyEvent& event) override;

    // The gestures of the T-scan view (ZENTVQTScanSphereGestures.cpp). The
    // view calls them on the user-interface thread holding the render lock;
    // point is the composite cell under the pointer (8 fraction bits),
    // inside whether the pointer is over the image. Each mouse handler
    // offers the event to the defect tools first; true when the event was
    // used. The zoom view and the focus sample follow every move.
    bool handleViewMouseButton(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, bool flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping);
    bool handleViewMouseMove(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, bool flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping);
    bool handleViewMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, bool flag,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping);
    // Keys on the current set: Shift with an arrow nudges it by a cell
    // (kept on the composite), Ctrl with an arrow turns it by half a
    // degree, a digit chooses a set of the current ten (a set that is not
    // there is not chosen), Delete or 'd' removes it, 'a' adds sets.
    bool handleViewKey(const ZENTKeyEvent& event);
    // The zoom view's record (the view's image, colours and pitches about
    // point), proposed and then taken back; the view's image as the active
    // image, likewise.
    void publishZoomViewParameters(const ZENTPoint2M& point);
    void publishActiveImage();
    std::uint32_t getPressedSet() const { return m_pressedSet; }
    bool getIsPanning() const { return m_panning; }
    bool getGroupTurnArmed() const { return m_groupTurnArmed; }
    std::uint32_t getLastSampleSet() const { return m_lastSampleSet; }
    std::uint32_t getSetCursorKind() const { return m_setCursor.getKind(); }

protected:
    // The outcome of the last load of C-scan sets.
    void setOutOfMemoryOnLoad(bool outOfMemory) { m_outOfMemoryOnLoad = outOfMemory; }
    // The instance's gate-mode flag (false when the instance has no such
    // setting).
    virtual bool getIsGateModeActive();

private:
    void checkView(std::uint32_t view) const;
    void checkDataStore() const;
    void makeWindowAndView();
    void makeMediation();
    void freeSetStates(std::uint32_t count);
    // Sets.
    struct SetExtent;
    bool addSetFromFile(const ZENTString& path);
    void placeNewSet(std::uint32_t set, const SetExtent& extent);
    void buildSetStore(std::uint32_t set, ZENTVQGenericDataStore& fileStore, const SetExtent& extent,
        ZENTVQMasterState& fileState, const ZENTString& path);
    void growSetFlags(std::uint32_t set);
    void publish(ZENTVQState* state, bool* flags, std::int32_t kind);
    void endPublication();
    std::uint32_t getCommittedUnsigned(std::int32_t index) const;
    // Groups. Where a set lies on the T-scan's cells: its origin and span as
    // the rectangle, its angle (radians) also as the rectangle's angle.
    struct SetPlacement {
        ZENTRect2 rect;
        double theta = 0.0;
    };
    SetPlacement readSetPlacement(std::uint32_t set) const;
    std::uint32_t getNumberOfSets() const;
    void checkGroup(std::uint32_t group) const;
    void moveGroup(std::uint32_t from, std::uint32_t to);
    // Doubles the group tables until they hold slot needed.
    void growGroupTables(std::uint32_t needed);
    void setSetGroup(std::uint32_t set, std::uint32_t group);
    void recordGroupPair(std::uint32_t group, std::uint32_t set);
    bool proposeGroupPair(std::uint32_t slot, std::uint32_t group, std::uint32_t set);
    void expandGroup(std::uint32_t group);
    void collapseGroup(std::uint32_t group);
    void buildSingleSetGroups();
    void collapseBeforeRegrouping();
    // One of the view's mutexes held for a scope, waiting without limit;
    // nothing without a view.
    class ViewMutexHold {
    public:
        explicit ViewMutexHold(ZENTMutex* mutex)
        {
            if (mutex != nullptr) {
                m_lock.emplace(mutex, -1);
            }
        }

    private:
        std::optional<ZENTMutexLock> m_lock;
    };
    // Gestures.
    ZENTMutex* getViewFirstMutex() const;
    ZENTMutex* getViewSecondMutex() const;
    // The set composed at point (its focus gate), or its whole map record.
    bool findSetAt(const ZENTPoint2M& point, std::uint32_t& set);
    bool findSampleAt(const ZENTPoint2M& point, ZENTTScanSampleCScanSetIndices& record);
    void startPanning(const ZENTMouseEvent& event);
    bool panFromStart(const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping);
    bool setMouseButton(const ZENTPoint2M& point, bool inside, const ZENTMouseEvent& event);
    bool setMouseMove(
        const ZENTPoint2M& point, bool inside, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping);
    void dragSet(const ZENTPoint2M& point, bool ctrl, bool shift);

    ZENTVQChildWindow* m_childWindow = nullptr; // owned by the main window
    ZENTVQTScanControl* m_tScanControl = nullptr; // owned by the window
    ZENTVQUniversalDataStore* m_universalDataStore = nullptr; // not owned
    std::uint32_t m_currentSet = noIndex;
    std::uint32_t m_groupExpandedIndex = noIndex;
    std::uint32_t m_expandedGroup = noIndex;
    std::uint32_t m_pressedSet = noIndex;
    std::uint32_t m_selectedSet = noIndex;
    std::uint32_t m_hoverSet = noIndex;
    std::uint32_t m_lastSampleSet = noIndex;
    ZENTPoint2 m_gestureStart { -1, -1 };
    ZENTPoint2 m_gestureLast { 0, 0 };
    double m_gestureValues[4] = { 0.0, 0.0, 0.0, 0.0 };
    ZENTPoint2M m_lastPoint { 8 };
    ZENTPoint2M m_pressPoint { 8 };
    bool m_editedSettingPending = false;
    std::uint32_t m_editedSettingIndex = noIndex;
    bool m_outOfMemoryOnLoad = false;
    bool m_unsavedChanges = false;
    bool m_groupTurnArmed = false;
    bool m_removingSet = false;
    bool m_propagatingGroupMove = false;
    bool m_switchingGroupButtons = false;
    bool m_pitchControlsDisabled = false;
    bool m_groupsBuilt = false;
    bool m_writingGroupValues = false;
    bool m_panning = false;
    bool m_rotating = false;
    bool m_editMode = false;
    bool m_groupPivotsAssigned = false;
    ZENTSequence<ZENTSequence<std::uint32_t>> m_groupSetIndices;
    ZENTSequence<ZENTSequence<ZENTPoint2>> m_groupOrigins;
    ZENTSequence<std::uint32_t> m_groupElementCounts;
    std::uint32_t m_numberOfGroups = 0;
    ZENTSequence<std::uint32_t> m_setGroups;
    bool m_refreshingFocusGates = false;
    ZENTSequence<std::uint32_t> m_focusGates;
    ZENTSequence<bool> m_setNeedsRegate;
    ZENTSequence<ZENTTSSStatePointers> m_setStates;
    ZENTSequence<bool> m_setHasStates;
    std::uint32_t m_focusGateIndex = 0;
    ZENTKeyModifierListener* m_keyModifierListener = nullptr; // owned from init to teardown
    bool m_setBeingAdded = false;
    std::uint32_t m_numberOfFocusGates = 0;
    // The offered gates for the render thread: gate i of the list in bits
    // 4i to 4i + 3, the count in bits 32 to 35 (0 while none was offered).
    std::atomic<std::uint64_t> m_offeredGates { 0 };
    ZENTSequence<ZENTString> m_focusGateNames { 0u };
    // The records published, one per publication kind (0 to 5).
    std::array<ZENTVQStateUpdateParameters, 6> m_publications {};
    std::uint32_t m_lastLoadAdded = 0;
    std::uint32_t m_lastLoadFailed = 0;
    std::uint32_t m_groupSerial = 0;
    ZENTSequence<ZENTPoint2> m_rememberedGroupCentres;
    ZENTSequence<bool> m_setMovedSinceUngroup;
    bool m_suppressNextDrag = false;
    bool m_angleLimitLatched = false;
    double m_latchedAngle = 0.0;
    // The cursor the hovered sets ask of the view's window.
    ZENTVQOverlayCursor m_setCursor;
};
ZENT_CLASS_KEY(ZENTVQTScanSphere)
