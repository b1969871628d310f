#pragma once

// Multi-page TIFF files of 8-bit grey pages, as the waveform files exchange
// them. Each page is an uncompressed 8-bit grey image (black is 0) of its
// page record's width and height; the 604-byte file record (kept on the
// first page) and each page's 48-byte record are stored whole in two
// private tags, little-endian, so that they come back as they were written.
//
// Paths are UTF-8 in the program's drive form. Handles are closed with
// CloseTiffFile; a file being written is finished by the close.
//
// Rows: a page written from a buffer takes buffer row r as its row r; a
// page read back hands its rows over bottom-up (buffer row r is the page's
// row height - 1 - r).
//
// C linkage; stateless apart from the handles and the record of the latest
// page save on the calling thread.

#include <stddef.h>
#include <stdint.h>

#define TIFF_PAGER_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
typedef struct TiffPagerFileRecord {
    uint32_t version;
    char creator[256];
    char comment[64];
    char name[256];
    uint32_t numberOfPages;
    uint32_t reserved[5];
} TiffPagerFileRecord;

typedef struct TiffPagerPageRecord {
    uint32_t kind;
    uint32_t width;
    uint32_t height;
    uint16_t bitsPerSample;
    uint16_t samplesPerPixel;
    uint32_t compression;
    uint16_t planes;
    uint16_t spare0;
    double xResolution;
    double yResolution;
    uint16_t resolutionUnit;
    uint16_t mode;
    uint32_t spare1;
} TiffPagerPageRecord;
#pragma pack(pop)

typedef struct TiffPagerFile* TiffPagerHandle;

// Largest page the reader accepts.
#define TIFF_PAGER_MAX_WIDTH 65533u
#define TIFF_PAGER_MAX_HEIGHT 65535u

// A new file (replacing one of that name); 0 when it cannot be created.
TIFF_PAGER_API TiffPagerHandle CreateAndGetHandleToNewTiffFile(const char* path);
// The first page with the file record. Returns the number of pages written
// so far (1), to be handed to the next page; 0 on failure.
TIFF_PAGER_API uint32_t SaveFirst8bitPage(TiffPagerHandle file, TiffPagerFileRecord fileRecord, uint32_t reserved,
    TiffPagerPageRecord page, const uint8_t* pixels, uint32_t mode, uint32_t isLast);
// A further page; previous is the value of the previous page's call. Returns
// the pages written so far, 0 on failure.
TIFF_PAGER_API uint32_t SaveExtra8bitPage(TiffPagerHandle file, uint32_t previous, TiffPagerPageRecord page,
    const uint8_t* pixels, uint32_t mode, uint32_t isLast);
// The first page's record, the second page's (zeros for a one-page file)
// and the file record. Non-zero on success.
TIFF_PAGER_API int LoadTiffStructures(const char* path, TiffPagerPageRecord* firstPage, TiffPagerPageRecord* secondPage,
    TiffPagerFileRecord* fileRecord, uint32_t reserved);
// The records of the file's pages, at most capacity of them into records;
// count gets the number of pages the file holds. Non-zero when every page
// is a valid 8-bit grey page.
TIFF_PAGER_API int LoadTiffPageInfoStructures(
    const char* path, TiffPagerPageRecord* records, uint32_t* count, uint32_t capacity);
// A file opened for reading its pages in order; 0 on failure.
TIFF_PAGER_API TiffPagerHandle OpenTiffFileForReading(const char* path);
// The next page of the file into pixels (height rows of width bytes).
// Non-zero on success; the page must have that width and height.
TIFF_PAGER_API int LoadTiff8bitPage(
    TiffPagerHandle file, uint8_t* pixels, uint32_t width, uint32_t height, const TiffPagerPageRecord* page);
// Finishes (when writing) and closes the file; non-zero when all went well.
TIFF_PAGER_API int CloseTiffFile(TiffPagerHandle file);

// The latest page save on this thread: whether it was a further page and
// the last-page flag it carried; both 0 before any save.
TIFF_PAGER_API void TiffPagerGetLatestSave(uint32_t* wasExtraPage, uint32_t* isLastFlag);

#ifdef __cplusplus
}
#endif
