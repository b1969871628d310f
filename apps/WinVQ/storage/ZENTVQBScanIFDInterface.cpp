#include "ZENTVQBScanIFDInterface.h"

#include "ZENTBScan.h"
#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQStoreManager.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WINVQ_BSCAN_WIDE 1
#define WINVQ_BSCAN_WIDE_TARGET __attribute__((target("avx2")))
#endif

using ZENTColourMapIFDInterfaceValues::put;
using ZENTColourMapIFDInterfaceValues::take;

namespace {

constexpr std::uint32_t noDataByte = 0x80;
constexpr std::uint32_t nibblesPerWord = 8;
// The 16-bit fields: ImageWidth, ImageLength and the row positions.
constexpr std::uint32_t largestShort = 0xFFFF;
// The image bytes handed to the stream at once when writing.
constexpr std::size_t writeBatchBytes = 256 * 1024;

std::uint32_t wordsFor(std::uint64_t nibbles)
{
    return static_cast<std::uint32_t>((nibbles + nibblesPerWord - 1) / nibblesPerWord);
}

#if defined(WINVQ_BSCAN_WIDE)
// Whether the processor has the wider vectors, asked once: a large file's
// rows are most of its load, and twice the samples a step halves that.
const bool bScanHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// The leading multiple of 16 samples of bScanBytesToSamples; the samples
// done.
WINVQ_BSCAN_WIDE_TARGET std::uint32_t bScanBytesToSamplesAvx2(
    const std::uint8_t* __restrict in, std::int16_t* __restrict out, std::uint32_t count)
{
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    std::uint32_t s = 0;
    for (; s + 16 <= count; s += 16) {
        // byte ^ 0x80 read as a signed byte is byte - 128; widened with its
        // sign and shifted left by 4 it is (byte - 128) x 16.
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s)), bias);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + s), _mm256_slli_epi16(_mm256_cvtepi8_epi16(x), 4));
    }
    return s;
}

// The leading multiple of 32 samples of bScanAddLowNibbles; the samples
// done.
WINVQ_BSCAN_WIDE_TARGET std::uint32_t bScanAddLowNibblesAvx2(
    const std::uint8_t* __restrict words, std::int16_t* __restrict row, std::uint32_t count)
{
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    std::uint32_t s = 0;
    for (; s + 32 <= count; s += 32) {
        // Sixteen bytes: byte i holds nibbles 2i (low) and 2i + 1 (high).
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + s / 2));
        const __m128i low = _mm_and_si128(packed, lowNibbles);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
        auto* first = reinterpret_cast<__m256i*>(row + s);
        auto* second = reinterpret_cast<__m256i*>(row + s + 16);
        _mm256_storeu_si256(
            first, _mm256_add_epi16(_mm256_loadu_si256(first), _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(low, high))));
        _mm256_storeu_si256(
            second, _mm256_add_epi16(_mm256_loadu_si256(second), _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(low, high))));
    }
    return s;
}

// The leading multiple of 32 samples of bScanMergeRow; the samples done.
// Plain stores: a loaded scan is drawn and gated soon after, so its rows
// are worth keeping in the caches, and where the last-level cache holds a
// whole scan, stores that bypass it made the load about 1.6 times slower.
WINVQ_BSCAN_WIDE_TARGET std::uint32_t bScanMergeRowAvx2(const std::uint8_t* __restrict in,
    const std::uint8_t* __restrict nibbles, std::int16_t* __restrict out, std::uint32_t count)
{
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    std::uint32_t s = 0;
    for (; s + 32 <= count; s += 32) {
        const __m128i first = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s)), bias);
        const __m128i second = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s + 16)), bias);
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles + s / 2));
        const __m128i low = _mm_and_si128(packed, lowNibbles);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
        // (byte - 128) x 16 has its low four bits clear: the nibble ors in.
        const __m256i lower = _mm256_or_si256(
            _mm256_slli_epi16(_mm256_cvtepi8_epi16(first), 4), _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(low, high)));
        const __m256i upper = _mm256_or_si256(
            _mm256_slli_epi16(_mm256_cvtepi8_epi16(second), 4), _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(low, high)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + s), lower);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + s + 16), upper);
    }
    return s;
}
#endif

