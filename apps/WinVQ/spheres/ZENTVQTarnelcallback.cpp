/*
 * Passes each board event code on as one posted setting, doing nothing else.
 */
#include "ZENTVQTarnelcallback.h"

#include "ZENTVQSetting.h"

void ZENTVQTarnelcallback::boardEvent(int event)
{
    m_poster.post(ZENTVQSetting(instanceIndex, settingIndex, unit, static_cast<std::uint32_t>(event)));
}
