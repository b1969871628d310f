#pragma once

// The instance sphere's rule over Instance.ViewBtn: a live instance (modes
// 3 and 4) cannot switch its view on while its universal data store holds
// no scan; the refusal is silent. Switching off, and any switch in a file
// instance, passes. And over the instance's C-scan state: a scan starts
// (state 1) only in a live C-scan set-up (mode 1), silently refused in any
// other instance; the other states pass.
//
// The sphere hands itself (setInstanceSphere, not owned) before anything is
// mediated; without it participate throws
// ZENTExceptionParticipantInstanceNoInstanceSphere. Made through the class
// factory and owned by the instance sphere; user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"

class ZENTVQInstanceSphereFace;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionParticipantInstanceNoInstanceSphere, ZENTException, "ZENTExceptionParticipantInstanceNoInstanceSphere")

class ZENTVQStateParticipantInstance : public ZENTObject, public ZENTVQStateParticipant {
public:
    ZENTVQStateParticipantInstance();
    ~ZENTVQStateParticipantInstance() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setInstanceSphere(ZENTVQInstanceSphereFace* sphere) { m_sphere = sphere; }

private:
    ZENTVQInstanceSphereFace* m_sphere = nullptr; // not owned
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantInstance)
