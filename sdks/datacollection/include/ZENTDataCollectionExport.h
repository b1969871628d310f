#pragma once

// Marks the interface that ZENTDataCollection exports; everything else of
// the library is hidden (it is built with -fvisibility=hidden).
#define ZENT_DC_API __attribute__((visibility("default")))
