// Conversion of a setting between units.
//
// A conversion to the setting's own unit is a copy. Otherwise the source
// unit picks a rule and the target unit a case of it; the plain numbers (1
// and 42) have rules by value type, every other unit a table row of
// (source, target, result, formula). A pair without a row has no rule.
//
// The formulas compute in double, in exactly the order written, and the
// result decides what becomes of that double: kept, truncated or rounded
// (halves away from zero) to an integer. Every integer step goes through a
// 64-bit integer that saturates beyond its range and takes NaN as 0, and
// keeps its low 32 bits, so each input, a division by a zero pitch or
// velocity included, has a defined result, and a negative number in an
// unsigned unit keeps its 32-bit pattern.
//
// Depth conversions assume pulse-echo: a sample or a second of time is half
// as deep as the sound travels.

#include "ZENTClassFactory.h"
#include "ZENTIntegerArithmetic.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double twoPi = 6.283185307179586;

// Setting indices the rules read.
constexpr std::int32_t elementPitchIndex = 10; // shared "ElementPitchAbsolute"
constexpr std::int32_t applicationStateIndex = 171; // shared "ApplicationState"
constexpr std::int32_t cScanPitchUIndex = 2973;
constexpr std::int32_t cScanElementPitchRatioIndex = 2974;
constexpr std::int32_t cScanPitchVIndex = 2991;
constexpr std::int32_t tScanPitchUIndex = 24095;
constexpr std::int32_t tScanPitchVIndex = 24096;

// x truncated toward zero to a 64-bit integer: beyond the range the nearest
// end, NaN 0.
std::int64_t saturatedInt64(double x)
{
    constexpr double limit = 9223372036854775808.0; // 2 to the power 63
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

std::int32_t truncatedLow32(double x)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(saturatedInt64(x))));
}

// Cells of a length: truncated, but a quotient within a millionth of a whole
// number is that number. Files hold lengths and pitches as 32-bit floats, so
// a set 50 cells long may read back as 49.99999 cells.
std::int32_t wholeCellsLow32(double x)
{
    const double nearest = std::round(x);
    return truncatedLow32(std::abs(x - nearest) <= std::abs(nearest) * 1e-6 ? nearest : x);
}

// Halves away from zero: 2.5 gives 3, -2.5 gives -3.
std::int32_t roundedLow32(double x)
{
    return truncatedLow32(std::round(x));
}

// Whether a value of this unit is read as an unsigned 32-bit number.
bool isUnsignedUnit(std::int32_t unit)
{
    return unit == 2 || unit == 6 || unit == 26 || unit == 27 || (unit >= 29 && unit <= 34) || unit == 44 || unit == 45;
}

} // namespace

class ZENTVQSetting::Converter {
public:
    Converter(const ZENTVQSetting& source, std::int32_t target, bool useTemporary)
        : m_source(source)
        , m_target(target)
        , m_useTemporary(useTemporary)
    {
    }

    static bool hasRule(std::int32_t from, std::int32_t to) { return findRule(from, to) != nullptr; }

    ZENTVQSetting run() const
    {
        const std::int32_t from = m_source.getUnit();
        if (from == 1 || from == 42) {
            return convertPlainNumber();
        }
        const Rule* rule = findRule(from, m_target);
        if (rule == nullptr) {
            throw new ZENTExceptionVQSettingUnsupportedConversion;
        }
        switch (rule->result) {
        case Result::SameValue:
            return make(static_cast<const ZENTVQValue&>(m_source));
        case Result::Via:
            return m_source.convert(rule->via, m_useTemporary).convert(m_target, m_useTemporary);
        case Result::ViaStored:
            return m_source.convert(rule->via, m_useTemporary).convert(m_target, false);
        default:
            break;
        }
        const double x = rule->formula(readSource(), *this);
        switch (rule->result) {
        case Result::Double:
            return make(ZENTVQValue(x));
        case Result::TruncatedUnsigned:
            return make(ZENTVQValue(static_cast<std::uint32_t>(truncatedLow32(x))));
        case Result::WholeCells:
            return make(ZENTVQValue(static_cast<std::uint32_t>(wholeCellsLow32(x))));
        case Result::RoundedUnsigned:
            return make(ZENTVQValue(static_cast<std::uint32_t>(roundedLow32(x))));
        case Result::TruncatedSigned:
            return make(ZENTVQValue(truncatedLow32(x)));
        case Result::RoundedSigned:
            return make(ZENTVQValue(roundedLow32(x)));
        case Result::RoundedWidened:
            return make(ZENTVQValue(static_cast<std::uint64_t>(static_cast<std::int64_t>(roundedLow32(x)))));
        default:
            throw new ZENTExceptionVQSettingUnsupportedConversion;
        }
    }

private:
    enum class Result {
        Double,
        TruncatedUnsigned,
        // C-scan and T-scan grid cells (see wholeCellsLow32), unsigned.
        WholeCells,
        RoundedUnsigned,
        TruncatedSigned,
        RoundedSigned,
        // Rounded to a signed 32-bit number, widened with its sign to an
        // unsigned 64-bit one.
        RoundedWidened,
        // The value and its kind as they stand.
        SameValue,
        // Through the unit via, both steps with useTemporary.
        Via,
        // Through the unit via, the second step reading stored settings only.
        ViaStored,
    };

