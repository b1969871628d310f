#pragma once

// A one-line text entry of the logon dialog: a title on the left part of
// its width and the typed text on the right, every character drawn as '*'
// in password mode. Printable characters are appended, Backspace takes the
// last one off; Enter and Tab go to the listener the dialog sets. It takes
// the keyboard focus like a button (its platform window is the controls'
// common window), so the dialog's two fields and buttons are Tab stops.
//
// A child of the logon dialog, which owns it. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTString.h"

#include <functional>

class ZENTBitmapFont;

class ZENTVQLogonTextField : public ZENTControl {
public:
    static constexpr std::uint32_t maximumLength = 64;

    ZENTVQLogonTextField();
    ~ZENTVQLogonTextField() override;

    void setIsPassword(bool isPassword) { m_isPassword = isPassword; }
    bool getIsPassword() const { return m_isPassword; }
    const ZENTString& getText() const { return m_text; }
    void setText(const ZENTString& text);
    // The share of the width the title takes: numerator over denominator.
    void setTitleWidthRatio(std::uint32_t numerator, std::uint32_t denominator);
    // Called with the key (Enter or Tab) that the field does not keep.
    void setKeyListener(std::function<void(ZENTVQLogonTextField&, std::uint16_t)> listener)
    {
        m_keyListener = std::move(listener);
    }
    // What is drawn for the text: the text, or as many '*'.
    ZENTString getShownText() const;

    void create() override;
    void createMessageHandler() override;
    void draw(const ZENTDrawContext& context) override;
    void character(const ZENTKeyEvent& e) override;
    void setHasFocus(bool focus) override;

private:
    void repaintSelf();

    ZENTString m_text;
    bool m_isPassword = false;
    std::uint32_t m_titleNumerator = 5;
    std::uint32_t m_titleDenominator = 12;
    ZENTBitmapFont* m_font = nullptr; // not owned
    std::function<void(ZENTVQLogonTextField&, std::uint16_t)> m_keyListener;
};

ZENT_CLASS_KEY(ZENTVQLogonTextField)
