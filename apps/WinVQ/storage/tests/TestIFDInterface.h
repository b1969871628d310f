#pragma once

// A directory class for tests of the generic writer and reader, standing in
// for the program's directory classes: its tag list is chosen at
// construction (tag numbers and field types, ascending), the getters give
// values set beforehand, getStripOffsets writes a given image, and every set
// call of a read is recorded with the bytes it was handed.
//
// The generic tags (254 to 296) go through the generic accessors; a few
// other tags (listed in TestIFDInterface.cpp) through accessors of this
// class. The default layout is the 14 tags of an 8-bit grey image
// (greyImageTags).

#include "ZENTGenericIFDInterface.h"
#include "ZENTTIFFFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestIFDInterface : public ZENTGenericIFDInterface<TestIFDInterface> {
public:
    struct TagAndType {
        std::uint16_t tag;
        std::uint32_t type;
    };
    // One set call: the tag, the index, what getSetValueBytes said, and the
    // bytes recorded from the value pointer (the list type's size; the whole
    // buffer for bulk tags and a whole image; the pixel's bytes for an image
    // set pixel by pixel).
    struct SetCall {
        std::uint16_t tag;
        std::uint32_t index;
        std::uint32_t available;
        std::vector<std::uint8_t> bytes;
    };
    using Calls = std::vector<SetCall>;

    explicit TestIFDInterface(std::vector<TagAndType> tags, bool readImage = true, bool wholeImage = true);

    // The 14 tags of an 8-bit grey image with the directory-kind tag.
    static std::vector<TagAndType> greyImageTags();
    // A grey image directory of that layout, ready to write (init run).
    static std::unique_ptr<TestIFDInterface> makeGreyImage(
        std::uint32_t width, std::uint32_t length, std::vector<std::uint8_t> pixels, std::uint32_t fileKind);

    // Tags the list holds only with the tag option set (tags accepted on
    // reading but no longer written).
    void setReadingOnlyTags(std::vector<TagAndType> tags) { m_readingOnlyTags = std::move(tags); }

    // What the getters give: count values in bytes (count × the field size
    // of the list's type; for bulk tags the whole buffer).
    void setValues(std::uint16_t tag, std::uint32_t count, std::vector<std::uint8_t> bytes);
    // Numbers of the list type's size, little-endian.
    void setNumbers(std::uint16_t tag, const std::vector<std::uint64_t>& numbers);
    // Characters, one a value (no terminating zero unless given).
    void setText(std::uint16_t tag, const std::string& text);
    // What getStripOffsets writes.
    void setImage(std::vector<std::uint8_t> pixels) { m_image = std::move(pixels); }
    std::uint32_t getImagePixelCount() const { return m_imagePixelCount; }

    // Set calls of reads go here (shared, so that they outlive the
    // interface the container deletes). Recording can be turned off.
    std::shared_ptr<Calls> getCalls() const { return m_calls; }
    void setRecording(bool recording) { m_recording = recording; }
    void setBytesPerPixel(std::uint32_t bytes) { m_bytesPerPixel = bytes; }

    // Tag list
    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tags; }

    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        writeTags(stream, *this, isLast, tagFilter);
    }
    void read(ZENTTiffTagStream& stream) override { readTags(stream, *this, m_readImage, m_wholeImage); }

#define TEST_IFD_ACCESSORS(Name, Tag)                                                                                  \
    void get##Name(std::uint32_t index, void* value) override                                                          \
    {                                                                                                                  \
        getValue(Tag, index, value);                                                                                   \
    }                                                                                                                  \
    void set##Name(std::uint32_t index, const void* value) override                                                    \
    {                                                                                                                  \
        setValue(Tag, index, value);                                                                                   \
    }
    TEST_IFD_ACCESSORS(NewSubfileType, ZENTTIFFFields::tagNewSubfileType)
    TEST_IFD_ACCESSORS(ImageWidth, ZENTTIFFFields::tagImageWidth)
    TEST_IFD_ACCESSORS(ImageLength, ZENTTIFFFields::tagImageLength)
    TEST_IFD_ACCESSORS(BitsPerSample, ZENTTIFFFields::tagBitsPerSample)
    TEST_IFD_ACCESSORS(Compression, ZENTTIFFFields::tagCompression)
    TEST_IFD_ACCESSORS(PhotometricInterpretation, ZENTTIFFFields::tagPhotometricInterpretation)
    TEST_IFD_ACCESSORS(RowsPerStrip, ZENTTIFFFields::tagRowsPerStrip)
    TEST_IFD_ACCESSORS(StripByteCounts, ZENTTIFFFields::tagStripByteCounts)
    TEST_IFD_ACCESSORS(XResolution, ZENTTIFFFields::tagXResolution)
    TEST_IFD_ACCESSORS(YResolution, ZENTTIFFFields::tagYResolution)
    TEST_IFD_ACCESSORS(ResolutionUnit, ZENTTIFFFields::tagResolutionUnit)
#undef TEST_IFD_ACCESSORS
    void getBitsPerSampleCount(std::uint32_t* count) override
    {
        *count = countOf(ZENTTIFFFields::tagBitsPerSample);
    }
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;
    void setStripOffsets(std::uint32_t index, const void* value) override
    {
        setValue(ZENTTIFFFields::tagStripOffsets, index, value);
    }

    // Accessors of the other tags the class supports.
    template <std::uint16_t Tag> void getTagged(std::uint32_t index, void* value)
    {
        getValue(Tag, index, value);
    }
    template <std::uint16_t Tag> void setTagged(std::uint32_t index, const void* value)
    {
        setValue(Tag, index, value);
    }
    template <std::uint16_t Tag> void countTagged(std::uint32_t* count)
    {
        *count = countOf(Tag);
    }

private:
    struct Values {
        std::uint16_t tag;
        std::uint32_t count;
        std::vector<std::uint8_t> bytes;
    };

    Item itemFor(const TagAndType& listed);
    std::uint32_t listTypeSize(std::uint16_t tag) const;
    const Values* find(std::uint16_t tag) const;
    std::uint32_t countOf(std::uint16_t tag) const;
    void getValue(std::uint16_t tag, std::uint32_t index, void* value) const;
    void setValue(std::uint16_t tag, std::uint32_t index, const void* value);

    std::vector<TagAndType> m_layout;
    std::vector<TagAndType> m_readingOnlyTags;
    TagList m_tags;
    std::vector<Values> m_values;
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_imagePixelCount = 0;
    bool m_readImage;
    bool m_wholeImage;
    bool m_recording = true;
    std::uint32_t m_bytesPerPixel = 1;
    std::shared_ptr<Calls> m_calls = std::make_shared<Calls>();
};
