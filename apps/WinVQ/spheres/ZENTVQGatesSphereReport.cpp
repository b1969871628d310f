// The gates sphere's part of the machine-settings report: the heading, and
// the table of the active gates with their settings.
#include "ZENTVQGatesSphere.h"

#include "ZENTStringPrinter.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

#include <array>
#include <iterator>
#include <string>

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// How setting k of a gate is printed, as the gate dialog shows it: its
// label's key, and either the unit its value is converted to (its
// counterpart in the unit domain in force) with the decimals of its dial
// or the list of value names it is looked up in.
enum class Names { none, gates, polarities, peaks, features, triggerModes };
struct GateLine {
    const char* labelKey;
    std::int32_t unit;
    Names names;
    std::int32_t decimals = 1;
};
constexpr std::array<GateLine, 13> gateLines = { {
    { "Active", 1, Names::none },
    { "Velocity", 9, Names::none, 0 },
    { "TrigBy", 0, Names::gates },
    { "Start", 8, Names::none },
    { "Width", 8, Names::none },
    { "Threshold", 20, Names::none },
    { "Polarity", 0, Names::polarities },
    { "AmpP", 0, Names::peaks },
    { "ToFP", 0, Names::peaks },
    { "Feature", 0, Names::features },
    { "TrgMode", 0, Names::triggerModes },
    { "EndBy", 0, Names::gates },
    { "End", 8, Names::none },
} };
constexpr std::int32_t lineWidth = 4;
constexpr std::int32_t lineEndBy = 11;
constexpr std::int32_t lineEnd = 12;

// The key of value v in a list of names.
std::string nameKey(Names names, std::uint32_t v)
{
    switch (names) {
    case Names::gates:
        if (v == 0) {
            return "Interface";
        }
        return v == ZENTVQGatesSphere::noGate ? "Abs" : "Gate" + std::to_string(v);
    case Names::polarities: {
        static constexpr const char* keys[] = { "RF", "Positive", "Negative" };
        return v < std::size(keys) ? keys[v] : std::string();
    }
    case Names::peaks:
        if (v == 0) {
            return "Largest";
        }
        return v == 15 ? "PeakLast" : "Peak" + std::to_string(v);
    case Names::features: {
        static constexpr const char* keys[] = { "LeadFlank", "TrailFlank", "Peak" };
        return v < std::size(keys) ? keys[v] : std::string();
    }
    case Names::triggerModes: {
        static constexpr const char* keys[] = { "Level", "Edge" };
        return v < std::size(keys) ? keys[v] : std::string();
    }
    case Names::none:
        break;
    }
    return {};
}

} // namespace

ZENTVQSphereReportSection ZENTVQGatesSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString(textSection);
    section.itemCount = 0;
    section.tableCount = 0;
    return section;
}

void ZENTVQGatesSphere::printReportTables(ZENTStringPrinter& printer)
{
    ZENTVQSystemINIFile& ini = *getSystemINIFile();
    const std::uint32_t texts = ini.getTextSectionIndex(ZENTString(textSection));
    const ZENTTextStyle lineStyle(0, 12, false, false, false, opaqueBlack, 0);
    const ZENTTextStyle blankStyle(0, 8, false, false, false, opaqueBlack, 0);

    printer.printLine(ZENTString("Gate Settings"), lineStyle);
    printer.printLine(ZENTString(), blankStyle);
    for (std::int32_t gate = 0; gate < numberOfGates; ++gate) {
        if (!current(gateIndex(gate, 0)).getBool()) {
            continue;
        }
        ZENTString heading;
        heading.format(u"   Gate %d:", gate);
        printer.printLine(heading, lineStyle);
        // A gate ended by another has no width of its own; one of fixed
        // width is ended by none.
        const bool fixedWidth = current(gateIndex(gate, lineEndBy)).getUnsignedLong() == noGate;
        for (std::int32_t k = 0; k < settingsPerGate; ++k) {
            if ((fixedWidth && (k == lineEndBy || k == lineEnd)) || (!fixedWidth && k == lineWidth)) {
                continue;
            }
            const GateLine& line = gateLines[std::size_t(k)];
            const ZENTVQSetting setting = current(gateIndex(gate, k));
            ZENTString value;
            if (line.names == Names::none) {
                setting.convert(ZENTVQSetting::getCounterpartUnit(ZENTVQSetting::getUnitDomain(), line.unit), false)
                    .toString(value, line.decimals);
            } else {
                value = ini.getString(texts, ZENTString(nameKey(line.names, setting.getUnsignedLong()).c_str()));
            }
            ZENTString text;
            text.format(u"      %s = %s", ini.getString(texts, ZENTString(line.labelKey)), value);
            printer.printLine(text, lineStyle);
        }
        printer.printLine(ZENTString(), blankStyle);
    }
}
