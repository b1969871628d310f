// The text dial with arrows on a real composite: the dial mapping with the
// decimals cut towards minus infinity, typed values, stepping by arrows and
// keys with and without a string list (wrapping, over the whole unsigned
// range too), refusals, the rescale of step and decimals when the unit
// domain switches, and a list given again that costs no paint.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTButton.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTKeyEvent.h"
#include "ZENTPaintCountingEditBox.h"
#include "ZENTTestThrow.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

// Appends in the order given, so a text's place in the sequence is the value it stands for: in {
// u"Off", u"Low" }, 0 reads "Off" and 1 reads "Low".
ZENTSequence<ZENTString> listOf(std::initializer_list<const char16_t*> texts)
{
    ZENTSequence<ZENTString> list(0u);
    for (const char16_t* text : texts) {
        list.append(ZENTString(text));
    }
    return list;
}

// The fixture has the same name as the control it tests, so the control has to be written with a
// leading :: in this file. Without it the name would mean the fixture.
class ZENTVQTextDialArrowsSuggester : public SuggesterFixture {
protected:
    // Bound as a control dialog binds it (step and decimals first), created
    // and shown, a child of the dialog (which refreshes it and deletes it),
    // connected to the negotiator.
    ::ZENTVQTextDialArrowsSuggester& open(
        std::int32_t settingIndex, std::int32_t unit, ZENTValue step, std::int32_t decimals = 1)
    {
        // A test may open several controls on the same host. They share m_asked and m_accept, so a
        // second control's suggestions come behind those of the first.
        auto* dial = new ::ZENTVQTextDialArrowsSuggester;
        m_host.addChild(dial);
        dial->setParent(&m_host);
        dial->setLocation(ZENTPoint2(20, 20));
        dial->setPosition(ZENTPoint2(20, 20));
        dial->setWindowSize(ZENTSize2(128, 256));
        dial->setSize(ZENTSize2(128, 256));
        dial->setInstanceIndex(instance);
        dial->setStep(step);
        dial->setDecimals(decimals);
        dial->bind(unit, settingIndex, false);
        // The state has to be set before the range is refreshed, because the limits come from the
        // settings stored there, and the dial position of a value depends on those limits.
        dial->setState(&m_state);
        dial->refreshRange();
        dial->create();
        dial->setIsVisible(true);
        connect(*dial);
        // Brings the committed value onto dial and box once the control exists. The pump after it
        // works off what is pending, so a test starts counting from a settled control.
        dial->refreshValue();
        pumpUntilIdle();
        return *dial;
    }
    // Hands the key-down straight to the control with its dial as the source, so a test needs no
    // keyboard focus. No key-up follows; one call is one step.
    static void press(::ZENTVQTextDialArrowsSuggester& dial, std::uint16_t key)
    {
        dial.keyDown(ZENTKeyEvent(dial.getDial(), ZENTKeyEvent::kindDown, key, 0, false));
    }
    static std::string text(::ZENTVQTextDialArrowsSuggester& dial) { return utf8(dial.getEditBox()->getText()); }
    // The dial position of a value of the setting's range.
    static std::int32_t positionOf(::ZENTVQTextDialArrowsSuggester& dial, const ZENTValue& value)
    {
        // Uses the limits the control holds at the moment of the call, so an expected position has
        // to be worked out after the range is in place. With 0 to 254, the value 25.4 lies a tenth
        // of the way round.
        return value.findPosition(dial.getMinimum(), dial.getMaximum(), ZENTDial::rangeMinimum, ZENTDial::rangeMaximum);
    }
};

TEST_F(ZENTVQTextDialArrowsSuggester, TheDialSuggestsTheValueAtItsPlaceCutToTheDecimalsTowardsMinusInfinity)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    // 254 x 1593 / 32768 = 12.348...
    length.getDial()->setValue(1593, true);
    // Stops the test here when nothing was suggested, since the next line reads the first element.
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_DOUBLE_EQ(m_asked[0].getDouble(), 12.3);
    EXPECT_DOUBLE_EQ(stored(lengthIndex).getDouble(), 12.3);
    // rfind with start 0 finds the text at the very beginning or not at all, which makes this a
    // prefix check; the unit behind the number is left open.
    EXPECT_EQ(text(length).rfind("12.3", 0), 0u) << text(length);
    // 12.3 itself lies at about 1587 (12.3 x 32768 / 254). Setting the dial again from the stored
    // value would therefore pull it back by some six positions under the user's hand.
    EXPECT_EQ(length.getDial()->getValue(), 1593) << "the result is what was suggested: the dial stays";

    // -1 + 2 x 15565 / 32768 = -0.0499...: floor gives -0.1, not -0.0.
    ::ZENTVQTextDialArrowsSuggester& offset = open(offsetIndex, 8, ZENTValue(0.1));
    offset.getDial()->setValue(15565, true);
    ASSERT_EQ(m_asked.size(), 2u);
    // In tenths the value is -0.4999, which floor takes to -1. The positive length above could not
    // tell floor from cutting towards zero, as both give 12.3 there.
    EXPECT_DOUBLE_EQ(m_asked[1].getDouble(), -0.1);
}

