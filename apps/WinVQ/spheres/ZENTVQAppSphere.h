#pragma once

// The sphere of the application itself (instance index 1): it owns the
// application settings block (ZENTVQAppState, 70126 to 70164) and its
// negotiator, finds the acquisition boards at start-up, runs the logon,
// and after logon shows the application dialog whose buttons are bound to
// the block's commands. It also takes what reaches the program from
// outside the settings machinery: the main window's close, function keys
// (through the application) and settings posted from other threads
// (dispatchPostedSetting).
//
// Committed settings of the block (accept): Logon runs the logon and, once
// logged on, builds the application dialog and opens the file named on the
// command line; NewCScan, NewTScan and Load open a scan instance, Save saves
// it and Close closes it (asking first as [CScan] SaveBeforeExit says) or,
// with none open, ends the program; Tarnelevt is relayed to the live C-scan
// instance's shared settings when there is one. An exception out of a
// reaction is shown in the generic error box; the keyboard focus then goes
// to the dialog's first control.
//
// Instances: at most one is open at a time: every operation that opens one
// disables the buttons that would open another, and a command to open one
// that comes another way (a macro's line) while one is open is refused and
// logged, as is a Logon once logged on. A Close while a scan runs asks as
// any Close does (Cancel keeps the scan running). The sphere owns the instance spheres of its list (index count + 2 at
// creation) and deletes each when it removes it. An instance whose set-up
// fails is marked not to store default settings and deleted at once. Board 0, once taken by
// a new C-scan, stays taken until the sphere goes; it monitors (its
// water-pump button, its deferred TCG loads, its bad-scan hook) while the
// live C-scan instance is open, and stops before it is shut down.
//
// The self-checks dialog: shown while the first new C-scan initialises the
// board (the board's self-check steps reach it through
// onInitialisationStatus) and removed when that set-up succeeds; a set-up
// that fails leaves it with its last report until the next new C-scan. The
// dialog and the show-self-checks flag are process-wide.
//
// Made through the class factory and owned by the application, which gives
// it the main window and itself before init. The destructor tears it down.
// Everything runs on the user-interface thread; the board-event callback
// only posts.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"
#include "ZENTVQTarnelcallback.h"

#include <cstdint>
#include <vector>

class ZENTGenericAcquisitionBoard;
class ZENTGenericAcquisitionBoardEnumerator;
class ZENTVQAppDialog;
class ZENTVQApplication;
class ZENTVQInstanceSphere;
class ZENTVQSelfChecksDialog;
class ZENTVQStateNegotiator;