// An image row's bytes as samples: (byte - 128) x 16, the low nibble
// left for the low-bits block.
void bScanBytesToSamples(const std::uint8_t* __restrict in, std::int16_t* __restrict out, std::uint32_t count)
{
    std::uint32_t s = 0;
#if defined(WINVQ_BSCAN_WIDE)
    if (bScanHasAvx2) {
        s = bScanBytesToSamplesAvx2(in, out, count);
    }
#endif
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    for (; s + 16 <= count; s += 16) {
        // byte ^ 0x80 is byte - 128 as a signed byte; in the high half of a
        // 16-bit lane, an arithmetic shift by 4 gives it times 16.
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s)), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s), _mm_srai_epi16(_mm_unpacklo_epi8(zero, x), 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s + 8), _mm_srai_epi16(_mm_unpackhi_epi8(zero, x), 4));
    }
#endif
    for (; s < count; ++s) {
        out[s] = static_cast<std::int16_t>((int(in[s]) - 128) * 16);
    }
}

// Adds the nibbles of whole low-bits words to samples (count a multiple of
// eight): word w's nibble k, from the lowest, goes to sample 8w + k.
void bScanAddLowNibbles(const std::uint8_t* __restrict words, std::int16_t* __restrict row, std::uint32_t count)
{
    std::uint32_t s = 0;
#if defined(WINVQ_BSCAN_WIDE)
    if (bScanHasAvx2) {
        s = bScanAddLowNibblesAvx2(words, row, count);
    }
#endif
#if defined(__SSE2__)
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_setzero_si128();
    for (; s + 16 <= count; s += 16) {
        // Two words: byte i holds nibbles 2i (low) and 2i + 1 (high), so
        // interleaving the low and the high nibbles puts them in order.
        const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + s / 2));
        const __m128i low = _mm_and_si128(packed, lowNibbles);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
        const __m128i nibbles = _mm_unpacklo_epi8(low, high);
        auto* first = reinterpret_cast<__m128i*>(row + s);
        auto* second = reinterpret_cast<__m128i*>(row + s + 8);
        _mm_storeu_si128(first, _mm_add_epi16(_mm_loadu_si128(first), _mm_unpacklo_epi8(nibbles, zero)));
        _mm_storeu_si128(second, _mm_add_epi16(_mm_loadu_si128(second), _mm_unpackhi_epi8(nibbles, zero)));
    }
#endif
    for (; s < count; s += nibblesPerWord) {
        const std::uint32_t word = take<std::uint32_t>(words + s / 2);
        for (std::uint32_t k = 0; k < nibblesPerWord; ++k) {
            row[s + k] = static_cast<std::int16_t>(row[s + k] + ((word >> (4 * k)) & 15u));
        }
    }
}

// An image row's bytes and its low nibbles as samples in one pass:
// (byte - 128) x 16 + nibble. The nibbles run in byte order, the low one of
// each byte first, from the low nibble of nibbles[0] (or from its high
// nibble when oddStart).
void bScanMergeRow(const std::uint8_t* __restrict in, const std::uint8_t* __restrict nibbles, bool oddStart,
    std::int16_t* __restrict out, std::uint32_t count)
{
    std::uint32_t s = 0;
    if (!oddStart) {
#if defined(WINVQ_BSCAN_WIDE)
        if (bScanHasAvx2) {
            s = bScanMergeRowAvx2(in, nibbles, out, count);
        }
#endif
#if defined(__SSE2__)
        const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i lowNibbles = _mm_set1_epi8(0x0F);
        const __m128i zero = _mm_setzero_si128();
        for (; s + 16 <= count; s += 16) {
            const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s)), bias);
            const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nibbles + s / 2));
            const __m128i low = _mm_and_si128(packed, lowNibbles);
            const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
            const __m128i ordered = _mm_unpacklo_epi8(low, high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s),
                _mm_or_si128(_mm_srai_epi16(_mm_unpacklo_epi8(zero, x), 4), _mm_unpacklo_epi8(ordered, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s + 8),
                _mm_or_si128(_mm_srai_epi16(_mm_unpackhi_epi8(zero, x), 4), _mm_unpackhi_epi8(ordered, zero)));
        }
