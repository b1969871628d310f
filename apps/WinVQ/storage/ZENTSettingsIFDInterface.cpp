/*
 * Builds the list of tags that drives both writing and reading of a settings directory. A constant
 * table pairs each tag with its field type, selector and accessors, and defineTags copies the rows
 * that the content flags select, so the flags must be set first. Before a write, leaveOutEmptyTags
 * asks the counters of that same list and shortens it in place, so by then the values must be
 * ready to be counted.
 */
#include "ZENTSettingsIFDInterface.h"

#include <iterator>

using namespace ZENTTIFFFields;

namespace {

using T = ZENTSettingsIFDInterface;
using Item = ZENTTIFFTagListItemTemplate<T>;

// The selector is a mask of content flags, with 0 meaning no condition. The getter may be null, as
// it is for the strip offsets.
struct Row {
    std::uint16_t tag;
    std::uint32_t type;
    std::uint32_t selector;
    Item::Getter getter;
    Item::Setter setter;
    Item::Counter counter;
};

// The Count word of a private row is pasted onto this prefix, so a new word needs a macro here as
// well as an accessor. Own builds the name from the row: ColourMapSchemeNames gives
// getColourMapSchemeNamesCount.
#define ZENT_SETTINGS_IFD_COUNTER_One(Name) &T::getCountOne
#define ZENT_SETTINGS_IFD_COUNTER_Two(Name) &T::getCountTwo
#define ZENT_SETTINGS_IFD_COUNTER_Three(Name) &T::getCountThree
#define ZENT_SETTINGS_IFD_COUNTER_Four(Name) &T::getCountFour
#define ZENT_SETTINGS_IFD_COUNTER_Five(Name) &T::getCountFive
#define ZENT_SETTINGS_IFD_COUNTER_Eight(Name) &T::getCountEight
#define ZENT_SETTINGS_IFD_COUNTER_Sixteen(Name) &T::getCountSixteen
#define ZENT_SETTINGS_IFD_COUNTER_ThirtyTwo(Name) &T::getCountThirtyTwo
#define ZENT_SETTINGS_IFD_COUNTER_OneHundredTwentyEight(Name) &T::getCountOneHundredTwentyEight
#define ZENT_SETTINGS_IFD_COUNTER_OneThousandTwentyFour(Name) &T::getCountOneThousandTwentyFour
#define ZENT_SETTINGS_IFD_COUNTER_TScanSets(Name) &T::getCountTScanSets
#define ZENT_SETTINGS_IFD_COUNTER_Own(Name) &T::get##Name##Count
#define ZENT_SETTINGS_IFD_ROW(Tag, Name, Type, Selector, Count, Declares)                                              \
    { Tag, Type, ZENTSettingsIFDSelector::Selector, &T::get##Name, &T::set##Name,                                      \
        ZENT_SETTINGS_IFD_COUNTER_##Count(Name) },

// The whole table in list order.
constexpr Row rows[]
    = { { tagNewSubfileType, typeLong, 0, &T::getNewSubfileType, &T::setNewSubfileType, &T::getCountOne },
          { tagImageWidth, typeShort, 0, &T::getImageWidth, &T::setImageWidth, &T::getCountOne },
          { tagImageLength, typeShort, 0, &T::getImageLength, &T::setImageLength, &T::getCountOne },
          { tagBitsPerSample, typeShort, 0, &T::getBitsPerSample, &T::setBitsPerSample, &T::getBitsPerSampleCount },
          { tagCompression, typeShort, 0, &T::getCompression, &T::setCompression, &T::getCountOne },
          { tagPhotometricInterpretation, typeShort, 0, &T::getPhotometricInterpretation,
              &T::setPhotometricInterpretation, &T::getPhotometricInterpretationCount },
          { 272, typeASCII, 0, &T::getModel, &T::setModel, &T::getModelCount },
          // The picture is written by getStripOffsets; the item needs no getter.
          { tagStripOffsets, typeLong, 0, nullptr, &T::setStripOffsets, &T::getCountOne },
          { 277, typeShort, 0, &T::getSamplesPerPixel, &T::setSamplesPerPixel, &T::getCountOne },
          { tagRowsPerStrip, typeShort, 0, &T::getRowsPerStrip, &T::setRowsPerStrip, &T::getCountOne },
          { tagStripByteCounts, typeLong, 0, &T::getStripByteCounts, &T::setStripByteCounts, &T::getCountOne },
          { tagXResolution, typeRational, 0, &T::getXResolution, &T::setXResolution, &T::getCountOne },
          { tagYResolution, typeRational, 0, &T::getYResolution, &T::setYResolution, &T::getCountOne },
          { tagPlanarConfiguration, typeShort, 0, &T::getPlanarConfiguration, &T::setPlanarConfiguration,
              &T::getPlanarConfigurationCount },
          { tagResolutionUnit, typeShort, 0, &T::getResolutionUnit, &T::setResolutionUnit, &T::getResolutionUnitCount },
          ZENT_SETTINGS_IFD_PRIVATE_ROWS(ZENT_SETTINGS_IFD_ROW) };

#undef ZENT_SETTINGS_IFD_ROW

// defineTags sizes the list to maximumTagCount and then fills it by index, so a longer table would
// run past its end.
static_assert(std::size(rows) <= ZENTSettingsIFDInterface::maximumTagCount);

constexpr bool isAscending()
{
    for (std::size_t i = 1; i < std::size(rows); ++i) {
        // Equal neighbours pass, since 65264 and 65269 each have two rows.
        if (rows[i].tag < rows[i - 1].tag) {
            return false;
        }
    }
    return true;
}

} // namespace

void ZENTSettingsIFDInterface::defineTags(bool)
{
    static_assert(isAscending(), "the reader matches entries by walking the list forward");
    m_tagList.setSize(maximumTagCount);
    std::uint32_t defined = 0;
    for (const Row& row : rows) {
        // With flags 0x2B8, a scan row (0x027) shares bit 0x020 and is kept, while a tScanData row
        // (0x004) shares none and is skipped. The value always is 0 and would fail the mask test,
        // hence its own check.
        if (row.selector != ZENTSettingsIFDSelector::always && (row.selector & m_contentFlags) == 0) {
            continue;
        }
        defineTag(m_tagList, defined++, row.tag, row.type, row.getter, row.setter, row.counter);
    }
    m_tagList.setSize(defined);
}

void ZENTSettingsIFDInterface::leaveOutEmptyTags()
{
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < m_tagList.getSize(); ++i) {
        // A copy is safe to move down: kept never exceeds i, so no entry is overwritten before it
        // is read, and the order stays ascending.
        const Item item = m_tagList[i];
        // Stays 1 for the strip offsets and for items without a counter, which are therefore kept
        // unasked.
        std::uint32_t count = 1;
        if (item.tag != tagStripOffsets && item.counter != nullptr) {
            (this->*item.counter)(&count);
        }
        if (count != 0) {
            m_tagList[kept++] = item;
        }
    }
    m_tagList.setSize(kept);
}
