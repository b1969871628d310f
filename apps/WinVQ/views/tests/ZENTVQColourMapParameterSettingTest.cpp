// The colour-map block setting of a parameter in its own view's state.
#include "ZENTVQColourMapParameter.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

TEST(ZENTVQColourMapParameter, BlockSettingOfTheViewsOwnState)
{
    ZENTVQColourMapParameter cScan;
    cScan.setGate(3);
    cScan.setMetric(1);
    cScan.setIsRelative(1);
    cScan.setScanType(ZENTVQColourMapParameter::scanTypeCScan);
    EXPECT_EQ(cScan.getStateSettingIndex(1), 3024u + 6u * 15u + 1u);

    ZENTVQColourMapParameter bScan;
    bScan.setGate(0);
    bScan.setMetric(0);
    bScan.setIsRelative(0);
    bScan.setScanType(ZENTVQColourMapParameter::scanTypeBScan);
    EXPECT_EQ(bScan.getStateSettingIndex(1), 2500u);

    // The C-scan parameter part alone moves the block, not the state.
    bScan.setCScanParameter(cScan);
    EXPECT_EQ(bScan.getScanType(), ZENTVQColourMapParameter::scanTypeBScan);
    EXPECT_EQ(bScan.getStateSettingIndex(0), 2499u + 6u * 15u);
    EXPECT_TRUE(bScan != cScan);
    bScan = cScan;
    EXPECT_TRUE(bScan == cScan);

    ZENTVQColourMapParameter unset;
    EXPECT_ZENT_THROW(unset.getStateSettingIndex(1), ZENTExceptionColourMapParameterScanTypeNotSet);
}
