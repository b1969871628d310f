// The T-scan sphere's groups of C-scan sets: the model (which sets form
// each group and where each set was when it joined), its persistent pairs
// in the T-scan block, the grouping operations, and the expansion of a group
// (its sets lifted out of the composite and drawn live by the view) and its
// collapse (composed back where they now are). Composing is the universal
// data store's work; this file decides what is composed and when.
#include "ZENTVQTScanSphere.h"

#include "ZENTCScanDataSource.h"
#include "ZENTGenericDataStore.h"
#include "ZENTMutex.h"
#include "ZENTRaisedFlag.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQPackedFields.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQUniversalDataStore.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A refused persistent pair is logged at the level of a refusal that only
// limits a value.
constexpr std::uint32_t refusalLogLevel = 6;

// Holds one of the view's mutexes (none without a view) for a scope,
// waiting without limit. Its owner may take it again.
class ViewMutexScope {
public:
    // Groups live in three tables that share the group number as index (members, origins and
    // counts), with m_setGroups as the way back from a set to its group. Edits run under the
    // view's first mutex, while lifting sets out of the composite and putting them back runs under
    // the second. Grouping and splitting may leave an empty number between groups until
    // compactGroups closes it and rewrites the stored pairs. acceptGroupValue works the other way
    // and rebuilds the tables from pairs that arrive as settings. At most one group is expanded at
    // a time, and it is collapsed before groups are renumbered.
    explicit ViewMutexScope(ZENTMutex* mutex)
        : m_mutex(mutex)
    {
        if (m_mutex != nullptr) {
            m_mutex->lock(-1);
        }
    }
    ~ViewMutexScope()
    {
        if (m_mutex == nullptr) {
            return;
        }
        try {
            m_mutex->unlock();
        } catch (ZENTException* e) {
            delete e; // a destructor never throws; the mutex logged it
        }
    }
    // A copy would unlock the same mutex a second time.
    ViewMutexScope(const ViewMutexScope&) = delete;
    ViewMutexScope& operator=(const ViewMutexScope&) = delete;

private:
    ZENTMutex* m_mutex;
};

// The corners of a set's rectangle, before turning.
std::array<ZENTPoint2, 4> cornersOf(const ZENTRect2& rect)
{
    const ZENTPoint2 point = rect.getPoint();
    // The far corners lie one cell past the last one. A set at (10, 20) of size (30, 40) gives
    // (10, 20), (40, 20), (10, 60) and (40, 60).
    return { point, point + ZENTSize2(rect.getdX(), 0), point + ZENTSize2(0, rect.getdY()), point + rect.getSize() };
}

// Cells as the view counts them: a position before the first cell keeps its
// two's complement, read back as a negative number.
std::int32_t cellsOf(const ZENTVQSetting& setting, std::int32_t unit)
{
    return std::int32_t(setting.convert(unit, false).getUnsignedLong());
}

} // namespace

// Reads position and span as cells from the committed settings, not from the store, so it reflects
// a move that has not been composed yet. It throws for a set without a slot, so loops over sets
// must stop at maximumSets.
ZENTVQTScanSphere::SetPlacement ZENTVQTScanSphere::readSetPlacement(std::uint32_t set) const
{
    // The block holds the placements of the first 1024 sets; the settings
    // after them are not a set's.
    if (set >= maximumSets) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    const std::int32_t first = firstSetSetting + settingsPerSet * std::int32_t(set);
    SetPlacement placement;
    placement.theta = getCommitted(first + setThetaOffset).getDouble();
    placement.rect.set(ZENTPoint2(cellsOf(getCommitted(first + setPositionUOffset), unitCellsU),
                           cellsOf(getCommitted(first + setPositionVOffset), unitCellsV)),
        ZENTSize2(cellsOf(getCommitted(first + setSpanUOffset), unitCellsU),
            cellsOf(getCommitted(first + setSpanVOffset), unitCellsV)),
        placement.theta);
    return placement;
}

