#include "ZENTVQStateGUISuggester.h"

#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSetting.h"

void ZENTVQStateGUISuggester::bindSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit)
{
    m_instanceIndex = instanceIndex;
    m_settingIndex = settingIndex;
    m_unit = unit;
}

bool ZENTVQStateGUISuggester::suggestValue(bool value)
{
    const ZENTVQSetting proposed(m_instanceIndex, m_settingIndex, m_unit, value);
    if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(proposed);
    }
    ZENTVQSetting result;
    return suggest(proposed, result);
}
