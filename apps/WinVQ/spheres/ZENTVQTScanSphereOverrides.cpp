// The T-scan sphere's answers to the image-scan sphere's operations from
// its single T-scan view and its block, its own queries (groups, the
// hovered set), the names of the sets and its report section.
#include "ZENTVQTScanSphere.h"

#include "ZENTDataSource.h"
#include "ZENTGenericDataStore.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

// The string is built on the first call and lives until the program ends, so callers may keep the
// returned reference.
const ZENTString& keySubString()
{
    static const ZENTString text("TScan");
    return text;
}

struct ReportItem {
    std::int32_t settingIndex;
    const char* labelKey;
};
// Listed in the order in which getReportSection adds them to the section; the label key goes along
// as it stands.
constexpr ReportItem reportItems[] = {
    { ZENTVQTScanSphere::indexSpanU, "SizeX" },
    { ZENTVQTScanSphere::indexSpanV, "SizeY" },
    { ZENTVQTScanSphere::indexPitchU, "PitchX" },
    { ZENTVQTScanSphere::indexPitchV, "PitchY" },
};

// The offset counts from the start of a set's block of settings, not from the first setting of
// all, so one entry serves the column in every row.
struct ReportColumn {
    std::int32_t offset;
    const char* labelKey;
    std::int32_t unit;
};
constexpr ReportColumn setColumns[] = {
    { ZENTVQTScanSphere::setPositionUOffset, "PosX", ZENTVQImageScanSphere::unitMillimetres },
    { ZENTVQTScanSphere::setPositionVOffset, "PosY", ZENTVQImageScanSphere::unitMillimetres },
    { ZENTVQTScanSphere::setThetaOffset, "Theta", ZENTVQTScanSphere::unitDegrees },
};

} // namespace

// Zero is the one valid view number here. A higher number yields null instead of the exception
// that checkView throws, so callers can probe for views.
ZENTVQChildWindow* ZENTVQTScanSphere::getViewWindow(std::uint32_t view)
{
    return view == 0 ? m_childWindow : nullptr;
}

ZENTVQScanControl* ZENTVQTScanSphere::getScanControl(std::uint32_t view)
{
    return view == 0 ? m_tScanControl : nullptr;
}

const ZENTString& ZENTVQTScanSphere::getKeySubString()
{
    return keySubString();
}

ZENTVQSphereReportSection ZENTVQTScanSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString("TScanDialog");
    section.itemCount = 0;
    for (const ReportItem& item : reportItems) {
        section.addItem(item.settingIndex, item.labelKey, unitMillimetres);
    }
    ZENTVQSphereReportTable& table = section.tables[0];
    table.title = ZENTString("C-Scan Set");
    table.firstSettingIndex = firstSetSetting;
    // The count doubles as the write position in the three parallel arrays: it must start at zero
    // and rise only after all three entries are written. With the columns above it ends at 3.
    table.columnCount = 0;
    for (const ReportColumn& column : setColumns) {
        table.columnOffsets[table.columnCount] = column.offset;
        table.columnLabelKeys[table.columnCount] = ZENTString(column.labelKey);
        table.columnUnits[table.columnCount] = column.unit;
        ++table.columnCount;
    }
    // One row per set: the setting for row r and a column lies at firstSetSetting + r *
    // settingsPerSet + the column's offset, the same arithmetic getHoverSetPosition uses.
    table.rowStride = settingsPerSet;
    // Without a data store the table keeps its title and columns but has no rows.
    table.rowCount = m_universalDataStore != nullptr ? m_universalDataStore->getNumberOfGenericDataStores() : 0;
    section.tableCount = 1;
    return section;
}

// Guards the view getters below, which dereference the scan control right after this call. A null
// control is reported with the same exception as a wrong view number. The exception is thrown as a
// pointer, so a handler must catch a pointer.
void ZENTVQTScanSphere::checkView(std::uint32_t view) const
{
    if (view != 0 || m_tScanControl == nullptr) {
        throw new ZENTExceptionVQImageScanSphereInvalidControlIndex;
    }
}

// Works as one step of an enumeration. The caller starts with cursor at 0; a match returns the
// view and moves the cursor to 1, and the next call with that cursor returns null, which ends the
// search. Without a match the cursor stays at 0.
ZENTVQColourMappedScanControl* ZENTVQTScanSphere::findViewForScanParameter(
    const ZENTCScanParameter& parameter, std::uint32_t& cursor)
{
    if (cursor != 0 || m_tScanControl == nullptr) {
        return nullptr;
    }
    // The pointer form of the cast gives null for a parameter of another class instead of
    // throwing. Such a parameter counts as having no scan type, passes the type filter, and is
    // decided by the comparison below alone.
    const auto* colourMap = dynamic_cast<const ZENTVQColourMapParameter*>(&parameter);
    const std::uint32_t scanType
        = colourMap != nullptr ? colourMap->getScanType() : ZENTVQColourMapParameter::scanTypeNotSet;
    if (scanType != ZENTVQColourMapParameter::scanTypeTScan && scanType != ZENTVQColourMapParameter::scanTypeNotSet) {
        return nullptr;
    }
    if (!m_tScanControl->getColourMapParameter().equalsIgnoringReferenceGate(parameter)) {
        return nullptr;
    }
    cursor = 1;
    return m_tScanControl;
}

