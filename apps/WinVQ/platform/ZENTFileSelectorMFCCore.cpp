/*
 * Turns stored settings into a file dialog, runs it or takes a playing macro's answer, and hands
 * out the chosen paths. The calls go in order: setters, checkDialogType, createDialog, run, the
 * getters, releaseDialog; a dialog already built doesn't follow later setters. Each run that gets
 * an answer records its source in m_fromMacro, and the path getters choose between macro list and
 * dialog by it. The filter index remembered per dialog type outlives the objects and is picked up
 * by the next dialog of that type.
 */
#include "ZENTFileSelectorMFCCore.h"

#include "ZENTFileSelector.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include "WinFileDialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win = outside::win;

namespace {

// One per dialog type, none at start.
std::uint32_t g_filterIndex[2] = { ZENTFileSelector::noFilterIndex, ZENTFileSelector::noFilterIndex };

// Returns a reference, so that reading and storing share one range check. The type is unsigned and
// indexes the two-element array directly, so anything above 1 has to throw first.
std::uint32_t& rememberedFilterIndex(std::uint32_t dialogType)
{
    if (dialogType > ZENTFileSelector::dialogTypeSave) {
        throw new ZENTExceptionFileSelectorUnsupportedType;
    }
    return g_filterIndex[dialogType];
}

std::string utf8(const ZENTString& text)
{
    std::string bytes;
    text.toStdString(bytes);
    return bytes;
}

// The player, when there is one: a player not made yet neither plays nor
// records.
ZENTVQMacroPlayerSingleton* macroPlayer()
{
    return ZENTVQMacroPlayerSingleton::getHasInstance() ? ZENTVQMacroPlayerSingleton::getInstance() : nullptr;
}

// The foundation's string order: code units, a prefix before the longer text.
bool comesBefore(const ZENTString& a, const ZENTString& b)
{
    // Has to be a strict order, as the sort requires: two equal paths give false both ways round.
    return !(b <= a);
}

} // namespace

// Constructor and destructor are defined here because the header only declares FileDialog, and the
// unique_ptr needs the complete type to delete it.
ZENTFileSelectorMFCCore::ZENTFileSelectorMFCCore() = default;

ZENTFileSelectorMFCCore::~ZENTFileSelectorMFCCore() = default;

std::uint32_t ZENTFileSelectorMFCCore::getFilterIndex(std::uint32_t dialogType)
{
    return rememberedFilterIndex(dialogType);
}

void ZENTFileSelectorMFCCore::setFilterIndex(std::uint32_t dialogType, std::uint32_t filterIndex)
{
    rememberedFilterIndex(dialogType) = filterIndex;
}

// Descriptions "Text" and "All" with masks "*.txt" and "*.*" give "Text|*.txt|All|*.*||"; no
// filters at all give "|". With lists of unequal length, the surplus of the longer one is dropped.
ZENTString ZENTFileSelectorMFCCore::buildFilterText(
    const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions)
{
    const ZENTString bar("|");
    ZENTString text;
    for (std::uint32_t i = 0; i < masks.getSize() && i < descriptions.getSize(); ++i) {
        text += descriptions.getAt(i);
        text += bar;
        text += masks.getAt(i);
        text += bar;
    }
    text += bar;
    return text;
}

void ZENTFileSelectorMFCCore::setFilters(
    const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions)
{
    if (masks.getSize() != descriptions.getSize()) {
        throw new ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions;
    }
    m_masks = masks;
    m_descriptions = descriptions;
}

void ZENTFileSelectorMFCCore::checkDialogType() const
{
    // setDialogType stores any number unchecked, so a wrong one first shows here.
    if (m_dialogType != ZENTFileSelector::dialogTypeLoad && m_dialogType != ZENTFileSelector::dialogTypeSave) {
        throw new ZENTExceptionFileSelectorInvalidType;
    }
}

void ZENTFileSelectorMFCCore::createDialog()
{
    // Frees the old dialog before the new one is made, so that two never exist at once.
    m_dialog.reset();
    // Flags 0: the read-only check box stays.
    m_dialog = std::make_unique<win::FileDialog>(m_dialogType == ZENTFileSelector::dialogTypeLoad,
        utf8(m_defaultExtension), utf8(m_initialFileName), 0, utf8(buildFilterText(m_masks, m_descriptions)));
    if (m_title.getLength() != 0) {
        m_dialog->setTitle(utf8(m_title));
    }
    if (m_initialDirectory.getLength() != 0) {
        m_dialog->setInitialFolder(utf8(m_initialDirectory));
    }
    if (m_multiSelect) {
        // A multiple selection returns all its names through one buffer, hence the far larger
        // size. The explorer flag goes with it, since without it the platform shows its old-style
        // dialog.
        m_dialog->addFlags(win::ofnExplorer | win::ofnAllowMultiSelect);
        m_dialog->setFileBufferSize(multiSelectionBufferSize);
    } else {
        m_dialog->setFileBufferSize(singleSelectionBufferSize);
    }
    // Added for either dialog type, as it depends on the setting alone.
    if (m_asksBeforeReplacing) {
        m_dialog->addFlags(win::ofnOverwritePrompt);
    }
    const std::uint32_t remembered = getFilterIndex(m_dialogType);
    // noFilterIndex is a marker, not a position, so it must not reach the dialog; without a
    // remembered index the dialog keeps its own choice.
    if (remembered != ZENTFileSelector::noFilterIndex) {
        m_dialog->setFilterIndex(remembered);
    }
}

