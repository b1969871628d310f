#pragma once

// The base of the controls that let the user pick one of n options: it
// keeps the selected index (-1 until the first selection) and announces
// every change by firing the selector signal twice, phase 0 then phase 1,
// both with the new index. Its option buttons fire into selectFromEvent.
//
// The spacings (design units, with their pixel values kept in step) place
// the option buttons: a gap left of and between the buttons, and above and
// between rows; indent starts every row further right by the vertical
// spacing. They take effect for options added afterwards.
//
// Transparent (so colour-keyed) and not a tab stop: the option buttons are.
// Both kinds share the selector window (ZENTRadioButtonsMessageHandler),
// which sits only on a dialog. User-interface thread only.

#include "Nods.h"
#include "ZENTButton.h"
#include "ZENTControl.h"
#include "ZENTException.h"

#include <cstdint>
#include <memory>

// A change of selection: the option index and the phase (0, then 1).
class ZENTButtonSelectorEvent {
public:
    ZENTButtonSelectorEvent(std::int32_t index, std::int32_t phase)
        : m_index(index)
        , m_phase(phase)
    {
    }
    std::int32_t getIndex() const { return m_index; }
    std::int32_t getPhase() const { return m_phase; }

private:
    std::int32_t m_index;
    std::int32_t m_phase;
};

class ZENTButtonSelector : public ZENTControl {
public:
    static constexpr std::int32_t defaultSpacing = 512;

    ZENTButtonSelector();
    ~ZENTButtonSelector() override = default;

    // Adds an option: a title (null for none on radio buttons), the up and
    // down skin files, the button size (in design units when flagged) and
    // the option button's disabled and locked flags.
    virtual void addOption(const ZENTString* title, const ZENTString& upSkin, const ZENTString& downSkin,
        const ZENTSize2& size, bool sizeInDesignUnits, bool disabled, bool locked)
        = 0;
    virtual std::uint32_t getNumberOfOptions() const = 0;
    // Throws ZENTExceptionButttonSelectorInvalidIndex at or beyond the
    // number of options. A new index is stored and fired (phase 0, then 1);
    // the selected one changes nothing.
    virtual void select(std::uint32_t index);

    std::int32_t getSelectedIndex() const { return m_selectedIndex; }
    // The option buttons' slot: selects the event's index unless it is
    // already the selected one.
    void selectFromEvent(const ZENTButtonEvent& e);

    void setSpacing(std::int32_t horizontal, std::int32_t vertical, bool indent);
    // In pixels.
    std::int32_t getHorizontalSpacing() const { return m_horizontalSpacingInPixels; }
    std::int32_t getVerticalSpacing() const { return m_verticalSpacingInPixels; }
    bool getIsIndented() const { return m_isIndented; }

    Nods<const ZENTButtonSelectorEvent&>& getSelectorSignal() { return m_selectorSignal; }

    void createMessageHandler() override;

protected:
    // Where a row's first button starts, in pixels.
    std::int32_t getRowStart() const
    {
        return m_horizontalSpacingInPixels + (m_isIndented ? m_verticalSpacingInPixels : 0);
    }
    // A button made through the class factory with the selector as parent,
    // at (x, y), of size s (pixels), with the skins and flags, created.
    // The caller adds it to the children.
    std::unique_ptr<ZENTButton> makeOptionButton(const ZENTPoint2& at, const ZENTSize2& s, const ZENTString& upSkin,
        const ZENTString& downSkin, bool disabled, bool locked);
    // The size in pixels.
    static ZENTSize2 toPixelSize(const ZENTSize2& size, bool sizeInDesignUnits)
    {
        return sizeInDesignUnits ? toPixels(size) : size;
    }

private:
    Nods<const ZENTButtonSelectorEvent&> m_selectorSignal;
    std::int32_t m_selectedIndex = -1;
    std::int32_t m_horizontalSpacing = defaultSpacing;
    std::int32_t m_verticalSpacing = defaultSpacing;
    std::int32_t m_horizontalSpacingInPixels = 0;
    std::int32_t m_verticalSpacingInPixels = 0;
    bool m_isIndented = false;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionButttonSelectorInvalidIndex, ZENTException, "ZENTExceptionButttonSelectorInvalidIndex")
