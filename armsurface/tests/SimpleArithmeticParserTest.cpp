/*
 * Pins down what SimpleArithmeticParser does with int expressions, from whole expressions down to
 * single tokens. The evaluation tests share one variable table and go through a helper that checks
 * that the parse succeeded before its result is compared. Failures come in two kinds: an unknown
 * name throws, while an impossible division makes parse return false and leaves the caller's
 * result as it was.
 */
#include "SimpleArithmeticParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

using Parser = SimpleArithmeticParser<int>;

struct Case {
    const char* expression;
    int expected;
};

// Order matters: with the entry of 100 first, "q1eu + q2eu" is 150; with the 7 first it would be
// 57.
const Parser::Variables variables = {
    { "q1eu", 100 },
    { "q2eu", 50 },
    { "q1eu", 7 }, // shadowed: the first entry wins
    { "neg", -5 },
    { "big", INT_MAX },
    { "min", INT_MIN },
};

int evaluate(const char* expression)
{
    // No case expects this value, so a parse that reports success without storing a result still
    // fails the comparison.
    int result = -12345;
    EXPECT_TRUE(Parser::parse(expression, variables, result)) << expression;
    return result;
}

} // namespace

TEST(SimpleArithmeticParser, EvaluatesWithPrecedenceLeftToRight)
{
    // Division truncates at each step, before the next factor: in "100 - 8 / 3 * 2", 8 / 3 gives
    // 2, times 2 gives 4, leaving 96.
    const Case cases[] = {
        { "7", 7 }, { "2 * 3 + 4 * 5", 26 }, { "10 / 3", 3 }, { "1 - 2 - 3", -4 },
        { "-5", 0 }, // an operator token; nothing follows it
        { "q1eu + q2eu", 150 }, { "q1eu * 2 + q2eu", 250 }, { "0 - q1eu", -100 }, { "100 - 8 / 3 * 2", 96 },
        { "6 + 8 / 2", 10 }, { "\t 3 \t*\t4", 12 }, { "", 0 }, { "7   ", 7 }, // trailing blanks make no extra token
        { "2 *x 3", 6 }, // only an operator's first character counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
}

TEST(SimpleArithmeticParser, NegativeProductStaysANumber)
{
    // A variable holding a negative value gives a negative term; it is
    // added as a number, not taken for an operator.
    EXPECT_EQ(evaluate("2 + neg"), -3);
    EXPECT_EQ(evaluate("neg * 2 - 1"), -11);
}

TEST(SimpleArithmeticParser, MissingSymbolThrowsItsText)
{
    int result = 0;
    try {
        // Only blanks separate tokens, so "a+b" is looked up as one name and the message quotes it
        // whole.
        Parser::parse("a+b", variables, result);
        // FAIL returns from the test, so the second expression is then not tried.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "SimpleArithmeticParser: missing symbol a+b.");
    }
    try {
        // Names are case-sensitive: q1eu is found, Q2EU is not.
        Parser::parse("q1eu + Q2EU", variables, result);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "SimpleArithmeticParser: missing symbol Q2EU.");
    }
}

TEST(SimpleArithmeticParser, DivisionByZeroFailsTheParse)
{
    // The last expression fails only in its final term, so the valid terms before it must not
    // reach result either.
    for (const char* expression : { "1 / 0", "q1eu / 0 + 3", "min / 0", "min * 1 / 1 - 1 / 0" }) {
        int result = 42;
        EXPECT_FALSE(Parser::parse(expression, variables, result)) << expression;
        EXPECT_EQ(result, 42);
    }
    int result = 42;
    // The one quotient that does not fit an int.
    Parser::Variables minusOne = { { "m1", -1 }, { "min", INT_MIN } };
    // The quotient would be 2147483648, one more than INT_MAX.
    EXPECT_FALSE(Parser::parse("min / m1", minusOne, result));
    EXPECT_EQ(result, 42);
}

TEST(SimpleArithmeticParser, OverflowWraps)
{
    EXPECT_EQ(evaluate("big + 1"), INT_MIN);
    // Twice 2147483647 is 4294967294, which is -2 modulo 2^32.
    EXPECT_EQ(evaluate("big * 2"), -2);
    EXPECT_EQ(evaluate("99999999999"), INT_MAX); // a number too long for an int reads as the largest
}

TEST(SimpleArithmeticParser, TokenClassification)
{
    EXPECT_TRUE(Parser::getIsNumeric(""));
    EXPECT_TRUE(Parser::getIsNumeric("0123"));
    EXPECT_FALSE(Parser::getIsNumeric("12a"));
    // The first character decides, which is why "-5" evaluates to 0 above; a negative number has
    // to be written as "0 - 5" or come from a variable.
    EXPECT_TRUE(Parser::getIsOperator("-5"));
    EXPECT_FALSE(Parser::getIsOperator("q1eu"));
    EXPECT_FALSE(Parser::getIsOperator(""));
    EXPECT_EQ(Parser::getOperator("*"), Parser::times);
    EXPECT_EQ(Parser::getOperator("/"), Parser::divide);
    EXPECT_EQ(Parser::getOperator("-"), Parser::minus);
    // Unrecognised text falls back to plus.
    EXPECT_EQ(Parser::getOperator("?"), Parser::plus);
    EXPECT_EQ(Parser::getValue("42"), 42);
    EXPECT_EQ(Parser::getValue(""), 0);
    const std::string text = " \tx";
    EXPECT_TRUE(Parser::getIsWhiteSpace(text.cbegin()));
    EXPECT_TRUE(Parser::getIsWhiteSpace(text.cbegin() + 1));
    EXPECT_FALSE(Parser::getIsWhiteSpace(text.cbegin() + 2));
    int value = 0;
    EXPECT_TRUE(Parser::getVariable("q1eu", variables, value));
    EXPECT_EQ(value, 100);
    EXPECT_FALSE(Parser::getVariable("Q1EU", variables, value));
}