TEST_F(ZENTVQTextDialArrowsSuggester, TheDialAloneShowsTheCommittedValueWithoutSuggesting)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    WinVQValueWidgetTest::ValueRecorder heard;
    // Listens from before the silent move, so a signal from that move or from refreshDial would be
    // recorded.
    heard.listenTo(*length.getDial());
    // Puts dial and box on something that is not the committed value, without signals. Afterwards
    // the dial must be back at 25.4 while the box keeps its text, which shows that refreshDial
    // touches the dial alone.
    length.getDial()->setValue(0, false);
    length.getEditBox()->setText(ZENTString(u"typed"), false);
    length.refreshDial();
    EXPECT_EQ(length.getDial()->getValue(), positionOf(length, ZENTValue(25.4)));
    EXPECT_TRUE(heard.m_values.empty());
    EXPECT_EQ(text(length), "typed");
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(ZENTVQTextDialArrowsSuggester, ARefusedDialMoveSpringsBackToTheCommittedValue)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    // Taken before the refused move, so the comparison at the end is with the place the dial
    // really had.
    const std::int32_t committedPlace = length.getDial()->getValue();
    EXPECT_EQ(committedPlace, positionOf(length, ZENTValue(25.4)));
    m_accept = false;
    length.getDial()->setValue(20000, true);
    // The refused value was still put forward once. Setting the dial back must not signal again,
    // or a second suggestion would be counted here.
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(length.getDial()->getValue(), committedPlace);
    EXPECT_EQ(text(length).rfind("25.4", 0), 0u) << text(length);
}

TEST_F(ZENTVQTextDialArrowsSuggester, TypedValuesAreSuggestedAndAnEntryThatIsNoneLeavesTheSetting)
{
    ::ZENTVQTextDialArrowsSuggester& count = open(countIndex, 1, ZENTValue(std::int32_t(1)));
    // The second argument makes the box fire its text signal, as a finished entry does; with false
    // the text changes and the control hears nothing.
    count.getEditBox()->setText(ZENTString(u"7"), true);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].getLong(), 7);
    EXPECT_EQ(count.getDial()->getValue(), positionOf(count, ZENTValue(std::int32_t(7))));

    // Empty, not a number, or a number with other text: nothing suggested,
    // the committed value shown again on box and dial.
    for (const char16_t* entry : { u"", u"abc", u"7 pcs", u"0.5kHz" }) {
        // Box and dial are first set wrong without a signal. Otherwise "7" and its position would
        // still be there from before, and the test would pass even if nothing was restored.
        count.getEditBox()->setText(ZENTString(u"3"), false);
        count.getDial()->setValue(0, false);
        // Fires the signal without changing the box, which still reads "3". The "7" expected below
        // can then come only from the control showing the committed value again.
        count.getEditBox()->getTextSignal().fire(ZENTString(entry));
        EXPECT_EQ(m_asked.size(), 1u) << utf8(ZENTString(entry));
        EXPECT_EQ(stored(countIndex).getLong(), 7);
        EXPECT_EQ(text(count), "7") << utf8(ZENTString(entry));
        EXPECT_EQ(count.getDial()->getValue(), positionOf(count, ZENTValue(std::int32_t(7))));
    }

    m_accept = false;
    // 9 is a readable number, unlike the entries above, so here it is the refusal that brings the
    // old text back.
    count.getEditBox()->setText(ZENTString(u"9"), true);
    EXPECT_EQ(text(count), "7") << "the committed value again";
}

