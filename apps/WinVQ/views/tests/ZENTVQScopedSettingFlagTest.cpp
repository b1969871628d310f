// The yes/no setting posted true for a scope and false when it is left.

#include "CScanViewTestSupport.h"

#include "ZENTVQScopedSettingFlag.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

// CScan.WaitCursorState.
constexpr std::int32_t waitCursorState = 9934;

// The fixture has the same name as the class under test, so the tests write the latter with a
// leading "::".
class ZENTVQScopedSettingFlag : public CScanViewFixture {
protected:
    // Pumping takes the messages out of the queue, so each call returns just what was posted since
    // the last one, in order.
    std::vector<std::pair<std::int32_t, bool>> postedFlags()
    {
        std::vector<std::pair<std::int32_t, bool>> flags;
        for (const ZENTVQSetting& setting : settingsOf(pumpMessages())) {
            EXPECT_EQ(setting.getInstanceIndex(), instance);
            EXPECT_EQ(setting.getUnit(), 28);
            flags.emplace_back(setting.getSettingIndex(), setting.getBool());
        }
        return flags;
    }
};

TEST_F(ZENTVQScopedSettingFlag, PostsTrueAtTheStartAndFalseAtTheEnd)
{
    {
        ::ZENTVQScopedSettingFlag flag(waitCursorState, instance);
        EXPECT_EQ(flag.getSettingIndex(), waitCursorState);
        // Reading inside the scope shows that true is posted on construction. It also empties the
        // queue, so the later check sees false alone.
        EXPECT_EQ(postedFlags(), (std::vector<std::pair<std::int32_t, bool>> { { waitCursorState, true } }));
    }
    EXPECT_EQ(postedFlags(), (std::vector<std::pair<std::int32_t, bool>> { { waitCursorState, false } }));
}

TEST_F(ZENTVQScopedSettingFlag, AScopeLeftByAnExceptionStillPostsFalse)
{
    // The flag's destructor runs while the exception unwinds the scope. Nothing is pumped in
    // between, so both posts are found together, true first.
    EXPECT_THROW(
        {
            ::ZENTVQScopedSettingFlag flag(waitCursorState, instance);
            throw std::runtime_error("building failed");
        },
        std::runtime_error);
    EXPECT_EQ(postedFlags(),
        (std::vector<std::pair<std::int32_t, bool>> { { waitCursorState, true }, { waitCursorState, false } }));
}

} // namespace

} // namespace WINVQ_TEST_FILE
