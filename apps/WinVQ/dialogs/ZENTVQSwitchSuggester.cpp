/*
 * Turns each state change of the toolkit switch into a suggestion; create connects onSwitched
 * last, so a binding that fails the check leaves no handler connected.
 */
#include "ZENTVQSwitchSuggester.h"

#include "Nods.h"

void ZENTVQSwitchSuggester::create()
{
    ZENTSwitch::create();
    ZENTVQStateGUISuggester::create();
    getStateSignal().connect(
        new NodWinkFunction<ZENTVQSwitchSuggester, bool>(this, &ZENTVQSwitchSuggester::onSwitched));
}

void ZENTVQSwitchSuggester::destroy()
{
    ZENTSwitch::destroy();
    ZENTVQStateGUISuggester::destroy();
}

void ZENTVQSwitchSuggester::showValue(ZENTVQValue value)
{
    (void)value;
}

void ZENTVQSwitchSuggester::onSwitched(bool on)
{
    ZENTVQSetting result;
    suggest(ZENTVQSetting(getInstanceIndex(), getSettingIndex(), 1, on), result);
}
