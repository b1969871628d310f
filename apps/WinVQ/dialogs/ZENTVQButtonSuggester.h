#pragma once

// A push button bound to a command setting: each click (the release that
// ends it) suggests true for the setting, once. The button comes back up
// whatever the negotiators answer; a refused suggestion is not an error.
//
// Made through the class factory by the control dialogs, which bind it and
// connect its suggester signal. User-interface thread only.

#include "ZENTButton.h"
#include "ZENTClassKey.h"
#include "ZENTVQStateGUISuggester.h"

class ZENTVQButtonSuggester : public ZENTButton, public ZENTVQStateGUISuggester {
public:
    ZENTVQButtonSuggester();
    ~ZENTVQButtonSuggester() override;

    // The number of clicks that reached the negotiators (tests, diagnostics).
    std::uint32_t getNumberOfSuggestions() const { return m_suggestions; }

private:
    void onButton(const ZENTButtonEvent& e);

    std::uint32_t m_suggestions = 0;
};

ZENT_CLASS_KEY(ZENTVQButtonSuggester)
