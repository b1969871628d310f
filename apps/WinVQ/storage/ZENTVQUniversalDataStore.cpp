#include "ZENTVQUniversalDataStore.h"

#include "ZENTCScan.h"

#include <algorithm>

namespace {

constexpr std::uint32_t initialMapEntries = 8;

ZENTCScanParameter plainParameter(std::int32_t gate, std::int32_t metric)
{
    return ZENTCScanParameter(gate, metric, 0, 0);
}

} // namespace

ZENTVQUniversalDataStore::CompositionMap::CompositionMap(std::uint32_t u, std::uint32_t v)
    : width(u)
{
    storage.reserve(v);
    rows.reserve(v);
    for (std::uint32_t y = 0; y < v; ++y) {
        storage.emplace_back(new Record[u]);
        rows.push_back(storage.back().get());
    }
}

ZENTVQUniversalDataStore::ZENTVQUniversalDataStore()
    : m_maps(initialMapEntries)
    , m_name("scan000")
{
}

ZENTVQUniversalDataStore::~ZENTVQUniversalDataStore()
{
    releaseAll();
}

// Tables -------------------------------------------------------------------

void ZENTVQUniversalDataStore::removeLastGenericDataStore()
{
    if (!m_stores.empty()) {
        resizeGenericDataStores(getNumberOfGenericDataStoresHeld() - 1);
    }
}

void ZENTVQUniversalDataStore::reset()
{
    releaseAll();
    makeCompositionMap(0);
    newTScans(0);
    newGenericStores(getNumberOfGenericDataStoresHeld());
}

void ZENTVQUniversalDataStore::releaseAll()
{
    m_tScans.clear();
    m_unemptied.clear();
    m_tScansInUse = 0;
    m_stores.clear();
    m_storesInUse = 0;
    for (auto& map : m_maps) {
        map.reset();
    }
    m_mapsMade = 0;
}

void ZENTVQUniversalDataStore::renewTScansAndStores()
{
    newTScans(0);
    newGenericStores(getNumberOfGenericDataStoresHeld());
}

void ZENTVQUniversalDataStore::newTScans(std::uint32_t n)
{
    m_tScans.clear();
    m_unemptied.clear();
    for (std::uint32_t k = 0; k < n; ++k) {
        appendTScan(k);
    }
    m_currentU = m_requestedU;
    m_currentV = m_requestedV;
    m_tScansInUse = 0;
    m_tScansReady = true;
}

void ZENTVQUniversalDataStore::resizeTScans(std::uint32_t n)
{
    const std::uint32_t held = getNumberOfTScansHeld();
    if (held < n) {
        for (std::uint32_t k = held; k < n; ++k) {
            appendTScan(k);
        }
        return;
    }
    m_tScans.resize(n);
    m_unemptied.resize(n);
    m_tScansInUse = n;
}

void ZENTVQUniversalDataStore::appendTScan(std::uint32_t k)
{
    // Without cells until it is reached: one filled whole gets them from
    // its fill, at the size that fill needs.
    auto tScan
        = std::make_unique<ZENTTScan>(plainParameter(std::int32_t(k / 2), std::int32_t(k % 2)), m_mergeAlgorithm);
    // The T-scan and its flag go in together or not at all.
    m_unemptied.push_back(true);
    try {
        m_tScans.push_back(std::move(tScan));
    } catch (...) {
        m_unemptied.pop_back();
        throw;
    }
    m_tScanClients.clearServed();
}

ZENTTScan& ZENTVQUniversalDataStore::emptied(std::uint32_t k)
{
    ZENTTScan& tScan = *m_tScans[k];
    if (m_unemptied[k]) {
        // The store's size, every cell in use and empty, as a T-scan the
        // store made has always been.
        tScan.allocate(m_currentU, m_currentV, false);
        tScan.setNumberOfUSamples(tScan.getUCapacity());
        tScan.setNumberOfVSamples(tScan.getVCapacity());
        tScan.clear();
        m_unemptied[k] = false;
    }
    return tScan;
}

void ZENTVQUniversalDataStore::resizePlacements(std::uint32_t n)
{
    m_positions.setSize(n);
    m_pivots.setSize(n);
    m_angles.setSize(n);
}

void ZENTVQUniversalDataStore::newGenericStores(std::uint32_t n)
{
    m_stores.clear();
    m_zOrder.setSize(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        m_stores.emplace_back(new ZENTVQGenericDataStore);
        m_zOrder[k] = k;
    }
    m_storesInUse = 0;
    resizePlacements(n);
    m_storesReady = true;
}