// The check runs before the pointer is used. Methods here that call this first may use the store
// afterwards.
std::uint32_t ZENTVQTScanSphere::getNumberOfSets() const
{
    checkDataStore();
    return m_universalDataStore->getNumberOfGenericDataStores();
}

// Tests the table size as well as the number of groups, so that a passed check allows direct
// indexing of the counts.
void ZENTVQTScanSphere::checkGroup(std::uint32_t group) const
{
    if (group >= m_numberOfGroups || group >= m_groupElementCounts.getSize()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanGroupIndex;
    }
}

// May return noIndex for a known set that has been taken out of its group.
std::uint32_t ZENTVQTScanSphere::getSetGroup(std::uint32_t set) const
{
    if (set >= m_setGroups.getSize()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    return m_setGroups.getAt(set);
}

// The origin dates from when the set joined or from the last compactGroups, which renews it. It is
// not the live position during a drag.
ZENTPoint2 ZENTVQTScanSphere::getGroupElementOrigin(std::uint32_t group, std::uint32_t member)
{
    if (member >= getGroupElementCount(group)) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanGroupIndex;
    }
    return m_groupOrigins[group][member];
}

// Makes the slot numbered needed usable itself, hence the comparison with <=. Callers pass the
// number of groups after adding one, so the slot for the next group is there in advance. Each
// table has its own loop because their sizes may differ.
void ZENTVQTScanSphere::growGroupTables(std::uint32_t needed)
{
    // Slots gained by doubling start empty (count 0).
    while (m_groupSetIndices.getSize() <= needed) {
        m_groupSetIndices.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    while (m_groupOrigins.getSize() <= needed) {
        m_groupOrigins.setSize(ZENTSequence<ZENTPoint2>::doubleSize);
    }
    while (m_groupElementCounts.getSize() <= needed) {
        m_groupElementCounts.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
}

// Makes room for one more member at index count. The outer tables must grow first, since the lines
// below index them by group. It reads the stored count, so a caller that adds several members has
// to update the count after each one.
void ZENTVQTScanSphere::ensureGroupCapacity(std::uint32_t group)
{
    growGroupTables(std::max(m_numberOfGroups, group));
    const std::uint32_t count = m_groupElementCounts[group];
    while (m_groupSetIndices[group].getSize() <= count) {
        m_groupSetIndices[group].setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    while (m_groupOrigins[group].getSize() <= count) {
        m_groupOrigins[group].setSize(ZENTSequence<ZENTPoint2>::doubleSize);
    }
}

void ZENTVQTScanSphere::setSetGroup(std::uint32_t set, std::uint32_t group)
{
    while (m_setGroups.getSize() <= set) {
        m_setGroups.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    m_setGroups[set] = group;
}

// Overwrites the target, so callers pass only an empty one, and never the source itself, whose
// count would end at 0. The source becomes a free slot because its count is cleared.
// m_numberOfGroups is left to the caller.
void ZENTVQTScanSphere::moveGroup(std::uint32_t from, std::uint32_t to)
{
    const std::uint32_t count = m_groupElementCounts[from];
    m_groupSetIndices[to] = m_groupSetIndices[from];
    m_groupOrigins[to] = m_groupOrigins[from];
    m_groupElementCounts[to] = count;
    m_groupElementCounts[from] = 0;
    for (std::uint32_t e = 0; e < count; ++e) {
        setSetGroup(m_groupSetIndices[to][e], to);
    }
}

bool ZENTVQTScanSphere::proposeGroupPair(std::uint32_t slot, std::uint32_t group, std::uint32_t set)
{
    // The pairs' slots end where the block's next settings begin.
    if (slot >= groupValueSlots) {
        return false;
    }
    // The set goes in the first field and the group in the second, the order in which
    // acceptGroupValue unpacks them.
    return proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexFirstGroupValue + std::int32_t(slot), unitPlain,
        PackedField10x10 { set, group }));
}

void ZENTVQTScanSphere::recordGroupPair(std::uint32_t group, std::uint32_t set)
{
    const std::uint32_t slot = getCommitted(indexGroupNumberOfValues).getUnsignedLong();
    {
        // The raised flag tells acceptGroupValue that the pair comes from this sphere, so it does
        // not build from it.
        ZENTRaisedFlag writing(m_writingGroupValues);
        if (!proposeGroupPair(slot, group, set)) {
            return;
        }
    }
    // The count rises only once the pair has been accepted, so it does not cover a slot that was
    // not written.
    proposeValue(indexGroupNumberOfValues, unitPlain, slot + 1);
}

// With leaveOldGroup the set must be in a group, as removeSetFromGroup throws otherwise. Without
// it the set must be in none, or it would end up listed twice.
void ZENTVQTScanSphere::makeSingleSetGroup(std::uint32_t set, bool leaveOldGroup)
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    if (set >= getNumberOfSets()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    // Taken before the set leaves its old group. If that group empties, the last group moves into
    // its number and the total drops, so the new group can land one past the end. ungroup closes
    // that gap with compactGroups.
    const std::uint32_t group = m_numberOfGroups;
    const ZENTPoint2 origin = readSetPlacement(set).rect.getPoint();
    if (leaveOldGroup) {
        removeSetFromGroup(set);
    }
    ensureGroupCapacity(group);
    m_groupSetIndices[group][0] = set;
    m_groupOrigins[group][0] = origin;
    recordGroupPair(group, set);
    setSetGroup(set, group);
    m_groupElementCounts[group] = 1;
    ++m_numberOfGroups;
    growGroupTables(m_numberOfGroups);
}

// Throws if the set has no group or its group does not list it. The tables are changed only after
// the member has been found.
void ZENTVQTScanSphere::removeSetFromGroup(std::uint32_t set)
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    if (set >= m_setGroups.getSize()) {
        throw new ZENTExceptionVQTScanSphereMissingCScanSetGroup;
    }
    const std::uint32_t group = m_setGroups[set];
    // This also catches noIndex, the mark of a set without a group.
    if (group >= m_groupElementCounts.getSize()) {
        throw new ZENTExceptionVQTScanSphereMissingCScanSetGroup;
    }
    ZENTSequence<std::uint32_t>& members = m_groupSetIndices[group];
    ZENTSequence<ZENTPoint2>& origins = m_groupOrigins[group];
    const std::uint32_t count = std::min(m_groupElementCounts[group], members.getSize());
    std::uint32_t element = 0;
    while (element < count && members[element] != set) {
        ++element;
    }
    if (element == count) {
        throw new ZENTExceptionVQTScanSphereMissingCScanSetGroup;
    }
    // The last member takes the vacated place, so member order is not kept: removing 4 from 4, 7,
    // 9 leaves 9, 7. Indices and origins must move together.
    members[element] = members[count - 1];
    origins[element] = origins[count - 1];
    m_setGroups[set] = noIndex;
    m_groupElementCounts[group] = count - 1;
    if (count - 1 == 0 && m_numberOfGroups > 0) {
        // The last group fills the hole.
        const std::uint32_t last = m_numberOfGroups - 1;
        // When the emptied group is itself the last one, only the total drops.
        if (last != group) {
            moveGroup(last, group);
        }
        --m_numberOfGroups;
    }
}

// Closes the gap that a removed set leaves in the numbering: after set 2 goes, set 3 becomes 2 and
// set 4 becomes 3. The set must have left its group beforehand, because an entry equal to its
// number is not touched here.
void ZENTVQTScanSphere::renumberAfterSetRemoved(std::uint32_t set)
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    const std::uint32_t sets = getNumberOfSets();
    for (std::uint32_t i = set; i < sets && i + 1 < m_setGroups.getSize(); ++i) {
        m_setGroups[i] = m_setGroups[i + 1];
    }
    // Walks every slot and not just the counted groups, so a group that sits above a gap is
    // renumbered too.
    for (std::uint32_t g = 0; g < m_groupElementCounts.getSize(); ++g) {
        ZENTSequence<std::uint32_t>& members = m_groupSetIndices[g];
        const std::uint32_t count = std::min(m_groupElementCounts[g], members.getSize());
        for (std::uint32_t e = 0; e < count; ++e) {
            if (members[e] > set) {
                --members[e];
            }
        }
    }
}

