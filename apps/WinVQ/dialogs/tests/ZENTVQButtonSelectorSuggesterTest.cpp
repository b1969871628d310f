// The button selector suggesters, radio buttons and the rotating selector
// run through the same cases: one suggestion per user selection, on the
// second phase; nothing for the selected option, a disabled selector or a
// selection shown from a committed value; a refused choice back on the
// committed option; the display's exceptions and the unit check.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSettingExceptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

const ZENTString upSkin(u"skins\\tab_off.bmp");
const ZENTString downSkin(u"skins\\tab_on.bmp");
const char16_t* const titles[] = { u"Off", u"Low", u"Mid", u"High" };

// One of the two selectors, with the user's way of choosing an option.
struct Variant {
    const char* name;
    std::function<ZENTButtonSelector*()> make;
    // Chooses option i as the user does (a click), from the selected one.
    std::function<void(ZENTButtonSelector&, std::uint32_t, const std::function<void(ZENTGizmo&)>&)> choose;
};

void chooseRadio(ZENTButtonSelector& selector, std::uint32_t option, const std::function<void(ZENTGizmo&)>& click)
{
    click(*dynamic_cast<ZENTRadioButtons&>(selector).getOption(option));
}

// The rotating selector steps one option per click.
void chooseRotating(ZENTButtonSelector& selector, std::uint32_t option, const std::function<void(ZENTGizmo&)>& click)
{
    auto& rotating = dynamic_cast<ZENTRotatingButtonSelector&>(selector);
    const std::uint32_t count = rotating.getNumberOfOptions();
    const auto selected = static_cast<std::uint32_t>(rotating.getSelectedIndex());
    const std::uint32_t steps = (option + count - selected) % count;
    for (std::uint32_t i = 0; i < steps; ++i) {
        click(*rotating.getButton());
    }
}

const Variant variants[] = {
    { "radio buttons", [] { return new ZENTVQRadioButtonsSuggester; }, chooseRadio },
    { "rotating selector", [] { return new ZENTVQRotatingButtonSelectorSuggester; }, chooseRotating },
};

class ZENTVQButtonSelectorSuggester : public SuggesterFixture {
protected:
    // A bound, created and shown selector of four options, a child of the
    // dialog (which deletes it), connected to the negotiator and showing
    // the committed option.
    ZENTButtonSelector& open(const Variant& variant)
    {
        ZENTButtonSelector* selector = variant.make();
        m_host.addChild(selector);
        selector->setParent(&m_host);
        const ZENTSize2 size = ZENTGizmo::toPixels(ZENTSize2(20000, 10000));
        selector->setLocation(ZENTPoint2(10, 10));
        selector->setPosition(ZENTPoint2(10, 10));
        selector->setWindowSize(size);
        selector->setSize(size);
        ::ZENTVQStateGUISuggester& widget = suggester(*selector);
        bindTo(widget, choiceIndex, 1);
        selector->create();
        for (const char16_t* title : titles) {
            const ZENTString text(title);
            selector->addOption(&text, upSkin, downSkin, ZENTSize2(3000, 2000), true, false, false);
        }
        selector->setIsVisible(true);
        connect(widget);
        widget.refreshValue();
        selector->getSelectorSignal().connect(
            new NodWinkFunction<ZENTVQButtonSelectorSuggester, const ZENTButtonSelectorEvent&>(
                this, &ZENTVQButtonSelectorSuggester::heard));
        pumpUntilIdle();
        return *selector;
    }
    static ::ZENTVQStateGUISuggester& suggester(ZENTButtonSelector& selector)
    {
        return dynamic_cast<::ZENTVQStateGUISuggester&>(selector);
    }
    void choose(const Variant& variant, ZENTButtonSelector& selector, std::uint32_t option)
    {
        variant.choose(selector, option, [this](ZENTGizmo& button) {
            button.getParent()->setIsVisible(true);
            clickAt(button, 3, 3);
        });
    }
    std::vector<std::uint32_t> asked() const
    {
        std::vector<std::uint32_t> list;
        for (const ZENTVQSetting& s : m_asked) {
            EXPECT_EQ(s.getSettingIndex(), choiceIndex);
            list.push_back(s.getUnsignedLong());
        }
        return list;
    }
    void heard(const ZENTButtonSelectorEvent& e) { m_phases.push_back(e.getPhase()); }
    // What the selector shows of its option: the radio button down, or the
    // rotating button's title.
    static std::string shown(ZENTButtonSelector& selector)
    {
        std::string text;
        if (auto* rotating = dynamic_cast<ZENTRotatingButtonSelector*>(&selector)) {
            rotating->getButton()->getTitle().toStdString(text);
            return text;
        }
        auto& radio = dynamic_cast<ZENTRadioButtons&>(selector);
        for (std::uint32_t i = 0; i < radio.getNumberOfOptions(); ++i) {
            if (radio.getOption(i)->getIsDown()) {
                text += (text.empty() ? "" : ",") + std::to_string(i);
            }
        }
        return text;
    }
    static std::string expectedShown(ZENTButtonSelector& selector, std::uint32_t option)
    {
        if (dynamic_cast<ZENTRotatingButtonSelector*>(&selector) != nullptr) {
            std::string text;
            ZENTString(titles[option]).toStdString(text);
            return text;
        }
        return std::to_string(option);
    }

