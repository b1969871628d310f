#pragma once

// Re-expresses settings held in sample points (gate starts and widths, the
// time-corrected gain points) when the sampling frequency changes, so that
// they keep their length in the material. It remembers the last sampling
// frequency it was shown and tells whether a new one is a change, and in
// which direction.
//
// Its owner shows it each proposed sampling frequency (noteSampleFrequency);
// on a change it picks the order of the dependent settings by
// getIsDecrease, re-expresses each stored setting with rescaleToPoints and
// proposes the result. A member of its participant; used only inside
// mediations, on the user-interface thread.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQSetting.h"

class ZENTVQSampleFrequencyDependentSettingsChanger : public ZENTObject {
public:
    ZENTVQSampleFrequencyDependentSettingsChanger() = default;
    ~ZENTVQSampleFrequencyDependentSettingsChanger() override = default;

    // True when the frequency differs from the last one shown; the first
    // frequency shown is only remembered.
    bool noteSampleFrequency(ZENTVQSetting setting);
    // Whether the last change lowered the frequency.
    bool getIsDecrease() const { return m_decreased; }
    // The setting in sample points at the sampling frequency being
    // mediated, its length clamped to its index's maximum (as that maximum
    // stands in the running mediation).
    ZENTVQSetting rescaleToPoints(ZENTVQSetting setting);

private:
    double m_lastFrequencyMHz = 0.0; // 0: none seen yet
    bool m_decreased = false;
};