// The mean of the turned corners of all members, each set weighing the same whatever its size.
// Unturned sets of 10 by 10 at (0, 0) and (20, 0) give x = 120 / 8 = 15 and y = 40 / 8 = 5. An
// unknown or empty group yields (0, 0) and does not throw.
ZENTPoint2 ZENTVQTScanSphere::getGroupCentre(std::uint32_t group)
{
    if (group >= m_numberOfGroups || group >= m_groupElementCounts.getSize() || m_groupElementCounts[group] == 0) {
        return ZENTPoint2(0, 0);
    }
    const std::uint32_t count = m_groupElementCounts[group];
    // Sums in 64 bits, so that many sets with large coordinates do not overflow.
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::uint32_t e = 0; e < count; ++e) {
        const SetPlacement placement = readSetPlacement(m_groupSetIndices[group][e]);
        const ZENTRect2& rect = placement.rect;
        const ZENTPoint2 point = rect.getPoint();
        const ZENTPoint2 centre(point.getX() + rect.getdX() / 2, point.getY() + rect.getdY() / 2);
        for (const ZENTPoint2& corner : cornersOf(rect)) {
            const ZENTPoint2 turned = rotatePointAbout(corner, centre, placement.theta);
            sumX += turned.getX();
            sumY += turned.getY();
        }
    }
    const std::int64_t corners = 4 * std::int64_t(count);
    return ZENTPoint2(int(sumX / corners), int(sumY / corners));
}

