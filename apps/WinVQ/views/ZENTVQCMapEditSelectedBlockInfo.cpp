/*
 * Keeps track of which colour map is edited and which of its colours is selected, and presents the
 * map's blocks as one flat list of selectable colours. Selecting a map resets the selection and
 * rebuilds that list from the library's data; three parallel sequences then translate an entry
 * number into a block, a start or end side and a text. In the other direction, a block and side
 * are searched in the list and the entry found is suggested as a setting, so the list must match
 * the map before a block is selected. A dialog is optional: without one the lists and limits are
 * still updated, but no dial is refreshed.
 */
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTINIFile.h"
#include "ZENTSequence.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

using ZENTVQCMapEditSettingIndex::blockSelector;
using ZENTVQCMapEditSettingIndex::blockSelectorMaximum;
using ZENTVQCMapEditSettingIndex::mapIndex;
using ZENTVQCMapEditSettingIndex::mapIndexMaximum;

namespace {

// The dialog's text dial bound to the setting, of either kind; null when
// the dialog has none.
template <typename Dial> Dial* findDial(const ZENTVQControlDialog& dialog, std::int32_t settingIndex)
{
    // A suggester of another class gives null too, which lets showStrings try one kind of dial
    // after the other.
    return dynamic_cast<Dial*>(dialog.findSuggester(settingIndex));
}

// Hands the strings to the dialog's text dial of the setting and lets it
// show its limits and value again; false when the dialog has no such dial.
bool showStrings(const ZENTVQControlDialog& dialog, std::int32_t settingIndex, const ZENTSequence<ZENTString>& strings)
{
    if (auto* arrows = findDial<ZENTVQTextDialArrowsSuggester>(dialog, settingIndex)) {
        arrows->setStrings(strings);
        arrows->refreshRange();
        arrows->refreshValue();
        return true;
    }
    if (auto* dial = findDial<ZENTVQTextDialSuggester>(dialog, settingIndex)) {
        dial->setStrings(strings);
        dial->refreshRange();
        dial->refreshValue();
        return true;
    }
    return false;
}

} // namespace

ZENTVQCMapEditSelectedBlockInfo::ZENTVQCMapEditSelectedBlockInfo()
    : ZENTVQCMapEditSelectedBlockInfo(getProgrammableColourLUTFactory())
{
}

// The library pointer is used without a null test on every map access, so it must be valid for as
// long as this object is used.
ZENTVQCMapEditSelectedBlockInfo::ZENTVQCMapEditSelectedBlockInfo(ZENTVQProgrammableColourLUTFactorySingleton* library)
    : m_library(library)
    , m_nameStrings(library)
{
}

const ZENTCMapData& ZENTVQCMapEditSelectedBlockInfo::map() const
{
    // Looked up afresh on each call, so a change of m_colourMapIndex takes effect at once.
    return m_library->getColourMapData(m_colourMapIndex);
}

void ZENTVQCMapEditSelectedBlockInfo::suggestSetting(std::int32_t index, std::uint32_t value)
{
    ZENTVQSetting result;
    if (!suggest(ZENTVQSetting(m_instance, index, 1, value), result)) {
        // Thrown as a pointer, so a handler must catch it by pointer.
        throw new ZENTExceptionVQCMapEditSelectedBlockInfoSuggestFail;
    }
}

void ZENTVQCMapEditSelectedBlockInfo::selectColourMap(std::uint32_t map)
{
    // A map the library does not hold throws before the selection changes.
    m_library->getColourMapData(map);
    m_colourMapIndex = map;
    // Block 0 exists in every map, so the rebuild below never reselects a block number left over
    // from the previous map.
    m_selectedBlock = 0;
    m_isStart = false;
    m_isSolid = true;
    rebuildEntryList();
    // Entry 1 always exists, because the under-range and over-range entries are always in the
    // list. It is the first colour of block 1, or the over-range colour when the map has no
    // blocks.
    selectListEntry(1);
}

