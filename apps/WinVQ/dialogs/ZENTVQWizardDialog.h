#pragma once

// The scan-setup wizard's control dialog, as far as its sphere uses it: the
// objects it works with, the operations through which the sphere tells it
// what changed, and its suggester part, which the sphere connects to its
// negotiator. It has no controls of its own yet; the list and enabling
// operations of the base act on whatever controls it holds.
//
// Made through the class factory by the wizard sphere, which sets the
// parent, the state and the objects before create and hands it to the main
// window (which owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQInstanceSphere;
class ZENTVQSharedSphere;
class ZENTVQWizardShapeSelectState;
class ZENTVQWizardSphere;

class ZENTVQWizardDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    // Settings of the wizard state whose controls the sphere enables.
    static constexpr std::int32_t partNumberSettingIndex = 70169;
    static constexpr std::int32_t deletePartSettingIndex = 70183;
    static constexpr std::int32_t allToolsNumberSettingIndex = 70216;
    static constexpr std::int32_t addToolToPartSettingIndex = 70217;

    ZENTVQWizardDialog();
    ~ZENTVQWizardDialog() override;

    const ZENTString& getDialogName() const override;

    virtual void setSphere(ZENTVQWizardSphere* sphere) { m_sphere = sphere; }
    virtual void setSharedSphere(ZENTVQSharedSphere* sphere) { m_sharedSphere = sphere; }
    virtual void setInstanceSphere(ZENTVQInstanceSphere* sphere) { m_instanceSphere = sphere; }
    virtual void setShapeSelectState(ZENTVQWizardShapeSelectState* state) { m_selectState = state; }
    ZENTVQWizardSphere* getSphere() const { return m_sphere; }
    ZENTVQSharedSphere* getSharedSphere() const { return m_sharedSphere; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    ZENTVQWizardShapeSelectState* getShapeSelectState() const { return m_selectState; }

    // The selected part, scan or tool changed.
    virtual void updateControlStates();
    // Whether a tool can be added to the region: its add-tool controls.
    virtual void setCanAddTool(bool canAdd);
    // Whether the selected part may be deleted: its delete-part control.
    virtual void setIsPartDeletable(bool deletable);
    // The settings of the selection were imported.
    virtual void refreshFeedback();
    // The dialog was bound to the negotiator anew.
    virtual void resendFeedback();

protected:
    void createMenu0Controls() override { }

private:
    ZENTVQWizardSphere* m_sphere = nullptr; // not owned
    ZENTVQSharedSphere* m_sharedSphere = nullptr; // not owned
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQWizardShapeSelectState* m_selectState = nullptr; // not owned
};
ZENT_CLASS_KEY(ZENTVQWizardDialog)