void ZENTVQUniversalDataStore::resizeGenericDataStores(std::uint32_t n)
{
    const std::uint32_t held = getNumberOfGenericDataStoresHeld();
    if (held < n) {
        const std::uint32_t oldOrder = m_zOrder.getSize();
        for (std::uint32_t k = held; k < n; ++k) {
            m_stores.emplace_back(new ZENTVQGenericDataStore);
        }
        m_zOrder.setSize(n);
        for (std::uint32_t k = oldOrder; k < n; ++k) {
            m_zOrder[k] = k;
        }
        resizePlacements(n);
        return;
    }
    m_stores.resize(n);
    m_zOrder.setSize(n);
    m_storesInUse = n;
    resizePlacements(n);
}

// Composition maps -----------------------------------------------------------

void ZENTVQUniversalDataStore::makeCompositionMap(std::uint32_t k)
{
    if (k >= m_maps.size()) {
        m_maps.resize(k + 1);
    }
    if (m_maps[k] == nullptr) {
        ++m_mapsMade;
    }
    m_maps[k] = std::make_unique<CompositionMap>(m_requestedU, m_requestedV);
}

ZENTSize2 ZENTVQUniversalDataStore::getCompositionMapSize(std::uint32_t k) const
{
    if (k >= m_maps.size() || m_maps[k] == nullptr) {
        return ZENTSize2(0, 0);
    }
    return ZENTSize2(int(m_maps[k]->width), int(m_maps[k]->rows.size()));
}

std::uint32_t ZENTVQUniversalDataStore::getNumberOfCompositionMaps() const
{
    // One map per gate the T-scans in use reach (T-scan k belongs to gate
    // k / 2): a set of a single C-scan still has its gate's map cleared
    // when it is lifted, and kept when the size changes.
    return m_mergeAlgorithm == ZENTTScan::mergeZOrder ? 1 : (m_tScansInUse + 1) / 2;
}

ZENTTScan::MapRows ZENTVQUniversalDataStore::getCompositionMap() const
{
    return getCompositionMap(0);
}

ZENTTScan::MapRows ZENTVQUniversalDataStore::getCompositionMap(std::uint32_t k) const
{
    if (k >= m_maps.size() || m_maps[k] == nullptr) {
        return nullptr;
    }
    return m_maps[k]->rows.data();
}

void ZENTVQUniversalDataStore::clearMapRect(const ZENTRect2& rect)
{
    const std::uint32_t needed = std::min<std::uint32_t>(getNumberOfCompositionMaps(), std::uint32_t(m_maps.size()));
    const std::int64_t x0 = std::max(0, rect.getPoint().getX());
    const std::int64_t y0 = std::max(0, rect.getPoint().getY());
    for (std::uint32_t k = 0; k < needed; ++k) {
        CompositionMap* map = m_maps[k].get();
        if (map == nullptr) {
            continue;
        }
        const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(rect.getPoint().getX()) + rect.getdX(), map->width);
        const std::int64_t y1 = std::min<std::int64_t>(
            std::int64_t(rect.getPoint().getY()) + rect.getdY(), std::int64_t(map->rows.size()));
        for (std::int64_t y = y0; y < y1; ++y) {
            std::fill(map->rows[std::size_t(y)] + x0, map->rows[std::size_t(y)] + std::max(x0, x1), Record {});
        }
    }
}

void ZENTVQUniversalDataStore::resizeMaps(std::uint32_t u, std::uint32_t v)
{
    const std::uint32_t needed = getNumberOfCompositionMaps();
    if (u == m_currentU && v == m_currentV && m_mapsMade == needed) {
        return;
    }
    for (auto& old : m_maps) {
        if (old == nullptr) {
            continue;
        }
        auto rebuilt = std::make_unique<CompositionMap>(u, v);
        const std::uint32_t keptRows = std::min<std::uint32_t>(v, std::uint32_t(old->rows.size()));
        const std::uint32_t keptCells = std::min(u, old->width);
        for (std::uint32_t y = 0; y < keptRows; ++y) {
            std::copy(old->rows[y], old->rows[y] + keptCells, rebuilt->rows[y]);
        }
        old = std::move(rebuilt);
    }
    for (std::size_t k = needed; k < m_maps.size(); ++k) {
        m_maps[k].reset();
    }
    if (m_maps.size() < needed) {
        m_maps.resize(needed);
    }
    for (std::uint32_t k = 0; k < needed; ++k) {
        if (m_maps[k] == nullptr) {
            m_maps[k] = std::make_unique<CompositionMap>(u, v);
        }
    }
    m_mapsMade = needed;
}

