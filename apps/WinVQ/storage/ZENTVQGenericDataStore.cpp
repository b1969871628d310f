// The store's tables and sinks: configuration, allocation, B-scan and
// C-scan tables, A-scan rows and what the sinks put into them.
#include "ZENTVQGenericDataStore.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTBasicMaths.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTMemoryManager.h"
#include "ZENTVQAcquisitionSettings.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The capacity a table grows to so that n entries fit: the next power of
// two above n.
std::uint32_t capacityFor(std::uint32_t n)
{
    // Beyond INT_MAX the cast to int below would not hold the value, so the capacity is then
    // exactly n.
    if (n > std::uint32_t(INT_MAX)) {
        return n;
    }
    // An n of 5 gives 3 bits and a capacity of 8; an n of 8 gives 16. Callers ask only when n
    // exceeds the present size, so n is at least 1 here.
    const int bits = ZENTBasicMaths::log2(int(n)) + 1;
    return bits >= 32 ? n : (std::uint32_t(1) << bits);
}

} // namespace

ZENTVQGenericDataStore::ZENTVQGenericDataStore()
    : m_bScans(0)
    , m_cScans(0)
    , m_cScanParameters(0)
    , m_shifts(0)
    , m_lock(createFromClassFactory<ZENTCriticalSection>(globalClassFactory))
    , m_name("scan000")
{
}

ZENTVQGenericDataStore::~ZENTVQGenericDataStore()
{
    releaseAll();
}

void ZENTVQGenericDataStore::setAcquisitionSettings(std::unique_ptr<ZENTVQAcquisitionSettings> settings)
{
    m_acquisitionSettings = std::move(settings);
}

// Rows ----------------------------------------------------------------------

std::int16_t* ZENTVQGenericDataStore::allocateRow(std::uint32_t numberOfSamples)
{
    std::int16_t* row = m_rowPool.allocate(numberOfSamples);
    if (row == nullptr) {
        // A failed allocation empties the whole store before it throws, so a B-scan or C-scan
        // pointer obtained earlier must not be used after catching this.
        releaseData();
        throw new ZENTExceptionGenericDataStoreOutOfMemory;
    }
    return row;
}

void ZENTVQGenericDataStore::releaseRow(std::int16_t* row)
{
    if (row == nullptr) {
        return;
    }
    // The pool takes back only rows it gave out and has not taken back.
    if (m_rowPool.release(row)) {
        return;
    }
    if (m_memoryManager != nullptr) {
        m_memoryManager->free(row);
    } else {
        std::free(row);
    }
}

void ZENTVQGenericDataStore::releaseBScan(std::uint32_t index)
{
    ZENTBScan* bScan = m_bScans[index];
    if (bScan == nullptr) {
        return;
    }
    // The B-scan does not own its rows, so they are released one by one before the object goes;
    // deleting it alone would leak them.
    std::int16_t** rows = bScan->getSamples16();
    for (std::uint32_t a = 0; a < bScan->getNumberOfAScans(); ++a) {
        releaseRow(rows[a]);
        rows[a] = nullptr;
    }
    delete bScan;
    m_bScans[index] = nullptr;
}

void ZENTVQGenericDataStore::releaseAllBScans()
{
    // The walk covers the whole table and not just the counted entries. The table keeps its size;
    // its entries become null.
    for (std::uint32_t i = 0; i < m_bScans.getSize(); ++i) {
        releaseBScan(i);
    }
    m_bScanCount = 0;
    // With no row of its own left the store gives its row blocks back.
    if (m_rowPool.getRowsGivenOut() == 0) {
        m_rowPool.clear();
    }
}

void ZENTVQGenericDataStore::releaseData()
{
    // The two ready flags stay as they are, so once the tables have been set up, a later allocate
    // takes its shrinking branch and does not build them again.
    releaseAllBScans();
    deleteCScansFrom(0);
    m_cScanCount = 0;
}

void ZENTVQGenericDataStore::releaseAll()
{
    releaseData();
}

void ZENTVQGenericDataStore::allocateAScanRow(std::uint32_t bScanIndex, std::uint32_t aScanIndex)
{
    ZENTBScan* bScan = bScanAt(bScanIndex);
    if (bScan == nullptr || aScanIndex >= bScan->getNumberOfAScans()) {
        throw new ZENTException("Index out of range");
    }
    // The new row comes first: if allocateRow fails it has already deleted this B-scan, and the
    // exception leaves before bScan is touched again.
    std::int16_t* row = allocateRow(m_samplesPerAScan);
    std::int16_t*& slot = bScan->getSamples16()[aScanIndex];
    releaseRow(slot);
    slot = row;
}

// Tables --------------------------------------------------------------------