// A value other than 0 that the dial's decimals would show as 0 gets the
// decimals that tell it, down to thousandths: the smallest range, some
// hundredths of a millimetre, is not "0.0mm".
TEST_F(ZENTVQTextDialArrowsSuggester, ASmallValueIsShownWithTheDecimalsThatTellIt)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    // With one decimal 0.029 would read 0.0, so it gets two. 0.0004 is still 0 at thousandths,
    // where the search ends. A true 0 keeps the dial's one decimal, and 0.06 already rounds to
    // 0.1. Showing rounds to the nearest, whereas a dial move cuts downwards.
    const struct {
        double committed;
        const char* shown;
    } cases[]
        = { { 0.029, "0.03mm" }, { 0.0004, "0.000mm" }, { 0.0, "0.0mm" }, { 0.06, "0.1mm" }, { 12.34, "12.3mm" } };
    for (const auto& c : cases) {
        // The value comes in by commit and not through the control, so the text is what the
        // control makes of a setting changed elsewhere.
        ASSERT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, c.committed)));
        EXPECT_EQ(text(length), c.shown) << c.committed;
    }
}

TEST_F(ZENTVQTextDialArrowsSuggester, TypedValuesAreReadInTheDisplayUnitWithAnyPrefix)
{
    // The length shown in metres: millimetres typed are metres suggested.
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 7, ZENTValue(0.001));
    const struct {
        const char16_t* typed;
        double suggested;
    } cases[] = { { u"25mm", 0.025 }, { u"2.5 cm", 0.025 }, { u"0.1", 0.1 }, { u"-3 mm", -0.003 } };
    for (const auto& c : cases) {
        // Emptied for each entry, so the suggestion of the current one is at index 0.
        m_asked.clear();
        length.getEditBox()->setText(ZENTString(c.typed), true);
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].getUnit(), 7);
        // Compared exactly, not within a tolerance: the conversion from the typed prefix has to
        // land on the same double as the literal. A bare 0.1 is taken in the display unit, metres.
        EXPECT_EQ(m_asked[0].getDouble(), c.suggested);
    }
    // The last entry, -3 mm, was suggested as -0.003 in unit 7, and the state turned it into its
    // own unit 8.
    EXPECT_EQ(stored(lengthIndex).getDouble(), -3.0) << "stored in millimetres";
}

TEST_F(ZENTVQTextDialArrowsSuggester, ArrowsAndKeysStepTheCommittedValue)
{
    ::ZENTVQTextDialArrowsSuggester& count = open(countIndex, 1, ZENTValue(std::int32_t(1)));
    // The arrows' own events, as a held arrow repeats them.
    count.getUpperArrow()->getButtonSignal().fire(ZENTButtonEvent(0, 1));
    count.getUpperArrow()->getButtonSignal().fire(ZENTButtonEvent(0, 0)); // the release steps nothing
    EXPECT_EQ(stored(countIndex).getLong(), 6);
    // Up and down step by one step, left and right by ten. From the starting 5 the stored values
    // run 6, 5, -5, 5, 4.
    press(count, ZENTKeyEvent::keyDownArrow);
    EXPECT_EQ(stored(countIndex).getLong(), 5);
    press(count, ZENTKeyEvent::keyLeftArrow);
    EXPECT_EQ(m_asked.back().getLong(), -5) << "the limits are the mediation's";
    press(count, ZENTKeyEvent::keyRightArrow);
    // -5 + 10 = 5: the step starts from the value accepted just before, not from a limit or from
    // what the dial could show.
    EXPECT_EQ(stored(countIndex).getLong(), 5);
    count.getLowerArrow()->getButtonSignal().fire(ZENTButtonEvent(0, 1));
    EXPECT_EQ(stored(countIndex).getLong(), 4);
    EXPECT_EQ(text(count), "4");
    EXPECT_EQ(count.getDial()->getValue(), positionOf(count, ZENTValue(std::int32_t(4))));
    // Six events gave five suggestions, as the arrow's release made none.
    EXPECT_EQ(m_asked.size(), 5u);
}

TEST_F(ZENTVQTextDialArrowsSuggester, ARefusedStepChangesNothingOnTheControl)
{
    ::ZENTVQTextDialArrowsSuggester& count = open(countIndex, 1, ZENTValue(std::int32_t(1)));
    // Place and text are remembered before the refusal, so the test does not depend on how the
    // value is formatted.
    const std::int32_t place = count.getDial()->getValue();
    const std::string shown = text(count);
    m_accept = false;
    press(count, ZENTKeyEvent::keyUpArrow);
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(count.getDial()->getValue(), place);
    EXPECT_EQ(text(count), shown);

    count.setIsDisabled(true);
    press(count, ZENTKeyEvent::keyUpArrow);
    // The count stays at the one suggestion from before, so a disabled control drops the key
    // before it suggests, and does not merely have the value refused.
    EXPECT_EQ(m_asked.size(), 1u) << "a disabled control steps nothing";
}