void ZENTVQCMapEditSelectedBlockInfo::selectListEntry(std::uint32_t entry)
{
    // Read before any field changes, so an entry outside the list throws and leaves the selection
    // as it was.
    const std::uint32_t block = getEntryBlock(entry);
    m_selectedBlock = block;
    m_isStart = getEntryIsStart(entry);
    m_isSolid = !map().blocks.getAt(block).isRamp;
}

void ZENTVQCMapEditSelectedBlockInfo::rebuildEntryList()
{
    const ZENTCMapData& data = map();
    const std::uint32_t n = data.numberOfBlocks;
    // Copied before the suggestions below, so the colour reselected at the end is the one selected
    // on entry, even if a suggestion changes the fields.
    const std::uint32_t selectedBlock = m_selectedBlock;
    const bool isStart = m_isStart;
    ZENTINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const auto text
        = [ini](const char* key) { return ini->getTextString(ZENTString("ColourMapDialog"), ZENTString(key)); };
    const ZENTString solidText = text("SolidColour");
    const ZENTString startText = text("StartColour");
    const ZENTString endText = text("EndColour");
    // Built in locals and swapped in together at the end, so an exception while reading the map
    // leaves the old lists complete and in step.
    std::vector<std::uint32_t> blocks;
    std::vector<bool> starts;
    ZENTSequence<ZENTString> texts(0);
    const auto add = [&](std::uint32_t block, bool isStart, const ZENTString& entryText) {
        blocks.push_back(block);
        starts.push_back(isStart);
        texts.append(entryText);
    };
    const auto numbered = [](const ZENTString& entryText, std::uint32_t block) {
        ZENTString numberedText;
        numberedText.format(u"%s %d", entryText, std::int32_t(block));
        return numberedText;
    };
    // Example with n = 3, block 1 solid, block 2 an unlinked ramp and block 3 a linked ramp: entry
    // 0 is under-range, 1 is block 1, 2 and 3 are the start and end of block 2, 4 is the end of
    // block 3 and 5 is over-range.
    add(0, false, text("UnderRangeColour"));
    for (std::uint32_t b = 1; b <= n; ++b) {
        const BlockInfo block = data.blocks.getAt(b);
        if (!block.isRamp) {
            add(b, false, numbered(solidText, b));
            continue;
        }
        // A linked ramp starts in the previous block's end colour.
        if (!block.isLinked) {
            add(b, true, numbered(startText, b));
        }
        add(b, false, numbered(endText, b));
    }
    add(n + 1, false, text("OverRangeColour"));
    m_entryBlocks.swap(blocks);
    m_entryIsStart.swap(starts);
    m_entryTexts.swap(texts);

    const std::uint32_t last = getNumberOfEntries() - 1;
    // The value is lowered before the limit: with the selector at 7 and a new last entry of 5, 5
    // is suggested first, so the value does not stand above the new maximum.
    if (ZENTVQSetting(m_instance).getCurrentSetting(blockSelector).getUnsignedLong() > last) {
        suggestSetting(blockSelector, last);
    }
    suggestSetting(blockSelectorMaximum, last);
    if (m_controlDialog != nullptr) {
        showStrings(*m_controlDialog, blockSelector, m_entryTexts);
        selectBlock(selectedBlock, isStart);
    }
}

void ZENTVQCMapEditSelectedBlockInfo::selectBlock(std::uint32_t block, bool start)
{
    const ZENTCMapData& data = map();
    const std::uint32_t n = data.numberOfBlocks;
    // Block n + 1 is the over-range block and stays valid; anything beyond it falls back to the
    // last block.
    if (block > n + 1) {
        block = n;
    }
    const BlockInfo info = data.blocks.getAt(block);
    // Only a ramp block with a start entry of its own tells start from end.
    const bool wantStart = info.isRamp && !info.isLinked;
    // Stays 0, the under-range entry, when no entry matches.
    std::uint32_t entry = 0;
    for (std::uint32_t i = 0; i < getNumberOfEntries(); ++i) {
        if (m_entryBlocks[i] == block && (!wantStart || m_entryIsStart[i] == start)) {
            entry = i;
            break;
        }
    }
    // A linked block's start colour is the previous block's end colour.
    if (start && info.isLinked && entry > 0) {
        // Entries follow block order, so the one before is the previous block's last colour. In
        // the example of the entry list, the start of block 3 finds entry 4 and steps back to 3,
        // the end of block 2.
        --entry;
    }
    suggestSetting(blockSelector, entry);
}

