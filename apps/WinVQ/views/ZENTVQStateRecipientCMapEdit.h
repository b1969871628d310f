#pragma once

// The colour-map editor's controller. For each committed editor setting of
// the colour-map block (68034 to 68061) it edits the edited map in the
// colour-map library and suggests the editor settings that follow from the
// edit: choosing a map re-suggests the map's name, flags, scale, block
// count and lock, and choosing a block colour re-suggests the block's
// settings. Re-suggesting a map's settings leaves the library's changed
// flag as it was, also when something throws; while it re-suggests a
// block's settings it is busy and ignores their commits.
//
// Each edit runs under the program's render-request lock, the editing
// control's render lock, the linked view's two mutexes (5000 ms each, when
// a view is linked) and the editors' two drawing mutexes, taken in that
// order and released in reverse on every way out.
//
// The sphere connects it with addRecipient and addSuggester to its
// negotiator and hands it the editor's selected-block record and editing
// control (not owned); until the record is set, commits are ignored. A
// follow-up suggestion the rules refuse (the state cannot take it now) is
// noted in the system log and left out: the rest of the edit goes on, and a
// map whose deletion is refused is kept. The library's exceptions pass
// through. Texts it suggests (map names) are
// kept here, one per distinct name, because a setting does not own its
// text. Owned by the colour-map sphere; user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTVQSettingTextStore.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQCMapEditControlFace;
class ZENTVQCMapEditSelectedBlockInfo;
class ZENTVQProgrammableColourLUTFactorySingleton;

class ZENTVQStateRecipientCMapEdit : public ZENTObject, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    // Over the program's colour-map library.
    ZENTVQStateRecipientCMapEdit();
    explicit ZENTVQStateRecipientCMapEdit(ZENTVQProgrammableColourLUTFactorySingleton* library);
    ~ZENTVQStateRecipientCMapEdit() override = default;

    void accept(const ZENTVQSetting& setting) override;

    void setSelectedBlockInfo(ZENTVQCMapEditSelectedBlockInfo* info) { m_selectedBlockInfo = info; }
    void setEditControl(ZENTVQCMapEditControlFace* control) { m_control = control; }
    bool getIsBusy() const { return m_busy; }

private:
    void edit(const ZENTVQSetting& setting);
    void mapIndexChosen(const ZENTVQSetting& setting);
    void deleteMap(std::int32_t instance);
    void addBlock(std::int32_t instance);
    void deleteBlock(std::int32_t instance);
    // Selects map m in the map selector, refreshing the names before or
    // after.
    void selectMap(std::int32_t instance, std::uint32_t map, bool refreshNamesFirst);
    void resuggestMap(std::int32_t instance);
    void resuggestBlock(std::int32_t instance);
    // False, after a notice in the system log, when it is refused.
    bool suggestSetting(const ZENTVQSetting& setting);

    ZENTVQProgrammableColourLUTFactorySingleton* m_library; // not owned
    bool m_busy = false;
    ZENTVQCMapEditControlFace* m_control = nullptr; // not owned
    ZENTVQCMapEditSelectedBlockInfo* m_selectedBlockInfo = nullptr; // not owned
    ZENTVQSettingTextStore m_texts;
};
ZENT_CLASS_KEY(ZENTVQStateRecipientCMapEdit)
