#pragma once

// What the tests of the composite value widgets and the switch share: their
// rows and their windows' rows in the tests' registry, a text dial with
// arrows completed as a setting-bound wrapper completes it (recording its
// key downs), the value-widget fixture with those rows, and a fixture on a
// screen of the test's size (the frame, the dialog and every gizmo made
// after the monitor is set, with a fresh font factory).

#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTKeyEvent.h"
#include "ZENTSwitch.h"
#include "ZENTSwitchMessageHandler.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTextDial.h"
#include "ZENTTextDialArrows.h"
#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandler.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTTitledEditBox.h"
#include "ZENTTitledEditBoxMessageHandler.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"

#include "MfcTypes.h"
#include "MfcWnd.h"
#include "PointerInput.h"
#include "WinDisplayInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WinVQCompositeTest {

inline void addCompositeRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTTextDial, ZENTTextDial>();
    registry.add<ZENTTextDialMessageHandler, ZENTTextDialMessageHandlerMFC>();
    registry.add<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>();
    registry.add<ZENTTitledEditBox, ZENTTitledEditBox>();
    registry.add<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>();
    registry.add<ZENTSwitch, ZENTSwitch>();
    registry.add<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>();
}

// The key downs reach it as they reach a wrapper: its own window's and
// every child's, before the child's own.
class RecordingTextDialArrows : public ZENTTextDialArrows {
public:
    struct KeyDown {
        const ZENTGizmo* gizmo;
        std::uint16_t key;
        bool gizmoHadFocus; // when the composite heard it
        bool operator==(const KeyDown&) const = default;
    };
    void keyDown(const ZENTKeyEvent& e) override
    {
        m_keyDowns.push_back({ e.getGizmo(), e.getKey(), e.getGizmo() != nullptr && e.getGizmo()->getHasFocus() });
    }
    std::vector<KeyDown> m_keyDowns;
};

// The window of a gizmo, as the platform's window class.
inline outside::mfc::CWnd* windowOf(ZENTGizmo& gizmo)
{
    return dynamic_cast<outside::mfc::CWnd*>(gizmo.getMessageHandler());
}

// Describes the tests' usual screen (one monitor of 1024 x 768) as it is
// constructed: listed before the fixture's other bases, it comes before the
// fixture's first gizmo, which reads the screen's size for every gizmo (the
// headless fixture sets the same screen again in SetUp).
class UsualScreenFirst {
public:
    UsualScreenFirst()
    {
        outside::win::DisplayDescription description;
        description.monitors = { outside::win::MonitorDescription { 1024, 768, 270, 203 } };
        description.captionHeight = 19;
        outside::win::setDisplayDescription(description);
        ZENTSystemInfoMFC::resetDisplayCaches();
    }
};

// What a control's window is: its portable handler name makes the window
// class, a control handler; the control, created hidden (but not shown) in
// the parent window, has a window of that class with the text, style and
// identifier.
template <typename Handler, typename Window>
void expectWindow(
    ZENTGizmo& control, outside::mfc::CWnd* parent, const char16_t* text, outside::mfc::DWORD style, int identifier)
{
    ZENTSmartPointer2<Handler> handler(createFromClassFactory<Handler>(globalClassFactory));
    EXPECT_NE(dynamic_cast<Window*>(handler.get()), nullptr);
    EXPECT_NE(dynamic_cast<ZENTControlMessageHandler*>(handler.get()), nullptr);
    auto* window = dynamic_cast<Window*>(control.getMessageHandler());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowText(), text);
    EXPECT_EQ(window->GetStyle(), style);
    EXPECT_EQ(window->GetParent(), parent);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(window->GetDlgCtrlID(), identifier);
}

// A created control in the parent, not shown.
inline void createIn(ZENTControl& control, ZENTGizmo& parent, const ZENTSize2& size)
{
    control.setParent(&parent);
    control.setWindowSize(size);
    control.setSize(size);
    control.create();
}

class CompositeFixture : private UsualScreenFirst, public WinVQValueWidgetTest::ValueWidgetFixture {
protected:
    CompositeFixture() { addCompositeRows(m_registry); }

    void focus(ZENTGizmo& gizmo)
    {
        gizmo.getMessageHandler()->setFocus();
        pumpUntilIdle();
    }
    void type(const char* utf8)
    {
        outside::display::headless::injectText(utf8);
        pumpUntilIdle();
    }
    void key(outside::mfc::UINT virtualKey)
    {
        outside::display::headless::injectKey(static_cast<std::int32_t>(virtualKey));
        pumpUntilIdle();
    }
    // A left click at (x, y) of the gizmo's window.
    void click(ZENTGizmo& gizmo, int x, int y)
    {
        outside::display::headless::injectMove(onScreen(gizmo, x, y));
        outside::display::headless::injectClick(outside::display::MouseButton::left);
        pumpUntilIdle();
    }
};

// A screen's size, and what the composites measure on it.
struct ScreenCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t lineHeight;
    std::int32_t marginX;
    std::int32_t marginY;
};

class CompositeOnScreenFixture : public WinVQBindingTest::BindingFixture,
                                 public testing::WithParamInterface<ScreenCase> {
protected:
    CompositeOnScreenFixture()
    {
        m_registry.add<ZENTButton, ZENTButton>();
        WinVQValueWidgetTest::addValueWidgetRows(m_registry);
        addCompositeRows(m_registry);
    }

    void SetUp() override
    {
        BindingFixture::SetUp();
        setMonitors({ { GetParam().width, GetParam().height } });
        ZENTFastgraphFontFactorySingleton::destroyInstance();
        openFrame();
        m_dialog = std::make_unique<ZENTDialog>();
        openDialog(*m_dialog, 0, 0, 600, 400);
    }
    void TearDown() override
    {
        m_dialog->destroy();
        m_dialog.reset();
        ZENTControlRR::destroyArbitrator();
        BindingFixture::TearDown();
    }

    // A created, shown control on the dialog at (20, 20).
    void openOnDialog(ZENTControl& control, int width, int height)
    {
        control.setParent(m_dialog.get());
        control.setLocation(ZENTPoint2(20, 20));
        control.setPosition(ZENTPoint2(20, 20));
        control.setWindowSize(ZENTSize2(width, height));
        control.setSize(ZENTSize2(width, height));
        control.create();
        control.setIsVisible(true);
    }

    std::unique_ptr<ZENTDialog> m_dialog;
};

} // namespace WinVQCompositeTest