    std::vector<std::int32_t> m_phases;
};

using Asked = std::vector<std::uint32_t>;

TEST_F(ZENTVQButtonSelectorSuggester, OneSelectionSuggestsItsIndexOnceOnTheSecondPhase)
{
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        m_asked.clear();
        ZENTButtonSelector& selector = open(variant);
        EXPECT_EQ(selector.getSelectedIndex(), 0) << "the committed option";
        EXPECT_TRUE(m_asked.empty()) << "showing it suggested nothing";
        m_phases.clear();
        choose(variant, selector, 1);
        EXPECT_EQ(asked(), (Asked { 1 }));
        EXPECT_EQ(m_phases, (std::vector<std::int32_t> { 0, 1 }));
        ASSERT_FALSE(m_asked.empty());
        EXPECT_EQ(m_asked[0].getUnit(), 1);
        EXPECT_EQ(selector.getSelectedIndex(), 1);
        EXPECT_EQ(shown(selector), expectedShown(selector, 1));
        EXPECT_EQ(stored(choiceIndex).getUnsignedLong(), 1u);
        EXPECT_EQ(macroLines("Choice", "1"), &variant == &variants[0] ? 1 : 2) << "a line for every selection";
        m_host.removeChild(&selector);
        EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(0))));
    }
}

TEST_F(ZENTVQButtonSelectorSuggester, ChoosingTheSelectedOptionSuggestsNothing)
{
    ZENTButtonSelector& selector = open(variants[0]);
    choose(variants[0], selector, 0);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(selector.getSelectedIndex(), 0);
}

TEST_F(ZENTVQButtonSelectorSuggester, ARefusedChoiceReturnsToTheCommittedOptionWithoutAFurtherSuggestion)
{
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        m_asked.clear();
        ZENTButtonSelector& selector = open(variant);
        m_accept = false;
        choose(variant, selector, 1);
        EXPECT_EQ(asked(), (Asked { 1 }));
        EXPECT_EQ(selector.getSelectedIndex(), 0);
        EXPECT_EQ(shown(selector), expectedShown(selector, 0));
        EXPECT_EQ(stored(choiceIndex).getUnsignedLong(), 0u);
        EXPECT_EQ(macroLines("Choice", "1"), &variant == &variants[0] ? 1 : 2) << "a line for every selection";
        m_accept = true;
        m_host.removeChild(&selector);
    }
}

TEST_F(ZENTVQButtonSelectorSuggester, ADisabledSelectorAndASelectionShownFromACommitSuggestNothing)
{
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        m_asked.clear();
        ZENTButtonSelector& selector = open(variant);
        // The dialog shows a committed option on the first selector bound
        // to the index.
        EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(2))));
        EXPECT_EQ(selector.getSelectedIndex(), 2);
        EXPECT_EQ(shown(selector), expectedShown(selector, 2));
        EXPECT_EQ(asked(), (Asked { 2 })) << "the commit only";

        // Selections made while disabled (from code: the option buttons of
        // a disabled selector take no input).
        selector.setIsDisabled(true);
        selector.select(3);
        EXPECT_EQ(asked(), (Asked { 2 }));
        selector.setIsDisabled(false);
        m_host.removeChild(&selector);
        EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(0))));
    }
}

TEST_F(ZENTVQButtonSelectorSuggester, AnIndexBeyondTheOptionsOrAnotherTypeThrowsFromTheDisplay)
{
    ZENTButtonSelector& selector = open(variants[1]);
    ::ZENTVQStateGUISuggester& widget = suggester(selector);
    EXPECT_ZENT_THROW(widget.showValue(ZENTVQValue(std::uint32_t(4))), ZENTExceptionButttonSelectorInvalidIndex);
    EXPECT_EQ(selector.getSelectedIndex(), 0);
    EXPECT_ZENT_THROW(widget.showValue(ZENTVQValue(std::int32_t(1))), ZENTExceptionValueInvalidType);
    // The display guard is down again: a user choice still suggests.
    choose(variants[1], selector, 1);
    EXPECT_EQ(asked(), (Asked { 1 }));
}

TEST_F(ZENTVQButtonSelectorSuggester, AUnitTheUnsignedSettingDoesNotTakeThrowsFromEverySelection)
{
    ZENTButtonSelector& selector = open(variants[0]);
    suggester(selector).bind(8, choiceIndex, false);
    EXPECT_ZENT_THROW(selector.select(2), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_TRUE(m_asked.empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
