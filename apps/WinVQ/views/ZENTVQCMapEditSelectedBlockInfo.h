#pragma once

// The colour-map editor's selection: which colour map is edited and which of
// its colours is selected. The colours of the edited map are laid out as a
// list of entries, the one the editor's block selector
// (ColourMap.BlockNumCtlIdx) picks from:
//   - the under-range colour (block 0);
//   - for each ramp block b = 1 to n: one entry for a solid block; for a
//     ramp block its start colour (unless it is linked, when the previous
//     block's end colour stands for it) and its end colour;
//   - the over-range colour (block n + 1).
// It also keeps the list of map names the map selector (ColourMap.MapIndex)
// shows (a ZENTVQCMapNameStrings): every map but the default map that is
// offered for time of flight or for amplitude, in library order.
//
// With the colour-map dialog set, the entry texts go to the dialog's text
// dial of the block selector and the map names to its text dial of the map
// selector whenever they are rebuilt.
//
// It suggests the block selector and its maximum through its own suggester,
// which the colour-map sphere connects to its negotiator; a refused
// suggestion throws ZENTExceptionVQCMapEditSelectedBlockInfoSuggestFail.
// The maps are read from the colour-map library given at construction (not
// owned). Owned by the colour-map sphere; user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTVQCMapNameStrings.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <vector>

class ZENTCMapData;
class ZENTVQControlDialog;
class ZENTVQProgrammableColourLUTFactorySingleton;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCMapEditSelectedBlockInfoSuggestFail, ZENTException,
    "ZENTExceptionVQCMapEditSelectedBlockInfoSuggestFail")

class ZENTVQCMapEditSelectedBlockInfo : public ZENTObject, public ZENTVQStateSuggester {
public:
    // getBlockStart's stand-in for the selected block.
    static constexpr std::uint32_t selectedBlockArgument = 0x7FFFFFFFu;

    // Over the program's colour-map library.
    ZENTVQCMapEditSelectedBlockInfo();
    explicit ZENTVQCMapEditSelectedBlockInfo(ZENTVQProgrammableColourLUTFactorySingleton* library);
    ~ZENTVQCMapEditSelectedBlockInfo() override = default;

    // The instance whose colour-map settings it suggests.
    void setInstanceIndex(std::int32_t instance) { m_instance = instance; }
    std::int32_t getInstanceIndex() const { return m_instance; }
    // The colour-map dialog whose selectors it fills; null: none (not
    // owned).
    void setControlDialog(ZENTVQControlDialog* dialog) { m_controlDialog = dialog; }
    ZENTVQControlDialog* getControlDialog() const { return m_controlDialog; }
    // The colour-map library whose maps it reads.
    ZENTVQProgrammableColourLUTFactorySingleton* getLibrary() const { return m_library; }

    // Edits map m from its first entry: the entry list is rebuilt and entry
    // 1 selected.
    void selectColourMap(std::uint32_t map);
    // Selects entry i of the list (ZENTExceptionSequenceInvalidIndex beyond
    // it).
    void selectListEntry(std::uint32_t entry);
    // Suggests the block selector at the entry of block b (n when b lies
    // beyond the over-range block), its start colour when start is asked
    // and the block has one.
    void selectBlock(std::uint32_t block, bool start);
    // Rebuilds the entry list and its texts from the map and keeps the
    // block selector within it. With a dialog, its block selector's dial
    // gets the texts and the block and colour selected before are selected
    // again. A text missing from the system INI file throws the INI file's
    // exception before anything changes.
    void rebuildEntryList();
    // Rebuilds the list of map names: every map but the default map that
    // is offered for time of flight or for amplitude. With a dialog that
    // has a map selector dial, the dial gets the names and the selector's
    // maximum is suggested as the last position.
    void refreshColourMapNames();

    std::uint32_t getColourMapIndex() const { return m_colourMapIndex; }
    std::uint32_t getSelectedBlock() const { return m_selectedBlock; }
    bool getIsStart() const { return m_isStart; }
    bool getIsSolid() const { return m_isSolid; }
    std::uint32_t getNumberOfEntries() const { return std::uint32_t(m_entryBlocks.size()); }
    // Of entry i (ZENTExceptionSequenceInvalidIndex beyond the list).
    std::uint32_t getEntryBlock(std::uint32_t entry) const;
    bool getEntryIsStart(std::uint32_t entry) const;
    // The entries' texts for the block selector's dial, from the text
    // section ColourMapDialog: UnderRangeColour, "SolidColour b",
    // "StartColour b", "EndColour b", OverRangeColour.
    const ZENTSequence<ZENTString>& getEntryTexts() const { return m_entryTexts; }

    // Of the edited map.
    std::uint32_t getNumberOfBlocks() const;
    double getScaleMinimum() const;
    double getScaleMaximum() const;
    double getBlockStart(std::uint32_t block) const;
    // Whether the block after the selected one is linked; false from the
    // last ramp block on.
    bool getIsNextBlockLinked() const;
    // The block whose link flag ColourMap.Link edits, 0 when none may be
    // linked: the selected block when its start colour is selected, else
    // the ramp block after it.
    std::uint32_t getNextBlock() const;

    // The map selector: the position of map m (throws
    // ZENTExceptionVQCMapNameStringsIndexNotFound when it is not listed),
    // and the map at a position.
    std::uint32_t getNamePosition(std::uint32_t map) const;
    std::uint32_t getMapIndexAtPosition(std::uint32_t position) const;
    std::uint32_t getNameCount() const { return m_nameStrings.getCount(); }
    const ZENTVQCMapNameStrings& getNameStrings() const { return m_nameStrings; }

private:
    const ZENTCMapData& map() const;
    void suggestSetting(std::int32_t index, std::uint32_t value);

    ZENTVQProgrammableColourLUTFactorySingleton* m_library; // not owned
    ZENTVQControlDialog* m_controlDialog = nullptr; // not owned
    std::int32_t m_instance = 0;
    std::uint32_t m_selectedBlock = 0;
    std::uint32_t m_colourMapIndex = 0;
    bool m_isStart = false;
    bool m_isSolid = true;
    std::vector<std::uint32_t> m_entryBlocks;
    std::vector<bool> m_entryIsStart;
    ZENTSequence<ZENTString> m_entryTexts { std::uint32_t(0) };
    ZENTVQCMapNameStrings m_nameStrings;
};
ZENT_CLASS_KEY(ZENTVQCMapEditSelectedBlockInfo)
