#pragma once

// The TCG sphere's control dialog, at the bottom of the main window and
// bound to the TCG state. For now it has no controls of its own: it offers
// what the sphere asks of a control dialog (parent, state, create, the
// negotiator's binding, following commits), so that the sphere, its curve
// on the A-scan view and the board's TCG work without it.
//
// Made through the class factory by the TCG sphere, which sets the parent
// and the state, creates it and hands it to the main window (which owns
// it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

class ZENTVQTCGDialog : public ZENTVQControlDialog {
public:
    ZENTVQTCGDialog();
    ~ZENTVQTCGDialog() override;

    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override { }
};
ZENT_CLASS_KEY(ZENTVQTCGDialog)
