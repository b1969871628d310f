#pragma once

// The instance's fixed mirror table of the T-scan kind: 60 runs, each
// pairing own setting own + k of the T-scan block with partner + k of the
// block that holds it (shared, colour map, evaluation or the instance's
// own), k from 0 to length - 1. ZENTVQInstanceSphere::initSphereMirroring
// ties a T-scan sphere after it.

#include <cstdint>
#include <span>

struct ZENTVQTScanMirrorRun {
    std::uint32_t own;
    std::uint32_t partner;
    std::uint32_t length;
};

std::span<const ZENTVQTScanMirrorRun> getTScanMirrorRuns();
