#pragma once

// One scan instance: a new live C-scan set-up fed by an acquisition board
// (mode 1), a loaded C-scan, ABC-scan or waveform file (mode 2), a loaded
// T-scan file (mode 3) or a new T-scan set-up (mode 4). The application
// sphere makes it through the class factory, hands it the main window, its
// instance index (the number of open instances plus 2), itself, and for a
// live set-up the board and the board enumerator, or for a load the file
// name, then calls init.
//
// init makes the master state, the instance's own settings block (the
// instance state, 69940 to 70125) with its negotiator, the data stores,
// the wizard library's state objects, the instance dialog and the instance
// tab dialog, loads the default settings files and the named file, and
// requests the spheres of the mode by proposing their Add messages; the
// instance's recipient part (accept) runs the matching builder, and reacts
// to the rest of its block: selecting and closing spheres, going online
// (the board is the data source, its DI board state on) and offline (the
// generic data store is), the application state, views and the colour-map
// editing view. Every
// builder follows one common sequence (buildSphere): create the sphere by
// its kind's class name, wire it, init it, tie its mirrors, enter it in
// the kind's list, give it a tab button, let it suggest all its settings.
//
// Ownership: the instance owns its spheres (one list per kind), the master
// state, the instance state, the data stores, the dialog entries, the
// second display window and the wizard state objects; the main window owns
// the two dialogs once they are attached. The teardown (run by the
// destructor) saves the default settings files of a new set-up, stops a
// live board as [CScan] PowerDIUnit asks, and frees everything; nothing it
// meets is thrown out of the destructor.
//
// Render lock: init finds the render arbitrator locked and leaves it
// unlocked; the teardown locks it again for the next instance.
//
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTGizmoMouseListener.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQAcquisitionSettings.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQCScanSphereInstanceNotices.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQInstanceSphereExceptions.h"
#include "ZENTVQInstanceSphereFace.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ZENTCMapData;
class ZENTControl;
class ZENTGenericAcquisitionBoardEnumerator;
class ZENTMemoryManager;
class ZENTVQDefectPrimitive;
class ZENTGenericDataSource;
class ZENTGenericDataSourceListener;
class ZENTParentWindowMessageHandler;
class ZENTVQAppSphere;
class ZENTVQButtonSuggester;
class ZENTVQCustomerDialogEntries;
class ZENTVQGenericDataStore;
class ZENTVQStoreManager;
class ZENTVQSoftwareGating;
class ZENTVQUniversalDataStore;
class ZENTVQWizardShapeCreateState;
class ZENTVQWizardShapeSelectState;

// A load that failed: the stores it made are gone and the operator has been
// told. Thrown out of init so that every caller that contains exceptions of
// the family contains this one too.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereLoadFailed, ZENTException, "ZENTExceptionVQInstanceSphereLoadFailed")

// A file that is there but is no file of the system (not a TIFF file):
// corrupt rather than missing.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereUnreadableFile, ZENTException, "ZENTExceptionVQInstanceSphereUnreadableFile")

