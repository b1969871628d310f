#pragma once

// A text dial (a dial over a value box) bound to a numeric setting: the
// dial maps linearly onto the setting's current range and each move
// suggests the value there; the box shows the suggested value with one
// decimal in the text unit, or the entry of the string list while a string
// mapping is on. Typed text changes nothing. The plain variant of the text
// dial with arrows, whose dial mapping and string list it shares.
//
// Made through the class factory and bound by the control dialogs, which
// own it as a child. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTTextDial.h"
#include "ZENTVQStateGUISuggester.h"

#include <cstdint>

class ZENTDial;
class ZENTVQSetting;

class ZENTVQTextDialSuggester : public ZENTTextDial, public ZENTVQStateGUISuggester {
public:
    // Unlinked: the suggester writes dial and box itself.
    ZENTVQTextDialSuggester();
    ~ZENTVQTextDialSuggester() override = default;

    // Creates the text dial, checks the binding, then listens to the dial
    // and (doing nothing) to the value box.
    void create() override;
    void destroy() override;
    // The dial set to the value's place without notification, and its
    // text; a value not unsigned 32-bit, double or bool throws
    // ZENTExceptionVQTextDialSuggesterInvalidSettingType.
    void showValue(ZENTVQValue value) override;

    // The mixin's bind without a range refresh, and the text unit set to
    // the unit.
    void bindWithUnit(std::int32_t unit, std::int32_t settingIndex);
    // An empty list switches the mapping off, any other switches it on with
    // a copy of the list. Nothing is shown again.
    void setStrings(const ZENTSequence<ZENTString>& strings);
    // The unit of the text alone, until the next bindWithUnit.
    void setTextUnit(std::int32_t unit) { m_textUnit = unit; }
    std::int32_t getTextUnit() const { return m_textUnit; }
    bool getIsMapping() const { return m_mapping; }

    // Suggests the value at the dial position, as a signed 32-bit setting
    // (a unit that type does not take throws
    // ZENTExceptionVQSettingInvalidUnit); accepted, the box shows the
    // suggested value; refused, nothing changes.
    void onDial(std::int32_t position);
    void onText(const ZENTString& text);

    // What both text dials share. The value at a dial position on the line
    // from the dial's range onto [minimum, maximum], in their type
    // (ZENTValue::interpolate); and the dial position of a value, limited
    // to the dial's range (ZENTValue::findPosition).
    static ZENTValue valueAt(
        const ZENTDial& dial, std::int32_t position, const ZENTValue& minimum, const ZENTValue& maximum);
    static std::int32_t positionOf(
        const ZENTDial& dial, const ZENTValue& value, const ZENTValue& minimum, const ZENTValue& maximum);
    // Takes a string list: false (the mapping off) for an empty one, true
    // with a copy in kept for any other.
    static bool takeStrings(const ZENTSequence<ZENTString>& strings, ZENTSequence<ZENTString>& kept);

private:
    void showText(const ZENTVQSetting& setting);

    std::int32_t m_textUnit = 0;
    ZENTSequence<ZENTString> m_strings;
    bool m_mapping = false;
};

ZENT_CLASS_KEY(ZENTVQTextDialSuggester)

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTextDialSuggesterStringMappingRequiresValidUnsignedLongValue, ZENTException,
    "ZENTExceptionVQTextDialSuggesterStringMappingRequiresValidUnsignedLongValue")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTextDialSuggesterInvalidSettingType, ZENTException,
    "ZENTExceptionVQTextDialSuggesterInvalidSettingType")
