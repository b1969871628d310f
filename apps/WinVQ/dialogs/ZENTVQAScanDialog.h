#pragma once

// The A-scan sphere's control dialog, at the bottom of the main window and
// bound to the A-scan state. As it stands it has no controls of its own: it
// follows committed settings as every control dialog does and answers the
// sphere's lookups (findSuggester) with nothing, so that the sphere's range
// and delay limits only change the state. Its entries and texts are those
// of "AScanDialog".
//
// Made through the class factory by the A-scan sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

class ZENTVQAScanDialog : public ZENTVQControlDialog {
public:
    ZENTVQAScanDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQAScanDialog() override;

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQAScanDialog)
