// The TCG and B-scan dialogs in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically. After New C-scan the TCG tab is pressed
// as a playing macro presses it, and the user clicks the custom mode and
// Add: the TCG sphere gains a point and the point controls come on. Then the
// B-scan tab and its view modes, clicked: pan and zoom are drawn disabled in
// the fitted view and enabled again in the manual one.
#include "ScriptedUserSupport.h"

#include "ZENTControl.h"
#include "ZENTVQBScanDialog.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQTCGDialog.h"
#include "ZENTVQTCGSphere.h"

#include "Display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

class WinVQProgramSphereDialogs : public SimulatedBoardProgramFixture {
protected:
    // The kind's tab pressed as a playing macro presses it; its sphere's
    // dialog once it is shown.
    template <typename Dialog> Dialog* showDialogOf(ZENTVQInstanceSphere& instance, std::uint32_t kind)
    {
        ZENTVQButtonSuggester* tab = instance.findSphereTab(kind);
        EXPECT_NE(tab, nullptr) << kind;
        ZENTVQSphere* sphere = instance.getSphere(kind, 0);
        if (tab == nullptr || sphere == nullptr) {
            return nullptr;
        }
        send(ZENTVQSetting(instance.getInstanceSphereIndex(), tab->getSettingIndex(), tab->getUnit(), true));
        Dialog* dialog = nullptr;
        pumpUntil([&] {
            dialog = dynamic_cast<Dialog*>(sphere->getControlDialog());
            return dialog != nullptr && dialog->getIsVisible();
        });
        pumpFor(std::chrono::milliseconds(300));
        if (dialog == nullptr || !dialog->getIsVisible()) {
            ADD_FAILURE() << "no dialog shown";
            for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
                ADD_FAILURE() << box.text;
            }
        }
        return dialog;
    }
    // A click at the middle of the control, and the messages it brings.
    void click(ZENTGizmo* gizmo)
    {
        ASSERT_NE(gizmo, nullptr);
        clickOn(gizmo);
        pumpFor(std::chrono::milliseconds(300));
    }
    static bool enabled(ZENTVQControlDialog& dialog, std::int32_t index)
    {
        auto* control = dynamic_cast<ZENTControl*>(dialog.findWidget(index));
        EXPECT_NE(control, nullptr) << index;
        return control != nullptr && !control->getIsDisabled();
    }
    static ZENTGizmo* option(ZENTVQControlDialog& dialog, std::int32_t index, std::uint32_t value)
    {
        auto* buttons = dynamic_cast<ZENTVQRadioButtonsSuggester*>(dialog.findSuggester(index));
        return buttons != nullptr ? buttons->getOption(value) : nullptr;
    }
    static void expectNoInternalError()
    {
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
    }
};

