#pragma once

// The gates sphere's control dialog, at the bottom of the main window and
// bound to the gates state. As it stands it has no controls of its own: it
// follows committed settings as every control dialog does and keeps whether
// the gates sphere runs the software gating on a timer of its own (the
// automatic re-gating button is offered only then). Its entries and texts
// are those of "GateDialog".
//
// Made through the class factory by the gates sphere, which sets the
// parent, the state and the flag, creates it and hands it to the main
// window (which owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

class ZENTVQGateDialog : public ZENTVQControlDialog {
public:
    ZENTVQGateDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQGateDialog() override;

    // Before create: whether the automatic re-gating button is offered.
    void setShowAutoReGateButton(bool show) { m_showAutoReGateButton = show; }
    bool getShowAutoReGateButton() const { return m_showAutoReGateButton; }

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;

private:
    bool m_showAutoReGateButton = true;
};

ZENT_CLASS_KEY(ZENTVQGateDialog)
