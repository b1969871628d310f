/*
 * Exercises a setting, which is a value with a kind, a unit, a setting index and an instance
 * index, from construction through text, arithmetic and lookup to unit conversion. The early tests
 * need no state: they build settings, print them, read them back from text and add or subtract.
 * The later ones register a TestState for an instance and let a setting serve as a specifier,
 * whose instance and index select the state to read from. Registrations and unit domains outlive a
 * single setting, so tests that change them rely on the states' lifetimes or put the values back.
 */
#include "ZENTVQSetting.h"
#include "SettingsTestStates.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// --- construction and units ---

TEST(ZENTVQSetting, DefaultAndInstanceSpecifier)
{
    // A default setting has index 0 and instance 0, while one built from an instance alone has
    // index -1.
    const ZENTVQSetting d;
    EXPECT_EQ(d.getType(), ZENTValue::typeLong);
    EXPECT_EQ(d.getLong(), 0);
    EXPECT_EQ(d.getKind(), -1);
    EXPECT_EQ(d.getUnit(), 0);
    EXPECT_EQ(d.getSettingIndex(), 0);
    EXPECT_EQ(d.getInstanceIndex(), 0);
    const ZENTVQSetting s(3);
    EXPECT_EQ(s.getUnit(), 0);
    EXPECT_EQ(s.getSettingIndex(), -1);
    EXPECT_EQ(s.getInstanceIndex(), 3);
}

TEST(ZENTVQSetting, EachTypeAcceptsExactlyItsUnits)
{
    // Each row pairs the accepted units with a lambda that picks one typed constructor; without
    // captures it converts to the plain function pointer.
    struct TypeUnits {
        const char* type;
        std::set<std::int32_t> accepted;
        void (*make)(std::int32_t unit);
    };
    const TypeUnits table[] = {
        { "unsigned 32-bit", { 1, 2, 6, 13, 14, 15, 16, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 36, 42, 44, 45 },
            [](std::int32_t u) { ZENTVQSetting(1, 5, u, std::uint32_t(1)); } },
        { "unsigned 64-bit", { 17 }, [](std::int32_t u) { ZENTVQSetting(1, 5, u, std::uint64_t(1)); } },
        { "signed 32-bit", { 1, 6, 13, 14, 15, 16, 39 }, [](std::int32_t u) { ZENTVQSetting(1, 5, u, 1); } },
        { "float", { -1 }, [](std::int32_t u) { ZENTVQSetting(1, 5, u, 1.0f); } },
        { "double", { 0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21, 22, 23, 35, 37, 38, 40, 41, 43, 46, 47, 48 },
            [](std::int32_t u) { ZENTVQSetting(1, 5, u, 1.0); } },
        { "bool", { 1, 28 }, [](std::int32_t u) { ZENTVQSetting(1, 5, u, true); } },
    };
    for (const TypeUnits& row : table) {
        SCOPED_TRACE(row.type);
        // The sweep goes one unit beyond both ends of the accepted range, -1 to 48, so that -2 and
        // 49 must be refused for each type.
        for (std::int32_t unit = -2; unit <= 49; ++unit) {
            SCOPED_TRACE(unit);
            if (row.accepted.count(unit) != 0) {
                EXPECT_NO_THROW(row.make(unit));
            } else {
                // Units are strict per type: 39 is accepted for signed but not for unsigned, and
                // -1 for float alone.
                EXPECT_ZENT_THROW(row.make(unit), ZENTExceptionVQSettingInvalidUnit);
            }
        }
    }
}

TEST(ZENTVQSetting, TypedConstructorsFillEveryField)
{
    const ZENTVQSetting s(2, 172, 10, 12.5);
    EXPECT_EQ(s.getInstanceIndex(), 2);
    EXPECT_EQ(s.getSettingIndex(), 172);
    EXPECT_EQ(s.getUnit(), 10);
    EXPECT_EQ(s.getDouble(), 12.5);
    EXPECT_EQ(s.getKind(), -1);
    // The kind constructors check no unit.
    const ZENTVQSetting packed(2, 3000, 1, PackedField9x7x16 { 5, 3, -2 });
    EXPECT_EQ(packed.getKind(), 2);
    // The fields are packed from the top: 5 << 23 is 0x02800000, 3 << 16 is 0x00030000, and -2 in
    // 16 bits is 0xFFFE.
    EXPECT_EQ(packed.getUnsignedLong(), 0x0283FFFEu);
    const ZENTString label("x");
    // The setting refers to the caller's string instead of copying it, as getText shows, so the
    // string must outlive the setting.
    const ZENTVQSetting reference(2, 3001, 1, &label);
    EXPECT_EQ(reference.getKind(), 1);
    EXPECT_EQ(reference.getText(), &label);
    // Unit 99 does not exist, yet it is kept, because this constructor checks no unit either. The
    // kind 6 travels with the ZENTVQValue.
    const ZENTVQSetting fromValue(2, 3002, 99, ZENTVQValue(PackedField10x10 { 1, 600 }));
    EXPECT_EQ(fromValue.getKind(), 6);
    EXPECT_EQ(fromValue.getUnit(), 99);
    // Passing the setting as a bare ZENTValue drops its kind and keeps its word, 1 << 10 | 600,
    // which is 0x658.
    const ZENTVQSetting plain(2, 3003, 1, static_cast<const ZENTValue&>(fromValue));
    EXPECT_EQ(plain.getKind(), -1);
    EXPECT_EQ(plain.getUnsignedLong(), 0x658u);
}

TEST(ZENTVQSetting, CopiesKeepEveryField)
{
    const ZENTVQSetting a(4, 9, 28, true);
    ZENTVQSetting b;
    b = a;
    const ZENTVQSetting c(a);
    // The cast gives both list elements one pointer type; &b is a pointer to non-const and the
    // braced list could not be deduced otherwise.
    for (const ZENTVQSetting* s : { static_cast<const ZENTVQSetting*>(&b), &c }) {
        EXPECT_EQ(s->getInstanceIndex(), 4);
        EXPECT_EQ(s->getSettingIndex(), 9);
        EXPECT_EQ(s->getUnit(), 28);
        EXPECT_TRUE(s->getBool());
    }
}

