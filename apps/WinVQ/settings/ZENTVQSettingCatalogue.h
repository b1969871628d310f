#pragma once

// The table form of the setting catalogues. A catalogue is a run of entries
// that ZENTVQSettingCatalogue::define lays down on a state (the master), in
// table order, through ZENTVQState::define and ZENTVQState::defineSetting:
//
//   single   one typed definition: index, name, value type or kind, unit,
//            default, minimum and maximum
//   array    the same definition at `count` indices from `first`, `stride`
//            apart, each named by the stem and its element number formatted
//            "%s%02d" or "%s%04d"; element k has the number
//            numbering.first + k * numbering.step (0, 1, 2 ... by default;
//            byIndex numbers each element by its own global index)
//   copy     a copy definition of a source index (its type, unit, value,
//            bounds and short name as they stand), singly or as a run of
//            `count` copies, target and source advancing by `stride`
//
// Later entries replace earlier ones at the same index, and a copy must
// follow its source. An entry marked `decided` holds a default, bound or
// name that was chosen here because the catalogue's description leaves it
// open.
//
// Values are written as plain literals (Number) and checked against the
// entry's type when the entry is made: in a constexpr table a value that
// does not fit is a compile error, at run time it throws
// ZENTExceptionVQSettingCatalogueInvalidEntry. Reference kinds take 0 (no
// object) or 0xFFFFFFFF (the all-ones marker) only; packed kinds take the
// stored word (PackedField...{}.toWord() for "every field none").
//
// Entries hold pointers to their names, which must outlive the table
// (string literals). A table is read-only; define runs on the thread that
// initialises the state.

#include "ZENTException.h"
#include "ZENTVQPackedFields.h"

#include <cstdint>
#include <span>

class ZENTVQState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSettingCatalogueInvalidEntry, ZENTException, "ZENTExceptionVQSettingCatalogueInvalidEntry")

class ZENTVQSettingCatalogue {
public:
    // Value types and value kinds of ZENTVQValue.
    enum class Type : std::int8_t {
        boolean,
        unsigned32,
        signed32,
        unsigned64,
        real,
        kind0,
        kind1,
        kind2,
        kind3,
        kind4,
        kind5,
        kind6,
        kind7,
        kind8,
        kind9,
        kind10,
        kind11,
        kind12,
        kind13,
        kind14,
    };

    enum class NumberFormat : std::int8_t { twoDigits, fourDigits };
    enum class Origin : std::int8_t { given, decided };

    // A literal value: a bool, an integer of any width and sign, or a
    // double.
    class Number {
    public:
        enum class Form : std::int8_t { boolean, integer, real };

        constexpr Number(bool value)
            : m_form(Form::boolean)
            , m_magnitude(value ? 1 : 0)
        {
        }
        constexpr Number(int value)
            : Number(static_cast<long long>(value))
        {
        }
        constexpr Number(long value)
            : Number(static_cast<long long>(value))
        {
        }
        constexpr Number(long long value)
            : m_form(Form::integer)
            , m_negative(value < 0)
            , m_magnitude(
                  value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value))
        {
        }
        constexpr Number(unsigned value)
            : Number(static_cast<unsigned long long>(value))
        {
        }
        constexpr Number(unsigned long value)
            : Number(static_cast<unsigned long long>(value))
        {
        }
        constexpr Number(unsigned long long value)
            : m_form(Form::integer)
            , m_magnitude(value)
        {
        }
        constexpr Number(double value)
            : m_form(Form::real)
            , m_real(value)
        {
        }

        constexpr Form getForm() const { return m_form; }
        constexpr bool getIsNegative() const { return m_negative; }
        // The absolute value of an integer; 1 or 0 for a bool.
        constexpr std::uint64_t getMagnitude() const { return m_magnitude; }
        // The value as a double (integers rounded to the nearest double).
        constexpr double getReal() const
        {
            if (m_form == Form::real) {
                return m_real;
            }
            const auto magnitude = static_cast<double>(m_magnitude);
            return m_negative ? -magnitude : magnitude;
        }

        // Whether the value can be stored as a value of type.
        constexpr bool fits(Type type) const;

