// The C-scan sphere's views: the layout's view order, selecting the active
// view, the view windows' names, the views that show a colour-map
// parameter, the view operations of the image-scan sphere and the
// C-scan views' questions.
#include "ZENTVQCScanSphere.h"

#include "ZENTVQCScanControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQGenericDataStore.h"

namespace {

// Built on the first call and kept until the program ends, so the reference handed out by
// getKeySubString stays valid.
const ZENTString& keySubString()
{
    static const ZENTString text("CScan");
    return text;
}

// Each with the decimals of its dial.
struct ReportItem {
    std::int32_t settingIndex;
    const char* labelKey;
    std::int32_t decimals;
};
// Table order is the order in which getReportSection adds the items. Every row is reported in
// reportUnit.
constexpr ReportItem reportItems[] = {
    { ZENTVQCScanSphere::indexLength, "Length", 1 },
    { 2991, "BPitch", 2 },
    { 2973, "Pitch", 2 },
};
constexpr std::int32_t reportUnit = 8;

} // namespace

ZENTVQChildWindow* ZENTVQCScanSphere::getViewWindow(std::uint32_t view)
{
    return m_childWindows[view];
}

ZENTVQScanControl* ZENTVQCScanSphere::getScanControl(std::uint32_t view)
{
    return m_views[view];
}

ZENTVQCScanControl* ZENTVQCScanSphere::getCScanControl(std::uint32_t view) const
{
    return m_views.getAt(view);
}

// The active view's control: the first entry of m_viewOrder names the active view.
ZENTVQCScanControl* ZENTVQCScanSphere::getCScanControl() const
{
    return m_views.getAt(std::uint32_t(m_viewOrder.getAt(0)));
}

const ZENTString& ZENTVQCScanSphere::getKeySubString()
{
    return keySubString();
}

// With two or more views shown, each keeps its own fixed place. With fewer, the view order
// decides, so position 0 shows the active view: if the order starts 1, 0, position 0 gives view 1
// alone but view 0 when two are shown.
std::uint32_t ZENTVQCScanSphere::getViewForLayoutPosition(std::uint32_t position, std::uint32_t shownViews)
{
    if (shownViews >= 2) {
        return position;
    }
    return std::uint32_t(m_viewOrder[position]);
}

void ZENTVQCScanSphere::setChildWindowTitles(const ZENTString& title)
{
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        if (m_childWindows[i] != nullptr) {
            m_childWindows[i]->setTitle(title);
        }
    }
}

ZENTVQSphereReportSection ZENTVQCScanSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString("CScanDialog");
    section.itemCount = 0;
    for (const ReportItem& item : reportItems) {
        section.addItem(item.settingIndex, item.labelKey, reportUnit, item.decimals);
    }
    section.tableCount = 0;
    return section;
}

// Takes a number counted from 1 and moves that view to the front, keeping the others in their
// relative order. From 0, 1, 2, choosing 3 gives 2, 0, 1. Zero, a number past the last view, and
// the view already in front change nothing.
void ZENTVQCScanSphere::selectView(std::uint32_t viewNumber)
{
    if (viewNumber == 0 || viewNumber > numberOfViews || m_viewOrder[0] == std::int32_t(viewNumber - 1)) {
        return;
    }
    const std::int32_t selected = std::int32_t(viewNumber - 1);
    std::uint32_t at = 0;
    // The search has no end test: it relies on m_viewOrder holding each view index once. Anything
    // that writes the order must keep that.
    while (m_viewOrder[at] != selected) {
        ++at;
    }
    // Shifts from the back towards the front, so each entry is copied before it is overwritten.
    for (; at > 0; --at) {
        m_viewOrder[at] = m_viewOrder[at - 1];
    }
    m_viewOrder[0] = selected;
    // Before initialisation only the order is changed; the windows are laid out and named only
    // once the sphere is initialised.
    if (m_isInitialised) {
        reapplyWindowLayout();
        updateAllViewWindowNames();
    }
}

// Each view has a block of viewGroupSize consecutive settings: the metric first, then the gate,
// then two reference entries. Metric 0 reads the reference at offset 2, any other metric the one
// at offset 3.
void ZENTVQCScanSphere::updateViewWindowName(std::uint32_t view)
{
    const std::int32_t first = indexFirstViewGroup + viewGroupSize * std::int32_t(view);
    const std::uint32_t metric = getStoredUnsigned(first);
    const std::uint32_t gate = getStoredUnsigned(first + 1);
    const std::uint32_t reference = getStoredUnsigned(metric != 0 ? first + 3 : first + 2);
    setViewWindowTitle(m_childWindows[view], view, gate, metric, reference, true);
}

void ZENTVQCScanSphere::updateAllViewWindowNames()
{
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        updateViewWindowName(i);
    }
}

// Goes through a signed long, so a negative committed value would come out as a very large number.
std::uint32_t ZENTVQCScanSphere::getStoredUnsigned(std::int32_t index) const
{
    return std::uint32_t(getCommitted(index).getAsLong());
}

