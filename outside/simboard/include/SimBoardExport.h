#pragma once

// Marks the interface that the simulated-board library exports; everything
// else of the library is hidden (it is built with -fvisibility=hidden).
#define SIMBOARD_API __attribute__((visibility("default")))
