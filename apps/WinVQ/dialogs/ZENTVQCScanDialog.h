#pragma once

// The least C-scan dialog: the control dialog of the C-scan sphere, bound
// to the C-scan state, across the bottom of the main window. It has one
// control, the Go button bound to StateButton (unit 28), titled with the
// "Go" text of "CScanDialog"; the pause, view and evaluation controls come
// with the full dialog. Besides following committed settings, it is a
// proposer of the C-scan negotiator (the sphere connects it).
//
// The sphere sets the parent, the state, the loaded-scan flag, the instance
// and itself before it creates the dialog, then hands it to the main
// window, which owns it. The instance and the sphere are not owned.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

class ZENTVQCScanSphere;
class ZENTVQInstanceSphere;

class ZENTVQCScanDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    static constexpr std::int32_t stateButtonSettingIndex = 2966;

    ZENTVQCScanDialog();
    ~ZENTVQCScanDialog() override;

    void setIsLoadedScan(bool loaded) { m_isLoadedScan = loaded; }
    bool getIsLoadedScan() const { return m_isLoadedScan; }
    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setSphere(ZENTVQCScanSphere* sphere) { m_sphere = sphere; }
    ZENTVQCScanSphere* getSphere() const { return m_sphere; }

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;

private:
    bool m_isLoadedScan = false;
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQCScanSphere* m_sphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQCScanDialog)
