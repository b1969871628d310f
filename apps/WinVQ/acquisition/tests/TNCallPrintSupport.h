#pragma once

// Failure messages of the acquisition tests show the driver stand-in's
// calls as "TN_Name(1, 2)". One definition for every support header, so
// that files sharing a unity batch do not define it twice.

#include "ZENTTNTestInterface.h"

#include <cstddef>
#include <ostream>

namespace zenttn {

inline void PrintTo(const TNCall& call, std::ostream* out)
{
    *out << call.function << "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        *out << (i > 0 ? ", " : "") << call.arguments[i];
    }
    *out << ")";
}

} // namespace zenttn
