// The edit box suggester on a real titled edit box: entries read by the
// type of the bound setting, texts for text settings, what the box shows
// after an accepted or refused entry and for committed values, and the
// types it refuses.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTEditBox.h"
#include "ZENTTestThrow.h"
#include "ZENTVQEditBoxSuggester.h"

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

class ZENTVQEditBoxSuggester : public SuggesterFixture {
protected:
    // A bound, created and shown box in the given mode, a child of the
    // dialog (which refreshes it and deletes it), connected to the
    // negotiator.
    ::ZENTVQEditBoxSuggester& open(std::int32_t settingIndex, std::int32_t unit, std::int32_t mode = 0)
    {
        auto* box = new ::ZENTVQEditBoxSuggester;
        m_host.addChild(box);
        box->setParent(&m_host);
        box->setLocation(ZENTPoint2(20, 20));
        box->setPosition(ZENTPoint2(20, 20));
        box->setWindowSize(ZENTSize2(160, 48));
        box->setSize(ZENTSize2(160, 48));
        box->setMode(mode);
        box->setDecimals(1);
        bindTo(*box, settingIndex, unit);
        box->create();
        box->setIsVisible(true);
        connect(*box);
        pumpUntilIdle();
        return *box;
    }
    // An entry confirmed in the value box.
    static void enter(::ZENTVQEditBoxSuggester& box, const char16_t* text)
    {
        box.getEditBox()->setText(ZENTString(text), true);
    }
    static std::string shown(::ZENTVQEditBoxSuggester& box) { return utf8(box.getEditBox()->getText()); }
};

TEST_F(ZENTVQEditBoxSuggester, NumbersAreReadByTheTypeOfTheSettingInTheBoxsUnit)
{
    struct Case {
        std::int32_t index;
        std::int32_t unit;
        const char16_t* entry;
        ZENTValue expected;
    };
    const Case cases[] = {
        { lengthIndex, 8, u"12.5 mm", ZENTValue(12.5) },
        // The box's unit, or the same unit with another prefix, is read.
        { lengthIndex, 8, u"0.15cm", ZENTValue(1.5) },
        { lengthIndex, 8, u"1500 um", ZENTValue(1.5) },
        { lengthIndex, 8, u"-3 mm", ZENTValue(-3.0) },
        { lengthIndex, 7, u"1500mm", ZENTValue(1.5) },
        { lengthIndex, 7, u"0.5", ZENTValue(0.5) },
        { countIndex, 1, u"12.7", ZENTValue(std::int32_t(12)) },
        { choiceIndex, 1, u"-3", ZENTValue(std::uint32_t(0)) },
        { countIndex, 1, u"-99999999999", ZENTValue(std::int32_t(INT32_MIN)) },
        // Beyond the type's range: its nearest end, for the limits to take.
        { wideIndex, 1, u"4294967295", ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { wideIndex, 1, u"99999999999", ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { wideIndex, 1, u"-99999999999", ZENTValue(std::uint32_t(0)) },
    };
    for (const Case& c : cases) {
        ::ZENTVQEditBoxSuggester& box = open(c.index, c.unit);
        m_asked.clear();
        enter(box, c.entry);
        ASSERT_EQ(m_asked.size(), 1u) << utf8(ZENTString(c.entry));
        EXPECT_EQ(m_asked[0].getSettingIndex(), c.index);
        EXPECT_EQ(m_asked[0].getType(), c.expected.getType()) << utf8(ZENTString(c.entry));
        EXPECT_TRUE(ZENTValue(m_asked[0]) == c.expected) << utf8(ZENTString(c.entry));
    }
    // The last entry of each is stored: 0.5 m in millimetres, the lowest
    // count.
    EXPECT_EQ(stored(lengthIndex).getDouble(), 500.0);
    EXPECT_EQ(stored(countIndex).getLong(), INT32_MIN);
}

// Not a number of the box (no infinity and no NaN either): nothing is
// suggested, and the box shows the committed value again.
TEST_F(ZENTVQEditBoxSuggester, AnEntryThatIsNotANumberOfTheBoxLeavesTheSetting)
{
    struct Case {
        std::int32_t index;
        std::int32_t unit;
        const char16_t* entry;
    };
    const Case cases[] = {
        { countIndex, 1, u"abc" },
        { countIndex, 1, u"x9y" },
        { countIndex, 1, u"9y" },
        { choiceIndex, 1, u"2 of 3x" },
        { lengthIndex, 8, u"0.5kHz" },
        { lengthIndex, 8, u"nan" },
        { lengthIndex, 8, u"inf mm" },
        { lengthIndex, 8, u"-" },
    };
    ASSERT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 4.0)));
    ASSERT_TRUE(commit(ZENTVQSetting(instance, countIndex, 1, std::int32_t(7))));
    for (const Case& c : cases) {
        ::ZENTVQEditBoxSuggester& box = open(c.index, c.unit);
        const ZENTVQSetting before = stored(c.index);
        ZENTString committed;
        before.convert(c.unit, false).toString(committed, 1);
        m_asked.clear();
        box.getEditBox()->setText(ZENTString(u"99"), false);
        enter(box, c.entry);
        EXPECT_TRUE(m_asked.empty()) << utf8(ZENTString(c.entry));
        EXPECT_TRUE(static_cast<const ZENTValue&>(stored(c.index)) == static_cast<const ZENTValue&>(before))
            << utf8(ZENTString(c.entry));
        EXPECT_EQ(shown(box), utf8(committed)) << utf8(ZENTString(c.entry));
    }
}