TEST_F(ZENTVQTextDialArrowsSuggester, AnUnsignedValueSteppedDownByMoreThanItHoldsBecomesZero)
{
    // This commit is itself recorded as the first entry of m_asked, which is why the step is
    // looked up at index 1.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(2))));
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 1, ZENTValue(std::uint32_t(5)));
    press(choice, ZENTKeyEvent::keyDownArrow);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].getType(), ZENTValue::typeUnsigned);
    // 2 - 5 in unsigned arithmetic would wrap to 4294967293. Without a string list the step stops
    // at 0 and keeps the unsigned type.
    EXPECT_EQ(m_asked[1].getUnsignedLong(), 0u);
}

TEST_F(ZENTVQTextDialArrowsSuggester, AOneBasedDisplayStepsTheStoredValueUnconverted)
{
    // Unit 42 shows the stored count plus one.
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 42, ZENTValue(std::uint32_t(1)));
    EXPECT_EQ(choice.getMinimum().getUnsignedLong(), 1u);
    press(choice, ZENTKeyEvent::keyUpArrow);
    ASSERT_EQ(m_asked.size(), 1u);
    // The stored 0 is shown as 1. The step adds 1 to the stored value and suggests 1 in unit 1;
    // adding to the shown value would have suggested 2 and skipped an entry.
    EXPECT_EQ(m_asked[0].getUnit(), 1);
    EXPECT_EQ(m_asked[0].getUnsignedLong(), 1u);
    EXPECT_EQ(text(choice), "2");
}

TEST_F(ZENTVQTextDialArrowsSuggester, AStringListWrapsAtBothEndsByOneAndByTen)
{
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 1, ZENTValue(std::uint32_t(1)));
    // The current entry is shown at once, without a commit in between, and the box stops taking
    // typed text because it now holds names.
    choice.setStrings(listOf({ u"Off", u"Low", u"Mid", u"High" }));
    EXPECT_TRUE(choice.getIsMapping());
    EXPECT_FALSE(choice.getEditBox()->getIsEditable());
    EXPECT_EQ(text(choice), "Off");

    struct Step {
        std::uint16_t key;
        std::uint32_t expected;
        const char* text;
    };
    const Step steps[] = {
        { ZENTKeyEvent::keyDownArrow, 3, "High" }, // from the first to the last
        { ZENTKeyEvent::keyUpArrow, 0, "Off" }, // from the last to the first
        { ZENTKeyEvent::keyUpArrow, 1, "Low" }, { ZENTKeyEvent::keyRightArrow, 3, "High" }, // 1 + 10 = 11, entry 3
        { ZENTKeyEvent::keyLeftArrow, 1, "Low" }, // 3 - 10 = -7, entry 1
    };
    // The steps are a chain: each starts from the value the one before it left, so their order
    // matters. For -7 the wrap adds 4 twice to reach 1; the plain C++ remainder would be -3.
    for (const Step& s : steps) {
        press(choice, s.key);
        EXPECT_EQ(m_asked.back().getUnsignedLong(), s.expected) << s.text;
        EXPECT_EQ(text(choice), s.text);
    }
    EXPECT_EQ(m_asked.size(), 5u);
}

