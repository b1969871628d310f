#pragma once

// The setting side of a widget that changes one setting: the binding (the
// instance, the setting index and the unit the widget suggests in) and the
// suggestion itself, offered to the negotiators the dialog connected to the
// widget's suggester signal. What the negotiators make of it comes back to
// the dialog as a committed setting, not here.
//
// User-interface thread only.

#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQStateGUISuggester : public ZENTVQStateSuggester {
public:
    virtual ~ZENTVQStateGUISuggester() = default;

    void bindSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit);
    std::int32_t getSettingIndex() const { return m_settingIndex; }
    std::int32_t getUnit() const { return m_unit; }
    std::int32_t getInstanceSphereIndex() const { return m_instanceIndex; }

protected:
    // Records the suggestion for the macro player, then suggests it; true
    // when every negotiator accepted. Throws
    // ZENTExceptionGroupSuggesterMissingNegotiator while none is connected.
    bool suggestValue(bool value);

private:
    std::int32_t m_instanceIndex = 0;
    std::int32_t m_settingIndex = -1;
    std::int32_t m_unit = 1;
};
