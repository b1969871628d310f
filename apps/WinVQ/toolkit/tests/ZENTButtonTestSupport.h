#pragma once

// What the button and selector tests share: the binding fixture with the
// button and selector classes registered, a frame with a dialog in it, and
// recorders of button and selector events.

#include "ZENTBindingTestSupport.h"

#include "ZENTButton.h"
#include "ZENTGizmoMessageHandler.h"

#include "MfcWnd.h"
#include "PointerInput.h"

#include <vector>

namespace WinVQButtonTest {

// Keeps every button event and change-signal argument it hears.
class ButtonRecorder {
public:
    void listenTo(ZENTButton& button)
    {
        button.getButtonSignal().connect(
            new NodWinkFunction<ButtonRecorder, const ZENTButtonEvent&>(this, &ButtonRecorder::heardButton));
        button.getChangeSignal().connect(new NodWinkFunction<ButtonRecorder, bool>(this, &ButtonRecorder::heardChange));
    }
    void heardButton(const ZENTButtonEvent& e) { m_events.push_back({ e.getIdentifier(), e.getState() }); }
    void heardChange(bool changed) { m_changes.push_back(changed); }

    struct Heard {
        std::int32_t identifier;
        std::int32_t state;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> m_events;
    std::vector<bool> m_changes;
};

// A created, shown control in the parent at (x, y) of the parent's client area.
inline void openControl(ZENTControl& control, ZENTGizmo& parent, int x, int y, int width, int height)
{
    WinVQBindingTest::placeIn(control, parent, x, y, width, height);
    control.create();
    control.setIsVisible(true);
}

class ButtonFixture : public WinVQBindingTest::BindingFixture {
protected:
    ButtonFixture() { m_registry.add<ZENTButton, ZENTButton>(); }

    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
        openDialog(m_dialog, 100, 50, 400, 300);
    }
    void TearDown() override
    {
        m_dialog.destroy();
        BindingFixture::TearDown();
    }

    // A created, shown button (or other control) on the dialog at (x, y).
    void openOnDialog(ZENTControl& button, int x, int y, int width, int height)
    {
        openControl(button, m_dialog, x, y, width, height);
    }

    // The screen point at (x, y) of the gizmo's window's client area.
    static outside::display::ScreenPoint onScreen(ZENTGizmo& gizmo, int x, int y)
    {
        auto* window = dynamic_cast<outside::mfc::CWnd*>(gizmo.getMessageHandler());
        outside::mfc::POINT p { x, y };
        window->ClientToScreen(&p);
        return { p.x, p.y };
    }

    ZENTDialog m_dialog;
};

} // namespace WinVQButtonTest
