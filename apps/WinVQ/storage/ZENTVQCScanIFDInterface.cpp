/*
 * Moves one C-scan between the store and a TIFF directory, as fixed-point cells and, when writing,
 * also as a colour picture. setStoreManager and init must come first; for writing, init already
 * fetches the C-scan and fixes the gate, metric and extents the getters use. For reading, the
 * setters gather gate, metric and size as the tags arrive, and readCScan turns gate and metric
 * into a C-scan at the first tag that needs one, so those two have to be known by then. Both kinds
 * of value block go through prepareForValues, which checks and sizes before any cell is stored.
 */
#include "ZENTVQCScanIFDInterface.h"

#include "ZENTCScan.h"
#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStoreManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The 16-bit fields ImageWidth and ImageLength.
constexpr std::uint32_t largestShort = 0xFFFF;
// The picture bytes handed to the stream at once.
constexpr std::size_t pictureBatchBytes = 256 * 1024;

// Offsets in a colour-map block of six settings.
constexpr std::int32_t schemeOffset = 0;
constexpr std::int32_t lowThresholdOffset = 1;
constexpr std::int32_t highThresholdOffset = 2;
constexpr std::int32_t reversedOffset = 4;

// Colours count cells into out, three bytes (red, green, blue) each, and
// returns the end of what it wrote. The look-up runs on a block of cells
// into a local block of colours, with the reserved values (no data, no
// coverage) put right afterwards: so the common look-up has no call in it
// and keeps the table's fields in registers rather than reloading them
// after every byte written.
std::uint8_t* putCScanPictureColours(
    const ZENTVQBoundedColourLUT& table, const std::int32_t* cells, std::uint32_t count, std::uint8_t* out)
{
    constexpr std::uint32_t blockCells = 256;
    // Every value from noCoverageValue upward counts as reserved; the first pass caps cells just
    // below it, so a reserved cell briefly gets a wrong colour that the second pass replaces.
    constexpr std::int32_t firstReserved = ZENTVQBoundedColourLUT::noCoverageValue;
    std::uint32_t colours[blockCells];
    for (std::uint32_t first = 0; first < count; first += blockCells) {
        const std::uint32_t n = std::min(blockCells, count - first);
        const std::int32_t* block = cells + first;
        bool reserved = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            // Gathered with an OR instead of a branch, so a block without reserved cells skips the
            // second pass at the cost of a single test.
            reserved |= block[i] >= firstReserved;
            colours[i] = table.getColourForValue(std::min(block[i], firstReserved - 1));
        }
        if (reserved) {
            for (std::uint32_t i = 0; i < n; ++i) {
                if (block[i] >= firstReserved) {
                    colours[i] = table.getColourForValue(block[i]);
                }
            }
        }
        for (std::uint32_t i = 0; i < n; ++i, out += 3) {
            // A colour is packed as 0xRRGGBB: 0xFF8040 goes out as the bytes 255, 128, 64.
            out[0] = static_cast<std::uint8_t>(colours[i] >> 16);
            out[1] = static_cast<std::uint8_t>(colours[i] >> 8);
            out[2] = static_cast<std::uint8_t>(colours[i]);
        }
    }
    return out;
}

// Reads a setting through the getter that matches its stored type, so that callers can scale
// thresholds, flags and scheme numbers alike as doubles. Types not listed go through getDouble.
double numberOf(const ZENTVQSetting& s)
{
    switch (s.getType()) {
    case ZENTValue::typeUnsigned:
        return s.getUnsignedLong();
    case ZENTValue::typeUnsignedInt64:
        return double(s.getUnsignedInt64());
    case ZENTValue::typeLong:
        return s.getLong();
    case ZENTValue::typeFloat:
        return s.getFloat();
    case ZENTValue::typeBool:
        return s.getBool() ? 1.0 : 0.0;
    default:
        return s.getDouble();
    }
}

