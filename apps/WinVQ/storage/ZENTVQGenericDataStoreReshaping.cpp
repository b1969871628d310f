// Changing the shape of a held scan: resampling into another store,
// cropping, mirroring, the bounds of the recorded data and marking the
// cells whose A-scan is missing. None of these locks; the callers hold the
// store's lock or run when nothing writes into the store.
#include "ZENTVQGenericDataStore.h"

#include "ZENTBScan.h"
#include "ZENTCScan.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The largest size the 16.16 index maps can scale.
constexpr std::uint32_t largestResampledSize = 65535;

// Destination index i takes source index (i x (source << 16) / destination)
// >> 16: the nearest lower neighbour of its proportional position.
std::vector<std::uint32_t> indexMap(std::uint32_t source, std::uint32_t destination)
{
    // The step is a fraction with 16 bits after the point, so a reduction keeps its proportions.
    // Source 10 and destination 4 give a step of 163840, which is 2.5, and the map 0, 2, 5, 7.
    // Because the division rounds down, the last entry stays below source, and a source of 0
    // yields a map of zeros.
    const std::uint32_t step = (source << 16) / destination;
    std::vector<std::uint32_t> map(destination);
    std::uint32_t accumulated = 0;
    for (std::uint32_t i = 0; i < destination; ++i) {
        map[i] = accumulated >> 16;
        accumulated += step;
    }
    return map;
}

// The outputs of a data extent: the first box found sets them, every later
// one widens them.
struct ExtentOutputs {
    std::uint32_t* uMin;
    std::uint32_t* uMax;
    std::uint32_t* vMin;
    std::uint32_t* vMax;
    bool found = false;

    // Both ends of each range are inclusive. The pointers are written only once a box arrives, so
    // a search that finds nothing leaves the caller's four values as they were.
    void include(std::uint32_t u0, std::uint32_t u1, std::uint32_t v0, std::uint32_t v1)
    {
        if (!found) {
            *uMin = u0;
            *uMax = u1;
            *vMin = v0;
            *vMax = v1;
            found = true;
            return;
        }
        *uMin = std::min(*uMin, u0);
        *uMax = std::max(*uMax, u1);
        *vMin = std::min(*vMin, v0);
        *vMax = std::max(*vMax, v1);
    }
};

} // namespace