TEST(ZENTVQSetting, UnitNames)
{
    // Units 0 and 1 exist but have no name, and numbers outside the table, -1 and 49, give the
    // same empty text instead of an exception.
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(0)), u"");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(1)), u"");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(6)), u"pts");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(10)), u"dB");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(33)), u"TN-Aperture");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(46)), u"in/us");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(48)), u"in");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(-1)), u"");
    EXPECT_EQ(text(ZENTVQSetting::getUnitName(49)), u"");
}

TEST(ZENTVQSetting, UnitDomains)
{
    // The domains are static, so these first checks hold only while earlier tests have left 0 and
    // -1 in place.
    EXPECT_EQ(ZENTVQSetting::getUnitDomain(), 0);
    EXPECT_EQ(ZENTVQSetting::getDeferredUnitDomain(), -1);
    ZENTVQSetting::setUnitDomain(1);
    ZENTVQSetting::setDeferredUnitDomain(0);
    EXPECT_EQ(ZENTVQSetting::getUnitDomain(), 1);
    EXPECT_EQ(ZENTVQSetting::getDeferredUnitDomain(), 0);
    // Both domains go back to their starting values, or later tests in the process would run under
    // the changed ones.
    ZENTVQSetting::setUnitDomain(0);
    ZENTVQSetting::setDeferredUnitDomain(-1);
    EXPECT_EQ(ZENTVQSetting::getDeferredUnitDomain(), -1);
}

TEST(ZENTVQSetting, ConversionToItsOwnUnitIsACopy)
{
    const ZENTVQSetting s(2, 40, 8, 3.5);
    // Asking for the unit it already has needs no state: none is registered for instance 2 here,
    // and the index and instance are carried over with the value.
    const ZENTVQSetting same = s.convert(8, false);
    EXPECT_EQ(same.getDouble(), 3.5);
    EXPECT_EQ(same.getUnit(), 8);
    EXPECT_EQ(same.getSettingIndex(), 40);
    EXPECT_EQ(same.getInstanceIndex(), 2);
}

// --- text form ---

std::u16string printed(const ZENTVQSetting& s, std::int32_t decimals = 1)
{
    ZENTString result;
    return text(s.toString(result, decimals));
}

TEST(ZENTVQSetting, TextFormByKindAndType)
{
    // Declared before the table because the "text" row keeps a pointer to it.
    const ZENTString label("Probe A");
    struct Case {
        const char* name;
        ZENTVQSetting setting;
        std::int32_t decimals;
        std::u16string expected;
    };
    // Kinds 2 and 3 print as hexadecimal without a prefix, kind 6 as decimal. A default 9x16 value
    // has its 25 bits set, which gives 1ffffff. The decimals matter for float and double only: 2.5
    // with none prints as 2, not 3. The unit's name follows the number without a blank, and units
    // without a name, such as 17, add nothing. A null text prints as empty.
    const Case cases[] = {
        { "bool", ZENTVQSetting(1, 5, 28, true), 1, u"true" },
        { "bool false", ZENTVQSetting(1, 5, 1, false), 1, u"false" },
        { "unsigned with unit", ZENTVQSetting(1, 5, 6, std::uint32_t(1024)), 1, u"1024pts" },
        { "unsigned beyond signed", ZENTVQSetting(1, 5, 1, std::uint32_t(4000000000u)), 1, u"4000000000" },
        { "double 3 decimals", ZENTVQSetting(1, 5, 10, 2.5), 3, u"2.500dB" },
        { "double no decimals", ZENTVQSetting(1, 5, 8, 2.5), 0, u"2mm" },
        { "float, no unit name", ZENTVQSetting(1, 5, -1, 1.25f), 2, u"1.25" },
        { "signed", ZENTVQSetting(1, 5, 39, -12), 1, u"-12pts" },
        { "unsigned 64-bit", ZENTVQSetting(1, 5, 17, std::uint64_t(1) << 40), 1, u"1099511627776" },
        { "packed 9x7x16", ZENTVQSetting(1, 5, 1, PackedField9x7x16 { 5, 3, -2 }), 1, u"283fffe" },
        { "packed 9x16", ZENTVQSetting(1, 5, 1, PackedField9x16 {}), 1, u"1ffffff" },
        { "packed 10x10 is decimal", ZENTVQSetting(1, 5, 1, PackedField10x10 { 1, 600 }), 1, u"1624" },
        { "text", ZENTVQSetting(1, 5, 1, &label), 1, u"Probe A" },
        { "no text", ZENTVQSetting(1, 5, 1, static_cast<const ZENTString*>(nullptr)), 1, u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(c.setting, c.decimals), c.expected);
    }
}

TEST(ZENTVQSetting, ReferencesOtherThanTextHaveNoTextForm)
{
    // One byte lends its address to all the reference kinds. The test never reads through these
    // pointers; they just have to be non-null.
    unsigned char storage = 0;
    const ZENTVQSetting kinds[] = {
        ZENTVQSetting(1, 5, 1, reinterpret_cast<ZENTVQZoomImageScanControlParameters*>(&storage)),
        ZENTVQSetting(1, 5, 1, reinterpret_cast<ZENTVQSoftwareGating*>(&storage)),
        ZENTVQSetting(1, 5, 1, reinterpret_cast<ZENTVQStateUpdateParameters*>(&storage)),
        ZENTVQSetting(1, 5, 1, reinterpret_cast<ZENTColourLUT*>(&storage)),
        ZENTVQSetting(1, 5, 1, reinterpret_cast<ZENTVQDefectPrimitive*>(&storage)),
        ZENTVQSetting(1, 5, 1, ZENTValue(ZENTValue::Kind6 {}, 3u)),
    };
    for (const ZENTVQSetting& s : kinds) {
        SCOPED_TRACE(s.getKind());
        // The exception is expected from toString itself, which can print kind 1 as text but has
        // no form for what the other references point to.
        EXPECT_ZENT_THROW(printed(s), ZENTExceptionVQSettingStringConversionFailUnsupportedType);
    }
}

