// The colour-map editor linked to a B-scan view: the view's colour-map
// slot is the B-scan's own (scan type 0), not one of the T-scan slots.
#include "BScanViewTestSupport.h"

#include "ZENTVQCMapEditControl.h"
#include "ZENTVQColourMapParameter.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

using ZENTVQCMapEditControlBScan = BScanViewFixture;

TEST_F(ZENTVQCMapEditControlBScan, ABScanViewReadsTheBScanSlotOfTheColourMapBlock)
{
    ::ZENTVQBScanControl* view = addBScanView(200, 100);
    ::ZENTVQCMapEditControl editor;
    editor.setColourMappedScanControl(view);
    ZENTVQColourMapParameter parameter;
    parameter.setCScanParameter(view->getColourMapParameter());
    parameter.setScanType(ZENTVQColourMapParameter::scanTypeBScan);
    const auto expected = std::int32_t(68062 + 6 * parameter.getIndex(false));
    EXPECT_EQ(editor.getColourMapSettingIndex(), expected);
    // The B-scan's slots are the first 32 groups; the T-scan's start at 64.
    EXPECT_LT(expected, 68062 + 6 * 32);
    EXPECT_EQ(expected, 68062);
    editor.setColourMappedScanControl(nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