void ZENTVQTScanSphere::collapseBeforeRegrouping()
{
    // Regrouping renumbers the groups: a group left expanded would keep a
    // number that no longer names it, and its sets out of the composite.
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
}

// Moves every set that overlaps the selection into one new group and reports the box around their
// turned corners. The caller must run compactGroups afterwards, since the new group may not follow
// directly on the others.
void ZENTVQTScanSphere::groupSetsInRectangle(const ZENTRect2& selection, ZENTRect2* bounds)
{
    collapseBeforeRegrouping();
    {
        ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
        ZENTRect2 area(selection.getPoint(), selection.getSize());
        // Turns a negative extent into a positive one from the opposite edge, so the band may be
        // drawn in any direction.
        if (area.getdX() < 0) {
            area.set(area.getPoint() + ZENTSize2(area.getdX(), 0), ZENTSize2(-area.getdX(), area.getdY()));
        }
        if (area.getdY() < 0) {
            area.set(area.getPoint() + ZENTSize2(0, area.getdY()), ZENTSize2(area.getdX(), -area.getdY()));
        }
        // Stays fixed during the loop while removals lower the total. With five single-set groups,
        // choosing sets 1 and 2 builds slot 5 as the others shrink to 0, 1 and 2. The total ends
        // at 4, and compactGroups moves slot 5 to 3.
        const std::uint32_t group = m_numberOfGroups;
        std::uint32_t k = 0;
        // The box starts empty and takes the first corner as it is, so that
        // corners left of or above the first cell keep it off the origin.
        ZENTRect2 box(ZENTPoint2(65536, 65536), ZENTSize2(-65536, -65536));
        bool boxEmpty = true;
        const ZENTPoint2 remembered = m_groupSerial < m_rememberedGroupCentres.getSize()
            ? m_rememberedGroupCentres[m_groupSerial]
            : ZENTPoint2(0, 0);
        // readSetPlacement throws beyond maximumSets, so later sets are left out.
        const std::uint32_t sets = std::min(getNumberOfSets(), maximumSets);
        for (std::uint32_t set = 0; set < sets; ++set) {
            const SetPlacement placement = readSetPlacement(set);
            const ZENTRect2& rect = placement.rect;
            if (!rect.overlaps(area)) {
                continue;
            }
            // Must precede setSetGroup below, which overwrites the entry this call uses to find
            // the old group.
            removeSetFromGroup(set);
            ensureGroupCapacity(group);
            m_groupSetIndices[group][k] = set;
            m_groupOrigins[group][k] = rect.getPoint();
            ++k;
            // Updated for every set because ensureGroupCapacity reads it to make room for the
            // next.
            m_groupElementCounts[group] = k;
            recordGroupPair(group, set);
            setSetGroup(set, group);

            ZENTPoint2 pivot = rect.getPoint() + ZENTSize2(rect.getdX() / 2, rect.getdY() / 2);
            const bool moved = set < m_setMovedSinceUngroup.getSize() && m_setMovedSinceUngroup[set];
            // A centre of (0, 0) stands for none remembered. A set that has not moved since its
            // group was split turns about the old group centre, any other about its own. The pivot
            // shapes only the box; the stored origins do not depend on it.
            if (remembered != ZENTPoint2(0, 0) && !moved) {
                pivot = remembered;
            }
            if (set < m_setMovedSinceUngroup.getSize()) {
                m_setMovedSinceUngroup[set] = false;
            }
            for (const ZENTPoint2& corner : cornersOf(rect)) {
                const ZENTPoint2 turned = rotatePointAbout(corner, pivot, placement.theta);
                if (boxEmpty) {
                    box.set(turned, ZENTSize2(0, 0));
                    boxEmpty = false;
                } else {
                    box.extendToInclude(turned);
                }
            }
        }
        // If no set was touched, no group is counted and the caller receives the starting box.
        if (k > 0) {
            m_groupElementCounts[group] = k;
            ++m_numberOfGroups;
            growGroupTables(m_numberOfGroups);
        }
        if (bounds != nullptr) {
            bounds->set(box.getPoint(), box.getSize());
        }
        // Lifts the hold on dragging that ungroup puts in place.
        m_suppressNextDrag = false;
        setMoveEveryPrimitive(true);
    }
    ++m_groupSerial;
}

