// The image-scan sphere's defect tools: making a primitive with a tool and
// storing it, writing an edited primitive back into the stored-defect
// block, and the selection and highlight that the views draw.
//
// A new primitive's values take the next entries of the stored point
// values; an edit rewrites the entries the primitive remembers, so a commit
// uses no new entry. The block is never filled beyond its pools: a
// primitive, point or name that would not fit is refused before anything
// is stored, so the stored block always describes the list and saves and
// reloads as it is.
#include "ZENTVQImageScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQDefectToolCoding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// A refusal that only limits what the operator can add.
constexpr std::uint32_t refusalLogLevel = 6;

// The keys of the evaluation dialog's texts that name the tools.
constexpr const char* toolKeys[] = { "Linear", "Rectangle", "Circle", "Ellipse", "FreeText", "Polygon" };
// The keys are indexed by tool number, so their order must match the tool constants used in the
// switches below. This check only catches a wrong count, not a wrong order.
static_assert(std::size(toolKeys) == ZENTVQDefectToolCoding::numberOfToolKinds);

} // namespace

// Works in two phases under the list lock: first it builds the primitive and its name and tests
// the pools, then it changes the list and proposes the settings. Each refusal returns false before
// the list or any setting is touched. An unknown tool throws instead.
bool ZENTVQImageScanSphere::createDefectPrimitive(std::uint32_t tool, const ZENTPoint2M& at)
{
    if (tool >= std::size(toolKeys)) {
        throw new ZENTExceptionVQImageScanControlUnsupportedDefectTool;
    }
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const std::uint32_t n = m_numberOfPrimitives;
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    if (n >= ZENTVQDefectToolCoding::toolPool) {
        log->log(
            refusalLogLevel, u"ZENTVQImageScanSphere::createDefectPrimitive: %lu primitives, no room for another\n", n);
        return false;
    }

    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(ZENTString("EvaluationDialog"), true);
    entries->loadAccess();
    const ZENTString word = entries->getText(ZENTString(toolKeys[tool]));

    // Built before the room checks because its handle count is needed for them. Until release()
    // below, the unique_ptr frees it on each refusal.
    std::unique_ptr<ZENTVQDefectPrimitive> primitive(makePrimitive(std::int32_t(tool)));
    std::int32_t highest = 0;
    switch (tool) {
    case toolLine:
        highest = getHighestLineNumber(word);
        break;
    case toolRectangle:
        highest = getHighestRectangleNumber(word);
        break;
    case toolCircle:
        highest = getHighestCircleNumber(word);
        break;
    case toolEllipse:
        highest = getHighestEllipseNumber(word);
        break;
    case toolFreeText:
        highest = getHighestFreeTextNumber(word);
        break;
    default:
        highest = getHighestPolygonNumber(word);
        break;
    }
    ZENTString name;
    // Numbering continues from the highest number found for this tool's word, so a word "Circle"
    // with highest number 2 gives "Circle 3". The sum is made in 64 bits, so adding one to the
    // largest 32-bit number cannot overflow.
    name.format(u"%s %I64d", word, std::int64_t(highest) + 1);

    const std::uint32_t points = primitive->getNumberOfHandles();
    const std::uint32_t storedPoints = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    // Each point takes four values: x, its fraction, y and its fraction. The check counts handles
    // while the loop further down stores the placed points, so both counts must agree for every
    // tool.
    if (storedPoints + 4 * points > getPointValueCapacity()) {
        log->log(refusalLogLevel,
            u"ZENTVQImageScanSphere::createDefectPrimitive: %lu point values stored, no room for %lu more\n",
            storedPoints, 4 * points);
        return false;
    }
    const std::uint32_t characters = countStoredCharacters();
    if (name.getLength() + 1 > storableNameSize || characters + name.getLength() + 1 > getCharacterCapacity()) {
        log->log(refusalLogLevel,
            u"ZENTVQImageScanSphere::createDefectPrimitive: %lu characters stored, no room for the name %s\n",
            characters, name);
        return false;
    }

    // The list gets exactly one slot more than it uses; primitives left in
    // slots that are no longer in use go with the slots.
    for (std::uint32_t i = n; i < m_primitives.getSize(); ++i) {
        delete m_primitives[i];
        m_primitives[i] = nullptr;
    }
    m_primitives.setSize(n + 1);
    primitive->setName(name);
    primitive->setIsMeasurementTextShown(false);
    // Ownership passes to the list here, after the slot exists. The slot has to be filled before
    // appendPointValues runs, because that method finds the primitive through m_primitives.
    ZENTVQDefectPrimitive* created = primitive.release();
    m_primitives[n] = created;

    ZENTSize2 imageSize;
    getViewImageSize(imageSize, 0);
    ZENTPoint2M label = at + m_labelOffset;
    // Keeps the label from starting past the right or bottom edge: in an image 1000 wide, an x of
    // 1010 becomes 999.
    label.setX(std::min(label.getX(), imageSize.getdX() - 1));
    label.setY(std::min(label.getY(), imageSize.getdY() - 1));

    const ZENTSize2M right(1, 0, ZENTVQDefectPrimitive::fractionBits);
    const ZENTSize2M down(0, 1, ZENTVQDefectPrimitive::fractionBits);
    const ZENTSize2M diagonal(1, 1, ZENTVQDefectPrimitive::fractionBits);
    std::vector<ZENTPoint2M> placed;
    // The position in each list is the point's handle number, and the label is last in all of
    // them. Circle, ellipse and polygon share the default case. A line starts with both ends on
    // the same spot.
    switch (tool) {
    case toolLine:
        placed = { at, at, label };
        break;
    case toolRectangle:
        placed = { at, at + right, at + diagonal, at + down, label };
        break;
    case toolFreeText:
        placed = { at, label };
        break;
    default:
        placed = { at, at + diagonal, label };
        break;
    }
    // The running total is carried here rather than read back from the committed settings, so the
    // points get consecutive entries. With 40 values stored, a rectangle's five points take
    // entries 40 to 59 and the total ends at 60.
    std::uint32_t total = storedPoints;
    for (std::uint32_t k = 0; k < placed.size(); ++k) {
        const ZENTPoint2M& point = placed[k];
        created->setValue(4 * k, point.getX());
        created->setValue(4 * k + 1, point.getFractionX());
        created->setValue(4 * k + 2, point.getY());
        created->setValue(4 * k + 3, point.getFractionY());
        total = appendPointValues(n, k, total);
    }
    created->updateArea();

    proposeValue(getFirstTypeIndexSettingIndex() + std::int32_t(n), unitPlain, std::int32_t(tool));
    // The count is raised only after the point values and type are proposed, so it never announces
    // a primitive whose entries have not been written.
    m_numberOfPrimitives = n + 1;
    proposeValue(getNumberOfDefectPrimitivesSettingIndex(), unitPlain, m_numberOfPrimitives);
    return true;
}

