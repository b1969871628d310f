/*
 * Builds settings from a value with its unit and indices, from the text of a macro line, or by
 * adding to and subtracting from another setting. The constructors for plain C++ types accept only
 * units that suit the type, while those for ready values and packed fields take the unit as given.
 * The text constructor looks up the stored setting first and borrows its unit, kind and type to
 * read the text. Arithmetic runs through one helper that works in the left value's type.
 */
#include "ZENTVQSetting.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTString.h"
#include "ZENTVQSettingExceptions.h"

#include <algorithm>
#include <initializer_list>

namespace {

ZENTString missingSettingText(const ZENTString& detail)
{
    return ZENTString("ZENTExceptionVQSettingMissingSetting: ") + detail;
}

// Called from the constructor bodies, so a refused unit ends construction and leaves no setting.
// The exception is thrown as a pointer and has to be caught as one.
void checkUnit(std::int32_t unit, std::initializer_list<std::int32_t> accepted)
{
    if (std::find(accepted.begin(), accepted.end(), unit) == accepted.end()) {
        throw new ZENTExceptionVQSettingInvalidUnit;
    }
}

} // namespace

// The joined text is a temporary that lives until the base constructor has returned.
ZENTExceptionVQSettingMissingSetting::ZENTExceptionVQSettingMissingSetting(const ZENTString& detail)
    : ZENTException(missingSettingText(detail).getWideString())
{
}

ZENTVQSetting::ZENTVQSetting(std::int32_t instanceIndex)
    : m_settingIndex(-1)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::uint32_t value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    checkUnit(unit, { 1, 2, 6, 13, 14, 15, 16, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 36, 42, 44, 45 });
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::uint64_t value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    // No other typed constructor accepts unit 17, so a 32-bit value must be widened before it can
    // be given this unit here.
    checkUnit(unit, { 17 });
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::int32_t value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    checkUnit(unit, { 1, 6, 13, 14, 15, 16, 39 });
}

ZENTVQSetting::ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, float value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    // The argument's C++ type picks the list: 2.0f with unit 8 throws, while the double 2.0
    // passes.
    checkUnit(unit, { -1 });
}

ZENTVQSetting::ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, double value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    checkUnit(unit, { 0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21, 22, 23, 35, 37, 38, 40, 41, 43, 46, 47, 48 });
}

ZENTVQSetting::ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, bool value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    checkUnit(unit, { 1, 28 });
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, const ZENTVQValue& value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, const ZENTValue& value)
    : ZENTVQValue(value)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x7x16 fields)
    : ZENTVQValue(fields)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x16 fields)
    : ZENTVQValue(fields)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x7x16u fields)
    : ZENTVQValue(fields)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(
    std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField10x10 fields)
    : ZENTVQValue(fields)
    , m_unit(unit)
    , m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
}

ZENTVQSetting::ZENTVQSetting(std::int32_t instanceIndex, const ZENTString& fullName, const ZENTString& valueText)
    : m_instanceIndex(instanceIndex)
{
    const ZENTVQSetting specifier(instanceIndex);
    const std::int32_t index = specifier.indexFromName(fullName);
    const ZENTVQSetting stored = specifier.getValueSetting(index);
    m_settingIndex = index;
    // Set before the text is read, because numbers are read in this setting's unit: with hertz
    // stored, 0.5kHz becomes 500.
    m_unit = stored.m_unit;
    setFromString(stored.getKind(), stored.getType(), valueText);
}

namespace {

namespace A = ZENTIntegerArithmetic;

// this + sign * operand in this value's type; bools count as 0 or 1.
ZENTValue combine(const ZENTValue& value, const ZENTValue& operand, int sign)
{
    // The left value's type decides both how the operand is read and, except for bools, the type
    // of the result.
    switch (value.getType()) {
    case ZENTValue::typeUnsigned: {
        const std::uint32_t b = operand.getUnsignedLong();
        // Unsigned arithmetic wraps modulo 2^32 and is not clamped: 3 minus 5 gives 4294967294.
        return ZENTValue(std::uint32_t(sign > 0 ? value.getUnsignedLong() + b : value.getUnsignedLong() - b));
    }
    case ZENTValue::typeUnsignedInt64: {
        const std::uint64_t b = operand.getUnsignedInt64();
        return ZENTValue(std::uint64_t(sign > 0 ? value.getUnsignedInt64() + b : value.getUnsignedInt64() - b));
    }
    case ZENTValue::typeLong: {
        const std::int32_t b = operand.getLong();
        return ZENTValue(sign > 0 ? A::add(value.getLong(), b) : A::subtract(value.getLong(), b));
    }
    case ZENTValue::typeFloat: {
        const double a = value.getFloat();
        const double b = operand.getFloat();
        // The sum is formed in double and rounded to float once, at the end.
        return ZENTValue(float(sign > 0 ? a + b : a - b));
    }
    case ZENTValue::typeDouble: {
        const double b = operand.getDouble();
        return ZENTValue(sign > 0 ? value.getDouble() + b : value.getDouble() - b);
    }
    case ZENTValue::typeBool: {
        const std::int32_t a = value.getBool() ? 1 : 0;
        const std::int32_t b = operand.getBool() ? 1 : 0;
        // A signed count holds what a bool could not: true plus true is 2, false minus true is -1.
        return ZENTValue(std::int32_t(sign > 0 ? a + b : a - b));
    }
    default:
        throw new ZENTExceptionValueInvalidType;
    }
}

} // namespace

ZENTVQSetting& ZENTVQSetting::add(ZENTVQSetting& result, const ZENTValue& operand) const
{
    // The new setting is complete before the assignment, so result may be this setting or the
    // operand itself. The ZENTValue from combine selects the constructor without a unit check; the
    // signed 32-bit one would refuse the sum of two bools in unit 28.
    result = ZENTVQSetting(m_instanceIndex, m_settingIndex, m_unit, combine(*this, operand, +1));
    return result;
}

ZENTVQSetting& ZENTVQSetting::subtract(ZENTVQSetting& result, const ZENTValue& operand) const
{
    // As in add, an exception from combine leaves result as it was.
    result = ZENTVQSetting(m_instanceIndex, m_settingIndex, m_unit, combine(*this, operand, -1));
    return result;
}
