#pragma once

// Marks the interface that ZENTSDKUtilities exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define ZENT_SDK_UTILITIES_API __attribute__((visibility("default")))