ZENTBScan* ZENTVQGenericDataStore::bScanAt(std::uint32_t index)
{
    // The limit is the count held, not the table's size, which can be larger after
    // prepareBScanTable or a rounded-up growth.
    return index < m_bScanCount ? m_bScans[index] : nullptr;
}

void ZENTVQGenericDataStore::growBScanCapacity(std::uint32_t n)
{
    if (n > m_bScans.getSize()) {
        const std::uint32_t old = m_bScans.getSize();
        m_bScans.setSize(capacityFor(n));
        // The added entries must be null, because releaseBScan, resizeBScans and
        // getBScanForWriting take any other pointer for a live B-scan.
        for (std::uint32_t i = old; i < m_bScans.getSize(); ++i) {
            m_bScans[i] = nullptr;
        }
    }
}

void ZENTVQGenericDataStore::prepareBScanTable(std::uint32_t n)
{
    // Releasing has to come before setAllNull, which would otherwise lose the pointers. The table
    // then has n places but a count of 0; the B-scans are made when they are first written.
    releaseAllBScans();
    m_bScans.setSize(n);
    m_bScans.setAllNull();
    m_bScanCount = 0;
    m_bScanTableReady = true;
    m_keepBScans = true;
}

void ZENTVQGenericDataStore::resizeBScans(std::uint32_t n)
{
    // Shrinking cuts the table to exactly n, while growing rounds its size up. Going from a full
    // table of 3 to 5 gives 8 places: B-scans 3 and 4 are made and places 5 to 7 stay null.
    if (n < m_bScanCount) {
        for (std::uint32_t i = n; i < m_bScanCount; ++i) {
            releaseBScan(i);
        }
        m_bScans.setSize(n);
        m_bScanCount = n;
        return;
    }
    growBScanCapacity(n);
    for (std::uint32_t i = m_bScanCount; i < n; ++i) {
        if (m_bScans[i] == nullptr) {
            m_bScans[i] = new ZENTBScan(m_aScansPerBScan, m_samplesPerAScan, false);
        }
    }
    m_bScanCount = n;
}

ZENTCScan* ZENTVQGenericDataStore::makeEmptyCScan() const
{
    // The size is taken from the data extents at this moment, so they must be set before the
    // C-scan is made; changing them later does not resize it.
    auto* cScan = new ZENTCScan(m_dataExtentU, m_dataExtentV, ZENTCScanParameter());
    cScan->clear();
    return cScan;
}

void ZENTVQGenericDataStore::deleteCScansFrom(std::uint32_t first)
{
    // This runs to the end of the table because putCScan can leave objects beyond the count. The
    // count itself is not changed here, so the caller has to set it.
    for (std::uint32_t i = first; i < m_cScans.getSize(); ++i) {
        delete m_cScans[i];
        m_cScans[i] = nullptr;
    }
}

void ZENTVQGenericDataStore::resizeCScans(std::uint32_t n)
{
    if (n < m_cScanCount) {
        deleteCScansFrom(n);
        m_cScans.setSize(n);
        m_cScanCount = n;
        return;
    }
    if (n > m_cScans.getSize()) {
        const std::uint32_t old = m_cScans.getSize();
        m_cScans.setSize(capacityFor(n));
        // The loop below deletes whatever an entry holds before filling it, so new entries must
        // start as null.
        for (std::uint32_t i = old; i < m_cScans.getSize(); ++i) {
            m_cScans[i] = nullptr;
        }
    }
    for (std::uint32_t i = m_cScanCount; i < n; ++i) {
        // An entry beyond the count may still hold a C-scan that a put with
        // a lower index dropped from the count: it is replaced.
        delete m_cScans[i];
        m_cScans[i] = makeEmptyCScan();
    }
    m_cScanCount = n;
}

void ZENTVQGenericDataStore::allocate()
{
    // With no B-scans configured, the B-scan table and whatever it holds are left alone.
    if (m_configuredBScans != 0) {
        if (!m_bScanTableReady) {
            prepareBScanTable(m_configuredBScans);
        } else if (m_bScanCount > m_configuredBScans) {
            resizeBScans(m_configuredBScans);
        }
    }
    if (!m_cScansReady) {
        // The sinks may have made C-scans before the first allocate; they are deleted here because
        // the loop below overwrites their entries.
        deleteCScansFrom(0);
        m_cScans.setSize(m_configuredCScans);
        for (std::uint32_t i = 0; i < m_configuredCScans; ++i) {
            m_cScans[i] = makeEmptyCScan();
        }
        m_cScanCount = m_configuredCScans;
        m_cScansReady = true;
    } else {
        // From the second scan on, the extents come from the configuration, so C-scans made on
        // demand get the configured size. The first call uses the extents as they were set.
        m_dataExtentU = m_configuredBScans;
        m_dataExtentV = m_aScansPerBScan;
        deleteCScansFrom(0);
        m_cScanCount = 0;
    }
}

