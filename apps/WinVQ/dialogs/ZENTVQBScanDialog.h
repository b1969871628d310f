#pragma once

// The least B-scan dialog: the control dialog of the B-scan sphere, bound
// to the B-scan state, across the bottom of the main window. It has no
// controls of its own yet: they come with the full dialog. Besides
// following committed settings, it is a proposer of the B-scan negotiator
// (the sphere connects it). Its entries and texts are those of
// "BScanDialog".
//
// Made through the class factory by the B-scan sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

class ZENTVQBScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    ZENTVQBScanDialog();
    ~ZENTVQBScanDialog() override;

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQBScanDialog)
