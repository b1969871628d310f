#pragma once

// A switch bound to a boolean setting: each change of its state by the
// user suggests that state, always in unit 1 whatever unit it was bound
// with. The switch shows only what the user set: it keeps its position
// whether the suggestion was accepted or refused, and committed values do
// not move it (showValue does nothing).
//
// Made through the class factory and bound by the control dialogs, which
// own it as a child. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTSwitch.h"
#include "ZENTVQStateGUISuggester.h"

class ZENTVQSwitchSuggester : public ZENTSwitch, public ZENTVQStateGUISuggester {
public:
    ZENTVQSwitchSuggester() = default;
    ~ZENTVQSwitchSuggester() override = default;

    // The toolkit's setState(bool) and the mixin's setState(ZENTVQState*).
    using ZENTSwitch::setState;
    using ZENTVQStateGUISuggester::setState;

    // Creates the switch, checks the binding, then listens to its state.
    void create() override;
    void destroy() override;
    void showValue(ZENTVQValue value) override;

    // Suggests the new state; the answer is not used.
    void onSwitched(bool on);
};

ZENT_CLASS_KEY(ZENTVQSwitchSuggester)
