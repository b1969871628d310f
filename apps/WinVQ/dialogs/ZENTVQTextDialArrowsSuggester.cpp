/*
 * Joins a dial, an edit box and two arrows into one control for a single setting. Turning the
 * dial, committing text and pressing an arrow or arrow key arrive in onDial, onText and step,
 * which propose a value through suggest; what is shown afterwards is the committed setting, not
 * the value asked for. Showing goes through showDial and showText, which hold m_updating so that
 * signals raised by the control's own changes are not taken for the operator's work. With a list
 * of names the value is an index into it and the arrows wrap round.
 */
#include "ZENTVQTextDialArrowsSuggester.h"

#include "Nods.h"
#include "ZENTBasicMaths.h"
#include "ZENTButton.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTKeyEvent.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTextDialSuggester.h"

#include <algorithm>
#include <cmath>

ZENTVQTextDialArrowsSuggester::ZENTVQTextDialArrowsSuggester()
{
    setIsLinked(false);
}

void ZENTVQTextDialArrowsSuggester::create()
{
    // Makes the dial, box and arrows, so it must come before the connections below, which use them
    // without a check for null.
    ZENTTextDialArrows::create();
    ZENTVQStateGUISuggester::create();
    using Self = ZENTVQTextDialArrowsSuggester;
    getDial()->getValueSignal().connect(new NodWinkFunction<Self, std::int32_t>(this, &Self::onDial));
    getEditBox()->getTextSignal().connect(new NodWinkFunction<Self, const ZENTString&>(this, &Self::onText));
    getUpperArrow()->getButtonSignal().connect(
        new NodWinkFunction<Self, const ZENTButtonEvent&>(this, &Self::onUpperArrow));
    getLowerArrow()->getButtonSignal().connect(
        new NodWinkFunction<Self, const ZENTButtonEvent&>(this, &Self::onLowerArrow));
}

void ZENTVQTextDialArrowsSuggester::destroy()
{
    ZENTTextDialArrows::destroy();
    ZENTVQStateGUISuggester::destroy();
}

void ZENTVQTextDialArrowsSuggester::keyDown(const ZENTKeyEvent& e)
{
    // The base sees the key only when it is a Tab meant for this control itself; the switch then
    // has no case for it. Other keys without a case are dropped.
    if (e.getKey() == ZENTKeyEvent::keyTab && e.getGizmo() == this) {
        ZENTGizmo::keyDown(e);
    }
    switch (e.getKey()) {
    case ZENTKeyEvent::keyUpArrow:
        step(true, 1);
        break;
    case ZENTKeyEvent::keyDownArrow:
        step(false, 1);
        break;
    // Right and left move ten steps at once: with a step of 0.5, one press is 5.
    case ZENTKeyEvent::keyRightArrow:
        step(true, 10);
        break;
    case ZENTKeyEvent::keyLeftArrow:
        step(false, 10);
        break;
    default:
        break;
    }
}

void ZENTVQTextDialArrowsSuggester::onUpperArrow(const ZENTButtonEvent& e)
{
    // Only state 1 steps, so letting the arrow go does not add a second step.
    if (e.getState() == 1) {
        step(true, 1);
    }
}

void ZENTVQTextDialArrowsSuggester::onLowerArrow(const ZENTButtonEvent& e)
{
    if (e.getState() == 1) {
        step(false, 1);
    }
}

// Each way in from the operator asks this first. It is false while the control is showing a value,
// which keeps a shown value from being proposed again, and while the control or an ancestor is
// disabled.
bool ZENTVQTextDialArrowsSuggester::getIsIdle() const
{
    return !m_updating && !getIsDisabled() && !getIsAncestorDisabled();
}

void ZENTVQTextDialArrowsSuggester::onDial(std::int32_t position)
{
    if (!getIsIdle()) {
        return;
    }
    ZENTValue value = ZENTVQTextDialSuggester::valueAt(*getDial(), position, getMinimum(), getMaximum());
    if (value.getType() == ZENTValue::typeDouble) {
        double scale = 1.0;
        // Cuts the dial's value down to the decimals shown: with two decimals the scale is 100 and
        // 3.217 becomes 3.21. floor goes towards minus infinity, so -3.217 becomes -3.22. Values
        // of other types pass unchanged.
        for (std::int32_t i = 0; i < getDecimals(); ++i) {
            scale *= 10.0;
        }
        const double quantum = 1.0 / scale;
        value = ZENTValue(std::floor(value.getDouble() / quantum) * quantum);
    }
    const ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), getUnit(), value);
    ZENTVQSetting result;
    if (!suggest(proposed, result)) {
        showBoth(getCommittedSetting().convert(getUnit(), false));
        return;
    }
    // What the setting holds, which may be less than was accepted: a length
    // counts whole pitches.
    const ZENTVQSetting shown = getCommittedSetting().convert(getUnit(), false);
    // The dial is moved only when the setting holds something other than the dial's own value, so
    // an exact match leaves it where the operator has it.
    if (shown.getType() != value.getType() || ZENTValue(shown) != value) {
        showDial(shown, true);
    }
    showText(shown);
}

