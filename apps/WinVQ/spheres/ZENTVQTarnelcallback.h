#pragma once

// The application sphere's receiver of the acquisition board's events (the
// water-pump button: 1 a short press, 2 a long press, 0 back at rest). It
// does no work on the board's thread: each event becomes the application
// setting Tarnelevt (instance 1, index 70135, unit 36, the event code) and
// is posted to the user-interface thread, where the application sphere
// commits it and relays it to the live C-scan instance.
//
// A member of the application sphere, which connects its proposer part to
// its negotiator and uninitialises the board before this object goes. Any
// thread may call boardEvent.

#include "ZENTGenericAcquisitionBoardCallBack.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQTarnelcallback : public ZENTGenericAcquisitionBoardCallBack, public ZENTVQStateProposer {
public:
    static constexpr std::int32_t instanceIndex = 1;
    static constexpr std::int32_t settingIndex = 70135;
    static constexpr std::int32_t unit = 36;

    ZENTVQTarnelcallback() = default;
    ~ZENTVQTarnelcallback() override = default;

    void boardEvent(int event) override;

private:
    ZENTVQSettingPoster m_poster;
};
