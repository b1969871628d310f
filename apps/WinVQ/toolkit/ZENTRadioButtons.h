#pragma once

// A button selector showing one latching option button per option, laid
// out left to right in rows (a new row starts when the next button would
// pass the selector's width), the selected one down. A click on an up
// option selects it and releases the previous one; the selected option
// cannot be unlatched by a click.
//
// Rows are laid out once, as options are added: neither a later resize nor
// a later setSpacing moves the buttons already there.
//
// The option buttons are children of the selector (the gizmo tree owns
// them); the option list only refers to them. User-interface thread only.

#include "ZENTButtonSelector.h"
#include "ZENTPtrSequence.h"
#include "ZENTSequence.h"

class ZENTRadioButtons : public ZENTButtonSelector {
public:
    static constexpr std::uint32_t initialOptionRoom = 4;

    ZENTRadioButtons();
    ~ZENTRadioButtons() override = default;

    // The gizmo's create, buffered, the layout cursor at the first row's
    // start, then the platform window.
    void create() override;
    void paint(const ZENTPaintEvent& e) override { ZENTButtonSelector::paint(e); }
    void setHasFocus(bool focus) override { ZENTButtonSelector::setHasFocus(focus); }

    // Places a latching, not unlatchable button for the option at the
    // layout cursor (on a new row when it would pass the width), with the
    // option's number as identifier. Throws
    // ZENTExceptionRadioButtonsInsufficientSpaceForControl, with nothing
    // added and the cursor unmoved, when it would end below the height.
    void addOption(const ZENTString* title, const ZENTString& upSkin, const ZENTString& downSkin, const ZENTSize2& size,
        bool sizeInDesignUnits, bool disabled, bool locked) override;
    std::uint32_t getNumberOfOptions() const override { return m_numberOfOptions; }
    // The base select; on a change every option shows down exactly when it
    // is the selected one (no events).
    void select(std::uint32_t index) override;

    // Throws ZENTExceptionSequenceInvalidIndex at or beyond the number of
    // options.
    ZENTButton* getOption(std::uint32_t index) const;
    // Option i takes flags[i]'s disabled flag, for the options the flags
    // reach; the rest stay as they are.
    void setOptionsDisabled(const ZENTSequence<bool>& flags);

private:
    ZENTPtrSequence<ZENTButton> m_options; // not owned: the children own them
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_rowHeight = 0;
    std::uint32_t m_numberOfOptions = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionRadioButtonsInsufficientSpaceForControl, ZENTException,
    "ZENTExceptionRadioButtonsInsufficientSpaceForControl")