// Splits a group into groups of one set each, remembering its centre first when there is a slot
// for it. The centre has to be calculated before the members leave, as it is read from the group's
// list.
void ZENTVQTScanSphere::ungroup(std::uint32_t group)
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    checkGroup(group);
    collapseBeforeRegrouping();
    m_suppressNextDrag = true;
    setMoveEveryPrimitive(false);
    if (group < m_rememberedGroupCentres.getSize()) {
        m_rememberedGroupCentres[group] = getGroupCentre(group);
    }
    --m_groupSerial;
    // The members as they are now: once the group empties, the last group
    // takes its number, and its sets are not the ones being split.
    std::vector<std::uint32_t> members;
    for (std::uint32_t e = 0; e < m_groupElementCounts[group]; ++e) {
        members.push_back(m_groupSetIndices[group][e]);
    }
    // Removals shuffle the member lists. Sorting gives the sets their new groups in ascending
    // order whatever came before.
    std::sort(members.begin(), members.end());
    for (std::uint32_t set : members) {
        makeSingleSetGroup(set, true);
    }
    // Splitting three sets of group 0 when there are two groups ends with four groups in slots 0,
    // 1, 2 and 4, because the last removal frees slot 3. This moves 4 to 3.
    compactGroups();
}

// Makes the used group numbers run from 0 without gaps, then rewrites pairs and origins to match.
// It relies on m_numberOfGroups already being the number of non-empty groups.
void ZENTVQTScanSphere::compactGroups()
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    // Read before the count is reset below, as it tells how many old slots may need clearing.
    const std::uint32_t old
        = std::min(getCommitted(indexGroupNumberOfValues).getUnsignedLong(), std::uint32_t(groupValueSlots));
    ZENTRaisedFlag writing(m_writingGroupValues);

    const std::uint32_t slots = m_groupElementCounts.getSize();
    std::uint32_t lo = 0;
    std::uint32_t hi = slots == 0 ? 0 : slots - 1;
    // lo looks for an empty slot from the front and hi for a used one from the back. Counts of 2,
    // 0, 1, 1 become 2, 1, 1, 0: group 3 moves to 1 and the others keep their numbers.
    while (lo < hi) {
        while (lo < slots && m_groupElementCounts[lo] != 0) {
            ++lo;
        }
        while (hi != 0 && m_groupElementCounts[hi] == 0) {
            --hi;
        }
        if (lo >= hi) {
            break;
        }
        moveGroup(hi, lo);
        ++lo;
        --hi;
    }

    // The count restarts at 0 and follows each accepted pair, so it does not cover slots that are
    // still to be rewritten.
    proposeValue(indexGroupNumberOfValues, unitPlain, 0u);
    std::uint32_t pairs = 0;
    for (std::uint32_t g = 0; g < m_numberOfGroups && g < slots; ++g) {
        for (std::uint32_t e = 0; e < m_groupElementCounts[g]; ++e) {
            const std::uint32_t set = m_groupSetIndices[g][e];
            if (proposeGroupPair(pairs, g, set)) {
                ++pairs;
                proposeValue(indexGroupNumberOfValues, unitPlain, pairs);
            }
            // Runs even when the pair found no slot, so the group stays complete in memory.
            setSetGroup(set, g);
        }
    }
    // A shorter list would otherwise leave old pairs behind it. With 7 pairs before and 5 now,
    // slots 5 and 6 are overwritten.
    for (std::uint32_t i = pairs; i < old; ++i) {
        proposeSetting(ZENTVQSetting(
            getInstanceSphereIndex(), indexFirstGroupValue + std::int32_t(i), unitPlain, PackedField10x10 {}));
    }
    for (std::uint32_t g = 0; g < m_numberOfGroups && g < slots; ++g) {
        for (std::uint32_t e = 0; e < m_groupElementCounts[g]; ++e) {
            m_groupOrigins[g][e] = readSetPlacement(m_groupSetIndices[g][e]).rect.getPoint();
        }
    }
    // The hovered group's number may have changed, so the published one is withdrawn.
    proposeValue(indexHoverCScanSet, unitPlain, noIndex);
}

