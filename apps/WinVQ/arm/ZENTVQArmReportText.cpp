/*
 * Reads report labels from the system INI file and turns numbers into text.
 */
#include "ZENTVQArmReportText.h"

#include "ZENTVQSystemINIFile.h"

#include <locale>
#include <sstream>

std::uint32_t ZENTVQArmReportText::getInstructionSection()
{
    return ZENTVQSystemINIFile::getInstance()->getTextSectionIndex(ZENTString(u"3DPointCalibrationInstructions"));
}

ZENTString ZENTVQArmReportText::getLabel(std::uint32_t section, const char* key)
{
    return ZENTString(ZENTVQSystemINIFile::getInstance()->getString(section, ZENTString(key)));
}

std::string ZENTVQArmReportText::formatNumber(double value)
{
    std::ostringstream out;
    // A new stream takes the global locale, which could write 1.5 with a decimal comma; the
    // classic locale keeps the point.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}
