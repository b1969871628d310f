#pragma once

// Marks the interface that ZENTRawScan exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define ZENT_RAWSCAN_API __attribute__((visibility("default")))
