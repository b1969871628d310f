#pragma once

// Marks the interface that ProbeUnfold exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define PROBE_UNFOLD_API __attribute__((visibility("default")))
