/*
 * Vets proposed changes to the colour map editor's settings: participate returns true to let a
 * setting through, or false after logging a notice. Short rules are decided in its switch, longer
 * ones in check methods that compare the proposal with the stored state, the library's map data
 * and the selected block's info. The state must be set before participate is called, and the block
 * info before a rule that needs it, or an exception is thrown. The checks themselves store no
 * setting; a refused name, however, also shows a message and posts the old name back.
 */
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRules.h"

namespace {

using namespace ZENTVQCMapEditSettingIndex;
using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::log;

// Deletion is refused at this count, so four maps can become three but three cannot become two.
constexpr std::uint32_t minimumMaps = 3;
constexpr std::uint32_t maximumComponent = 255;

} // namespace

ZENTVQStateParticipantCMapEdit::ZENTVQStateParticipantCMapEdit()
    : ZENTVQStateParticipantCMapEdit(getProgrammableColourLUTFactory())
{
}

ZENTVQStateParticipantCMapEdit::ZENTVQStateParticipantCMapEdit(ZENTVQProgrammableColourLUTFactorySingleton* library)
    : m_library(library)
{
    setIndexRange(m_indices, ZENTVQColourMapState::block.first, ZENTVQColourMapState::block.last);
}

// Every access to the block info goes through here, so a missing one ends in an exception instead
// of a null dereference. It shares its exception type with the missing state in participate.
ZENTVQCMapEditSelectedBlockInfo& ZENTVQStateParticipantCMapEdit::info() const
{
    if (m_selectedBlockInfo == nullptr) {
        throw new ZENTExceptionVQStateParticipantCMapEditMissingState;
    }
    return *m_selectedBlockInfo;
}

// Does not check m_state itself: participate has done so before a rule reads a stored value. The
// same holds for storedDouble.
bool ZENTVQStateParticipantCMapEdit::storedBool(std::int32_t index) const
{
    return m_state->getSetting(index).getBool();
}

double ZENTVQStateParticipantCMapEdit::storedDouble(std::int32_t index) const
{
    return m_state->getSetting(index).getDouble();
}

bool ZENTVQStateParticipantCMapEdit::participate(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticipantCMapEditMissingState;
    }
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case deleteMapButton:
        if (m_library->getNumberOfColourMaps() <= minimumMaps) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to delete scheme - must have at least three "
                u"schemes\n");
            return false;
        }
        return true;
    case paletteName:
        return checkName(setting);
    case timeOfFlight:
    case amplitude:
        // Switching either one on passes at once. Switching one off needs the other to be stored
        // as on: amplitude off is refused while timeOfFlight is stored as false.
        if (!setting.getBool() && !storedBool(index == timeOfFlight ? amplitude : timeOfFlight)) {
            log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to turn off both TOF and Amp\n");
            return false;
        }
        return true;
    case scaleStart: {
        const double value = setting.getDouble();
        const double endValue = storedDouble(scaleEnd);
        // Equality is refused too, so the scale keeps a length above zero: start 10 against end 10
        // fails.
        if (value >= endValue) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to set start value to %f with end value of %f\n",
                value, endValue);
            return false;
        }
        return true;
    }
    case scaleEnd: {
        const double value = setting.getDouble();
        // Takes the map from the stored palette index and its blocks from the library, so this
        // rule works without the block info.
        const std::uint32_t map = m_state->getSetting(paletteIndex).getUnsignedLong();
        const ZENTCMapData& data = m_library->getColourMapData(map);
        // Regular blocks are numbered from 1, so the entry at numberOfBlocks is the last of them.
        // If it starts at 80, an end of 80 is refused and 80.5 passes.
        const double lastStart = data.blocks.getAt(data.numberOfBlocks).start;
        if (value <= lastStart) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to set end value to %f with last block's start "
                u"value of %f\n",
                value, lastStart);
            return false;
        }
        return true;
    }
    case blockCount:
        return checkBlockCount(setting.getUnsignedLong());
    case addBlockButton:
        return checkAddBlock();
    case deleteBlockButton:
        // One regular block must remain, so deleting needs at least two.
        if (info().getNumberOfBlocks() <= 1) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit Blocked attempt to delete block as would be left with no blocks\n");
            return false;
        }
        return true;
    case blockStart:
        return checkNewStartValue(setting.getDouble());
    case blockEnd:
        return checkNewEndValue(setting.getDouble());
    case linkFlag:
        // Unlinking always passes; only linking is checked.
        return !setting.getBool() || checkLink();
    case smooth:
        if (setting.getBool()) {
            const std::uint32_t selected = info().getSelectedBlock();
            // Block 0 is the under range block, 1 to the block count are regular, and the next
            // number is the over range block. Only regular blocks can be smoothed; switching
            // smoothing off is never refused.
            if (selected < 1 || selected > info().getNumberOfBlocks()) {
                log(levelNotice,
                    u"ZENTVQStateParticipantCMapEdit Blocked attempt to smooth under / over range block\n");
                return false;
            }
        }
        return true;
    default:
        // Relies on the colour component indices lying together from blockRed to blockBlue. The
        // value is read as unsigned, so one upper limit is enough: 255 passes, 256 does not.
        // Settings with no rule here are accepted.
        if (index >= blockRed && index <= blockBlue && setting.getUnsignedLong() > maximumComponent) {
            log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to set colour > 255\n");
            return false;
        }
        return true;
    }
}

