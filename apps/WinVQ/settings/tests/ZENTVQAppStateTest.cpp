/*
 * Drives the App state through googletest: its build stamp, its settings from 70126 to 70138, its
 * version texts and the line it logs at start-up. The fixture holds one state that is constructed
 * but not initialised, so a test can look at it before init(), or call initInInstance1() to
 * register it in instance 1 first. The version text is empty until init() has run. Log tests that
 * need another level set the section before init(), and they call deleteLog() before they read the
 * file.
 */
#include "ZENTVQAppState.h"
#include "SettingsTestStates.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The suite's fixture, named as the class under test (so it lives in a
// namespace of its own): notices of the system log go to its file.
namespace logged {
namespace {

class ZENTVQAppState : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // A master state takes the process's colour-map library, which
        // names its default map from the fixture's system INI file: made
        // before that file is replaced by one holding only the log's lines.
        getProgrammableColourLUTFactory();
        // The start-up line is a notice, so the file must take that level here. A test that wants
        // the line suppressed replaces the section again before init().
        useSysLogSection("LogToFile = \"notice\"\nLogToDebugger = \"none\"");
    }

    // The state, initialised in the application instance.
    void initInInstance1()
    {
        // The index is set first because init() registers the state under it, and the tests look
        // it up through ZENTVQSetting(1).
        m_state.setInstanceSphereIndex(1);
        m_state.init();
    }
    const ZENTVQSetting& at(std::int32_t index) const { return m_state.getSetting(index); }

    ::ZENTVQAppState m_state;
};

TEST_F(ZENTVQAppState, TheBuildStampCountsSecondsFromTheYear2000)
{
    struct Case {
        const char* date;
        const char* time;
        std::uint32_t stamp;
    };
    // The expected values count each month as 31 days and each year as 372. For Sep 8 2010 that is
    // 10 x 372 + 8 x 31 + 8 = 3976 days, and 3976 x 86400 + 55523 seconds = 343581923. With empty
    // texts the month counts as the thirteenth and the year lies 2000 below the base: (-2000 x 372
    // + 12 x 31) x 86400 wraps modulo 2^32 to 175050240.
    const Case cases[] = {
        { "Sep  8 2010", "15:25:23", 343581923u },
        // January 2000: the day, hour, minute and second terms alone.
        { "Jan  1 2000", "00:00:00", 86400u },
        { "Jan 31 2000", "01:02:03", 31u * 86400u + 3723u },
        { "Dec 31 2099", "23:59:59", 3214166399u },
        // A month name that is none of the twelve counts as a thirteenth.
        { "Xyz 18 2010", "09:05:07", 355136707u },
        // Short texts: the missing fields count as 0 (year 0 wraps).
        { "", "", 175050240u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The leading :: is needed, because inside this namespace the plain name means the
        // fixture.
        EXPECT_EQ(::ZENTVQAppState::computeBuildStamp(c.date, c.time), c.stamp);
    }
}

TEST_F(ZENTVQAppState, TheBuildTextsHaveTheCompilersForm)
{
    const char* date = ::ZENTVQAppState::getBuildDate();
    const char* time = ::ZENTVQAppState::getBuildTime();
    // The lengths are asserted first so that time[2] and time[5] lie inside the text.
    ASSERT_EQ(std::strlen(date), 11u);
    ASSERT_EQ(std::strlen(time), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_EQ(::ZENTVQAppState::getBuildStamp(), ::ZENTVQAppState::computeBuildStamp(date, time));
}

TEST_F(ZENTVQAppState, DefinesItsOwnThirteenSettings)
{
    initInInstance1();
    struct Case {
        std::int32_t index;
        const char16_t* name;
        std::uint32_t type;
        std::int32_t unit;
    };
    // Twelve of the thirteen: 70136 is a text without numeric limits and is checked after the
    // loop.
    const Case cases[] = {
        { 70126, u"NewCScan", ZENTValue::typeBool, 28 },
        { 70127, u"NewTScan", ZENTValue::typeBool, 28 },
        { 70128, u"Load", ZENTValue::typeBool, 28 },
        { 70129, u"Save", ZENTValue::typeBool, 28 },
        { 70130, u"Close", ZENTValue::typeBool, 28 },
        { 70131, u"VersionId", ZENTValue::typeUnsigned, 1 },
        { 70132, u"VerMajor", ZENTValue::typeUnsigned, 1 },
        { 70133, u"VerBranch", ZENTValue::typeUnsigned, 1 },
        { 70134, u"VerMinor", ZENTValue::typeUnsigned, 1 },
        { 70135, u"Tarnelevt", ZENTValue::typeUnsigned, 36 },
        { 70137, u"Logon", ZENTValue::typeBool, 28 },
        { 70138, u"SgAlInPrg", ZENTValue::typeBool, 28 },
    };
    // Each value has its minimum 13 places on and its maximum 26 places on, so 70126 has them at
    // 70139 and 70152.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(at(c.index).getType(), c.type);
        EXPECT_EQ(at(c.index).getUnit(), c.unit);
        EXPECT_EQ(at(c.index).getInstanceIndex(), 1);
        // n = 13.
        EXPECT_EQ(at(c.index + 13).getSettingIndex(), c.index + 13);
        ZENTString name;
        EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(name, c.index)), c.name);
        if (c.type == ZENTValue::typeBool) {
            EXPECT_FALSE(at(c.index).getBool());
            EXPECT_TRUE(at(c.index + 26).getBool());
        } else {
            EXPECT_EQ(at(c.index + 13).getUnsignedLong(), 0u);
            EXPECT_EQ(at(c.index + 26).getUnsignedLong(), 4294967295u);
        }
    }
    EXPECT_EQ(at(70131).getUnsignedLong(), ::ZENTVQAppState::getBuildStamp());
    EXPECT_EQ(at(70132).getUnsignedLong(), 5u);
    EXPECT_EQ(at(70133).getUnsignedLong(), 1u);
    EXPECT_EQ(at(70134).getUnsignedLong(), 34u);
    EXPECT_EQ(at(70135).getUnsignedLong(), 0u);
    // The user name: a text reference, none yet.
    EXPECT_EQ(at(70136).getKind(), 1);
    EXPECT_EQ(at(70136).getText(), nullptr);
    EXPECT_EQ(at(70136).getUnit(), 1);
    ZENTString name;
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(name, 70136)), u"UsrName");
}

