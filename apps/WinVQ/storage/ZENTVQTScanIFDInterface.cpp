#include "ZENTVQTScanIFDInterface.h"

#include "ZENTSequence.h"
#include "ZENTTScan.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <algorithm>
#include <vector>

namespace {

// The 16-bit fields ImageWidth and ImageLength.
constexpr std::uint32_t largestShort = 0xFFFF;
// The block of zeros the black picture is written from.
constexpr std::size_t blackBlockBytes = 256 * 1024;

} // namespace

ZENTVQTScanIFDInterface::ZENTVQTScanIFDInterface() = default;
ZENTVQTScanIFDInterface::~ZENTVQTScanIFDInterface() = default;

void ZENTVQTScanIFDInterface::setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index)
{
    m_manager = manager;
    m_store = manager != nullptr ? manager->getUniversalDataStore() : nullptr;
    m_index = index;
    m_gate = index / 2;
    m_metric = index % 2;
}

void ZENTVQTScanIFDInterface::init()
{
    if (m_store == nullptr) {
        throw new ZENTVQTScanStoreMissingDataStore;
    }
    ZENTTScanIFDInterface::init();
    if (getTagOption()) {
        return;
    }
    if (m_index >= m_store->getNumberOfTScans()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    m_store->getTScanForWritingByIndex(m_index, &m_tScan);
    const ZENTCScanParameter& parameter = m_tScan->getCScanParameter();
    m_gate = static_cast<std::uint32_t>(parameter.getGate());
    m_metric = static_cast<std::uint32_t>(parameter.getMetric());
    m_width = m_tScan->getNumberOfUSamples();
    m_height = m_tScan->getNumberOfVSamples();
    if (m_width > largestShort || m_height > largestShort) {
        throw new ZENTExceptionVQTScanIFDInterfaceTooLarge;
    }
}

void ZENTVQTScanIFDInterface::refuse(const char16_t* reason)
{
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, reason);
    throw new ZENTExceptionVQTScanIFDInterfaceInvalidDirectory;
}

// Writing ------------------------------------------------------------------

void ZENTVQTScanIFDInterface::getNewSubfileType(std::uint32_t, void* value)
{
    put<std::uint32_t>(value, 0);
}

void ZENTVQTScanIFDInterface::getStripOffsets(std::uint32_t, ZENTTiffTagStream& stream)
{
    // Black: the T-scan is redrawn from its values, never from this. The
    // zeros go out from one small block, however large the picture.
    std::size_t remaining = std::size_t(m_width) * m_height * 3;
    const std::vector<std::uint8_t> black(std::min(remaining, blackBlockBytes), 0);
    while (remaining != 0) {
        const std::size_t bytes = std::min(remaining, black.size());
        stream.writeBytes(black.data(), static_cast<std::uint32_t>(bytes));
        remaining -= bytes;
    }
}

void ZENTVQTScanIFDInterface::getFractionBits(std::uint32_t, void* value)
{
    put(value, m_tScan->getNumberOfFractionBits());
}

void ZENTVQTScanIFDInterface::getFixedPointValues(std::uint32_t index, void* value)
{
    if (isBlockIndex(index,
            u"ZENTVQTScanIFDInterface::getFixedPointValues is block mode and should only be called with index == "
            u"0\n")) {
        putRows(value, *m_tScan, m_width, m_height, 0);
    }
}

// Reading ------------------------------------------------------------------

void ZENTVQTScanIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    m_width = take<std::uint16_t>(value);
}

void ZENTVQTScanIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    m_height = take<std::uint16_t>(value);
}

void ZENTVQTScanIFDInterface::setFractionBits(std::uint32_t, const void* value)
{
    m_fractionBitsRead = take<std::uint32_t>(value);
    m_hasFractionBitsRead = true;
    if (m_tScan != nullptr) {
        m_tScan->setNumberOfFractionBits(m_fractionBitsRead);
    }
}

bool ZENTVQTScanIFDInterface::prepareForValues(const void* cells)
{
    const std::uint64_t count = std::uint64_t(m_width) * m_height;
    if (getSetValueBytes() / 4 < count) {
        refuse(u"T-scan directory: the value block holds fewer values than the picture has cells\n");
    }
    if (count == 0) {
        return false;
    }
    // A store the manager made is ready at no size: it takes this one.
    const ZENTSize2 size = m_store->getTScanSize();
    if (!m_store->getIsTScansAllocated() || size.getdX() == 0 || size.getdY() == 0) {
        m_store->setRequestedTScanWidth(m_width);
        m_store->setRequestedTScanHeight(m_height);
        m_store->renewTScans();
    }
    const auto prepare = [&](ZENTTScan& tScan) {
        m_tScan = &tScan;
        tScan.allocate(m_width, m_height, false);
        tScan.setNumberOfUSamples(m_width);
        tScan.setNumberOfVSamples(m_height);
        if (m_hasFractionBitsRead) {
            tScan.setNumberOfFractionBits(m_fractionBitsRead);
        }
        if (cells != nullptr) {
            takeCells(tScan, cells);
        }
    };
    const ZENTCScanParameter parameter(std::int32_t(m_gate), std::int32_t(m_metric), 0, 0);
    if (cells != nullptr) {
        // Sized to the block and written whole: its cells need not be
        // emptied first.
        m_store->fillTScan(parameter, prepare);
    } else {
        ZENTTScan* tScan = nullptr;
        m_store->getTScanForWriting(parameter, &tScan);
        prepare(*tScan);
    }
    m_store->notifyTScanClients();
    return true;
}

void ZENTVQTScanIFDInterface::setFixedPointValues(std::uint32_t index, const void* value)
{
    if (isBlockIndex(index,
            u"ZENTVQTScanIFDInterface::setFixedPointValues is block mode and should only be called with index == "
            u"0\n")) {
        prepareForValues(value);
    }
}

void ZENTVQTScanIFDInterface::setFloatValues(std::uint32_t index, const void* value)
{
    if (index == 0) {
        m_floatCell = 0;
        m_floatsReady = prepareForValues(nullptr);
    }
    if (!m_floatsReady || m_floatCell >= std::uint64_t(m_width) * m_height) {
        return;
    }
    const std::uint32_t u = static_cast<std::uint32_t>(m_floatCell % m_width);
    const std::uint32_t v = static_cast<std::uint32_t>(m_floatCell / m_width);
    ++m_floatCell;
    const std::int32_t whole = ZENTVQSettingsIFDCoding::truncated(double(take<float>(value)) * floatScale);
    const std::uint32_t bits = m_tScan->getNumberOfFractionBits();
    // Shifted as an unsigned word: negative values keep their bits.
    const std::uint32_t shifted = bits >= 32 ? 0u : static_cast<std::uint32_t>(whole) << bits;
    m_tScan->getRow(v)[u] = static_cast<std::int32_t>(shifted);
}
