/*
 * Defines the defaulted constructor and destructor of the radio buttons suggester.
 */
#include "ZENTVQRadioButtonsSuggester.h"

ZENTVQRadioButtonsSuggester::ZENTVQRadioButtonsSuggester() = default;

ZENTVQRadioButtonsSuggester::~ZENTVQRadioButtonsSuggester() = default;
