#pragma once

// The shared sphere's own arbitrator (asked before the bounds check), also
// connected by the A-scan and B-scan spheres over their copies of the range,
// delay and repetition rate:
//   - an aperture width suggested in millimetres (Shared.Aperture) that the
//     board's aperture code cannot express becomes the width the nearest
//     code expresses, at the stored element pitch;
//   - a range, delay or repetition rate (Shared 173, 175, 177 and their
//     copies AScan 2434, 2436, 2438 and BScan 2482) suggested beyond what
//     one repetition period holds with the other terms as stored (the
//     shared participant's rule: probe delay + delay + range below the
//     sample frequency over the rate) becomes the most it holds, in the
//     stored unit, with a notice in the log. Where the suggestion's own
//     maximum lies below that (a range the card's memory bounds) or not
//     even its minimum fits, it is left alone: the bounds check takes it
//     to the maximum.
// Every other index or suggestion is left alone (the bounds check takes a
// value below its minimum).

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateArbitrator.h"

class ZENTVQStateArbitratorShared : public ZENTObject, public ZENTVQStateRangeArbitrator {
public:
    ZENTVQStateArbitratorShared() = default;
    ~ZENTVQStateArbitratorShared() override = default;

    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override;

private:
    static bool arbitrateAperture(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted);
    static bool arbitratePeriod(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted);
};
ZENT_CLASS_KEY(ZENTVQStateArbitratorShared)
