#pragma once

// What a timer listener is told when its timer fires: nothing beyond the
// fact itself.

class ZENTTimerEvent {
public:
    virtual ~ZENTTimerEvent() = default;
};
