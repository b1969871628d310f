/*
 * Defines the rotating selector's construction and destruction and hands disabled flags on to its
 * button; a null flags pointer enables the button, and a missing button is skipped.
 */
#include "ZENTVQRotatingButtonSelectorSuggester.h"

#include "ZENTButton.h"

ZENTVQRotatingButtonSelectorSuggester::ZENTVQRotatingButtonSelectorSuggester() = default;

ZENTVQRotatingButtonSelectorSuggester::~ZENTVQRotatingButtonSelectorSuggester() = default;

void ZENTVQRotatingButtonSelectorSuggester::setButtonsDisabled(const ZENTSequence<bool>* flags)
{
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        if (ZENTButton* button = getButton()) {
            button->setIsDisabled(flags != nullptr ? flags->getAt(i) : false);
        }
    }
}
