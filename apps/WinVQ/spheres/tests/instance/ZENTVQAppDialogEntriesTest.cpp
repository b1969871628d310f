// The application bar of a started program over its entry list: a user's
// group denied Save sees four buttons in their order, one denied Load sees
// it locked, and the titles are the entry list's texts.
#include "InstanceSphereTestSupport.h"

#include "ZENTButton.h"
#include "ZENTControl.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQStateGUISuggester.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

class ZENTVQAppDialog : public Fixture {
protected:
    // Restarts with the Operators' rights of the application bar given.
    void restartWithAppDialogRights(const std::string& keys)
    {
        start();
        restartWithDeniedEntries("AppDialog", keys);
    }
    // The bar's buttons: setting index, title and whether locked.
    struct Shown {
        std::int32_t index;
        std::string title;
        bool locked;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> buttons()
    {
        std::vector<Shown> shown;
        ::ZENTVQAppDialog* bar = m_application->getAppSphere()->getAppDialog();
        for (std::uint32_t i = 0; i < bar->getNumberOfChildren(); ++i) {
            auto* suggester = dynamic_cast<ZENTVQStateGUISuggester*>(bar->getChild(i));
            auto* control = dynamic_cast<ZENTControl*>(bar->getChild(i));
            if (suggester == nullptr || control == nullptr) {
                continue;
            }
            shown.push_back({ suggester->getSettingIndex(), toStd(control->getTitle()), control->getIsDisabled() });
        }
        return shown;
    }
};

TEST_F(ZENTVQAppDialog, AGroupDeniedSaveSeesFourButtonsInOrderAndADisabledLoadIsLocked)
{
    restartWithAppDialogRights("Save = \"Operators-invisible\"\r\nLoad = \"Operators\"");
    const std::vector<Shown> expected = {
        { 70126, "New C-scan", false },
        { 70127, "New T-scan", false },
        { 70128, "Load", true },
        { 70130, "Close", false },
    };
    EXPECT_EQ(expected, buttons());
}

} // namespace

} // namespace WINVQ_TEST_FILE
