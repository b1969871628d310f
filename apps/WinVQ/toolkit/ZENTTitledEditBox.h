#pragma once

// A labelled text field: a title box (centred, bold, not editable) showing
// the control's title, and the value box the user types into, above each
// other (the default) or side by side, with margins proportional to the
// screen's size. Typing while the composite or its title has the focus goes
// into the value box. Owners read and set the value, and connect to its
// signals, through getEditBox.
//
// The settings (ratios, mode, layout) are stored until create, which makes
// both children once; the title box shows the title as it was then.
// Transparent and skinned; the children are owned through the child list
// (the pointers only point to them) and go with destroy. User-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTException.h"
#include "ZENTGizmoKeyListener.h"

#include <cstdint>

class ZENTEditBox;

class ZENTTitledEditBox : public ZENTControl, public ZENTGizmoKeyListener {
public:
    // Transparent; font-size ratio 3:4, title width ratio 1:2, numeric,
    // stacked.
    ZENTTitledEditBox();
    ~ZENTTitledEditBox() override = default;

    // Handed to the value box. A 0 in either throws
    // ZENTExceptionTitledEditBoxInvalidFontSizeRatio and keeps the old
    // ratio.
    void setFontSizeRatio(std::int32_t numerator, std::int32_t denominator);
    std::int32_t getFontSizeNumerator() const { return m_fontSizeNumerator; }
    std::int32_t getFontSizeDenominator() const { return m_fontSizeDenominator; }
    // The title's share of the width side by side. A 0 denominator throws
    // ZENTExceptionTitledEditBoxInvalidTitleWidthRatio and keeps the old
    // ratio.
    void setTitleWidthRatio(std::int32_t numerator, std::int32_t denominator);
    std::int32_t getTitleWidthNumerator() const { return m_titleWidthNumerator; }
    std::int32_t getTitleWidthDenominator() const { return m_titleWidthDenominator; }
    // The value box's character filter (ZENTEditBox::setMode).
    void setMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t getMode() const { return m_mode; }
    // True: the title above the value box; false: to its left.
    void setIsStacked(bool stacked) { m_isStacked = stacked; }
    bool getIsStacked() const { return m_isStacked; }

    // Child 1 and child 0 as edit boxes (see ZENTTextDial::getDial).
    ZENTEditBox* getEditBox() const;
    ZENTEditBox* getTitleBox() const;

    // The gizmo's create, the background skin, buffering and the window;
    // then the title box and the value box, each made through the class
    // factory, placed, set up, created and listened to. A child that
    // cannot be made or created throws out of here.
    void create() override;
    // The control's destroy; the child pointers are cleared with it.
    void destroy() override;
    // The control's behaviour, for the composite's and the children's keys.
    void keyDown(const ZENTKeyEvent& e) override { ZENTControl::keyDown(e); }
    void keyUp(const ZENTKeyEvent& e) override { ZENTControl::keyUp(e); }
    // A character typed on the composite or on the title, unless Tab or
    // while the value box edits: the value box takes the focus and the
    // character.
    void character(const ZENTKeyEvent& e) override;
    void setHasFocus(bool focus) override { ZENTControl::setHasFocus(focus); }
    void createMessageHandler() override;

private:
    ZENTEditBox* m_titleBox = nullptr;
    ZENTEditBox* m_valueBox = nullptr;
    std::int32_t m_fontSizeNumerator = 3;
    std::int32_t m_fontSizeDenominator = 4;
    std::int32_t m_titleWidthNumerator = 1;
    std::int32_t m_titleWidthDenominator = 2;
    std::int32_t m_mode = 0;
    bool m_isStacked = true;
};

ZENT_CLASS_KEY(ZENTTitledEditBox)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTitledEditBoxInvalidFontSizeRatio, ZENTException, "ZENTExceptionTitledEditBoxInvalidFontSizeRatio")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTitledEditBoxInvalidTitleWidthRatio, ZENTException, "ZENTExceptionTitledEditBoxInvalidTitleWidthRatio")
