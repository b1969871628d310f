// Fuzz harness for the offset expressions of part quad INIs: the input is
// one expression, evaluated over variables that include the extremes of an
// int, zero and minus one.
#include "SimpleArithmeticParser.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SimpleArithmeticParser<int>::Variables variables = {
        { "q1eu", 100 },
        { "q1ev", 0 },
        { "m", -1 },
        { "min", INT_MIN },
        { "max", INT_MAX },
    };
    const std::string expression(reinterpret_cast<const char*>(data), size);
    int result = 0;
    try {
        SimpleArithmeticParser<int>::parse(expression, variables, result);
    } catch (const std::exception&) {
        // An unknown name: the reader's failure, not a fault.
    }
    return 0;
}
