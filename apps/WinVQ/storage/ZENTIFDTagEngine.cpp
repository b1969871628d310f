#include "ZENTIFDTagEngine.h"

#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTString.h"
#include "ZENTTIFFFields.h"
#include "ZENTTiffTagStream.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace ZENTTIFFFields;

namespace {

constexpr std::uint64_t largestOffset = 0xFFFFFFFFu;
// Zero bytes kept after every value handed to a set accessor, so that an
// accessor reading its own (wider) type past a narrower stored value stays
// inside the buffer.
constexpr std::uint32_t slackBytes = 8;
constexpr std::uint32_t manyItems = 1000;
constexpr std::uint32_t levelInfo = 7;

// --- writer ---------------------------------------------------------------

// What the first pass learnt of one item that goes into the directory.
struct PlannedEntry {
    std::uint32_t item;
    std::uint16_t tag;
    std::uint32_t type;
    std::uint32_t count;
    std::uint32_t size;
    std::uint64_t length; // value bytes; the image bytes for StripOffsets
    std::uint8_t field[valueFieldBytes];
};

// The image size as the tags before StripOffsets give it.
struct ImageSize {
    std::uint64_t width = 0;
    std::uint64_t length = 0;
    std::uint64_t bitsPerPixel = 0;
    std::uint64_t pixelCount = 0;
    std::uint64_t imageBytes = 0;