#endif
    }
    const std::uint32_t shift = oddStart ? 1 : 0;
    for (; s < count; ++s) {
        const std::uint32_t k = s + shift;
        const std::uint32_t nibble = (nibbles[k / 2] >> (4 * (k % 2))) & 15u;
        out[s] = static_cast<std::int16_t>((int(in[s]) - 128) * 16 + int(nibble));
    }
}

} // namespace

ZENTVQBScanIFDInterface::ZENTVQBScanIFDInterface() = default;
ZENTVQBScanIFDInterface::~ZENTVQBScanIFDInterface() = default;

void ZENTVQBScanIFDInterface::setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index)
{
    m_store = manager != nullptr ? manager->getGenericDataStore() : nullptr;
    m_bScanIndex = index;
}

void ZENTVQBScanIFDInterface::init()
{
    if (m_store == nullptr) {
        throw new ZENTExceptionVQBScanIFDInterfaceMissingDataStore;
    }
    ZENTBScanIFDInterface::init();
    if (getTagOption()) {
        // An unset version (no settings directory read) counts as current.
        m_isIndexedLayout = getLoadedFileVersion().getIsAtLeast4(indexedRowsMinor);
    } else {
        // Writing never depends on the loaded version: it always writes the
        // current layout, also before any settings file was read.
        m_isIndexedLayout = true;
        prepareForWriting();
    }
}

void ZENTVQBScanIFDInterface::read(ZENTTiffTagStream& stream)
{
    m_imageRead = false;
    m_imageWaiting = false;
    m_inRead = true;
    try {
        readTags(stream, *this, true, true, m_image);
    } catch (...) {
        // The rows hold what the image gave, as when they are filled at once.
        m_inRead = false;
        convertWaitingImage();
        throw;
    }
    m_inRead = false;
    convertWaitingImage();
}

void ZENTVQBScanIFDInterface::convertWaitingImage()
{
    if (!m_imageWaiting) {
        return;
    }
    m_imageWaiting = false;
    ZENTBScan* bScan = readBScan();
    if (bScan == nullptr) {
        return;
    }
    std::int16_t** rows = bScan->getSamples16();
    const std::uint32_t positions
        = std::min<std::uint32_t>(bScan->getNumberOfAScans(), std::uint32_t(m_imageRowOf.size()));
    for (std::uint32_t a = 0; a < positions; ++a) {
        const std::uint32_t r = m_imageRowOf[a];
        if (r != noImageRow && rows[a] != nullptr) {
            bScanBytesToSamples(m_waitingBytes + std::size_t(r) * m_waitingRowLength, rows[a], m_waitingSamples);
        }
    }
}

void ZENTVQBScanIFDInterface::refuse(const char16_t* reason)
{
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, reason);
    throw new ZENTExceptionVQBScanIFDInterfaceInvalidDirectory;
}

// Writing ------------------------------------------------------------------

