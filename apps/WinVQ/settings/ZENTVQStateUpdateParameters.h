#pragma once

// What the T-scan state's StateUpdateParameters setting refers to: a copy of
// one of the instance's states, taken from a C-scan set's file, with one flag
// per value of that state (flag k belongs to the state's first setting index
// + k and is non-zero when the file held that value), and the kind of update
// the receiving spheres make of it (5 with a shared state, 1 with a B-scan
// state, -1 before it is given one).
//
// Design note: the record keeps native pointers; it lives in memory only and
// is never written to a file. It owns neither the state nor the flags: the
// T-scan sphere keeps both with the C-scan set they came from.

#include <cstdint>

class ZENTVQState;

class ZENTVQStateUpdateParameters {
public:
    ZENTVQStateUpdateParameters() = default;

    ZENTVQState* state = nullptr;
    bool* presentFlags = nullptr;
    std::int32_t updateKind = -1;
};
