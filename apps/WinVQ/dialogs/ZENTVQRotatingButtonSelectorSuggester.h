#pragma once

// A rotating button selector bound to a setting: one button that steps
// through the options, titled with the selected one
// (ZENTVQButtonSelectorSuggester.h). Made through the class factory by the
// control dialogs.

#include "ZENTClassKey.h"
#include "ZENTRotatingButtonSelector.h"
#include "ZENTVQButtonSelectorSuggester.h"

class ZENTVQRotatingButtonSelectorSuggester : public ZENTVQButtonSelectorSuggester<ZENTRotatingButtonSelector> {
public:
    ZENTVQRotatingButtonSelectorSuggester();
    ~ZENTVQRotatingButtonSelectorSuggester() override;
};

ZENT_CLASS_KEY(ZENTVQRotatingButtonSelectorSuggester)
