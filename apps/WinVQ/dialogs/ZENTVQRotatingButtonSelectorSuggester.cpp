#include "ZENTVQRotatingButtonSelectorSuggester.h"

ZENTVQRotatingButtonSelectorSuggester::ZENTVQRotatingButtonSelectorSuggester() = default;

ZENTVQRotatingButtonSelectorSuggester::~ZENTVQRotatingButtonSelectorSuggester() = default;