TEST_F(ZENTVQTextDialArrowsSuggester, AStringListOverTheWholeUnsignedRangeStepsWithoutAFault)
{
    // Starts at the top of the range. The range holds 2^32 values, a count that does not fit into
    // 32 bits, so wrapping by that count needs wider arithmetic.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, wideIndex, 1, std::uint32_t(0xFFFFFFFFu))));
    ::ZENTVQTextDialArrowsSuggester& wide = open(wideIndex, 1, ZENTValue(std::uint32_t(1)));
    // Shown with a list, only the first two values have a text.
    ZENTSequence<ZENTString> list = listOf({ u"Zero", u"One" });
    // The value 4294967295 has no entry in a list of two. The list is nevertheless taken over
    // before the throw, so the control is mapping afterwards and the next steps show names.
    EXPECT_ZENT_THROW(wide.setStrings(list), ZENTExceptionSequenceInvalidIndex);
    EXPECT_TRUE(wide.getIsMapping());
    press(wide, ZENTKeyEvent::keyUpArrow);
    EXPECT_EQ(stored(wideIndex).getUnsignedLong(), 0u) << "from the top round to the bottom";
    EXPECT_EQ(text(wide), "Zero");
    press(wide, ZENTKeyEvent::keyUpArrow);
    EXPECT_EQ(text(wide), "One");
    // Refused from here on, since an accepted 11 or 0xFFFFFFF7 would have to be shown, and neither
    // has a text in the list.
    m_accept = false;
    press(wide, ZENTKeyEvent::keyLeftArrow);
    press(wide, ZENTKeyEvent::keyRightArrow);
    ASSERT_EQ(m_asked.size(), 5u);
    EXPECT_EQ(m_asked[3].getUnsignedLong(), 0xFFFFFFF7u) << "1 - 10, from the bottom round to the top";
    EXPECT_EQ(m_asked[4].getUnsignedLong(), 11u);
    EXPECT_EQ(text(wide), "One");
    // Acceptance is switched on just long enough to commit 0 as the new starting point, then off
    // again, as 0xFFFFFFFF has no text either.
    m_accept = true;
    EXPECT_TRUE(commit(ZENTVQSetting(instance, wideIndex, 1, std::uint32_t(0))));
    m_accept = false;
    press(wide, ZENTKeyEvent::keyDownArrow);
    EXPECT_EQ(m_asked.back().getUnsignedLong(), 0xFFFFFFFFu);
}

TEST_F(ZENTVQTextDialArrowsSuggester, AListGivenAgainPaintsTheBoxOnlyWhenWhatItShowsChanges)
{
    // Has to come before open, because the registry decides which class of edit box the control
    // creates.
    WinVQToolkitTest::usePaintCountingEditBoxes(m_registry);
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 1, ZENTValue(std::uint32_t(1)));
    const ZENTEditBox* box = choice.getEditBox();
    // Makes sure the replacement took effect; the paint counts below would mean nothing for an
    // ordinary box.
    ASSERT_NE(dynamic_cast<const WinVQToolkitTest::PaintCountingEditBox*>(box), nullptr);
    using WinVQToolkitTest::PaintCountingEditBox;

    // The first list makes the box read-only and shows the entry: painted.
    const std::size_t before = PaintCountingEditBox::paintsOf(box);
    choice.setStrings(listOf({ u"Off", u"Low", u"Mid", u"High" }));
    const std::size_t shown = PaintCountingEditBox::paintsOf(box);
    EXPECT_GT(shown, before);
    EXPECT_EQ(text(choice), "Off");

    // A sphere gives its list after every accepted setting: the same list,
    // or another with the same entry shown, paints nothing.
    for (int i = 0; i < 200; ++i) {
        choice.setStrings(listOf({ u"Off", u"Low", u"Mid", u"High" }));
    }
    // A shorter list with another second text. The value is 0, and entry 0 still reads "Off", so
    // what the box shows is the same.
    choice.setStrings(listOf({ u"Off", u"Weak" }));
    EXPECT_EQ(PaintCountingEditBox::paintsOf(box), shown);
    EXPECT_EQ(text(choice), "Off");

    // An entry that reads otherwise is shown, with one paint.
    choice.setStrings(listOf({ u"None", u"Weak" }));
    EXPECT_EQ(text(choice), "None");
    // Exactly one more than before: neither the 200 repeats nor the new list cost a further paint.
    EXPECT_EQ(PaintCountingEditBox::paintsOf(box), shown + 1);
}

TEST_F(ZENTVQTextDialArrowsSuggester, ClearingTheListLeavesTheBoxReadOnly)
{
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 1, ZENTValue(std::uint32_t(1)));
    choice.setStrings(listOf({ u"Off", u"On" }));
    // An empty list ends the mapping. Box text and read-only state are left as they were until the
    // next value is shown.
    choice.setStrings(ZENTSequence<ZENTString>(0u));
    EXPECT_FALSE(choice.getIsMapping());
    EXPECT_FALSE(choice.getEditBox()->getIsEditable());
    EXPECT_EQ(text(choice), "Off") << "nothing shown again";
    // The next accepted step shows 1 as a number, since there is no list to name it.
    press(choice, ZENTKeyEvent::keyUpArrow);
    EXPECT_EQ(text(choice), "1");
}

