#pragma once

// The mouse cursor an A-scan overlay arbitrator asks of the view's window:
// the hand (kind 10) while an overlay is under the pointer, the window's own
// cursor (kind 11) otherwise. It asks only when the kind changes, so moving
// over or beside the overlays asks once per entry and once per exit.
//
// The window is the view's parent gizmo when that is a child window;
// without one the kind is still kept. User-interface thread.

#include <cstdint>

class ZENTGizmo;

class ZENTVQOverlayCursor {
public:
    static constexpr std::uint32_t hand = 10;
    static constexpr std::uint32_t frameOwn = 11;

    // After a highlight: the cursor for whether something is highlighted,
    // asked of view's window when it differs from the last one asked.
    void update(bool highlighted, const ZENTGizmo* view);
    std::uint32_t getKind() const { return m_kind; }

private:
    std::uint32_t m_kind = frameOwn;
};
