#pragma once

// The base of the state machine's veto rules. A sphere connects each of its
// participants to its own negotiator (addParticipant), which asks it about
// every setting of the indices it lists, newest connection first; false
// refuses the setting. When participate runs, the setting is already the
// temporary setting of its index, so a rule reads either current values
// (with the use-temporary flag: what this chain of mediations proposes) or
// stored ones (the committed settings), and says which.
//
// A concrete participant derives from ZENTObject first, then from this
// class, then, when it proposes or suggests settings of its own block, from
// ZENTVQStateProposer or ZENTVQStateSuggester. It owns its index list, which
// it fills when made and never changes afterwards. It is made through the
// class factory and owned by its sphere; user-interface thread only.

#include "ZENTGroupParticipant.h"
#include "ZENTVQSetting.h"

class ZENTVQStateParticipant : public ZENTGroupParticipant<ZENTVQSetting> {
public:
    bool participate(const ZENTVQSetting& setting) override = 0;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override = 0;
    ~ZENTVQStateParticipant() override = default;
};
