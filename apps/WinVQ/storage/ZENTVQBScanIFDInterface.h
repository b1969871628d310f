#pragma once

// The product side of the B-scan directory: every accessor of
// ZENTBScanIFDInterface over the B-scans of the store manager's generic
// data store. Writing writes the store's B-scan of the index given at
// set-up; reading appends a new B-scan to the store and fills it.
//
// Image bytes: sample s (twelve significant bits, signed) becomes
// (s >> 4) + 128 and its low nibble s & 15 goes to tag 65504, nibble n in
// word n / 8 at bit 4 x (n mod 8), in row order. Reading restores
// (byte - 128) x 16 + nibble = s.
//
// Two layouts, told apart by loadedFileVersion (the settings directory of
// the same file, read first, sets it): 4.x.27 and later (or unset) hold one
// row per A-scan with data, each followed by its position as u16, and
// NewSubfileType holds the positions; older files hold one row per
// position and no position field, a row of only 0x80 bytes standing for a
// position without data. Writing always produces the indexed-row layout
// and does not depend on the loaded version.
//
// The low-bits block is written with at least two words, so that it never
// sits in the entry's value field.
//
// A B-scan without any A-scan that holds data is written as one row of
// zero samples (bytes 0x80) at position 0.
//
// Reading refuses (ZENTExceptionVQBScanIFDInterfaceInvalidDirectory, after
// logging why) a row position at or beyond the positions, an image width
// below 2 in the indexed-row layout, an image or low-bits block shorter
// than the rows need, and sizes that differ from the B-scans the store
// already holds: nothing is read or written outside the store's rows.
//
// Set-up: setStoreManager (not owned; takes its generic data store), then
// setTagOption for reading, then init, which throws
// ZENTExceptionVQBScanIFDInterfaceMissingDataStore without a store. One
// directory, one thread.

#include "ZENTBScanIFDInterface.h"
#include "ZENTException.h"
#include "ZENTIFDTagEngine.h"

#include <cstdint>
#include <vector>

class ZENTBScan;
class ZENTVQGenericDataStore;
class ZENTVQStoreManager;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQBScanIFDInterfaceMissingDataStore, ZENTException, "ZENTExceptionVQBScanIFDInterfaceMissingDataStore")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQBScanIFDInterfaceInvalidDirectory, ZENTException, "ZENTExceptionVQBScanIFDInterfaceInvalidDirectory")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQBScanIFDInterfaceTooLarge, ZENTException, "ZENTExceptionVQBScanIFDInterfaceTooLarge")

class ZENTVQBScanIFDInterface : public ZENTBScanIFDInterface {
public:
    // The oldest minor number of version 4 whose files hold indexed rows.
    static constexpr std::uint32_t indexedRowsMinor = 27;

    ZENTVQBScanIFDInterface();
    ~ZENTVQBScanIFDInterface() override;

    // Takes the manager's generic data store (made if absent); index: the
    // B-scan to write, or the number of B-scans read so far.
    void setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index);
    ZENTVQGenericDataStore* getDataStore() const { return m_store; }

    // Requires the data store, builds the list and, for writing, takes the
    // B-scan's rows. A B-scan too large for the 16-bit fields (more than
    // 65536 positions, 65533 samples or 65535 rows) throws
    // ZENTExceptionVQBScanIFDInterfaceTooLarge.
    void init() override;
    void read(ZENTTiffTagStream& stream) override;

    // The index of the B-scan the image was read into (the store's count
    // before it), or the set-up index before that.
    std::uint32_t getBScanIndex() const { return m_bScanIndex; }
    bool getIsIndexedLayout() const { return m_isIndexedLayout; }

    void getNewSubfileType(std::uint32_t index, void* value) override;
    void setNewSubfileType(std::uint32_t index, const void* value) override;
    void getImageWidth(std::uint32_t index, void* value) override;
    void setImageWidth(std::uint32_t index, const void* value) override;
    void getImageLength(std::uint32_t index, void* value) override;
    void setImageLength(std::uint32_t index, const void* value) override;
    void getBitsPerSample(std::uint32_t index, void* value) override;
    void setBitsPerSample(std::uint32_t, const void*) override { }
    void getBitsPerSampleCount(std::uint32_t* count) override { *count = 1; }
    void getCompression(std::uint32_t index, void* value) override;
    void setCompression(std::uint32_t, const void*) override { }
    void getPhotometricInterpretation(std::uint32_t index, void* value) override;
    void setPhotometricInterpretation(std::uint32_t, const void*) override { }
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;
    void setStripOffsets(std::uint32_t index, const void* value) override;
    void getRowsPerStrip(std::uint32_t index, void* value) override;
    void setRowsPerStrip(std::uint32_t, const void*) override { }
    void getStripByteCounts(std::uint32_t index, void* value) override;
    void setStripByteCounts(std::uint32_t, const void*) override { }
    void getXResolution(std::uint32_t index, void* value) override;
    void setXResolution(std::uint32_t, const void*) override { }
    void getYResolution(std::uint32_t index, void* value) override;
    void setYResolution(std::uint32_t, const void*) override { }
    void getResolutionUnit(std::uint32_t index, void* value) override;
    void setResolutionUnit(std::uint32_t, const void*) override { }

    void getDirectoryKind(std::uint32_t index, void* value) override;
    void setDirectoryKind(std::uint32_t, const void*) override { }
    void getDirectoryKindCount(std::uint32_t* count) override { *count = 1; }
    void getSampleLowBits(std::uint32_t index, void* value) override;
    void setSampleLowBits(std::uint32_t index, const void* value) override;
    void getSampleLowBitsCount(std::uint32_t* count) override;

private:
    // One row to write: its position and its samples (not owned).
    struct Row {
        std::uint32_t position;
        const std::int16_t* samples;
    };

    void prepareForWriting();
    // Logs the reason and throws the invalid-directory exception.
    [[noreturn]] static void refuse(const char16_t* reason);
    // The B-scan the image was read into, or null.
    ZENTBScan* readBScan();
    // Fills the rows of an image whose conversion waits for the low bits
    // with the image bytes alone (no low-bits block came, or the read
    // failed after the image).
    void convertWaitingImage();

    // Inside read: the image's bytes stay in m_image, so the rows are
    // filled once, from the image and the low bits together, when the
    // low-bits block comes; m_imageRowOf gives, per position, the image row
    // that fills it (noImageRow: none).
    static constexpr std::uint32_t noImageRow = 0xFFFFFFFFu;
    bool m_inRead = false;
    bool m_imageWaiting = false;
    const std::uint8_t* m_waitingBytes = nullptr;
    std::uint32_t m_waitingRowLength = 0;
    std::uint32_t m_waitingSamples = 0;
    std::vector<std::uint32_t> m_imageRowOf;
    ZENTIFDTagEngine::ImageBuffer m_image;

    ZENTVQGenericDataStore* m_store = nullptr; // not owned
    // Row length in bytes and rows of the image.
    std::uint32_t m_rowLength = 0;
    std::uint32_t m_rows = 0;
    std::uint32_t m_bScanIndex = 0;
    std::uint32_t m_samplesPerAScan = 0;
    std::uint32_t m_positions = 0;
    bool m_isIndexedLayout = true;
    bool m_imageRead = false;
    // Writing: the rows in position order, and the zero samples a B-scan
    // without data is written with.
    std::vector<Row> m_writeRows;
    std::vector<std::int16_t> m_zeroSamples;
};
