#pragma once

// A titled edit box bound to a setting. The user types a number or a text;
// when the entry is confirmed (Enter, or leaving the box) it is read by the
// value type of the bound setting, suggested, and the box shows the
// accepted result or, on refusal, the committed value. Committed values
// from elsewhere are shown with the suggester's decimals.
//
// The value box's mode decides the reading: numeric (0) reads the entry as
// a number of the type of the bound minimum, in the display unit; text (1)
// suggests the whole entry for a text setting. An entered text is handed to
// the settings as a lasting copy, so the committed setting keeps referring
// to valid text after the entry is gone.
//
// Made through the class factory and bound by the control dialogs, which
// own it as a child. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQStateGUISuggester.h"

#include <cstdint>
#include <optional>

class ZENTString;
class ZENTVQSetting;

class ZENTVQEditBoxSuggester : public ZENTTitledEditBox, public ZENTVQStateGUISuggester {
public:
    ZENTVQEditBoxSuggester() = default;
    ~ZENTVQEditBoxSuggester() override = default;

    // Creates the titled box, checks the binding, makes the value box take
    // every character when the setting is a text, then listens to the value
    // box's confirmed texts.
    void create() override;
    void destroy() override;
    // By the value's type: unsigned or signed 32-bit (a box bound to a
    // signed setting shows its committed values), double, bool, or a text
    // (type 6 of kind 1); other types throw
    // ZENTExceptionVQEditBoxSuggesterInvalidSettingType.
    void showValue(ZENTVQValue value) override;
    // A change of unit with refreshRange set (metric to imperial) rescales
    // the decimals of a floating-point setting as the dials do, so that a
    // length of whole millimetres shows in hundredths of an inch; then the
    // mixin's bind.
    void bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange) override;

    // Reads and suggests a confirmed entry (nothing while the box is set by
    // code or while it or an ancestor control is disabled). A text setting
    // (kind 1, whatever its limits hold) is suggested the whole entry, an
    // empty one too, in either mode; an entry that is not a number of a
    // number's box (an empty one included) shows the committed value again
    // and suggests nothing. A value type that cannot be read from text, a
    // text-mode entry for a setting that is not a text, or another mode
    // throws
    // ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion.
    void onText(const ZENTString& text);
    // Whether the bound setting holds a text: by the bound state's setting,
    // or without a state by the minimum's kind. create switches such a box
    // to the text mode.
    bool getIsTextSetting() const;
    // Writes a setting into the box without notification: a text setting
    // its text (a null text leaves the box as it is), any other setting its
    // value in the display unit with the suggester's decimals.
    void showSetting(const ZENTVQSetting& setting);

    // Whether typed entries are read as values of the type: unsigned and
    // signed 32-bit, float and double (not unsigned 64-bit, bool or
    // references).
    static bool getIsReadFromText(std::uint32_t type);
    // A typed entry read as a value of the given type in the box's display
    // unit (ZENTVQSetting::readEntry: the unit's name, or the same unit with
    // another prefix, may follow, as in 0.5kHz; a number beyond the type's
    // range is its nearest end, so -3 is 0 unsigned). Nothing for an entry
    // that is not such a number (empty, "abc", a unit of another kind as
    // in 0.5kHz for a length) and for types not read from text: the box
    // keeps its setting and shows it again. Shared with the text dial,
    // whose value box reads typed values alike.
    static std::optional<ZENTValue> readNumber(const ZENTString& text, std::int32_t unit, std::uint32_t type);

private:
    bool m_updating = false;
};

ZENT_CLASS_KEY(ZENTVQEditBoxSuggester)

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion, ZENTException,
    "ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQEditBoxSuggesterInvalidSettingType, ZENTException,
    "ZENTExceptionVQEditBoxSuggesterInvalidSettingType")