bool ZENTVQTScanSphere::getSelectEvaluationSphere()
{
    return getCommitted(indexSelectEvaluationSphere).getBool();
}

bool ZENTVQTScanSphere::getDeletePrimitiveEnabled()
{
    return getCommitted(getDeletePrimitiveEnabledSettingIndex()).getBool();
}

bool ZENTVQTScanSphere::getDrawingEnabled()
{
    return getCommitted(getDrawingEnabledSettingIndex()).getBool();
}

std::uint32_t ZENTVQTScanSphere::getToolTypeIndex()
{
    return getCommitted(getToolTypeIndexSettingIndex()).getUnsignedLong();
}

bool ZENTVQTScanSphere::getSelectTScanSphere()
{
    return getCommitted(indexSelectTScanSphere).getBool();
}

ZENTImageScan& ZENTVQTScanSphere::getViewImageScan(std::uint32_t view)
{
    checkView(view);
    return m_tScanControl->getTScan();
}

void ZENTVQTScanSphere::getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v)
{
    checkView(view);
    m_tScanControl->getDrawingAreaSize(u, v, channel);
}

void ZENTVQTScanSphere::getViewCentre(ZENTPoint2& out, std::uint32_t view)
{
    checkView(view);
    const ZENTVQImageViewport& mapping = m_tScanControl->getImageViewport(0);
    // Origin plus half the size on each axis: an origin of 10 and a size of 40 give a centre of
    // 30. Channel 0's viewport serves here, as it does for the origin and the extent, so the three
    // agree.
    out = ZENTPoint2(mapping.dataOrigin.getX() + mapping.dataSize.getdX() / 2,
        mapping.dataOrigin.getY() + mapping.dataSize.getdY() / 2);
}

void ZENTVQTScanSphere::getViewOrigin(ZENTPoint2& out, std::uint32_t view)
{
    checkView(view);
    out = m_tScanControl->getImageViewport(0).dataOrigin;
}

void ZENTVQTScanSphere::getViewExtent(ZENTSize2& out, std::uint32_t view)
{
    checkView(view);
    out = m_tScanControl->getImageViewport(0).dataSize;
}

void ZENTVQTScanSphere::getViewImageSize(ZENTSize2& out, std::uint32_t view)
{
    checkView(view);
    m_tScanControl->getImageSize(out);
}

void ZENTVQTScanSphere::getScanName(ZENTString& out, std::uint32_t set)
{
    // Must come first, since the next line already dereferences the store.
    checkDataStore();
    if (set >= m_universalDataStore->getNumberOfGenericDataStores()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    // A store that is not a data source gives an empty name rather than an error, so an empty
    // result does not mean that the set number was wrong.
    const auto* source = dynamic_cast<const ZENTDataSource*>(m_universalDataStore->getGenericDataStore(set));
    out = source != nullptr ? source->getName() : ZENTString();
}

ZENTString ZENTVQTScanSphere::getCScanSetName(std::uint32_t setNumber)
{
    ZENTString name;
    getScanName(name, setNumber);
    return name;
}

std::uint32_t ZENTVQTScanSphere::getGroupElementCount(std::uint32_t group)
{
    // The group number has to be below both the group count and the size of the count array, so a
    // moment when the two differ ends in the exception and not in a read past the end.
    if (group >= m_numberOfGroups || group >= m_groupElementCounts.getSize()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanGroupIndex;
    }
    return m_groupElementCounts.getAt(group);
}

std::uint32_t ZENTVQTScanSphere::getGroupElementSetIndex(std::uint32_t group, std::uint32_t member)
{
    // The order of the tests matters: getGroupElementCount throws for an invalid group before
    // m_groupSetIndices is indexed with it. The second test covers an index list shorter than the
    // recorded count.
    if (member >= getGroupElementCount(group) || member >= m_groupSetIndices[group].getSize()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanGroupIndex;
    }
    return m_groupSetIndices[group][member];
}

bool ZENTVQTScanSphere::getHoverSetPosition(ZENTPoint2& out)
{
    // With no hovered set the output point is left untouched, so callers must look at the result
    // before using it.
    if (m_hoverSet == noIndex) {
        return false;
    }
    const std::int32_t first = firstSetSetting + settingsPerSet * std::int32_t(m_hoverSet);
    // Cell counts are unsigned; a position before the first cell reads as
    // its two's complement, as the view reads it.
    out = ZENTPoint2(
        std::int32_t(getCommitted(first + setPositionUOffset).convert(unitCellsU, false).getUnsignedLong()),
        std::int32_t(getCommitted(first + setPositionVOffset).convert(unitCellsV, false).getUnsignedLong()));
    return true;
}