    private:
        Form m_form;
        bool m_negative = false;
        std::uint64_t m_magnitude = 0;
        double m_real = 0.0;
    };

    // The indices of an array or a run of copies.
    struct Run {
        std::int32_t first = 0;
        std::int32_t count = 1;
        std::int32_t stride = 1;
    };

    // How the elements of an array are numbered in their names.
    struct Numbering {
        // 0, 1, 2 ... formatted "%s%02d".
        constexpr Numbering()
            : Numbering(NumberFormat::twoDigits, 0, 1)
        {
        }
        constexpr Numbering(NumberFormat numberFormat, std::int32_t firstNumber = 0, std::int32_t numberStep = 1)
            : format(numberFormat)
            , first(firstNumber)
            , step(numberStep)
        {
        }

        NumberFormat format;
        std::int32_t first;
        std::int32_t step;

        // Each element numbered by its own global index.
        static constexpr Numbering byIndex(const Run& run, NumberFormat format)
        {
            return Numbering(format, run.first, run.stride);
        }
    };

    class Entry {
    public:
        enum class Form : std::int8_t { single, array, copy };

        static constexpr Entry single(std::int32_t index, const char* name, Type type, std::int32_t unit, Number value,
            Number minimum, Number maximum, Origin origin = Origin::given)
        {
            return Entry(
                Form::single, Run { index, 1, 1 }, name, type, unit, value, minimum, maximum, Numbering {}, 0, origin);
        }
        static constexpr Entry array(const Run& run, const char* stem, Type type, std::int32_t unit, Number value,
            Number minimum, Number maximum, Numbering numbering = Numbering(), Origin origin = Origin::given)
        {
            return Entry(Form::array, run, stem, type, unit, value, minimum, maximum, numbering, 0, origin);
        }
        static constexpr Entry copy(std::int32_t index, std::int32_t sourceIndex)
        {
            return copies(Run { index, 1, 1 }, sourceIndex);
        }
        // Run element k copies sourceFirst + k * run.stride.
        static constexpr Entry copies(const Run& run, std::int32_t sourceFirst)
        {
            return Entry(Form::copy, run, nullptr, Type::boolean, 0, false, false, false, Numbering {}, sourceFirst,
                Origin::given);
        }

        constexpr Form getForm() const { return m_form; }
        constexpr const Run& getRun() const { return m_run; }
        constexpr const char* getName() const { return m_name; }
        constexpr Type getType() const { return m_type; }
        constexpr std::int32_t getUnit() const { return m_unit; }
        constexpr const Number& getValue() const { return m_value; }
        constexpr const Number& getMinimum() const { return m_minimum; }
        constexpr const Number& getMaximum() const { return m_maximum; }
        constexpr const Numbering& getNumbering() const { return m_numbering; }
        constexpr std::int32_t getSourceIndex() const { return m_sourceIndex; }
        constexpr Origin getOrigin() const { return m_origin; }

        // The global index of element k.
        constexpr std::int64_t indexOf(std::int32_t k) const
        {
            return std::int64_t(m_run.first) + std::int64_t(k) * m_run.stride;
        }
        constexpr std::int64_t sourceIndexOf(std::int32_t k) const
        {
            return std::int64_t(m_sourceIndex) + std::int64_t(k) * m_run.stride;
        }
        constexpr std::int64_t numberOf(std::int32_t k) const
        {
            return std::int64_t(m_numbering.first) + std::int64_t(k) * m_numbering.step;
        }

    private:
        constexpr Entry(Form form, const Run& run, const char* name, Type type, std::int32_t unit, Number value,
            Number minimum, Number maximum, const Numbering& numbering, std::int32_t sourceIndex, Origin origin)
            : m_form(form)
            , m_run(run)
            , m_name(name)
            , m_type(type)
            , m_unit(unit)
            , m_value(value)
            , m_minimum(minimum)
            , m_maximum(maximum)
            , m_numbering(numbering)
            , m_sourceIndex(sourceIndex)
            , m_origin(origin)
        {
            check();
        }
        constexpr void check() const;

        Form m_form;
        Run m_run;
        const char* m_name;
        Type m_type;
        std::int32_t m_unit;
        Number m_value;
        Number m_minimum;
        Number m_maximum;
        Numbering m_numbering;
        std::int32_t m_sourceIndex;
        Origin m_origin;
    };

    // Lays the entries down on the state, in order. Throws what define and
    // defineSetting throw (an index outside the state's block, a unit the
    // type refuses, a copy source no registered state holds); the entries
    // before the failing one stay defined.
    static void define(ZENTVQState& state, std::span<const Entry> entries);

    ZENTVQSettingCatalogue() = delete;

private:
    // Throws ZENTExceptionVQSettingCatalogueInvalidEntry; never a constant
    // expression, so a bad entry of a constexpr table does not compile.
    [[noreturn]] static void invalidEntry();
};

constexpr bool ZENTVQSettingCatalogue::Number::fits(Type type) const
{
    constexpr std::uint64_t word = 0xFFFFFFFFu;
    const bool plainUnsigned = m_form == Form::integer && !m_negative;
    switch (type) {
    case Type::boolean:
        return m_form == Form::boolean;
    case Type::unsigned32:
        return plainUnsigned && m_magnitude <= word;
    case Type::signed32:
        return m_form == Form::integer && m_magnitude <= (m_negative ? 0x80000000u : 0x7FFFFFFFu);
    case Type::unsigned64:
        return plainUnsigned;
    case Type::real:
        return m_form != Form::boolean;
    case Type::kind2:
        return plainUnsigned && m_magnitude <= word
            && PackedField9x7x16::fromWord(std::uint32_t(m_magnitude)).toWord() == m_magnitude;
    case Type::kind3:
        return plainUnsigned && m_magnitude <= word
            && PackedField9x16::fromWord(std::uint32_t(m_magnitude)).toWord() == m_magnitude;
    case Type::kind4:
        return plainUnsigned && m_magnitude <= word
            && PackedField9x7x16u::fromWord(std::uint32_t(m_magnitude)).toWord() == m_magnitude;
    case Type::kind6:
        return plainUnsigned && m_magnitude <= word
            && PackedField10x10::fromWord(std::uint32_t(m_magnitude)).toWord() == m_magnitude;
    default:
        // A reference: none, or the all-ones marker.
        return plainUnsigned && (m_magnitude == 0 || m_magnitude == word);
    }
}

constexpr void ZENTVQSettingCatalogue::Entry::check() const
{
    const bool runValid = m_run.count >= 1 && m_run.stride >= 1 && indexOf(m_run.count - 1) <= std::int64_t(INT32_MAX);
    if (!runValid) {
        invalidEntry();
    }
    if (m_form == Form::copy) {
        if (m_sourceIndex < 1 || sourceIndexOf(m_run.count - 1) > std::int64_t(INT32_MAX)) {
            invalidEntry();
        }
        return;
    }
    if (m_name == nullptr || (m_form == Form::single && m_run.count != 1)) {
        invalidEntry();
    }
    if (!m_value.fits(m_type) || !m_minimum.fits(m_type) || !m_maximum.fits(m_type)) {
        invalidEntry();
    }
    if (m_form == Form::array
        && (numberOf(m_run.count - 1) > std::int64_t(INT32_MAX) || numberOf(m_run.count - 1) < INT32_MIN)) {
        invalidEntry();
    }
}