void ZENTVQBScanIFDInterface::prepareForWriting()
{
    if (m_bScanIndex >= m_store->getBScanCount()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    ZENTBScan* bScan = nullptr;
    m_store->getBScanForWriting(m_bScanIndex, &bScan);
    m_positions = bScan->getNumberOfAScans();
    m_samplesPerAScan = bScan->getNumberOfSamples();
    m_writeRows.clear();
    std::int16_t** rows = bScan->getSamples16();
    for (std::uint32_t a = 0; a < m_positions; ++a) {
        if (rows[a] != nullptr) {
            m_writeRows.push_back({ a, rows[a] });
        }
    }
    if (m_writeRows.empty()) {
        // A B-scan without data still needs one row for a valid image.
        m_zeroSamples.assign(m_samplesPerAScan, 0);
        m_writeRows.push_back({ 0, m_zeroSamples.data() });
        m_positions = std::max<std::uint32_t>(m_positions, 1);
    }
    if (m_samplesPerAScan + 2 > largestShort || m_writeRows.size() > largestShort || m_positions > largestShort + 1) {
        throw new ZENTExceptionVQBScanIFDInterfaceTooLarge;
    }
    m_rowLength = m_samplesPerAScan + 2;
    m_rows = static_cast<std::uint32_t>(m_writeRows.size());
}

void ZENTVQBScanIFDInterface::getNewSubfileType(std::uint32_t, void* value)
{
    put(value, m_positions);
}

void ZENTVQBScanIFDInterface::getImageWidth(std::uint32_t, void* value)
{
    put(value, static_cast<std::uint16_t>(m_rowLength));
}

void ZENTVQBScanIFDInterface::getImageLength(std::uint32_t, void* value)
{
    put(value, static_cast<std::uint16_t>(m_rows));
}

void ZENTVQBScanIFDInterface::getBitsPerSample(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 8);
}

void ZENTVQBScanIFDInterface::getCompression(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 1);
}

void ZENTVQBScanIFDInterface::getPhotometricInterpretation(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 1);
}

void ZENTVQBScanIFDInterface::getStripOffsets(std::uint32_t, ZENTTiffTagStream& stream)
{
    // Rows go out in batches: a file stream makes one write of each batch
    // rather than one of each row.
    const std::size_t rowsPerBatch = std::max<std::size_t>(1, writeBatchBytes / m_rowLength);
    std::vector<std::uint8_t> bytes(std::min(rowsPerBatch, m_writeRows.size()) * m_rowLength);
    const std::uint32_t samples = m_samplesPerAScan;
    std::uint8_t* out = bytes.data();
    for (const Row& row : m_writeRows) {
        const std::int16_t* in = row.samples;
        for (std::uint32_t s = 0; s < samples; ++s) {
            // Arithmetic shift: -2048 gives 0x00, 0 gives 0x80, 2047 0xFF.
            out[s] = static_cast<std::uint8_t>((in[s] >> 4) + 128);
        }
        out[samples] = static_cast<std::uint8_t>(row.position);
        out[samples + 1] = static_cast<std::uint8_t>(row.position >> 8);
        out += m_rowLength;
        if (out == bytes.data() + bytes.size()) {
            stream.writeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            out = bytes.data();
        }
    }
    if (out != bytes.data()) {
        stream.writeBytes(bytes.data(), static_cast<std::uint32_t>(out - bytes.data()));
    }
}

void ZENTVQBScanIFDInterface::getRowsPerStrip(std::uint32_t index, void* value)
{
    getImageLength(index, value);
}

void ZENTVQBScanIFDInterface::getStripByteCounts(std::uint32_t, void* value)
{
    put(value, m_rowLength * m_rows);
}

void ZENTVQBScanIFDInterface::getXResolution(std::uint32_t, void* value)
{
    const std::uint32_t one[2] = { 1, 1 };
    std::memcpy(value, one, sizeof one);
}

void ZENTVQBScanIFDInterface::getYResolution(std::uint32_t index, void* value)
{
    getXResolution(index, value);
}

void ZENTVQBScanIFDInterface::getResolutionUnit(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 3);
}

void ZENTVQBScanIFDInterface::getDirectoryKind(std::uint32_t, void* value)
{
    put(value, directoryKind);
}

void ZENTVQBScanIFDInterface::getSampleLowBitsCount(std::uint32_t* count)
{
    // At least two words: a single word would sit in the entry itself, where
    // readers take the field for the offset of the block.
    *count = std::max<std::uint32_t>(wordsFor(std::uint64_t(m_rows) * m_samplesPerAScan), 2);
}

