#include "ZENTVQStateRecipientCMapEdit.h"
#include "ZENTVQCMapEditControlFace.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTException.h"
#include "ZENTRenderWarning.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQStateRules.h"

#include <optional>

namespace {

using namespace ZENTVQCMapEditSettingIndex;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMapValue = 37;
constexpr std::int32_t unitDeletedMap = 36;
// Room for any scale minimum before the map's own maximum is suggested.
constexpr double mapRangeLimit = 1000.0;
constexpr std::int32_t viewTimeoutMs = 5000;
constexpr std::int32_t noTimeout = -1;

// One of the control's two render locks, held for a scope.
class RenderHold {
public:
    RenderHold(ZENTVQCMapEditControlFace& control, bool renderRequests)
        : m_control(control)
        , m_renderRequests(renderRequests)
    {
        if (m_renderRequests) {
            m_control.lockRenderRequests();
        } else {
            m_control.lockRender();
        }
    }
    ~RenderHold()
    {
        if (m_renderRequests) {
            m_control.unlockRenderRequests();
        } else {
            m_control.unlockRender();
        }
    }
    RenderHold(const RenderHold&) = delete;
    RenderHold& operator=(const RenderHold&) = delete;

private:
    ZENTVQCMapEditControlFace& m_control;
    bool m_renderRequests;
};

// The locks of one edit, in the order the members are made; the members
// go in reverse order, also when taking a later one throws.
class EditLocks {
public:
    explicit EditLocks(ZENTVQCMapEditControlFace* control)
    {
        if (control == nullptr) {
            return;
        }
        m_renderRequests.emplace(*control, true);
        m_render.emplace(*control, false);
        if (ZENTVQCMapEditLinkedViewFace* view = control->getColourMappedScanControl()) {
            hold(m_viewFirst, view->getFirstMutex(), viewTimeoutMs);
            hold(m_viewSecond, view->getSecondMutex(), viewTimeoutMs);
        }
        hold(m_drawFirst, control->getFirstDrawMutex(), noTimeout);
        hold(m_drawSecond, control->getSecondDrawMutex(), noTimeout);
    }

private:
    static void hold(std::optional<ZENTMutexLock>& lock, ZENTMutex* mutex, std::int32_t timeoutMs)
    {
        if (mutex != nullptr) {
            lock.emplace(mutex, timeoutMs);
        }
    }

    std::optional<RenderHold> m_renderRequests;
    std::optional<RenderHold> m_render;
    std::optional<ZENTMutexLock> m_viewFirst;
    std::optional<ZENTMutexLock> m_viewSecond;
    std::optional<ZENTMutexLock> m_drawFirst;
    std::optional<ZENTMutexLock> m_drawSecond;
};

// Sets a flag for a scope and clears it on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// Puts the library's changed flag back to what it was on every way out.
class ChangedFlagScope {
public:
    explicit ChangedFlagScope(ZENTVQProgrammableColourLUTFactorySingleton& library)
        : m_library(library)
        , m_wasChanged(library.getIsChanged())
    {
    }
    ~ChangedFlagScope() { m_library.setIsChanged(m_wasChanged); }
    ChangedFlagScope(const ChangedFlagScope&) = delete;
    ChangedFlagScope& operator=(const ChangedFlagScope&) = delete;

private:
    ZENTVQProgrammableColourLUTFactorySingleton& m_library;
    bool m_wasChanged;
};

bool isEditorSetting(std::int32_t index)
{
    switch (index) {
    case paletteName:
    case paletteIndex:
    case mapIndex:
    case newMapButton:
    case copyMapButton:
    case deleteMapButton:
    case autoSpreadButton:
    case timeOfFlight:
    case amplitude:
    case scaleStart:
    case scaleEnd:
    case blockCount:
    case fixedRange:
    case blockSelector:
    case addBlockButton:
    case deleteBlockButton:
    case smooth:
    case linkFlag:
    case blockStart:
    case blockEnd:
    case blockRed:
    case blockGreen:
    case blockBlue:
        return true;
    default:
        return false;
    }
}

} // namespace