// Truncated toward zero and kept within 32 bits.
std::int32_t truncatedToCell(double value)
{
    // Only NaN differs from itself. It has to leave here, because std::clamp would pass it on and
    // converting it to an integer is undefined.
    if (!(value == value)) {
        return 0;
    }
    // The clamp comes before the cast, which is undefined for values outside 32 bits. 3.9 gives 3,
    // -3.9 gives -3 and 1e12 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Ties the fixed-point format to the metric: 0 is amplitude, 1 is time of flight. Any other metric
// throws, as its cells could not be scaled.
std::uint32_t fractionBitsFor(std::int32_t metric)
{
    if (metric == 0) {
        return ZENTVQCScanIFDInterface::amplitudeFractionBits;
    }
    if (metric == 1) {
        return ZENTVQCScanIFDInterface::timeOfFlightFractionBits;
    }
    throw new ZENTExceptionVQCScanIFDInterfaceUnsupportedGateMetric;
}

} // namespace

ZENTVQCScanIFDInterface::ZENTVQCScanIFDInterface() = default;
// Defined here because the header only forward-declares ZENTVQBoundedColourLUT, and the unique_ptr
// member needs the complete type to delete it.
ZENTVQCScanIFDInterface::~ZENTVQCScanIFDInterface() = default;

// A null manager is accepted and leaves the pointers null, which init then reports. Gate and
// metric are provisional, derived from the index (5 gives gate 2, metric 1): prepareForWriting
// replaces them with the C-scan's own, and the tags replace them when reading.
void ZENTVQCScanIFDInterface::setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index)
{
    m_manager = manager;
    m_store = manager != nullptr ? manager->getGenericDataStore() : nullptr;
    m_masterState = manager != nullptr ? manager->getMasterState() : nullptr;
    m_index = index;
    m_gate = index / 2;
    m_metric = index % 2;
}

void ZENTVQCScanIFDInterface::init()
{
    // Tested before the data store, so a null manager is reported as a missing master state.
    if (m_masterState == nullptr) {
        throw new ZENTExceptionVQCScanIFDInterfaceMissingMasterState;
    }
    if (m_store == nullptr) {
        throw new ZENTExceptionVQCScanIFDInterfaceMissingDataStore;
    }
    ZENTCScanIFDInterface::init();
    // Only writing can fetch its C-scan now; when reading, gate and metric are not known until
    // their tags have been taken.
    if (!getTagOption()) {
        prepareForWriting();
    }
}

void ZENTVQCScanIFDInterface::read(ZENTTiffTagStream& stream)
{
    // Reset before the tags are read, so that a directory without a name tag leaves the store's
    // name as it is.
    m_hasNameRead = false;
    m_nameRead.clear();
    ZENTCScanIFDInterface::read(stream);
    // Set once, not per character: a long name costs no more than its
    // length.
    if (m_hasNameRead) {
        m_store->setName(ZENTString(m_nameRead.c_str()));
    }
}

void ZENTVQCScanIFDInterface::refuse(const char16_t* reason)
{
    // Logged before the throw, since the exception itself does not carry the reason.
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, reason);
    throw new ZENTExceptionVQCScanIFDInterfaceInvalidDirectory;
}

// Writing ------------------------------------------------------------------