// Holds the second mutex for the whole change, so a lookup under it does not see half of it. Both
// branches may call back in here, which works because the owner may take the mutex again.
void ZENTVQTScanSphere::setGroupExpanded(std::uint32_t group, bool expanded)
{
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr);
    if (expanded) {
        expandGroup(group);
    } else {
        collapseGroup(group);
    }
}

void ZENTVQTScanSphere::expandGroup(std::uint32_t group)
{
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
    checkGroup(group);
    const std::uint32_t sets = getNumberOfSets();
    const std::uint32_t count = m_groupElementCounts[group];
    const ZENTSequence<std::uint32_t>& members = m_groupSetIndices[group];
    // Every member is checked before the composite changes.
    for (std::uint32_t e = 0; e < count; ++e) {
        if (members.getAt(e) >= sets) {
            throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
        }
    }
    // The members leave the composite before the view receives them as live sources, so they are
    // not present in both.
    m_universalDataStore->removeGenericDataStoresFromTScans(members, count);
    ZENTSequence<ZENTCScanDataSource*> sources(count);
    for (std::uint32_t e = 0; e < count; ++e) {
        sources[e] = m_universalDataStore->getGenericDataStore(members.getAt(e));
    }
    if (m_tScanControl != nullptr) {
        m_tScanControl->setDataSources(sources, members, count);
    }
    // Set last, so an exception above leaves no group marked as expanded.
    m_expandedGroup = group;
}