// Sets one point and gives it four new entries at the end of the stored values, even if it had
// entries before; the primitive then remembers the new ones. The slot index must already be within
// the list. Returns false, with nothing changed, when the pool or the point number is out of
// range.
bool ZENTVQImageScanSphere::setPrimitivePoint(std::uint32_t primitive, std::uint32_t point, const ZENTPoint2M& position)
{
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    ZENTVQDefectPrimitive* target = m_primitives[primitive];
    if (target == nullptr) {
        throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
    }
    const std::uint32_t stored = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    if (stored + 4 > getPointValueCapacity() || 4 * point + 3 >= storableValues) {
        ZENTSysLogSingleton::getInstance()->log(refusalLogLevel,
            u"ZENTVQImageScanSphere::setPrimitivePoint: %lu point values stored, no room for point %lu\n", stored,
            point);
        return false;
    }
    target->setValue(4 * point, position.getX());
    target->setValue(4 * point + 1, position.getFractionX());
    target->setValue(4 * point + 2, position.getY());
    target->setValue(4 * point + 3, position.getFractionY());
    appendPointValues(primitive, point, stored);
    return true;
}

// Stores the four values of point k from the primitive and returns the new total. The caller must
// have set those values and checked the capacity, as neither is tested here. Point 2 with a total
// of 40 puts values 8 to 11 in entries 40 to 43, counted from the first point value.
std::uint32_t ZENTVQImageScanSphere::appendPointValues(std::uint32_t p, std::uint32_t k, std::uint32_t total)
{
    ZENTVQDefectPrimitive* primitive = m_primitives[p];
    const std::int32_t first = getFirstPointValueSettingIndex();
    for (std::uint32_t v = 4 * k; v < 4 * k + 4; ++v) {
        const std::int32_t entry = first + std::int32_t(total);
        primitive->setValueSettingIndex(v, entry);
        proposeValue(entry, unitPlain, packPointValue(p, std::int32_t(v), primitive->getValue(v)));
        ++total;
    }
    proposeValue(getTotalNumberOfPointValuesSettingIndex(), unitPlain, total);
    return total;
}

bool ZENTVQImageScanSphere::commitSelectedPrimitive(std::uint32_t view)
{
    // The index is passed by value, so it stays usable after commitPrimitive clears the selection.
    return commitPrimitive(m_selectedPrimitive, view);
}

