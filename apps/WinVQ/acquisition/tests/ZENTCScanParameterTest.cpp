// Which gate value an image holds, and the names of the gates and metrics.
#include "ZENTCScanParameter.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTINIFile.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a name into a standard string, so that it is compared with a literal by content.
std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

} // namespace

TEST(ZENTCScanParameter, FieldsAndDefaults)
{
    // Gate 0 is a real gate, the interface, so an unset parameter shows by its metric and relative
    // flag of -1 and not by its gates. The flag is therefore a number with three states.
    const ZENTCScanParameter unset;
    EXPECT_EQ(unset.getGate(), 0);
    EXPECT_EQ(unset.getReferenceGate(), 0);
    EXPECT_EQ(unset.getMetric(), -1);
    EXPECT_EQ(unset.getIsRelative(), -1);

    // (gate, metric, reference gate, relative flag)
    ZENTCScanParameter parameter(3, 1, 2, 1);
    EXPECT_EQ(parameter.getGate(), 3);
    EXPECT_EQ(parameter.getMetric(), 1);
    EXPECT_EQ(parameter.getReferenceGate(), 2);
    EXPECT_EQ(parameter.getIsRelative(), 1);
    parameter.set(7, 0, 5, 0);
    EXPECT_EQ(parameter, ZENTCScanParameter(7, 0, 5, 0));
}

TEST(ZENTCScanParameter, SetRelativeToGate)
{
    ZENTCScanParameter parameter(2, 1, 4, 1);
    // noGate only clears the relative flag; the old reference gate 4 stays stored, so it means
    // something only while the flag is 1.
    parameter.setRelativeToGate(ZENTCScanParameter::noGate);
    EXPECT_EQ(parameter.getIsRelative(), 0);
    EXPECT_EQ(parameter.getReferenceGate(), 4);
    parameter.setRelativeToGate(3);
    EXPECT_EQ(parameter.getIsRelative(), 1);
    EXPECT_EQ(parameter.getReferenceGate(), 3);
    // Gate 0 is stored like any other reference gate.
    parameter.setRelativeToGate(0);
    EXPECT_EQ(parameter.getReferenceGate(), 0);
}

TEST(ZENTCScanParameter, Comparisons)
{
    const ZENTCScanParameter base(2, 1, 4, 1);
    struct Case {
        ZENTCScanParameter other;
        bool equal;
        bool equalIgnoringReference;
    };
    // One field differs from the base in each case after the first. Only the case with another
    // reference gate, 5 for 4, is equal when that gate is ignored; a differing relative flag still
    // counts.
    const Case cases[] = {
        { ZENTCScanParameter(2, 1, 4, 1), true, true },
        { ZENTCScanParameter(2, 1, 5, 1), false, true },
        { ZENTCScanParameter(3, 1, 4, 1), false, false },
        { ZENTCScanParameter(2, 0, 4, 1), false, false },
        { ZENTCScanParameter(2, 1, 4, 0), false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
        EXPECT_EQ(base.equalsIgnoringReferenceGate(c.other), c.equalIgnoringReference);
    }
}

TEST(ZENTCScanParameter, GateAndMetricNamesComeFromTheSystemINIFile)
{
    // The position in the list is the gate number: the interface is 0, followed by gates 1 to 7.
    // Metrics work alike, with amplitude 0 and time of flight 1.
    const ZENTSequence<ZENTString> gates = ZENTCScanParameter::getGateNames();
    ASSERT_EQ(gates.getSize(), 8u);
    EXPECT_EQ(text(gates.getAt(0)), u"Interface");
    EXPECT_EQ(text(gates.getAt(1)), u"Gate 1");
    EXPECT_EQ(text(gates.getAt(7)), u"Gate 7");
    const ZENTSequence<ZENTString> metrics = ZENTCScanParameter::getMetricNames();
    ASSERT_EQ(metrics.getSize(), 2u);
    EXPECT_EQ(text(metrics.getAt(0)), u"Amplitude");
    EXPECT_EQ(text(metrics.getAt(1)), u"Time of flight");
}

class ZENTCScanParameterNames : public ZENTTempFolderTest {
protected:
    void TearDown() override
    {
        // The system INI file is one shared instance, so a test's own file must be removed and the
        // fixture's put back before other tests read names.
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
    }

    void useSystemINI(const std::string& bytes)
    {
        writeFile("system.ini", bytes);
        // The old instance has to go before getInstance is called, so that nothing of the earlier
        // file is left in the one loaded here.
        WinVQTest::removeSystemINI();
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(drivePath("system.ini")));
        file->setIsReadOnly(true);
        // A failed load leaves only this helper, not the test that called it.
        ASSERT_TRUE(file->load());
    }
};

TEST_F(ZENTCScanParameterNames, FollowTheLanguageAndNeedEveryKey)
{
    // The language is the start of the section name: German leads to GermanCScanParameterText.
    // Gate7 is left out on purpose, so the metrics can be read while the gate names throw and give
    // no shortened list.
    useSystemINI("[Language]\nLanguage = German\n"
                 "[GermanCScanParameterText]\nInterface = Eintritt\nGate1 = \"Blende 1\"\nGate2 = B2\nGate3 = B3\n"
                 "Gate4 = B4\nGate5 = B5\nGate6 = B6\nAmp = \"Amplitude\"\nTof = Laufzeit\n");
    EXPECT_EQ(text(ZENTCScanParameter::getMetricNames().getAt(1)), u"Laufzeit");
    EXPECT_ZENT_THROW(ZENTCScanParameter::getGateNames(), ZENTExceptionINIFileMissingKey);

    // English asks for a section this file does not have, so the failure is a missing section and
    // not a missing key, and no other language steps in.
    useSystemINI("[Language]\nLanguage = English\n");
    EXPECT_ZENT_THROW(ZENTCScanParameter::getMetricNames(), ZENTExceptionINIFileMissingSection);
}
