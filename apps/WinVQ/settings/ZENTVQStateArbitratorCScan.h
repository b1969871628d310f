#pragma once

// The C-scan sphere's own arbitrator (asked before the bounds check):
//   - a length suggested in millimetres for CScan.ElPchRt, or any length
//     suggested in inches, becomes a whole number of element pitches, in
//     millimetres;
//   - a view's gate that was refused moves on to the next active gate, in
//     the direction of the change, wrapping round the eight gates; when no
//     gate is active the search ends after trying each once and the refusal
//     stands;
//   - a view's relative amplitude or time-of-flight gate moves on likewise
//     to an active gate or to 8 (none), giving up after ten tries; it is
//     left alone while the C-scan state suggests all its settings.
// Every other index is left alone.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateArbitrator.h"

class ZENTVQStateArbitratorCScan : public ZENTObject, public ZENTVQStateRangeArbitrator {
public:
    ZENTVQStateArbitratorCScan() = default;
    ~ZENTVQStateArbitratorCScan() override = default;

    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override;
};
ZENT_CLASS_KEY(ZENTVQStateArbitratorCScan)
