#pragma once

// The least T-scan dialog: the control dialog of the T-scan sphere, bound
// to the T-scan state, across the bottom of the main window. It has no
// controls of its own yet: the placement rows, the groups and the focus
// gates come with the full dialog. Besides following committed settings,
// it is a proposer of the T-scan negotiator (the sphere connects it). Its
// entries and texts are those of "TScanDialog".
//
// Made through the class factory by the T-scan sphere, which sets the
// parent, the state and itself, creates it and hands it to the main window
// (which owns it). The sphere is not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

class ZENTVQTScanSphere;

class ZENTVQTScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    ZENTVQTScanDialog();
    ~ZENTVQTScanDialog() override;

    void setSphere(ZENTVQTScanSphere* sphere) { m_sphere = sphere; }
    ZENTVQTScanSphere* getSphere() const { return m_sphere; }

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;

private:
    ZENTVQTScanSphere* m_sphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQTScanDialog)