void ZENTVQUniversalDataStore::adjustMapsForRemoval(std::uint32_t s)
{
    const std::uint32_t needed = std::min<std::uint32_t>(getNumberOfCompositionMaps(), std::uint32_t(m_maps.size()));
    for (std::uint32_t k = 0; k < needed; ++k) {
        CompositionMap* map = m_maps[k].get();
        if (map == nullptr) {
            continue;
        }
        const std::uint32_t rows = std::min<std::uint32_t>(m_currentV, std::uint32_t(map->rows.size()));
        const std::uint32_t cells = std::min(m_currentU, map->width);
        for (std::uint32_t y = 0; y < rows; ++y) {
            for (std::uint32_t x = 0; x < cells; ++x) {
                Record& entry = map->rows[y][x];
                const std::uint32_t source = entry.getSource();
                if (source != Record::noSource && source >= s) {
                    entry.sourceAndColumn = (entry.sourceAndColumn & 0xFFFF0000u) | ((source - 1) & 0xFFFF);
                }
            }
        }
    }
}

ZENTVQUniversalDataStore::Record* ZENTVQUniversalDataStore::mapCell(const ZENTPoint2& cell, std::uint32_t gate) const
{
    checkAlgorithm();
    const std::uint32_t k = m_mergeAlgorithm == ZENTTScan::mergeLargestPeak ? gate : 0;
    if (k >= m_maps.size() || m_maps[k] == nullptr) {
        return nullptr;
    }
    const CompositionMap& map = *m_maps[k];
    if (cell.getX() < 0 || cell.getY() < 0 || std::uint32_t(cell.getX()) >= map.width
        || std::uint32_t(cell.getY()) >= map.rows.size()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    return &map.rows[std::size_t(cell.getY())][cell.getX()];
}

bool ZENTVQUniversalDataStore::getSourceStore(const ZENTPoint2& cell, std::uint32_t gate, std::uint32_t* storeIndex)
{
    const Record* entry = mapCell(cell, gate);
    *storeIndex = entry == nullptr ? Record::noSource : entry->getSource();
    return *storeIndex != Record::noSource;
}

void ZENTVQUniversalDataStore::setSourceStore(const ZENTPoint2& cell, std::uint32_t gate, std::uint32_t storeIndex)
{
    Record* entry = mapCell(cell, gate);
    if (entry != nullptr) {
        entry->sourceAndColumn = (entry->sourceAndColumn & 0xFFFF0000u) | (storeIndex & 0xFFFF);
    }
}

bool ZENTVQUniversalDataStore::getSourceCell(const ZENTPoint2& cell, std::uint32_t gate, Record& out)
{
    const Record* entry = mapCell(cell, gate);
    if (entry == nullptr || entry->getSource() == Record::noSource) {
        return false;
    }
    out = *entry;
    return true;
}

// Z order ------------------------------------------------------------------

bool ZENTVQUniversalDataStore::findInZOrder(std::uint32_t storeIndex, std::uint32_t* position) const
{
    for (std::uint32_t p = 0; p < m_zOrder.getSize(); ++p) {
        if (m_zOrder.getAt(p) == storeIndex) {
            *position = p;
            return true;
        }
    }
    return false;
}

void ZENTVQUniversalDataStore::bringToFront(std::uint32_t s)
{
    if (m_zOrder.getSize() == 0) {
        m_zOrder.setSize(1);
    }
    if (m_storesInUse == 1) {
        m_zOrder[0] = s;
        return;
    }
    std::uint32_t p = m_zOrder.getSize() - 1;
    findInZOrder(s, &p);
    for (; p > 0; --p) {
        m_zOrder[p] = m_zOrder[p - 1];
    }
    m_zOrder[0] = s;
}

void ZENTVQUniversalDataStore::removeFromZOrder(std::uint32_t s)
{
    std::uint32_t p = 0;
    if (!findInZOrder(s, &p)) {
        throw new ZENTExceptionVQUniversalDataStoreInternalDataError;
    }
    const std::uint32_t n = m_zOrder.getSize();
    for (std::uint32_t i = p; i + 1 < n; ++i) {
        m_zOrder[i] = m_zOrder[i + 1];
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_zOrder[i] != notInZOrder && m_zOrder[i] > s) {
            --m_zOrder[i];
        }
    }
    m_zOrder[n - 1] = notInZOrder;
}

