/*
 * Checks that an entry written while a ConstructionScope is alive is dropped, and that one written
 * after the scope's block ends is captured with its % sequences unexpanded.
 */
#include "ZENTLogEntryCapture.h"
#include "ZENTLogHook.h"

#include <gtest/gtest.h>

namespace {

TEST(ZENTLogEntryHook, EntriesMadeWhileTheLogIsBuiltNeverReachTheHook)
{
    ZENTLogEntryCapture capture;
    {
        ZENTLogHook::ConstructionScope building;
        ZENTLogEntryHook::write(6, u"during construction %s\n");
    }
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    ZENTLogEntryHook::write(3, u"100% done %d\n");
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second, u"100% done %d\n");
}

} // namespace
