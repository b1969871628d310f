/*
 * Backs a TIFF directory with plain byte buffers, so a test decides what is written and can
 * inspect what a read delivers. The layout given at construction feeds both the tag list that
 * defineTags builds and the value sizes that listTypeSize looks up. Getters end in getValue, which
 * copies out of the stored buffers; setters end in setValue, which appends to a shared journal and
 * leaves those buffers alone. The image has its own buffer and goes straight to the stream.
 * Reading-only tags must be set before numbers are given for them, because an unlisted tag has
 * size 0.
 */
#include "TestIFDInterface.h"

#include "ZENTTiffTagStream.h"

#include <algorithm>
#include <cstring>

using namespace ZENTTIFFFields;

// Only stores the choices; m_tags is filled later by defineTags. wholeImage has two uses: read
// passes it on to readTags, and setValue uses it to decide how many bytes a strip offsets call
// records.
TestIFDInterface::TestIFDInterface(std::vector<TagAndType> tags, bool readImage, bool wholeImage)
    : m_layout(std::move(tags))
    , m_readImage(readImage)
    , m_wholeImage(wholeImage)
{
}

// The types here also fix how many bytes setNumbers keeps of each number, so changing one changes
// the stored bytes as well as the tag list.
std::vector<TestIFDInterface::TagAndType> TestIFDInterface::greyImageTags()
{
    return {
        { tagNewSubfileType, typeLong },
        { tagImageWidth, typeShort },
        { tagImageLength, typeShort },
        { tagBitsPerSample, typeShort },
        { tagCompression, typeShort },
        { tagPhotometricInterpretation, typeShort },
        { tagStripOffsets, typeLong },
        { tagRowsPerStrip, typeShort },
        { tagStripByteCounts, typeLong },
        { tagXResolution, typeRational },
        { tagYResolution, typeRational },
        { tagResolutionUnit, typeShort },
        { tagDirectoryKind, typeLong },
        { tagSampleLowBits, typeLong },
    };
}

// Width and length are stored as shorts, so they must stay below 65536: 70000 would be kept as
// 4464. The pixel buffer is not compared with them, so the caller passes width × length bytes.
std::unique_ptr<TestIFDInterface> TestIFDInterface::makeGreyImage(
    std::uint32_t width, std::uint32_t length, std::vector<std::uint8_t> pixels, std::uint32_t fileKind)
{
    auto directory = std::make_unique<TestIFDInterface>(greyImageTags());
    directory->init();
    directory->setNumbers(tagNewSubfileType, { 0 });
    directory->setNumbers(tagImageWidth, { width });
    directory->setNumbers(tagImageLength, { length });
    directory->setNumbers(tagBitsPerSample, { 8 });
    directory->setNumbers(tagCompression, { 1 });
    directory->setNumbers(tagPhotometricInterpretation, { 1 });
    // All rows lie in one strip, which is why a single byte count of width × length describes the
    // image.
    directory->setNumbers(tagRowsPerStrip, { length });
    // Widened before multiplying, so the product is formed in 64 bits; setNumbers then keeps the
    // low four bytes, the size of a long.
    directory->setNumbers(tagStripByteCounts, { std::uint64_t(width) * length });
    // A rational is two longs, numerator first. Written low byte first, this number gives 1 and
    // then 1, a resolution of 1/1.
    directory->setNumbers(tagXResolution, { 0x0000000100000001ull });
    directory->setNumbers(tagYResolution, { 0x0000000100000001ull });
    directory->setNumbers(tagResolutionUnit, { 3 });
    directory->setNumbers(tagDirectoryKind, { fileKind });
    // Two longs under one tag, so the stored count is 2 and the buffer holds eight bytes,
    // beginning 10 32 54 76.
    directory->setNumbers(tagSampleLowBits, { 0x76543210, 0xFEDCBA98 });
    directory->setImage(std::move(pixels));
    return directory;
}

