#include "ZENTVQEditBoxSuggester.h"

#include "Nods.h"
#include "ZENTEditBox.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"

void ZENTVQEditBoxSuggester::create()
{
    ZENTTitledEditBox::create();
    ZENTVQStateGUISuggester::create();
    getEditBox()->getTextSignal().connect(
        new NodWinkFunction<ZENTVQEditBoxSuggester, const ZENTString&>(this, &ZENTVQEditBoxSuggester::onText));
}

void ZENTVQEditBoxSuggester::destroy()
{
    ZENTTitledEditBox::destroy();
    ZENTVQStateGUISuggester::destroy();
}

std::optional<ZENTValue> ZENTVQEditBoxSuggester::readNumber(
    const ZENTString& text, std::int32_t unit, std::uint32_t type)
{
    switch (type) {
    case ZENTValue::typeUnsigned:
    case ZENTValue::typeLong:
    case ZENTValue::typeFloat:
    case ZENTValue::typeDouble:
        break;
    default:
        return std::nullopt;
    }
    // An entry without a number reads as 0, as the box always has.
    if (const std::optional<ZENTValue> number = ZENTVQSetting::readNumber(text, unit, type)) {
        return number;
    }
    return ZENTVQSetting::readNumber(ZENTString(u"0"), unit, type);
}

void ZENTVQEditBoxSuggester::onText(const ZENTString& text)
{
    if (m_updating || getIsDisabled() || getIsAncestorDisabled() || text.getLength() == 0) {
        return;
    }
    const ZENTVQValue minimum = getMinimum();
    ZENTVQSetting proposed;
    switch (getEditBox()->getMode()) {
    case ZENTEditBox::modeNumeric: {
        const std::optional<ZENTValue> value = readNumber(text, getUnit(), minimum.getType());
        if (!value) {
            throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
        }
        proposed = ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), *value);
        break;
    }
    case ZENTEditBox::modeText:
        if (minimum.getKind() != ZENTVQValue::kindText) {
            throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
        }
        // The settings keep the reference they are given: it must outlive
        // this entry, so it refers to a lasting copy of the text.
        proposed
            = ZENTVQSetting(getInstanceIndex(), getSettingIndex(), getUnit(), static_cast<const ZENTString*>(nullptr));
        proposed.setFromString(ZENTVQValue::kindText, proposed.getType(), text);
        break;
    default:
        throw new ZENTExceptionVQEditBoxSuggesterUnsupportedTypeStringConversion;
    }
    ZENTVQSetting result;
    const bool accepted = suggest(proposed, result);
    showSetting(accepted ? result : getCommittedSetting());
}

void ZENTVQEditBoxSuggester::showSetting(const ZENTVQSetting& setting)
{
    Updating updating(m_updating);
    if (setting.getKind() == ZENTVQValue::kindText) {
        if (const ZENTString* text = setting.getText()) {
            getEditBox()->setText(ZENTString(*text), false);
        }
        return;
    }
    ZENTString text;
    setting.convert(getUnit(), false).toString(text, getDecimals());
    getEditBox()->setText(text, false);
}

void ZENTVQEditBoxSuggester::showValue(ZENTVQValue value)
{
    const std::int32_t instance = getInstanceIndex();
    const std::int32_t index = getSettingIndex();
    const std::int32_t unit = getUnit();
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
