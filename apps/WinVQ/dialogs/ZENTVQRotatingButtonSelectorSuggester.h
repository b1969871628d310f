#pragma once

// A rotating button selector bound to a setting: one button that steps
// through the options, titled with the selected one
// (ZENTVQButtonSelectorSuggester.h). Made through the class factory by the
// control dialogs.

#include "ZENTClassKey.h"
#include "ZENTRotatingButtonSelector.h"
#include "ZENTSequence.h"
#include "ZENTVQButtonSelectorSuggester.h"

class ZENTVQRotatingButtonSelectorSuggester : public ZENTVQButtonSelectorSuggester<ZENTRotatingButtonSelector> {
public:
    ZENTVQRotatingButtonSelectorSuggester();
    ~ZENTVQRotatingButtonSelectorSuggester() override;

    // For each child i, the button of option i (the one button) takes
    // flags[i] as its disabled flag, or false without flags; flags holds at
    // least as many entries as the selector has children.
    void setButtonsDisabled(const ZENTSequence<bool>* flags);
};

ZENT_CLASS_KEY(ZENTVQRotatingButtonSelectorSuggester)
