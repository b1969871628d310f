#pragma once

// The arbitrator every sphere with bounded settings connects over its whole
// block (before its own arbitrator, so that it is asked after it): a
// suggested value beyond the current maximum or minimum of its index
// becomes that bound, in the stored unit, with a notice in the log. A
// suggestion for a minimum or maximum index, for an index without a
// definition, or of a bool is left alone, and so is a value within its
// bounds (another rule refused it). A value suggested in another unit than
// its integer stored unit is placed by its own unit where that shows it
// beyond a bound (ZENTVQStateParticipantBoundsCheck::sideInOwnUnit): -3 mm
// for a width stored in points is below its minimum, though in points it
// would keep the pattern of a huge count.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateArbitrator.h"

class ZENTVQStateArbitratorBoundsCheck : public ZENTObject, public ZENTVQStateRangeArbitrator {
public:
    ZENTVQStateArbitratorBoundsCheck() = default;
    ~ZENTVQStateArbitratorBoundsCheck() override = default;

    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override;
};
ZENT_CLASS_KEY(ZENTVQStateArbitratorBoundsCheck)