class ZENTVQAppSphere : public ZENTVQSphere,
                        public ZENTVQStateRecipient,
                        public ZENTVQStateProposer,
                        public ZENTVQStateSuggester {
public:
    // The settings of the application block this sphere reacts to.
    static constexpr std::int32_t indexNewCScan = 70126;
    static constexpr std::int32_t indexNewTScan = 70127;
    static constexpr std::int32_t indexLoad = 70128;
    static constexpr std::int32_t indexSave = 70129;
    static constexpr std::int32_t indexClose = 70130;
    static constexpr std::int32_t indexTarnelevt = 70135;
    static constexpr std::int32_t indexLogon = 70137;
    // The shared settings block's Tarnelevent.
    static constexpr std::int32_t indexSharedTarnelevent = 30;
    static constexpr std::int32_t unitMessage = 28;

    static constexpr const char* armModeText
        = "Vortaq 2 is in mode %s.\n\nChange ArmOperationMode key in WinVQSystem.ini file to \"NoEmulation\" to "
          "return to normal operation.";

    ZENTVQAppSphere();
    ~ZENTVQAppSphere() override;

    void setApplication(ZENTVQApplication* application) { m_application = application; }
    ZENTVQApplication* getApplication() const { return m_application; }

    void init() override;
    // Nothing: the application dialog is built after logon.
    void buildDialogs() override;
    void teardown() override;
    void accept(const ZENTVQSetting& setting) override;

    // A setting posted to the user-interface thread: instance 1 is suggested
    // to this sphere's negotiator (mediated and committed like a button
    // press); an index of 2 or more names the instance at position index - 2
    // and is dropped when there is none; an index below 1 is dropped.
    void dispatchPostedSetting(const ZENTVQSetting& setting);
    // To the active instance; nothing without one.
    void functionKey(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers);

    bool logon();
    bool runLogonDialog();
    void buildAppDialog();

    // The reactions to the block's commands. Each contains what it throws
    // but newCScan's missing board (ZENTExceptionVQAppSphereMissingAcquisitionBoard)
    // and a text close cannot find in the system INI file, which accept shows.
    //
    // newCScan: a live C-scan on board 0 (under the render lock). newTScan:
    // a new T-scan. load: the file chosen in the open dialog (scan types
    // 0x7); a name that does not exist shows the invalid-file-name box, a
    // cancelled dialog nothing.
    void newCScan();
    void newTScan();
    void load();
    // Saves the open instance when exactly one is open. A file error of the
    // bad-path kind shows the invalid-file-name box; any other failure,
    // file errors included, is shown in the internal-error box. False when
    // the save failed.
    bool save();
    // Closes the open instance, asking first as [CScan] SaveBeforeExit says
    // ("never" exactly: no question; "data": only with unsaved data; any
    // other value: always). Cancel, or a save that failed or was
    // cancelled, keeps the instance. With no instance open it ends the
    // program. The main window is shown again on every way out, also when a
    // lookup throws. Once the program has been asked to end, further closes
    // (a macro or a user who goes on pressing Close) do nothing: the end is
    // already on its way.
    void close();
    // Asked before Go starts a new scan over the scan the instance holds:
    // with unsaved data, and unless [CScan] SaveBeforeExit is "never", the
    // question of Close (its own text) with the same answers. True when the
    // new scan may start.
    bool confirmNewScan(ZENTVQInstanceSphere& instance);
    // The file the command line named, opened once after logon; nothing
    // when the command line is empty.
    void openCommandLineFile();

    // Makes an instance through the class factory, wired to the main window,
    // this sphere and the next instance index, and puts it at the end of
    // the list (not yet initialised).
    ZENTVQInstanceSphere* createInstanceSphere();
    // Deletes the instance of that index; none has it:
    // ZENTExceptionVQAppSphereMissingInstance. The last instance takes the
    // freed position.
    void removeInstanceSphere(std::int32_t instanceIndex);
    // The first instance with a visible view, else the last one; callers
    // ask only with an instance open.
    std::uint32_t getActiveInstancePosition() const;
    std::uint32_t getNumberOfInstances() const { return m_instanceCount; }
    // The open instance at a list position; null beyond the list.
    ZENTVQInstanceSphere* getInstance(std::uint32_t position) const
    {
        return position < m_instanceCount ? m_instances[position] : nullptr;
    }

    // The self-checks dialog in the main window: open (a new one, through
    // the class factory, visible and focused) and close (hidden, removed and
    // deleted; nothing when none is open). The live C-scan instance's init
    // closes it too.
    void openSelfChecksDialog();
    void closeSelfChecksDialog();
    // The board's report of one self-check step, handed to the open dialog;
    // dropped when none is open. The reports arrive inside the board calls
    // of a new C-scan, on the user-interface thread.
    static void onInitialisationStatus(const ZENTString& checkText, int state);
    static ZENTVQSelfChecksDialog* getSelfChecksDialog();
    // Whether the next new C-scan shows the self-checks dialog: true when the
    // program starts, false once a new C-scan set-up has succeeded. The
    // setter is for a process that starts the application again.
    static bool getShowSelfChecks();
    static void setShowSelfChecks(bool show);
    // Enables or disables the application dialog's button bound to the
    // setting and repaints the dialog; nothing without the dialog.
    void setButtonEnabled(std::int32_t settingIndex, bool enabled);

    // The mode that [CScan] ArmOperationMode names: "NoEmulation" (exactly)
    // 0; "EmulateWithArm" 1, "EmulateWithoutArmWithSync" 2 and
    // "EmulateWithoutArmNoSync" 3, without regard to case; anything else 0.
    static std::int32_t getArmOperationMode(const ZENTString& text);

    const ZENTString& getMainHeading() const { return m_mainHeading; }
    bool getIsAborting() const { return m_isAborting; }
    void setIsAborting() { m_isAborting = true; }
    ZENTGenericAcquisitionBoardEnumerator* getBoardEnumerator() const { return m_boardEnumerator; }
    ZENTVQAppDialog* getAppDialog() const;
    ZENTVQTarnelcallback& getBoardEventCallback() { return m_boardEventCallback; }
    // The live C-scan instance's shared negotiator and instance (set when a
    // new C-scan is set up; null until then).
    void setSharedNegotiator(ZENTVQStateNegotiator* negotiator, std::int32_t instanceIndex);
    ZENTVQStateNegotiator* getSharedNegotiator() const { return m_sharedNegotiator; }

protected:
    // The instance's save of its scan files under a name the operator
    // chooses (refused with a warning while a scan runs); a file error is
    // thrown, which save shows.
    virtual void saveInstance(ZENTVQInstanceSphere& instance);
    // The instance's answer whether its T-scan memory went bad (false
    // without a T-scan).
    virtual bool getIsTScanMemoryBad(ZENTVQInstanceSphere& instance);

private:
    // What an instance set-up that threw leaves: the instance (when made)
    // deleted without storing default settings, the exception shown unless
    // it is a file error or, with exemptDriverFailure, a failure of the
    // board's driver. The exception is deleted.
    void abandonInstance(ZENTVQInstanceSphere* instance, ZENTException* e, bool exemptDriverFailure);
    // Whether the file can be opened for reading; it does not exist: false.
    // Throws a file error when it exists but cannot be opened.
    static bool checkFileReadable(const ZENTString& path);
    // Opens a scan file as a new instance; the invalid-file-name box when
    // the check failed (and showBoxOnFailure).
    void openFile(const ZENTString& path, bool checked, bool showBoxOnFailure);
    void setButtonsForOpenInstance(bool liveCScan);
    void setButtonsForNoInstance();
    // Whether the instance's scan is being taken (from preparing to
    // stopping; paused too).
    static bool getIsScanRunning(ZENTVQInstanceSphere& instance);
    // Whether the close must ask (SaveBeforeExit) for the instance: with
    // "data", also while its scan is being taken.
    bool getMustAskBeforeClose(ZENTVQInstanceSphere& instance);
    // The save question (Yes, No, Cancel) with the [WindowNames] text of
    // questionKey, before the instance's scan goes; Yes saves. True when the
    // caller may go on: No, or Yes and the scan is written. Cancel, a failed
    // save and a cancelled file box keep the scan.
    bool askToSaveBeforeScanGoes(ZENTVQInstanceSphere& instance, const char* questionKey);
    void showInvalidFileNameBox();
    void repaintAppDialog();
    // A new application sphere starts without a self-checks dialog (one of
    // an earlier sphere went with its main window).
    static void forgetSelfChecksDialog();
    void relayBoardEvent(const ZENTVQSetting& setting);
    // A command the bar could not give now, as a macro's line may: New
    // C-scan, New T-scan and Load with a scan open, Logon when logged on.
    // It is logged as not carried out (a warning naming it and why); true
    // then.
    bool getIsCommandRefused(const ZENTVQSetting& setting);
    // The board watches its button and defers its TCG loads for the live
    // C-scan instance of that index, from its set-up until it is removed;
    // stopping without monitoring does nothing. A failure to start or to
    // stop is logged (and freed): the instance is set up or goes all the
    // same.
    void startBoardMonitoring(std::int32_t instanceIndex);
    void stopBoardMonitoring();
    static void logMonitoringFailure(const char16_t* step, ZENTException* e);
    void createBoardEnumerator();
    void showArmOperationMode();
    void focusFirstControl();
    // In the VQ3D edition, the measuring arm's disconnection at the end.
    void disconnectArm();
    void repaintMainWindow();

    std::vector<ZENTVQInstanceSphere*> m_instances; // the open instances (below count), owned
    ZENTGenericAcquisitionBoardEnumerator* m_boardEnumerator = nullptr; // owned
    std::uint32_t m_instanceCount = 0;
    bool m_isQuitting = false;
    ZENTVQApplication* m_application = nullptr; // not owned
    ZENTVQStateNegotiator* m_sharedNegotiator = nullptr; // not owned
    std::int32_t m_sharedInstanceIndex = 0;
    ZENTString m_mainHeading;
    ZENTGenericAcquisitionBoard* m_board = nullptr; // owned by the enumerator
    std::int32_t m_monitoredInstanceIndex = 0; // the instance the board monitors for; 0 none
    ZENTVQTarnelcallback m_boardEventCallback;
    bool m_isAborting = false;
};

ZENT_CLASS_KEY(ZENTVQAppSphere)

ZENT_DECLARE_EXCEPTION(ZENTVQAppSphereMissingApplication, ZENTException, "ZENTVQAppSphereMissingApplication")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQAppSphereMissingAcquisitionBoard, ZENTException, "ZENTExceptionVQAppSphereMissingAcquisitionBoard")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQAppSphereMissingInstance, ZENTException, "ZENTExceptionVQAppSphereMissingInstance")