ZENTVQStateRecipientCMapEdit::ZENTVQStateRecipientCMapEdit()
    : ZENTVQStateRecipientCMapEdit(getProgrammableColourLUTFactory())
{
}

ZENTVQStateRecipientCMapEdit::ZENTVQStateRecipientCMapEdit(ZENTVQProgrammableColourLUTFactorySingleton* library)
    : m_library(library)
{
}

void ZENTVQStateRecipientCMapEdit::accept(const ZENTVQSetting& setting)
{
    // Until the sphere has hooked the editor up there is no map to edit.
    if (m_busy || m_selectedBlockInfo == nullptr || !isEditorSetting(setting.getSettingIndex())) {
        return;
    }
    EditLocks locks(m_control);
    edit(setting);
}

void ZENTVQStateRecipientCMapEdit::edit(const ZENTVQSetting& setting)
{
    ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    ZENTVQProgrammableColourLUTFactorySingleton& library = *m_library;
    const std::int32_t instance = setting.getInstanceIndex();
    const std::uint32_t m = info.getColourMapIndex();
    const std::uint32_t b = info.getSelectedBlock();
    switch (setting.getSettingIndex()) {
    case paletteName:
        if (setting.getText() != nullptr
            && !ZENTVQSetting(instance).getCurrentSetting(suggestAllInProgress).getBool()) {
            library.setColourMapName(m, *setting.getText());
            info.refreshColourMapNames();
            // Set-ups name their maps: a set-up saved with the new name must
            // find it after a restart, whatever is answered about the other
            // edits when the scan closes. A file that cannot be written
            // leaves the name for the question at close.
            try {
                library.save(0);
            } catch (ZENTException* e) {
                zentLogWarningAndDelete(e);
            }
        }
        break;
    case paletteIndex:
        info.selectColourMap(setting.getUnsignedLong());
        resuggestMap(instance);
        break;
    case mapIndex:
        mapIndexChosen(setting);
        break;
    case newMapButton:
        library.setColourMap(nullptr);
        selectMap(instance, library.getNumberOfColourMaps() - 1, true);
        break;
    case copyMapButton:
        library.duplicateColourMap(m);
        selectMap(instance, library.getNumberOfColourMaps() - 1, true);
        break;
    case deleteMapButton:
        deleteMap(instance);
        break;
    case autoSpreadButton: {
        const std::uint32_t n = library.getNumberOfBlocks(m);
        const double minimum = library.getScaleMinimum(m);
        const double maximum = library.getScaleMaximum(m);
        for (std::uint32_t k = 1; k <= n; ++k) {
            library.setBlockStart(m, k, minimum + double(k - 1) * (maximum - minimum) / double(n));
        }
        break;
    }
    case timeOfFlight:
        library.setIsTimeOfFlight(m, setting.getBool());
        break;
    case amplitude:
        library.setIsAmplitude(m, setting.getBool());
        break;
    case scaleStart:
        library.setScaleMinimum(m, setting.getDouble());
        suggestSetting(ZENTVQSetting(instance, scaleEnd, unitMapValue, library.getScaleMaximum(m)));
        break;
    case scaleEnd:
        library.setScaleMaximum(m, setting.getDouble());
        break;
    case blockCount:
        library.setNumberOfBlocks(m, setting.getUnsignedLong());
        info.rebuildEntryList();
        break;
    case fixedRange:
        library.setIsFixedRange(m, setting.getBool());
        break;
    case blockSelector:
        info.selectListEntry(setting.getUnsignedLong());
        resuggestBlock(instance);
        break;
    case addBlockButton:
        addBlock(instance);
        break;
    case deleteBlockButton:
        deleteBlock(instance);
        break;
    case smooth:
        library.setIsRamp(m, b, setting.getBool());
        info.rebuildEntryList();
        break;
    case linkFlag:
        // The block whose start follows the selected colour, as the rules
        // judged it.
        if (const std::uint32_t next = info.getNextBlock(); next != 0) {
            library.setIsLinked(m, next, setting.getBool());
        }
        info.rebuildEntryList();
        break;
    case blockStart:
        library.setBlockStart(m, b, setting.getDouble());
        break;
    case blockEnd:
        library.setBlockEnd(m, b, setting.getDouble());
        break;
    case blockRed:
        library.setRed(m, b, info.getIsStart(), info.getIsSolid(), setting.getUnsignedLong());
        break;
    case blockGreen:
        library.setGreen(m, b, info.getIsStart(), info.getIsSolid(), setting.getUnsignedLong());
        break;
    case blockBlue:
        library.setBlue(m, b, info.getIsStart(), info.getIsSolid(), setting.getUnsignedLong());
        break;
    default:
        break;
    }
}

