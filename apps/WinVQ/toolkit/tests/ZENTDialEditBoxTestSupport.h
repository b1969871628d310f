#pragma once

// What the dial and edit-box tests share: the button fixture (a shown frame
// with a dialog in it) with the dial and edit-box classes and their windows
// registered, and the render arbitrator's rows (its thread kept from
// starting) for the counted render lock; and recorders of the dial's value
// signal and the edit box's two signals.

#include "ZENTButtonTestSupport.h"
#include "ZENTRenderRequestTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTDial.h"
#include "ZENTDialMessageHandler.h"
#include "ZENTDialMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTEditBoxMessageHandler.h"
#include "ZENTEditBoxMessageHandlerMFC.h"
#include "ZENTThreadFactory.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestThrow.h"

#include "MfcTesting.h"

#include <string>
#include <vector>

namespace WinVQValueWidgetTest {

// Keeps every value the dial's signal fires.
class ValueRecorder {
public:
    void listenTo(ZENTDial& dial)
    {
        dial.getValueSignal().connect(new NodWinkFunction<ValueRecorder, std::int32_t>(this, &ValueRecorder::heard));
    }
    void heard(std::int32_t value) { m_values.push_back(value); }
    std::vector<std::int32_t> m_values;
};

// Keeps the edit box's signals in order: "change" for the change signal,
// "text " and the text for the text signal.
class TextRecorder {
public:
    void listenTo(ZENTEditBox& box)
    {
        m_box = &box;
        box.getChangeSignal().connect(
            new NodWinkFunction<TextRecorder, const ZENTEditBox*>(this, &TextRecorder::heardChange));
        box.getTextSignal().connect(
            new NodWinkFunction<TextRecorder, const ZENTString&>(this, &TextRecorder::heardText));
    }
    void heardChange(const ZENTEditBox* box)
    {
        EXPECT_EQ(box, m_box);
        m_heard.push_back("change");
    }
    void heardText(const ZENTString& text)
    {
        std::string utf8;
        text.toStdString(utf8);
        m_heard.push_back("text " + utf8);
    }
    std::vector<std::string> m_heard;

private:
    const ZENTEditBox* m_box = nullptr;
};

// The dial's and the edit box's rows with their windows', and the render
// arbitrator's (its thread kept from starting).
inline void addValueWidgetRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTDial, ZENTDial>();
    registry.add<ZENTDialMessageHandler, ZENTDialMessageHandlerMFC>();
    registry.add<ZENTEditBox, ZENTEditBox>();
    registry.add<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>();
    registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
    registry.add<ZENTThreadFactory, WinVQToolkitTest::HeldThreadFactory>();
}

class ValueWidgetFixture : public WinVQButtonTest::ButtonFixture {
protected:
    ValueWidgetFixture() { addValueWidgetRows(m_registry); }

    void TearDown() override
    {
        ZENTControlRR::destroyArbitrator();
        ButtonFixture::TearDown();
    }

    // What the dial's and the edit box's windows share: the portable name
    // gives the window class, a control handler; the window is a hidden
    // child "Test" of the dialog's window, child and tab stop; identifiers
    // count from the class's first, and a control whose parent has no
    // window fails with Failure and uses none.
    template <typename Control, typename Handler, typename Window, typename Failure>
    void expectControlWindows(std::uint32_t firstIdentifier)
    {
        ZENTSmartPointer2<Handler> handler(createFromClassFactory<Handler>(globalClassFactory));
        ASSERT_NE(handler.get(), nullptr);
        EXPECT_NE(dynamic_cast<Window*>(handler.get()), nullptr);
        EXPECT_NE(dynamic_cast<ZENTControlMessageHandler*>(handler.get()), nullptr);

        Window::resetIdentifiers();
        Control first;
        first.setParent(&m_dialog);
        first.setLocation(ZENTPoint2(10, 20));
        first.setWindowSize(ZENTSize2(90, 60));
        first.setSize(ZENTSize2(90, 60));
        first.create();
        auto* window = dynamic_cast<Window*>(first.getMessageHandler());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetWindowText(), u"Test");
        EXPECT_EQ(window->GetStyle(), 0x40010000u);
        EXPECT_EQ(window->GetParent(), dynamic_cast<outside::mfc::CWnd*>(m_dialog.getMessageHandler()));
        EXPECT_FALSE(window->IsWindowVisible());
        EXPECT_EQ(window->GetDlgCtrlID(), static_cast<int>(firstIdentifier));

        ZENTControl windowless;
        Control orphan;
        orphan.setParent(&windowless);
        EXPECT_ZENT_THROW(orphan.create(), Failure);
        Control second;
        openOnDialog(second, 120, 20, 90, 60);
        EXPECT_EQ(
            dynamic_cast<Window*>(second.getMessageHandler())->GetDlgCtrlID(), static_cast<int>(firstIdentifier + 1));
        EXPECT_EQ(Window::getNextIdentifier(), firstIdentifier + 2);
        orphan.destroy();
        first.destroy();
        second.destroy();
    }
};

} // namespace WinVQValueWidgetTest
