// The B-scan view's mouse: which A-scan lies under a point, where an
// A-scan's row is, and picking the current A-scan.

#include "ZENTVQBScanControl.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"

bool ZENTVQBScanControl::screenToAScanIndex(const ZENTPoint2& point, std::int32_t& index)
{
    const SampleMapping& mapping = m_sampleMappings[0];
    const std::int64_t rx = mapping.screenOrigin.getX();
    const std::int64_t ry = mapping.screenOrigin.getY();
    const std::int64_t rw = mapping.screenSize.getdX();
    const std::int64_t rh = mapping.screenSize.getdY();
    const std::int64_t x = point.getX();
    const std::int64_t y = point.getY();
    if (x < rx || y < ry || x >= rx + rw || y >= ry + rh) {
        return false;
    }
    const std::int64_t first = mapping.logicalOrigin.getY();
    const std::int64_t count = mapping.logicalSize.getdY();
    const std::int64_t found = first + ((y - ry) * count) / rh;
    index = static_cast<std::int32_t>(found);
    return first <= found && found < first + count;
}

bool ZENTVQBScanControl::aScanIndexToScreenY(std::int32_t index, std::int32_t& y, std::uint32_t adapter)
{
    const SampleMapping& mapping = m_sampleMappings[adapter & 1u];
    const std::int64_t first = mapping.logicalOrigin.getY();
    const std::int64_t count = mapping.logicalSize.getdY();
    if (index < first || index >= first + count || count <= 0) {
        return false;
    }
    // The middle of the band of rows that show the A-scan.
    const std::int64_t ry = mapping.screenOrigin.getY();
    const auto rh = static_cast<std::uint64_t>(static_cast<std::uint32_t>(mapping.screenSize.getdY()));
    const std::uint64_t offset
        = (rh * static_cast<std::uint64_t>(index - first) + (rh >> 1u)) / static_cast<std::uint64_t>(count);
    const std::int64_t row = ry + static_cast<std::int64_t>(offset);
    y = static_cast<std::int32_t>(row);
    return ry <= row && row < ry + static_cast<std::int64_t>(rh);
}

void ZENTVQBScanControl::mouseButton(const ZENTMouseEvent& e)
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    if (!player->isPlaying()) {
        player->logMouseAction(getInstance(), getViewName(), 0, e);
    }
    if (e.getAction() == ZENTMouseEvent::actionButtonDown) {
        selectAScanAt(e);
    }
}

void ZENTVQBScanControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    if (!player->isPlaying()) {
        player->logMouseAction(getInstance(), getViewName(), 0, e);
    }
    selectAScanAt(e);
}

void ZENTVQBScanControl::selectAScanAt(const ZENTMouseEvent& e)
{
    std::int32_t index = 0;
    if (!screenToAScanIndex(e.getPosition(), index)) {
        return;
    }
    // For moves the button member is the mask of held buttons: a move with
    // only the right button held selects, as does any move with Shift.
    if (e.getButtons() != ZENTMouseEvent::buttonRight && (e.getModifiers() & ZENTMouseEvent::modifierShift) == 0) {
        return;
    }
    getSettingPoster()->post(ZENTVQSetting(getInstance(), aScanIndexSetting, 1, static_cast<std::uint32_t>(index)));
}