void ZENTVQBScanIFDInterface::getSampleLowBits(std::uint32_t index, void* value)
{
    if (index != 0) {
        return;
    }
    auto* out = static_cast<std::uint8_t*>(value);
    std::uint32_t word = 0;
    std::uint64_t n = 0;
    const std::uint32_t samples = m_samplesPerAScan;
    // One nibble at a time; the word is stored once it is full.
    const auto addNibble = [&](std::int16_t sample) {
        const std::uint32_t shift = 4 * std::uint32_t(n % nibblesPerWord);
        word |= (std::uint32_t(sample) & 15u) << shift;
        if (shift == 28) {
            put(out + 4 * (n / nibblesPerWord), word);
            word = 0;
        }
        ++n;
    };
    for (const Row& row : m_writeRows) {
        const std::int16_t* in = row.samples;
        std::uint32_t s = 0;
        for (; s < samples && n % nibblesPerWord != 0; ++s) {
            addNibble(in[s]);
        }
        // On a word boundary (the word is empty): whole words at once.
        for (; s + nibblesPerWord <= samples; s += nibblesPerWord, n += nibblesPerWord) {
            std::uint32_t whole = 0;
            for (std::uint32_t k = 0; k < nibblesPerWord; ++k) {
                whole |= (std::uint32_t(in[s + k]) & 15u) << (4 * k);
            }
            put(out + 4 * (n / nibblesPerWord), whole);
        }
        for (; s < samples; ++s) {
            addNibble(in[s]);
        }
    }
    if (n % nibblesPerWord != 0) {
        put(out + 4 * (n / nibblesPerWord), word);
    }
}

// Reading ------------------------------------------------------------------

void ZENTVQBScanIFDInterface::setNewSubfileType(std::uint32_t, const void* value)
{
    if (m_isIndexedLayout) {
        m_positions = take<std::uint32_t>(value);
    }
}

void ZENTVQBScanIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    m_rowLength = take<std::uint16_t>(value);
    if (!m_isIndexedLayout) {
        m_samplesPerAScan = m_rowLength;
        return;
    }
    if (m_rowLength < 2) {
        refuse(u"B-scan directory: an image width below 2 leaves no room for the row position\n");
    }
    m_samplesPerAScan = m_rowLength - 2;
}

void ZENTVQBScanIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    m_rows = take<std::uint16_t>(value);
    if (!m_isIndexedLayout) {
        m_positions = m_rows;
    }
}

void ZENTVQBScanIFDInterface::setStripOffsets(std::uint32_t index, const void* value)
{
    if (index != 0 || m_imageRead) {
        return;
    }
    const std::uint64_t imageBytes = std::uint64_t(m_rowLength) * m_rows;
    if (getSetValueBytes() < imageBytes) {
        refuse(u"B-scan directory: the image is shorter than its rows\n");
    }
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    const std::uint32_t samples = m_samplesPerAScan;
    // Every row's position is checked before the store changes.
    std::vector<std::uint32_t> positions;
    positions.reserve(m_rows);
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        const std::uint8_t* row = bytes + std::size_t(r) * m_rowLength;
        if (m_isIndexedLayout) {
            const std::uint32_t position = row[samples] | (std::uint32_t(row[samples + 1]) << 8);
            if (position >= m_positions) {
                refuse(u"B-scan directory: a row position lies at or beyond the B-scan's positions\n");
            }
            positions.push_back(position);
        } else {
            bool hasData = false;
            for (std::uint32_t s = 0; s < samples && !hasData; ++s) {
                hasData = row[s] != noDataByte;
            }
            positions.push_back(hasData ? r : m_positions);
        }
    }
    const std::uint32_t target = m_store->getBScanCount();
    if (target == 0) {
        m_store->setNumberOfSamplesPerAScan(samples);
        m_store->setNumberOfAScansPerBScan(m_positions);
    } else if (m_store->getNumberOfSamplesPerAScan() != samples || m_store->getAScansPerBScan() != m_positions) {
        refuse(u"B-scan directory: its size differs from the B-scans already read\n");
    }
    ZENTBScan* bScan = nullptr;
    m_store->getBScanForWriting(target, &bScan);
    m_bScanIndex = target;
    m_imageRead = true;
    if (m_inRead) {
        // The bytes stay in the directory's image buffer: the rows are
        // filled when the low bits come (or at the end of the read), in one
        // pass instead of two.
        m_imageRowOf.assign(m_positions, noImageRow);
        for (std::uint32_t r = 0; r < m_rows; ++r) {
            const std::uint32_t position = positions[r];
            if (position < m_positions) {
                m_store->allocateAScanRow(target, position);
                m_imageRowOf[position] = r; // a later row of one position replaces an earlier one
            }
        }
        m_waitingBytes = bytes;
        m_waitingRowLength = m_rowLength;
        m_waitingSamples = samples;
        m_imageWaiting = true;
        return;
    }
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        const std::uint32_t position = positions[r];
        if (position >= m_positions) {
            continue; // a plain-layout row without data
        }
        m_store->allocateAScanRow(target, position);
        bScanBytesToSamples(bytes + std::size_t(r) * m_rowLength, bScan->getSamples16()[position], samples);
    }
}