void ZENTVQCMapEditSelectedBlockInfo::refreshColourMapNames()
{
    // Done before the early return, so the position lookups use the new names even without a
    // dialog.
    m_nameStrings.rebuild(true, true, false);
    if (m_controlDialog == nullptr || m_controlDialog->findSuggester(mapIndex) == nullptr) {
        return;
    }
    // The limit first, so that the dial shows its value within it.
    if (m_nameStrings.getCount() > 0) {
        // The count is tested first because 0 - 1 would wrap to a huge unsigned limit.
        suggestSetting(mapIndexMaximum, m_nameStrings.getCount() - 1);
    }
    showStrings(*m_controlDialog, mapIndex, m_nameStrings.getNames());
}

std::uint32_t ZENTVQCMapEditSelectedBlockInfo::getNumberOfBlocks() const
{
    return map().numberOfBlocks;
}

double ZENTVQCMapEditSelectedBlockInfo::getScaleMinimum() const
{
    return map().scaleMinimum;
}

double ZENTVQCMapEditSelectedBlockInfo::getScaleMaximum() const
{
    return map().scaleMaximum;
}

double ZENTVQCMapEditSelectedBlockInfo::getBlockStart(std::uint32_t block) const
{
    return map().blocks.getAt(block == selectedBlockArgument ? m_selectedBlock : block).start;
}

bool ZENTVQCMapEditSelectedBlockInfo::getIsNextBlockLinked() const
{
    const ZENTCMapData& data = map();
    // The comparison comes first, so with the last or the over-range block selected the answer is
    // false and no block beyond the map is read.
    return m_selectedBlock < data.numberOfBlocks && data.blocks.getAt(m_selectedBlock + 1).isLinked;
}

// Gives the ramp block that begins at the selected colour: the selected block itself when its
// start is selected, otherwise the following block if that is a ramp. 0 means none. With ramps 2
// and 3 of three blocks, the start of block 2 gives 2, its end gives 3, and the end of block 3
// gives 0.
std::uint32_t ZENTVQCMapEditSelectedBlockInfo::getNextBlock() const
{
    const ZENTCMapData& data = map();
    const std::uint32_t n = data.numberOfBlocks;
    const std::uint32_t b = m_selectedBlock;
    if (b >= 1 && b <= n && m_isStart && data.blocks.getAt(b).isRamp) {
        return b;
    }
    if (b >= n) {
        // The over-range block, or the end of the last ramp block.
        return 0;
    }
    return data.blocks.getAt(b + 1).isRamp ? b + 1 : 0;
}

std::uint32_t ZENTVQCMapEditSelectedBlockInfo::getNamePosition(std::uint32_t map) const
{
    return m_nameStrings.getPosition(map);
}

std::uint32_t ZENTVQCMapEditSelectedBlockInfo::getMapIndexAtPosition(std::uint32_t position) const
{
    return m_nameStrings.getMapIndex(position);
}

std::uint32_t ZENTVQCMapEditSelectedBlockInfo::getEntryBlock(std::uint32_t entry) const
{
    // Indexing the vector does not check the range, so this test is what stops a bad entry number.
    if (entry >= getNumberOfEntries()) {
        zentThrowSequenceInvalidIndex();
    }
    return m_entryBlocks[entry];
}

bool ZENTVQCMapEditSelectedBlockInfo::getEntryIsStart(std::uint32_t entry) const
{
    if (entry >= getNumberOfEntries()) {
        zentThrowSequenceInvalidIndex();
    }
    // True only for the start entry of an unlinked ramp; solid, range and end entries give false.
    return m_entryIsStart[entry];
}
