#pragma once

// Marks the interface that ZENTError exports; everything else of the library
// is hidden (it is built with -fvisibility=hidden).
#define ZENT_ERROR_API __attribute__((visibility("default")))