    void takeInlineValue(std::uint16_t tag, std::uint64_t value)
    {
        if (tag == tagImageWidth) {
            width = value;
        } else if (tag == tagImageLength) {
            length = value;
            pixelCount = saturatedProduct(width, length);
        } else if (tag == tagBitsPerSample) {
            bitsPerPixel += value;
        }
    }
    void closeInlineTag(std::uint16_t tag)
    {
        if (tag == tagCompression) {
            if (bitsPerPixel == 0) {
                bitsPerPixel = 1;
            }
            const std::uint64_t bits = saturatedProduct(pixelCount, bitsPerPixel);
            imageBytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
        }
    }
    void takeOutOfLineTag(std::uint16_t tag)
    {
        if (tag == tagBitsPerSample) {
            bitsPerPixel = 24;
            imageBytes = saturatedProduct(pixelCount, 3);
        }
    }
};

std::uint64_t loadValue(const std::uint8_t* bytes, std::uint32_t size)
{
    std::uint64_t value = 0;
    for (std::uint32_t i = size; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

PlannedEntry planEntry(ZENTIFDTagAccess& directory, std::uint32_t item, ImageSize& image)
{
    PlannedEntry entry {};
    entry.item = item;
    entry.tag = directory.getTag(item);
    entry.type = directory.getType(item);
    entry.size = getFieldSize(entry.type);
    entry.count = directory.getCount(item);
    entry.length = entry.tag == tagStripOffsets ? image.imageBytes : std::uint64_t(entry.count) * entry.size;
    if (entry.tag == tagStripOffsets) {
        return entry;
    }
    if (entry.length > valueFieldBytes) {
        image.takeOutOfLineTag(entry.tag);
        return entry;
    }
    for (std::uint32_t index = 0; entry.size != 0 && index < entry.count; ++index) {
        // Wide enough for any value, so that an accessor storing a wider
        // type than the list's cannot write past it.
        std::uint8_t holder[slackBytes] = {};
        directory.getValue(item, index, holder);
        std::memcpy(entry.field + index * entry.size, holder, entry.size);
        image.takeInlineValue(entry.tag, loadValue(holder, entry.size));
    }
    image.closeInlineTag(entry.tag);
    return entry;
}

void writeImage(
    ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, std::uint64_t pixelCount, std::uint64_t imageBytes)
{
    if (pixelCount > largestOffset) {
        throw new ZENTExceptionIFDSerialiserFileTooLarge;
    }
    const std::uint32_t before = stream.getPosition();
    directory.getImage(static_cast<std::uint32_t>(pixelCount), stream);
    // The offsets written before the image rely on its size: an image of
    // another size would leave every later offset wrong.
    if (std::uint64_t(stream.getPosition()) - before != imageBytes) {
        throw new ZENTExceptionIFDSerialiserImageSizeMismatch;
    }
}

void writeValues(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, const PlannedEntry& entry,
    std::vector<std::uint8_t>& buffer)
{
    const std::size_t bytes = static_cast<std::size_t>(entry.length);
    buffer.assign(bytes + slackBytes, 0);
    if (isBulkTag(entry.tag)) {
        directory.getValue(entry.item, 0, buffer.data());
    } else {
        for (std::uint32_t index = 0; index < entry.count; ++index) {
            directory.getValue(entry.item, index, buffer.data() + std::size_t(index) * entry.size);
        }
    }
    stream.writeBytes(buffer.data(), static_cast<std::uint32_t>(bytes));
}

// --- reader ---------------------------------------------------------------

// The image size as the reader's bookkeeping takes it: width and length
// from the whole value field, one byte per pixel for a single
// BitsPerSample value and three for several.
struct ReadImageSize {
    std::uint64_t width = 0;
    std::uint64_t length = 0;
    std::uint64_t bytesPerPixel = 0;
    std::uint64_t pixelCount = 0;
};

class DirectoryReader {
public:
    DirectoryReader(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool readImage, bool wholeImage,
        ZENTIFDTagEngine::ImageBuffer* image)
        : m_stream(stream)
        , m_directory(directory)
        , m_readImage(readImage)
        , m_wholeImage(wholeImage)
        , m_itemCount(directory.getItemCount())
        , m_streamLength(stream.getLength())
        , m_imageBuffer(image != nullptr ? *image : m_values)
    {
    }

    void run()
    {
        const std::uint32_t start = m_stream.getPosition();
        const std::uint16_t entryCount = m_stream.readShort();
        // The entries and the next-directory offset, in one read.
        const std::uint64_t directoryBytes = std::uint64_t(entryBytes) * entryCount + 4;
        checkWithin(m_stream, m_streamLength, std::uint64_t(start) + 2, directoryBytes);
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(directoryBytes));
        m_stream.read(entries.data(), static_cast<std::uint32_t>(directoryBytes));
        for (std::uint32_t e = 0; e < entryCount; ++e) {
            readEntry(entries.data() + std::size_t(e) * entryBytes);
        }
        const std::uint32_t next = loadLong(entries.data() + std::size_t(entryCount) * entryBytes);
        m_stream.seek(next == 0 ? m_streamLength : next, 0);
    }

private:
    // The list item for tag, searched from the item after the last match;
    // false when the list has none there.
    bool match(std::uint16_t tag, std::uint32_t& item)
    {
        std::uint32_t candidate = m_nextItem;
        while (candidate < m_itemCount && m_directory.getTag(candidate) < tag) {
            ++candidate;
        }
        if (candidate >= m_itemCount || m_directory.getTag(candidate) != tag) {
            return false;
        }
        item = candidate;
        m_nextItem = candidate + 1;
        return true;
    }

    // Reads bytes from offset into the shared buffer (or into into),
    // followed by zeros; nothing is read, and the offset not looked at, for
    // no bytes.
    std::uint8_t* readAt(std::uint64_t offset, std::uint64_t bytes) { return readAt(offset, bytes, m_values); }
    std::uint8_t* readAt(std::uint64_t offset, std::uint64_t bytes, ZENTIFDTagEngine::ImageBuffer& into)
    {
        if (bytes != 0) {
            checkWithin(m_stream, m_streamLength, offset, bytes);
        }
        const std::size_t size = static_cast<std::size_t>(bytes);
        if (into.size < size + slackBytes) {
            // Not zeroed first: the read fills it (an image strip is most
            // of a directory's bytes, and zeroing it cost a pass of its own).
            into.bytes.reset(new std::uint8_t[size + slackBytes]);
            into.size = size + slackBytes;
        }
        std::uint8_t* buffer = into.bytes.get();
        std::memset(buffer + size, 0, slackBytes);
        if (size != 0) {
            m_stream.seek(static_cast<std::int64_t>(offset), 0);
            const std::uint32_t got = m_stream.readBytes(buffer, static_cast<std::uint32_t>(size));
            if (got < size) {
                std::memset(buffer + got, 0, size - got);
            }
        }
        return buffer;
    }

    void setEach(std::uint32_t item, const std::uint8_t* values, std::uint32_t count, std::uint32_t size)
    {
        const std::uint64_t bytes = std::uint64_t(count) * size;
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint64_t at = std::uint64_t(index) * size;
            m_directory.setValue(item, index, values + at, static_cast<std::uint32_t>(bytes - at));
        }
    }

    void handImage(std::uint32_t item, std::uint32_t offset)
    {
        const std::uint64_t bytes = saturatedProduct(m_image.pixelCount, m_image.bytesPerPixel);
        if (bytes == 0) {
            return; // no image to hand over
        }
        const std::uint8_t* pixels = readAt(offset, bytes, m_imageBuffer);
        if (m_wholeImage) {
            m_directory.setValue(item, 0, pixels, static_cast<std::uint32_t>(bytes));
            return;
        }
        const std::uint64_t step = m_image.bytesPerPixel;
        for (std::uint64_t pixel = 0; pixel < m_image.pixelCount; ++pixel) {
            m_directory.setValue(item, static_cast<std::uint32_t>(pixel), pixels + pixel * step,
                static_cast<std::uint32_t>(bytes - pixel * step));
        }
    }

    void readEntry(const std::uint8_t* entry)
    {
        const std::uint16_t tag = loadShort(entry);
        const std::uint32_t type = loadShort(entry + 2);
        const std::uint32_t count = loadLong(entry + 4);
        const std::uint32_t size = getFieldSize(type);
        std::uint32_t item = 0;
        // A type without a size cannot be read: the entry is passed over.
        if (size == 0 || !match(tag, item)) {
            return;
        }
        const std::uint64_t length = std::uint64_t(count) * size;
        if (length <= valueFieldBytes) {
            readInlineEntry(item, tag, type, count, size, entry + 8);
        } else {
            readOutOfLineEntry(item, tag, count, size, loadLong(entry + 8));
        }
    }

    void readInlineEntry(std::uint32_t item, std::uint16_t tag, std::uint32_t type, std::uint32_t count,
        std::uint32_t size, const std::uint8_t* field)
    {
        std::uint8_t value[valueFieldBytes + slackBytes] = {};
        std::memcpy(value, field, valueFieldBytes);
        const std::uint32_t fieldValue = loadLong(field);
        if (tag == tagStripOffsets) {
            if (m_readImage) {
                handImage(item, fieldValue);
            }
        } else if (tag == tagSampleLowBits) {
            const std::uint64_t bytes = m_image.pixelCount / 2;
            const std::uint8_t* buffer = readAt(fieldValue, bytes);
            m_directory.setValue(item, 0, buffer, static_cast<std::uint32_t>(bytes));
        } else if ((tag == tagEncoderCalibrationForward || tag == tagEncoderCalibrationReverse) && type == typeSLong) {
            // Older files hold these as integers; the accessors take floats.
            for (std::uint32_t index = 0; index < count; ++index) {
                std::uint8_t converted[4 + slackBytes] = {};
                const float number = static_cast<float>(static_cast<std::int32_t>(loadLong(value + index * size)));
                std::memcpy(converted, &number, sizeof number);
                m_directory.setValue(item, index, converted, 4);
            }
        } else {
            setEach(item, value, count, size);
        }
        if (tag == tagImageWidth) {
            m_image.width = fieldValue;
        } else if (tag == tagImageLength) {
            m_image.length = fieldValue;
        } else if (tag == tagBitsPerSample) {
            m_image.bytesPerPixel = 1;
        } else if (tag == tagCompression) {
            m_image.pixelCount = saturatedProduct(m_image.width, m_image.length);
        }
    }

    void readOutOfLineEntry(
        std::uint32_t item, std::uint16_t tag, std::uint32_t count, std::uint32_t size, std::uint32_t offset)
    {
        const std::uint64_t length = std::uint64_t(count) * size;
        if (isBulkTag(tag)) {
            const std::uint8_t* values = readAt(offset, length);
            m_directory.setValue(item, 0, values, static_cast<std::uint32_t>(length));
        } else if (tag == tagStripOffsets) {
            if (m_readImage) {
                // The strips are taken to lie back to back from the first.
                handImage(item, loadLong(readAt(offset, 4)));
            }
        } else {
            if (count > manyItems) {
                ZENTString text;
                text.format(u"Tag number %d has %d items\n", tag, count);
                ZENTLogEntryHook::write(levelInfo, text.getWideString());
            }
            setEach(item, readAt(offset, length), count, size);
        }
        if (tag == tagBitsPerSample) {
            m_image.bytesPerPixel = 3;
        }
    }

    ZENTTiffTagStream& m_stream;
    ZENTIFDTagAccess& m_directory;
    const bool m_readImage;
    const bool m_wholeImage;
    const std::uint32_t m_itemCount;
    const std::uint32_t m_streamLength;
    std::uint32_t m_nextItem = 0;
    ReadImageSize m_image;
    ZENTIFDTagEngine::ImageBuffer m_values;
    ZENTIFDTagEngine::ImageBuffer& m_imageBuffer; // m_values or the directory's
};

} // namespace

