#pragma once

// Marks the interface that the arm library exports (its command entry point
// and its test interface); everything else of the library is hidden.
#define ZENTFAROARM_API __attribute__((visibility("default")))