void ZENTVQStateRecipientCMapEdit::mapIndexChosen(const ZENTVQSetting& setting)
{
    if (m_library->getNumberOfColourMaps() <= 1) {
        return;
    }
    const std::int32_t instance = setting.getInstanceIndex();
    ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    if (!suggestSetting(
            ZENTVQSetting(instance, paletteIndex, unitPlain, info.getMapIndexAtPosition(setting.getUnsignedLong())))) {
        return;
    }
    // The linked view shows the map now edited.
    if (m_control != nullptr && m_control->getColourMappedScanControl() != nullptr) {
        ZENTVQSettingPoster().post(
            ZENTVQSetting(instance, m_control->getColourMapSettingIndex(), unitPlain, info.getColourMapIndex()));
    }
}

void ZENTVQStateRecipientCMapEdit::deleteMap(std::int32_t instance)
{
    const std::uint32_t m = m_selectedBlockInfo->getColourMapIndex();
    // The views let go of the map first; where they cannot now, the map
    // stays.
    if (!suggestSetting(ZENTVQSetting(instance, deletedMap, unitDeletedMap, m))) {
        return;
    }
    m_library->deleteColourMap(m);
    const std::uint32_t selected = m <= 1 ? m_library->getNumberOfColourMaps() - 1 : m - 1;
    selectMap(instance, selected, false);
}

void ZENTVQStateRecipientCMapEdit::addBlock(std::int32_t instance)
{
    ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    const std::uint32_t m = info.getColourMapIndex();
    const std::uint32_t b = info.getSelectedBlock();
    m_library->splitBlock(m, b, 1);
    suggestSetting(ZENTVQSetting(instance, blockCount, unitPlain, m_library->getNumberOfBlocks(m)));
    info.rebuildEntryList();
    info.selectBlock(b + 1, false);
}

void ZENTVQStateRecipientCMapEdit::deleteBlock(std::int32_t instance)
{
    ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    const std::uint32_t m = info.getColourMapIndex();
    const std::uint32_t b = info.getSelectedBlock();
    const std::uint32_t n = m_library->getNumberOfBlocks(m);
    if (n <= 1 || b < 1 || b > n) {
        return;
    }
    m_library->removeBlocks(m, b, 1);
    suggestSetting(ZENTVQSetting(instance, blockCount, unitPlain, n - 1));
    info.rebuildEntryList();
}

void ZENTVQStateRecipientCMapEdit::selectMap(std::int32_t instance, std::uint32_t map, bool refreshNamesFirst)
{
    ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    if (refreshNamesFirst) {
        info.refreshColourMapNames();
    }
    suggestSetting(ZENTVQSetting(instance, mapIndex, unitPlain, info.getNamePosition(map)));
    if (!refreshNamesFirst) {
        info.refreshColourMapNames();
    }
}

