#pragma once

// The generic directory writer and reader behind every directory class.
// The class templates (ZENTIFDSerialiserInterface<T>) reach them through
// ZENTIFDTagAccess, a view of one directory object and its tag list, so the
// byte layout and the guards against lying files exist once.
//
// Writer: one directory at the stream's position, entries in tag-list
// order, then the next-directory offset, then the data area (out-of-line
// values in entry order, the image in the place of StripOffsets). The image
// size comes from tags 256, 257, 258 and 259, which the list holds in
// ascending order before 273.
//
// Reader: walks the file's entries, matching each to the first list item
// after the last matched one whose tag is not smaller; unmatched entries,
// and entries of a field type without a size (0, or above 12), are passed
// over without reading their values. Before anything is allocated, every
// count, offset and image size from the file is bounded by the bytes left
// in the stream: a lying file fails as a read past its end does
// (ZENTExceptionFileError, "Too few bytes read"). No value buffer is made
// per value; one buffer serves the whole directory.

#include <cstddef>
#include <cstdint>
#include <memory>

class ZENTTiffTagStream;

class ZENTIFDTagAccess {
public:
    virtual std::uint32_t getItemCount() = 0;
    virtual std::uint16_t getTag(std::uint32_t item) = 0;
    virtual std::uint32_t getType(std::uint32_t item) = 0;
    // The count accessor's answer: the number of values written.
    virtual std::uint32_t getCount(std::uint32_t item) = 0;
    virtual void getValue(std::uint32_t item, std::uint32_t index, void* value) = 0;
    // bytes: how many bytes of the file's data start at value (the value
    // and those after it; the whole buffer for bulk tags and images). At
    // least 8 zero bytes follow them in memory.
    virtual void setValue(std::uint32_t item, std::uint32_t index, const void* value, std::uint32_t bytes) = 0;
    // The StripOffsets get accessor: writes the whole image to the stream.
    virtual void getImage(std::uint32_t pixelCount, ZENTTiffTagStream& stream) = 0;

protected:
    ~ZENTIFDTagAccess() = default;
};

namespace ZENTIFDTagEngine {

// tagFilter 0 writes every item; another value writes only the items of
// that tag (entry count, entries and data alike), so that the directory
// stays well formed.
void writeTags(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool isLast, std::uint16_t tagFilter);

// readImage: hand the image (StripOffsets) to its set accessor; wholeImage:
// in one call with index 0, else one call per pixel. Leaves the stream at
// the next directory, or at its end after the last one.
void readTags(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool readImage, bool wholeImage);

// Memory a directory lends the reader for its image: the bytes handed to
// the StripOffsets set accessor then stay valid after the later tags are
// read, and after readTags returns or throws, until the next read into it.
struct ImageBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};
void readTags(
    ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool readImage, bool wholeImage, ImageBuffer& image);

} // namespace ZENTIFDTagEngine