void ZENTVQCScanIFDInterface::prepareForWriting()
{
    if (m_index >= m_store->getNumberOfCScans()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    // Fetched only after the index check above. The C-scan stays the store's; this object just
    // points at it.
    m_store->getCScanForWritingByIndex(m_index, &m_cScan);
    const ZENTCScanParameter& parameter = m_cScan->getCScanParameter();
    m_gate = static_cast<std::uint32_t>(parameter.getGate());
    m_metric = static_cast<std::uint32_t>(parameter.getMetric());
    // The picture takes the extents the store expects, which may exceed what the C-scan has filled
    // so far; the getters pad the difference.
    m_width = m_store->getExpectedCScanNumberOfBScans();
    m_height = m_store->getNumberOfAScansPerBScan();
    // 65535 is the last size that fits; 65536 would wrap to 0 in a 16-bit field.
    if (m_width > largestShort || m_height > largestShort) {
        throw new ZENTExceptionVQCScanIFDInterfaceTooLarge;
    }
}

std::int32_t ZENTVQCScanIFDInterface::cellAt(std::uint32_t u, std::uint32_t v) const
{
    if (u >= m_cScan->getNumberOfUSamples() || v >= m_cScan->getNumberOfVSamples()) {
        return ZENTVQGenericDataStore::noData;
    }
    return m_cScan->getRow(v)[u];
}

// Thresholds are brought to the same fixed-point units as the cells, so the table can compare
// cells directly. For time of flight in millimetres the factor is 2^19 / 1000 = 524.288, so a
// stored 2500 becomes 1310720, which is 2.5 x 2^19.
void ZENTVQCScanIFDInterface::makeColourTable()
{
    ZENTVQColourMapParameter parameter;
    parameter.setScanType(ZENTVQColourMapParameter::scanTypeBScan);
    parameter.setCScanParameter(ZENTCScanParameter(std::int32_t(m_gate), std::int32_t(m_metric), 0, 0));
    // Settings are addressed by number: the base of the C-scan blocks, plus whole blocks up to the
    // one of this gate and metric. The offsets are then added to it.
    const std::int32_t block = std::int32_t(ZENTVQColourMapParameter::cScanStateBase
        + ZENTVQColourMapParameter::settingsPerBlock * parameter.getIndex(true));
    const ZENTVQSetting low = m_masterState->getValueSetting(block + lowThresholdOffset);
    // The unit is taken from the low threshold and the resulting factor is applied to both
    // thresholds.
    const double scale = (m_metric == 1 ? double(1u << timeOfFlightFractionBits) : double(1u << amplitudeFractionBits))
        / (low.getUnit() == millimetreUnit ? 1000.0 : 100.0);
    const double lower = numberOf(low) * scale;
    const double upper = numberOf(m_masterState->getValueSetting(block + highThresholdOffset)) * scale;
    const bool reversed = numberOf(m_masterState->getValueSetting(block + reversedOffset)) != 0.0;

    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    std::uint32_t map = static_cast<std::uint32_t>(numberOf(m_masterState->getValueSetting(block + schemeOffset)));
    // A scheme the library no longer has draws with its first map rather
    // than losing the scan it belongs to.
    if (map >= library->getNumberOfColourMaps()) {
        map = 0;
    }
    // The unique_ptr takes ownership of the new table and deletes the one from an earlier call.
    m_colourTable.reset(library->createColourLUT(map));
    m_colourTable->setLowerBound(truncatedToCell(lower));
    m_colourTable->setUpperBound(truncatedToCell(upper));
    m_colourTable->setIsReversed(reversed);
}

// Stored one higher than the count, so that 0 is left to mean that no count was written. 120
// B-scans are written as 121, and setNewSubfileType takes the one off again.
void ZENTVQCScanIFDInterface::getNewSubfileType(std::uint32_t, void* value)
{
    put(value, m_store->getBScanCount() + 1);
}

// Writes exactly width x height pixels whatever the C-scan holds: cells inside its used sizes are
// looked up, the rest get the no-data colour.
void ZENTVQCScanIFDInterface::getStripOffsets(std::uint32_t, ZENTTiffTagStream& stream)
{
    makeColourTable();
    const ZENTVQBoundedColourLUT& table = *m_colourTable;
    // The picture goes out in batches of rows, each coloured into one
    // reused block.
    const std::size_t rowBytes = std::size_t(m_width) * 3;
    // An empty picture has to leave here: the next line would divide by zero, or clamp with an
    // upper limit below its lower one.
    if (rowBytes == 0 || m_height == 0) {
        return;
    }
    // A picture 1000 pixels wide has rows of 3000 bytes, so 262144 / 3000 gives 87 rows a batch.
    // The limit at the height keeps the buffer small for small pictures.
    const std::size_t rowsPerBatch = std::clamp<std::size_t>(pictureBatchBytes / rowBytes, 1, m_height);
    std::vector<std::uint8_t> picture(rowsPerBatch * rowBytes);
    // Cells the C-scan holds beyond the picture's width are left out, otherwise a row would
    // overrun its share of the buffer.
    const std::uint32_t columns = std::min(m_width, m_cScan->getNumberOfUSamples());
    const std::uint32_t rows = m_cScan->getNumberOfVSamples();
    const std::uint32_t noDataColour = table.getColourForValue(ZENTVQGenericDataStore::noData);
    for (std::uint32_t first = 0; first < m_height; first += std::uint32_t(rowsPerBatch)) {
        const std::uint32_t last = std::min<std::uint32_t>(m_height, first + std::uint32_t(rowsPerBatch));
        std::uint8_t* out = picture.data();
        for (std::uint32_t v = first; v < last; ++v) {
            std::uint32_t u = 0;
            // Rows past the C-scan's last one must not be fetched; u stays 0 and the loop below
            // fills the whole row.
            if (v < rows) {
                out = putCScanPictureColours(table, m_cScan->getRow(v), std::min(columns, m_width), out);
                u = std::min(columns, m_width);
            }
            for (; u < m_width; ++u, out += 3) {
                out[0] = static_cast<std::uint8_t>(noDataColour >> 16);
                out[1] = static_cast<std::uint8_t>(noDataColour >> 8);
                out[2] = static_cast<std::uint8_t>(noDataColour);
            }
        }
        // The length comes from where out stopped, because the last batch may hold fewer rows than
        // the buffer.
        stream.writeBytes(picture.data(), static_cast<std::uint32_t>(out - picture.data()));
    }
}

// The count is the name's length alone, with no room for a terminating zero.
void ZENTVQCScanIFDInterface::getScanNameCount(std::uint32_t* count)
{
    *count = m_store->getName().getLength();
}

void ZENTVQCScanIFDInterface::getScanName(std::uint32_t index, void* value)
{
    const ZENTString& name = m_store->getName();
    const char16_t c = index < name.getLength() ? name.getWideString()[index] : u'\0';
    // One byte per character: its low byte.
    *static_cast<std::uint8_t*>(value) = static_cast<std::uint8_t>(c);
}

void ZENTVQCScanIFDInterface::getFractionBits(std::uint32_t, void* value)
{
    put(value, m_cScan->getNumberOfFractionBits());
}

// The whole block is written in one call at index 0. The sizes in use go along with the no-data
// value, so that cells outside them are filled and not read from the C-scan.
void ZENTVQCScanIFDInterface::getFixedPointValues(std::uint32_t index, void* value)
{
    if (isBlockIndex(index,
            u"ZENTVQCScanIFDInterface::getFixedPointValues is block mode and should only be called with index == "
            u"0\n")) {
        putRows(value, *m_cScan, m_cScan->getNumberOfUSamples(), m_cScan->getNumberOfVSamples(),
            ZENTVQGenericDataStore::noData);
    }
}

// Reading ------------------------------------------------------------------

void ZENTVQCScanIFDInterface::setNewSubfileType(std::uint32_t, const void* value)
{
    const std::uint32_t n = take<std::uint32_t>(value);
    // Zero leaves m_hasBScanCount false, and setImageWidth then uses the width as the number of
    // B-scans.
    if (n != 0) {
        m_bScanCountRead = n - 1;
        m_hasBScanCount = true;
    }
}

void ZENTVQCScanIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    m_width = take<std::uint16_t>(value);
    m_store->setDataExtentU(m_width);
    // Needs the count from NewSubfileType beforehand; TIFF sorts tags in ascending order, which
    // puts that tag ahead of ImageWidth.
    m_manager->setBScansOfLastScan(m_hasBScanCount ? m_bScanCountRead : m_width);
}

void ZENTVQCScanIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    m_height = take<std::uint16_t>(value);
    m_store->setDataExtentV(m_height);
}

// Any non-zero value becomes 1, so a C-scan made from this metric has a format in fractionBitsFor.
// The flag keeps setGate from replacing the metric, so the two tags may come in either order.
void ZENTVQCScanIFDInterface::setGateMetric(std::uint32_t, const void* value)
{
    m_metric = take<std::uint32_t>(value) != 0 ? 1 : 0;
    m_metricRead = true;
}

void ZENTVQCScanIFDInterface::setGate(std::uint32_t, const void* value)
{
    m_gate = take<std::uint32_t>(value);
    if (!m_metricRead) {
        // Older files: the even directories held time of flight.
        m_metric = m_index % 2 == 0 ? 1 : 0;
    }
}

void ZENTVQCScanIFDInterface::setScanName(std::uint32_t index, const void* value)
{
    if (index == 0) {
        m_nameRead.clear();
    }
    m_hasNameRead = true;
    // Widened from an unsigned byte, so 0xE9 becomes U+00E9 and is not sign-extended.
    m_nameRead.push_back(static_cast<char16_t>(*static_cast<const std::uint8_t*>(value)));
}

// The pointer is kept after the first call, so a gate or metric tag that arrives later no longer
// changes which C-scan is filled.
ZENTCScan& ZENTVQCScanIFDInterface::readCScan()
{
    if (m_cScan == nullptr) {
        m_store->getCScanForWriting(ZENTCScanParameter(std::int32_t(m_gate), std::int32_t(m_metric), 0, 0), &m_cScan);
    }
    return *m_cScan;
}