void ZENTVQGenericDataStore::setKeepBScans(bool keep)
{
    m_keepBScans = keep;
    // Setting the flag again while it is already true still discards the B-scans held.
    if (keep) {
        prepareBScanTable(m_configuredBScans);
    } else {
        releaseAllBScans();
    }
}

void ZENTVQGenericDataStore::getDisplayName(ZENTString& out)
{
    // A name of dir\scan000 is shown as scan000.
    if (m_name.reverseFind(u'\\') >= 0) {
        out = m_name.getAfterLast(u'\\');
    } else {
        out = m_name;
    }
}

void ZENTVQGenericDataStore::completeBScans()
{
    if (m_dataExtentU <= m_bScanCount || m_bScanCount == 0) {
        return;
    }
    // Raising the configured count to the extent keeps the next allocate from cutting the added
    // B-scans off again. With 3 held and an extent of 10, B-scans 3 to 9 are added.
    m_configuredBScans = m_dataExtentU;
    for (std::uint32_t i = m_bScanCount; i < m_dataExtentU; ++i) {
        ZENTBScan* bScan = nullptr;
        getBScanForWriting(i, &bScan);
        bScan->clear();
    }
}

bool ZENTVQGenericDataStore::hasCScan(const ZENTCScanParameter& parameter)
{
    std::uint32_t index = 0;
    // The test stands at the end, so index 0 is fetched even when nothing is held; an empty store
    // has a count of 1 after this question.
    do {
        ZENTCScan* cScan = nullptr;
        getCScanForWritingByIndex(index, &cScan);
        if (cScan->getCScanParameter() == parameter) {
            return true;
        }
        ++index;
    } while (index < m_cScanCount);
    return false;
}

void ZENTVQGenericDataStore::copyPointersTo(ZENTGenericDataStore& other)
{
    ZENTBScanDataSink& bScans = other;
    // Each B-scan keeps its index: an empty entry is passed over, not closed up.
    for (std::uint32_t i = 0; i < m_bScanCount; ++i) {
        if (m_bScans[i] != nullptr) {
            bScans.putBScan(i, *m_bScans[i]);
        }
    }
    ZENTCScanDataSink& cScans = other;
    // Ascending order matters for a target of this class, whose putCScan sets its count to the
    // index just put plus one.
    for (std::uint32_t i = 0; i < m_cScanCount; ++i) {
        cScans.putCScan(i, *m_cScans[i]);
    }
}

ZENTCriticalSectionLock ZENTVQGenericDataStore::getLock()
{
    return ZENTCriticalSectionLock(m_lock.get());
}

// A-scan sink ---------------------------------------------------------------

void ZENTVQGenericDataStore::putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan)
{
    ZENTBScan* bScan = bScanAt(bScanIndex);
    if (bScan == nullptr || aScanIndex >= bScan->getNumberOfAScans()) {
        throw new ZENTException("Index out of range");
    }
    // A null A-scan empties the place: the old row is released and the slot becomes null.
    std::int16_t* samples = aScan != nullptr ? aScan->getSamples16() : nullptr;
    std::int16_t*& slot = bScan->getSamples16()[aScanIndex];
    // Putting back the row that is already there must not release it, or the slot would keep a
    // pointer to freed samples.
    if (slot != samples) {
        releaseRow(slot);
    }
    slot = samples;
}

ZENTAScanDataSink::Requirements ZENTVQGenericDataStore::getAScanRequirements() const
{
    ZENTAScanDataSink::Requirements requirements;
    requirements.flag = false;
    requirements.takesAnySize = true;
    return requirements;
}

// B-scan sink ---------------------------------------------------------------

void ZENTVQGenericDataStore::getBScanForWriting(std::uint32_t index, ZENTBScan** bScan)
{
    if (index >= m_bScanCount) {
        resizeBScans(index + 1);
    }
    // releaseBScan empties an entry without lowering the count, so a counted entry can be null and
    // is made anew here.
    if (m_bScans[index] == nullptr) {
        m_bScans[index] = new ZENTBScan(m_aScansPerBScan, m_samplesPerAScan, false);
    }
    *bScan = m_bScans[index];
}

