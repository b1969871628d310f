#pragma once

// Radio buttons bound to a setting: one option button per option, the
// selected one down (ZENTVQButtonSelectorSuggester.h). Made through the
// class factory by the control dialogs.

#include "ZENTClassKey.h"
#include "ZENTRadioButtons.h"
#include "ZENTVQButtonSelectorSuggester.h"

class ZENTVQRadioButtonsSuggester : public ZENTVQButtonSelectorSuggester<ZENTRadioButtons> {
public:
    ZENTVQRadioButtonsSuggester();
    ~ZENTVQRadioButtonsSuggester() override;
};

ZENT_CLASS_KEY(ZENTVQRadioButtonsSuggester)
