#pragma once

// What the tests of the setting-bound widgets share: the toolkit's button
// fixture (a shown frame with a dialog in it, the render arbitrator's rows
// for the counted render lock) with the switch and selector windows
// registered; a small state of the application instance (block 100 to 129)
// with a boolean toggle, a command, a length in millimetres, an option index,
// a count, a text, a number over the whole unsigned range and an offset in
// millimetres either side of zero, mediated by a real negotiator whose referee (a participant
// on every value index) writes down what it is asked and answers as the
// test says; the macro player recording into the test's system log; and a
// control dialog (m_host) in place of the toolkit fixture's plain dialog,
// which refreshes its widgets from committed settings.

#include "ZENTDialEditBoxTestSupport.h"

#include "MediationTestRoles.h"
#include "SettingsTestStates.h"
#include "ZENTControlRR.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTRadioButtonsMessageHandler.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTSwitchMessageHandler.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandler.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTTitledEditBoxMessageHandler.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include "PointerInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WinVQSuggesterTest {

constexpr std::int32_t instance = 1;
constexpr std::int32_t toggleIndex = 101; // bool, unit 1
constexpr std::int32_t commandIndex = 102; // bool, unit 28
constexpr std::int32_t lengthIndex = 103; // double, mm
constexpr std::int32_t choiceIndex = 104; // unsigned option index 0 to 3
constexpr std::int32_t countIndex = 105; // signed 0 to 10
constexpr std::int32_t textIndex = 106; // text (kind 1), unit 1
constexpr std::int32_t wideIndex = 107; // unsigned 0 to 0xFFFFFFFF
constexpr std::int32_t offsetIndex = 108; // double, mm, -1 to 1
constexpr std::int32_t nameIndex = 109; // text (kind 1) whose limits are plain numbers, as a name's
constexpr std::int32_t boundOffset = 10; // minimum at +10, maximum at +20

// The system log's text, read back from its file.
struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

// A text as UTF-8, for comparisons and messages.
inline std::string utf8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Counts the occurrences of needle in text.
inline int countOf(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// The widgets that the control dialog's creation operations make, and the
// debugger of a system log made anew during a test.
inline void addControlDialogRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTVQButtonSuggester, ZENTVQButtonSuggester>();
    registry.add<ZENTVQSwitchSuggester, ZENTVQSwitchSuggester>();
    registry.add<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>();
    registry.add<ZENTVQTextDialSuggester, ZENTVQTextDialSuggester>();
    registry.add<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>();
    registry.add<ZENTVQRadioButtonsSuggester, ZENTVQRadioButtonsSuggester>();
    registry.add<ZENTVQRotatingButtonSelectorSuggester, ZENTVQRotatingButtonSelectorSuggester>();
    registry.add<ZENTDebugger, ZENTDebuggerMFC>();
}

// The control dialog the widgets sit on: the real base with an empty first
// menu and no menu setting, registered with the negotiator as its recipient
// (as a sphere registers its dialog) but never given the negotiator, so
// that the tests connect their widgets themselves. It shows a committed
// setting on the first widget bound to its index that is not suggesting,
// and switches the unit domain.
class HostDialog : public ZENTVQControlDialog {
public:
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override { }
};

class SuggesterFixture : public WinVQValueWidgetTest::ValueWidgetFixture {
protected:
    SuggesterFixture()
    {
        m_registry.add<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>();
        m_registry.add<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>();
        m_registry.add<ZENTTextDialMessageHandler, ZENTTextDialMessageHandlerMFC>();
        m_registry.add<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>();
        m_registry.add<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>();
    }

    void SetUp() override
    {
        ValueWidgetFixture::SetUp();
        ZENTControlRR::ensureArbitrator();
        defineSettings();
        wireNegotiator();
        openHost();
        ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
        player->setRecordLevel(ZENTSysLogSingleton::levelError);
        player->setRecording(true);
        m_logStart = SysLogFile::readLog().size();
    }

