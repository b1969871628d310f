/*
 * Evaluates integer expressions of numbers, variables and the four operators, without brackets.
 * The text is cut into tokens at blanks only, so q1eu + 3 is three tokens while q1eu+3 is one,
 * looked up as a variable name. Products and quotients are worked out first, then their results
 * are summed.
 */
#include "SimpleArithmeticParser.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Splits at blanks and tabs. A run of blanks at the end makes no token.
template <class Parser> std::vector<std::string> tokenise(const std::string& expression)
{
    std::vector<std::string> tokens;
    auto c = expression.cbegin();
    while (c != expression.cend()) {
        while (c != expression.cend() && Parser::getIsWhiteSpace(c))
            ++c;
        if (c == expression.cend())
            break;
        std::string token;
        while (c != expression.cend() && !Parser::getIsWhiteSpace(c))
            token += *c++;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Two's-complement wrap of a 64-bit intermediate into the value type.
template <class T> T wrap(std::int64_t value)
{
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<std::uint64_t>(value)));
}

} // namespace

// With q1eu = 10, "q1eu * 2 - 6 / 4" collects the terms +20 and -1 and gives 19. A refused
// division returns false and an unknown name throws; both leave result as it was.
template <class T>
bool SimpleArithmeticParser<T>::parse(const std::string& expression, const Variables& variables, T& result)
{
    const std::vector<std::string> tokens = tokenise<SimpleArithmeticParser<T>>(expression);
    if (tokens.empty()) {
        result = 0;
        return true;
    }

    // First pass: products and quotients, left to right. Each + or - closes
    // the running product and remembers it with the operator before it. The
    // terms are kept as numbers, so a negative product stays a number.
    std::vector<std::pair<Operator, T>> terms;
    // The neutral start, 1 with a pending times, lets the first value go through the same
    // multiplication as later ones.
    Operator pendingTermOperator = plus;
    Operator pending = times;
    T product = 1;
    for (const std::string& token : tokens) {
        T value = 0;
        if (getIsNumeric(token)) {
            value = getValue(token);
        } else if (getIsOperator(token)) {
            pending = getOperator(token);
            if (pending == plus || pending == minus) {
                terms.emplace_back(pendingTermOperator, product);
                pendingTermOperator = pending;
            }
            continue;
        } else if (!getVariable(token, variables, value)) {
            throw std::runtime_error("SimpleArithmeticParser: missing symbol " + token + ".");
        }

        if (pending == times) {
            product = wrap<T>(std::int64_t { product } * std::int64_t { value });
        } else if (pending == divide) {
            // The lowest value divided by -1 is refused as well as a zero divisor, because its
            // positive counterpart does not fit in T.
            if (value == 0 || (product == std::numeric_limits<T>::min() && value == -1))
                return false;
            // The fraction is dropped at once, so order matters: 7 / 2 * 2 gives 6, while 7 * 2 /
            // 2 gives 7.
            product = product / value;
        } else {
            // After + or - the old product is already stored as a term, so the value starts a new
            // one.
            product = value;
        }
    }
    terms.emplace_back(pendingTermOperator, product);

    // Second pass: the sum of the terms.
    std::int64_t sum = 0;
    // Wrapping after each term keeps the running sum within T, so the next 64-bit addition cannot
    // overflow. For a 32-bit int, 2147483647 + 1 gives -2147483648.
    for (const auto& [op, term] : terms)
        sum = wrap<T>(op == minus ? sum - std::int64_t { term } : sum + std::int64_t { term });
    result = static_cast<T>(sum);
    return true;
}

template <class T>
bool SimpleArithmeticParser<T>::getVariable(const std::string& name, const Variables& variables, T& value)
{
    for (const Variable& variable : variables) {
        if (variable.name == name) {
            value = variable.value;
            return true;
        }
    }
    return false;
}

template <class T> bool SimpleArithmeticParser<T>::getIsNumeric(const std::string& token)
{
    // Digits only: a token such as 1.5 is not a number here and goes on to the variable lookup.
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

template <class T> bool SimpleArithmeticParser<T>::getIsOperator(const std::string& token)
{
    return !token.empty() && (token[0] == '*' || token[0] == '+' || token[0] == '-' || token[0] == '/');
}

template <class T> bool SimpleArithmeticParser<T>::getIsWhiteSpace(std::string::const_iterator c)
{
    return *c == ' ' || *c == '\t';
}

template <class T> T SimpleArithmeticParser<T>::getValue(const std::string& token)
{
    std::int64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Stopping at the first value above the limit makes long numbers saturate and keeps the
        // 64-bit value from overflowing: for a 32-bit int, 9999999999 reads as 2147483647.
        if (value > std::int64_t { std::numeric_limits<T>::max() })
            return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

template <class T>
typename SimpleArithmeticParser<T>::Operator SimpleArithmeticParser<T>::getOperator(const std::string& token)
{
    const char c = token.empty() ? '\0' : token[0];
    if (c == '*')
        return times;
    if (c == '-')
        return minus;
    if (c == '/')
        return divide;
    return plus;
}

// The member bodies are in this source file, so other files can link only against the
// instantiation made here.
template class SimpleArithmeticParser<int>;
