#pragma once

// The least shared settings dialog: the control dialog of the shared
// settings sphere, bound to the shared state, at the bottom of the main
// window. Besides following committed settings, as every control dialog
// does, it is a suggester of its own (the last base), through which it can
// suggest settings that no control is bound to; the sphere connects that
// part to its negotiator before the dialog is created. It has no controls
// of its own yet: the probe, encoder, normalisation and colour-map menus
// come with the full dialog. Its entries and texts are those of
// "SharedDialog".
//
// Made through the class factory by the shared sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

class ZENTVQSharedDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    ZENTVQSharedDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQSharedDialog() override;

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQSharedDialog)