    // v is the source's value, read in the type of its unit.
    using Formula = double (*)(double v, const Converter& c);

    struct Rule {
        std::int32_t from;
        std::int32_t to;
        Result result;
        Formula formula;
        std::int32_t via;
    };

    static const Rule* findRule(std::int32_t from, std::int32_t to);

    // 1 to 1, 1 to 42 and 42 to 1, by the value's type.
    ZENTVQSetting convertPlainNumber() const
    {
        const std::uint32_t type = m_source.getType();
        if (m_source.getUnit() == 1 && m_target == 1) {
            const std::int32_t kind = m_source.getKind();
            const bool plainType = type == typeUnsigned || type == typeLong || type == typeFloat || type == typeDouble
                || type == typeBool;
            if ((kind >= kindZoomParameters && kind <= kindDefect) || (kind == kindPlain && plainType)) {
                return m_source;
            }
            throw new ZENTExceptionVQSettingUnsupportedConversion;
        }
        std::int32_t step = 0;
        if (m_source.getUnit() == 1 && m_target == 42) {
            step = 1;
        } else if (m_source.getUnit() == 42 && m_target == 1) {
            step = -1;
        } else {
            throw new ZENTExceptionVQSettingUnsupportedConversion;
        }
        switch (type) {
        case typeUnsigned:
            return make(ZENTValue(m_source.getUnsignedLong() + static_cast<std::uint32_t>(step)));
        case typeLong:
            return make(ZENTValue(ZENTIntegerArithmetic::add(m_source.getLong(), step)));
        case typeFloat:
            return make(ZENTValue(static_cast<float>(double(m_source.getFloat()) + double(step))));
        case typeDouble:
            return make(ZENTValue(m_source.getDouble() + double(step)));
        case typeBool:
            return make(ZENTValue(!m_source.getBool()));
        default:
            throw new ZENTExceptionVQSettingUnsupportedConversion;
        }
    }

    // The source's value in the type of its unit; another type throws the
    // typed getter's exception.
    double readSource() const
    {
        const std::int32_t unit = m_source.getUnit();
        if (isUnsignedUnit(unit)) {
            return double(m_source.getUnsignedLong());
        }
        if (unit == 39) {
            return double(m_source.getLong());
        }
        if (unit == 17) {
            return double(m_source.getUnsignedInt64());
        }
        return m_source.getDouble();
    }

    ZENTVQSetting make(const ZENTVQValue& value) const
    {
        return ZENTVQSetting(m_source.getInstanceIndex(), m_source.getSettingIndex(), m_target, value);
    }

    // The context the formulas read, all from the source's instance.