ZENTBScan* ZENTVQBScanIFDInterface::readBScan()
{
    if (!m_imageRead || m_bScanIndex >= m_store->getBScanCount()) {
        return nullptr;
    }
    ZENTBScan* bScan = nullptr;
    m_store->getBScanForWriting(m_bScanIndex, &bScan);
    return bScan;
}

void ZENTVQBScanIFDInterface::setSampleLowBits(std::uint32_t index, const void* value)
{
    ZENTBScan* bScan = index == 0 ? readBScan() : nullptr;
    if (bScan == nullptr) {
        return;
    }
    const std::uint32_t positions = bScan->getNumberOfAScans();
    const std::uint32_t samples = bScan->getNumberOfSamples();
    std::int16_t** rows = bScan->getSamples16();
    std::uint64_t needed = 0;
    for (std::uint32_t a = 0; a < positions; ++a) {
        if (rows[a] != nullptr || !m_isIndexedLayout) {
            needed += samples;
        }
    }
    if (getSetValueBytes() / 4 < wordsFor(needed)) {
        // The half-read B-scan goes again.
        m_imageWaiting = false;
        m_store->resizeBScans(m_bScanIndex);
        m_imageRead = false;
        refuse(u"B-scan directory: the low-bits block is shorter than the samples need\n");
    }
    const auto* words = static_cast<const std::uint8_t*>(value);
    std::uint64_t n = 0;
    const auto addNibble = [&](std::int16_t& sample) {
        const std::uint32_t word = take<std::uint32_t>(words + 4 * (n / nibblesPerWord));
        sample = static_cast<std::int16_t>(sample + ((word >> (4 * (n % nibblesPerWord))) & 15u));
        ++n;
    };
    const bool merging = m_imageWaiting && samples == m_waitingSamples;
    for (std::uint32_t a = 0; a < positions; ++a) {
        std::int16_t* row = rows[a];
        if (row == nullptr) {
            n += m_isIndexedLayout ? 0 : samples;
            continue;
        }
        const std::uint32_t imageRow = merging && a < m_imageRowOf.size() ? m_imageRowOf[a] : noImageRow;
        if (imageRow != noImageRow) {
            bScanMergeRow(
                m_waitingBytes + std::size_t(imageRow) * m_waitingRowLength, words + n / 2, n % 2 != 0, row, samples);
            n += samples;
            continue;
        }
        std::uint32_t s = 0;
        for (; s < samples && n % nibblesPerWord != 0; ++s) {
            addNibble(row[s]);
        }
        // On a word boundary: one word gives the next eight samples.
        const std::uint32_t whole = (samples - s) / nibblesPerWord * nibblesPerWord;
        bScanAddLowNibbles(words + 4 * (n / nibblesPerWord), row + s, whole);
        s += whole;
        n += whole;
        for (; s < samples; ++s) {
            addNibble(row[s]);
        }
    }
    if (merging) {
        m_imageWaiting = false;
    }
}