void ZENTVQStateRecipientCMapEdit::resuggestMap(std::int32_t instance)
{
    // Re-suggesting the map's own values edits nothing, though the commits
    // pass through the library's setters.
    ChangedFlagScope changed(*m_library);
    ZENTVQProgrammableColourLUTFactorySingleton& library = *m_library;
    const std::uint32_t m = m_selectedBlockInfo->getColourMapIndex();
    // Read before the first commit reaches the map: the room made for the
    // minimum sets the map's maximum on the way.
    const ZENTString* name = m_texts.keep(library.getColourMapName(m));
    const bool isTimeOfFlight = library.getIsTimeOfFlight(m);
    const bool isAmplitude = library.getIsAmplitude(m);
    const double minimum = library.getScaleMinimum(m);
    const double maximum = library.getScaleMaximum(m);
    const std::uint32_t blocks = library.getNumberOfBlocks(m);
    const bool isFixedRange = library.getIsFixedRange(m);
    suggestSetting(ZENTVQSetting(instance, paletteName, unitPlain, name));
    suggestSetting(ZENTVQSetting(instance, timeOfFlight, unitPlain, isTimeOfFlight));
    suggestSetting(ZENTVQSetting(instance, amplitude, unitPlain, isAmplitude));
    // Room first, so that the new minimum is never refused for lying above
    // the old maximum.
    suggestSetting(ZENTVQSetting(instance, scaleEnd, unitMapValue, mapRangeLimit));
    suggestSetting(ZENTVQSetting(instance, scaleStart, unitMapValue, minimum));
    suggestSetting(ZENTVQSetting(instance, scaleEnd, unitMapValue, maximum));
    suggestSetting(ZENTVQSetting(instance, blockCount, unitPlain, blocks));
    suggestSetting(ZENTVQSetting(instance, fixedRange, unitPlain, isFixedRange));
    resuggestBlock(instance);
}

void ZENTVQStateRecipientCMapEdit::resuggestBlock(std::int32_t instance)
{
    FlagScope busy(m_busy);
    ZENTVQProgrammableColourLUTFactorySingleton& library = *m_library;
    const ZENTVQCMapEditSelectedBlockInfo& info = *m_selectedBlockInfo;
    const std::uint32_t m = info.getColourMapIndex();
    const std::uint32_t b = info.getSelectedBlock();
    const bool isStart = info.getIsStart();
    suggestSetting(ZENTVQSetting(instance, smooth, unitPlain, library.getIsRamp(m, b)));
    // The flag the link button edits: that of the block the selection
    // names for it (at a ramp's start colour, the ramp itself, not the
    // block after it). Where there is none, or it is block 1, the rules
    // refuse true, so false is shown.
    const std::uint32_t next = info.getNextBlock();
    suggestSetting(ZENTVQSetting(instance, linkFlag, unitPlain, next > 1 && library.getIsLinked(m, next)));
    suggestSetting(ZENTVQSetting(instance, blockStart, unitMapValue, library.getBlockStart(m, b)));
    suggestSetting(ZENTVQSetting(instance, blockEnd, unitMapValue, library.getBlockEnd(m, b)));
    suggestSetting(ZENTVQSetting(instance, blockRed, unitPlain, library.getRed(m, b, isStart)));
    suggestSetting(ZENTVQSetting(instance, blockGreen, unitPlain, library.getGreen(m, b, isStart)));
    suggestSetting(ZENTVQSetting(instance, blockBlue, unitPlain, library.getBlue(m, b, isStart)));
}

bool ZENTVQStateRecipientCMapEdit::suggestSetting(const ZENTVQSetting& setting)
{
    ZENTVQSetting result;
    if (suggest(setting, result)) {
        return true;
    }
    // The rules that refused it have said why; the operator's edit stands
    // and the field keeps what it showed.
    ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
        u"ZENTVQStateRecipientCMapEdit follow-up setting %d was refused\n", setting.getSettingIndex());
    return false;
}