// Placing ------------------------------------------------------------------

void ZENTVQUniversalDataStore::checkAlgorithm() const
{
    if (m_mergeAlgorithm != ZENTTScan::mergeZOrder && m_mergeAlgorithm != ZENTTScan::mergeLargestPeak) {
        throw new ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm;
    }
}

void ZENTVQUniversalDataStore::checkStoreIndex(std::uint32_t s) const
{
    if (s >= m_storesInUse || s >= m_stores.size() || m_stores[s] == nullptr) {
        throw new ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex;
    }
}

ZENTTScan::MapRows ZENTVQUniversalDataStore::mapForCScan(std::uint32_t c, std::uint32_t gate)
{
    checkAlgorithm();
    if (m_mergeAlgorithm == ZENTTScan::mergeLargestPeak) {
        if (gate >= m_maps.size() || m_maps[gate] == nullptr) {
            makeCompositionMap(gate);
        }
        return m_maps[gate]->rows.data();
    }
    return c == 0 ? nullptr : getCompositionMap(0);
}

void ZENTVQUniversalDataStore::placeOne(
    std::uint32_t s, const ZENTPoint2& position, std::uint32_t angle, const ZENTPoint2& pivot, bool rotated)
{
    checkStoreIndex(s);
    ZENTVQGenericDataStore& store = *m_stores[s];
    const std::uint32_t n = store.getNumberOfCScans();
    if (n > m_tScansInUse) {
        resizeTScans(n);
        // The T-scans the store's C-scans go into are in use from now on.
        m_tScansInUse = std::max(m_tScansInUse, n);
    }
    for (std::uint32_t c = 0; c < n; ++c) {
        ZENTCScan* cScan = nullptr;
        store.getCScanForWritingByIndex(c, &cScan);
        const ZENTImageScan* image = static_cast<const ZENTImageScan*>(cScan);
        const std::int32_t gate = image == nullptr ? 0 : image->getCScanParameter().getGate();
        ZENTTScan::MapRows map = mapForCScan(c, std::uint32_t(std::max(gate, 0)));
        ZENTTScan& tScan = emptied(c);
        if (map != nullptr) {
            // A map smaller than the T-scan would be written beyond its rows.
            const CompositionMap& owner = *m_maps[m_mergeAlgorithm == ZENTTScan::mergeLargestPeak ? gate : 0];
            if (owner.rows.size() < tScan.getNumberOfVSamples() || owner.width < tScan.getNumberOfUSamples()) {
                throw new ZENTExceptionVQUniversalDataStoreInternalDataError;
            }
        }
        const auto source = std::uint8_t(s & 0xFF);
        if (rotated) {
            tScan.addRotatedCScan(position, image, angle, pivot, map, source);
        } else {
            tScan.addCScan(position, image, map, source);
        }
        m_tScanClients.clearServed();
    }
    bringToFront(s);
    m_positions[s] = position;
    m_pivots[s] = rotated ? pivot : ZENTPoint2(0, 0);
    m_angles[s] = rotated ? angle : 0;
}

void ZENTVQUniversalDataStore::placeAgain(std::uint32_t s)
{
    const std::uint32_t angle = m_angles.getAt(s);
    placeOne(s, m_positions.getAt(s), angle, m_pivots.getAt(s), angle != 0);
}

void ZENTVQUniversalDataStore::placeGenericDataStores(
    const ZENTSequence<ZENTPoint2>& positions, const ZENTSequence<std::uint32_t>& storeIndices, std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; ++k) {
        placeOne(storeIndices.getAt(k), positions.getAt(k), 0, ZENTPoint2(0, 0), false);
    }
}

void ZENTVQUniversalDataStore::placeRotatedGenericDataStores(const ZENTSequence<ZENTPoint2>& positions,
    const ZENTSequence<std::uint32_t>& storeIndices, const ZENTSequence<std::uint32_t>& angles,
    const ZENTSequence<ZENTPoint2>& pivots, std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; ++k) {
        placeOne(storeIndices.getAt(k), positions.getAt(k), angles.getAt(k), pivots.getAt(k), true);
    }
}

