#pragma once

// The program's printf-style formatter for wide (UTF-16) text. It keeps the
// call syntax and the directives of the original platform's wide printf:
//   %s   a wide string (ZENTString, const char16_t*)   %S  an 8-bit UTF-8 one
//        (%hs is 8-bit, %ls and %ws wide)                   (const char*, std::string)
//   %d %i %u %o %x %X  integers: 32-bit by default and with l, 8-bit with hh,
//        16-bit with h, 64-bit with ll, I64 or I; the value is taken at that
//        width (so %lu of -1 is 4294967295)
//   %c   one UTF-16 code unit (%hc one byte)
//   %f %F %e %E %g %G %a %A  floating point, always in the C locale
//   %p   an address, all 64 bits as 16 upper-case hexadecimal digits
//   %%   a percent sign
// with the usual flags (- + space # 0), width and precision (also *).
//
// Arguments are checked against their directives: a directive that does
// not fit its argument (a number for %s, a text for %d, a missing
// argument, %n, an unknown conversion) is written out as it stands and
// fails a debug assertion. Extra arguments are ignored.
//
// The result is bounded: formatBounded writes at most `limit` code units
// and a terminating zero; a longer result is cut to its first limit - 2
// units followed by "**". Nothing is allocated for texts within the bound
// (only 8-bit string arguments are converted on the way).
//
// Stateless; any thread may call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class ZENTString;

class ZENTFormat {
public:
    // One argument, type-erased.
    struct Argument {
        enum class Kind { None, Signed, Unsigned, Floating, Wide, Narrow, Pointer };
        Kind kind = Kind::None;
        std::int64_t signedValue = 0;
        std::uint64_t unsignedValue = 0;
        double floatingValue = 0.0;
        const char16_t* wide = nullptr;
        const char* narrow = nullptr;
        std::size_t narrowLength = 0;
        const void* pointer = nullptr;
    };

    // The limit the program formats to: 4095 code units (4096 with the
    // zero).
    static constexpr std::size_t standardLimit = 4095;

    // Formats into out, which holds limit + 1 code units; returns the length
    // written (at most limit).
    template <typename... Args>
    static std::size_t formatBounded(char16_t* out, std::size_t limit, const char16_t* format, const Args&... args)
    {
        const Argument list[] = { makeArgument(args)..., Argument {} };
        return formatList(out, limit, format, list, sizeof...(Args));
    }

    static std::size_t formatList(
        char16_t* out, std::size_t limit, const char16_t* format, const Argument* args, std::size_t count);

    static Argument makeArgument(const ZENTString& text);
    static Argument makeArgument(const std::string& text);

    template <typename T> static Argument makeArgument(const T& value)
    {
        Argument a;
        if constexpr (std::is_array_v<T>) {
            return makeArgument(static_cast<const std::remove_extent_t<T>*>(value));
        } else if constexpr (std::is_enum_v<T>) {
            return makeArgument(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            if constexpr (std::is_signed_v<T>) {
                a.kind = Argument::Kind::Signed;
                a.signedValue = value;
                a.unsignedValue = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
            } else {
                a.kind = Argument::Kind::Unsigned;
                a.unsignedValue = value;
                a.signedValue = static_cast<std::int64_t>(a.unsignedValue);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            a.kind = Argument::Kind::Floating;
            a.floatingValue = static_cast<double>(value);
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            a.kind = Argument::Kind::Pointer;
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (std::is_same_v<Pointee, char16_t>) {
                a.kind = Argument::Kind::Wide;
                a.wide = value;
            } else if constexpr (std::is_same_v<Pointee, char>) {
                a.kind = Argument::Kind::Narrow;
                a.narrow = value;
                a.narrowLength = value ? std::char_traits<char>::length(value) : 0;
            }
            a.pointer = static_cast<const void*>(value);
            if (a.kind == Argument::Kind::None) {
                a.kind = Argument::Kind::Pointer;
            }
        } else if constexpr (std::is_base_of_v<ZENTString, T>) {
            return makeArgument(static_cast<const ZENTString&>(value));
        } else {
            static_assert(std::is_same_v<T, void>, "ZENTFormat cannot format this argument type");
        }
        return a;
    }
};
