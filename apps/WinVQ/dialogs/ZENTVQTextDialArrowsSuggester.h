#pragma once

// The main numeric control of the sphere dialogs: a text dial with arrows
// bound to a setting. The dial maps linearly onto the setting's current
// range, the value box takes typed values, the arrow buttons and the cursor
// keys step the value by the step the dialog gives (up and down by one
// step, right and left by ten), and an optional string list turns the
// value into an index into that list, stepping round from the last entry
// to the first and back. When the display unit changes between metric and
// imperial, the step and the decimals are rescaled to suit the new unit.
//
// Stepping leaves the limits to mediation (the participants refuse, the
// sphere's bounds check brings a value back to its limit); a refused step
// changes nothing on the control; after a step, a dial move or an entry,
// accepted or refused, dial and box show the value the setting holds, which
// may differ from the one accepted (a length counts whole pitches).
//
// Made through the class factory and bound by the control dialogs, which
// own it as a child. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQStateGUISuggester.h"

#include <cstdint>

class ZENTButtonEvent;
class ZENTVQSetting;

class ZENTVQTextDialArrowsSuggester : public ZENTTextDialArrows, public ZENTVQStateGUISuggester {
public:
    // Unlinked (the suggester writes dial and box itself), sixteen empty
    // strings, mapping off.
    ZENTVQTextDialArrowsSuggester();
    ~ZENTVQTextDialArrowsSuggester() override = default;

    // Creates the composite, checks the binding, then listens to the dial,
    // the value box and the presses of both arrows.
    void create() override;
    void destroy() override;
    // A Tab of this control moves the focus; the arrow keys step: up and
    // down by one step, right and left by ten.
    void keyDown(const ZENTKeyEvent& e) override;

    // Nothing while dial or box are set by code, or the control or an
    // ancestor control is disabled. Steps the committed value count steps
    // up or down and suggests it in the stored unit; accepted, dial and
    // text show the result.
    void step(bool up, std::int32_t count);
    // The dial at the setting's place, notifying when asked.
    void showDial(const ZENTVQSetting& setting, bool notify);
    // The box without notification: the mapped string (a value not
    // unsigned 32-bit throws
    // ZENTExceptionVQTextDialArrowsSuggesterStringMappingRequiresValidUnsignedLongValue,
    // one beyond the list ZENTExceptionSequenceInvalidIndex), or the
    // setting in the text unit with the decimals.
    void showText(const ZENTVQSetting& setting);
    // The committed value on the dial only, without notification.
    void refreshDial();

    // By the value's type (unsigned 32-bit, signed 32-bit, double, bool;
    // others throw ZENTExceptionVQTextDialArrowsSuggesterInvalidSettingType),
    // in the display unit, on the dial and as text.
    void showValue(ZENTVQValue value) override;
    // Nothing when unit and index are the bound ones. A change of unit with
    // refreshRange set, for a floating-point setting, rescales the decimals
    // by the size of the new unit and the step to the nearest number of
    // the 1-2-5 series. Then the mixin's bind; the text unit follows.
    void bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange) override;
    void setStep(ZENTValue step) override;
    // An empty list switches the mapping off; any other switches it on with
    // a copy of the list, makes the value box read-only and shows the
    // committed value's string there. The box stays read-only after the
    // mapping goes off. The box is painted only when its text or its
    // read-only state changes: a list given again unchanged costs no paint.
    void setStrings(const ZENTSequence<ZENTString>& strings);
    // The unit of the text alone, until the next binding.
    void setTextUnit(std::int32_t unit) { m_textUnit = unit; }
    std::int32_t getTextUnit() const { return m_textUnit; }
    bool getIsMapping() const { return m_mapping; }

    // The dial's and the box's handlers. A double from the dial is cut down
    // to the decimals (towards minus infinity); an entry that is not a
    // number of the box (empty, "abc", 0.5kHz for a length) shows the
    // committed value again and suggests nothing; an entry for a type not
    // read from text throws
    // ZENTExceptionVQTextDialArrowsSuggesterUnsupportedTypeStringConversion.
    void onDial(std::int32_t position);
    void onText(const ZENTString& text);
    void onUpperArrow(const ZENTButtonEvent& e);
    void onLowerArrow(const ZENTButtonEvent& e);

private:
    bool getIsIdle() const;
    // The new value of a step with the string mapping on.
    ZENTValue wrappedStep(const ZENTVQSetting& current, const ZENTValue& delta, bool up) const;
    // Dial and text at the setting in the display unit.
    void showBoth(const ZENTVQSetting& setting);

    std::int32_t m_textUnit = 0;
    ZENTSequence<ZENTString> m_strings { 16 };
    bool m_mapping = false;
    bool m_updating = false;
};

ZENT_CLASS_KEY(ZENTVQTextDialArrowsSuggester)

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTextDialArrowsSuggesterUnsupportedTypeStringConversion, ZENTException,
    "ZENTExceptionVQTextDialArrowsSuggesterUnsupportedTypeStringConversion")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTextDialArrowsSuggesterStringMappingRequiresValidUnsignedLongValue, ZENTException,
    "ZENTExceptionVQTextDialArrowsSuggesterStringMappingRequiresValidUnsignedLongValue")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTextDialArrowsSuggesterInvalidSettingType, ZENTException,
    "ZENTExceptionVQTextDialArrowsSuggesterInvalidSettingType")
