#pragma once

// Marks the interface that outside_display exports; everything else is hidden.
#define OUTSIDE_DISPLAY_API __attribute__((visibility("default")))
