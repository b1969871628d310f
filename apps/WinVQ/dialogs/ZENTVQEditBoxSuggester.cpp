/*
 * Turns what the user types in a titled edit box into a proposed setting and writes the outcome
 * back into the box. create connects the box's text signal to onText, which builds the proposal in
 * the box's unit and hands it to suggest. showSetting then displays either the result or the
 * committed setting, with m_updating set meanwhile so that its own text is not taken for an entry.
 */
#include "ZENTVQEditBoxSuggester.h"

#include "Nods.h"
#include "ZENTEditBox.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

void ZENTVQEditBoxSuggester::create()
{
    ZENTTitledEditBox::create();
    ZENTVQStateGUISuggester::create();
    // A box bound to a text takes every character, whatever mode it was
    // built with.
    if (getIsTextSetting()) {
        setMode(ZENTEditBox::modeText);
        getEditBox()->setMode(ZENTEditBox::modeText);
    }
    getEditBox()->getTextSignal().connect(
        new NodWinkFunction<ZENTVQEditBoxSuggester, const ZENTString&>(this, &ZENTVQEditBoxSuggester::onText));
}

void ZENTVQEditBoxSuggester::destroy()
{
    ZENTTitledEditBox::destroy();
    ZENTVQStateGUISuggester::destroy();
}

void ZENTVQEditBoxSuggester::bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange)
{
    // The factor is asked for before the base bind replaces the unit and setting index it is
    // worked out against. A factor of 0.0, also used when refreshRange is false, leaves the
    // decimals alone.
    if (const double factor = refreshRange ? getRebindFactor(unit, settingIndex) : 0.0; factor != 0.0) {
        setDecimals(rescaledDecimals(getDecimals(), factor));
    }
    ZENTVQStateGUISuggester::bind(unit, settingIndex, refreshRange);
}

bool ZENTVQEditBoxSuggester::getIsReadFromText(std::uint32_t type)
{
    return type == ZENTValue::typeUnsigned || type == ZENTValue::typeLong || type == ZENTValue::typeFloat
        || type == ZENTValue::typeDouble;
}

// An empty result stands for a type that is not read from text as well as for text that gives no
// number. onText checks the type beforehand, so there it can only mean the text.
std::optional<ZENTValue> ZENTVQEditBoxSuggester::readNumber(
    const ZENTString& text, std::int32_t unit, std::uint32_t type)
{
    if (!getIsReadFromText(type)) {
        return std::nullopt;
    }
    return ZENTVQSetting::readEntry(text, unit, type);
}

bool ZENTVQEditBoxSuggester::getIsTextSetting() const
{
    // The setting's own kind: a text setting's limits may be plain numbers.
    if (const ZENTVQState* state = getBoundState(); state != nullptr && getSettingIndex() >= 0) {
        return state->getSetting(getSettingIndex()).getKind() == ZENTVQValue::kindText;
    }
    // With no bound state or no setting index yet, the kind of the minimum decides.
    return getMinimum().getKind() == ZENTVQValue::kindText;
}

void ZENTVQEditBoxSuggester::onText(const ZENTString& text)
{
    // Text set by showSetting must not come back as a new proposal. A disabled box, or one under a
    // disabled ancestor, proposes nothing either.
    if (m_updating || getIsDisabled() || getIsAncestorDisabled()) {
        return;
    }
    const bool isText = getIsTextSetting();
    if (text.getLength() == 0 && !isText) {
        // No number at all: the box shows the setting again.
        showSetting(getCommittedSetting());
        return;
    }
    const ZENTVQValue minimum = getMinimum();
    ZENTVQSetting proposed;
    // A text setting takes the entry as typed, in either mode.
    const std::int32_t mode = isText && getEditBox()->getMode() == ZENTEditBox::modeNumeric ? ZENTEditBox::modeText
                                                                                            : getEditBox()->getMode();
    switch (mode) {
    case ZENTEditBox::modeNumeric: {
        // The number is read as the type of the minimum, so the limits settle which type is
        // proposed.
        if (!getIsReadFromText(minimum.getType())) {
            throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
        }
        // Not a number of this box: the setting stays, and the box says so.
        const std::optional<ZENTValue> value = readNumber(text, getUnit(), minimum.getType());
        if (!value) {
            showSetting(getCommittedSetting());
            return;
        }
        proposed = ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), *value);
        break;
    }
    case ZENTEditBox::modeText:
        if (!isText) {
            throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
        }
        // The settings keep the reference they are given: it must outlive
        // this entry, so it refers to a lasting copy of the text.
        proposed
            = ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), static_cast<const ZENTString*>(nullptr));
        // The null text pointer above selects the text constructor, which gives the setting the
        // type passed on here; the typed text is filled in only now.
        proposed.setFromString(ZENTVQValue::kindText, proposed.getType(), text);
        break;
    default:
        throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
    }
    ZENTVQSetting result;
    const bool accepted = suggest(proposed, result);
    // The box shows what suggest put in result, not what was typed. If 12.5 is entered and suggest
    // accepts with 10 in result, the box reads 10; if it refuses, the committed setting returns.
    showSetting(accepted ? result : getCommittedSetting());
}

void ZENTVQEditBoxSuggester::showSetting(const ZENTVQSetting& setting)
{
    Updating updating(m_updating);
    if (setting.getKind() == ZENTVQValue::kindText) {
        // A text setting without a text leaves the box as it is.
        if (const ZENTString* text = setting.getText()) {
            getEditBox()->setText(ZENTString(*text), false);
        }
        return;
    }
    ZENTString text;
    // Conversion comes before formatting because the decimals are chosen for the value in the
    // box's unit.
    const ZENTVQSetting shown = setting.convert(getUnit(), false);
    shown.toString(text, getDecimalsFor(shown));
    getEditBox()->setText(text, false);
}

void ZENTVQEditBoxSuggester::showValue(ZENTVQValue value)
{
    const std::int32_t instance = getInstanceIndex();
    const std::int32_t index = getSettingIndex();
    const std::int32_t unit = getUnit();
    // The value is taken as already being in the box's unit: 5 becomes a setting of 5 in
    // getUnit(). Each case uses the getter of the type held, so the setting is built from that
    // same type.
    switch (value.getType()) {
    case ZENTValue::typeUnsigned:
        showSetting(ZENTVQSetting(instance, index, unit, value.getUnsignedLong()));
        return;
    case ZENTValue::typeLong:
        showSetting(ZENTVQSetting(instance, index, unit, value.getLong()));
        return;
    case ZENTValue::typeDouble:
        showSetting(ZENTVQSetting(instance, index, unit, value.getDouble()));
        return;
    case ZENTValue::typeBool:
        showSetting(ZENTVQSetting(instance, index, unit, value.getBool()));
        return;
    case ZENTValue::typeKind6:
        // This type can hold other kinds than text; those leave the switch and end in the
        // exception below, like the types not listed.
        if (value.getKind() == ZENTVQValue::kindText) {
            showSetting(ZENTVQSetting(instance, index, unit, value.getText()));
            return;
        }
        break;
    default:
        break;
    }
    throw new ZENTExceptionVQEditBoxSuggesterInvalidSettingType;
}
