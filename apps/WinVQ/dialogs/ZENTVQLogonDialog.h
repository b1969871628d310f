#pragma once

// The logon dialog: a user-name box and a password box (titled edit boxes,
// the password drawn as '*') and the buttons OK and Cancel over the logon
// background. It only collects the two texts and hands them to the logon
// singleton; its two flags, logged on and cancelled, tell the application
// sphere's logon routine, which shows the dialog and waits, when to go on.
//
// OK checks the two texts as they are (an empty password box checks the
// empty password). Enter (the key's release) in either box checks the user
// name with the password box's text, or, with that box empty, with the
// password the singleton holds, which is none: the singleton forgets the
// password after every check. A failed attempt from OK or the password box
// shows the "LogonFailure" text and is logged; Enter in the user-name box
// of a user who needs a password only moves on to the password box.
// Cancel sets cancelled. There is no limit on attempts. The password's text
// is never logged.
//
// The texts come from the language text section of "LogonDialog"; a
// missing one throws the INI file's exception out of create. Made through
// the class factory; the caller sets its parent (the main window), creates
// it and adds it to the main window, which owns it. User-interface thread
// only.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"
#include "ZENTGizmoKeyListener.h"

#include <cstdint>

class ZENTButton;
class ZENTButtonEvent;
class ZENTEditBox;
class ZENTTitledEditBox;
class ZENTVQLogonSingleton;

class ZENTVQLogonDialog : public ZENTDialog, public ZENTGizmoKeyListener {
public:
    static constexpr std::int32_t heightInDesignUnits = 13000;

    // Takes the logon singleton (made on first use).
    ZENTVQLogonDialog();
    // Destroys first.
    ~ZENTVQLogonDialog() override;

    bool getIsLoggedOn() const { return m_isLoggedOn; }
    bool getIsCancelled() const { return m_isCancelled; }
    // The same as cancelled: what the application sphere's loop asks.
    bool getIsExitRequested() const { return m_isCancelled; }

    // Sizes and places the dialog (centred in the upper part of the screen),
    // makes its window, the two boxes and the two buttons, and listens to
    // the boxes' keys.
    void create() override;
    void destroy() override;
    // Nothing: no navigation from the dialog's own keys (nor from the
    // boxes', which the boxes handle themselves).
    void keyDown(const ZENTKeyEvent& e) override;
    // The release of Enter: a logon attempt (see above); other keys nothing.
    void keyUp(const ZENTKeyEvent& e) override;
    // Nothing.
    void character(const ZENTKeyEvent& e) override;
    // Repaints the parent; gaining the focus hands it to the user-name box
    // with its text selected; then the dialog is drawn.
    void setHasFocus(bool focus) override;

    // The inner edit boxes of the two titled boxes, and the buttons.
    ZENTEditBox* getUserNameField() const { return m_userName; }
    ZENTEditBox* getPasswordField() const { return m_password; }
    ZENTButton* getOkButton() const { return m_ok; }
    ZENTButton* getCancelButton() const { return m_cancel; }

private:
    void onOkButton(const ZENTButtonEvent& e);
    void onCancelButton(const ZENTButtonEvent& e);
    // The message box, the idle message, the focus back in the user-name
    // box with its text selected.
    void showLogonFailure();
    // The failure's log lines: the fixed line, then which user tried.
    void logFailure();
    ZENTEditBox* makeBox(const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title, bool password);
    ZENTButton* makeButton(const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title);
    // The focus to the box and its whole text selected: the next character
    // typed replaces it.
    static void focusAndSelect(ZENTEditBox* box);

    ZENTVQLogonSingleton* m_logon = nullptr; // process-wide, not owned
    ZENTEditBox* m_userName = nullptr; // grandchild
    ZENTEditBox* m_password = nullptr; // grandchild
    ZENTButton* m_ok = nullptr; // child
    ZENTButton* m_cancel = nullptr; // child
    bool m_isLoggedOn = false;
    bool m_isCancelled = false;
};

ZENT_CLASS_KEY(ZENTVQLogonDialog)