    std::int32_t target() const { return m_target; }
    // The sampling frequency in hertz.
    double frequency() const { return m_source.getSampleFrequencyHz(m_useTemporary); }
    // The sound velocity in m/s of the source setting.
    double velocity() const { return m_source.getVelocityMetresPerSecond(m_useTemporary); }
    // The C-scan pitch along U in metres.
    double pitchU() const { return m_source.getPitchUMetres(m_useTemporary); }
    // The stored setting of index in unit.
    double stored(std::int32_t index, std::int32_t unit) const
    {
        return m_source.readContextSetting(index, false).convert(unit, false).getDouble();
    }
    double stored(std::int32_t index) const { return stored(index, m_target); }
    // The element pitch of the probe array in unit: its pending temporary
    // setting where useTemporary says so.
    double elementPitch(std::int32_t unit) const
    {
        return m_source.readContextSetting(elementPitchIndex, m_useTemporary).convert(unit, false).getDouble();
    }
    double elementPitch() const { return elementPitch(m_target); }
    // Whether the instance's shared "ApplicationState" is 1.
    bool isApplicationState1() const
    {
        return m_source.readContextSetting(applicationStateIndex, false).getLong() == 1;
    }
    // Whether a state of the instance holds index (the C-scan's settings
    // when the instance has a C-scan).
    bool has(std::int32_t index) const { return m_source.hasState(index); }
    // Millimetres per pixel of monitor 0 or 1, across or down.
    static double pixelPitch(std::uint32_t monitor, bool across)
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        return across ? info->getHorizontalPixelPitch(monitor) : info->getVerticalPixelPitch(monitor);
    }

    // Radians to 1/8192 of a turn: first into [0, 2π) by whole turns. A
    // very large negative angle (or minus infinity) is brought close to
    // zero by a remainder first, so raising it by turns ends.
    static double radiansToTurnEighths(double v)
    {
        double w = v;
        constexpr double farBelow = -twoPi * 1024;
        if (w < farBelow) {
            w = std::fmod(w, twoPi);
        }
        while (w < 0) {
            w += twoPi;
        }
        return (std::fmod(w, twoPi) / twoPi) * 8192;
    }

    // Millimetres to an aperture code (code + 1 groups of 8 elements); 0
    // below one group.
    static double millimetresToApertureCode(double v, const Converter& c)
    {
        const std::int64_t code = std::int64_t(roundedLow32((v / c.elementPitch(8)) / 8)) - 1;
        return code < 0 ? 0.0 : double(code);
    }

    // A grid index along U to a length: the C-scan's pitch, or the T-scan's
    // when the instance has no C-scan.
    static double uGridToLength(double v, const Converter& c)
    {
        return c.has(cScanPitchUIndex) ? v * c.stored(cScanPitchUIndex) : v * c.stored(tScanPitchUIndex);
    }

    static double apertureCodeToLength(double v, const Converter& c)
    {
        return double(static_cast<std::uint32_t>(v) + 1u) * (c.elementPitch() * 8);
    }

    // Elements to an aperture code: whole groups of 8 less one; 0 below one
    // group (the code cannot go below its first group).
    static double elementsToApertureCode(double v, const Converter&) { return v < 8 ? 0.0 : std::floor(v / 8) - 1; }

    const ZENTVQSetting& m_source;
    std::int32_t m_target;
    bool m_useTemporary;
};