// Starts from a signed 0 in unit 1, so a result of another type or kind must come from
// setFromString. Unit 1 has no name or prefix, which leaves text after a number unread.
ZENTVQSetting parsed(std::int32_t kind, std::uint32_t type, const ZENTString& valueText)
{
    ZENTVQSetting s(1, 5, 1, std::int32_t(0));
    s.setFromString(kind, type, valueText);
    return s;
}

TEST(ZENTVQSetting, ReadsNumbersAndIgnoresTrailingText)
{
    const ZENTVQSetting d = parsed(-1, ZENTValue::typeDouble, "12.5mm");
    EXPECT_EQ(d.getDouble(), 12.5);
    EXPECT_EQ(d.getKind(), -1);
    // Leading blanks, a plus sign and an exponent are part of the number.
    EXPECT_EQ(parsed(-1, ZENTValue::typeDouble, "  -1e3").getDouble(), -1000.0);
    EXPECT_EQ(parsed(-1, ZENTValue::typeFloat, "+0.25").getFloat(), 0.25f);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "1024pts").getUnsignedLong(), 1024u);
    // This and the next two limits are the last values that fit their types; one step further is
    // clamped, as a later test shows.
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "4294967295").getUnsignedLong(), 0xFFFFFFFFu);
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "-2147483648").getLong(), INT32_MIN);
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "+17pts").getLong(), 17);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsignedInt64, "18446744073709551615").getUnsignedInt64(), UINT64_MAX);
    EXPECT_TRUE(parsed(-1, ZENTValue::typeBool, "true").getBool());
    EXPECT_FALSE(parsed(-1, ZENTValue::typeBool, "false").getBool());
}

TEST(ZENTVQSetting, TextsWithoutANumberThrow)
{
    struct Case {
        std::uint32_t type;
        const char* text;
    };
    // At least one digit must come before anything else counts, so a lone sign, a lone point and
    // "e5" are refused, and so are "inf" and "nan", which the C library's strtod would accept.
    // Bool is stricter than the numbers: the whole text must match, so even the trailing blank in
    // "true " makes it fail.
    const Case cases[] = {
        { ZENTValue::typeDouble, "abc" },
        { ZENTValue::typeDouble, "" },
        { ZENTValue::typeDouble, "-" },
        { ZENTValue::typeDouble, "." },
        { ZENTValue::typeDouble, "inf" },
        { ZENTValue::typeDouble, "nan" },
        { ZENTValue::typeDouble, "e5" },
        { ZENTValue::typeFloat, "mm" },
        { ZENTValue::typeUnsigned, "pts" },
        { ZENTValue::typeUnsigned, "kHz" },
        { ZENTValue::typeLong, "--1" },
        { ZENTValue::typeLong, "+-1" },
        { ZENTValue::typeUnsignedInt64, "x1" },
        { ZENTValue::typeBool, "yes" },
        { ZENTValue::typeBool, "true " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_ZENT_THROW(parsed(-1, c.type, c.text), ZENTExceptionVQSettingSetFromStringFailBadString);
    }
}

// A number beyond its type's range reads as the end it lies beyond, so a
// macro line's value below a setting's minimum ends at the minimum (through
// the bounds check), as a typed one does.
TEST(ZENTVQSetting, NumbersBeyondTheirTypeEndAtTheNearestEnd)
{
    // Below zero an unsigned ends at 0; it does not wrap to 4294967295 as a cast of -1 would.
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "-1").getUnsignedLong(), 0u);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "-0.5").getUnsignedLong(), 0u);
    // 4294967296 is one more than 32 bits can hold, so it ends at 4294967295 instead of wrapping
    // to 0.
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "4294967296").getUnsignedLong(), UINT32_MAX);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "1e30").getUnsignedLong(), UINT32_MAX);
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "2147483648").getLong(), INT32_MAX);
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "-2147483649").getLong(), INT32_MIN);
    // The exponent itself is too large for a 32-bit integer, and must still lead to the negative
    // end.
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "-1e99999999999").getLong(), INT32_MIN);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsignedInt64, "18446744073709551616").getUnsignedInt64(), UINT64_MAX);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsignedInt64, "-7").getUnsignedInt64(), 0u);
    // Too large a number ends at the largest finite value, not at infinity, and one too small to
    // represent becomes 0.
    EXPECT_EQ(parsed(-1, ZENTValue::typeDouble, "1e999").getDouble(), std::numeric_limits<double>::max());
    EXPECT_EQ(parsed(-1, ZENTValue::typeDouble, "-1e999").getDouble(), -std::numeric_limits<double>::max());
    EXPECT_EQ(parsed(-1, ZENTValue::typeDouble, "1e-999").getDouble(), 0.0);
    EXPECT_EQ(parsed(-1, ZENTValue::typeFloat, "1e39").getFloat(), std::numeric_limits<float>::max());
    // An integer drops the fraction written, toward zero.
    EXPECT_EQ(parsed(-1, ZENTValue::typeLong, "-12.7").getLong(), -12);
    // The exponent is applied before the fraction is dropped, so "1.5e3" below gives 1500 and not
    // 1.
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "12.7").getUnsignedLong(), 12u);
    EXPECT_EQ(parsed(-1, ZENTValue::typeUnsigned, "1.5e3").getUnsignedLong(), 1500u);
}

