#pragma once

// The run-time type name texts print: the demangled name preceded by the
// word "class" and a blank ("class ZENTVQMacroPlayerSingleton").

#include <typeinfo>

class ZENTString;

ZENTString getRunTimeTypeName(const std::type_info& type);
