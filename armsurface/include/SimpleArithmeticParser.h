#pragma once

// Evaluates the small integer expressions that place quad-mesh files on one
// flattened surface ("q1eu * 2 + q2ou"): blank-separated tokens, each a
// decimal number, an operator (+ - * /) or a variable name; * and / bind
// before + and -, both left to right; division truncates towards zero.
//
// Static members only. Variable lists are searched from the front, names
// compared with case. Thread-safe (no state).
//
// Only the int instantiation exists (compiled and exported by the mapping
// library).

#include "ProbeUnfoldExport.h"

#include <string>
#include <vector>

template <class T> class PROBE_UNFOLD_API SimpleArithmeticParser {
public:
    struct Variable {
        std::string name;
        T value;
    };
    using Variables = std::vector<Variable>;

    enum Operator { plus = 0, minus = 1, times = 2, divide = 3 };

    // Evaluates expression into result and returns true. An unknown name
    // throws std::runtime_error "SimpleArithmeticParser: missing symbol
    // <name>."; a division by zero, or an overflowing one, returns false and
    // leaves result unchanged. Other overflows wrap. A token "-5" is an
    // operator, not a negative number; an expression without any token
    // evaluates to 0.
    static bool parse(const std::string& expression, const Variables& variables, T& result);

    // The value of the first variable called name; false when there is none.
    static bool getVariable(const std::string& name, const Variables& variables, T& value);
    // Every character a decimal digit (an empty token counts as numeric).
    static bool getIsNumeric(const std::string& token);
    // First character one of * + - /.
    static bool getIsOperator(const std::string& token);
    static bool getIsWhiteSpace(std::string::const_iterator c);
    // The token as a decimal number; 0 when nothing can be read, the largest
    // value when it does not fit.
    static T getValue(const std::string& token);
    // By the first character: * times, - minus, / divide, anything else plus.
    static Operator getOperator(const std::string& token);

    SimpleArithmeticParser& operator=(const SimpleArithmeticParser&) { return *this; }
};

extern template class SimpleArithmeticParser<int>;
