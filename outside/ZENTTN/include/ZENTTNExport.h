#pragma once

// Marks the interface that the board driver library exports; everything else
// of the library is hidden (it is built with -fvisibility=hidden).
#define ZENTTN_API __attribute__((visibility("default")))
