#pragma once

// What the C-scan sphere's scan state machine asks of the scan instance
// that owns the sphere. The instance does the instance-wide work of a scan
// (going online, building the scan's data store, the scan's end), so the
// sphere tells it every state it has entered; the instance requests further
// states only by posting them.
//
// The C-scan sphere takes this interface from its instance sphere when the
// instance implements it (setInstanceSphere), or from setInstanceNotices.
// User-interface thread only; the instance outlives the sphere.

#include <cstdint>

class ZENTVQCScanSphereInstanceNotices {
public:
    virtual ~ZENTVQCScanSphereInstanceNotices() = default;

    // Shows the scan view when the C-scan sphere shows none of its views.
    virtual void requestScanView() = 0;
    // 1 enables every view button again; 0 disables the buttons of the
    // layouts that show no C-scan view.
    virtual void updateViewButtons(std::int32_t enable) = 0;
    // The state the C-scan sphere has just entered (0 to 7), after its own
    // work for it.
    virtual void scanStateChanged(std::int32_t state) = 0;
    // Asked when Go would start a scan: whether this instance takes scans
    // at all, and whether the scan it holds may be replaced (the operator
    // may be asked to save it first). False starts nothing.
    virtual bool getMayStartScan() = 0;
};