// Resamples by nearest neighbour into a destination whose sizes the caller has already set; those
// sizes, not arguments, decide the new shape. U counts B-scans and V counts A-scans within a
// B-scan. The size checks run before the first write to the destination. With releaseSource set,
// the held B-scans are given up as they are used, so the source is no longer a complete scan
// afterwards.
void ZENTVQGenericDataStore::resampleInto(ZENTVQGenericDataStore& destination, bool releaseSource)
{
    const bool keep = m_keepBScans;
    const std::uint32_t nA = destination.getAScansPerBScan();
    const std::uint32_t nB = destination.getConfiguredNumberOfBScans();
    const std::uint32_t newU = destination.getExpectedCScanNumberOfBScans();
    const std::uint32_t newV = destination.getNumberOfAScansPerBScan();
    // The maps divide by the new extents.
    if ((keep && (nA == 0 || nB == 0)) || newU == 0 || newV == 0) {
        throw new ZENTExceptionVQGenericDataStoreInvalidNewScanSize;
    }
    // The maps scale in 16.16 fixed point: larger source sizes would wrap.
    if (m_bScanCount > largestResampledSize || m_aScansPerBScan > largestResampledSize
        || m_dataExtentU > largestResampledSize || m_dataExtentV > largestResampledSize) {
        throw new ZENTExceptionVQGenericDataStoreInvalidExistingSize;
    }
    // One pair of maps serves both the B-scans and the C-scans. The B-scan loops index them up to
    // nB and nA, so the C-scan extents must equal those counts or the loops would not match the
    // maps.
    if (keep && (newU != nB || newV != nA)) {
        throw new ZENTExceptionVQGenericDataStoreInvalidDataExtents;
    }
    destination.setKeepBScans(keep);

    const std::vector<std::uint32_t> uMap = indexMap(m_dataExtentU, newU);
    const std::vector<std::uint32_t> vMap = indexMap(m_dataExtentV, newV);

    if (keep) {
        // Holds the last source index read; -1 means that no B-scan has been read yet, so nothing
        // is released on the first round.
        std::int64_t previous = -1;
        for (std::uint32_t b = 0; b < nB; ++b) {
            const std::uint32_t s = uMap[b];
            ZENTBScan* target = nullptr;
            ZENTBScan* source = nullptr;
            destination.getBScanForWriting(b, &target);
            getBScanForWriting(s, &source);
            std::int16_t** sourceRows = source->getSamples16();
            std::int16_t** targetRows = target->getSamples16();
            for (std::uint32_t a = 0; a < nA && a < target->getNumberOfAScans(); ++a) {
                const std::uint32_t r = vMap[a];
                if (r < source->getNumberOfAScans() && sourceRows[r] != nullptr) {
                    // A row that already exists is overwritten in place; only an absent one is
                    // allocated.
                    if (targetRows[a] == nullptr) {
                        destination.allocateAScanRow(b, a);
                    }
                    target->copyAScan(a, *source, r);
                } else {
                    // A missing source A-scan has to stay missing. The row is freed and set to
                    // null because a null row is how getBScanDataExtent() and markMissingAScans()
                    // recognise a gap.
                    destination.releaseRow(targetRows[a]);
                    targetRows[a] = nullptr;
                }
            }
            // The map never decreases, so once s has risen nothing below it is read again and can
            // be freed early. With the map 0, 2, 5, 7, the step from 0 to 2 releases 0 and 1. When
            // enlarging, an index such as 0, 0, 1 repeats, and B-scan 0 is kept until s reaches 1.
            if (releaseSource && previous >= 0 && previous < std::int64_t(s)) {
                for (auto i = std::uint32_t(previous); i < s; ++i) {
                    releaseBScan(i);
                }
            }
            previous = s;
        }
        if (releaseSource) {
            // The walk released everything below the last source B-scan.
            releaseAllBScans();
        }
    }

    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        const ZENTCScan* source = m_cScans[c];
        ZENTCScan* target = nullptr;
        destination.getCScanForWritingByIndex(c, &target);
        // Capacity and cells in use are separate: a larger buffer is kept, and the counts set
        // after the copy say how much of it is valid.
        if (target->getUCapacity() < newU || target->getVCapacity() < newV) {
            target->allocate(newU, newV, false);
        }
        // Every map entry must lie inside the source's cells in use.
        if (uMap.back() >= source->getNumberOfUSamples() || vMap.back() >= source->getNumberOfVSamples()) {
            // Testing the last entry of each map is enough, since the entries never decrease and
            // the last is the largest.
            throw new ZENTExceptionImageScanInvalidSampleIndex;
        }
        for (std::uint32_t v = 0; v < newV; ++v) {
            const std::int32_t* from = source->getRow(vMap[v]);
            std::int32_t* into = target->getRow(v);
            for (std::uint32_t u = 0; u < newU; ++u) {
                into[u] = from[uMap[u]];
            }
        }
        target->setNumberOfVSamples(newV);
        target->setNumberOfUSamples(newU);
        target->setCScanParameter(source->getCScanParameter());
        target->setNumberOfFractionBits(source->getNumberOfFractionBits());
    }
    destination.setName(m_name);
}

// Both bounds are inclusive, so uFirst 2 and uLast 5 keep 4 B-scans. Returns true when B-scans or
// C-scans were cut, and false, with nothing touched, for a reversed range. The C-scans are clipped
// whether or not cropBScans is set.
bool ZENTVQGenericDataStore::crop(
    std::uint32_t uFirst, std::uint32_t uLast, std::uint32_t vFirst, std::uint32_t vLast, bool cropBScans)
{
    if (uLast < uFirst || vLast < vFirst) {
        return false;
    }
    const std::uint32_t nU = uLast - uFirst + 1;
    const std::uint32_t nV = vLast - vFirst + 1;
    bool changed = false;

    if (cropBScans) {
        // A window that starts at 0 and reaches the end or beyond leaves that direction alone:
        // with 100 B-scans, 0 to 99 gives false.
        const bool cropU = !(uFirst == 0 && std::uint64_t(uLast) + 1 >= m_configuredBScans);
        const bool cropV = !(vFirst == 0 && std::uint64_t(vLast) + 1 >= m_aScansPerBScan);
        if (cropU || cropV) {
            // The walk must go upwards. Entry i moves down to i - uFirst, a slot already released
            // or moved away, so with uFirst 2 entry 2 goes to 0 and entry 3 to 1. Going downwards
            // would overwrite entries that have not moved yet.
            for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
                if (i < uFirst || i > uLast) {
                    releaseBScan(i);
                } else if (cropV) {
                    ZENTBScan* old = m_bScans[i];
                    if (old == nullptr) {
                        continue;
                    }
                    auto* kept = new ZENTBScan(nV, old->getNumberOfSamples(), false);
                    std::int16_t** oldRows = old->getSamples16();
                    std::int16_t** rows = kept->getSamples16();
                    for (std::uint32_t r = 0; r < nV; ++r) {
                        const std::uint64_t from = std::uint64_t(r) + vFirst;
                        if (from < old->getNumberOfAScans()) {
                            rows[r] = oldRows[from];
                            // The row pointer moves to the new B-scan without copying samples.
                            // Clearing it here leaves one owner, so releasing the old B-scan below
                            // does not free the row.
                            oldRows[from] = nullptr;
                        }
                    }
                    // With uFirst 0 the old and new B-scans share a slot, so the old one must be
                    // released before the new one is stored.
                    releaseBScan(i);
                    m_bScans[i - uFirst] = kept;
                } else if (uFirst > 0) {
                    m_bScans[i - uFirst] = m_bScans[i];
                    m_bScans[i] = nullptr;
                }
            }
            // Shrinking comes after the moves, because the entries kept may lie above the new
            // count until then.
            resizeBScans(nU);
            // Entries the moves emptied below the new count get empty B-scans.
            for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
                if (m_bScans[i] == nullptr) {
                    m_bScans[i] = new ZENTBScan(cropV ? nV : m_aScansPerBScan, m_samplesPerAScan, false);
                }
            }
            changed = true;
        }
    }

    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        if (m_cScans[c]->clip(uFirst, uLast, vFirst, vLast)) {
            changed = true;
        }
    }

    if (changed) {
        m_configuredBScans = nU;
        m_dataExtentU = nU;
        m_aScansPerBScan = nV;
        m_dataExtentV = nV;
    }
    return changed;
}