// Rebuilds the list from m_layout on each call, so the option can change between calls without
// tags piling up.
void TestIFDInterface::defineTags(bool option)
{
    std::vector<TagAndType> tags = m_layout;
    const std::uint32_t mayDefine = static_cast<std::uint32_t>(m_layout.size() + m_readingOnlyTags.size());
    if (option) {
        tags.insert(tags.end(), m_readingOnlyTags.begin(), m_readingOnlyTags.end());
    }
    // Puts reading-only tags at their place in tag order instead of at the end. Being stable, the
    // sort keeps a layout entry ahead of a reading-only entry with the same number.
    std::stable_sort(tags.begin(), tags.end(), [](const TagAndType& a, const TagAndType& b) { return a.tag < b.tag; });
    m_tags.setSize(mayDefine);
    for (std::uint32_t i = 0; i < tags.size(); ++i) {
        const Item item = itemFor(tags[i]);
        defineTag(m_tags, i, item.tag, item.type, item.getter, item.setter, item.counter);
    }
    // The list was sized for both groups. With 14 layout tags and 2 reading-only ones, a call
    // without the option fills entries 0 to 13 of 16, and the two undefined ones are cut off here.
    if (tags.size() != mayDefine) {
        m_tags.setSize(static_cast<std::uint32_t>(tags.size()));
    }
}

TestIFDInterface::Item TestIFDInterface::itemFor(const TagAndType& listed)
{
    using T = TestIFDInterface;
    Item item;
    item.tag = listed.tag;
    item.type = listed.type;
    // One value is the default count; cases below replace it where the count comes from elsewhere.
    item.counter = &T::getCountOne;
    switch (listed.tag) {
#define GENERIC_TAG(Tag, Name)                                                                                         \
    case Tag:                                                                                                          \
        item.getter = &T::get##Name;                                                                                   \
        item.setter = &T::set##Name;                                                                                   \
        break;
        GENERIC_TAG(tagNewSubfileType, NewSubfileType)
        GENERIC_TAG(tagImageWidth, ImageWidth)
        GENERIC_TAG(tagImageLength, ImageLength)
        GENERIC_TAG(tagCompression, Compression)
        GENERIC_TAG(tagRowsPerStrip, RowsPerStrip)
        GENERIC_TAG(tagStripByteCounts, StripByteCounts)
        GENERIC_TAG(tagXResolution, XResolution)
        GENERIC_TAG(tagYResolution, YResolution)
#undef GENERIC_TAG
    case tagBitsPerSample:
        item.getter = &T::getBitsPerSample;
        item.setter = &T::setBitsPerSample;
        // Unlike the tags above, this count is the one given to setValues, so a test can write
        // several values.
        item.counter = &T::getBitsPerSampleCount;
        break;
    case tagPhotometricInterpretation:
        item.getter = &T::getPhotometricInterpretation;
        item.setter = &T::setPhotometricInterpretation;
        // This counter and the one for the resolution unit are inherited, so the count stored for
        // these tags does not reach the list.
        item.counter = &T::getPhotometricInterpretationCount;
        break;
    case tagResolutionUnit:
        item.getter = &T::getResolutionUnit;
        item.setter = &T::setResolutionUnit;
        item.counter = &T::getResolutionUnitCount;
        break;
    case tagStripOffsets:
        // No getter is assigned, because pixels are written through getStripOffsets and not value
        // by value.
        item.setter = &T::setStripOffsets;
        break;
#define OTHER_TAG(Tag)                                                                                                 \
    case Tag:                                                                                                          \
        item.getter = &T::getTagged<Tag>;                                                                              \
        item.setter = &T::setTagged<Tag>;                                                                              \
        item.counter = &T::countTagged<Tag>;                                                                           \
        break;
        // The tag is a template argument and must be known at compile time, so each further tag
        // needs its own line here; without one it falls to the default case.
        OTHER_TAG(270)
        OTHER_TAG(284)
        OTHER_TAG(300)
        OTHER_TAG(305)
        OTHER_TAG(tagRange)
        OTHER_TAG(tagDirectoryKind)
        OTHER_TAG(65093)
        OTHER_TAG(tagEncoderCalibrationForward)
        OTHER_TAG(tagEncoderCalibrationReverse)
        OTHER_TAG(tagCellValues)
        OTHER_TAG(tagSampleLowBits)
        OTHER_TAG(tagCellGrid)
#undef OTHER_TAG
    default:
        // Tags without accessors: listed, never got or set.
        item.counter = nullptr;
        break;
    }
    return item;
}

