#pragma once

// A button bound to a boolean setting. A push button suggests true once
// per click, on the release (mouse, Enter or Space); it is up again
// whatever the negotiators answer, a refusal is no error. A latching button
// suggests its new down state and then shows the outcome, the committed
// setting: a refused toggle springs back, and so does one that a reaction
// to its commit turned back. Committed values shown by the dialog
// (showValue) set the button without suggesting anything.
//
// Bound in unit 28 (commands) or 1 (toggles); any other unit makes every
// suggestion throw ZENTExceptionVQSettingInvalidUnit out of the button's
// event. Made through the class factory and bound by the control dialogs,
// which own it as a child. User-interface thread only.

#include "ZENTButton.h"
#include "ZENTClassKey.h"
#include "ZENTVQStateGUISuggester.h"

class ZENTVQButtonSuggester : public ZENTButton, public ZENTVQStateGUISuggester {
public:
    ZENTVQButtonSuggester() = default;
    ~ZENTVQButtonSuggester() override = default;

    // The toolkit's setState(bool) and the mixin's setState(ZENTVQState*).
    using ZENTButton::setState;
    using ZENTVQStateGUISuggester::setState;

    // Creates the button, checks the binding, then listens to the button.
    void create() override;
    void destroy() override;
    // The value's boolean; another type throws ZENTExceptionValueInvalidType.
    void showValue(ZENTVQValue value) override;

    // A latching button suggests the event's state, a push button true on
    // the release only.
    void onButtonEvent(const ZENTButtonEvent& e);
    // Nothing while the button is set by code or it or an ancestor control
    // is disabled; otherwise suggests b and shows the outcome.
    void suggestState(bool b);
    // Sets the button to the setting's boolean without suggesting.
    void showSetting(const ZENTVQSetting& setting);

private:
    bool m_updating = false;
};

ZENT_CLASS_KEY(ZENTVQButtonSuggester)
