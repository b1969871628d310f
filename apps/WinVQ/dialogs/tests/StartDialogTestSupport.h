#pragma once

// What the tests of the two start-up dialogs (logon and self checks)
// share: the binding fixture's shown frame, made on a headless screen of
// the test's size, with the value widgets', buttons' and titled edit boxes'
// rows; the dialog opened over the frame as the application sphere opens
// it (through the class factory, created, added, shown, focused, the frame
// repainted); and afterwards the dialog and frame gone and the fixture
// system INI file put back, so that texts a test stores go with it.

#include "ZENTDialEditBoxTestSupport.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTTitledEditBox.h"
#include "ZENTTitledEditBoxMessageHandler.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace StartDialogTest {

inline std::string utf8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Stores a text of the current language's section of the group.
inline void setText(const char* group, const char* key, const char* text)
{
    ZENTVQSystemINIFile::getInstance()->setString(
        ZENTString((std::string("English") + group + "Text").c_str()), ZENTString(key), ZENTString(text));
}

// The rows the dialogs' controls need besides the frame's and windows'.
inline void addStartDialogRows(ZENTTestRegistry& registry)
{
    WinVQValueWidgetTest::addValueWidgetRows(registry);
    registry.add<ZENTButton, ZENTButton>();
    registry.add<ZENTTitledEditBox, ZENTTitledEditBox>();
    registry.add<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>();
}

template <typename Dialog> class StartDialogFixture : public WinVQBindingTest::BindingFixture {
protected:
    StartDialogFixture()
    {
        addStartDialogRows(m_registry);
        m_registry.add<Dialog, Dialog>();
    }
    void TearDown() override
    {
        if (m_dialog != nullptr) {
            m_frame->removeChild(m_dialog);
            m_dialog = nullptr;
        }
        m_frame.reset();
        ZENTControlRR::destroyArbitrator();
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        BindingFixture::TearDown();
    }

    // The frame on one monitor of this size (before the first gizmo, which
    // takes the design scale from the screen).
    void openFrameOn(std::int32_t width, std::int32_t height)
    {
        setMonitors({ Monitor { width, height } });
        openFrame();
    }
    // The frame again, on a screen of this size (before the dialog).
    void useScreen(std::int32_t width, std::int32_t height)
    {
        m_frame.reset();
        openFrameOn(width, height);
    }
    // The frame, then the dialog over it, focused as focus says.
    template <typename Focus> Dialog& openDialog(std::int32_t width, std::int32_t height, Focus focus)
    {
        openFrameOn(width, height);
        std::unique_ptr<Dialog> made(createFromClassFactory<Dialog>(globalClassFactory));
        made->setParent(m_frame.get());
        try {
            made->create();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        m_dialog = made.release();
        m_frame->addChild(m_dialog);
        m_dialog->setIsVisible(true);
        focus(*m_dialog);
        m_frame->repaint(ZENTPaintEvent(true, true, false));
        pumpUntilIdle();
        return *m_dialog;
    }

    Dialog* m_dialog = nullptr; // owned by the frame
};

} // namespace StartDialogTest
