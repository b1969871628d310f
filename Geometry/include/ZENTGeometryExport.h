#pragma once

// Marks the interface that ZENTGeometry exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define ZENT_GEOMETRY_API __attribute__((visibility("default")))
