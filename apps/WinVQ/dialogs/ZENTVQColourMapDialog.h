#pragma once

// The least colour-map dialog: the control dialog of the colour-map sphere,
// bound to the colour-map state, across the bottom of the main window. It
// has no controls of its own yet (the map and block selectors and the
// colour swatch come with the full dialog); it keeps the sphere it belongs
// to, whose block-colour slot its swatch will call, and is a suggester of
// the colour-map negotiator (the sphere connects it). Its entries and texts
// are those of "ColourMapDialog".
//
// Made through the class factory by the colour-map sphere, which sets the
// parent, the state and itself, creates it and hands it to the main window
// (which owns it). The sphere is not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

class ZENTVQColourMapSphere;

class ZENTVQColourMapDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    ZENTVQColourMapDialog();
    ~ZENTVQColourMapDialog() override;

    void setSphere(ZENTVQColourMapSphere* sphere) { m_sphere = sphere; }
    ZENTVQColourMapSphere* getSphere() const { return m_sphere; }

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;

private:
    ZENTVQColourMapSphere* m_sphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQColourMapDialog)
