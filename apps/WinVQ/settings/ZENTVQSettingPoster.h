#pragma once

// Hands a setting to the user-interface thread: post wraps a copy of it in
// an application message of kind 3 and queues it there, where in a later
// turn of the message loop the application negotiates it like a change the
// user made. Settings posted by one thread arrive in posting order; none is
// applied during post, so a caller on the user-interface thread sees the
// effect only after it returns to the message loop. The result of the
// negotiation does not come back.
//
// Any thread may post; the poster keeps nothing, so one poster may post any
// number of settings and the caller may change or drop its setting at once.

#include "ZENTObject.h"

class ZENTVQSetting;

class ZENTVQSettingPoster : public ZENTObject {
public:
    ZENTVQSettingPoster() = default;

    void post(const ZENTVQSetting& setting);
};