class ZENTVQInstanceSphere : public ZENTVQSphere,
                             public ZENTVQStateProposer,
                             public ZENTVQStateRecipient,
                             public ZENTVQInstanceSphereFace,
                             public ZENTVQCScanSphereInstanceNotices {
public:
    // Sphere kinds: the index of the instance's list of that kind.
    enum Kind : std::uint32_t {
        kindAScan = 0,
        kindBScan = 1,
        kindCScan = 2,
        kindGates = 3,
        kindTCG = 4,
        kindShared = 5,
        kindTScan = 6,
        kindColourMap = 7,
        kindWizard = 8,
        kind3D = 9,
        kindEvaluation = 10,
        kindInstance = 11,
    };
    static constexpr std::uint32_t numberOfSphereKinds = 11; // kinds a builder makes
    static constexpr std::uint32_t numberOfKindLists = 12; // and the instance itself

    // What a kind is made of: the class the builder asks the class factory
    // for, the message that requests it, its tab's entry key in the
    // instance dialog's entries and the message that selects it.
    struct SphereKind {
        const char* className;
        std::int32_t addSetting;
        const char* tabEntry;
        std::int32_t selectSetting;
    };
    static constexpr SphereKind sphereKinds[numberOfSphereKinds] = {
        { "ZENTVQAScanSphere", 69944, "AScan", 69955 },
        { "ZENTVQBScanSphere", 69945, "BScan", 69956 },
        { "ZENTVQCScanSphere", 69946, "CScan", 69957 },
        { "ZENTVQGatesSphere", 69947, "Gates", 69958 },
        { "ZENTVQTCGSphere", 69948, "TCG", 69959 },
        { "ZENTVQSharedSphere", 69949, "Settings", 69960 },
        { "ZENTVQTScanSphere", 69950, "TScan", 69961 },
        { "ZENTVQColourMapSphere", 69951, "ColMap", 69962 },
        { "ZENTVQWizardSphere", 69952, "Wizard", 69964 },
        { "ZENTVQ3DSphere", 69953, "ThreeD", 69963 },
        { "ZENTVQEvaluationSphere", 69954, "Evaluation", 69965 },
    };
    // The order of the tab buttons.
    static constexpr std::uint32_t tabOrder[numberOfSphereKinds] = { kindShared, kindAScan, kindTCG, kindGates,
        kindBScan, kindCScan, kindTScan, kindColourMap, kindEvaluation, kindWizard, kind3D };

    // Settings of the instance block.
    static constexpr std::int32_t indexViewBtn = 69940;
    static constexpr std::int32_t indexView = 69941;
    static constexpr std::int32_t indexOnlineButton = 69942;
    static constexpr std::int32_t indexScheduleReGate = 69967;
    static constexpr std::int32_t indexMode = 69968;
    static constexpr std::int32_t indexOnlineStateMirror = 69969;
    static constexpr std::int32_t indexApplicationStateMirror = 69970;
    static constexpr std::int32_t indexTScanSelectViewABScans = 69943;
    static constexpr std::int32_t indexSampleFrequencyMirror = 69971;
    static constexpr std::int32_t indexActiveDefectDrop = 69973;
    static constexpr std::int32_t indexCloseAScanSphere = 69975;
    static constexpr std::int32_t indexCloseBScanSphere = 69976;
    static constexpr std::int32_t indexCloseGatesSphere = 69977;
    static constexpr std::int32_t indexCScanStateMirror = 69978;
    static constexpr std::int32_t indexCmEdView = 70001;
    static constexpr std::int32_t indexProbeIniFile = 69987;
    static constexpr std::int32_t indexLastSettingsFileInfo = 69988;
    static constexpr std::int32_t indexLastSettingsFile = 69989;
    // Settings of other blocks init reads or sets.
    static constexpr std::int32_t indexSharedOnlineState = 170;
    static constexpr std::int32_t indexSharedApplicationState = 171;
    static constexpr std::int32_t indexSharedAScanIndex = 1648;
    static constexpr std::int32_t indexSharedRange = 173;
    static constexpr std::int32_t indexSharedNumberArrayElements = 41;
    static constexpr std::int32_t indexSharedRectification = 176;
    static constexpr std::int32_t indexSharedCScanState = 180;
    static constexpr std::int32_t indexCScanState = 2965;
    static constexpr std::int32_t indexCScanLength = 2971;
    static constexpr std::int32_t indexCScanPitchU = 2973;
    static constexpr std::int32_t indexGatesSoftwareGateNow = 2599;
    static constexpr std::int32_t indexFirstGateIsActive = 2613;
    static constexpr std::int32_t settingsPerGate = 13;
    static constexpr std::int32_t indexPaletteName = 68034;
    static constexpr std::int32_t indexPaletteIndex = 68035;
    static constexpr std::int32_t indexSharedConfigIniFile = 34;
    static constexpr std::int32_t indexSharedLdIni = 35;
    static constexpr std::int32_t indexFirstGatesSetting = 2593;
    static constexpr std::int32_t unitPlain = 1;
    static constexpr std::int32_t unitFrequency = 4;
    static constexpr std::int32_t unitMessage = 28;
    // What the default and loaded files import.
    static constexpr std::uint32_t importMask = 0x2FF;
    // The T-scan defaults file holds the T-scan set-up (0x100), or the set-up
    // with its gates (0x400): read back with what it was written with.
    static constexpr std::uint32_t tScanDefaultsImportMask = importMask | 0x100 | 0x400;

    // Views (window layouts) with a meaning of their own.
    static constexpr std::int32_t viewTScan = 19;
    static constexpr std::int32_t viewABT = 20;
    static constexpr std::int32_t viewCScanColourMapEdit = 21;
    static constexpr std::int32_t viewTScanColourMapEdit = 22;
    static constexpr std::int32_t viewThreeDCalibrate = 25;
    static constexpr std::int32_t titleModeNormal = 3;

    // A file that cannot be read says so in one box: memory is named only
    // where an allocation failed, anything else is the file's own fault.
    static constexpr const char* loadOutOfMemoryText
        = "There was a problem loading this file. Please check available memory.";
    static constexpr const char* damagedFileText
        = "The file is damaged or incomplete, or was written by a version of the software this one cannot read.";
    // The box of a file that could not be loaded: it names the file, then
    // says why on its own line.
    static ZENTString getLoadFailureText(const ZENTString& path, bool outOfMemory);
    static constexpr const char* corruptDefaultFileText
        = "The default settings file is corrupted do you want to delete the file?";
    static constexpr const char* waveformFailedText = "The waveform file could not be read:\n\n%s";
    static constexpr const char* scanningInProgressText = "Scanning is in progress.  Stop the scan before saving";

    // Hands double clicks on a scan view to the instance, with the view's
    // number. Owned by the instance; added to the A-scan, B-scan and C-scan
    // views by their builders.
    class ScanControlMouseListener : public ZENTGizmoMouseListener {
    public:
        explicit ScanControlMouseListener(ZENTVQInstanceSphere* owner)
            : m_owner(owner)
        {
        }
        void mouseButton(const ZENTMouseEvent& e) override;
        void mouseMoved(const ZENTMouseEvent& e) override { (void)e; }
        void mouseWheel(const ZENTMouseEvent& e) override { (void)e; }
        void setViewNumber(std::int32_t view) { m_view = view; }
        std::int32_t getViewNumber() const { return m_view; }
        // The wizard picture the view shows last: 0 none yet, 1 to 6 the
        // kinds of stepWizardPicture.
        void setPictureKind(std::int32_t kind) { m_pictureKind = kind; }
        std::int32_t getPictureKind() const { return m_pictureKind; }

    private:
        ZENTVQInstanceSphere* m_owner;
        std::int32_t m_view = 0;
        std::int32_t m_pictureKind = 0;
    };

    ZENTVQInstanceSphere();
    // Runs the teardown; whatever fails in it has been reported.
    ~ZENTVQInstanceSphere() override;

    // Wiring by the application sphere before init; plain stores except
    // setDataSource.
    void setAppSphere(ZENTVQAppSphere* sphere) { m_appSphere = sphere; }
    ZENTVQAppSphere* getAppSphere() const { return m_appSphere; }
    void setFileName(const ZENTString& name) { m_fileName = name; }
    const ZENTString& getFileName() const { return m_fileName; }
    void setBoardEnumerator(ZENTGenericAcquisitionBoardEnumerator* enumerator) { m_boardEnumerator = enumerator; }
    ZENTGenericAcquisitionBoardEnumerator* getBoardEnumerator() const { return m_boardEnumerator; }
    // Stores the source; once the instance is initialised, every live
    // sphere that takes a data source is given it (through its kind's
    // takeDataSource), and the previous source, when it took part in the
    // instance's mediation, leaves it. The new source is not added there.
    void setDataSource(ZENTGenericDataSource* source);
    // Called once a live set-up has its first view: the application sphere
    // takes its self-checks dialog away. Nothing while none is set.
    void setSelfChecksDialogRemover(std::function<void()> remover) { m_removeSelfChecksDialog = std::move(remover); }
    ZENTGenericDataSource* getDataSource() const { return m_dataSource; }

    void init() override;
    void buildDialogs() override;
    void teardown() override;
    // The reaction to each committed setting of the instance block. A
    // ZENTException out of a reaction is shown in the generic error box
    // under the render lock and thrown on.
    void accept(const ZENTVQSetting& setting) override;
    // True when a sphere of kinds 0 to 10 has a visible child window.
    bool hasVisibleChildWindow() const;

    // ZENTVQInstanceSphereFace.
    std::int32_t getInstanceMode() override { return m_mode; }
    ZENTVQUniversalDataStore* getUniversalDataStore() override { return m_universalDataStore; }
    // A box, once the press is over, says that the A/B/T view needs a set.
    void tellViewNeedsASet() override;

    ZENTVQGenericDataStore* getGenericDataStore() const { return m_genericDataStore; }
    // Stores the store and hands it to every live sphere that takes one
    // (through its kind's takeGenericDataStore).
    void setGenericDataStore(ZENTVQGenericDataStore* store);
    ZENTVQIFDSerialiserFactory::NegotiatorSequence& getNegotiatorSequence() { return m_negotiators; }

    // Every sphere of kinds 0 to 10 copies its settings into state (with the
    // exclusions of copySettingsTo), then the application's own settings
    // (70126 to 70164, of instance 1) are copied there too: what a save
    // writes.
    void copyAllSettingsTo(
        ZENTVQState& state, std::int32_t firstA, std::int32_t lastA, std::int32_t firstB, std::int32_t lastB);
    // Writes what the spheres hold now (contents: the file-content flags of
    // the settings serialiser) to path; resetConfigIni stores no
    // configuration INI file in it. The file carries the program's version
    // line; colourMap (not owned), when given, is the one colour map it
    // holds. A file error is thrown. A file written with the scan data in
    // it leaves nothing unsaved.
    void saveSettingsFile(
        const ZENTString& path, std::uint32_t contents, bool resetConfigIni, const ZENTCMapData* colourMap = nullptr);
    // The identification line of the files the program writes, with the
    // version of the application's own settings (instance 1).
    static ZENTString getFileVersionLine();
    // The scan's data (and a T-scan's sets and defects) are on disk.
    void markDataSaved();

    // Sphere i of a kind; null when i is not below the kind's count or the
    // kind is not one of the twelve.
    ZENTVQSphere* getSphere(std::uint32_t kind, std::uint32_t i) const;
    std::uint32_t getNumberOfSpheres(std::uint32_t kind) const;
    std::int32_t getSelectedSphereKind() const { return m_selectedKind; }
    std::int32_t getSelectedSphereIndex() const { return m_selectedIndex; }

    // The kind of sphere whose block holds a setting index; an index in no
    // block throws ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex.
    static std::int32_t getSphereKindOfSetting(std::int32_t settingIndex);
    // Negotiates a setting posted from another thread through the first
    // sphere of the kind that owns its index (the instance's own block
    // through the instance). Nothing when that sphere does not exist or has
    // no negotiator; an index in no block throws as above.
    void handlePostedSetting(const ZENTVQSetting& setting);

    // Proposes a message (unit 28) of the block with value; an index whose
    // unit in the instance state is a ranged one throws
    // ZENTExceptionVQInstanceSphereIndexIsNotMessage.
    void proposeMessage(std::int32_t settingIndex, bool value);
    // The Add messages of a mode, then the tab order; sets the
    // initial-spheres-requested flag.
    void buildInitialSpheres(std::int32_t mode);
    // Lays the tab buttons out again in the order of tabOrder.
    void arrangeSphereTabs();
    // Removes the selected sphere's dialog, then builds and shows the
    // dialog of sphere i of the kind (under the render lock).
    void selectSphere(std::uint32_t kind, std::uint32_t i);
    // Deletes sphere i of the kind (its entry stays, empty; the entries
    // after it keep their places), removes the kind's tab button and,
    // when the kind was selected, leaves none selected. Under the render
    // lock; i not below the count throws
    // ZENTExceptionVQInstanceSphereMissingSphereInstance.
    void closeSphere(std::uint32_t kind, std::uint32_t i);
    // The tab button of a kind in the instance tab dialog, or null.
    ZENTVQButtonSuggester* findSphereTab(std::uint32_t kind) const;

    // Online: the board is the data source and its DI board state is on;
    // offline: the generic data store is. setting is the committed mirror
    // of OnlineState. Under the render lock.
    void setOnline(ZENTVQSetting setting);
    // The online button: toggles OnlineState while no scan runs, and going
    // online again needs a recorded scan or an offline instance.
    void onOnlineButton();
    // From the committed mirrors of CScanState and OnlineState: the mirror
    // of ApplicationState (0 online, 1 offline, 2 scanning) and the
    // application's Save and Close buttons around a scan.
    void updateApplicationState(const ZENTVQSetting& setting);
    // A committed SampleFrequency: a change between two non-zero values
    // lets every sphere suggest all its settings again.
    void onSampleFrequency(const ZENTVQSetting& setting);
    void resuggestAllSpheres();
    double getLastSampleFrequency() const { return m_lastSampleFrequency; }

    // What the T-scan sphere publishes, the questions asked of a T-scan and
    // the machine-settings report.
    static constexpr std::int32_t indexTScanStateUpdateParameters = 69980;
    static constexpr std::int32_t indexRegate = 69982;
    static constexpr std::int32_t indexPrintSettings = 69986;
    // A committed TScanStateUpdateParameters (a value of kind 7; any other
    // throws ZENTExceptionValueInvalidType): the flagged settings of ranged
    // units of the record's state are negotiated by the first sphere of the
    // record's kind (A-scan, B-scan, gates or shared; another kind that has
    // a sphere throws ZENTExceptionVQInstanceSphereUnsupportedTScanSubState);
    // a shared record then resets the A-scan index and its maximum, a B-scan
    // record the vertical pan. Nothing without a record or such a sphere.
    void updateTScanParameters(const ZENTVQSetting& setting);
    // A committed Regate: 1 to 1024 makes that set's store the gates
    // sphere's re-gating target, re-gates it and disables the view buttons
    // (a set the universal store does not hold does nothing); 1025 clears
    // the target; 0 does nothing.
    void regate(const ZENTVQSetting& setting);
    // Before a save: true without a T-scan sphere, else that sphere's answer.
    bool confirmTScanRegateBeforeSave();
    // Whether the first T-scan sphere's last load ran out of memory.
    bool getTScanOutOfMemoryOnLoad() const;
    // Prints every sphere's report section, shared first, through the
    // string printer with the main window hidden and the render lock held.
    // A cancelled print dialog prints nothing. A failure while printing
    // ends the document, shows the main window again and is thrown on.
    void printMachineSettings();
    ZENTVQDefectPrimitive* getActiveDefectDrop() const { return m_activeDefectDrop; }

    // Views: a view button proposes View (the T-scan views offset by 19
    // while one of them is shown; a refused proposal throws
    // ZENTExceptionVQInstanceSphereBadView); a committed View is shown,
    // except that the colour-map editing views only remember it.
    void onViewButton(std::uint32_t button);
    void onView(std::uint32_t view);
    // Switches to a view: nothing when it is shown already; the current
    // view becomes the previous one. Mode 0 throws
    // ZENTExceptionVQInstanceSphereUnsupportedInstanceMode.
    virtual void showView(std::int32_t view);
    // The layout of a C-scan instance: the static layout number and name,
    // then the first A-scan, B-scan, C-scan and colour-map spheres place
    // their views.
    virtual void applyLayout(std::int32_t view);
    std::int32_t getCurrentView() const { return m_currentView; }
    std::int32_t getPreviousView() const { return m_previousView; }
    bool getIsColourMapEditViewActive() const
    {
        return m_currentView == viewCScanColourMapEdit || m_currentView == viewTScanColourMapEdit;
    }
    // CmEdView: into the colour-map editing view of the scan kind shown,
    // or back to the view before it.
    void onColourMapEditView(bool active);
    // The layouts with titles and display modes of their own: 23 wizard
    // selection (title mode 0), 24 shape creation selection (1), 25 3-D
    // calibration feedback (2); 3 is the normal title mode.
    static constexpr std::int32_t viewWizardSelect = 23;
    static constexpr std::int32_t viewShapeCreateSelect = 24;
    static constexpr std::int32_t titleModeWizard = 0;
    static constexpr std::int32_t titleModeShapeCreate = 1;
    static constexpr std::int32_t titleModeThreeD = 2;
    // The layouts a T-scan instance shows: 19 T-scan, 20 A-scan, B-scan and
    // T-scan, 22 the T-scan's colour-map editing.
    static bool isFixedLayoutView(std::uint32_t view);
    // The layout of a T-scan instance (modes 3 and 4) under the render lock;
    // any view but 19, 20 and 22 throws a ZENTException "Bad Sphere Layout
    // in ZENTVQInstanceSphere". The colour-map sphere, when there is one,
    // applies the view too (in 22 editing the T-scan view's colour map).
    virtual void applyTScanLayout(std::int32_t view);
    // The titles of the first windows of the first A-scan, B-scan and
    // C-scan spheres; coming from the normal title mode, the titles they
    // had are kept first, for restoreScanViewTitles.
    void setScanViewTitles(const ZENTString& aScan, const ZENTString& bScan, const ZENTString& cScan);
    void restoreScanViewTitles();
    // What the first A-scan view, the first B-scan view and the C-scan
    // sphere's current view show: 0 scan data, 1 wizard pictures, 2 3-D
    // feedback.
    void setScanViewDisplayModes(std::int32_t aScan, std::int32_t bScan, std::int32_t cScan);
    void setScanViewDisplayMode(std::int32_t mode) { setScanViewDisplayModes(mode, mode, mode); }
    // The current title mode becomes the previous one.
    void setTitleMode(std::int32_t mode);
    std::int32_t getTitleMode() const { return m_titleMode; }
    std::int32_t getPreviousTitleMode() const { return m_previousTitleMode; }
    // Title mode 3, the kept titles back, scan data in all three views.
    void leaveSpecialLayout();
    // The layout applyLayout applied last; -1 before the first.
    std::int32_t getCurrentLayout() const { return m_currentLayout; }
    // The title kept for the A-scan, B-scan or C-scan kind (0 to 2).
    const ZENTString& getSavedScanViewTitle(std::uint32_t kind) const { return m_savedScanViewTitles.at(kind); }
    // Stacks the main window's children and numbers them for the keyboard:
    // the application dialog 0, the instance dialog 1, the views' windows
    // 2, 3, ... in child order, the instance tab dialog 20, any other
    // control dialog 21; each is raised in that order, so that the control
    // dialogs lie above the views. Other children keep their number and
    // place.
    void orderMainWindowChildren();

    // Function keys F1 (0x70) to F12 (0x7B) with the modifier mask (1 Ctrl,
    // 2 Shift, 4 auto-repeat); the repeat count and flags are not used.
    // Every action but help and saving the defaults is proposed through
    // proposeRecorded (F12, a press of the Go button, through the C-scan
    // sphere). F6 and F7 propose nothing for a sphere the logged-on group
    // may not see.
    void handleFunctionKey(
        std::uint32_t keyCode, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers);
    // Records the setting for the macro player, then proposes it.
    void proposeRecorded(const ZENTVQSetting& setting);
    // A press of the C-scan dialog's Go button (recorded, then mediated by
    // the C-scan sphere); nothing without a C-scan sphere.
    void pressGoButton();

    // The builders, each the common sequence for its kind.
    void addAScanSphere(bool isLateAddition);
    void addBScanSphere(bool isLateAddition);
    void addCScanSphere();
    void addGatesSphere(bool isLateAddition);
    void addTCGSphere();
    void addSharedSphere();
    void addTScanSphere();
    void addColourMapSphere();
    void addWizardSphere();
    void add3DSphere();
    void addEvaluationSphere();

    // Wizard pictures. The instance settings that show them, the numbers of
    // the wizard's part, scan and tool and of the shape creation's device,
    // object and tool.
    static constexpr std::int32_t indexWizardPartNumber = 69991;
    static constexpr std::int32_t indexWizardScanNumber = 69992;
    static constexpr std::int32_t indexWizardToolNumber = 69993;
    static constexpr std::int32_t indexWizardPosDevice = 69994;
    static constexpr std::int32_t indexWizardShapeTypes = 69995;
    static constexpr std::int32_t indexWizardShapeTools = 69996;
    // Each shows the picture of the current choice of the wizard's
    // shape-select state (part in the first A-scan view, scan in the first
    // B-scan view, tool in the C-scan sphere's current view; the first
    // three) or of its shape-create state (device, object, tool; the last
    // three) while the picture mode is the wizard selection (title mode 0)
    // or the shape creation selection (1) respectively; nothing otherwise.
    // The view's listener then knows the picture's kind, 1 to 6 in this
    // order. Under the render lock. The number is the committed setting's;
    // the picture is that of the state's current choice.
    void showWizardPart(std::uint32_t number);
    void showWizardScan(std::uint32_t number);
    void showWizardTool(std::uint32_t number);
    void showWizardDevice(std::uint32_t number);
    void showWizardShapeType(std::uint32_t number);
    void showWizardShapeTool(std::uint32_t number);
    // A double click on a picture of the kind (1 to 6) steps its setting
    // (Wizard PartNumber, ScanNumber, ToolNumber, ThreeD WizardPosDevice,
    // WizardShapeTypes, WizardShapeTools): button 1 (left) to the next value,
    // wrapping to 0 after the maximum; 4 (right) to the previous one,
    // wrapping to the maximum before 0; 2 (middle) to 0; any other button
    // keeps the value. The setting is posted. Nothing outside picture modes
    // 0 and 1, nor for another kind.
    void stepWizardPicture(std::int32_t kind, std::uint32_t button);
    // The picture mode: the title mode (0 wizard selection, 1 shape
    // creation, 2 3-D calibration, 3 none).
    std::int32_t getWizardPictureMode() const { return m_titleMode; }
    // The three pictures of a picture mode (0 or 1) for the instance's
    // current numbers.
    void showWizardPictures(std::int32_t mode);

    // Default settings files, in the program's common data folder.
    void suppressDefaultSettingsSave() { m_noDefaultSave = true; }
    bool getIsDefaultSettingsSaveSuppressed() const { return m_noDefaultSave; }
    // Saves the default settings file of the mode ("\cscandef.vq2" or
    // "\tscandef.vq2"); a failure is thrown.
    virtual void saveDefaultSettingsFiles();
    // Whether the name after the last backslash is one of the default
    // settings files; a further extension makes it none.
    static bool isDefaultSettingsFile(const ZENTString& path);
    // The settings, gate, probe and TCG files in use: a settings or scan
    // file names all four, a ".gat", ".pro" or ".tcg" file its own; in a
    // C-scan instance the info text lists them (and the probe INI file of
    // setting 69987 when there is one), in a T-scan instance it is empty.
    // LastSettingsFile and LastSettingsFileInfo are proposed with them.
    void updateLastSettingsFile(const ZENTString& fileName);
    const ZENTString& getGateFileName() const { return m_gateFileName; }
    const ZENTString& getProbeFileName() const { return m_probeFileName; }
    const ZENTString& getTCGFileName() const { return m_tcgFileName; }
    const ZENTString& getLastSettingsFileInfo() const { return m_lastSettingsFileInfo; }
    const ZENTString& getWindowTitle() const { return m_windowTitle; }
    // The [MessageBox] text of key in a warning box, then the instance
    // dialog is repainted.
    void showMessage(const char* key);
    // The application's Save: refused with a warning while a scan runs
    // (CScanState not 0), else the shared sphere chooses a name and saves
    // (option: scan files rather than settings files).
    void saveScanFiles(bool option);
    // The warning that a common waveform (".wfm") file could not be loaded
    // or saved.
    void showCommonFileFormatError(bool loading);
    // The defaults before a load or of a new set-up; manager may be deleted
    // and cleared when an import fails with anything but a file error.
    void loadDefaultSettingsFiles(ZENTVQStoreManager*& manager, std::uint32_t mask, bool fileGiven);
    // Reads a settings, gate, probe, TCG, scan or default settings file
    // through the store manager (which receives any scan data and stays the
    // caller's) and negotiates what it loaded. duringSetUp: the instance is
    // being set up (a running instance first drops its scans and toggles
    // online; its views are reset and suggested again afterwards);
    // keepConfigIni: a file that switches LdIni on does not reset the
    // configuration INI first. A load that fails is reported (a file the
    // reader could not read as damaged, or memory where memory ran out; a
    // corrupt default file offers its deletion, a missing one says nothing)
    // and its exception thrown on; a missing default file throws
    // ZENTExceptionFileError.
    virtual void importSettingsFile(
        ZENTVQStoreManager* manager, std::uint32_t mask, const ZENTString& name, bool duringSetUp, bool keepConfigIni);
    // Negotiates the setting with the first negotiator of the instance's
    // spheres whose range holds its index; false when none does or no
    // sphere's state holds it. The result is not used.
    bool negotiateSetting(const ZENTVQSetting& setting);
    // The same, ignoring file errors (a missing default file is not an
    // error); any other exception deletes the manager, clears the caller's
    // pointer and is thrown on.
    void importSettingsFileIgnoringFileErrors(ZENTVQStoreManager*& manager, std::uint32_t mask, const ZENTString& name);

    // A replayed mouse action of a macro. A C-scan action (view kind 2) goes
    // to the C-scan view its number names, as a live event of that view
    // would; an A-scan or B-scan action (0, 1) is given, under the render
    // lock, to the scan-view listener of its kind; other kinds, and a C-scan
    // view the instance does not have, are dropped. False when dropped.
    bool replayMouseEvent(const ZENTVQApplicationMessage::MouseEventContainer& container);
    ScanControlMouseListener& getMouseListener(std::uint32_t viewKind) { return m_mouseListeners.at(viewKind); }
    // What a double click on a scan view does: it steps the wizard picture
    // the view shows (stepWizardPicture with its listener's picture kind).
    virtual void onScanViewDoubleClick(std::int32_t view, std::uint32_t buttons);
    std::uint32_t getNumberOfScanViewDoubleClicks() const { return m_doubleClicks; }

    bool getIsInitialised() const { return m_initialised; }
    bool getInitialSpheresRequested() const { return m_initialSpheresRequested; }
    bool getIsWizardAvailable() const { return m_wizardAvailable; }
    bool getIsShapeCreationAvailable() const { return m_shapeCreationAvailable; }
    ZENTVQWizardShapeSelectState* getWizardSelectState() const { return m_wizardSelectState; }
    ZENTVQWizardShapeCreateState* getWizardCreateState() const { return m_wizardCreateState; }
    ZENTParentWindowMessageHandler* getSecondDisplayWindow() const { return m_secondDisplayWindow; }
    bool getAutoCrop() const { return m_autoCrop; }
    // Data the user would lose on closing: a finished scan not yet saved,
    // a T-scan whose sets or generated defects changed since it was made,
    // loaded or saved, or a scan whose shapes (drawn or found defects)
    // changed since it was loaded or saved (getHaveShapesChanged).
    bool getHasUnsavedData() const;
    // Whether the C-scan or T-scan sphere's shapes differ from those kept
    // when the instance was made, loaded or saved (keepShapesAsSaved); a
    // live set-up that has recorded no scan has none to lose.
    bool getHaveShapesChanged() const;
    void keepShapesAsSaved();
    const ZENTSize2& getTabButtonSize() const { return m_tabButtonSize; }
    // While set, a new A-scan sphere's view takes the fixed place of the
    // A-scan beside a T-scan.
    void setIsAScanWindowFixed(bool fixed) { m_fixedAScanWindow = fixed; }
    ZENTVQCustomerDialogEntries* getDialogEntries() const { return m_dialogEntries; }

    // Scans: the instance's part of the C-scan sphere's scan state machine,
    // the naming of a recorded scan and its automatic saving.
    //
    // The machine tells every state it enters (scanStateChanged); the
    // instance reacts to two. Preparing (1): online, a new generic data
    // store sized from the board, the board's listener pointed at it, then
    // CScanState 2 posted (0 and offline when the board is not ready).
    // Finished (7): the lack-of-memory warning, the scan named, cropped and
    // re-gated as asked, marked unsaved, offline, saved when AutoSave is on,
    // then CScanState 0 posted. Both under the render lock.
    void onScanStateChanged(std::int32_t state);
    // A recorded scan keeps the settings it was taken with (with its
    // store, taken when the scan is prepared, once the card has them). While
    // the scan is shown offline the spheres hold them, and the live set-up
    // the operator left is kept aside; going online gives the spheres the
    // live set-up again, with whatever was changed meanwhile (a change of
    // the gates re-gates the scan and is the scan's too). Files of the scan
    // always carry its own settings.
    //
    // The scan's settings, taken from the spheres now.
    void takeScanSettings();
    // Going offline to the recorded scan: the live set-up kept aside, the
    // scan's settings negotiated. Nothing for a scan without them.
    void showScanSettings();
    // Going online from the recorded scan: the live set-up (with the
    // changes made offline) negotiated again.
    void showLiveSettings();
    // The scan's settings into a master state that a scan file is written
    // from; nothing for a scan without them (a loaded one).
    void copyScanSettingsTo(ZENTVQState& master) const;
    // The live set-up kept aside while the scan is shown; null otherwise.
    const ZENTVQAcquisitionSettings* getLiveSettings() const { return m_liveSettings.get(); }
    // Whether the first C-scan view's picture would be written for the
    // [CScan] key (see saveScanImage).
    bool getSavesScanImage(const ZENTString& key);
    // The recorded scan's unsaved flag (getHasUnsavedData without the
    // T-scan's changes); a save that fails part way gives it back as it
    // found it.
    bool getHasUnsavedScan() const { return m_unsavedData; }
    void setHasUnsavedScan(bool unsaved) { m_unsavedData = unsaved; }

    // Writes the ABC-scan file (when the store holds B-scans), the C-scan
    // file and the configured picture under the store's name in the default
    // scan folder. Every failure is shown to the operator; the files after
    // a failure are skipped and the unsaved flag stays. Never throws.
    void autoSaveScan();
    // Makes sure a file can be created in the default scan folder; when not,
    // the folder becomes the program's folder under the all-users documents
    // folder (stored in the user INI file) and one information box says so.
    // The probe file it writes is removed again.
    void checkDefaultScanDirectory();
    // A picture of the first C-scan view: [CScan] <key> "full" renders the
    // whole view, "basic" saves its image; anything else writes nothing.
    // While the view shows the live card, it is drawn from the recorded
    // scan's C-scans for the picture.
    void saveScanImage(const ZENTString& key, const ZENTString& path);
    // The generic data store's name: the stem of the name last chosen in a
    // save dialog, else "scan001" for the cscandef settings, else the
    // settings file name + "001"; counted up while a ".cscan.tif", an
    // ".abcscan.tif" or a ".bmp" file of that name is in the default scan
    // folder.
    void setNextScanName();
    // Names the data stores and titles the windows of the A-scan, B-scan,
    // C-scan and T-scan spheres, in that order.
    void setScanName(const ZENTString& name);
    // Cuts the generic data store to the cells that hold data and moves the
    // defect shapes' origin to match; true when it cut.
    bool updateDefectOrigin();
    // SaveDefectScan: the cells inside the active defect shape (its
    // bounding rectangle less the last column and row) as a scan of their
    // own, with the instance's settings but its defect shapes, written as
    // "<stem>.defect.cscan.tif" and, when it has A-scans (always for a
    // T-scan), "<stem>.defect.abcscan.tif" beside the name the operator
    // chooses, which becomes the instance's file name. Nothing without a
    // shape that encloses cells (a point or a line does not) or without a
    // scan, nor when the choice is cancelled. Under the render lock; file
    // and serialiser errors are thrown.
    static constexpr std::int32_t indexSaveDefectScan = 69974;
    void saveDefectScan();
    // Writes the settings of master (an instance master state, registered
    // in the instance for the write) and the stores given (not owned; null
    // for none) to path with the file-content flags contents, with the
    // program's version line; a file error is thrown.
    void writeFile(const ZENTString& path, std::uint32_t contents, ZENTVQMasterState& master,
        ZENTVQGenericDataStore* genericStore, ZENTVQUniversalDataStore* universalStore,
        const ZENTCMapData* colourMap = nullptr);
    // The stem of the settings file in use.
    void setSettingsFileName(const ZENTString& name) { m_settingsFileName = name; }
    const ZENTString& getSettingsFileName() const { return m_settingsFileName; }
    ZENTGenericDataSourceListener* getDataSourceListener() const { return m_scanListener.listener; }

    // ZENTVQCScanSphereInstanceNotices.
    void requestScanView() override;
    void updateViewButtons(std::int32_t enable) override;
    void scanStateChanged(std::int32_t state) override { onScanStateChanged(state); }
    // Only a live C-scan set-up takes scans; one that holds a scan not saved
    // yet asks first as Close does (ZENTVQAppSphere::confirmNewScan).
    bool getMayStartScan() override;

    // What one builder adds to the common sequence. Each step is optional.
    struct BuildSteps {
        // Step 4: the sphere's data from the instance.
        std::function<void(ZENTVQSphere&)> giveData;
        // Step 6: the sphere's preparation (view place, shared view).
        std::function<void(ZENTVQSphere&)> prepare;
        // Step 9: the mirrored settings.
        std::function<void(ZENTVQSphere&)> mirror;
        // After the sphere is entered (step 10).
        std::function<void(ZENTVQSphere&)> afterEnter;
        // Right before the sphere suggests all its settings (step 14).
        std::function<void(ZENTVQSphere&)> beforeSuggestAll;
        // Enter the sphere right after its init, before its mirrors.
        bool enterRightAfterInit = false;
        // A-scan, B-scan and C-scan: the mouse listener of the view kind,
        // added when the first view passes isScanView.
        bool addsMouseListener = false;
        std::function<bool(ZENTControl*)> isScanView;
        // How a sphere of the kind takes a new data source or generic data
        // store of the instance (the sphere's class decides; one not of the
        // expected class is passed over). Kept for the kind.
        std::function<void(ZENTVQSphere&, ZENTGenericDataSource*)> takeDataSource;
        std::function<void(ZENTVQSphere&, ZENTVQGenericDataStore*)> takeGenericDataStore;
        // Prepares the first sphere of the kind for a scan read from a file
        // (the T-scan kind, in a loaded T-scan). Kept for the kind.
        std::function<void(ZENTVQSphere&)> initForLoadedScan;
    };

protected:
    // The common sequence of every builder. Any exception of the family is
    // shown in the internal-error box; a sphere that was made is then
    // destroyed and taken out of the lists again, so that nothing half
    // built stays.
    void buildSphere(std::uint32_t kind, bool isLateAddition, const BuildSteps& steps);
    // Ties own setting index of sphere to partner index of the first sphere
    // of partnerKind (or of the instance for kind 11); nothing when that
    // sphere does not exist.
    void mirrorWithFirstOf(
        ZENTVQSphere& sphere, std::int32_t index, std::uint32_t partnerKind, std::int32_t partnerIndex);

private:
    bool replayCScanViewMouseEvent(const ZENTVQApplicationMessage::MouseEventContainer& container);
    // The scan reactions' steps.
    void prepareScan();
    void finishScan();
    void makeScanStore();
    // A setting of the instance's blocks; fallback (or -1) when no state
    // of the instance holds it.
    bool readSetting(std::int32_t index, bool fallback) const;
    std::int32_t readValue(std::int32_t index) const;
    // The scan files of one automatic save; a failure is thrown.
    void writeScanFiles();
    void showScanSaveMessage(std::uint32_t style, const ZENTString& text);
    // Negotiates each value that differs from the spheres' (the shared ones
    // first), as one suggest-all.
    bool applyAcquisitionSettings(const ZENTVQAcquisitionSettings& settings);
    // The live set-up kept aside with the changes made since the scan was
    // shown (values that differ from the scan's); the gates' changes also
    // go to the scan's settings when scanSettings is given.
    ZENTVQAcquisitionSettings liveSetUpNow(ZENTVQAcquisitionSettings* scanSettings) const;
    ZENTVQSoftwareGating* findSoftwareGating() const;

    void renderPause();
    void decideEdition();
    void makeSecondDisplayWindow();
    // A master state of this instance, initialised, with the program's
    // version.
    ZENTVQMasterState* createMasterState() const;
    void makeMasterState();
    void decideMode();
    void decideWizard();
    void makeInstanceState();
    void makeNegotiator();
    void mirrorInstanceSettings();
    void loadFiles(ZENTVQStoreManager*& manager);
    void loadNamedFile(ZENTVQStoreManager*& manager);
    void loadWaveform(ZENTVQStoreManager& manager);
    // The import's parts: the value of an index the file gave (the master
    // state's) or its current value negotiated; the
    // file's version against the colour maps; a failed load reported; every
    // loaded value of a ranged unit negotiated, the shared block first.
    void negotiateLoaded(std::int32_t index);
    void negotiateCurrent(std::int32_t index);
    void checkFileVersion(ZENTVQStoreManager& manager, bool settingsDirectoryRead);
    void reportLoadFailure(ZENTException* e, const ZENTString& path);
    // Whether a load failed for want of memory (the stores' own exception).
    static bool getIsOutOfMemory(const ZENTException* e);
    void negotiateLoadedValues(const std::function<bool(std::int32_t)>& isLoaded);
    void takeDataStores(ZENTVQStoreManager& manager);
    void showFirstView();
    void proposeSetting(const ZENTVQSetting& setting);
    void removeSphere(std::uint32_t kind, ZENTVQSphere* sphere);
    // The kind's hooks of BuildSteps, kept from its builder.
    void keepSphereHooks(std::uint32_t kind, const BuildSteps& steps);
    void onTScanSelectViewABScans();
    void setViewButtonsDisabled(bool disabled);
    // A special layout: its title mode, the [WindowNames] texts of the
    // three titles (null: empty), then the display modes.
    void enterSpecialLayout(std::int32_t titleMode, const std::array<const char*, 3>& titleKeys,
        const std::array<std::int32_t, 3>& displayModes);
    void showFunctionKeyHelp();
    // True when the logged-on group may not see the selector entry.
    bool getIsSelectorEntryDenied(const char* entry) const;
    void postSetting(std::int32_t index, std::int32_t unit, const ZENTVQValue& value);
    void purgeMemoryManagerContained(ZENTMemoryManager* manager);
    void saveColourMapsOnRequest(const ZENTString& folder);
    bool readBool(const char* section, const char* key);
    // The teardown's steps that can fail, each contained and reported.
    void saveDefaultsContained();
    void stopBoardContained();
    void deleteSpheres();
    void deleteDataStores();

    std::array<std::vector<ZENTVQSphere*>, numberOfKindLists> m_spheres; // owned, but list 11
    std::array<std::uint32_t, numberOfKindLists> m_sphereCounts {};
    std::int32_t m_selectedKind = -1;
    std::int32_t m_selectedIndex = -1;
    ZENTSize2 m_tabButtonSize { 6000, 2048 };
    ZENTVQMasterState* m_masterState = nullptr; // owned
    ZENTVQGenericDataStore* m_genericDataStore = nullptr; // owned
    ZENTGenericDataSource* m_dataSource = nullptr; // not owned
    ZENTVQUniversalDataStore* m_universalDataStore = nullptr; // owned
    std::int32_t m_mode = 0;
    ZENTString m_fileName;
    ZENTString m_savedMainWindowTitle;
    ZENTVQIFDSerialiserFactory::NegotiatorSequence m_negotiators { 0 }; // not owned
    bool m_initialised = false;
    bool m_initialSpheresRequested = false;
    ZENTGenericAcquisitionBoardEnumerator* m_boardEnumerator = nullptr; // not owned
    ZENTPoint2 m_fixedAScanLocation { 0, 2000 };
    ZENTPoint2 m_fixedBScanLocation { 0, 22000 };
    ZENTSize2 m_fixedAScanSize { 64000, 20000 };
    ZENTSize2 m_fixedBScanSize { 64000, 20000 };
    bool m_fixedAScanWindow = false;
    bool m_fixedBScanWindow = false;
    bool m_noDefaultSave = false;
    bool m_autoCrop = false;
    ZENTVQSettingPoster m_poster;
    ZENTVQCustomerDialogEntries* m_dialogEntries = nullptr; // owned
    bool m_unsavedData = false;
    // The live set-up while a recorded scan's settings are shown.
    std::unique_ptr<ZENTVQAcquisitionSettings> m_liveSettings;
    // Set when the import's report of a failed load showed a box: the load
    // of a named file then shows none of its own.
    bool m_loadFailureReported = false;
    ZENTVQAppSphere* m_appSphere = nullptr; // not owned
    ZENTVQWizardShapeSelectState* m_wizardSelectState = nullptr; // owned
    ZENTVQWizardShapeCreateState* m_wizardCreateState = nullptr; // owned
    bool m_wizardAvailable = false;
    bool m_shapeCreationAvailable = false;
    std::array<ScanControlMouseListener, 3> m_mouseListeners { ScanControlMouseListener(this),
        ScanControlMouseListener(this), ScanControlMouseListener(this) };
    ZENTParentWindowMessageHandler* m_secondDisplayWindow = nullptr; // owned
    std::uint32_t m_doubleClicks = 0;
    std::int32_t m_currentView = -1;
    std::int32_t m_previousView = -1;
    std::int32_t m_titleMode = titleModeNormal;
    std::int32_t m_previousTitleMode = titleModeNormal;
    std::int32_t m_currentLayout = -1;
    std::array<ZENTString, 3> m_savedScanViewTitles;
    double m_lastSampleFrequency = 0.0;
    ZENTVQDefectPrimitive* m_activeDefectDrop = nullptr; // not owned
    struct SphereHooks {
        std::function<void(ZENTVQSphere&, ZENTGenericDataSource*)> takeDataSource;
        std::function<void(ZENTVQSphere&, ZENTVQGenericDataStore*)> takeGenericDataStore;
        std::function<void(ZENTVQSphere&)> initForLoadedScan;
    };
    std::array<SphereHooks, numberOfSphereKinds> m_sphereHooks;
    std::function<void()> m_removeSelfChecksDialog;
    // The board's listener (created at the first scan) is taken off the
    // board again when the instance goes.
    struct ScanListener {
        ScanListener() = default;
        ~ScanListener();
        ScanListener(const ScanListener&) = delete;
        ScanListener& operator=(const ScanListener&) = delete;
        ZENTGenericDataSourceListener* listener = nullptr; // owned
        ZENTGenericDataSource* board = nullptr; // not owned
    };
    ScanListener m_scanListener;
    ZENTString m_settingsFileName;
    ZENTString m_gateFileName;
    ZENTString m_probeFileName;
    ZENTString m_tcgFileName;
    ZENTString m_settingsFileNote;
    ZENTString m_lastSettingsFileInfo;
    ZENTString m_windowTitle;
    bool m_tornDown = false;
    bool m_initStarted = false;
    bool m_arbitratorUnlocked = false;

public:
    // Table-driven mirroring: ties the settings of sphere i of the kind to
    // their partners in sphere j of each partner kind (the instance itself
    // for its own block), after the kind's fixed table; only the T-scan kind
    // has one. A partner sphere that is not there is passed over; a missing
    // own sphere throws
    // ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere, the 3D
    // kind and kinds above 10 ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex.
    void initSphereMirroring(std::uint32_t kind, std::uint32_t i, std::uint32_t j);
    // The A-scan, B-scan and T-scan layout of a T-scan set-up: entering adds
    // an A-scan, a B-scan and a gates sphere over the focused C-scan set
    // (without one, TScanSelectViewABScans false is posted and nothing is
    // added); leaving closes them and selects the T-scan sphere. Under the
    // render lock.
    void setTScanABView(bool showABScans);
    bool getIsTScanABViewShown() const { return m_tScanABView; }
    bool getIsLeavingTScanABView() const { return m_leavingTScanABView; }
    // Whether an instance shows the A/B view of its T-scan; cleared by each
    // new instance.
    static bool getIsTScanABViewActive() { return s_tScanABViewActive; }
    // Hands C-scan set index of the universal data store (none beyond the
    // last set) to the first A-scan and B-scan spheres; nothing while the
    // store holds no set.
    void focusCScanSet(std::uint32_t index);
    static constexpr std::int32_t indexFocusCScanSetIndex = 69979;
    // Remove the mirrors between sphere i of the kind and the shared,
    // colour-map, gates and T-scan spheres, before that sphere is closed.
    void unmirrorAScanSphere(std::uint32_t i);
    void unmirrorBScanSphere(std::uint32_t i);
    void unmirrorGatesSphere(std::uint32_t i);

private:
    void enterTScanABView();
    void leaveTScanABView();
    // The colour map's first view (its colour bar) at the fixed place key.
    void placeColourBar(const ZENTString& key);
    static bool clearTScanABViewActive()
    {
        s_tScanABViewActive = false;
        return false;
    }
    static inline bool s_tScanABViewActive = false;
    bool m_tScanABView = clearTScanABViewActive();
    bool m_leavingTScanABView = false;
};

ZENT_CLASS_KEY(ZENTVQInstanceSphere)