// Value texts as typed or written in macro lines: the number, then perhaps
// blanks and the unit's name, which for hertz, seconds, metres and m/s may
// carry another decimal prefix than the unit's own. Any other trailing text
// is left unread.
TEST(ZENTVQSetting, ValueTextsReadInTheirUnitWithAnyDecimalPrefix)
{
    // The type of the expected value doubles as the type the text is read as.
    struct Case {
        std::int32_t unit;
        const char16_t* text;
        ZENTValue expected;
    };
    // The number is scaled by the written prefix over the unit's own, then fitted to the type:
    // "1500mHz" is 1.5 Hz and drops to 1, "-0.5kHz" ends at 0, and "5GHz" exceeds 32 bits and ends
    // at UINT32_MAX. "4.1kHz" must give 4100, since a scaled value slightly short of it would be
    // cut to 4099. Case matters here apart from "KHz": "0.5khz" is unread text, so 0.5 is cut to
    // 0. Inches are not converted to millimetres either. Both Unicode characters for micro are
    // accepted.
    const Case cases[] = {
        // Hertz, stored unsigned.
        { 2, u"0.5kHz", ZENTValue(std::uint32_t(500)) },
        { 2, u"0.5 kHz", ZENTValue(std::uint32_t(500)) },
        { 2, u" 0.5KHz ", ZENTValue(std::uint32_t(500)) },
        { 2, u"4.1kHz", ZENTValue(std::uint32_t(4100)) },
        { 2, u"1.001kHz", ZENTValue(std::uint32_t(1001)) },
        { 2, u"2.5MHz", ZENTValue(std::uint32_t(2500000)) },
        { 2, u"1e3Hz", ZENTValue(std::uint32_t(1000)) },
        { 2, u"500Hz", ZENTValue(std::uint32_t(500)) },
        { 2, u"500", ZENTValue(std::uint32_t(500)) },
        { 2, u"1500mHz", ZENTValue(std::uint32_t(1)) },
        { 2, u"-0.5kHz", ZENTValue(std::uint32_t(0)) },
        { 2, u"5GHz", ZENTValue(std::uint32_t(UINT32_MAX)) },
        // Kilohertz and megahertz, doubles.
        { 3, u"500Hz", ZENTValue(0.5) },
        { 3, u"0.5kHz", ZENTValue(0.5) },
        { 3, u"2MHz", ZENTValue(2000.0) },
        { 3, u"-1.5 Hz", ZENTValue(-0.0015) },
        { 4, u"5000kHz", ZENTValue(5.0) },
        { 4, u"5.5MHz", ZENTValue(5.5) },
        // Millimetres: the unit's own name is not read as a prefix.
        { 8, u"1.5mm", ZENTValue(1.5) },
        { 8, u"1.5 mm", ZENTValue(1.5) },
        { 8, u"1500um", ZENTValue(1.5) },
        { 8, u"1500\u00B5m", ZENTValue(1.5) },
        { 8, u"1500\u03BCm", ZENTValue(1.5) },
        { 8, u"0.15cm", ZENTValue(1.5) },
        { 8, u"0.0015m", ZENTValue(1.5) },
        { 8, u"-3mm", ZENTValue(-3.0) },
        { 8, u"-3", ZENTValue(-3.0) },
        { 19, u"2.5cm", ZENTValue(25.0) },
        // Metres, seconds and velocities.
        { 7, u"1.5mm", ZENTValue(0.0015) },
        { 7, u"1.5m", ZENTValue(1.5) },
        { 5, u"500ms", ZENTValue(0.5) },
        { 5, u"20us", ZENTValue(2e-5) },
        { 5, u"20 \u00B5s", ZENTValue(2e-5) },
        { 5, u"3ns", ZENTValue(3e-9) },
        { 9, u"5.92km/s", ZENTValue(5920.0) },
        { 9, u"5920 m/s", ZENTValue(5920.0) },
        // Units without prefixes: their own name, or other text, is left.
        { 10, u"-5dB", ZENTValue(-5.0) },
        { 10, u"-5 dB", ZENTValue(-5.0) },
        { 20, u"-10%", ZENTValue(-10.0) },
        { 6, u"128pts", ZENTValue(std::uint32_t(128)) },
        { 6, u"1.5kpts", ZENTValue(std::uint32_t(1)) },
        { 6, u"-3pts", ZENTValue(std::uint32_t(0)) },
        { 39, u"-12.7pts", ZENTValue(std::int32_t(-12)) },
        { 8, u"1.5in", ZENTValue(1.5) },
        { 8, u"1.5 mmm", ZENTValue(1.5) },
        { 2, u"0.5khz", ZENTValue(std::uint32_t(0)) },
        { 1, u"2k", ZENTValue(std::int32_t(2)) },
    };
    for (const Case& c : cases) {
        const ZENTString text(c.text);
        // The UTF-16 text is turned into a std::string so that a failure can show which row it
        // belongs to.
        std::string trace;
        text.toStdString(trace);
        SCOPED_TRACE(std::to_string(c.unit) + " " + trace);
        const std::optional<ZENTValue> read = ZENTVQSetting::readNumber(text, c.unit, c.expected.getType());
        // Stops the test before an empty optional would be dereferenced.
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == c.expected);
        // A macro line reads its value alike, in the stored unit.
        ZENTVQSetting setting(1, 5, c.unit, ZENTValue(std::int32_t(0)));
        // The setting was built from a ZENTValue because the typed constructor would refuse a
        // signed number in units such as hertz. Reading then replaces type and value but must
        // leave the unit alone.
        setting.setFromString(-1, c.expected.getType(), text);
        EXPECT_TRUE(static_cast<const ZENTValue&>(setting) == c.expected);
        EXPECT_EQ(setting.getUnit(), c.unit);
    }
    // readNumber reports failure with an empty optional where setFromString throws. Bool is no
    // number to it, even for "1".
    EXPECT_FALSE(ZENTVQSetting::readNumber(ZENTString("1"), 8, ZENTValue::typeBool).has_value());
    EXPECT_FALSE(ZENTVQSetting::readNumber(ZENTString("mm"), 8, ZENTValue::typeDouble).has_value());
}

