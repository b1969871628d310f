/*
 * Keeps the two-slot table through which frames are found by index; create stores a handler there
 * and the destructor withdraws it.
 */
#include "ZENTParentWindowMessageHandler.h"

#include <array>
#include <atomic>

namespace {

// Written on the user-interface thread; the system information reads it
// from wherever it is asked.
std::array<std::atomic<ZENTParentWindowMessageHandler*>, 2> g_frames {};

} // namespace

ZENTParentWindowMessageHandler::~ZENTParentWindowMessageHandler()
{
    leaveFrameTable();
}

void ZENTParentWindowMessageHandler::create()
{
    ZENTGizmoMessageHandler::create();
    g_frames[m_isSecondary ? secondaryFrame : primaryFrame].store(this);
}

ZENTParentWindowMessageHandler* ZENTParentWindowMessageHandler::getFrameHandler(std::uint32_t index)
{
    return index < g_frames.size() ? g_frames[index].load() : nullptr;
}

bool ZENTParentWindowMessageHandler::leaveFrameTable()
{
    bool empty = true;
    for (auto& slot : g_frames) {
        // Set again for each slot, because a failed exchange overwrites it with the slot's
        // content. The exchange clears a slot only while it still holds this handler, so a later
        // frame's entry survives.
        ZENTParentWindowMessageHandler* expected = this;
        slot.compare_exchange_strong(expected, nullptr);
        empty = empty && slot.load() == nullptr;
    }
    return empty;
}
