#pragma once

// The gates sphere's own arbitrator (asked before the bounds check): a
// refused trigger gate (Gates.TriggeredByIndex) or end-by gate
// (Gates.EndBy) of a gate moves, from the gate stored, one step at a time
// in the direction of the change, to the next gate that is active, may end
// or start this one without a circular dependency (as the instance's
// software gating object judges), and is not gate 0 for an end-by; a step
// down from gate 0, or past gate 7, gives 8 (none). Every other index is
// left alone. Reading nothing it cannot read: a gates block whose
// SoftwareGating holds no object offers no gate but none.
//
// Made through the class factory and owned by the gates sphere, which gives
// it the gates block (addIndexRange); user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateArbitrator.h"

class ZENTVQStateArbitratorGates : public ZENTObject, public ZENTVQStateRangeArbitrator {
public:
    ZENTVQStateArbitratorGates() = default;
    ~ZENTVQStateArbitratorGates() override = default;

    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override;
};
ZENT_CLASS_KEY(ZENTVQStateArbitratorGates)