ZENTRect2 ZENTVQUniversalDataStore::getPlacedRect(std::uint32_t storeIndex)
{
    if (storeIndex >= m_stores.size() || m_stores[storeIndex] == nullptr) {
        throw new ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex;
    }
    ZENTVQGenericDataStore& store = *m_stores[storeIndex];
    const int u = int(store.getExpectedCScanNumberOfBScans());
    const int v = int(store.getNumberOfAScansPerBScan());
    const ZENTPoint2 position = m_positions.getAt(storeIndex);
    const std::uint32_t angle = m_angles.getAt(storeIndex);
    ZENTRect2 placed(position, ZENTSize2(u, v));
    if (angle != 0) {
        const ZENTPoint2 pivot = m_pivots.getAt(storeIndex);
        const ZENTPoint2 corners[4] = { ZENTPoint2(0, 0), ZENTPoint2(u, 0), ZENTPoint2(u, v), ZENTPoint2(0, v) };
        int minX = 0x40000000, minY = 0x40000000, maxX = 0, maxY = 0;
        for (const ZENTPoint2& corner : corners) {
            const ZENTPoint2 p = position + pivot + (corner - pivot).rotate(int(angle));
            minX = std::min(minX, p.getX());
            minY = std::min(minY, p.getY());
            maxX = std::max(maxX, p.getX());
            maxY = std::max(maxY, p.getY());
        }
        minX = std::max(minX, 0);
        minY = std::max(minY, 0);
        maxX = std::min(maxX, int(m_currentU));
        maxY = std::min(maxY, int(m_currentV));
        placed = ZENTRect2(ZENTPoint2(minX, minY), ZENTSize2(maxX - minX + 1, maxY - minY + 1));
    }
    return placed.getIntersection(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(int(m_currentU), int(m_currentV))));
}

void ZENTVQUniversalDataStore::removeGenericDataStoresFromTScans(
    const ZENTSequence<std::uint32_t>& storeIndices, std::uint32_t count)
{
    std::vector<bool> removed(m_storesInUse, false);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t s = storeIndices.getAt(k);
        checkStoreIndex(s);
        removed[s] = true;
        const ZENTRect2 rect = getPlacedRect(s);
        if (rect.getdX() > 0 && rect.getdY() > 0) {
            for (std::uint32_t t = 0; t < m_tScansInUse; ++t) {
                // One not yet emptied will be, whole, when it is reached.
                if (!m_unemptied[t]) {
                    m_tScans[t]->clearRect(rect);
                }
            }
            clearMapRect(rect);
        }
        m_tScanClients.clearServed();
    }
    checkAlgorithm();
    if (m_mergeAlgorithm == ZENTTScan::mergeZOrder) {
        const ZENTSequence<std::uint32_t> order(m_zOrder);
        for (std::uint32_t p = order.getSize(); p-- > 0;) {
            const std::uint32_t s = order.getAt(p);
            if (s < m_storesInUse && !removed[s]) {
                placeAgain(s);
            }
        }
        return;
    }
    ZENTSequence<ZENTPoint2> plainPositions(0u), rotatedPositions(0u), pivots(0u);
    ZENTSequence<std::uint32_t> plain(0u), rotated(0u), angles(0u);
    for (std::uint32_t s = 0; s < m_storesInUse; ++s) {
        if (removed[s]) {
            continue;
        }
        if (m_angles.getAt(s) == 0) {
            plain.append(s);
            plainPositions.append(m_positions.getAt(s));
        } else {
            rotated.append(s);
            rotatedPositions.append(m_positions.getAt(s));
            angles.append(m_angles.getAt(s));
            pivots.append(m_pivots.getAt(s));
        }
    }
    placeGenericDataStores(plainPositions, plain, plain.getSize());
    placeRotatedGenericDataStores(rotatedPositions, rotated, angles, pivots, rotated.getSize());
}

void ZENTVQUniversalDataStore::removeGenericDataStore(std::uint32_t index)
{
    checkStoreIndex(index);
    ZENTSequence<std::uint32_t> one(index, 1);
    removeGenericDataStoresFromTScans(one, 1);
    adjustMapsForRemoval(index);
    m_stores.erase(m_stores.begin() + index);
    removeFromZOrder(index);
    m_positions.removeAt(index);
    m_pivots.removeAt(index);
    m_angles.removeAt(index);
    --m_storesInUse;
}