// A typed entry is the box's unit or nothing: a unit of another kind or any
// other text after the number leaves the setting as it is.
TEST(ZENTVQSetting, AnEntryReadsOnlyInItsBoxsUnit)
{
    // An empty expected value marks an entry that must be refused.
    struct Case {
        std::int32_t unit;
        const char16_t* text;
        std::optional<ZENTValue> expected;
    };
    // Stricter than readNumber about what follows the number, but looser about case. "1.5in" and
    // "1.5 mmm" read as 1.5 there and are refused here, while "0.5khz" in unit 3 is taken as
    // kilohertz and gives 0.5. A prefix is still scaled, so "500 hz" is 0.5 in unit 3.
    const Case cases[] = {
        { 8, u"12.5", ZENTValue(12.5) },
        { 8, u" 1.5 mm ", ZENTValue(1.5) },
        { 8, u"1500um", ZENTValue(1.5) },
        { 8, u"1.5MM", ZENTValue(1.5) },
        { 3, u"0.5khz", ZENTValue(0.5) },
        { 3, u"500 hz", ZENTValue(0.5) },
        { 10, u"-5db", ZENTValue(-5.0) },
        { 6, u"128 PTS", ZENTValue(std::uint32_t(128)) },
        { 8, u"0.5kHz", std::nullopt },
        { 8, u"1.5in", std::nullopt },
        { 41, u"25mm", std::nullopt },
        { 10, u"3mm", std::nullopt },
        { 3, u"5mm", std::nullopt },
        { 8, u"1.5 mmm", std::nullopt },
        { 1, u"2 of 3", std::nullopt },
        { 1, u"9y", std::nullopt },
        { 10, u"abc", std::nullopt },
        { 10, u"", std::nullopt },
        { 8, u"inf", std::nullopt },
    };
    for (const Case& c : cases) {
        const ZENTString text(c.text);
        std::string trace;
        text.toStdString(trace);
        SCOPED_TRACE(std::to_string(c.unit) + " " + trace);
        // Refused rows ask for a double, the type with the widest range, so the refusal comes from
        // the text and not from the type.
        const std::uint32_t type = c.expected ? c.expected->getType() : ZENTValue::typeDouble;
        const std::optional<ZENTValue> read = ZENTVQSetting::readEntry(text, c.unit, type);
        // Presence is compared first, which makes it valid to dereference both sides below.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_TRUE(*read == *c.expected);
        }
    }
}

TEST(ZENTVQSetting, BoolTextFollowsTheTextsCaseFlag)
{
    // The second argument is the text's case flag: with true, "True" does not match "true"; with
    // false it does. The flag belongs to the text passed in, not to the setting.
    EXPECT_ZENT_THROW(
        parsed(-1, ZENTValue::typeBool, ZENTString("True", true)), ZENTExceptionVQSettingSetFromStringFailBadString);
    EXPECT_TRUE(parsed(-1, ZENTValue::typeBool, ZENTString("True", false)).getBool());
    EXPECT_FALSE(parsed(-1, ZENTValue::typeBool, ZENTString("FALSE", false)).getBool());
}

TEST(ZENTVQSetting, PackedTextReadsBackToTheSameWord)
{
    const ZENTVQSetting original(1, 5, 1, PackedField9x7x16 { 5, 3, -2 });
    ZENTString printedText;
    original.toString(printedText, 1);
    // The printed form "283fffe" has no prefix, so the kind passed in is what makes it read as
    // hexadecimal.
    const ZENTVQSetting back = parsed(2, ZENTValue::typeUnsigned, printedText);
    EXPECT_EQ(back.getKind(), 2);
    EXPECT_EQ(back.getUnsignedLong(), 0x0283FFFEu);
    EXPECT_EQ(back.getPacked9x7x16().third, -2);
    // A 0x prefix is allowed too. The upper nine of the 25 bits are 0x1ff, which is 511.
    EXPECT_EQ(parsed(3, ZENTValue::typeUnsigned, "0x1ffffff").getPacked9x16().first, 511u);
    // Kind 4 has the same layout as kind 2 but an unsigned third field, so 0xffff is 65535 and not
    // -1.
    EXPECT_EQ(parsed(4, ZENTValue::typeUnsigned, "ffffffff").getPacked9x7x16u().third, 65535u);
    // Nine digits need more than 32 bits. Packed text is refused in that case, unlike decimal
    // numbers, which are clamped: clamping would change the single fields.
    EXPECT_ZENT_THROW(
        parsed(2, ZENTValue::typeUnsigned, "1ffffffff"), ZENTExceptionVQSettingSetFromStringFailBadString);
    EXPECT_ZENT_THROW(parsed(3, ZENTValue::typeUnsigned, "xyz"), ZENTExceptionVQSettingSetFromStringFailBadString);
}

TEST(ZENTVQSetting, KindSixTextReadsBackAsAPlainUnsigned)
{
    const ZENTVQSetting group(1, 5, 1, PackedField10x10 { 1, 600 });
    ZENTString printedText;
    group.toString(printedText, 1);
    // Although kind 6 is passed in, the result is a plain unsigned. The word survives as 0x658,
    // but a caller that needs the kind has to restore it.
    const ZENTVQSetting back = parsed(group.getKind(), group.getType(), printedText);
    EXPECT_EQ(back.getKind(), -1);
    EXPECT_EQ(back.getType(), ZENTValue::typeUnsigned);
    EXPECT_EQ(back.getUnsignedLong(), 0x658u);
}

TEST(ZENTVQSetting, KindsAndTypesWithoutTextFormRefuseParsing)
{
    EXPECT_ZENT_THROW(parsed(0, ZENTValue::typeKind6, "1"), ZENTExceptionVQSettingSetFromStringFailUnsupportedType);
    EXPECT_ZENT_THROW(parsed(5, ZENTValue::typeKind6, "1"), ZENTExceptionVQSettingSetFromStringFailUnsupportedType);
    EXPECT_ZENT_THROW(parsed(12, ZENTValue::typeKind6, "1"), ZENTExceptionVQSettingSetFromStringFailUnsupportedType);
    // With kind -1 the type decides, and 9 is none of the types that can be read from text.
    EXPECT_ZENT_THROW(parsed(-1, 9, "1"), ZENTExceptionVQSettingSetFromStringFailUnsupportedType);
}

