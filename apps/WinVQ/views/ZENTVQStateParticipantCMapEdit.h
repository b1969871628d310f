#pragma once

// The colour-map editor's rules, over the whole colour-map block. They keep
// at least three colour maps, map names unique, time of flight or
// amplitude on, a map's start below its end and its end above its last
// ramp block's start, 1 to 20 ramp blocks (more only when the map's block
// limit is off), block starts and ends in order between their neighbours,
// and colour components within 255. Every refusal writes one entry to the
// system log at level 6.
//
// A name the library refuses for the edited map (empty, taken by another
// map, not a file name) is refused: one box says why and that the map
// keeps its name, and the edited map's own name is posted back (through
// the setting poster), so that the name field shows it again once the
// user-interface thread gets to it; the posted texts are kept here (one
// per distinct name) because a setting does not own its text.
//
// The sphere sets the colour-map state and its selected-block record (not
// owned) before anything is mediated; without them participate throws
// ZENTExceptionVQStateParticipantCMapEditMissingState. The maps are read
// from the colour-map library given at construction (not owned). It
// proposes nothing. Owned by the colour-map sphere; user-interface thread
// only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingTextStore.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQCMapEditSelectedBlockInfo;
class ZENTVQState;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateParticipantCMapEditMissingState, ZENTException,
    "ZENTExceptionVQStateParticipantCMapEditMissingState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateParticipantCMapEditBadBlockNumber, ZENTException,
    "ZENTExceptionVQStateParticipantCMapEditBadBlockNumber")

class ZENTVQStateParticipantCMapEdit : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateSuggester {
public:
    // The most ramp blocks a map with its block limit set may have.
    static constexpr std::uint32_t maximumBlocks = 20;

    // Over the program's colour-map library.
    ZENTVQStateParticipantCMapEdit();
    explicit ZENTVQStateParticipantCMapEdit(ZENTVQProgrammableColourLUTFactorySingleton* library);
    ~ZENTVQStateParticipantCMapEdit() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }
    void setSelectedBlockInfo(ZENTVQCMapEditSelectedBlockInfo* info) { m_selectedBlockInfo = info; }

    // Whether v may be the selected block's new start or end value.
    bool checkNewStartValue(double value);
    bool checkNewEndValue(double value);
    // The start of the block k places after the selected one; the scale
    // maximum beyond the last ramp block. Throws
    // ZENTExceptionVQStateParticipantCMapEditBadBlockNumber outside blocks 1
    // to n + 3.
    double getNeighbourBlockStart(std::int32_t k);

private:
    bool checkName(const ZENTVQSetting& setting);
    // The box of a refused name; kept is the name the map keeps.
    static void showNameRefusal(ZENTVQProgrammableColourLUTFactorySingleton::NameFault fault, const ZENTString& kept);
    bool checkBlockCount(std::uint32_t count);
    bool checkAddBlock();
    bool checkLink();
    ZENTVQCMapEditSelectedBlockInfo& info() const;
    bool storedBool(std::int32_t index) const;
    double storedDouble(std::int32_t index) const;

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
    ZENTVQCMapEditSelectedBlockInfo* m_selectedBlockInfo = nullptr; // not owned
    ZENTVQProgrammableColourLUTFactorySingleton* m_library; // not owned
    ZENTVQSettingTextStore m_postedNames;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantCMapEdit)
