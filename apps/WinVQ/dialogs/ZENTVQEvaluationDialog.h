#pragma once

// The least evaluation dialog: the control dialog of the evaluation
// sphere, bound to the Evaluation state, across the bottom of the main
// window. It has no controls of its own yet: the defect tools, the
// information, threshold and detection pages come with the full dialog.
// Besides following committed settings, it is a proposer of the
// evaluation negotiator (the sphere connects it). Its entries and texts
// are those of "EvaluationDialog".
//
// Made through the class factory by the evaluation sphere, which sets the
// parent, the state and itself, creates it and hands it to the main window
// (which owns it). The sphere is not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

class ZENTVQEvaluationSphere;

class ZENTVQEvaluationDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    ZENTVQEvaluationDialog();
    ~ZENTVQEvaluationDialog() override;

    void setSphere(ZENTVQEvaluationSphere* sphere) { m_sphere = sphere; }
    ZENTVQEvaluationSphere* getSphere() const { return m_sphere; }

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;

private:
    ZENTVQEvaluationSphere* m_sphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQEvaluationDialog)
