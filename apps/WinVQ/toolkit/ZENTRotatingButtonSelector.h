#pragma once

// A button selector showing one momentary button whose title is the
// selected option's. Each click steps to the next option (from nothing
// selected to the first, from the last back to the first); the step is
// taken on the down half of the click's event pair.
//
// The button is made with the first option, with that option's size, skins
// and flags; later options bring only their titles. It is a child of the
// selector (the gizmo tree owns it). User-interface thread only.

#include "ZENTButtonSelector.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

class ZENTRotatingButtonSelector : public ZENTButtonSelector {
public:
    ZENTRotatingButtonSelector() = default;
    ~ZENTRotatingButtonSelector() override = default;

    // The gizmo's create, the control-box background, buffered, then the
    // platform window.
    void create() override;
    // The title is the option's text; a null title counts as empty.
    void addOption(const ZENTString* title, const ZENTString& upSkin, const ZENTString& downSkin, const ZENTSize2& size,
        bool sizeInDesignUnits, bool disabled, bool locked) override;
    std::uint32_t getNumberOfOptions() const override { return m_numberOfOptions; }
    // The base select; then the button shows the option's title and is
    // repainted, changed or not.
    void select(std::uint32_t index) override;

    // Null until the first option.
    ZENTButton* getButton() const { return m_button; }
    ZENTString getOptionTitle(std::uint32_t index) const { return m_titles.getAt(index); }

    // The button's slot: a down event steps to the next option.
    void rotate(const ZENTButtonEvent& e);

    static constexpr const char16_t* backgroundSkin = u"skins\\control_box.bmp";

private:
    ZENTButton* m_button = nullptr; // a child: the gizmo tree owns it
    std::uint32_t m_numberOfOptions = 0;
    ZENTSequence<ZENTString> m_titles { 0u }; // empty: a default sequence holds one
};
