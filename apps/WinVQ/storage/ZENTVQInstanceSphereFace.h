#pragma once

// What the instance participant needs of its instance sphere: the mode the
// instance was set up in (1 and 2 a scan file, 3 and 4 live acquisition)
// and the instance's universal data store, which holds the scans (made for
// the live modes; null while there is none). The instance sphere
// implements this face and hands itself to the participant; the store
// belongs to the sphere. User-interface thread.

#include <cstdint>

class ZENTVQUniversalDataStore;

class ZENTVQInstanceSphereFace {
public:
    // The one mode that takes scans from the board.
    static constexpr std::int32_t modeLiveCScan = 1;
    static constexpr std::int32_t modeFirstLive = 3;
    static constexpr std::int32_t modeLastLive = 4;

    virtual ~ZENTVQInstanceSphereFace() = default;
    virtual std::int32_t getInstanceMode() = 0;
    virtual ZENTVQUniversalDataStore* getUniversalDataStore() = 0;
    // A view button of a T-scan set-up was refused because the T-scan holds
    // no set yet: the sphere tells the operator why (nothing by default).
    virtual void tellViewNeedsASet() { }
};
