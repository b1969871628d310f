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

class ValueWidgetFixture : public WinVQButtonTest::ButtonFixture {
protected:
    ValueWidgetFixture()
    {
        m_registry.add<ZENTDial, ZENTDial>();
        m_registry.add<ZENTDialMessageHandler, ZENTDialMessageHandlerMFC>();
        m_registry.add<ZENTEditBox, ZENTEditBox>();
        m_registry.add<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>();
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTThreadFactory, WinVQToolkitTest::HeldThreadFactory>();
    }

    void TearDown() override
    {
        ZENTControlRR::destroyArbitrator();
        ButtonFixture::TearDown();
    }
};

} // namespace WinVQValueWidgetTest
