#pragma once

// Building the part calibration's report lines: labels from the system INI
// file's instructions text section, and numbers written as a standard
// output stream writes them by default (general format, six significant
// digits), always in the C locale. Stateless; any thread.

#include "ZENTString.h"

#include <cstdint>
#include <string>

namespace ZENTVQArmReportText {

// The instructions text section of the system INI file (its index).
std::uint32_t getInstructionSection();
// The label of key in that section; the INI file's exception when missing.
ZENTString getLabel(std::uint32_t section, const char* key);
// value << an output stream with default settings.
std::string formatNumber(double value);

} // namespace ZENTVQArmReportText
