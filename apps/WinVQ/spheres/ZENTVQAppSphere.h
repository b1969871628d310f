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
// logged on, builds the application dialog; Close closes the open instance
// or, with none, ends the program; NewCScan with no board found throws
// ZENTExceptionVQAppSphereMissingAcquisitionBoard; Tarnelevt is relayed to
// the live C-scan instance's shared settings when there is one. An
// exception out of a reaction is shown in the generic error box; the
// keyboard focus then goes to the dialog's first control.
//
// The instance list holds the open scan instances; none can be opened yet,
// so it stays empty: function keys and posted settings of other instances
// go nowhere.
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
    void close();
    void newCScan();
    void save();

    // The first instance with a visible view, else the last one; callers
    // ask only with an instance open.
    std::uint32_t getActiveInstancePosition() const;
    std::uint32_t getNumberOfInstances() const { return m_instanceCount; }
    // The open instance at a list position; null beyond the list.
    ZENTVQSphere* getInstance(std::uint32_t position) const
    {
        return position < m_instances.size() ? m_instances[position] : nullptr;
    }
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

private:
    void relayBoardEvent(const ZENTVQSetting& setting);
    void createBoardEnumerator();
    void showArmOperationMode();
    void focusFirstControl();
    // In the VQ3D edition, the measuring arm's disconnection at the end.
    void disconnectArm();
    void repaintMainWindow();

    std::vector<ZENTVQSphere*> m_instances; // the open instances, owned
    ZENTGenericAcquisitionBoardEnumerator* m_boardEnumerator = nullptr; // owned
    std::uint32_t m_instanceCount = 0;
    ZENTVQApplication* m_application = nullptr; // not owned
    ZENTVQStateNegotiator* m_sharedNegotiator = nullptr; // not owned
    std::int32_t m_sharedInstanceIndex = 0;
    ZENTString m_mainHeading;
    ZENTGenericAcquisitionBoard* m_board = nullptr; // owned by the enumerator
    ZENTVQTarnelcallback m_boardEventCallback;
    bool m_isAborting = false;
};

ZENT_CLASS_KEY(ZENTVQAppSphere)

ZENT_DECLARE_EXCEPTION(ZENTVQAppSphereMissingApplication, ZENTException, "ZENTVQAppSphereMissingApplication")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQAppSphereMissingAcquisitionBoard, ZENTException, "ZENTExceptionVQAppSphereMissingAcquisitionBoard")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQAppSphereMissingInstance, ZENTException, "ZENTExceptionVQAppSphereMissingInstance")
