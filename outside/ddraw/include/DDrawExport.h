#pragma once

// Marks the interface that outside_ddraw exports; everything else is hidden.
#define OUTSIDE_DDRAW_API __attribute__((visibility("default")))