void ZENTVQTextDialArrowsSuggester::onText(const ZENTString& text)
{
    if (!getIsIdle()) {
        return;
    }
    // The type of the minimum stands for the type of the setting and decides how the text is read.
    const std::uint32_t type = getMinimum().getType();
    if (!ZENTVQEditBoxSuggester::getIsReadFromText(type)) {
        throw new ZENTExceptionVQTextDialArrowsSuggesterUnsupportedTypeStringConversion;
    }
    // Not a number of this box: the setting stays, and the box says so.
    const std::optional<ZENTValue> value = ZENTVQEditBoxSuggester::readNumber(text, getUnit(), type);
    if (!value) {
        showBoth(getCommittedSetting().convert(getUnit(), false));
        return;
    }
    const ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), getUnit(), *value);
    ZENTVQSetting result;
    suggest(proposed, result);
    // Accepted or not, what the setting holds now: an accepted value its
    // stored unit cannot hold (100.5 mm of a length in whole 1 mm pitches)
    // shows as the value held, at once.
    showBoth(getCommittedSetting().convert(getUnit(), false));
}

ZENTValue ZENTVQTextDialArrowsSuggester::wrappedStep(
    const ZENTVQSetting& current, const ZENTValue& delta, bool up) const
{
    if (m_strings.getSize() <= 1) {
        return ZENTValue(std::uint32_t(0));
    }
    // In 64 bits: over the full unsigned range there are 2^32 entries.
    const std::int64_t minimum = getMinimum().getUnsignedLong();
    // Both ends count, so 0 to 8 gives 9 entries.
    const std::int64_t range = std::int64_t(getMaximum().getUnsignedLong()) - minimum + 1;
    if (range <= 0) {
        return ZENTValue(std::uint32_t(minimum));
    }
    const std::int64_t by
        = delta.getType() == ZENTValue::typeUnsigned ? std::int64_t(delta.getUnsignedLong()) : delta.getAsLong();
    const std::int64_t offset = std::int64_t(current.getUnsignedLong()) - minimum;
    std::int64_t wrapped = (up ? offset + by : offset - by) % range;
    // In C++ the remainder of a negative number is negative or zero. With 9 entries from 0, one
    // step down from 0 gives -1, which becomes 8; ten steps down also give -1 and so 8. One step
    // up from 8 gives 9 % 9 = 0.
    if (wrapped < 0) {
        wrapped += range;
    }
    return ZENTValue(std::uint32_t(minimum + wrapped));
}

void ZENTVQTextDialArrowsSuggester::step(bool up, std::int32_t count)
{
    if (!getIsIdle()) {
        return;
    }
    const ZENTVQSetting current = getCommittedSetting();
    ZENTVQSetting delta(getInstanceIndex(), getSettingIndex(), getUnit(), getStep() * count);
    // A one-based count (unit 42) steps the stored zero-based value by the
    // same amount: converting the step would take one off.
    if (getUnit() != 42) {
        delta = delta.convert(current.getUnit(), false);
    }
    ZENTValue next;
    if (m_mapping) {
        next = wrappedStep(current, delta, up);
    } else if (up) {
        ZENTVQSetting sum;
        // Without a list of names there is no wrapping; the sum is proposed as it is and suggest
        // decides on it.
        next = current.add(sum, delta);
    } else if (current.getType() == ZENTValue::typeUnsigned && current.getUnsignedLong() < delta.getUnsignedLong()) {
        // An unsigned subtraction below zero would come out as a huge number. With 4 held and a
        // step of 10 the proposal is 0 instead.
        next = ZENTValue(std::uint32_t(0));
    } else if (current.getType() == ZENTValue::typeUnsignedInt64
        && current.getUnsignedInt64() < delta.getUnsignedInt64()) {
        next = ZENTValue(std::uint64_t(0));
    } else {
        ZENTVQSetting difference;
        next = current.subtract(difference, delta);
    }
    const ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), current.getUnit(), next);
    ZENTVQSetting result;
    // A refused step needs no showing again: unlike a turned dial or typed text, an arrow has not
    // changed what is on show.
    if (suggest(proposed, result)) {
        showBoth(getCommittedSetting().convert(getUnit(), false));
    }
}

void ZENTVQTextDialArrowsSuggester::showBoth(const ZENTVQSetting& setting)
{
    showDial(setting, true);
    showText(setting);
}

void ZENTVQTextDialArrowsSuggester::showDial(const ZENTVQSetting& setting, bool notify)
{
    // With notify set, other listeners to the dial still hear of the new value, while onDial
    // returns at once because the control is not idle.
    Updating updating(m_updating);
    getDial()->setValue(ZENTVQTextDialSuggester::positionOf(*getDial(), setting, getMinimum(), getMaximum()), notify);
}