namespace ZENTIFDTagEngine {

void writeTags(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool isLast, std::uint16_t tagFilter)
{
    // First pass: counts, value lengths and the values held in the entries,
    // calling the accessors in list order; the image size is known by the
    // time StripOffsets is reached.
    const std::uint32_t itemCount = directory.getItemCount();
    ImageSize image;
    std::vector<PlannedEntry> planned;
    planned.reserve(itemCount);
    for (std::uint32_t item = 0; item < itemCount; ++item) {
        PlannedEntry entry = planEntry(directory, item, image);
        if (tagFilter == 0 || entry.tag == tagFilter) {
            planned.push_back(entry);
        }
    }
    if (planned.size() > 0xFFFFu) {
        throw new ZENTExceptionIFDSerialiserFileTooLarge;
    }

    // The entries, with the data area laid out after the next-directory
    // offset in entry order.
    const std::uint32_t entryCount = static_cast<std::uint32_t>(planned.size());
    std::uint64_t freeOffset = std::uint64_t(stream.getPosition()) + 6 + std::uint64_t(entryBytes) * entryCount;
    std::vector<std::uint8_t> entries(std::size_t(entryCount) * entryBytes);
    for (std::uint32_t e = 0; e < entryCount; ++e) {
        const PlannedEntry& entry = planned[e];
        std::uint8_t* out = entries.data() + std::size_t(e) * entryBytes;
        storeShort(out, entry.tag);
        storeShort(out + 2, static_cast<std::uint16_t>(entry.type));
        storeLong(out + 4, entry.count);
        if (entry.tag != tagStripOffsets && entry.length <= valueFieldBytes) {
            std::memcpy(out + 8, entry.field, valueFieldBytes);
            continue;
        }
        if (freeOffset > largestOffset) {
            throw new ZENTExceptionIFDSerialiserFileTooLarge;
        }
        storeLong(out + 8, static_cast<std::uint32_t>(freeOffset));
        freeOffset += entry.length;
    }
    if (freeOffset > largestOffset) {
        throw new ZENTExceptionIFDSerialiserFileTooLarge;
    }
    stream.writeShort(static_cast<std::uint16_t>(entryCount));
    if (entryCount != 0) {
        stream.write(entries.data(), static_cast<std::uint32_t>(entries.size()));
    }
    stream.writeLong(isLast ? 0 : static_cast<std::uint32_t>(freeOffset));

    // Second pass: the data area.
    std::vector<std::uint8_t> buffer;
    for (const PlannedEntry& entry : planned) {
        if (entry.tag == tagStripOffsets) {
            writeImage(stream, directory, image.pixelCount, entry.length);
        } else if (entry.length > valueFieldBytes) {
            writeValues(stream, directory, entry, buffer);
        }
    }
}

void readTags(ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool readImage, bool wholeImage)
{
    DirectoryReader(stream, directory, readImage, wholeImage, nullptr).run();
}

void readTags(
    ZENTTiffTagStream& stream, ZENTIFDTagAccess& directory, bool readImage, bool wholeImage, ImageBuffer& image)
{
    DirectoryReader(stream, directory, readImage, wholeImage, &image).run();
}

} // namespace ZENTIFDTagEngine