TEST(ZENTVQSetting, EachParsedTextIsATextOfItsOwn)
{
    // The ZENTString made from the literal ends with the call, so the setting must point to a text
    // kept elsewhere. That text has to stay valid and unchanged when another one is read.
    const ZENTVQSetting first = parsed(1, ZENTValue::typeKind6, "C:\\setups\\first.ini");
    const ZENTVQSetting second = parsed(1, ZENTValue::typeKind6, "C:\\setups\\second.ini");
    ASSERT_NE(first.getText(), nullptr);
    ASSERT_NE(second.getText(), nullptr);
    // Reading the second leaves the first as it was read.
    EXPECT_EQ(*first.getText(), u"C:\\setups\\first.ini");
    EXPECT_EQ(*second.getText(), u"C:\\setups\\second.ini");
    EXPECT_EQ(first.getKind(), 1);
    // Equal texts share one object, so the store does not grow with reads.
    EXPECT_EQ(parsed(1, ZENTValue::typeKind6, "C:\\setups\\first.ini").getText(), first.getText());
    EXPECT_EQ(printed(parsed(1, ZENTValue::typeKind6, "")), u"");
}

// --- arithmetic ---

TEST(ZENTVQSetting, AddAndSubtractInTheValuesType)
{
    ZENTVQSetting result;
    const ZENTVQSetting flag(3, 77, 28, true);
    // Two flags add up as numbers, 1 + 1, so the result becomes a signed 32-bit value. Instance,
    // index and unit are those of the left operand, and whatever the result held before is
    // overwritten.
    flag.add(result, ZENTValue(true));
    EXPECT_EQ(result.getType(), ZENTValue::typeLong);
    EXPECT_EQ(result.getLong(), 2);
    EXPECT_EQ(result.getKind(), -1);
    EXPECT_EQ(result.getInstanceIndex(), 3);
    EXPECT_EQ(result.getSettingIndex(), 77);
    EXPECT_EQ(result.getUnit(), 28);
    flag.subtract(result, ZENTValue(true));
    EXPECT_EQ(result.getLong(), 0);

    // Integers wrap here instead of ending at the limit: 0 - 1 gives 0xFFFFFFFF, INT32_MAX + 1
    // gives INT32_MIN, and 5 - 7 in 64 bits gives UINT64_MAX - 1. Clamping applies to reading
    // text, not to sums.
    ZENTVQSetting(1, 5, 1, std::uint32_t(0)).subtract(result, ZENTValue(std::uint32_t(1)));
    EXPECT_EQ(result.getUnsignedLong(), 0xFFFFFFFFu);
    ZENTVQSetting(1, 5, 1, INT32_MAX).add(result, ZENTValue(1));
    EXPECT_EQ(result.getLong(), INT32_MIN);
    ZENTVQSetting(1, 5, 17, std::uint64_t(5)).subtract(result, ZENTValue(std::uint64_t(7)));
    EXPECT_EQ(result.getUnsignedInt64(), UINT64_MAX - 1);
    ZENTVQSetting(1, 5, 8, 1.5).add(result, ZENTValue(0.25));
    EXPECT_EQ(result.getDouble(), 1.75);
    // Floats are summed in double precision, then stored as float.
    ZENTVQSetting(1, 5, -1, 16777216.0f).add(result, ZENTValue(1.0f));
    EXPECT_EQ(result.getType(), ZENTValue::typeFloat);
    // The sum 16777217 is exact as a double but lies between two floats, so storing it rounds back
    // to 16777216.
    EXPECT_EQ(result.getFloat(), float(16777216.0 + 1.0));
    // A packed value adds as its word and loses its kind.
    ZENTVQSetting(1, 5, 1, PackedField10x10 { 0, 1 }).add(result, ZENTValue(std::uint32_t(1)));
    EXPECT_EQ(result.getKind(), -1);
    EXPECT_EQ(result.getUnsignedLong(), 2u);
}