// Writes values and angle back to their entries, refreshes the statistics, ends the drag and
// announces the primitive for the histogram. False means there was nothing to commit or the
// primitive was deleted for lack of extent.
bool ZENTVQImageScanSphere::commitPrimitive(std::int32_t index, std::uint32_t view)
{
    if (index == -1) {
        return false;
    }
    ZENTVQControlRR::Lock renderLock;
    ZENTVQDefectPrimitive* primitive = m_primitives[std::uint32_t(index)];
    if (primitive == nullptr) {
        throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
    }
    ZENTImageScan& image = getViewImageScan(view);
    const std::uint32_t values = primitive->getNumberOfValues();
    for (std::uint32_t v = 0; v < values; ++v) {
        // A value without an entry (a label point that an older file did
        // not store) waits for the rewrite of all point values.
        const std::int32_t entry = primitive->getValueSettingIndex(v);
        // Zero means the value has no entry, so writing it would overwrite an unrelated setting.
        if (entry != 0) {
            proposeValue(
                entry, unitPlain, packPointValue(std::uint32_t(index), std::int32_t(v), primitive->getValue(v)));
        }
    }
    // Only the low 16 bits of the angle are kept, so an integer angle of -90 is stored as 65446.
    proposeValue(getFirstThetaSettingIndex() + index, unitPlain,
        PackedField9x16 { std::uint32_t(index), std::uint32_t(primitive->getRotationAngle()) & 0xFFFFu });

    ZENTString meanText;
    ZENTString spreadText;
    computeDefectStatistics(std::uint32_t(index), view, meanText, spreadText);
    primitive->setStatisticsText(meanText);
    // The Info page's description lists the spread and areas as well.
    primitive->setExtendedStatisticsText(spreadText);
    primitive->updateArea();
    primitive->setIsMeasurementTextShown(true);
    // Clearing the selection makes the primitive selected until now the shown one; see
    // selectPrimitive.
    selectPrimitive(-1, -1);
    m_dragState = dragIdle;
    m_activeValueIndexX = -1;
    m_activeValueIndexY = -1;
    m_rotating = false;

    ZENTVQDefectPrimitiveHistogramParameters parameters;
    parameters.primitive = primitive;
    parameters.image = &image;
    // The parameters live on this stack frame and point to the primitive, so receivers must not
    // keep them. The pulse has to come before deleteIfInvalid, which may delete that primitive.
    pulseReference(getHistogramParametersSettingIndex(), &parameters);
    return deleteIfInvalid(index);
}

// Returns true when the primitive is kept or there is none, and false when it was deleted.
// Deletion works on the selection, so the primitive is selected first.
bool ZENTVQImageScanSphere::deleteIfInvalid(std::int32_t index)
{
    if (index == -1) {
        return true;
    }
    ZENTVQDefectPrimitive* primitive = m_primitives[std::uint32_t(index)];
    // Two vertices in one cell: the primitive has no extent.
    if (primitive == nullptr || primitive->getHasDistinctVertices()) {
        return true;
    }
    selectPrimitive(index, 0);
    deleteSelectedPrimitive();
    return false;
}

// The shown primitive trails the selection by one call. With 3 selected, selecting -1 makes 3
// shown and current; selecting 5 next takes the current mark off 3 and shows none, since the
// previous selection was -1.
void ZENTVQImageScanSphere::selectPrimitive(std::int32_t primitive, std::int32_t view)
{
    // The remembered index may be out of date after a deletion, so both the count and the slot are
    // tested before it is used.
    if (m_shownPrimitive >= 0 && std::uint32_t(m_shownPrimitive) < m_numberOfPrimitives
        && m_primitives[std::uint32_t(m_shownPrimitive)] != nullptr) {
        m_primitives[std::uint32_t(m_shownPrimitive)]->setIsCurrent(false);
    }
    setShownPrimitive(m_selectedPrimitive, m_selectedPrimitiveView);
    setSelectedPrimitive(primitive, view);
    if (m_shownPrimitive < 0 || std::uint32_t(m_shownPrimitive) >= m_numberOfPrimitives
        || m_primitives[std::uint32_t(m_shownPrimitive)] == nullptr) {
        m_shownPrimitive = -1;
        return;
    }
    m_primitives[std::uint32_t(m_shownPrimitive)]->setIsCurrent(true);
    ZENTVQDefectPrimitive::setActiveViewId(m_shownPrimitiveView);
}

// Needs a valid slot index; unlike the commit methods it does not accept -1. Switching off clears
// the highlight state whichever primitive is named, and the state is updated even when the slot is
// empty.
void ZENTVQImageScanSphere::highlightPrimitive(std::int32_t primitive, bool on)
{
    ZENTVQDefectPrimitive* target = m_primitives[std::uint32_t(primitive)];
    if (target != nullptr) {
        target->setAreAllHandlesSelected(on);
    }
    m_highlightedPrimitive = on ? primitive : -1;
    m_highlightedHandle = -1;
    m_highlightKind = on ? 2 : 0;
}
