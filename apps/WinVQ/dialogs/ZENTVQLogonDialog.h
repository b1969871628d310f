#pragma once

// The logon dialog: a user name and a password field and the buttons OK and
// Cancel over the logon background. OK (or Enter in a field) hands the two
// texts to the logon singleton and keeps its answer as the logged-on flag;
// a failed attempt shows the "LogonFailure" text and is logged ("A logon
// attempt has failed\n", level warning). Cancel sets the exit-requested
// flag. The application sphere shows the dialog and waits for one of the
// flags. The texts come from the language text section of "LogonDialog".
//
// Made through the class factory; the caller sets its parent (the main
// window), creates it and adds it to the main window, which owns it.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"

#include <cstdint>

class ZENTButton;
class ZENTButtonEvent;
class ZENTVQLogonTextField;

class ZENTVQLogonDialog : public ZENTDialog {
public:
    ZENTVQLogonDialog();
    ~ZENTVQLogonDialog() override;

    bool getIsLoggedOn() const { return m_isLoggedOn; }
    bool getIsExitRequested() const { return m_isCancelled; }
    bool getIsCancelled() const { return m_isCancelled; }

    // Lays the dialog and its controls out (centred in the upper part of
    // the screen), makes its platform window and its four controls.
    void create() override;
    void destroy() override;
    // Gaining the focus hands it to the user-name field.
    void setHasFocus(bool focus) override;

    ZENTVQLogonTextField* getUserNameField() const { return m_userName; }
    ZENTVQLogonTextField* getPasswordField() const { return m_password; }
    ZENTButton* getOkButton() const { return m_ok; }
    ZENTButton* getCancelButton() const { return m_cancel; }

    // The actions of the buttons and of Enter in a field.
    void onOk();
    void onCancel();
    void onEnter(ZENTVQLogonTextField& field);

private:
    void onOkButton(const ZENTButtonEvent& e);
    void onCancelButton(const ZENTButtonEvent& e);
    void showLogonFailure();
    ZENTButton* makeButton(const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title);
    ZENTVQLogonTextField* makeField(
        const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title, bool password);

    ZENTVQLogonTextField* m_userName = nullptr; // child
    ZENTVQLogonTextField* m_password = nullptr; // child
    ZENTButton* m_ok = nullptr; // child
    ZENTButton* m_cancel = nullptr; // child
    bool m_isLoggedOn = false;
    bool m_isCancelled = false;
};

ZENT_CLASS_KEY(ZENTVQLogonDialog)
