// The defect scan: the cells inside the active defect shape, cut out of the
// instance's scan (a C-scan's generic data store, or the cells a T-scan
// composed from its sets) into a scan of their own, saved under a name the
// operator chooses with the instance's settings but for its defect shapes.
#include "ZENTVQInstanceSphere.h"

#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTRect2.h"
#include "ZENTReferenceHandles.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTWaitCursor.h"

#include <algorithm>

namespace {

// The defect shapes' blocks, which a defect scan does not carry, and the
// shape counts within them.
constexpr std::int32_t cScanDefectBlockFirst = 3267;
constexpr std::int32_t cScanDefectBlockLast = 9926;
constexpr std::int32_t tScanDefectBlockFirst = 33607;
constexpr std::int32_t tScanDefectBlockLast = 38730;
constexpr std::int32_t defectShapeCounts[] = { 3267, 3781, 5830, 33607, 34121, 36170 };
// The scan size and pitches the file states.
constexpr std::int32_t indexSharedCScanHeight = 24;
constexpr std::int32_t indexCScanHeight = 2972;
constexpr std::int32_t indexCScanPitchURatio = 2974; // the C-scan's mirror of ElPchRt
constexpr std::int32_t indexCScanPitchV = 2991;
constexpr std::int32_t indexTScanPitchU = 24095;
constexpr std::int32_t indexTScanPitchV = 24096;
constexpr std::int32_t unitColumns = 26;
constexpr std::int32_t unitRows = 27;
constexpr std::int32_t unitMetres = 7;

// The cell range of one scan cut out of another: where it starts in the
// source and how many columns and rows it has.
struct Area {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};

// Cell (column, row) of the source's C-scans and B-scans into cell (u, v) of
// the defect scan: every C-scan the defect scan has takes the cell's value
// (and the C-scan's parameter and fraction bits when they differ), and the
// A-scan of the cell when both hold B-scans.
void copyCell(ZENTVQGenericDataStore& source, std::uint32_t column, std::uint32_t row, ZENTVQGenericDataStore& target,
    std::uint32_t u, std::uint32_t v, bool withBScans)
{
    const std::uint32_t cScans = std::min(source.getNumberOfCScans(), target.getNumberOfCScans());
    for (std::uint32_t i = 0; i < cScans; ++i) {
        ZENTCScan* from = nullptr;
        ZENTCScan* into = nullptr;
        source.getCScanForWritingByIndex(i, &from);
        target.getCScanForWritingByIndex(i, &into);
        if (into->getCScanParameter() != from->getCScanParameter()) {
            into->setCScanParameter(from->getCScanParameter());
            into->setNumberOfFractionBits(from->getNumberOfFractionBits());
        }
        if (column < from->getNumberOfUSamples() && row < from->getNumberOfVSamples()) {
            into->setSample(u, v, from->getSample(column, row));
        }
    }
    if (!withBScans || column >= source.getBScanCount()) {
        return;
    }
    ZENTBScan* bScan = nullptr;
    source.getBScanForWriting(column, &bScan);
    if (row >= bScan->getNumberOfAScans() || bScan->getSamples16()[row] == nullptr) {
        return;
    }
    ZENTBScan* copy = nullptr;
    target.getBScanForWriting(u, &copy);
    target.allocateAScanRow(u, v);
    // Sets of a T-scan may have recorded A-scans of other lengths: the
    // samples that fit are copied, the rest stays 0.
    const std::uint32_t length = target.getNumberOfSamplesPerAScan();
    const std::uint32_t kept = std::min(length, bScan->getNumberOfSamples());
    std::int16_t* into = copy->getSamples16()[v];
    std::copy_n(bScan->getSamples16()[row], kept, into);
    std::fill(into + kept, into + length, std::int16_t(0));
}

// The A-scan length of a T-scan's defect scan: that of the first set that
// kept its A-scans.
std::uint32_t aScanLengthOfSets(ZENTVQUniversalDataStore& source)
{
    for (std::uint32_t s = 0; s < source.getNumberOfGenericDataStores(); ++s) {
        auto* set = dynamic_cast<ZENTVQGenericDataStore*>(source.getGenericDataStore(s));
        if (set != nullptr && set->getBScanCount() != 0) {
            return set->getNumberOfSamplesPerAScan();
        }
    }
    return 0;
}

// The new store's sizes: its C-scans and the data extent of the area, and
// when it takes A-scans, one B-scan per column of A-scans of samples each.
void sizeDefectStore(
    ZENTVQGenericDataStore& store, const Area& area, std::uint32_t cScans, bool withBScans, std::uint32_t samples)
{
    store.setNumberOfCScans(cScans);
    store.setNumberOfBScans(withBScans ? area.columns : 0);
    store.setNumberOfAScansPerBScan(withBScans ? area.rows : 0);
    store.setNumberOfSamplesPerAScan(withBScans ? samples : 0);
    store.setDataExtentU(area.columns);
    store.setDataExtentV(area.rows);
    store.allocate();
}

// The cells of the area that the shape holds and the source extent
// reaches, in rows, as the copy visits them: cell(u, v) of the source.
template <typename Visit>
void forEachCellInside(ZENTVQDefectPrimitive& shape, const Area& area, const ZENTSize2& extent, Visit visit)
{
    for (std::int32_t v = area.y; v < area.y + std::int32_t(area.rows); ++v) {
        for (std::int32_t u = area.x; u < area.x + std::int32_t(area.columns); ++u) {
            if (u < 0 || v < 0 || u >= extent.getdX() || v >= extent.getdY()) {
                continue;
            }
            if (shape.getIsInside(ZENTPoint2(u, v))) {
                visit(std::uint32_t(u), std::uint32_t(v));
            }
        }
    }
}

bool isSavableShape(ZENTVQDefectPrimitive* shape)
{
    if (shape == nullptr || static_cast<const void*>(shape) == ZENTReferenceHandles::allOnesPointer()) {
        return false;
    }
    // A point or a line encloses no cells.
    return dynamic_cast<ZENTVQPointDefectPrimitive*>(shape) == nullptr
        && dynamic_cast<ZENTVQLineDefectPrimitive*>(shape) == nullptr;
}

} // namespace

