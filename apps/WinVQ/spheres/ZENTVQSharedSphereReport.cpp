// The shared settings sphere's part of the machine-settings report.
#include "ZENTVQSharedSphere.h"

#include "ZENTStringPrinter.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

#include <iterator>

namespace {

// The listed settings, the language-text keys of their labels, the unit
// each is printed in (the probe delay is held in samples and printed as a
// water path) and the decimals its control shows: each as the screen shows
// it, the aperture as the text of its option button.
struct ReportItem {
    const char* labelKey;
    std::int32_t settingIndex;
    std::int32_t unit;
    std::int32_t decimals = 1;
    bool apertureOptions = false;
};
constexpr ReportItem reportItems[] = {
    { "PDelay", 1, 19 },
    { "SFreq", 4, 4 },
    { "EncCal", 5, 24 },
    { "EncPol", 12, 1 },
    { "CFreq", 2, 4 },
    { "NoElts", 9, 34 },
    { "ElPitch", 10, 8, 2 },
    { "Aperture", 788, 33, 1, true },
    { "PingPong", 16, 1 },
    { "WPButton", 17, 1 },
};
// The aperture's options in the shared dialog, for the codes 0 to 3.
constexpr const char* apertureOptionKeys[] = { "8Elts", "16Elts", "24Elts", "32Elts" };

constexpr std::int32_t unitDecibels = 10;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

} // namespace

ZENTVQSphereReportSection ZENTVQSharedSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString(textSection);
    section.itemCount = 0;
    for (const ReportItem& item : reportItems) {
        ZENTVQSphereReportSection::Item& entry
            = section.addItem(item.settingIndex, item.labelKey, item.unit, item.decimals);
        if (item.apertureOptions) {
            entry.optionKeys.assign(std::begin(apertureOptionKeys), std::end(apertureOptionKeys));
        }
    }
    section.tableCount = 0;
    return section;
}

void ZENTVQSharedSphere::printReportTables(ZENTStringPrinter& printer)
{
    ZENTVQSystemINIFile& ini = *getSystemINIFile();
    const std::uint32_t texts = ini.getTextSectionIndex(ZENTString(textSection));
    const ZENTTextStyle lineStyle(0, 12, false, false, false, opaqueBlack, 0);
    const ZENTTextStyle blankStyle(0, 8, false, false, false, opaqueBlack, 0);

    printer.printLine(ini.getString(texts, ZENTString("ArrayNorm")), lineStyle);
    printer.printLine(ZENTString(), blankStyle);

    const ZENTVQState& state = *getState();
    const std::uint32_t elements = state.getSetting(indexNumberArrayElementsAbsolute).getUnsignedLong();
    if (elements == 0) {
        return;
    }
    const ZENTString elementText = ini.getString(texts, ZENTString("ElemNo"));
    const ZENTString levelText = ini.getString(texts, ZENTString("Level"));
    // Each level is printed as its number alone, without the unit name
    // that the setting's text carries.
    const ZENTString unitName = ZENTVQSetting::getUnitName(unitDecibels);
    for (std::uint32_t i = 0; i < elements; ++i) {
        const ZENTVQSetting level
            = state.getSetting(indexFirstNormalisationValue + std::int32_t(i)).convert(unitDecibels, false);
        ZENTString value;
        level.toString(value, 1);
        if (value.getLength() >= unitName.getLength()
            && value.mid(value.getLength() - unitName.getLength(), unitName.getLength()) == unitName) {
            value = value.left(value.getLength() - unitName.getLength());
        }
        ZENTString line;
        line.format(u"      %s %d: %s = %s", elementText, std::int32_t(i), levelText, value);
        printer.printLine(line, lineStyle);
    }
}