TEST_F(ZENTVQTextDialArrowsSuggester, AUnitSwitchRescalesStepAndDecimalsAndBackAgain)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    const std::int32_t inches = ZENTVQSetting::getCounterpartUnit(1, 8);
    // Without a different unit in domain 1 the switch would change nothing and the checks below
    // would prove nothing.
    ASSERT_NE(inches, 8);
    m_host.setUnitDomain(1);
    EXPECT_EQ(length.getUnit(), inches);
    EXPECT_EQ(length.getTextUnit(), inches);
    EXPECT_EQ(length.getDecimals(), 3);
    EXPECT_EQ(length.getStep().getType(), ZENTValue::typeDouble);
    // 0.1 mm is 0.0039 in the new unit, which is rounded to the step 0.005. The two further
    // decimals are needed to show a step of that size.
    EXPECT_NEAR(length.getStep().getDouble(), 0.005, 1e-12);
    EXPECT_NEAR(length.getMaximum().getDouble(), 10.0, 1e-9);
    EXPECT_EQ(text(length).rfind("1.000", 0), 0u) << text(length);

    m_host.setUnitDomain(0);
    EXPECT_EQ(length.getUnit(), 8);
    EXPECT_EQ(length.getDecimals(), 1);
    // The way back starts from the rounded 0.005, not from the original 0.1, so unit and decimals
    // return but the step ends up twice as large.
    EXPECT_NEAR(length.getStep().getDouble(), 0.2, 1e-12) << "0.127 is nearest to 0.2 of 1, 0.2 and 0.5";
}

TEST_F(ZENTVQTextDialArrowsSuggester, BindingAgainToTheSameUnitAndIndexChangesNothing)
{
    ::ZENTVQTextDialArrowsSuggester& length = open(lengthIndex, 8, ZENTValue(0.1));
    // Stores a new maximum of 100 behind the control's back; the limits lie 10 and 20 indices
    // above the value. The control must go on using 254, because binding to what it is already
    // bound to returns without reading them.
    m_state.store(ZENTVQSetting(instance, lengthIndex, 8, 25.4), ZENTVQSetting(instance, lengthIndex + 10, 8, 0.0),
        ZENTVQSetting(instance, lengthIndex + 20, 8, 100.0));
    length.bind(8, lengthIndex, true);
    EXPECT_DOUBLE_EQ(length.getMaximum().getDouble(), 254.0) << "not even the range";
    EXPECT_EQ(length.getDecimals(), 1);
    EXPECT_DOUBLE_EQ(length.getStep().getDouble(), 0.1);
    // Another index in the same unit keeps step and decimals too.
    length.bind(8, offsetIndex, true);
    EXPECT_EQ(length.getDecimals(), 1);
    EXPECT_DOUBLE_EQ(length.getStep().getDouble(), 0.1);
    // A new index does read its range: the offset's maximum of 1 replaces 254.
    EXPECT_DOUBLE_EQ(length.getMaximum().getDouble(), 1.0);
}

TEST_F(ZENTVQTextDialArrowsSuggester, ValuesOfTypesItCannotShowOrReadThrow)
{
    ::ZENTVQTextDialArrowsSuggester& count = open(countIndex, 1, ZENTValue(std::int32_t(1)));
    // The dial is bound to a whole number, and a float is a type it has no way to show.
    EXPECT_ZENT_THROW(count.showValue(ZENTVQValue(1.5f)), ZENTExceptionVQTextDialArrowsSuggesterInvalidSettingType);
    ::ZENTVQTextDialArrowsSuggester& toggle = open(toggleIndex, 1, ZENTValue(true));
    // onText is called directly, so the exception reaches the test without passing through the
    // box's signal. The setting is a flag, and text is not converted to one.
    EXPECT_ZENT_THROW(
        toggle.onText(ZENTString(u"1")), ZENTExceptionVQTextDialArrowsSuggesterUnsupportedTypeStringConversion);
    ::ZENTVQTextDialArrowsSuggester& choice = open(choiceIndex, 1, ZENTValue(std::uint32_t(1)));
    choice.setStrings(listOf({ u"a", u"b" }));
    // A signed value cannot pick an entry from the list, even though 1 would be a valid place in
    // it.
    EXPECT_ZENT_THROW(choice.showText(ZENTVQSetting(instance, countIndex, 1, std::int32_t(1))),
        ZENTExceptionVQTextDialArrowsSuggesterStringMappingRequiresValidUnsignedLongValue);
}

} // namespace

} // namespace WINVQ_TEST_FILE