// Made for repeated calls: the caller keeps the cursor, which says where the search resumes, and
// null means no further view. Only the view named by indexScanCurrentView can match, and only
// while it is not frozen.
ZENTVQColourMappedScanControl* ZENTVQCScanSphere::findViewForScanParameter(
    const ZENTCScanParameter& parameter, std::uint32_t& cursor)
{
    // The pointer form of the cast yields null for another kind of parameter. That counts as scan
    // type not set, which the test below lets through.
    const auto* colourMap = dynamic_cast<const ZENTVQColourMapParameter*>(&parameter);
    const std::uint32_t scanType
        = colourMap != nullptr ? colourMap->getScanType() : ZENTVQColourMapParameter::scanTypeNotSet;
    if (scanType != ZENTVQColourMapParameter::scanTypeCScan && scanType != ZENTVQColourMapParameter::scanTypeNotSet) {
        return nullptr;
    }
    const std::uint32_t currentView = getStoredUnsigned(indexScanCurrentView);
    while (cursor < numberOfViews) {
        // The cursor moves on before any test, so the next call starts after a returned view and
        // an empty slot cannot stall the search.
        const std::uint32_t view = cursor++;
        ZENTVQCScanControl* control = m_views[view];
        if (control == nullptr) {
            continue;
        }
        if (control->getColourMapParameter().equalsIgnoringReferenceGate(parameter) && !control->getIsFrozen()
            && view == currentView) {
            return control;
        }
    }
    return nullptr;
}

bool ZENTVQCScanSphere::getSelectEvaluationSphere()
{
    return getCommitted(indexSelectEvaluationSphere).getBool();
}

bool ZENTVQCScanSphere::getDeletePrimitiveEnabled()
{
    return getCommitted(getDeletePrimitiveEnabledSettingIndex()).getBool();
}

bool ZENTVQCScanSphere::getDrawingEnabled()
{
    return getCommitted(getDrawingEnabledSettingIndex()).getBool();
}

std::uint32_t ZENTVQCScanSphere::getToolTypeIndex()
{
    return getCommitted(getToolTypeIndexSettingIndex()).getUnsignedLong();
}

// A missing control raises the same exception as an index out of range. It is thrown as a pointer,
// so a handler must catch the pointer type.
void ZENTVQCScanSphere::checkView(std::uint32_t view) const
{
    // The range is tested first, so getAt is not called with an index past the views.
    if (view >= numberOfViews || m_views.getAt(view) == nullptr) {
        throw new ZENTExceptionVQImageScanSphereInvalidControlIndex;
    }
}

// The check here also covers getViewCentre, getViewOrigin and getViewExtent, which reach the
// viewport through this method and so throw for a bad view.
const ZENTVQImageViewport& ZENTVQCScanSphere::getMapping(std::uint32_t view) const
{
    checkView(view);
    return m_views.getAt(view)->getCurrentImage(0);
}

ZENTImageScan& ZENTVQCScanSphere::getViewImageScan(std::uint32_t view)
{
    checkView(view);
    return m_views[view]->getCScanImage();
}

void ZENTVQCScanSphere::getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v)
{
    checkView(view);
    m_views[view]->getImageAreaExtent(u, v, channel);
}

// Origin plus half the size on each axis, in the mapping's data coordinates: an origin of 100 and
// a size of 50 give 125.
void ZENTVQCScanSphere::getViewCentre(ZENTPoint2& out, std::uint32_t view)
{
    const ZENTVQImageViewport& mapping = getMapping(view);
    out = ZENTPoint2(mapping.dataOrigin.getX() + mapping.dataSize.getdX() / 2,
        mapping.dataOrigin.getY() + mapping.dataSize.getdY() / 2);
}

void ZENTVQCScanSphere::getViewOrigin(ZENTPoint2& out, std::uint32_t view)
{
    out = getMapping(view).dataOrigin;
}

void ZENTVQCScanSphere::getViewExtent(ZENTSize2& out, std::uint32_t view)
{
    out = getMapping(view).dataSize;
}

// The size comes from the C-scan image itself, whereas getViewExtent reports the dataSize of the
// view's mapping.
void ZENTVQCScanSphere::getViewImageSize(ZENTSize2& out, std::uint32_t view)
{
    checkView(view);
    out = m_views[view]->getCScanImage().getSize();
}

std::uint32_t ZENTVQCScanSphere::getActiveViewIndex()
{
    return std::uint32_t(m_viewOrder[0]);
}

// Unlike the checkView users, this answers null for an index out of range, and also when the view
// has no control, so callers must test the result.
ZENTVQColourMappedScanControl* ZENTVQCScanSphere::getColourBarView()
{
    const std::uint32_t view = getActiveViewIndex();
    return view < m_views.getSize() ? m_views[view] : nullptr;
}

// The set number has no effect: the name comes from the one data store, and is empty while there
// is none.
void ZENTVQCScanSphere::getScanName(ZENTString& out, std::uint32_t set)
{
    (void)set;
    out = m_dataStore != nullptr ? m_dataStore->getName() : ZENTString();
}

// The views offer every event to the defect tools first, with the mapping
// of the first display adapter, where the view's image was last drawn.
ZENTVQCScanSphereNotices::DefectEditing ZENTVQCScanSphere::getDefectEditing(std::uint32_t which)
{
    // The meaning of mode depends on the argument: a highlight kind for 0, a drag state for
    // anything else. The indices follow suit, from the highlighted or the selected shape, so the
    // two answers must not be mixed.
    DefectEditing editing;
    if (which == 0) {
        editing.mode = std::int32_t(getHighlightKind());
        editing.shapeIndex = std::uint32_t(getHighlightedPrimitive());
        editing.handleIndex = std::uint32_t(getHighlightedHandle());
    } else {
        editing.mode = std::int32_t(getDragState());
        editing.shapeIndex = std::uint32_t(getSelectedPrimitive());
        editing.handleIndex = std::uint32_t(getActiveHandle());
    }
    return editing;
}
