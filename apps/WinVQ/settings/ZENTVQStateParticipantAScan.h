#pragma once

// The A-scan sphere's rule: the A-scan index stays below the number of
// array elements in use, unless the application state is 1, when every
// setting passes. Lists the whole A-scan block (2431-2478).

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"

class ZENTVQStateParticipantAScan : public ZENTObject, public ZENTVQStateParticipant {
public:
    ZENTVQStateParticipantAScan();
    ~ZENTVQStateParticipantAScan() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantAScan)
