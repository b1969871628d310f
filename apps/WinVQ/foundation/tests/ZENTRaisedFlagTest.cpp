// The scoped flag: raised inside, put back after, also when the scope is
// left by an exception, and left raised for an outer scope.
#include "ZENTRaisedFlag.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ZENTRaisedFlag, RaisesForTheScopeAndLowersAfter)
{
    bool flag = false;
    {
        ZENTRaisedFlag raised(flag);
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
}

TEST(ZENTRaisedFlag, PutsTheFlagBackWhenTheScopeThrows)
{
    bool flag = false;
    try {
        ZENTRaisedFlag raised(flag);
        throw std::runtime_error("mediation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(flag);
}

TEST(ZENTRaisedFlag, AnInnerScopeLeavesTheOuterScopesFlagRaised)
{
    bool flag = false;
    {
        ZENTRaisedFlag outer(flag);
        {
            ZENTRaisedFlag inner(flag);
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
}