bool ZENTFileSelectorMFCCore::run(std::uint32_t& filterPosition)
{
    // A new choice starts a new walk.
    m_iterating = false;
    m_nextIndex = 0;
    ZENTVQMacroPlayerSingleton* player = macroPlayer();
    // Comes before the test for a dialog, as a playing macro needs none. The false result only
    // tells the caller that no dialog was answered; whether the macro chose something is in
    // m_confirmed, and filterPosition stays untouched.
    if (player != nullptr && player->isPlaying()) {
        bool chosen = false;
        player->getFileSelectorAnswer(m_title, chosen, m_macroPaths, m_macroCount);
        m_confirmed = chosen;
        m_fromMacro = true;
        return false;
    }
    if (m_dialog == nullptr) {
        throw new ZENTExceptionFileSelectorInitMustBeCalled;
    }
    m_fromMacro = false;
    m_confirmed = m_dialog->doModal() == win::idOk;
    // Done after a cancel too, and before the player is told, because the player is given this
    // list.
    collectSelectedPaths();
    if (player != nullptr) {
        player->logFileSelector(m_title, m_confirmed, m_selectedPaths, m_selectedCount);
    }
    // The dialog counts from 1, the caller from 0: filter 3 becomes 2. A dialog with no active
    // filter reports 0, which wraps to 0xFFFFFFFF.
    filterPosition = m_dialog->getFilterIndex() - 1;
    return m_confirmed;
}

// Replaces the stored list with the dialog's present selection, sorted by code unit; a path that
// occurs twice stays twice.
void ZENTFileSelectorMFCCore::collectSelectedPaths()
{
    std::vector<ZENTString> paths;
    for (const std::string& path : m_dialog->getSelectedPaths()) {
        paths.emplace_back(path);
    }
    std::stable_sort(paths.begin(), paths.end(), comesBefore);
    m_selectedCount = static_cast<std::uint32_t>(paths.size());
    m_selectedPaths.setSize(m_selectedCount);
    for (std::uint32_t i = 0; i < m_selectedCount; ++i) {
        m_selectedPaths[i] = paths[i];
    }
}

// Counts from 1, as setFilterIndex expects, unlike the position run gives. It has to be asked
// before releaseDialog, after which it reports none.
std::uint32_t ZENTFileSelectorMFCCore::getDialogFilterIndex() const
{
    // A dialog without an active filter has none to remember.
    const std::uint32_t active = m_dialog != nullptr ? m_dialog->getFilterIndex() : 0;
    return active == 0 ? ZENTFileSelector::noFilterIndex : active;
}

// The confirmed flag and the macro's answer outlast the dialog; paths read from the dialog itself
// come back empty from here on.
void ZENTFileSelectorMFCCore::releaseDialog()
{
    m_dialog.reset();
    m_iterating = false;
}

ZENTString ZENTFileSelectorMFCCore::getPathName() const
{
    if (m_fromMacro) {
        return m_macroCount != 0 ? m_macroPaths.getAt(0) : ZENTString();
    }
    return m_dialog != nullptr ? ZENTString(m_dialog->getPathName()) : ZENTString();
}

ZENTString ZENTFileSelectorMFCCore::getFileName() const
{
    if (m_fromMacro) {
        const ZENTString path = getPathName();
        // In "C:\data\a.txt" the last backslash is at 7, so the name starts at 8; getFolder keeps
        // the first 8 characters, "C:\data\". Without a backslash the whole path is the name and
        // the folder is empty.
        const std::int32_t slash = path.reverseFind(u'\\');
        return slash < 0 ? path : path.mid(static_cast<std::uint32_t>(slash) + 1, path.getLength());
    }
    return m_dialog != nullptr ? ZENTString(m_dialog->getFileName()) : ZENTString();
}

ZENTString ZENTFileSelectorMFCCore::getFolder() const
{
    if (m_fromMacro) {
        const ZENTString path = getPathName();
        const std::int32_t slash = path.reverseFind(u'\\');
        return slash < 0 ? ZENTString() : path.left(static_cast<std::uint32_t>(slash) + 1);
    }
    return m_dialog != nullptr ? ZENTString(m_dialog->getFolder()) : ZENTString();
}

// Each call gives one path. With two chosen, the calls give the first, the second, then false, and
// a fourth starts over; path is unchanged whenever the result is false.
bool ZENTFileSelectorMFCCore::getNextPathName(ZENTString& path)
{
    // Applies to a macro's answer as well: the walk needs a dialog, though getPathName does not.
    if (m_dialog == nullptr) {
        return false;
    }
    const std::uint32_t count = m_fromMacro ? m_macroCount : m_selectedCount;
    if (m_iterating && m_nextIndex >= count) {
        m_nextIndex = 0;
        m_iterating = false;
        return false;
    }
    if (!m_iterating) {
        // Each new walk reads the selection afresh, so the count taken above may be out of date
        // and is looked up again below.
        if (!m_fromMacro) {
            collectSelectedPaths();
        }
        m_nextIndex = 0;
        m_iterating = true;
        if ((m_fromMacro ? m_macroCount : m_selectedCount) == 0) {
            m_iterating = false;
            return false;
        }
    }
    const ZENTSequence<ZENTString>& paths = m_fromMacro ? m_macroPaths : m_selectedPaths;
    path = paths.getAt(m_nextIndex);
    ++m_nextIndex;
    return true;
}