// Accepts a name or refuses it with a log entry, a message box and a post that puts the map's
// current name back.
bool ZENTVQStateParticipantCMapEdit::checkName(const ZENTVQSetting& setting)
{
    const ZENTString* text = setting.getText();
    // Without a text there is nothing to judge, and while the suggest-all flag is stored as true
    // names pass unchecked.
    if (text == nullptr || storedBool(m_state->getSuggestAllFlagIndex())) {
        return true;
    }
    using Fault = ZENTVQProgrammableColourLUTFactorySingleton::NameFault;
    const std::uint32_t edited = info().getColourMapIndex();
    // The edited map's index goes along with the name, so the library knows which map the name is
    // meant for.
    const Fault fault = m_library->getNameFault(edited, *text);
    if (fault == Fault::none) {
        return true;
    }
    if (fault == Fault::taken) {
        log(levelNotice,
            u"ZENTVQStateParticipantCMapEdit Blocked attempt to set scheme name to %s as entry %d already has this "
            u"name\n",
            *text, std::int32_t(m_library->findColourMapByName(*text)));
    } else {
        log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to set scheme name to %s: %s\n", *text,
            fault == Fault::empty ? u"empty" : u"not a file name");
    }
    // Both the message and the post use the name the library still holds, not the refused one.
    showNameRefusal(fault, m_library->getColourMapName(edited));
    // The posted setting refers to its text until the user-interface
    // thread has handled it.
    const ZENTString* kept = m_postedNames.keep(m_library->getColourMapName(edited));
    ZENTVQSettingPoster().post(ZENTVQSetting(setting.getInstanceIndex(), paletteName, 1, kept));
    // The post does not replace the refusal: the proposed name must still be turned down here.
    return false;
}

void ZENTVQStateParticipantCMapEdit::showNameRefusal(
    ZENTVQProgrammableColourLUTFactorySingleton::NameFault fault, const ZENTString& kept)
{
    using Fault = ZENTVQProgrammableColourLUTFactorySingleton::NameFault;
    // Starts with the text for a name unfit as a file name; the other two faults replace both key
    // and text.
    const char* key = "ColourMapNameNotAFileName";
    const char16_t* english
        = u"A colour map's name cannot hold a control character, a quotation mark or any of \\ / : * ? < > |, end in a "
          u"blank or a full stop, or be longer than a file name. The map keeps its name '%s'.";
    if (fault == Fault::empty) {
        key = "ColourMapNameEmpty";
        english = u"A colour map needs a name. The map keeps its name '%s'.";
    } else if (fault == Fault::taken) {
        key = "ColourMapNameTaken";
        english = u"Another colour map has that name already. The map keeps its name '%s'.";
    }
    ZENTString text;
    // The text found under the key serves as a format string, so a translation needs the same
    // single %s for the kept name as the English one.
    text.format(getMessageBoxTextOr(key, english).getWideString(), kept);
    // Declared before the box, so the lock is held while the box is created and shown, and
    // released only after the box pointer is destroyed.
    ZENTVQControlRR::Lock lock;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
}