// Also accepts a group that is not expanded and simply places its sets again. Members are sorted
// into turned and unturned first, because the store places the two kinds through different calls.
void ZENTVQTScanSphere::collapseGroup(std::uint32_t group)
{
    // Another expanded group goes back first, so that no set stays lifted
    // out of the composite once the view drops its live sources.
    if (m_expandedGroup != noIndex && m_expandedGroup != group) {
        // The inner call names the expanded group itself, so it does not come back to this branch.
        setGroupExpanded(m_expandedGroup, false);
    }
    checkGroup(group);
    const std::uint32_t sets = getNumberOfSets();
    const std::uint32_t count = m_groupElementCounts[group];
    ZENTSequence<ZENTPoint2> plainOrigins(0u);
    ZENTSequence<std::uint32_t> plainSets(0u);
    ZENTSequence<ZENTPoint2> turnedOrigins(0u);
    ZENTSequence<std::uint32_t> turnedSets(0u);
    ZENTSequence<std::uint32_t> angles(0u);
    ZENTSequence<ZENTPoint2> pivots(0u);
    for (std::uint32_t e = 0; e < count; ++e) {
        const std::uint32_t set = m_groupSetIndices[group][e];
        // Nothing is placed until the loop has passed every member, so a bad set number stops the
        // call before the composite changes.
        if (set >= sets) {
            throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
        }
        const std::int32_t first = firstSetSetting + settingsPerSet * std::int32_t(set);
        const std::uint32_t angle
            = getCommitted(first + setThetaOffset).convert(unitTurnEighths, false).getUnsignedLong();
        std::int32_t x = cellsOf(getCommitted(first + setPositionUOffset), unitCellsU);
        std::int32_t y = cellsOf(getCommitted(first + setPositionVOffset), unitCellsV);
        // The converted angle decides the path, not the raw setting.
        if (angle == 0) {
            // An unturned set cannot start before the first cell. The
            // correction is the set's alone: the rest of its group stays.
            ZENTRaisedFlag alone(m_propagatingGroupMove);
            if (x < 0) {
                x = 0;
                // Keeps the setting in step with what is composed: at x = -4 the set is placed at
                // 0 and its position becomes 0.0 m.
                proposeValue(first + setPositionUOffset, unitMetres, 0.0);
            }
            if (y < 0) {
                y = 0;
                proposeValue(first + setPositionVOffset, unitMetres, 0.0);
            }
            plainSets.append(set);
            plainOrigins.append(ZENTPoint2(x, y));
            continue;
        }
        // A turned set keeps a negative position, and its pivot goes along in the same order as
        // its number and angle.
        turnedSets.append(set);
        turnedOrigins.append(ZENTPoint2(x, y));
        angles.append(angle);
        pivots.append(ZENTPoint2(cellsOf(getCommitted(first + setCentreUOffset), unitCellsU),
            cellsOf(getCommitted(first + setCentreVOffset), unitCellsV)));
    }
    if (plainSets.getSize() > 0) {
        m_universalDataStore->placeGenericDataStores(plainOrigins, plainSets, plainSets.getSize());
    }
    if (turnedSets.getSize() > 0) {
        m_universalDataStore->placeRotatedGenericDataStores(
            turnedOrigins, turnedSets, angles, pivots, turnedSets.getSize());
    }
    // Cleared only after both placements, so an exception in either leaves the group marked as
    // expanded. The view drops its live sources last, when the sets are back in the composite.
    m_expandedGroup = noIndex;
    if (m_tScanControl != nullptr) {
        m_tScanControl->clearDataSources();
    }
}

// Uses set 0 when nothing is selected. Throws when there are no sets at all or the selected one no
// longer exists.
ZENTGenericDataStore* ZENTVQTScanSphere::getFocusGenericDataStore()
{
    const std::uint32_t sets = getNumberOfSets();
    if (sets == 0) {
        throw new ZENTExceptionVQTScanSphereNoValidIndex;
    }
    const std::uint32_t set = m_selectedSet == noIndex ? 0 : m_selectedSet;
    // The store would grow to reach a set beyond its own.
    if (set >= sets) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    return m_universalDataStore->getGenericDataStore(set);
}

// Puts an expanded group back first, so its sets are in the composite when the algorithm changes.
void ZENTVQTScanSphere::setMergeAlgorithm(const ZENTVQSetting& setting)
{
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
    checkDataStore();
    m_universalDataStore->setMergeAlgorithm(setting.getUnsignedLong());
}

