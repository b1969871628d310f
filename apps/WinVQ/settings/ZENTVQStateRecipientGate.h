#pragma once

// Keeps the eight gates' velocities locked to the default material
// velocity. Told of every setting the gates negotiator commits: when
// Gates.LockAllVelocityToAScan or Gates.DefaultMaterialVelocity is committed
// while the lock is on (as this chain of mediations has it), it proposes the
// default velocity as the velocity of each gate, 0 to 7, through its own
// proposer. Each proposal runs as an outermost mediation of its own; a
// refused one does not stop the others. A gate velocity changed directly is
// left alone.
//
// Made through the class factory and owned by the gates sphere, which
// connects the recipient part (addRecipient) and the proposer part
// (addProposer) to its own negotiator. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>

class ZENTVQStateRecipientGate : public ZENTObject, public ZENTVQStateRecipient, public ZENTVQStateProposer {
public:
    static constexpr std::int32_t lockAllVelocityIndex = 2597; // Gates.LockAllVelocityToAScan
    static constexpr std::int32_t defaultVelocityIndex = 2600; // Gates.DefaultMaterialVelocity

    ZENTVQStateRecipientGate() = default;
    ~ZENTVQStateRecipientGate() override = default;

    void accept(const ZENTVQSetting& setting) override;
};
ZENT_CLASS_KEY(ZENTVQStateRecipientGate)