// Checks a directly entered count. A map stored as not editable passes with any count, even 0.
bool ZENTVQStateParticipantCMapEdit::checkBlockCount(std::uint32_t count)
{
    if (!storedBool(editable)) {
        return true;
    }
    const bool limited = m_library->getColourMapData(info().getColourMapIndex()).isBlockCountLimited;
    // Zero is refused for every editable map, whereas the maximum binds only maps whose block
    // count is limited.
    if (count < 1 || (count > maximumBlocks && limited)) {
        log(levelNotice,
            u"ZENTVQStateParticipantCMapEdit Blocked attempt to change num blocks to %d max allowed is %d\n",
            std::int32_t(count), std::int32_t(maximumBlocks));
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantCMapEdit::checkAddBlock()
{
    // Unlike checkBlockCount, this applies the maximum to every map, limited or not. A map with
    // exactly maximumBlocks is already full.
    if (m_library->getColourMapData(info().getColourMapIndex()).numberOfBlocks >= maximumBlocks) {
        log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to add block, max allowed is %d\n",
            std::int32_t(maximumBlocks));
        return false;
    }
    // Nothing can be added from the over range block; the under range block, number 0, passes this
    // test.
    if (info().getSelectedBlock() > info().getNumberOfBlocks()) {
        log(levelNotice,
            u"ZENTVQStateParticipantCMapEdit Blocked attempt to add block when over range block is selected\n");
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantCMapEdit::checkLink()
{
    const std::uint32_t next = info().getNextBlock();
    // Zero and one are refused separately only to log different reasons; from 2 upwards linking is
    // allowed.
    if (next == 0) {
        log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to tie colour on solid block\n");
        return false;
    }
    if (next == 1) {
        log(levelNotice, u"ZENTVQStateParticipantCMapEdit Blocked attempt to tie block number < 2\n");
        return false;
    }
    return true;
}

// Start value of the block k places from the selected one. Numbers past the last regular block
// yield the scale maximum: with four blocks and block 3 selected, k = 1 reads block 4's start and
// k = 2 gives the maximum.
double ZENTVQStateParticipantCMapEdit::getNeighbourBlockStart(std::int32_t k)
{
    // Signed 64-bit arithmetic keeps a negative k from wrapping around: block 0 with k = -1
    // becomes -1 and is caught by the range test.
    const std::int64_t block = std::int64_t(info().getSelectedBlock()) + k;
    const std::uint32_t n = info().getNumberOfBlocks();
    if (block < 1 || block > std::int64_t(n) + 3) {
        throw new ZENTExceptionVQStateParticipantCMapEditBadBlockNumber;
    }
    if (block > std::int64_t(n)) {
        return info().getScaleMaximum();
    }
    return info().getBlockStart(std::uint32_t(block));
}

// The outer edges of the map are fixed and only inner boundaries can move: each kind of selected
// block has its own rule.
bool ZENTVQStateParticipantCMapEdit::checkNewStartValue(double value)
{
    const std::uint32_t selected = info().getSelectedBlock();
    const std::uint32_t n = info().getNumberOfBlocks();
    // The under range block has no lower boundary to keep, so any start passes.
    if (selected == 0) {
        return true;
    }
    if (selected == 1) {
        const double minimum = info().getScaleMinimum();
        // The first regular block must begin exactly at the scale minimum; the comparison has no
        // tolerance.
        if (value != minimum) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit::checkNewStartValue block %d value %f failed - not equal to start "
                u"value of %f\n",
                std::int32_t(selected), value, minimum);
            return false;
        }
        return true;
    }
    // The over range block begins where the scale ends, so only the scale maximum is accepted.
    if (selected > n) {
        const double maximum = info().getScaleMaximum();
        if (value != maximum) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue over range block value %f not the same as the map "
                u"end value of %f\n",
                value, maximum);
            return false;
        }
        return true;
    }
    // An inner block may start anywhere between its neighbours' starts, limits included. With
    // starts 0, 20 and 50, block 2 accepts 0 to 50.
    const double low = getNeighbourBlockStart(-1);
    const double high = getNeighbourBlockStart(+1);
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(low <= value && value <= high)) {
        log(levelNotice,
            u"ZENTVQStateParticipantCMapEdit::checkNewStartValue block %d value %f failed - previous block %f followig "
            u"block %f\n",
            std::int32_t(selected), value, low, high);
        return false;
    }
    return true;
}

// Mirrors checkNewStartValue for the upper boundary, with the fixed edges swapped.
bool ZENTVQStateParticipantCMapEdit::checkNewEndValue(double value)
{
    const std::uint32_t selected = info().getSelectedBlock();
    const std::uint32_t n = info().getNumberOfBlocks();
    // The under range block ends where the scale begins.
    if (selected == 0) {
        const double minimum = info().getScaleMinimum();
        if (value != minimum) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block %d value %f failed - not equal to start "
                u"value of %f\n",
                std::int32_t(selected), value, minimum);
            return false;
        }
        return true;
    }
    // The last regular block must end exactly at the scale maximum. Block 0 has been dealt with
    // above, so this holds for regular blocks only.
    if (selected == n) {
        const double maximum = info().getScaleMaximum();
        if (value != maximum) {
            log(levelNotice,
                u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block %d value %f failed - not equal to end value "
                u"of %f\n",
                std::int32_t(selected), value, maximum);
            return false;
        }
        return true;
    }
    // The over range block has no upper boundary, so any end passes.
    if (selected > n) {
        return true;
    }
    // The end may pass the next block's start, but not the start of the one after it. With starts
    // 0, 20, 50 and 80 and maximum 100, block 2 accepts 20 to 80, and block 3 accepts 50 to 100,
    // because block 5 reads as the maximum.
    const double low = getNeighbourBlockStart(0);
    const double high = getNeighbourBlockStart(+2);
    if (!(low <= value && value <= high)) {
        log(levelNotice,
            u"ZENTVQStateParticipantCMapEdit::checkNewEndValue block %d value %f failed - block start %f following "
            u"block + 1 start%f\n",
            std::int32_t(selected), value, low, high);
        return false;
    }
    return true;
}
