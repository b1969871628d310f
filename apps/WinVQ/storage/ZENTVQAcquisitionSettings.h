#pragma once

// The settings a live scan was taken with: the values of the acquisition
// settings (probe and pulser, gain and TCG, range, delay, sampling, velocity,
// pulse rate, normalisation, the gates, the scan's length and pitches) as
// the card held them when the scan started. A recorded scan keeps them with
// its store, so that what the operator sets on the live card afterwards
// (the next scan's set-up) never reaches the scan's files; the instance keeps
// a second set for the live set-up while the scan is shown.
//
// Values are kept in their stored units, with the indices of the instance
// they were taken from; mirrors of a setting in other blocks are kept beside
// it, so that a master state overlaid with them is consistent. A plain value;
// user-interface thread only (it reads the registered states of its
// instance).

#include "ZENTVQSetting.h"

#include <cstdint>
#include <span>
#include <vector>

class ZENTVQState;

class ZENTVQAcquisitionSettings {
public:
    // The global indices that make up the set, in ascending order: the
    // originals in the shared block come first, their mirrors in the other
    // blocks after them.
    static std::span<const std::int32_t> getIndices();
    // Whether an index is one of the gates' own settings: the one part of
    // the set that a recorded scan can change (it is re-gated in software).
    static bool getIsGateSetting(std::int32_t index);

    // The current values of instance's registered states; an index no state
    // holds (a sphere not built) is left out.
    static ZENTVQAcquisitionSettings takeFrom(std::int32_t instance);

    // The values held, in index order.
    const std::vector<ZENTVQSetting>& getSettings() const { return m_settings; }
    bool getIsEmpty() const { return m_settings.empty(); }
    // The value of index; null when the set does not hold it.
    const ZENTVQSetting* find(std::int32_t index) const;
    // Replaces the value held for the setting's index (adds it when absent).
    void set(const ZENTVQSetting& setting);
    // Stores every value into state where the state's block holds its
    // index.
    void copyTo(ZENTVQState& state) const;
    // Whether two values of one setting are the same (unit and value).
    static bool getIsSame(const ZENTVQSetting& a, const ZENTVQSetting& b);

private:
    std::vector<ZENTVQSetting> m_settings;
};