// Keeps one entry per tag by replacing an earlier one, which lets find stop at the first match.
// Count and bytes are stored as given, without comparing them.
void TestIFDInterface::setValues(std::uint16_t tag, std::uint32_t count, std::vector<std::uint8_t> bytes)
{
    for (Values& values : m_values) {
        if (values.tag == tag) {
            values.count = count;
            values.bytes = std::move(bytes);
            return;
        }
    }
    m_values.push_back({ tag, count, std::move(bytes) });
}

void TestIFDInterface::setNumbers(std::uint16_t tag, const std::vector<std::uint64_t>& numbers)
{
    const std::uint32_t size = listTypeSize(tag);
    std::vector<std::uint8_t> bytes;
    for (const std::uint64_t number : numbers) {
        for (std::uint32_t i = 0; i < size; ++i) {
            // Low byte first: 0x1234 for a short tag is stored as 34 12, and higher bytes of a
            // larger number are dropped.
            bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        }
    }
    setValues(tag, static_cast<std::uint32_t>(numbers.size()), std::move(bytes));
}

void TestIFDInterface::setText(std::uint16_t tag, const std::string& text)
{
    setValues(tag, static_cast<std::uint32_t>(text.size()), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Searches the layout before the reading-only tags, so the layout's type wins if a tag is in both.
// Returns 0 for a tag in neither.
std::uint32_t TestIFDInterface::listTypeSize(std::uint16_t tag) const
{
    for (const TagAndType& listed : m_layout) {
        if (listed.tag == tag) {
            return getFieldSize(listed.type);
        }
    }
    for (const TagAndType& listed : m_readingOnlyTags) {
        if (listed.tag == tag) {
            return getFieldSize(listed.type);
        }
    }
    return 0;
}

// The pointer goes into m_values and can dangle after the next setValues, so use it at once.
const TestIFDInterface::Values* TestIFDInterface::find(std::uint16_t tag) const
{
    for (const Values& values : m_values) {
        if (values.tag == tag) {
            return &values;
        }
    }
    return nullptr;
}

std::uint32_t TestIFDInterface::countOf(std::uint16_t tag) const
{
    const Values* values = find(tag);
    return values == nullptr ? 0 : values->count;
}

// Leaves the target untouched when the tag has no values or the index lies beyond them, so the
// caller's initial contents remain.
void TestIFDInterface::getValue(std::uint16_t tag, std::uint32_t index, void* value) const
{
    const Values* values = find(tag);
    if (values == nullptr) {
        return;
    }
    // A bulk tag is handed over in one piece whatever the index; the target must have room for the
    // whole buffer.
    if (isBulkTag(tag)) {
        std::memcpy(value, values->bytes.data(), values->bytes.size());
        return;
    }
    const std::size_t size = listTypeSize(tag);
    // With three shorts stored (6 bytes), index 2 needs 6 and is copied from byte 4, while index 3
    // needs 8 and is ignored.
    if ((std::size_t(index) + 1) * size <= values->bytes.size()) {
        std::memcpy(value, values->bytes.data() + index * size, size);
    }
}

void TestIFDInterface::setValue(std::uint16_t tag, std::uint32_t index, const void* value)
{
    if (!m_recording) {
        return;
    }
    const std::uint32_t available = getSetValueBytes();
    std::size_t size = listTypeSize(tag);
    // Here the pointer leads to a whole buffer, whose length only getSetValueBytes tells; the list
    // type's size would record just its first value.
    if (isBulkTag(tag) || (tag == tagStripOffsets && m_wholeImage)) {
        size = available;
    } else if (tag == tagStripOffsets) {
        size = m_bytesPerPixel;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // The bytes are copied, so the journal stays valid after the reader reuses or frees its
    // buffer.
    m_calls->push_back({ tag, index, available, std::vector<std::uint8_t>(bytes, bytes + size) });
}

void TestIFDInterface::getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream)
{
    // Noted even when no image is set, so a test can check the count the writer computed. The
    // bytes written depend on m_image alone, not on this count.
    m_imagePixelCount = pixelCount;
    if (!m_image.empty()) {
        stream.writeBytes(m_image.data(), static_cast<std::uint32_t>(m_image.size()));
    }
}