// A value block that follows replaces this number with the one fixed for its metric.
void ZENTVQCScanIFDInterface::setFractionBits(std::uint32_t, const void* value)
{
    readCScan().setNumberOfFractionBits(take<std::uint32_t>(value));
}

bool ZENTVQCScanIFDInterface::prepareForValues(bool alwaysSize)
{
    const std::uint64_t cells = std::uint64_t(m_width) * m_height;
    // Both value formats use four bytes a cell, and the division rounds down: 100 x 50 cells need
    // 20000 bytes, and 19999 give 4999 values and are refused. This runs before readCScan, so a
    // short block does not cause a C-scan to be made here.
    if (getSetValueBytes() / 4 < cells) {
        refuse(u"C-scan directory: the value block holds fewer values than the picture has cells\n");
    }
    ZENTCScan& cScan = readCScan();
    // Done even for an empty picture, so m_cScan is set whenever this method returns;
    // setFloatValues relies on that.
    cScan.setNumberOfFractionBits(fractionBitsFor(cScan.getCScanParameter().getMetric()));
    if (cells == 0) {
        return false;
    }
    // A C-scan that already has the right size is kept for fixed-point cells, while float values
    // ask for a fresh sizing each time.
    if (alwaysSize || cScan.getNumberOfUSamples() != m_width || cScan.getNumberOfVSamples() != m_height) {
        cScan.allocate(m_width, m_height, false);
        cScan.setNumberOfUSamples(m_width);
        cScan.setNumberOfVSamples(m_height);
        m_store->setDataExtentU(m_width);
        m_store->setDataExtentV(m_height);
    }
    return true;
}

void ZENTVQCScanIFDInterface::setFixedPointValues(std::uint32_t index, const void* value)
{
    // The index test comes first, so a call with another index neither sizes nor fills anything.
    if (isBlockIndex(index,
            u"ZENTVQCScanIFDInterface::setFixedPointValues is block mode and should only be called with index == 0\n")
        && prepareForValues(false)) {
        takeCells(*m_cScan, value);
    }
}

// Called once for each value. Index 0 prepares the C-scan and restarts the walk; after that the
// position comes from m_floatCell and not from the index.
void ZENTVQCScanIFDInterface::setFloatValues(std::uint32_t index, const void* value)
{
    if (index == 0) {
        m_floatCell = 0;
        m_floatsReady = prepareForValues(true);
        // An amplitude of 0.5 becomes 1024 and, shifted by its 11 fraction bits, 2097152. A time
        // of flight of 3.7 is cut to 3 and shifted by 19 to 1572864.
        m_floatScale = m_cScan->getCScanParameter().getMetric() == 0 ? 2048.0f : 1.0f;
    }
    // Values beyond the last cell are dropped. An empty picture also stops here, before the
    // division by the width.
    if (!m_floatsReady || m_floatCell >= std::uint64_t(m_width) * m_height) {
        return;
    }
    // Cells arrive row by row: with a width of 100, cell 250 is u = 50, v = 2.
    const std::uint32_t u = static_cast<std::uint32_t>(m_floatCell % m_width);
    const std::uint32_t v = static_cast<std::uint32_t>(m_floatCell / m_width);
    ++m_floatCell;
    const std::int32_t whole = truncatedToCell(double(take<float>(value) * m_floatScale));
    // Shifted as an unsigned word: negative values keep their bits.
    const auto shifted = static_cast<std::uint32_t>(whole) << m_cScan->getNumberOfFractionBits();
    m_cScan->getRow(v)[u] = static_cast<std::int32_t>(shifted);
}
