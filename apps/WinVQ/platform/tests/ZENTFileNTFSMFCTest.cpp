/*
 * Checks the codes returned for bad arguments when file access is granted, and that the file class
 * reports such a failure through the log alone.
 */
#include "ZENTFileNTFSMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTString.h"

#include <gtest/gtest.h>

namespace {

TEST(ZENTFileNTFSMFC, RefusesEmptyArgumentsAndUnknownAccounts)
{
    const ZENTString users("Users");
    EXPECT_EQ(ZENTFileNTFSMFC::grantAccess(ZENTString(""), users, 0x1F01FF), 87u);
    EXPECT_EQ(ZENTFileNTFSMFC::grantAccess(ZENTString("Z:\\tmp"), ZENTString(""), 0x1F01FF), 87u);
    EXPECT_EQ(ZENTFileNTFSMFC::grantAccess(ZENTString("Z:\\tmp"), users, 0), 87u);
    // The arguments are all filled in here, so the code differs from the 87 above: it is the
    // account name that cannot be resolved.
    EXPECT_EQ(ZENTFileNTFSMFC::grantAccess(ZENTString("Z:\\tmp"), ZENTString("Everyone"), 0x1F01FF), 1332u);
    // A path that names nothing (a share, a registry key, a missing file) fails.
    EXPECT_NE(ZENTFileNTFSMFC::grantAccess(ZENTString("\\\\server\\share\\file"), users, 0x1F01FF), 0u);
}

TEST(ZENTFileMFCGrantUsersAccess, AFailureIsOnlyLoggedAtLevel6)
{
    ZENTLogEntryCapture capture;
    // The path is empty, so the grant ends with 87, and that number must reappear in the text.
    ZENTFileMFC::grantUsersAccess(ZENTString(""));
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].first, 6u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second, u"Failed to set NTFS file access permissions, error code 87\n");
}

} // namespace
