#include "ZENTVQButtonSuggester.h"

#include "Nods.h"

void ZENTVQButtonSuggester::create()
{
    ZENTButton::create();
    ZENTVQStateGUISuggester::create();
    getButtonSignal().connect(new NodWinkFunction<ZENTVQButtonSuggester, const ZENTButtonEvent&>(
        this, &ZENTVQButtonSuggester::onButtonEvent));
}

void ZENTVQButtonSuggester::destroy()
{
    ZENTButton::destroy();
    ZENTVQStateGUISuggester::destroy();
}

void ZENTVQButtonSuggester::onButtonEvent(const ZENTButtonEvent& e)
{
    if (getIsLatching()) {
        suggestState(e.getState() == 1);
    } else if (e.getState() == 0) {
        // A click is down then up; the up ends it.
        suggestState(true);
    }
}

void ZENTVQButtonSuggester::suggestState(bool b)
{
    if (m_updating || getIsDisabled() || getIsAncestorDisabled()) {
        return;
    }
    const ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), getUnit(), b);
    ZENTVQSetting result;
    suggest(proposed, result);
    if (!getIsLatching()) {
        ZENTButton::setState(false);
        return;
    }
    // What the state holds now, whether the suggestion was accepted or not: a
    // reaction to the commit may have turned the setting back (a Go whose
    // question was cancelled), and a button left down would take the next
    // click for a release.
    showSetting(getCommittedSetting());
}

void ZENTVQButtonSuggester::showSetting(const ZENTVQSetting& setting)
{
    Updating updating(m_updating);
    ZENTButton::setState(setting.getBool());
}

void ZENTVQButtonSuggester::showValue(ZENTVQValue value)
{
    showSetting(ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), value));
}
