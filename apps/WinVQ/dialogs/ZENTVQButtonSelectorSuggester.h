#pragma once

// A button selector (T: ZENTRadioButtons or ZENTRotatingButtonSelector)
// bound to a setting whose value is the chosen option's index, an unsigned
// 32-bit value. One user selection suggests the index once (on the second
// phase of the selector's event pair); the selector then shows the
// accepted index, or on refusal the committed one, so a refused choice
// returns to the option that stands. Committed values shown by the dialog
// (showValue) select without suggesting. Choosing the selected option
// suggests nothing, as the selector fires nothing.
//
// The builders bind these controls in unit 1; a unit the unsigned setting
// does not take makes every selection throw
// ZENTExceptionVQSettingInvalidUnit. A committed index at or beyond the
// number of options throws ZENTExceptionButttonSelectorInvalidIndex from
// the display and leaves the selection as it was.
//
// Made through the class factory (as its two named subclasses) and bound
// by the control dialogs, which own it as a child. User-interface thread
// only.

#include "Nods.h"
#include "ZENTButtonSelector.h"
#include "ZENTVQStateGUISuggester.h"

#include <cstdint>

template <typename T> class ZENTVQButtonSelectorSuggester : public T, public ZENTVQStateGUISuggester {
public:
    ZENTVQButtonSelectorSuggester() = default;
    ~ZENTVQButtonSelectorSuggester() override = default;

    // Creates the selector, checks the binding, then listens to it.
    void create() override
    {
        T::create();
        ZENTVQStateGUISuggester::create();
        T::getSelectorSignal().connect(
            new NodWinkFunction<ZENTVQButtonSelectorSuggester, const ZENTButtonSelectorEvent&>(
                this, &ZENTVQButtonSelectorSuggester::onSelection));
    }
    void destroy() override
    {
        T::destroy();
        ZENTVQStateGUISuggester::destroy();
    }

    void showValue(ZENTVQValue value) override
    {
        showSetting(ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), value));
    }

    // Nothing while the selector is set by code, while it or an ancestor
    // control is disabled, or for the first phase; otherwise suggests the
    // event's index and shows the outcome.
    void onSelection(const ZENTButtonSelectorEvent& e)
    {
        if (m_updating || T::getIsDisabled() || T::getIsAncestorDisabled() || e.getPhase() == 0) {
            return;
        }
        const ZENTVQSetting proposed(
            getInstanceIndex(), getSettingIndex(), getUnit(), static_cast<std::uint32_t>(e.getIndex()));
        ZENTVQSetting result;
        const bool accepted = suggest(proposed, result);
        showSetting(accepted ? result : getCommittedSetting());
    }

    // Selects the setting's index without suggesting; a value of another
    // type throws ZENTExceptionValueInvalidType.
    void showSetting(const ZENTVQSetting& setting)
    {
        Updating updating(m_updating);
        this->select(setting.getUnsignedLong());
    }

private:
    bool m_updating = false;
};
