#pragma once

// The 3D sphere's control dialog, as far as its sphere uses it: the objects
// it works with, the operations through which the sphere tells it what
// changed, and its suggester part, which the sphere connects to its
// negotiator. It has no controls of its own yet; the enabling operations of
// the base act on whatever controls it holds.
//
// Made through the class factory by the 3D sphere, which sets the parent,
// the state and the objects before create and hands it to the main window
// (which owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTString.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQ3DSphere;
class ZENTVQInstanceSphere;
class ZENTVQWizardShapeCreateState;

class ZENTVQ3DDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    ZENTVQ3DDialog();
    ~ZENTVQ3DDialog() override;

    const ZENTString& getDialogName() const override;

    virtual void setSphere(ZENTVQ3DSphere* sphere) { m_sphere = sphere; }
    virtual void setInstanceSphere(ZENTVQInstanceSphere* sphere) { m_instanceSphere = sphere; }
    virtual void setShapeCreateState(ZENTVQWizardShapeCreateState* state) { m_createState = state; }
    virtual void setShapeName(const ZENTString& name) { m_shapeName = name; }
    ZENTVQ3DSphere* getSphere() const { return m_sphere; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    ZENTVQWizardShapeCreateState* getShapeCreateState() const { return m_createState; }
    const ZENTString& getShapeName() const { return m_shapeName; }

    // The parts and the lists of the shape-create state changed.
    virtual void updateListMaxima();
    // An arm job of a kind (0 test part, 1 test arm, 2 arm dialog, 3 psi
    // angle) started (false) or ended (true).
    virtual void setJobControlsEnabled(bool enabled, std::int32_t jobKind);

    // Whether the shape-name check passes over the last part; the 3D sphere
    // raises it after removing a part.
    static bool s_ignoreLastPart;

protected:
    void createMenu0Controls() override { }

private:
    ZENTVQ3DSphere* m_sphere = nullptr; // not owned
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQWizardShapeCreateState* m_createState = nullptr; // not owned
    ZENTString m_shapeName;
};
ZENT_CLASS_KEY(ZENTVQ3DDialog)