TEST(ZENTVQSetting, ArithmeticRefusesOtherTypes)
{
    // Starts at 5 so that the last check can tell an untouched result from one that was written
    // before the exception.
    ZENTVQSetting result(1, 1, 1, 5);
    // Operands are not converted to a common type: double plus signed is refused, and so is bool
    // plus signed, although two bools add up to a signed number.
    EXPECT_ZENT_THROW(ZENTVQSetting(1, 5, 8, 1.5).add(result, ZENTValue(1)), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(ZENTVQSetting(1, 5, 28, true).add(result, ZENTValue(1)), ZENTExceptionValueInvalidType);
    const ZENTString label("x");
    EXPECT_ZENT_THROW(ZENTVQSetting(1, 5, 1, &label).subtract(result, ZENTValue(ZENTValue::Kind6 {}, 1u)),
        ZENTExceptionValueInvalidType);
    // A failed sum leaves the result alone.
    EXPECT_EQ(result.getLong(), 5);
}

// --- the registry ---

TEST(ZENTVQSetting, FindStateOfAnIndexNoStateHoldsNamesIt)
{
    const ZENTVQSetting specifier(2);
    // The text must carry the index asked for, since the state and setting names are placeholders
    // when no state holds it.
    EXPECT_EQ(thrownText([&] { specifier.findState(99999); }),
        u"ZENTExceptionVQSettingMissingSetting: 99999: unknownState.undefined");
    EXPECT_ZENT_THROW(specifier.findState(99999), ZENTExceptionVQSettingMissingSetting);
    // hasState asks the same question without throwing, for callers to whom a missing state is no
    // error.
    EXPECT_FALSE(specifier.hasState(99999));
}

TEST(ZENTVQSetting, LookupsNeedAnInstance)
{
    const ZENTVQSetting none(0);
    // Instance 0 means that none was given and has an exception of its own. hasState answers false
    // for it, and a negative instance is refused as an invalid index.
    EXPECT_ZENT_THROW(none.findState(1), ZENTExceptionVQSettingMissingInstanceSpecifier);
    EXPECT_ZENT_THROW(none.findStateByName(ZENTString("Shared")), ZENTExceptionVQSettingMissingInstanceSpecifier);
    EXPECT_FALSE(none.hasState(1));
    EXPECT_ZENT_THROW(ZENTVQSetting(-1).findState(1), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTVQSetting, StatesAreFoundInRegistrationOrderOverTheirWholeBlock)
{
    TestState wide(1, "Wide", 1, 30); // [1, 30]
    TestState narrow(1, "Narrow", 4, 9); // [4, 9], inside the first
    wide.init();
    narrow.init();
    const ZENTVQSetting specifier(1);
    // The whole block of 30 belongs to the state, bounds included, not just the first ten value
    // indices. Indices 4 to 9 lie in both blocks, and the state registered first wins.
    for (std::int32_t index = 1; index <= 30; ++index) {
        EXPECT_TRUE(specifier.hasState(index));
        EXPECT_EQ(specifier.findState(index), &wide);
    }
    // One index before and one after the block must already be outside.
    EXPECT_FALSE(specifier.hasState(0));
    EXPECT_FALSE(specifier.hasState(31));
    EXPECT_EQ(specifier.getState(30), &wide);
    // Once the first state is gone, the narrow one behind it answers for 4 to 9, and 10 has no
    // state left.
    wide.cleanup();
    EXPECT_EQ(specifier.findState(4), &narrow);
    EXPECT_EQ(specifier.findState(9), &narrow);
    EXPECT_FALSE(specifier.hasState(10));
}

TEST(ZENTVQSetting, UnregisteringMovesLaterStatesDown)
{
    const std::int32_t instance = 6;
    // Held through pointers so that the objects keep their addresses while the vector grows; the
    // registry and the comparisons below use those addresses.
    std::vector<std::unique_ptr<TestState>> states;
    for (std::int32_t i = 0; i < 5; ++i) {
        // Five adjoining blocks of three: 1 to 3, 4 to 6, 7 to 9, 10 to 12 and 13 to 15.
        states.push_back(std::make_unique<TestState>(instance, "S", 1 + 3 * i, 3 + 3 * i));
        states.back()->init();
    }
    const ZENTVQSetting specifier(instance);
    states[1]->unregisterFromInstance();
    EXPECT_FALSE(specifier.hasState(4));
    // The states behind the gap must still be found, which would fail if the removal left a hole
    // that stopped the search or lost the last entry.
    for (std::int32_t i : { 0, 2, 3, 4 }) {
        EXPECT_EQ(specifier.findState(1 + 3 * i), states[std::size_t(i)].get());
    }
    // Unregistering a state that is no longer registered throws rather than doing nothing.
    EXPECT_ZENT_THROW(specifier.unregisterState(states[1].get()), ZENTExceptionVQSettingMissingState);
    // Registering again appends it after the others.
    states[1]->registerInInstance();
    EXPECT_EQ(specifier.findState(4), states[1].get());
    // Overlapping the last state shows the order: the earlier one wins.
    TestState overlap(instance, "Overlap", 1, 15);
    // Registered last over the whole range 1 to 15, so it would answer for 4 or 13 only if it came
    // before the states already there.
    overlap.init();
    EXPECT_EQ(specifier.findState(4), states[1].get());
    EXPECT_EQ(specifier.findState(13), states[4].get());
}

TEST(ZENTVQSetting, InstancesBeyondSixteenRegister)
{
    TestState late(40, "Late", 10, 12);
    late.init();
    // The registry must make room for high instance numbers. Instances 39 and 400 have no states,
    // and asking about them gives false without an exception.
    EXPECT_EQ(ZENTVQSetting(40).findState(11), &late);
    EXPECT_FALSE(ZENTVQSetting(39).hasState(11));
    EXPECT_FALSE(ZENTVQSetting(400).hasState(11));
}

TEST(ZENTVQSetting, StatesAreFoundByNameWithTheirCaseFlag)
{
    TestState shared(7, "Shared", 1, 6);
    TestState gates(7, "Gates", 7, 12);
    shared.init();
    gates.init();
    const ZENTVQSetting specifier(7);
    EXPECT_EQ(specifier.findStateByName(ZENTString("Gates")), &gates);
    // The names are compared with case here, and the search stays within the specifier's own
    // instance, so instance 8 does not see the states of 7.
    EXPECT_ZENT_THROW(specifier.findStateByName(ZENTString("gates")), ZENTExceptionVQSettingMissingState);
    EXPECT_ZENT_THROW(ZENTVQSetting(8).findStateByName(ZENTString("Gates")), ZENTExceptionVQSettingMissingState);
}

TEST(ZENTVQSetting, ReadsCurrentValuesAndBoundsThroughItsState)
{
    TestState state(1, "Shared", 100, 129); // n = 10
    state.init();
    // With 30 indices the runs are ten long: value 103, minimum 113, maximum 123.
    state.store(ZENTVQSetting(1, 103, 10, 6.0), ZENTVQSetting(1, 113, 10, -20.0), ZENTVQSetting(1, 123, 10, 80.0));
    // Its own 0.0 shows that the calls below read the state: the setting only says which instance
    // and index to look up.
    const ZENTVQSetting gain(1, 103, 10, 0.0);
    ZENTValue value;
    EXPECT_EQ(gain.getValue(value, false).getDouble(), 6.0);
    EXPECT_EQ(gain.getMinimum(value, false).getDouble(), -20.0);
    EXPECT_EQ(gain.getMaximum(value, false).getDouble(), 80.0);
    // A bound's own setting reads the triple it belongs to.
    EXPECT_EQ(ZENTVQSetting(1, 113, 10, 0.0).getValue(value, false).getDouble(), 6.0);
    EXPECT_EQ(ZENTVQSetting(1, 123, 10, 0.0).getMinimum(value, false).getDouble(), -20.0);

    const ZENTVQSetting specifier(1);
    // getCurrentSetting takes the index literally, so 113 gives the minimum -20.0, whereas
    // getValue above went from 113 to the value at 103. The three getters below accept an index
    // from anywhere in the triple and move to the run they are named for.
    EXPECT_EQ(specifier.getCurrentSetting(113).getDouble(), -20.0);
    EXPECT_EQ(specifier.getValueSetting(123).getSettingIndex(), 103);
    EXPECT_EQ(specifier.getMinimumSetting(103).getSettingIndex(), 113);
    EXPECT_EQ(specifier.getMaximumSetting(113).getDouble(), 80.0);

    // A pending temporary setting is read only when asked for.
    state.setTemporarySetting(ZENTVQSetting(1, 103, 10, 9.0));
    EXPECT_EQ(gain.getValue(value, true).getDouble(), 9.0);
    EXPECT_EQ(gain.getValue(value, false).getDouble(), 6.0);
    state.clearTemporarySetting(103);
    // With nothing pending, asking for temporary settings falls back to the stored value.
    EXPECT_EQ(gain.getValue(value, true).getDouble(), 6.0);
}

TEST(ZENTVQSetting, ValueOfAReferenceKeepsItsWordButNotItsKind)
{
    TestState state(1, "Gates", 1, 3);
    state.init();
    unsigned char storage = 0;
    auto* gating = reinterpret_cast<ZENTVQSoftwareGating*>(&storage);
    // The block has three indices, so the runs are one long and index 1 is the value.
    state.setSetting(ZENTVQSetting(1, 1, 1, gating));
    ZENTValue value;
    ZENTVQSetting(1, 1, 1, 0).getValue(value, false);
    EXPECT_EQ(value.getType(), ZENTValue::typeKind6);
    // The result is a ZENTValue, which has no kind: what remains is the type and the same word
    // that the reference was stored as.
    EXPECT_EQ(value.getKind6Value(), ZENTVQValue(gating).getKind6Value());
}

// The readings unit conversion needs: one state holding the shared, gate
// and C-scan indices they read, each in the unit they want.
class ZENTVQSettingContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state.init();
        m_state.setSetting(ZENTVQSetting(m_instance, 4, 2, std::uint32_t(100000000)));
        m_state.setSetting(ZENTVQSetting(m_instance, 174, 9, 5920.0));
        m_state.setSetting(ZENTVQSetting(m_instance, 2973, 7, 0.001));
        // Eight gates lie 13 indices apart. Each gets a velocity of its own, 1000 to 1007, so that
        // a reading from the wrong gate shows.
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            m_state.setSetting(ZENTVQSetting(m_instance, 2614 + 13 * gate, 9, 1000.0 + gate));
        }
    }

    const std::int32_t m_instance = 9;
    // The literal 9 must match m_instance, since the settings stored in SetUp are addressed to
    // that instance. With 9000 indices a run is 3000 long, so the indices used, up to 2973, are
    // values and not bounds.
    TestState m_state { 9, "Shared", 1, 9000 };
};