    void TearDown() override
    {
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getPendingCount(), 0u);
        m_negotiator.removeRecipient(&m_host);
        m_host.destroy();
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        ValueWidgetFixture::TearDown();
    }

    // What a suggest-all of the state reads beyond the widgets' settings:
    // its flag, which the control dialog's bindControls raises, and the
    // block's last value.
    void defineSuggestAllSettings()
    {
        m_state.store(ZENTVQSetting(instance, 100, 28, false), ZENTVQSetting(instance, 110, 28, false),
            ZENTVQSetting(instance, 120, 28, true));
        m_state.store(ZENTVQSetting(instance, 109, 1, std::int32_t(0)),
            ZENTVQSetting(instance, 119, 1, std::int32_t(0)), ZENTVQSetting(instance, 129, 1, std::int32_t(0)));
    }

    // Runs the step, reporting a failure by its text, then lets the
    // windows settle.
    template <typename Step> void expectNoException(Step step)
    {
        try {
            step();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        pumpUntilIdle();
    }
    // What a sphere does when it hands over its negotiator to its dialog.
    void bindDialog(ZENTVQControlDialog& dialog)
    {
        dialog.setNegotiator(&m_negotiator);
        m_negotiator.addRecipient(&dialog);
        expectNoException([&dialog] { dialog.bindControls(); });
    }

    // Binds a widget as the control dialog does, before its create.
    static void bindTo(
        ZENTVQStateGUISuggester& widget, ZENTVQState& state, std::int32_t settingIndex, std::int32_t unit)
    {
        widget.setInstanceIndex(state.getInstanceSphereIndex());
        widget.bind(unit, settingIndex, false);
        widget.setState(&state);
        widget.refreshRange();
    }
    void bindTo(ZENTVQStateGUISuggester& widget, std::int32_t settingIndex, std::int32_t unit)
    {
        bindTo(widget, m_state, settingIndex, unit);
    }
    // Connects the widget's suggester part to the negotiator.
    void connect(ZENTVQStateGUISuggester& widget) { m_negotiator.addSuggester(&widget); }

    // Commits a setting as if another widget had suggested it.
    bool commit(const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return m_state.suggest(setting, result);
    }
    ZENTVQSetting stored(std::int32_t index) const { return ZENTVQSetting(instance).getCurrentSetting(index); }

    // The macro lines recorded for the setting since the test began.
    int macroLines(const std::string& name, const std::string& value) const
    {
        const std::string log = SysLogFile::readLog();
        return countOf(log.substr(std::min(m_logStart, log.size())),
            "MacroPlayer instance 1 setting \"Test." + name + "\" to \"" + value + "\"");
    }
    std::string newLog() const
    {
        const std::string log = SysLogFile::readLog();
        return log.substr(std::min(m_logStart, log.size()));
    }

    // A click of the left button at (x, y) of the gizmo's window.
    void clickAt(ZENTGizmo& gizmo, int x, int y)
    {
        outside::display::headless::injectMove(onScreen(gizmo, x, y));
        outside::display::headless::injectClick(outside::display::MouseButton::left);
        pumpUntilIdle();
    }

    TestState m_state { instance, "Test", 100, 129 };
    ZENTVQStateNegotiator m_negotiator;
    Journal m_journal;
    // Every value index; its answer decides each suggestion.
    TestParticipant m_referee { m_journal, "referee", { 101, 102, 103, 104, 105, 106, 107, 108, 109 } };
    // What the referee was asked, in order.
    std::vector<ZENTVQSetting> m_asked;
    bool m_accept = true;
    HostDialog m_host;

private:
    void defineSettings()
    {
        m_state.init();
        const auto define
            = [this](std::int32_t index, const char* name, auto value, auto minimum, auto maximum, std::int32_t unit) {
                  m_state.store(ZENTVQSetting(instance, index, unit, value),
                      ZENTVQSetting(instance, index + boundOffset, unit, minimum),
                      ZENTVQSetting(instance, index + 2 * boundOffset, unit, maximum));
                  ZENTVQSetting(instance, index, unit, value).setName(ZENTString(name));
              };
        define(toggleIndex, "Toggle", false, false, true, 1);
        define(commandIndex, "Command", false, false, true, 28);
        define(lengthIndex, "Length", 25.4, 0.0, 254.0, 8);
        define(choiceIndex, "Choice", std::uint32_t(0), std::uint32_t(0), std::uint32_t(3), 1);
        define(countIndex, "Count", std::int32_t(5), std::int32_t(0), std::int32_t(10), 1);
        const ZENTString* noText = nullptr;
        define(textIndex, "Text", noText, noText, noText, 1);
        define(wideIndex, "Wide", std::uint32_t(0), std::uint32_t(0), std::uint32_t(0xFFFFFFFFu), 1);
        define(offsetIndex, "Offset", 0.0, -1.0, 1.0, 8);
        define(nameIndex, "Name", noText, std::uint32_t(0), std::uint32_t(0xFFFFFFFFu), 1);
    }
    void wireNegotiator()
    {
        m_negotiator.setSphereInstanceIndex(instance);
        m_negotiator.checkReady();
        m_negotiator.setRange(m_state.getFirst(), m_state.getLast());
        m_negotiator.addSuggester(&m_state);
        m_negotiator.setAnteRecipient(&m_state);
        m_referee.setAction([this](const ZENTVQSetting& setting) {
            m_asked.push_back(setting);
            return m_accept;
        });
        m_negotiator.addParticipant(&m_referee);
    }
    // The host where the toolkit fixture's dialog is, which is hidden.
    void openHost()
    {
        m_dialog.setIsVisible(false);
        WinVQBindingTest::placeIn(m_host, *m_frame, 100, 50, 400, 300);
        m_host.setState(&m_state);
        m_host.create();
        m_negotiator.addRecipient(&m_host);
    }

    std::size_t m_logStart = 0;
};

} // namespace WinVQSuggesterTest
