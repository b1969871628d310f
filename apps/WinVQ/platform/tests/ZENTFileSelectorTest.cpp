// The file selector's filter list and its errors: the filter text the
// dialog gets, lists of different lengths, dialog types other than load and
// save.
#include "FileSelectorTestHalf.h"

#include "ZENTTestThrow.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace headless = outside::win::headless;
using namespace FileSelectorTest;

namespace {

// The fixture has the name of the class under test and hides it in this namespace, so the tests
// write ::ZENTFileSelector for the product's class. The remembered filter indices are shared
// between selectors and are therefore cleared on both sides of each test.
class ZENTFileSelector : public ::testing::Test {
protected:
    void SetUp() override { forgetFilterIndices(); }
    void TearDown() override { forgetFilterIndices(); }

    // The filter text of the dialog that init makes.
    static std::string dialogFilterText(Selector& selector)
    {
        // The text can only be read from the record of a dialog that has run, so a scripted cancel
        // ends the dialog at once.
        selector.init();
        scriptCancel();
        selector.run();
        const auto records = headless::takeFileDialogRecords();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? std::string() : records[0].request.filterText;
    }
};

TEST_F(ZENTFileSelector, TheFilterTextPutsEachDescriptionBeforeItsMask)
{
    // Each entry adds its description, a bar, its mask and a bar, and one more bar closes the
    // text. An empty pair adds two bars, so "*.gat" with two empty pairs behind it is followed by
    // 1 + 2 + 2 + 1 = 6 bars, and an empty list leaves the closing bar alone.
    const struct {
        ZENTSequence<ZENTString> masks;
        ZENTSequence<ZENTString> descriptions;
        const char* text;
    } cases[] = {
        { texts({ "*.vq2", "*.csv" }), texts({ "Settings (*.vq2)", "CSV (*.csv)" }),
            "Settings (*.vq2)|*.vq2|CSV (*.csv)|*.csv||" },
        { texts({ "*.abcscan.tif; *.cscan.tif" }), texts({ "TIFF" }), "TIFF|*.abcscan.tif; *.cscan.tif||" },
        // Unused trailing entries stay in the text; the dialog's list ends there.
        { texts({ "*.gat", "", "" }), texts({ "Gates", "", "" }), "Gates|*.gat||||||" },
        { texts({}), texts({}), "|" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case is checked twice, first straight from the builder and then as the text that
        // reaches the dialog through init.
        EXPECT_EQ(narrow(ZENTFileSelectorMFCCore::buildFilterText(c.masks, c.descriptions)), c.text);
        Selector selector;
        selector.masks = c.masks;
        selector.descriptions = c.descriptions;
        EXPECT_EQ(dialogFilterText(selector), c.text);
    }
}

TEST_F(ZENTFileSelector, FilterListsOfDifferentLengthsThrowAndLeaveThePreviousLists)
{
    Selector selector;
    selector.setFilters(texts({ "*.vq2", "*.csv" }), texts({ "Settings (*.vq2)", "CSV (*.csv)" }));
    EXPECT_ZENT_THROW(selector.setFilters(texts({ "*.a", "*.b", "*.c" }), texts({ "A", "B" })),
        ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions);
    // Too few masks are refused just like too many: 1 against 2 here, 3 against 2 above.
    EXPECT_ZENT_THROW(selector.setFilters(texts({ "*.a" }), texts({ "A", "B" })),
        ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions);

    // The same in the preparation: init fails before a dialog is made.
    selector.masks = texts({ "*.a", "*.b", "*.c" });
    selector.descriptions = texts({ "A", "B" });
    EXPECT_ZENT_THROW(selector.init(), ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions);
    // As init has thrown, the selector holds no dialog, and run fails as if init had never been
    // called.
    EXPECT_ZENT_THROW(selector.run(), ZENTExceptionFileSelectorInitMustBeCalled);

    // A preparation that sets no filters shows the lists kept from before.
    struct KeepingHalf : TestHalf {
        // Sets no filters, so the dialog can only show what setFilters stored earlier.
        void init() override { ++initCalls; }
    };
    ZENTFileSelectorMFC<KeepingHalf> keeping;
    keeping.setFilters(texts({ "*.vq2", "*.csv" }), texts({ "Settings (*.vq2)", "CSV (*.csv)" }));
    // This refused call comes between the valid one and init, so the text checked at the end
    // proves that neither of its lists was taken over.
    EXPECT_ZENT_THROW(keeping.setFilters(texts({ "*.a", "*.b", "*.c" }), texts({ "A", "B" })),
        ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions);
    keeping.init();
    scriptCancel();
    keeping.run();
    const auto records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request.filterText, "Settings (*.vq2)|*.vq2|CSV (*.csv)|*.csv||");
}

TEST_F(ZENTFileSelector, ADialogTypeOtherThanLoadOrSaveIsRefused)
{
    for (const std::uint32_t type : { 2u, 7u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(type);
        Selector selector;
        selector.setDialogType(type);
        // The setter takes any value and the getter returns it unchanged; the type is only checked
        // when it is used.
        EXPECT_EQ(selector.getDialogType(), type);
        // Before anything else: the preparation does not run, no dialog is made.
        EXPECT_ZENT_THROW(selector.init(), ZENTExceptionFileSelectorInvalidType);
        EXPECT_EQ(selector.initCalls, 0);
        EXPECT_ZENT_THROW(selector.run(), ZENTExceptionFileSelectorInitMustBeCalled);
        // The filter index calls check the type on their own and throw a different exception from
        // that of init.
        EXPECT_ZENT_THROW(selector.getFilterIndex(type), ZENTExceptionFileSelectorUnsupportedType);
        EXPECT_ZENT_THROW(selector.setFilterIndex(type, 1), ZENTExceptionFileSelectorUnsupportedType);
    }
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
}

TEST_F(ZENTFileSelector, TheRememberedFilterIndicesArePerDialogTypeAndShared)
{
    Selector first;
    Selector second;
    EXPECT_EQ(first.getFilterIndex(0), ::ZENTFileSelector::noFilterIndex);
    EXPECT_EQ(first.getFilterIndex(1), ::ZENTFileSelector::noFilterIndex);
    // Set through one selector and read through the other: the index for type 1 is common to both,
    // and type 0 stays without one.
    first.setFilterIndex(1, 2);
    EXPECT_EQ(second.getFilterIndex(1), 2u);
    EXPECT_EQ(second.getFilterIndex(0), ::ZENTFileSelector::noFilterIndex);
}

} // namespace

} // namespace WINVQ_TEST_FILE