// Whole millimetres shown in inches keep telling a millimetre apart: two
// decimals more, and back again.
TEST_F(ZENTVQEditBoxSuggester, AnImperialBoxShowsAsManyDecimalsAsTellItsValue)
{
    ::ZENTVQEditBoxSuggester& box = open(lengthIndex, 8);
    box.setDecimals(0);
    ASSERT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 6.0)));
    EXPECT_EQ(shown(box), "6mm");
    box.bind(41, lengthIndex, true);
    box.refreshValue();
    EXPECT_EQ(shown(box), "0.24in");
    enter(box, u"0.8");
    EXPECT_DOUBLE_EQ(stored(lengthIndex).getDouble(), 0.8 * 25.4);
    EXPECT_EQ(shown(box), "0.80in");
    box.bind(8, lengthIndex, true);
    box.refreshValue();
    EXPECT_EQ(shown(box), "20mm");
}

TEST_F(ZENTVQEditBoxSuggester, TheBoxShowsTheAcceptedValueOrTheCommittedOne)
{
    ::ZENTVQEditBoxSuggester& box = open(lengthIndex, 8);
    enter(box, u"12.46mm");
    EXPECT_EQ(stored(lengthIndex).getDouble(), 12.46);
    EXPECT_EQ(shown(box).rfind("12.5", 0), 0u) << shown(box);
    EXPECT_EQ(macroLines("Length", "12.4600000000mm"), 1) << newLog();

    m_accept = false;
    enter(box, u"30");
    EXPECT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(stored(lengthIndex).getDouble(), 12.46);
    EXPECT_EQ(shown(box).rfind("12.5", 0), 0u) << "the committed value again: " << shown(box);
}