const ZENTVQSetting::Converter::Rule* ZENTVQSetting::Converter::findRule(std::int32_t from, std::int32_t to)
{
    using C = Converter;
    using enum Result;
    static constexpr Rule rules[] = {
        // Frequency, time and samples.
        { 2, 3, Double, [](double v, const C&) { return v / 1000; }, 0 },
        { 2, 4, Double, [](double v, const C&) { return v / 1000000; }, 0 },
        { 3, 2, TruncatedUnsigned, [](double v, const C&) { return v * 1000; }, 0 },
        { 3, 6, RoundedUnsigned, [](double v, const C& c) { return c.frequency() / (v * 1000); }, 0 },
        { 4, 2, TruncatedUnsigned, [](double v, const C&) { return v * 1000000; }, 0 },
        { 4, 6, RoundedUnsigned, [](double v, const C& c) { return c.frequency() / (v * 1000000); }, 0 },
        { 5, 6, TruncatedUnsigned, [](double v, const C& c) { return c.frequency() * v; }, 0 },
        { 5, 39, TruncatedSigned, [](double v, const C& c) { return c.frequency() * v; }, 0 },
        { 5, 7, Double, [](double v, const C& c) { return c.velocity() * (v * 0.5); }, 0 },
        { 5, 8, Double, [](double v, const C& c) { return c.velocity() * (v * 500); }, 0 },
        { 5, 19, Double, [](double v, const C&) { return (v * 500) * 1500; }, 0 },
        { 5, 41, Via, nullptr, 8 },
        { 5, 48, Via, nullptr, 19 },
        { 6, 5, Double, [](double v, const C& c) { return v / c.frequency(); }, 0 },
        { 6, 7, Double, [](double v, const C& c) { return (v * (c.velocity() * 0.5)) / c.frequency(); }, 0 },
        { 6, 8, Double, [](double v, const C& c) { return (v * (c.velocity() * 500)) / c.frequency(); }, 0 },
        { 6, 19, Double, [](double v, const C& c) { return (v * 750000) / c.frequency(); }, 0 },
        { 6, 39, TruncatedSigned, [](double v, const C&) { return v; }, 0 },
        { 6, 41, ViaStored, nullptr, 8 },
        { 6, 48, Via, nullptr, 19 },
        { 39, 6, TruncatedUnsigned, [](double v, const C&) { return v; }, 0 },
        { 39, 7, Double, [](double v, const C& c) { return (v * (c.velocity() * 0.5)) / c.frequency(); }, 0 },
        { 39, 8, Double, [](double v, const C& c) { return (v * (c.velocity() * 500)) / c.frequency(); }, 0 },
        { 39, 41, ViaStored, nullptr, 8 },

        // Lengths and velocities.
        { 7, 5, Double, [](double v, const C& c) { return (v + v) / c.velocity(); }, 0 },
        { 7, 6, RoundedUnsigned,
            [](double v, const C& c) { return (v * (c.frequency() + c.frequency())) / c.velocity(); }, 0 },
        { 7, 39, RoundedSigned,
            [](double v, const C& c) { return (v * (c.frequency() + c.frequency())) / c.velocity(); }, 0 },
        { 7, 8, Double, [](double v, const C&) { return v * 1000; }, 0 },
        { 7, 41, Double, [](double v, const C&) { return v * 39.37007874015748; }, 0 },
        { 8, 7, Double, [](double v, const C&) { return v / 1000; }, 0 },
        { 8, 6, RoundedUnsigned,
            [](double v, const C& c) { return ((v * (c.frequency() + c.frequency())) / 1000) / c.velocity(); }, 0 },
        { 8, 39, RoundedSigned,
            [](double v, const C& c) { return ((v * (c.frequency() + c.frequency())) / 1000) / c.velocity(); }, 0 },
        { 8, 41, Double, [](double v, const C&) { return v * 0.03937007874015748; }, 0 },
        { 19, 6, RoundedUnsigned,
            [](double v, const C& c) { return ((v * (c.frequency() + c.frequency())) / 1000) / 1500; }, 0 },
        { 19, 48, Double, [](double v, const C&) { return v / 25.4; }, 0 },
        { 41, 8, Double, [](double v, const C&) { return v * 25.4; }, 0 },
        { 41, 7, Double, [](double v, const C&) { return v * 0.0254; }, 0 },
        { 41, 6, Via, nullptr, 8 },
        { 41, 26, Via, nullptr, 8 },
        { 41, 32, Via, nullptr, 8 },
        { 41, 39, Via, nullptr, 8 },
        { 41, 44, Via, nullptr, 8 },
        { 41, 45, Via, nullptr, 8 },
        { 48, 19, Double, [](double v, const C&) { return v * 25.4; }, 0 },
        { 48, 6, Via, nullptr, 19 },
        { 9, 46, Double, [](double v, const C&) { return (v / 1000) / 25.4; }, 0 },
        { 46, 9, Double, [](double v, const C&) { return (v * 1000) * 25.4; }, 0 },

        // Screen pixels of monitors 0 and 1, across and down.
        { 7, 13, RoundedUnsigned, [](double v, const C&) { return v / (C::pixelPitch(0, true) / 1000); }, 0 },
        { 7, 14, RoundedUnsigned, [](double v, const C&) { return v / (C::pixelPitch(0, false) / 1000); }, 0 },
        { 7, 15, RoundedUnsigned, [](double v, const C&) { return v / (C::pixelPitch(1, true) / 1000); }, 0 },
        { 7, 16, RoundedUnsigned, [](double v, const C&) { return v / (C::pixelPitch(1, false) / 1000); }, 0 },

        // Scan grid indices and the probe array. Where the instance has no
        // C-scan, the grid along U is the T-scan's; the grid along V is the
        // C-scan's (or T-scan's) while the application scans, else the
        // array's element pitch.
        { 7, 26, WholeCells, [](double v, const C& c) { return v / c.pitchU(); }, 0 },
        { 7, 27, WholeCells, [](double v, const C& c) { return v / c.stored(cScanPitchVIndex, 7); }, 0 },
        { 7, 29, WholeCells, [](double v, const C& c) { return v / c.stored(tScanPitchUIndex, 7); }, 0 },
        { 7, 30, WholeCells, [](double v, const C& c) { return v / c.stored(tScanPitchVIndex, 7); }, 0 },
        { 7, 34, TruncatedUnsigned, [](double v, const C& c) { return v / c.stored(cScanElementPitchRatioIndex, 7); },
            0 },
        { 7, 44, TruncatedUnsigned,
            [](double v, const C& c) {
                return c.has(cScanPitchUIndex) ? v / c.pitchU() : v / c.stored(tScanPitchUIndex, 7);
            },
            0 },
        { 7, 45, TruncatedUnsigned,
            [](double v, const C& c) {
                return c.isApplicationState1() ? v / c.stored(cScanPitchVIndex, 7)
                                               : v / c.stored(cScanElementPitchRatioIndex, 7);
            },
            0 },
        { 8, 26, WholeCells, [](double v, const C& c) { return v / c.stored(cScanPitchUIndex, 8); }, 0 },
        { 8, 27, WholeCells, [](double v, const C& c) { return v / c.stored(cScanPitchVIndex, 8); }, 0 },
        { 8, 29, WholeCells, [](double v, const C& c) { return v / c.stored(tScanPitchUIndex, 8); }, 0 },
        { 8, 30, WholeCells, [](double v, const C& c) { return v / c.stored(tScanPitchVIndex, 8); }, 0 },
        { 8, 44, TruncatedUnsigned,
            [](double v, const C& c) {
                return c.has(cScanPitchUIndex) ? v / c.stored(cScanPitchUIndex, 8) : v / c.stored(tScanPitchUIndex, 8);
            },
            0 },
        { 8, 45, TruncatedUnsigned,
            [](double v, const C& c) {
                if (!c.isApplicationState1()) {
                    return double(roundedLow32(v / c.elementPitch(8)));
                }
                return c.has(cScanPitchVIndex) ? v / c.stored(cScanPitchVIndex, 8) : v / c.stored(tScanPitchVIndex, 8);
            },
            0 },
        { 8, 32, RoundedUnsigned, [](double v, const C& c) { return v / c.elementPitch(8); }, 0 },
        { 8, 33, TruncatedUnsigned, &C::millimetresToApertureCode, 0 },
        { 8, 34, RoundedUnsigned, [](double v, const C& c) { return v / c.elementPitch(8); }, 0 },
        { 26, 7, Double, [](double v, const C& c) { return v * c.stored(cScanPitchUIndex); }, 0 },
        { 26, 8, Double, [](double v, const C& c) { return v * c.stored(cScanPitchUIndex); }, 0 },
        { 26, 41, Double, [](double v, const C& c) { return v * c.stored(cScanPitchUIndex); }, 0 },
        { 27, 7, Double, [](double v, const C& c) { return v * c.stored(cScanPitchVIndex); }, 0 },
        { 27, 8, Double, [](double v, const C& c) { return v * c.stored(cScanPitchVIndex); }, 0 },
        { 29, 7, Double, [](double v, const C& c) { return v * c.stored(tScanPitchUIndex); }, 0 },
        { 29, 8, Double, [](double v, const C& c) { return v * c.stored(tScanPitchUIndex); }, 0 },
        { 30, 7, Double, [](double v, const C& c) { return v * c.stored(tScanPitchVIndex); }, 0 },
        { 30, 8, Double, [](double v, const C& c) { return v * c.stored(tScanPitchVIndex); }, 0 },
        { 44, 7, Double, &C::uGridToLength, 0 },
        { 44, 8, Double, &C::uGridToLength, 0 },
        { 44, 41, Via, nullptr, 8 },
        { 45, 7, Double,
            [](double v, const C& c) {
                return c.isApplicationState1() ? v * c.stored(cScanPitchVIndex, 7) : v * c.elementPitch(7);
            },
            0 },
        { 45, 8, Double,
            [](double v, const C& c) {
                if (!c.isApplicationState1()) {
                    return v * c.elementPitch(8);
                }
                return c.has(cScanPitchVIndex) ? v * c.stored(cScanPitchVIndex, 8) : v * c.stored(tScanPitchVIndex, 8);
            },
            0 },
        { 45, 41, Via, nullptr, 8 },
        { 32, 7, Double, [](double v, const C& c) { return v * c.elementPitch(); }, 0 },
        { 32, 8, Double, [](double v, const C& c) { return v * c.elementPitch(); }, 0 },
        { 32, 41, Via, nullptr, 8 },
        { 33, 34, TruncatedUnsigned, [](double v, const C&) { return 8 * v + 8; }, 0 },
        { 33, 7, Double, &C::apertureCodeToLength, 0 },
        { 33, 8, Double, &C::apertureCodeToLength, 0 },
        { 34, 33, TruncatedUnsigned, &C::elementsToApertureCode, 0 },
        { 34, 7, Double, [](double v, const C& c) { return v * c.elementPitch(); }, 0 },
        { 34, 8, Double, [](double v, const C& c) { return v * c.elementPitch(); }, 0 },

        // Gain and attenuation.
        { 10, 18, Double, [](double v, const C&) { return std::pow(10.0, v * 0.05); }, 0 },
        { 10, 20, Double, [](double v, const C&) { return std::pow(10.0, v * 0.05) * 100; }, 0 },
        { 18, 10, Double, [](double v, const C&) { return std::log10(v) * 20; }, 0 },
        { 18, 17, RoundedWidened, [](double v, const C&) { return v * 65536; }, 0 },
        { 17, 18, Double, [](double v, const C&) { return v / 65536; }, 0 },
        { 17, 20, Double, [](double v, const C&) { return (v * 100) / 65536; }, 0 },
        { 20, 10, Double, [](double v, const C&) { return std::log10(v / 100) * 20; }, 0 },
        { 20, 17, RoundedWidened, [](double v, const C&) { return (v * 65536) / 100; }, 0 },
        { 20, 21, Double, [](double v, const C&) { return v * 0.01; }, 0 },
        { 21, 20, Double, [](double v, const C&) { return v * 100; }, 0 },
        { 11, 12, Double, [](double v, const C& c) { return v * ((c.velocity() * 1000) / c.frequency()); }, 0 },
        { 11, 47, Double, [](double v, const C&) { return v * 25.4; }, 0 },
        { 47, 11, Double, [](double v, const C&) { return v / 25.4; }, 0 },
        { 47, 12, Via, nullptr, 11 },

        // Angles.
        { 22, 23, Double, [](double v, const C&) { return (v * 360) / twoPi; }, 0 },
        { 22, 31, TruncatedUnsigned, [](double v, const C&) { return C::radiansToTurnEighths(v); }, 0 },
        { 23, 22, Double, [](double v, const C&) { return (v / 360) * twoPi; }, 0 },
        { 23, 31, TruncatedUnsigned, [](double v, const C&) { return (v / 360) * 8192; }, 0 },
        { 31, 22, Double, [](double v, const C&) { return (std::fmod(v, 8192) * twoPi) / 8192; }, 0 },
        { 31, 23, Double, [](double v, const C&) { return (std::fmod(v, 8192) * 360) / 8192; }, 0 },

        // The same value under another unit.
        { 35, 20, SameValue, nullptr, 0 },
        { 35, 40, SameValue, nullptr, 0 },
        { 37, 8, SameValue, nullptr, 0 },
        { 37, 20, SameValue, nullptr, 0 },
        { 38, 40, SameValue, nullptr, 0 },
        { 40, 35, SameValue, nullptr, 0 },
        { 40, 38, SameValue, nullptr, 0 },
    };
    for (const Rule& rule : rules) {
        if (rule.from == from && rule.to == to) {
            return &rule;
        }
    }
    return nullptr;
}

bool ZENTVQSetting::hasConversion(std::int32_t fromUnit, std::int32_t toUnit)
{
    if (fromUnit == toUnit) {
        return true;
    }
    if (fromUnit == 1 || fromUnit == 42) {
        return toUnit == 1 || toUnit == 42;
    }
    return Converter::hasRule(fromUnit, toUnit);
}

ZENTVQSetting ZENTVQSetting::convert(std::int32_t targetUnit, bool useTemporary) const
{
    // A setting already in the wanted unit is itself (unit 1 has rules of
    // its own, as the plain number behind unit 42).
    if (targetUnit != 1 && targetUnit == m_unit) {
        return *this;
    }
    return Converter(*this, targetUnit, useTemporary).run();
}
