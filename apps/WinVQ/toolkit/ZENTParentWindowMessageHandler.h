#pragma once

// The portable handler of the program's top-level frame window: the class
// factory maps its name to the frame's platform window class. Child windows
// keep it as their frame.
//
// The frames of the program are found through a class-wide table of two
// slots: create enters the handler in slot 0, or in slot 1 when it is the
// secondary frame (the one on the second monitor); a later frame overwrites
// the slot. A handler leaves its slot when it is deleted, so the table never
// points at a deleted frame.
//
// Owned by its ZENTParentWindow (the secondary frame by whoever made it).
// User-interface thread; the table's slots may be read from any thread.

#include "ZENTClassKey.h"
#include "ZENTGizmoMessageHandler.h"

#include <cstdint>

class ZENTParentWindowMessageHandler : public ZENTGizmoMessageHandler {
public:
    static constexpr std::uint32_t primaryFrame = 0;
    static constexpr std::uint32_t secondaryFrame = 1;

    ZENTParentWindowMessageHandler() = default;
    ~ZENTParentWindowMessageHandler() override;

    // Whether the frame belongs on the second monitor; set before create.
    void setIsSecondary(bool secondary) { m_isSecondary = secondary; }
    bool getIsSecondary() const { return m_isSecondary; }

    // The base create, then the entry in the frame table.
    void create() override;

    // The frame in slot 0 or 1; null for an empty slot or any other index.
    static ZENTParentWindowMessageHandler* getFrameHandler(std::uint32_t index);

protected:
    // Takes the handler out of the slot it holds, if any; true when the
    // table is empty afterwards.
    bool leaveFrameTable();

private:
    bool m_isSecondary = false;
};

ZENT_CLASS_KEY(ZENTParentWindowMessageHandler)
