#pragma once

// The B-scan sphere's rules, over BScan.PanU, BScan.PanV, BScan.LockToTrigger
// and BScan.BScanViewMode:
//   - the pan along U stays below the B-scan range in points, and the pan
//     along V below the C-scan height;
//   - view mode 1 needs application state 1 and a C-scan state in the
//     instance;
//   - the B-scan may lock to the trigger of an active gate only (any gate
//     when the instance has no gates state).
// The last two refuse silently. The B-scan state (not owned) is set by the
// sphere before anything is mediated; without it, participate throws
// ZENTExceptionVQStateParticapantBScanMissingState.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"

class ZENTVQState;

class ZENTVQStateParticipantBScan : public ZENTObject, public ZENTVQStateParticipant {
public:
    ZENTVQStateParticipantBScan();
    ~ZENTVQStateParticipantBScan() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }

private:
    bool checkPanU(const ZENTVQSetting& setting) const;
    bool checkPanV(const ZENTVQSetting& setting) const;
    bool checkViewMode(const ZENTVQSetting& setting) const;
    bool checkLockToTrigger(const ZENTVQSetting& setting) const;

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantBScan)
