/*
 * Collects directory entries and one strip, then lays them out as a complete file on request. The
 * picture function gives a valid starting set, set and remove alter it, and bytes writes the
 * header, the directory, the values too big for their entries and last the strip. Nothing checks
 * the entries against each other or against the strip, so a test can make them disagree. Since
 * bytes changes no member, it can be called again after further edits.
 */
#pragma once

// A one-directory little-endian TIFF picture built entry by entry, for the
// readers of third-party pictures: the tests choose the tags, their types
// and values, and the strip's bytes. StripOffsets is filled in with where
// the strip lands.

#include "ZENTTIFFFields.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class PictureTiff {
public:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::vector<std::uint32_t> values;
    };

    // An uncompressed chunky picture of 8-bit samples: RGB for three samples
    // a pixel, BlackIsZero grey for one.
    static PictureTiff picture(
        std::uint32_t width, std::uint32_t length, std::uint32_t samples, std::vector<std::uint8_t> strip)
    {
        using namespace ZENTTIFFFields;
        PictureTiff tiff;
        tiff.m_strip = std::move(strip);
        tiff.set(tagImageWidth, typeShort, { width });
        tiff.set(tagImageLength, typeShort, { length });
        tiff.set(tagBitsPerSample, typeShort, std::vector<std::uint32_t>(samples, 8));
        tiff.set(tagCompression, typeShort, { 1 });
        tiff.set(tagPhotometricInterpretation, typeShort, { samples == 3 ? 2u : 1u });
        tiff.set(tagStripOffsets, typeLong, { 0 });
        tiff.set(277, typeShort, { samples });
        tiff.set(tagRowsPerStrip, typeShort, { length });
        // The size comes from the member because the strip parameter has already been moved from.
        tiff.set(tagStripByteCounts, typeLong, { std::uint32_t(tiff.m_strip.size()) });
        tiff.set(tagPlanarConfiguration, typeShort, { 1 });
        return tiff;
    }

    // Adds or replaces the tag's entry.
    PictureTiff& set(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> values)
    {
        // Removing first keeps one entry per tag, and the sort keeps the ascending tag order TIFF
        // requires of a directory.
        remove(tag);
        m_entries.push_back({ tag, type, std::move(values) });
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        return *this;
    }
    PictureTiff& remove(std::uint16_t tag)
    {
        std::erase_if(m_entries, [tag](const Entry& e) { return e.tag == tag; });
        return *this;
    }

    std::vector<std::uint8_t> bytes() const
    {
        using namespace ZENTTIFFFields;
        std::vector<std::uint8_t> out(fileHeader, fileHeader + headerBytes);
        const std::size_t directory = out.size();
        // The directory takes a 2-byte count, the entries and a 4-byte offset of the next
        // directory, left zero to end the chain. The zero fill also pads values shorter than their
        // field.
        out.resize(directory + 2 + entryBytes * m_entries.size() + 4, 0);
        storeShort(&out[directory], static_cast<std::uint16_t>(m_entries.size()));
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            const Entry& entry = m_entries[e];
            const std::uint32_t size = getFieldSize(entry.type);
            std::vector<std::uint8_t> values(entry.values.size() * size);
            for (std::size_t i = 0; i < entry.values.size(); ++i) {
                // Low byte first, so a short 0x0102 becomes 02 01. The limit of 4 keeps the shift
                // below 32 bits; wider types keep zeros in their remaining bytes.
                for (std::uint32_t k = 0; k < size && k < 4; ++k) {
                    values[i * size + k] = static_cast<std::uint8_t>(entry.values[i] >> (8 * k));
                }
            }
            std::uint8_t* field = &out[directory + 2 + entryBytes * e];
            storeShort(field, entry.tag);
            storeShort(field + 2, entry.type);
            storeLong(field + 4, static_cast<std::uint32_t>(entry.values.size()));
            // Values set for this tag are ignored, though their number has gone into the count
            // above.
            if (entry.tag == tagStripOffsets) {
                continue; // filled in below
            }
            if (values.size() <= valueFieldBytes) {
                std::copy(values.begin(), values.end(), field + 8);
            } else {
                // The offset must be stored before the insert, which may reallocate out and leave
                // field dangling. For an RGB picture the ten entries end at 8 + 2 + 120 + 4 = 134,
                // so the three BitsPerSample shorts, 6 bytes, go to offset 134.
                storeLong(field + 8, static_cast<std::uint32_t>(out.size()));
                out.insert(out.end(), values.begin(), values.end());
                field = nullptr;
            }
        }
        // Known only once all the outside values are placed: 140 for that RGB picture, 134 for a
        // grey one, whose single BitsPerSample fits in its entry. Without a StripOffsets entry the
        // strip is still appended, but nothing points to it.
        const std::uint32_t stripAt = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), m_strip.begin(), m_strip.end());
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            if (m_entries[e].tag == tagStripOffsets) {
                storeLong(&out[directory + 2 + entryBytes * e + 8], stripAt);
            }
        }
        return out;
    }

private:
    std::vector<Entry> m_entries;
    std::vector<std::uint8_t> m_strip;
};
