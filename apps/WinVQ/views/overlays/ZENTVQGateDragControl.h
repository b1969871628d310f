#pragma once

// What the gate handles of one gate bar group share: the flag that a gate
// handle holds while it proposes a setting of its gate, during which every
// handle sharing it ignores committed settings (the handles place
// themselves during a drag). The group makes one and hands it to every bar
// and handle added to it; a bar not yet in a group holds its own.
//
// Shared ownership (std::shared_ptr) by the group, its bars and their
// handles. User-interface thread only.

class ZENTVQGateDragControl {
public:
    bool getIsDragging() const { return m_isDragging; }
    // The flag itself, for a scope that holds it (EchoSuppression).
    bool& getDraggingFlag() { return m_isDragging; }

private:
    bool m_isDragging = false;
};
