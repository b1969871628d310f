// The plain text dial on a real composite: dial moves suggested as signed
// settings and shown with one decimal or as a mapped string, refusals that
// change nothing, typed text that changes nothing, and what it refuses.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQTextDialSuggester.h"

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

class ZENTVQTextDialSuggester : public SuggesterFixture {
protected:
    // Bound as the control dialog's builder binds it, created and shown, a
    // child of the dialog (which deletes it), connected to the negotiator.
    ::ZENTVQTextDialSuggester& open(std::int32_t settingIndex, std::int32_t unit)
    {
        auto* dial = new ::ZENTVQTextDialSuggester;
        m_host.addChild(dial);
        dial->setParent(&m_host);
        dial->setLocation(ZENTPoint2(20, 20));
        dial->setPosition(ZENTPoint2(20, 20));
        dial->setWindowSize(ZENTSize2(96, 128));
        dial->setSize(ZENTSize2(96, 128));
        dial->setInstanceIndex(instance);
        dial->bindWithUnit(unit, settingIndex);
        dial->setState(&m_state);
        dial->refreshRange();
        dial->create();
        dial->setIsVisible(true);
        connect(*dial);
        pumpUntilIdle();
        return *dial;
    }
    static std::string text(::ZENTVQTextDialSuggester& dial) { return utf8(dial.getEditBox()->getText()); }
};

TEST_F(ZENTVQTextDialSuggester, ADialMoveSuggestsTheValueThereAndShowsIt)
{
    ::ZENTVQTextDialSuggester& count = open(countIndex, 1);
    EXPECT_FALSE(count.getIsLinked());
    EXPECT_EQ(count.getTextUnit(), 1);
    count.getDial()->setValue(ZENTDial::rangeMaximum, true);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].getType(), ZENTValue::typeLong);
    EXPECT_EQ(m_asked[0].getLong(), 10);
    EXPECT_EQ(stored(countIndex).getLong(), 10);
    EXPECT_EQ(text(count), "10");

    // Refused: the text stays, and so does the dial where it was turned.
    m_accept = false;
    count.getDial()->setValue(ZENTDial::rangeMaximum / 2, true);
    EXPECT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].getLong(), 5);
    EXPECT_EQ(text(count), "10");
    EXPECT_EQ(stored(countIndex).getLong(), 10);
}

TEST_F(ZENTVQTextDialSuggester, TypedTextChangesNothing)
{
    ::ZENTVQTextDialSuggester& count = open(countIndex, 1);
    count.getEditBox()->setText(ZENTString(u"7"), true);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(stored(countIndex).getLong(), 5);
}

TEST_F(ZENTVQTextDialSuggester, AStringListNamesTheSuggestedValue)
{
    ::ZENTVQTextDialSuggester& choice = open(choiceIndex, 1);
    ZENTSequence<ZENTString> list(0u);
    for (const char16_t* name : { u"Off", u"Low", u"Mid", u"High" }) {
        list.append(ZENTString(name));
    }
    choice.setStrings(list);
    EXPECT_TRUE(choice.getIsMapping());
    choice.getDial()->setValue(ZENTDial::rangeMaximum, true);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].getUnsignedLong(), 3u);
    EXPECT_EQ(text(choice), "High");

    choice.showValue(ZENTVQValue(std::uint32_t(1)));
    EXPECT_EQ(text(choice), "Low");
    EXPECT_EQ(choice.getDial()->getValue(), ZENTDial::rangeMaximum / 3);
    EXPECT_ZENT_THROW(choice.showValue(ZENTVQValue(std::uint32_t(4))),
        ZENTExceptionVQTextDialSuggesterStringMappingRequiresValidUnsignedLongValue);

    choice.setStrings(ZENTSequence<ZENTString>(0u));
    EXPECT_FALSE(choice.getIsMapping());
    choice.showValue(ZENTVQValue(std::uint32_t(2)));
    EXPECT_EQ(text(choice), "2");
}

TEST_F(ZENTVQTextDialSuggester, WhatItCannotSuggestOrShowThrows)
{
    // A length is no signed setting: its unit is refused.
    ::ZENTVQTextDialSuggester& length = open(lengthIndex, 8);
    EXPECT_ZENT_THROW(length.getDial()->setValue(100, true), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_TRUE(m_asked.empty());
    ::ZENTVQTextDialSuggester& count = open(countIndex, 1);
    EXPECT_ZENT_THROW(
        count.showValue(ZENTVQValue(std::int32_t(3))), ZENTExceptionVQTextDialSuggesterInvalidSettingType);
}

} // namespace

} // namespace WINVQ_TEST_FILE