TEST_F(ZENTVQSettingContext, VelocityIsTheGatesOwnOrTheDefault)
{
    // Gates start at 2613 and take 13 indices each, so 2613 + 91 + 5 = 2709 belongs to gate 7 and
    // gives 1007. An index anywhere within a gate selects its velocity.
    EXPECT_EQ(ZENTVQSetting(m_instance, 2613 + 13 * 7 + 5, 8, 0.0).getVelocityMetresPerSecond(false), 1007.0);
    EXPECT_EQ(ZENTVQSetting(m_instance, 2613, 8, 0.0).getVelocityMetresPerSecond(false), 1000.0);
    // 2717 is the first index after the eight gates (2613 + 104) and 2612 the last before them;
    // both fall back to the 5920 stored at 174.
    EXPECT_EQ(ZENTVQSetting(m_instance, 2717, 8, 0.0).getVelocityMetresPerSecond(false), 5920.0);
    EXPECT_EQ(ZENTVQSetting(m_instance, 2612, 8, 0.0).getVelocityMetresPerSecond(false), 5920.0);
}

TEST_F(ZENTVQSettingContext, SampleFrequencyAndPitch)
{
    // Index 50 plays no part in these two readings; the setting just supplies the instance.
    const ZENTVQSetting any(m_instance, 50, 6, std::uint32_t(100));
    EXPECT_EQ(any.getSampleFrequencyHz(false), 1e8);
    // The stored 0.001 comes back as it is, without scaling.
    EXPECT_EQ(any.getPitchUMetres(false), 0.001);
}

TEST_F(ZENTVQSettingContext, PendingTemporarySettingsAreReadWhenAsked)
{
    m_state.setTemporarySetting(ZENTVQSetting(m_instance, 174, 9, 1480.0));
    // Index 50 is outside the gates, so the velocity comes from 174, where the temporary setting
    // is pending.
    const ZENTVQSetting any(m_instance, 50, 8, 0.0);
    EXPECT_EQ(any.getVelocityMetresPerSecond(true), 1480.0);
    EXPECT_EQ(any.getVelocityMetresPerSecond(false), 5920.0);
}

} // namespace

namespace {

TEST(ZENTVQSetting, PlainNumbersConvertToThemselves)
{
    // The float goes in through a ZENTValue because the typed float constructor accepts unit -1
    // alone.
    const ZENTVQSetting plain[] = { ZENTVQSetting(1, 5, 1, std::uint32_t(7)), ZENTVQSetting(1, 5, 1, -7),
        ZENTVQSetting(1, 5, 1, ZENTValue(1.5f)), ZENTVQSetting(1, 5, 1, 2.5), ZENTVQSetting(1, 5, 1, true),
        ZENTVQSetting(1, 5, 1, PackedField9x16 { 1, 2 }) };
    for (const ZENTVQSetting& s : plain) {
        const ZENTVQSetting same = s.convert(1, false);
        EXPECT_TRUE(same == s);
        // Checked apart from the comparison so that the packed setting is known to keep its kind
        // as well.
        EXPECT_EQ(same.getKind(), s.getKind());
        EXPECT_EQ(same.getUnit(), 1);
    }
    // Unit 1 does not simply copy whatever it is given: 64-bit values and references are refused
    // even though the unit stays the same.
    EXPECT_ZENT_THROW(ZENTVQSetting(1, 5, 1, ZENTValue(std::uint64_t(1))).convert(1, false),
        ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_ZENT_THROW(ZENTVQSetting(1, 5, 1, ZENTValue(ZENTValue::Kind6 {}, 1u)).convert(1, false),
        ZENTExceptionVQSettingUnsupportedConversion);
}

} // namespace