TEST_F(WinVQProgramSphereDialogs, TheTCGDialogSwitchedToCustomAddsAPoint)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    auto* dialog = showDialogOf<ZENTVQTCGDialog>(*instance, ZENTVQInstanceSphere::kindTCG);
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(0, stored(index, ZENTVQTCGDialog::applicationStateSettingIndex).getLong());
    // The TCG starts switched off: no point can be added.
    ASSERT_EQ(ZENTVQTCGDialog::modeOff, stored(index, ZENTVQTCGDialog::activeStateSettingIndex).getUnsignedLong());
    EXPECT_FALSE(enabled(*dialog, ZENTVQTCGDialog::addPointSettingIndex));
    EXPECT_FALSE(enabled(*dialog, ZENTVQTCGDialog::triggerPointSettingIndex));
    EXPECT_TRUE(enabled(*dialog, ZENTVQTCGDialog::gainSettingIndex));

    click(option(*dialog, ZENTVQTCGDialog::activeStateSettingIndex, ZENTVQTCGDialog::modeCustom));
    ASSERT_EQ(ZENTVQTCGDialog::modeCustom, stored(index, ZENTVQTCGDialog::activeStateSettingIndex).getUnsignedLong());
    EXPECT_TRUE(enabled(*dialog, ZENTVQTCGDialog::addPointSettingIndex));
    EXPECT_TRUE(enabled(*dialog, ZENTVQTCGDialog::activeIndexSettingIndex));
    EXPECT_FALSE(enabled(*dialog, ZENTVQTCGDialog::logGradientSettingIndex));

    const std::uint32_t points = stored(index, ZENTVQTCGDialog::numberOfPointsSettingIndex).getUnsignedLong();
    click(dialog->findWidget(ZENTVQTCGDialog::addPointSettingIndex));
    EXPECT_EQ(points + 1, stored(index, ZENTVQTCGDialog::numberOfPointsSettingIndex).getUnsignedLong());
    // The point controls show the selected point's settings.
    const std::uint32_t selected = stored(index, ZENTVQTCGDialog::activeIndexSettingIndex).getUnsignedLong();
    const std::int32_t depth = ZENTVQTCGDialog::firstPointSettingIndex + 2 * static_cast<std::int32_t>(selected);
    EXPECT_TRUE(enabled(*dialog, depth));
    EXPECT_TRUE(enabled(*dialog, depth + 1));
    const std::string image = m_root + "/tcg-dialog.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the TCG dialog: " << image << std::endl;
    expectNoInternalError();

    closeProgram();
}

TEST_F(WinVQProgramSphereDialogs, TheBScanDialogsPanAndZoomAreDrawnEnabledInTheManualViewMode)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    auto* dialog = showDialogOf<ZENTVQBScanDialog>(*instance, ZENTVQInstanceSphere::kindBScan);
    ASSERT_NE(nullptr, dialog);
    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);

    click(option(*dialog, ZENTVQBScanDialog::viewModeSettingIndex, 0));
    ASSERT_EQ(0u, stored(index, ZENTVQBScanDialog::viewModeSettingIndex).getUnsignedLong());
    for (std::int32_t control : { ZENTVQBScanDialog::panUSettingIndex, ZENTVQBScanDialog::panVSettingIndex,
             ZENTVQBScanDialog::zoomSettingIndex, ZENTVQBScanDialog::aspectRatioSettingIndex }) {
        EXPECT_FALSE(enabled(*dialog, control)) << control;
    }
    const auto fitted = display->capture();
    ASSERT_TRUE(fitted.has_value());

    click(option(*dialog, ZENTVQBScanDialog::viewModeSettingIndex, ZENTVQBScanDialog::manualViewMode));
    ASSERT_EQ(
        ZENTVQBScanDialog::manualViewMode, stored(index, ZENTVQBScanDialog::viewModeSettingIndex).getUnsignedLong());
    const auto manual = display->capture();
    ASSERT_TRUE(manual.has_value());
    const std::string image = m_root + "/bscan-dialog.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the B-scan dialog in the manual view mode: " << image << std::endl;
    // Each of pan and zoom is enabled and drawn anew.
    for (std::int32_t control : { ZENTVQBScanDialog::panUSettingIndex, ZENTVQBScanDialog::panVSettingIndex,
             ZENTVQBScanDialog::zoomSettingIndex, ZENTVQBScanDialog::aspectRatioSettingIndex }) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(enabled(*dialog, control));
        ZENTGizmo* dial = dialog->findWidget(control);
        ASSERT_NE(dial, nullptr);
        const ZENTPoint2 origin = dial->getAbsolutePosition(ZENTPoint2(0, 0));
        const ZENTSize2 size = dial->getWindowSize();
        std::uint32_t changed = 0;
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(manual->height, origin.getY() + size.getdY());
             ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < std::min(manual->width, origin.getX() + size.getdX());
                 ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(manual->width) + std::size_t(x);
                changed += (manual->pixels[at] & 0xFFFFFFu) != (fitted->pixels[at] & 0xFFFFFFu) ? 1u : 0u;
            }
        }
        EXPECT_GT(changed, 0u);
    }
    expectNoInternalError();

    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