// An A-scan counts as data when its row pointer is not null; sample values are not looked at, so a
// row of zeros still widens the box.
bool ZENTVQGenericDataStore::getBScanDataExtent(
    std::uint32_t* uMin, std::uint32_t* uMax, std::uint32_t* vMin, std::uint32_t* vMax)
{
    ExtentOutputs box { uMin, uMax, vMin, vMax };
    for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
        const ZENTBScan* bScan = m_bScans[i];
        if (bScan == nullptr) {
            continue;
        }
        std::int16_t** rows = bScan->getSamples16();
        for (std::uint32_t a = 0; a < bScan->getNumberOfAScans(); ++a) {
            if (rows[a] != nullptr) {
                box.include(i, i, a, a);
            }
        }
    }
    return box.found;
}

// Forms the union of the extents that the C-scans report; one that reports none has no influence.
bool ZENTVQGenericDataStore::getCScanDataExtent(
    std::uint32_t* uMin, std::uint32_t* uMax, std::uint32_t* vMin, std::uint32_t* vMax)
{
    ExtentOutputs box { uMin, uMax, vMin, vMax };
    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        std::uint32_t u0 = 0;
        std::uint32_t u1 = 0;
        std::uint32_t v0 = 0;
        std::uint32_t v1 = 0;
        if (m_cScans[c]->getDataExtent(u0, u1, v0, v1)) {
            box.include(u0, u1, v0, v1);
        }
    }
    return box.found;
}

void ZENTVQGenericDataStore::mirrorU()
{
    if (m_keepBScans) {
        // Only pointers change places, null entries included. With 5 B-scans, 0 swaps with 4 and 1
        // with 3, while 2 stays in the middle.
        for (std::uint32_t i = 0; i < m_bScanCount / 2; ++i) {
            std::swap(m_bScans[i], m_bScans[m_bScanCount - 1 - i]);
        }
    }
    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        m_cScans[c]->mirrorU();
    }
}

void ZENTVQGenericDataStore::mirrorV()
{
    if (m_keepBScans) {
        for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
            // V runs inside each B-scan, so every one present reverses its own rows and a missing
            // one needs nothing.
            if (m_bScans[i] != nullptr) {
                m_bScans[i]->reverseAScanOrder();
            }
        }
    }
    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        m_cScans[c]->mirrorV();
    }
}

void ZENTVQGenericDataStore::mirror()
{
    mirrorU();
    mirrorV();
}

void ZENTVQGenericDataStore::markMissingAScans()
{
    for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
        const ZENTBScan* bScan = m_bScans[i];
        // The loop runs to the store's A-scan count, not the B-scan's own, so the cells beyond a
        // short B-scan are marked too. A B-scan that is null has its whole line marked.
        for (std::uint32_t a = 0; a < m_aScansPerBScan; ++a) {
            const bool present
                = bScan != nullptr && a < bScan->getNumberOfAScans() && bScan->getSamples16()[a] != nullptr;
            if (present) {
                continue;
            }
            for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
                // The B-scan index is the U position and the A-scan index the V position. Whatever
                // value the C-scan held there is replaced.
                m_cScans[c]->setSample(i, a, noData);
            }
        }
    }
}
