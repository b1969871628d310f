#pragma once

// The directory interface of a directory class T (CRTP: T derives from
// ZENTGenericIFDInterface<T>, which derives from this): a ZENTIFDSerialiser
// whose init builds T's tag list, with the generic writer and reader that
// turn the list into a directory and a directory back into set calls.
//
// T implements write as writeTags(stream, *this, isLast, tagFilter) and
// read as readTags(stream, *this, readImage, wholeImage) with its own
// flags. The byte layout and the guards against lying files live in
// ZENTIFDTagEngine, once for every T.
//
// An interface is made for one directory and used once, on one thread:
// created by the factory, setTagOption (reading), init, write or read,
// deleted by the container. init may run again to rebuild the list.

#include "ZENTIFDSerialiser.h"
#include "ZENTIFDTagEngine.h"
#include "ZENTIFDTagInterface.h"
#include "ZENTTIFFFields.h"

#include <cstdint>

template <typename T> class ZENTIFDSerialiserInterface : public ZENTIFDSerialiser, public ZENTIFDTagInterface<T> {
public:
    using typename ZENTIFDTagInterface<T>::Item;
    using typename ZENTIFDTagInterface<T>::TagList;

    void init() override
    {
        ZENTIFDSerialiser::init();
        this->rebuildTagList();
    }

    // The size of one value of a field type (0 for none).
    static std::uint32_t getFieldSize(std::uint32_t type) { return ZENTTIFFFields::getFieldSize(type); }

    // Fills item index of the list. Throws ZENTExceptionSequenceInvalidIndex
    // for an index beyond the list.
    static void defineTag(TagList& list, std::uint32_t index, std::uint16_t tag, std::uint32_t type,
        typename Item::Getter getter, typename Item::Setter setter, typename Item::Counter counter)
    {
        Item& item = list[index];
        item.tag = tag;
        item.type = type;
        item.setter = setter;
        item.getter = getter;
        item.counter = counter;
    }

    void writeTags(ZENTTiffTagStream& stream, T& directory, bool isLast, std::uint16_t tagFilter)
    {
        Access access(directory, *this);
        ZENTIFDTagEngine::writeTags(stream, access, isLast, tagFilter);
    }

    void readTags(ZENTTiffTagStream& stream, T& directory, bool readImage, bool wholeImage)
    {
        Access access(directory, *this);
        ZENTIFDTagEngine::readTags(stream, access, readImage, wholeImage);
    }
    // As readTags, the image read into memory the directory keeps.
    void readTags(
        ZENTTiffTagStream& stream, T& directory, bool readImage, bool wholeImage, ZENTIFDTagEngine::ImageBuffer& image)
    {
        Access access(directory, *this);
        ZENTIFDTagEngine::readTags(stream, access, readImage, wholeImage, image);
    }

    // While a set accessor runs: how many bytes of the file's data start at
    // its value pointer (the value and those after it; the whole buffer for
    // bulk tags and whole images). Accessors that size something from their
    // own state check it against this before they copy.
    std::uint32_t getSetValueBytes() const { return m_setValueBytes; }

private:
    class Access final : public ZENTIFDTagAccess {
    public:
        Access(T& directory, ZENTIFDSerialiserInterface& self)
            : m_directory(directory)
            , m_list(directory.getTagList())
            , m_self(self)
        {
        }

        std::uint32_t getItemCount() override { return m_list.getSize(); }
        std::uint16_t getTag(std::uint32_t item) override { return m_list[item].tag; }
        std::uint32_t getType(std::uint32_t item) override { return m_list[item].type; }
        std::uint32_t getCount(std::uint32_t item) override
        {
            std::uint32_t count = 0;
            if (const auto counter = m_list[item].counter) {
                (m_directory.*counter)(&count);
            }
            return count;
        }
        void getValue(std::uint32_t item, std::uint32_t index, void* value) override
        {
            if (const auto getter = m_list[item].getter) {
                (m_directory.*getter)(index, value);
            }
        }
        void setValue(std::uint32_t item, std::uint32_t index, const void* value, std::uint32_t bytes) override
        {
            if (const auto setter = m_list[item].setter) {
                m_self.m_setValueBytes = bytes;
                (m_directory.*setter)(index, value);
                m_self.m_setValueBytes = 0;
            }
        }
        void getImage(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override
        {
            m_directory.getStripOffsets(pixelCount, stream);
        }

    private:
        T& m_directory;
        TagList& m_list;
        ZENTIFDSerialiserInterface& m_self;
    };

    std::uint32_t m_setValueBytes = 0;
};