void ZENTVQInstanceSphere::saveDefectScan()
{
    ZENTVQControlRR::Lock renderLock;
    const bool tScan = m_mode == 3 || m_mode == 4;
    ZENTVQDefectPrimitive* shape = m_activeDefectDrop;
    if (!isSavableShape(shape) || (tScan ? m_universalDataStore == nullptr : m_genericDataStore == nullptr)) {
        return;
    }
    // The smallest range of cells that holds every cell inside the shape
    // (those whose middles lie inside it, as its labels place it).
    const ZENTRect2 bounds = shape->getBoundingRect();
    std::int64_t loX = 0;
    std::int64_t loY = 0;
    std::int64_t hiX = -1;
    std::int64_t hiY = -1;
    bool any = false;
    for (std::int64_t v = bounds.getPoint().getY(); v < std::int64_t(bounds.getPoint().getY()) + bounds.getdY(); ++v) {
        for (std::int64_t u = bounds.getPoint().getX(); u < std::int64_t(bounds.getPoint().getX()) + bounds.getdX();
             ++u) {
            if (!shape->getIsInside(ZENTPoint2(int(u), int(v)))) {
                continue;
            }
            loX = any ? std::min(loX, u) : u;
            loY = any ? std::min(loY, v) : v;
            hiX = any ? std::max(hiX, u) : u;
            hiY = any ? std::max(hiY, v) : v;
            any = true;
        }
    }
    if (!any) {
        return; // no cell to save
    }
    Area area;
    area.x = std::int32_t(loX);
    area.y = std::int32_t(loY);
    area.columns = std::uint32_t(hiX - loX + 1);
    area.rows = std::uint32_t(hiY - loY + 1);

    ZENTWaitCursor waitCursor;
    ZENTVQGenericDataStore store;
    store.setInstanceSpecifier(getInstanceSphereIndex());
    bool withBScans = false;
    if (!tScan) {
        ZENTVQGenericDataStore& source = *m_genericDataStore;
        withBScans = source.getBScanCount() != 0;
        sizeDefectStore(store, area, source.getNumberOfCScans(), withBScans, source.getNumberOfSamplesPerAScan());
        const ZENTSize2 extent(int(source.getExpectedCScanNumberOfBScans()), int(source.getNumberOfAScansPerBScan()));
        forEachCellInside(*shape, area, extent, [&](std::uint32_t u, std::uint32_t v) {
            copyCell(source, u, v, store, u - std::uint32_t(area.x), v - std::uint32_t(area.y), withBScans);
        });
    } else {
        ZENTVQUniversalDataStore& source = *m_universalDataStore;
        withBScans = true;
        sizeDefectStore(store, area, source.getNumberOfTScans(), true, aScanLengthOfSets(source));
        forEachCellInside(*shape, area, source.getTScanSize(), [&](std::uint32_t u, std::uint32_t v) {
            ZENTVQUniversalDataStore::Record entry;
            if (!source.getSourceCell(ZENTPoint2(int(u), int(v)), 0, entry)
                || entry.getSource() == ZENTVQUniversalDataStore::Record::noSource
                || entry.getSource() >= source.getNumberOfGenericDataStores()) {
                return; // no set covers the cell
            }
            auto* set = dynamic_cast<ZENTVQGenericDataStore*>(source.getGenericDataStore(entry.getSource()));
            if (set == nullptr) {
                return;
            }
            copyCell(*set, entry.getColumn(), entry.getRow(), store, u - std::uint32_t(area.x),
                v - std::uint32_t(area.y), true);
        });
    }
    // Columns past the last A-scan copied are there, empty.
    store.completeBScans();

    // The instance's settings, but its defect shapes; the file's own size.
    const std::int32_t instance = getInstanceSphereIndex();
    ZENTSmartPointer2<ZENTVQMasterState> master(createMasterState());
    copyAllSettingsTo(
        *master, cScanDefectBlockFirst, cScanDefectBlockLast, tScanDefectBlockFirst, tScanDefectBlockLast);
    if (!tScan) {
        // Cut from a recorded scan: the settings it was taken with.
        copyScanSettingsTo(*master);
    }
    for (std::int32_t index : defectShapeCounts) {
        master->getStoredSetting(index) = ZENTVQSetting(instance, index, unitPlain, 0u);
    }
    const std::uint32_t columns = store.getExpectedCScanNumberOfBScans();
    const std::uint32_t rows = store.getNumberOfAScansPerBScan();
    master->getStoredSetting(indexSharedCScanHeight) = ZENTVQSetting(instance, indexSharedCScanHeight, unitRows, rows);
    master->getStoredSetting(indexCScanHeight) = ZENTVQSetting(instance, indexCScanHeight, unitRows, rows);
    master->getStoredSetting(indexCScanLength) = ZENTVQSetting(instance, indexCScanLength, unitColumns, columns);
    const ZENTVQSetting context(instance);
    if (tScan && context.hasState(indexTScanPitchU)) {
        // A T-scan's cells have the T-scan's pitches.
        const double pitchU = context.getCurrentSetting(indexTScanPitchU).convert(unitMetres, false).getDouble();
        const double pitchV = context.getCurrentSetting(indexTScanPitchV).convert(unitMetres, false).getDouble();
        master->getStoredSetting(indexCScanPitchU) = ZENTVQSetting(instance, indexCScanPitchU, unitMetres, pitchU);
        master->getStoredSetting(indexCScanPitchV) = ZENTVQSetting(instance, indexCScanPitchV, unitMetres, pitchV);
        master->getStoredSetting(indexCScanPitchURatio)
            = ZENTVQSetting(instance, indexCScanPitchURatio, unitMetres, pitchV);
    }

    ZENTString path;
    {
        ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
        selector->setDialogType(ZENTFileSelector::dialogTypeSave);
        selector->setFileTypes(
            ZENTVQFileSelector::typeDefectCScan | (withBScans ? ZENTVQFileSelector::typeDefectABCScan : 0));
        selector->setDefaultDirectoryType(ZENTVQFileSelector::directoryScan);
        ZENTVQMainWindow* window = getMainWindow();
        if (window != nullptr) {
            window->setIsShown(false);
        }
        try {
            selector->init();
            selector->run();
        } catch (...) {
            if (window != nullptr) {
                window->setIsShown(true);
            }
            throw;
        }
        if (window != nullptr) {
            window->setIsShown(true);
        }
        if (!selector->getIsOK()) {
            return;
        }
        path = selector->getPathName();
    }
    m_fileName = path;
    const ZENTString stem = path.getFileNameStem();
    store.setName(stem);
    // Both files beside the chosen one, whatever the current folder is.
    const std::int32_t slash = path.reverseFind(u'\\');
    const ZENTString folder = slash >= 0 ? path.left(std::uint32_t(slash + 1)) : ZENTString();
    writeFile(folder + stem + ZENTString(".defect.cscan.tif"), ZENTVQIFDSerialiserFactory::FileContentCScan, *master,
        &store, nullptr);
    if (withBScans) {
        writeFile(folder + stem + ZENTString(".defect.abcscan.tif"), ZENTVQIFDSerialiserFactory::FileContentABCScan,
            *master, &store, nullptr);
    }
}