TEST_F(ZENTVQEditBoxSuggester, EmptyNumberEntriesAndBoxesSetByCodeOrDisabledSuggestNothing)
{
    ::ZENTVQEditBoxSuggester& box = open(lengthIndex, 8);
    // An emptied number box shows its value again.
    box.getEditBox()->setText(ZENTString(u"99"), false);
    enter(box, u"");
    EXPECT_EQ(shown(box).rfind("25.4", 0), 0u) << shown(box);
    box.showValue(ZENTVQValue(3.0));
    EXPECT_EQ(shown(box).rfind("3.0", 0), 0u) << shown(box);
    box.setIsDisabled(true);
    enter(box, u"7");
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(ZENTVQEditBoxSuggester, ATextEntryIsSuggestedWholeOnceAndOutlivesTheEntry)
{
    ::ZENTVQEditBoxSuggester& box = open(textIndex, 1, 1);
    enter(box, u"Probe 7A mm");
    ASSERT_EQ(m_asked.size(), 1u) << "one suggestion, no second one without the text";
    ASSERT_EQ(m_asked[0].getKind(), ZENTVQValue::kindText);
    ASSERT_NE(m_asked[0].getText(), nullptr);
    EXPECT_EQ(utf8(*m_asked[0].getText()), "Probe 7A mm");
    EXPECT_EQ(macroLines("Text", "Probe 7A mm"), 1) << newLog();

    // The box's own text goes; the committed setting still refers to the
    // entered text.
    box.getEditBox()->setText(ZENTString(u"something else"), false);
    const ZENTVQSetting committed = stored(textIndex);
    ASSERT_NE(committed.getText(), nullptr);
    EXPECT_EQ(utf8(*committed.getText()), "Probe 7A mm");
}

// A box built in the number mode for a text setting (the dialogs build
// their boxes so), and a text whose limits are plain numbers, as a name's:
// the box takes every character, and any entry is suggested whole, an
// emptied box too.
TEST_F(ZENTVQEditBoxSuggester, ATextSettingTakesEveryEntryWhateverModeTheBoxWasBuiltIn)
{
    for (const std::int32_t index : { textIndex, nameIndex }) {
        ::ZENTVQEditBoxSuggester& box = open(index, 1, ZENTEditBox::modeNumeric);
        EXPECT_TRUE(box.getIsTextSetting());
        EXPECT_EQ(box.getEditBox()->getMode(), ZENTEditBox::modeText);
        for (const char16_t* entry : { u"abc", u"12", u"Weld map #2", u"" }) {
            m_asked.clear();
            expectNoException([&] { enter(box, entry); });
            ASSERT_EQ(m_asked.size(), 1u) << utf8(ZENTString(entry));
            ASSERT_EQ(m_asked[0].getKind(), ZENTVQValue::kindText);
            ASSERT_NE(m_asked[0].getText(), nullptr);
            EXPECT_EQ(utf8(*m_asked[0].getText()), utf8(ZENTString(entry)));
            EXPECT_EQ(shown(box), utf8(ZENTString(entry)));
        }
        // A refused text: the committed one shows again.
        enter(box, u"kept");
        m_accept = false;
        enter(box, u"refused");
        EXPECT_EQ(shown(box), "kept");
        m_accept = true;
    }
    // Characters typed in reach the box: the number mode would drop "#".
    ::ZENTVQEditBoxSuggester& box = open(nameIndex, 1, ZENTEditBox::modeNumeric);
    box.getEditBox()->setFocus();
    pumpUntilIdle();
    outside::display::headless::injectText("#1 weld");
    pumpUntilIdle();
    EXPECT_EQ(shown(box), "#1 weld");
    // A number box stays a number box.
    EXPECT_FALSE(open(lengthIndex, 8).getIsTextSetting());
    EXPECT_EQ(open(lengthIndex, 8).getEditBox()->getMode(), ZENTEditBox::modeNumeric);
}

TEST_F(ZENTVQEditBoxSuggester, ACommittedTextIsShownAndANullTextLeavesTheBoxAlone)
{
    ::ZENTVQEditBoxSuggester& box = open(textIndex, 1, 1);
    const ZENTString text(u"Weld seam");
    EXPECT_TRUE(commit(ZENTVQSetting(instance, textIndex, 1, &text)));
    EXPECT_EQ(shown(box), "Weld seam");
    const ZENTString* none = nullptr;
    EXPECT_TRUE(commit(ZENTVQSetting(instance, textIndex, 1, none)));
    EXPECT_EQ(shown(box), "Weld seam");
}

TEST_F(ZENTVQEditBoxSuggester, TypesItCannotReadOrShowThrow)
{
    // Text typed for a number, a number for a text, an unknown mode.
    ::ZENTVQEditBoxSuggester& textForNumber = open(lengthIndex, 8, 1);
    EXPECT_ZENT_THROW(
        textForNumber.onText(ZENTString(u"abc")), ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion);
    ::ZENTVQEditBoxSuggester& otherMode = open(lengthIndex, 8, 0);
    otherMode.getEditBox()->setMode(2);
    EXPECT_ZENT_THROW(
        otherMode.onText(ZENTString(u"12")), ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion);
    EXPECT_TRUE(m_asked.empty());

    ::ZENTVQEditBoxSuggester& count = open(countIndex, 1);
    EXPECT_ZENT_THROW(count.showValue(ZENTVQValue(1.5f)), ZENTExceptionVQEditBoxSuggesterInvalidSettingType);
    EXPECT_ZENT_THROW(
        count.showValue(ZENTVQValue(std::uint64_t(5))), ZENTExceptionVQEditBoxSuggesterInvalidSettingType);
}

// A box bound to a signed setting shows its committed values either side of
// zero, whether a commit or a refresh brings them; showing suggests nothing.
TEST_F(ZENTVQEditBoxSuggester, ASignedSettingIsShownEitherSideOfZero)
{
    ::ZENTVQEditBoxSuggester& count = open(countIndex, 1);
    struct Case {
        std::int32_t committed;
        const char* expected;
    };
    for (const Case& c : { Case { -4, "-4" }, Case { 6, "6" }, Case { -2147483647 - 1, "-2147483648" } }) {
        expectNoException([&] { EXPECT_TRUE(commit(ZENTVQSetting(instance, countIndex, 1, c.committed))); });
        EXPECT_EQ(shown(count), c.expected);
        count.getEditBox()->setText(ZENTString(u"x"), false);
        expectNoException([&count] { count.refreshValue(); });
        EXPECT_EQ(shown(count), c.expected);
    }
    expectNoException([&count] { count.showValue(ZENTVQValue(std::int32_t(-7))); });
    EXPECT_EQ(shown(count), "-7");
    EXPECT_EQ(m_asked.size(), 3u) << "only the three commits were suggested";
    EXPECT_EQ(stored(countIndex).getLong(), -2147483647 - 1);
}

TEST_F(ZENTVQEditBoxSuggester, CreateChecksTheBinding)
{
    ::ZENTVQEditBoxSuggester box;
    box.setParent(&m_host);
    box.setWindowSize(ZENTSize2(160, 48));
    box.setSize(ZENTSize2(160, 48));
    box.bind(8, lengthIndex, false);
    EXPECT_ZENT_THROW(box.create(), ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation);
    box.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
