// The machine-settings report: one column block per sphere kind (shared,
// A-scan, B-scan, C-scan, gates, TCG, T-scan; the first sphere of each kind
// that is there), each with the sphere's heading, its listed settings, its
// tables of settings and what the sphere prints itself.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTStringPrinter.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSphereReportSection.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t machineReportKinds[] = { ZENTVQInstanceSphere::kindShared, ZENTVQInstanceSphere::kindAScan,
    ZENTVQInstanceSphere::kindBScan, ZENTVQInstanceSphere::kindCScan, ZENTVQInstanceSphere::kindGates,
    ZENTVQInstanceSphere::kindTCG, ZENTVQInstanceSphere::kindTScan };

constexpr const char* machineReportTitle = "Vortaq 2 Machine Settings";
constexpr int machineReportColumnWidth = 220;
constexpr std::uint32_t machineReportBlack = 0xFF000000u;
// The report's margins, in points: top, bottom and either side.
constexpr int machineReportTopMargin = 72;
constexpr int machineReportBottomMargin = 18;
constexpr int machineReportSideMargin = 72;
constexpr int machineReportCentred = 1;

ZENTTextStyle machineReportStyle(int points, bool headingLook = false)
{
    return ZENTTextStyle(0, points, headingLook, false, headingLook, machineReportBlack, 0);
}

// The text of a setting of the instance as the screen shows it: in the
// unit's counterpart of the unit domain in force (inches for millimetres in
// the imperial one) with the decimals given, or, where option texts are
// given, the text of the value's option (a value beyond them as a number).
ZENTString machineReportValue(std::int32_t instance, std::int32_t index, std::int32_t unit, std::int32_t decimals = 1,
    const std::vector<ZENTString>& optionKeys = {}, std::uint32_t texts = 0)
{
    const ZENTVQSetting value = ZENTVQSetting(instance).getCurrentSetting(index).convert(
        ZENTVQSetting::getCounterpartUnit(ZENTVQSetting::getUnitDomain(), unit), false);
    if (!optionKeys.empty()) {
        const std::int32_t option = value.getAsLong();
        if (option >= 0 && static_cast<std::size_t>(option) < optionKeys.size()) {
            return ZENTVQSystemINIFile::getInstance()->getString(texts, optionKeys[static_cast<std::size_t>(option)]);
        }
    }
    ZENTString text;
    value.toString(text, decimals);
    return text;
}

// Prints the section of one sphere (the column is open).
void printMachineReportSection(
    ZENTStringPrinter& printer, const ZENTVQSphereReportSection& section, std::int32_t instance)
{
    ZENTVQSystemINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    const std::uint32_t texts = ini.getTextSectionIndex(section.textSection);
    const ZENTTextStyle line = machineReportStyle(12);

    printer.printLine(ini.getString(texts, section.headingKey), machineReportStyle(16, true));
    printer.printLine(ZENTString(), line);
    const std::int32_t items = std::min<std::int32_t>(section.itemCount, ZENTVQSphereReportSection::maximumItems);
    for (std::int32_t i = 0; i < items; ++i) {
        const ZENTVQSphereReportSection::Item& item = section.items[std::size_t(i)];
        ZENTString text;
        text.format(u"      %s = %s", ini.getString(texts, item.labelKey),
            machineReportValue(instance, item.settingIndex, item.unit, item.decimals, item.optionKeys, texts));
        printer.printLine(text, line);
    }
    printer.printLine(ZENTString(), line);

    const std::int32_t tables = std::min<std::int32_t>(section.tableCount, ZENTVQSphereReportSection::maximumTables);
    for (std::int32_t t = 0; t < tables; ++t) {
        const ZENTVQSphereReportTable& table = section.tables[std::size_t(t)];
        const std::uint32_t columns = std::min(table.columnCount, ZENTVQSphereReportTable::maximumColumns);
        std::int32_t base = table.firstSettingIndex;
        for (std::uint32_t row = 0; row < table.rowCount; ++row) {
            ZENTString heading;
            heading.format(u"%s %lu", table.title, row + 1);
            printer.printLine(heading, line);
            printer.printLine(ZENTString(), machineReportStyle(8));
            for (std::uint32_t c = 0; c < columns; ++c) {
                ZENTString text;
                text.format(u"      %s = %s.", ini.getString(texts, table.columnLabelKeys[c]),
                    machineReportValue(instance, base + table.columnOffsets[c], table.columnUnits[c]));
                printer.printLine(text, line);
            }
            base += table.rowStride;
            printer.printLine(ZENTString(), machineReportStyle(10));
        }
    }
}

} // namespace

void ZENTVQInstanceSphere::printMachineSettings()
{
    // The print dialog and the printing keep the main window hidden and the
    // views still; both come back whatever happens.
    ZENTVQHiddenGizmoScope hidden(getMainWindow());
    ZENTSmartPointer2<ZENTStringPrinter> printer(createFromClassFactory<ZENTStringPrinter>(globalClassFactory));

    const ZENTTextStyle titleStyle(0, 24, false, false, false, machineReportBlack, machineReportCentred);
    const ZENTTextStyle bodyStyle(0, 12, false, false, false, machineReportBlack, machineReportCentred);
    const ZENTPrintLayout layout(true, ZENTString(machineReportTitle), titleStyle, bodyStyle, machineReportTopMargin,
        machineReportBottomMargin, machineReportSideMargin);
    if (!printer->beginDocument(layout)) {
        return; // cancelled
    }
    bool inPage = false;
    bool inColumn = false;
    try {
        printer->beginPage(ZENTPrintPageOptions());
        inPage = true;
        for (std::uint32_t kind : machineReportKinds) {
            ZENTVQSphere* sphere = getSphere(kind, 0);
            if (sphere == nullptr) {
                continue;
            }
            printer->beginColumn(machineReportColumnWidth);
            inColumn = true;
            printMachineReportSection(*printer, sphere->getReportSection(), getInstanceSphereIndex());
            sphere->printReportTables(*printer);
            printer->endColumn();
            inColumn = false;
        }
        printer->endPage();
        inPage = false;
        printer->endDocument();
    } catch (ZENTException*) {
        // A text missing from the installation must not leave the document
        // open: what was printed is closed as it stands, then the failure
        // is the caller's to show.
        try {
            if (inColumn) {
                printer->endColumn();
            }
            if (inPage) {
                printer->endPage();
            }
            printer->endDocument();
        } catch (ZENTException* closing) {
            delete closing;
        }
        throw;
    }
}