void ZENTVQUniversalDataStore::recompose()
{
    for (std::uint32_t t = 0; t < m_tScansInUse; ++t) {
        if (m_unemptied[t]) {
            emptied(t);
        } else {
            m_tScans[t]->clear();
        }
    }
    clearMapRect(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(int(m_requestedU), int(m_requestedV))));
    const ZENTSequence<std::uint32_t> order(m_zOrder);
    for (std::uint32_t p = order.getSize(); p-- > 0;) {
        const std::uint32_t s = order.getAt(p);
        if (s < m_storesInUse) {
            placeAgain(s);
        }
    }
    m_tScanClients.clearServed();
}

void ZENTVQUniversalDataStore::setTScanSize(std::uint32_t u, std::uint32_t v)
{
    if (u == m_currentU && v == m_currentV && m_mapsMade == getNumberOfCompositionMaps()) {
        return;
    }
    // Every T-scan held takes the size, so that a later placement into one
    // not yet in use meets maps of its own size; one not yet emptied takes
    // it when it is reached.
    for (std::uint32_t k = 0; k < getNumberOfTScansHeld(); ++k) {
        if (!m_unemptied[k]) {
            m_tScans[k]->allocate(u, v, true);
        }
    }
    resizeMaps(u, v);
    m_currentU = m_requestedU = u;
    m_currentV = m_requestedV = v;
    recompose();
    m_tScanClients.clearServed();
}

void ZENTVQUniversalDataStore::setMergeAlgorithm(std::uint32_t algorithm)
{
    if (algorithm != ZENTTScan::mergeZOrder && algorithm != ZENTTScan::mergeLargestPeak) {
        throw new ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm;
    }
    if (algorithm == m_mergeAlgorithm) {
        return;
    }
    m_mergeAlgorithm = algorithm;
    if (m_currentU != 0 && m_currentV != 0) {
        resizeMaps(m_currentU, m_currentV);
        for (auto& tScan : m_tScans) {
            tScan->setMergeAlgorithm(algorithm);
        }
        recompose();
    }
}

std::uint32_t ZENTVQUniversalDataStore::getStoreNumberOfCScans(std::uint32_t index)
{
    checkStoreIndex(index);
    return m_stores[index]->getNumberOfCScans();
}

std::uint32_t ZENTVQUniversalDataStore::getStoreNumberOfBScans(std::uint32_t index)
{
    checkStoreIndex(index);
    return m_stores[index]->getBScanCount();
}

// Generic stores -------------------------------------------------------------

ZENTGenericDataStore* ZENTVQUniversalDataStore::getGenericDataStore(std::uint32_t index)
{
    if (index >= m_storesInUse) {
        m_storesInUse = index + 1;
    }
    return index < m_stores.size() ? m_stores[index].get() : nullptr;
}

void ZENTVQUniversalDataStore::getGenericDataStoreForWriting(std::uint32_t index, ZENTGenericDataStore** out)
{
    if (index >= m_stores.size()) {
        resizeGenericDataStores(index + 1);
    }
    *out = m_stores[index].get();
    m_storesInUse = std::max(m_storesInUse, index + 1);
}

void ZENTVQUniversalDataStore::putGenericDataStore(std::uint32_t index, ZENTGenericDataStore& store)
{
    if (index >= m_stores.size()) {
        resizeGenericDataStores(index + 1);
    }
    store.copyPointersTo(*m_stores[index]);
    m_storesInUse = std::max(m_storesInUse, index + 1);
}

void ZENTVQUniversalDataStore::getGenericDataStore(std::uint32_t, std::uint32_t index, ZENTGenericDataStore* target)
{
    if (index >= m_storesInUse || index >= m_stores.size() || m_stores[index] == nullptr) {
        throw new ZENTExceptionGenericDataSourceDataSourceInvalidGenericDataSourceIndex;
    }
    m_stores[index]->copyPointersTo(*target);
}

// T-scans ------------------------------------------------------------------

bool ZENTVQUniversalDataStore::searchTScan(
    const ZENTCScanParameter& parameter, std::uint32_t* index, bool ignoreReferenceGate) const
{
    for (std::uint32_t t = 0; t < m_tScansInUse; ++t) {
        const ZENTCScanParameter& held = m_tScans[t]->getCScanParameter();
        if (ignoreReferenceGate ? held.equalsIgnoringReferenceGate(parameter) : held == parameter) {
            *index = t;
            return true;
        }
    }
    *index = m_tScansInUse;
    return false;
}