void ZENTVQTScanSphere::buildSingleSetGroups()
{
    // Without sets there is nothing to build yet: the sets loaded later
    // still get their groups.
    const std::uint32_t sets = std::min(getNumberOfSets(), maximumSets);
    if (sets == 0) {
        return;
    }
    // Raised before the loop, so that an empty pair arriving while the groups are made does not
    // start a second build.
    m_groupsBuilt = true;
    for (std::uint32_t set = 0; set < sets; ++set) {
        // The sets have no group yet, so there is none to leave; asking for it would throw.
        makeSingleSetGroup(set, false);
    }
}

// Returns true only when the pair has added a set to a group. Settings outside the pair slots,
// empty pairs, repeats and refused pairs give false.
bool ZENTVQTScanSphere::acceptGroupValue(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    // The setting that holds the number of pairs is excluded as well, as it is not a pair itself.
    if (index <= indexGroupNumberOfValues || index >= indexFirstGroupValue + std::int32_t(groupValueSlots)) {
        return false;
    }
    const PackedField10x10 pair = setting.getPacked10x10();
    const std::uint32_t group = pair.second;
    const std::uint32_t set = pair.first;
    if (m_writingGroupValues) {
        // The sphere is writing the pairs of groups it is making itself:
        // single-set groups made now would put its sets in two groups.
        m_groupsBuilt = true;
        return false;
    }
    if (group == noGroupField || set == noGroupField) {
        // An empty pair says that no groups were stored. Once the scans are allocated and no
        // groups exist, every set gets its own.
        if (m_universalDataStore != nullptr && m_universalDataStore->getIsTScansAllocated() && !m_groupsBuilt) {
            buildSingleSetGroups();
        }
        return false;
    }
    ViewMutexScope lock(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
    // The pairs come from files: a pair is checked before it builds.
    const std::uint32_t sets = getNumberOfSets();
    const char16_t* refusal = nullptr;
    if (set >= sets) {
        refusal = u"names a set beyond the loaded sets";
    } else if (group > m_numberOfGroups) {
        // A group equal to the current total opens a new one. With three groups, 3 is accepted and
        // 4 refused, so pairs must arrive with group numbers rising without gaps, as compactGroups
        // writes them.
        refusal = u"names a group beyond the next new one";
    }
    const std::uint32_t count
        = refusal == nullptr && group < m_groupElementCounts.getSize() ? m_groupElementCounts[group] : 0;
    if (refusal == nullptr) {
        for (std::uint32_t e = 0; e < count; ++e) {
            if (m_groupSetIndices[group][e] == set) {
                // The set is already in this group, so a repeated pair changes nothing.
                return false;
            }
        }
        const std::uint32_t other = set < m_setGroups.getSize() ? m_setGroups[set] : noIndex;
        // The entry in m_setGroups is not proof enough. The set counts as taken only if that
        // group's own list names it.
        if (other < m_numberOfGroups && other < m_groupElementCounts.getSize()) {
            for (std::uint32_t e = 0; e < m_groupElementCounts[other]; ++e) {
                if (m_groupSetIndices[other][e] == set) {
                    refusal = u"names a set of another group";
                    break;
                }
            }
        }
    }
    if (refusal != nullptr) {
        ZENTSysLogSingleton::getInstance()->log(refusalLogLevel,
            u"ZENTVQTScanSphere::acceptGroupValue: the pair (group %lu, set %lu) %s, refused\n", group, set, refusal);
        return false;
    }
    const SetPlacement placement = readSetPlacement(set);
    ensureGroupCapacity(group);
    m_groupSetIndices[group][count] = set;
    m_groupOrigins[group][count] = placement.rect.getPoint();
    setSetGroup(set, group);
    // The first member is what brings the group into being, so the total rises only here.
    if (count == 0) {
        ++m_numberOfGroups;
    }
    m_groupElementCounts[group] = count + 1;
    m_groupsBuilt = true;
    growGroupTables(m_numberOfGroups);
    return true;
}