void ZENTVQTextDialArrowsSuggester::showText(const ZENTVQSetting& setting)
{
    Updating updating(m_updating);
    ZENTString text;
    if (m_mapping) {
        if (setting.getType() != ZENTValue::typeUnsigned) {
            throw new ZENTExceptionVQTextDialArrowsSuggesterStringMappingRequiresValidUnsignedLongValue;
        }
        // The value is the index, so it must lie within the list: 2 shows the third name.
        text = m_strings[setting.getUnsignedLong()];
    } else {
        // The text has a unit of its own, and the decimals are chosen for the value in that unit.
        const ZENTVQSetting shown = setting.convert(m_textUnit, false);
        shown.toString(text, getDecimalsFor(shown));
    }
    getEditBox()->setText(text, false);
}

void ZENTVQTextDialArrowsSuggester::refreshDial()
{
    showDial(getCommittedSetting().convert(getUnit(), false), false);
}

void ZENTVQTextDialArrowsSuggester::showValue(ZENTVQValue value)
{
    const std::int32_t instance = getInstanceIndex();
    const std::int32_t index = getSettingIndex();
    const std::int32_t unit = getUnit();
    ZENTVQSetting setting;
    // The number is labelled with the control's unit, not converted to it, so the caller must pass
    // it in that unit. Types without a case, such as float and 64-bit unsigned, throw.
    switch (value.getType()) {
    case ZENTValue::typeUnsigned:
        setting = ZENTVQSetting(instance, index, unit, value.getUnsignedLong());
        break;
    case ZENTValue::typeLong:
        setting = ZENTVQSetting(instance, index, unit, value.getLong());
        break;
    case ZENTValue::typeDouble:
        setting = ZENTVQSetting(instance, index, unit, value.getDouble());
        break;
    case ZENTValue::typeBool:
        setting = ZENTVQSetting(instance, index, unit, value.getBool());
        break;
    default:
        throw new ZENTExceptionVQTextDialArrowsSuggesterInvalidSettingType;
    }
    showBoth(setting.convert(unit, false));
}

void ZENTVQTextDialArrowsSuggester::bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange)
{
    const std::int32_t oldUnit = getUnit();
    if (unit == oldUnit && settingIndex == getSettingIndex()) {
        return;
    }
    // Only a change of unit rescales: the same unit gives a factor of 1,
    // which would take a decimal off at every change of index.
    const double factor = refreshRange ? getRebindFactor(unit, settingIndex) : 0.0;
    if (factor != 0.0) {
        setDecimals(rescaledDecimals(getDecimals(), factor));
        const ZENTVQValue step = getStep();
        if (step.getType() == ZENTValue::typeDouble || step.getType() == ZENTValue::typeFloat) {
            // The scaled step is brought to 1, 2 or 5 times a power of ten. A step of 1 with a
            // factor of 20 gives 0.05, which is 5 times 10 to the power -2. Whole-number steps are
            // left alone.
            static const int series[] = { 1, 2, 5 };
            const double scaled = step.getType() == ZENTValue::typeFloat ? double(float(step.getFloat() / factor))
                                                                         : step.getDouble() / factor;
            int mantissa = 0;
            int exponent = 0;
            ZENTBasicMaths::nearestNiceNumber(scaled, series, 3, mantissa, exponent);
            const double nice = mantissa * std::pow(10.0, exponent);
            setStep(step.getType() == ZENTValue::typeFloat ? ZENTValue(float(nice)) : ZENTValue(nice));
        }
    }
    // The binding changes only here, after the factor has been worked out with the old unit still
    // in place.
    ZENTVQStateGUISuggester::bind(unit, settingIndex, refreshRange);
    m_textUnit = unit;
}

void ZENTVQTextDialArrowsSuggester::setStep(ZENTValue step)
{
    ZENTVQStateGUISuggester::setStep(step);
}

void ZENTVQTextDialArrowsSuggester::setStrings(const ZENTSequence<ZENTString>& strings)
{
    ZENTEditBox* box = getEditBox();
    m_mapping = ZENTVQTextDialSuggester::takeStrings(strings, m_strings);
    if (!m_mapping) {
        return;
    }
    // A sphere gives its list again after every accepted setting, mostly
    // unchanged: the box is painted only when what it shows changes. Its
    // text paints itself when it changes; going read-only is painted here.
    const bool wasEditable = box->getIsEditable();
    // A name is picked with the dial or the arrows, so the box no longer takes typing.
    box->setIsEditable(false);
    box->setText(m_strings[getCommittedSetting().getUnsignedLong()], false);
    if (wasEditable) {
        box->paint(ZENTPaintEvent(false, true, false));
    }
}
