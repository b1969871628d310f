// The whole program started twice in one process, one run after the other,
// as the in-process tests of one test program do: the application started
// on the headless display and one simulated board, a New C-scan opened and
// its Colour Map tab shown, so that the colour bar draws the C-scan view's
// colour table; then the program ended, the first time with the scan still
// open, and started again. The second program's colour bar draws the table
// of its own C-scan view, never one the first program's views freed.
#include "ScriptedUserSupport.h"

#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLUTColourBarControl.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::uint32_t keyF6 = 0x75;

class WinVQProgramStartedTwice : public SimulatedBoardProgramFixture {
protected:
    // The program started, a New C-scan opened and its Colour Map tab
    // shown: the table the colour bar shows once it is a C-scan view's, or
    // null when the program, the scan or that table did not come.
    const ZENTVQBoundedColourLUT* startWithTheColourBarShown()
    {
        Instance* instance = openNewCScan();
        if (instance == nullptr) {
            return nullptr;
        }
        instance->handleFunctionKey(keyF6, 1, 0, 0);
        auto* colourMap = dynamic_cast<ZENTVQColourMapSphere*>(instance->getSphere(Instance::kindColourMap, 0));
        if (colourMap == nullptr || colourMap->getColourBarControl() == nullptr) {
            return nullptr;
        }
        ZENTVQColourMapBarRectangleRenderObject* bar
            = colourMap->getColourBarControl()->getArbitrator()->getRectangle();
        auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(instance->getSphere(Instance::kindCScan, 0));
        if (cScan == nullptr) {
            return nullptr;
        }
        // Whether one of this program's C-scan views draws with the table
        // the bar shows.
        const auto shownTableIsAViews = [&] {
            const ZENTVQBoundedColourLUT* shown = bar->getColourTable();
            for (std::uint32_t view = 0; shown != nullptr && view < cScan->getNumberOfViews(); ++view) {
                ZENTVQCScanControl* control = cScan->getCScanControl(view);
                if (control != nullptr && control->getColourLUT() == shown) {
                    return true;
                }
            }
            return false;
        };
        if (!pumpUntil(shownTableIsAViews)) {
            ADD_FAILURE() << "the colour bar shows " << bar->getColourTable() << ", no C-scan view's table";
            return nullptr;
        }
        return bar->getColourTable();
    }
    // The program ended as it ends in-process: the application deleted
    // (the scan still open when asked), then the messages it left freed.
    void endProgram(bool closeTheScanFirst)
    {
        if (closeTheScanFirst) {
            removeOpenInstances();
        }
        m_application.reset();
        WinVQProgram::discardApplicationMessages();
        outside::win::headless::takeMessageBoxRecords();
    }
};

} // namespace

TEST_F(WinVQProgramStartedTwice, TheSecondProgramsColourBarShowsItsOwnViewsTable)
{
    const ZENTVQBoundedColourLUT* first = startWithTheColourBarShown();
    ASSERT_NE(nullptr, first);
    const std::weak_ptr<const ZENTVQBoundedColourLUT> firstTable = first->weak_from_this();
    endProgram(false);
    // Nothing of the first program keeps its tables: the bar let go of its
    // table with the rest.
    EXPECT_TRUE(firstTable.expired());

    const ZENTVQBoundedColourLUT* second = startWithTheColourBarShown();
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(second->weak_from_this().expired());
    endProgram(true);
}

} // namespace WINVQ_TEST_FILE
