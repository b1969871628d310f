#include "ZENTVQButtonSuggester.h"

ZENTVQButtonSuggester::ZENTVQButtonSuggester()
{
    getButtonSignal().connect(
        new NodWinkFunction<ZENTVQButtonSuggester, const ZENTButtonEvent&>(this, &ZENTVQButtonSuggester::onButton));
}

ZENTVQButtonSuggester::~ZENTVQButtonSuggester() = default;

void ZENTVQButtonSuggester::onButton(const ZENTButtonEvent& e)
{
    // A click is down then up; the up ends it.
    if (e.getState() != 0) {
        return;
    }
    ++m_suggestions;
    suggestValue(true);
}