std::uint32_t ZENTVQUniversalDataStore::tScanIndexForWriting(const ZENTCScanParameter& parameter)
{
    std::uint32_t i = 0;
    if (!searchTScan(parameter, &i, false)) {
        ++m_tScansInUse;
        resizeTScans(m_tScansInUse + 1);
        m_tScans[i]->setCScanParameter(parameter);
    }
    return i;
}

void ZENTVQUniversalDataStore::getTScanForWriting(const ZENTCScanParameter& parameter, ZENTTScan** out)
{
    *out = &emptied(tScanIndexForWriting(parameter));
}

void ZENTVQUniversalDataStore::getTScanForWritingByIndex(std::uint32_t index, ZENTTScan** out)
{
    if (index >= m_tScans.size()) {
        resizeTScans(index + 1);
    }
    *out = &emptied(index);
    m_tScansInUse = std::max(m_tScansInUse, index + 1);
}

void ZENTVQUniversalDataStore::putTScan(std::uint32_t index, const ZENTTScan& tScan)
{
    if (index >= m_tScans.size()) {
        resizeTScans(index + 1);
    }
    static_cast<ZENTImageScan&>(emptied(index)) = tScan;
    m_tScansInUse = std::max(m_tScansInUse, index + 1);
    m_tScanClients.clearServed();
}

bool ZENTVQUniversalDataStore::hasTScan(const ZENTCScanParameter& parameter)
{
    std::uint32_t index = 0;
    if (parameter.getIsRelative() != 0) {
        return searchTScan(plainParameter(parameter.getGate(), parameter.getMetric()), &index, false)
            && searchTScan(plainParameter(parameter.getReferenceGate(), parameter.getMetric()), &index, false);
    }
    return searchTScan(parameter, &index, false);
}

void ZENTVQUniversalDataStore::getTScanByIndex(std::uint32_t clientHandle, std::uint32_t index, ZENTTScan* out)
{
    if (index >= m_tScansInUse) {
        throw new ZENTExceptionTScanSourceInvalidCScanParameter;
    }
    if (m_tScanClients.areAllServed()) {
        return;
    }
    static_cast<ZENTImageScan&>(*out) = emptied(index);
    m_tScanClients.setServed(clientHandle);
}

void ZENTVQUniversalDataStore::getTScan(std::uint32_t clientHandle, const ZENTCScanParameter& parameter, ZENTTScan* out)
{
    const bool relative = parameter.getIsRelative() != 0;
    std::uint32_t index = 0;
    if (!searchTScan(plainParameter(parameter.getGate(), parameter.getMetric()), &index, relative)) {
        throw new ZENTExceptionTScanSourceInvalidCScanParameter;
    }
    if (m_tScanClients.areAllServed()) {
        return;
    }
    static_cast<ZENTImageScan&>(*out) = emptied(index);
    m_tScanClients.setServed(clientHandle);
    if (!relative) {
        return;
    }
    std::uint32_t reference = 0;
    const ZENTCScanParameter referenceParameter = plainParameter(parameter.getReferenceGate(), parameter.getMetric());
    if (!searchTScan(referenceParameter, &reference, false)) {
        throw new ZENTExceptionTScanSourceInvalidCScanParameter;
    }
    const std::int32_t metric = parameter.getMetric();
    if (metric != 0 && metric != 1) {
        throw new ZENTExceptionTScanSourceInvalidCScanParameter;
    }
    // The store index reaches the maps as its low 8 bits only, so the table
    // covers every 8-bit index.
    std::vector<const ZENTImageScan*> references(std::max<std::size_t>(256, m_storesInUse), nullptr);
    for (std::uint32_t s = 0; s < m_storesInUse && s < m_stores.size(); ++s) {
        ZENTCScan* cScan = nullptr;
        m_stores[s]->getCScanForWriting(referenceParameter, &cScan);
        references[s] = static_cast<const ZENTImageScan*>(cScan);
    }
    checkAlgorithm();
    const std::uint32_t k = m_mergeAlgorithm == ZENTTScan::mergeLargestPeak ? std::uint32_t(parameter.getGate()) : 0;
    ZENTTScan::ConstMapRows map = getCompositionMap(k);
    if (metric == 1) {
        out->subtractRelativeCScans(map, references.data());
    } else {
        out->divideByRelativeCScans(map, references.data());
    }
}
