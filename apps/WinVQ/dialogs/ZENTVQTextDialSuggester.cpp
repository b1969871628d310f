/*
 * Turns moves of a dial into suggestions for a bound setting, and shows values on the dial and in
 * the box. A move runs from onDial() through valueAt() to suggest(), and once accepted to
 * showText(). A value from outside enters at showValue(), which wraps it in a setting, places the
 * dial with positionOf() and ends in the same showText(). The dial's range and the setting's
 * limits are read afresh on both paths, while the string list and the text unit affect the box
 * alone.
 */
#include "ZENTVQTextDialSuggester.h"

#include "Nods.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTVQSetting.h"

ZENTVQTextDialSuggester::ZENTVQTextDialSuggester()
{
    setIsLinked(false);
}

void ZENTVQTextDialSuggester::create()
{
    ZENTTextDial::create();
    ZENTVQStateGUISuggester::create();
    // Both parts are connected last, so a notification raised while the control is being created
    // cannot reach onDial().
    getDial()->getValueSignal().connect(
        new NodWinkFunction<ZENTVQTextDialSuggester, std::int32_t>(this, &ZENTVQTextDialSuggester::onDial));
    getEditBox()->getTextSignal().connect(
        new NodWinkFunction<ZENTVQTextDialSuggester, const ZENTString&>(this, &ZENTVQTextDialSuggester::onText));
}

void ZENTVQTextDialSuggester::destroy()
{
    ZENTTextDial::destroy();
    ZENTVQStateGUISuggester::destroy();
}

ZENTValue ZENTVQTextDialSuggester::valueAt(
    const ZENTDial& dial, std::int32_t position, const ZENTValue& minimum, const ZENTValue& maximum)
{
    std::int32_t dialMinimum = 0;
    std::int32_t dialMaximum = 0;
    dial.getRange(dialMinimum, dialMaximum);
    // On a dial from 0 to 100 with limits 0 and 200, position 25 gives 50.
    return ZENTValue(position).interpolate(dialMinimum, dialMaximum, minimum, maximum);
}

std::int32_t ZENTVQTextDialSuggester::positionOf(
    const ZENTDial& dial, const ZENTValue& value, const ZENTValue& minimum, const ZENTValue& maximum)
{
    std::int32_t dialMinimum = 0;
    std::int32_t dialMaximum = 0;
    dial.getRange(dialMinimum, dialMaximum);
    // The reverse of valueAt(): with the same limits, 50 goes back to position 25.
    return value.findPosition(minimum, maximum, dialMinimum, dialMaximum);
}

bool ZENTVQTextDialSuggester::takeStrings(const ZENTSequence<ZENTString>& strings, ZENTSequence<ZENTString>& kept)
{
    if (strings.getSize() == 0) {
        // The old list stays in kept; showText() does not read it while the mapping is off.
        return false;
    }
    kept.assign(strings);
    return true;
}

void ZENTVQTextDialSuggester::bindWithUnit(std::int32_t unit, std::int32_t settingIndex)
{
    ZENTVQStateGUISuggester::bind(unit, settingIndex, false);
    m_textUnit = unit;
}

void ZENTVQTextDialSuggester::setStrings(const ZENTSequence<ZENTString>& strings)
{
    m_mapping = takeStrings(strings, m_strings);
}

void ZENTVQTextDialSuggester::onDial(std::int32_t position)
{
    const ZENTValue value = valueAt(*getDial(), position, getMinimum(), getMaximum());
    ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), getUnit(), std::int32_t(0));
    // Assigning through the base class replaces the value alone; instance, index and unit stay as
    // constructed.
    static_cast<ZENTValue&>(proposed) = value;
    ZENTVQSetting result;
    if (suggest(proposed, result)) {
        showText(proposed);
    }
}

void ZENTVQTextDialSuggester::onText(const ZENTString& text)
{
    (void)text;
}

void ZENTVQTextDialSuggester::showText(const ZENTVQSetting& setting)
{
    ZENTString text;
    if (m_mapping) {
        // The type is tested first, so the number is read as unsigned only when it is. With three
        // strings, 2 is the last index that passes.
        if (setting.getType() != ZENTValue::typeUnsigned || setting.getUnsignedLong() >= m_strings.getSize()) {
            throw new ZENTExceptionVQTextDialSuggesterStringMappingRequiresValidUnsignedLongValue;
        }
        text = m_strings[setting.getUnsignedLong()];
    } else {
        setting.convert(m_textUnit, false).toString(text, 1);
    }
    ZENTEditBox* box = getEditBox();
    box->setText(text, false);
    box->paint(ZENTPaintEvent(false, true, false));
}

void ZENTVQTextDialSuggester::showValue(ZENTVQValue value)
{
    const std::int32_t instance = getInstanceIndex();
    const std::int32_t index = getSettingIndex();
    const std::int32_t unit = getUnit();
    ZENTVQSetting setting;
    switch (value.getType()) {
    case ZENTValue::typeUnsigned:
        setting = ZENTVQSetting(instance, index, unit, value.getUnsignedLong());
        break;
    case ZENTValue::typeDouble:
        setting = ZENTVQSetting(instance, index, unit, value.getDouble());
        break;
    case ZENTValue::typeBool:
        setting = ZENTVQSetting(instance, index, unit, value.getBool());
        break;
    default:
        throw new ZENTExceptionVQTextDialSuggesterInvalidSettingType;
    }
    // Set without notification, or showing a value would come back through onDial() as a new
    // suggestion.
    getDial()->setValue(positionOf(*getDial(), setting, getMinimum(), getMaximum()), false);
    showText(setting);
}
