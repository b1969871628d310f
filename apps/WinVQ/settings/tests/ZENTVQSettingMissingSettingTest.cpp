// A setting that no registered state holds: the exception says which, and
// its line reaches the log once, however often it is looked for.
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

using ZENTVQSettingMissingSetting = ZENTSysLogTest;

TEST_F(ZENTVQSettingMissingSetting, EachMissingSettingIsLoggedOnceNotPerAttempt)
{
    // Numbers no catalogue uses, so that no other test has logged them.
    for (int attempt = 0; attempt < 50; ++attempt) {
        EXPECT_ZENT_THROW(ZENTVQSetting(1).getCurrentSetting(987654), ZENTExceptionVQSettingMissingSetting);
        EXPECT_ZENT_THROW(ZENTVQSetting(1).getCurrentSetting(987655), ZENTExceptionVQSettingMissingSetting);
    }
    // The text still says which setting every time.
    try {
        ZENTVQSetting(1).getCurrentSetting(987654);
    } catch (ZENTException* e) {
        const std::u16string text = e->getText();
        delete e;
        EXPECT_EQ(text, u"ZENTExceptionVQSettingMissingSetting: 987654: unknownState.undefined");
    }
    deleteLog();
    const std::string log = readLog();
    EXPECT_EQ(countOf(log, "ZENTExceptionVQSettingMissingSetting: 987654: unknownState.undefined"), 1u) << log;
    EXPECT_EQ(countOf(log, "ZENTExceptionVQSettingMissingSetting: 987655: unknownState.undefined"), 1u) << log;
}

} // namespace
