/*
 * Builds printable type names with the C++ ABI demangler, falling back to the raw name when
 * demangling fails.
 */
#include "ZENTTypeName.h"

#include "ZENTString.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>

ZENTString getRunTimeTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = "class ";
    name += (status == 0 && demangled != nullptr) ? demangled : type.name();
    // The demangler allocates its result with malloc; freeing null after a failure does nothing.
    std::free(demangled);
    return ZENTString(name);
}