void ZENTVQGenericDataStore::putBScan(std::uint32_t index, const ZENTBScan& bScan)
{
    if (index >= m_bScanCount) {
        resizeBScans(index + 1);
    }
    // The old entry is deleted before the source is read, so bScan must not be this store's own
    // B-scan at that index.
    releaseBScan(index);
    const std::uint32_t aScans = bScan.getNumberOfAScans();
    const std::uint32_t samples = bScan.getNumberOfSamples();
    std::int16_t** source = bScan.getSamples16();
    // The copy takes the source's dimensions, which may differ from the configured ones.
    auto* copy = new ZENTBScan(aScans, samples, false);
    // The copy enters the table before its rows are allocated, so that a failed allocation, which
    // releases the whole table, frees it too.
    m_bScans[index] = copy;
    std::int16_t** rows = copy->getSamples16();
    for (std::uint32_t a = 0; a < aScans; ++a) {
        if (source[a] != nullptr) {
            rows[a] = allocateRow(samples);
            std::memcpy(rows[a], source[a], std::size_t(samples) * sizeof(std::int16_t));
        }
    }
}

ZENTBScanDataSink::Requirements ZENTVQGenericDataStore::getBScanRequirements() const
{
    ZENTBScanDataSink::Requirements requirements;
    requirements.flag = true;
    requirements.takesAnySize = true;
    return requirements;
}

// C-scan sink ---------------------------------------------------------------

void ZENTVQGenericDataStore::getCScanForWriting(const ZENTCScanParameter& parameter, ZENTCScan** cScan)
{
    std::uint32_t i = 0;
    while (i < m_cScanCount && m_cScans[i]->getCScanParameter() != parameter) {
        ++i;
    }
    // An unknown parameter is appended at the end, and setting it on the new C-scan lets the next
    // search find it.
    if (i == m_cScanCount) {
        resizeCScans(i + 1);
        ZENTCScan* made = m_cScans[i];
        made->setCScanParameter(parameter);
        // Later C-scans take the size in use of C-scan 0, which may no longer match the data
        // extents, so that one (u, v) addresses the same cell in each. C-scan 0 itself keeps the
        // size makeEmptyCScan gave it.
        if (i > 0) {
            const ZENTCScan* first = m_cScans[0];
            const std::uint32_t u0 = first->getNumberOfUSamples();
            const std::uint32_t v0 = first->getNumberOfVSamples();
            made->allocate(u0, v0, false);
            made->setNumberOfVSamples(v0);
            made->setNumberOfUSamples(u0);
            made->setNumberOfFractionBits(parameter.getMetric() != 0 ? 19 : 11);
            made->clear();
        }
    }
    *cScan = m_cScans[i];
}

void ZENTVQGenericDataStore::getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan)
{
    // An index past the count also makes the C-scans before it, each with a default parameter
    // until the caller sets one.
    if (index >= m_cScanCount) {
        resizeCScans(index + 1);
    }
    *cScan = m_cScans[index];
}

void ZENTVQGenericDataStore::putCScan(std::uint32_t index, const ZENTCScan& cScan)
{
    // With 5 C-scans held, a put at index 2 leaves a count of 3, so a full set has to be put in
    // ascending order.
    if (index >= m_cScanCount) {
        resizeCScans(index + 1);
    }
    *m_cScans[index] = cScan;
    // The count follows the index also downwards; the C-scans beyond it stay
    // in the table until they are replaced or the store is released.
    m_cScanCount = index + 1;
}

void ZENTVQGenericDataStore::putSampleOfAllCScans(std::uint32_t u, std::uint32_t v, const std::int32_t* values)
{
    // The values array must hold one value per C-scan held, in table order.
    for (std::uint32_t c = 0; c < m_cScanCount; ++c) {
        m_cScans[c]->setSample(u, v, values[c]);
    }
}

void ZENTVQGenericDataStore::allocateCScan(std::uint32_t index, std::uint32_t uCapacity, std::uint32_t vCapacity)
{
    if (index >= m_cScanCount) {
        resizeCScans(index + 1);
    }
    // The C-scan's earlier samples do not survive, as it is cleared after getting its new
    // capacity.
    m_cScans[index]->allocate(uCapacity, vCapacity, false);
    m_cScans[index]->clear();
}

std::uint32_t ZENTVQGenericDataStore::getCScanNumberOfUSamples(std::uint32_t index)
{
    // Without this test the fetch below would create C-scans up to index, and a mere question
    // would change the store.
    if (index >= m_cScanCount) {
        return 0;
    }
    ZENTCScan* cScan = nullptr;
    getCScanForWritingByIndex(index, &cScan);
    return cScan->getNumberOfUSamples();
}

ZENTCScanDataSink::Requirements ZENTVQGenericDataStore::getCScanRequirements() const
{
    ZENTCScanDataSink::Requirements requirements;
    requirements.flag = true;
    requirements.takesAnySize = true;
    return requirements;
}