TEST_F(ZENTVQAppState, IsRegisteredInTheApplicationInstanceWithItsVersion)
{
    initInInstance1();
    EXPECT_TRUE(m_state.getIsRegistered());
    EXPECT_EQ(ZENTVQSetting(1).findStateByName(ZENTString("App")), &m_state);
    EXPECT_EQ(m_state.getSuggestAllFlagIndex(), 70138);
    EXPECT_EQ(text(m_state.getVersionString()), u"v5.1.34");
    ZENTString full;
    m_state.getFullVersionText(full);
    EXPECT_EQ(text(full), u"v5.1.34 revision 3722 **LOCALLY MODIFIED**");
}

TEST_F(ZENTVQAppState, AMastersVersionNamesReplaceTheShortOnes)
{
    initInInstance1();
    // The master goes into instance 2, yet its names show up through instance 1: names are kept by
    // index across the instances, and the state that names an index last wins.
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(2);
    master.init();
    ZENTString name;
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(name, 70132)), u"VersionMajor");
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(name, 70134)), u"VersionMinor");
    // The App state's own values stay.
    EXPECT_EQ(at(70134).getUnsignedLong(), 34u);
}

TEST_F(ZENTVQAppState, HasNoVersionTextBeforeItsInit)
{
    EXPECT_EQ(text(m_state.getVersionString()), u"");
    ZENTString full;
    m_state.getFullVersionText(full);
    // With an empty version the text begins with the blank that otherwise parts version and
    // revision.
    EXPECT_EQ(text(full), u" revision 3722 **LOCALLY MODIFIED**");
}

TEST_F(ZENTVQAppState, InitLogsTheVersionAndTheScreenSize)
{
    ZENTSize2 screen;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        // Read from the system instead of fixed, so that the test holds on any monitor.
        screen = info->getMonitorSize(0);
    }
    initInInstance1();
    deleteLog();
    const std::string line = "notice Running with version v5.1.34 revision 3722 **LOCALLY MODIFIED** screen res "
        + std::to_string(screen.getdX()) + "x" + std::to_string(screen.getdY()) + "\r\n";
    EXPECT_NE(readLog().find(line), std::string::npos) << readLog();
}

TEST_F(ZENTVQAppState, TheStartUpLineIsNotWrittenBelowLevelSix)
{
    // Replaces the notice level from SetUp(). This has to come before init(), which writes the
    // line.
    useSysLogSection("LogToFile = \"warning\"\nLogToDebugger = \"none\"");
    initInInstance1();
    deleteLog();
    EXPECT_EQ(readLog().find("Running with version"), std::string::npos);
}

} // namespace
} // namespace logged
