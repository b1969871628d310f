#pragma once

// Marks the interface that outside_win exports; everything else is hidden.
#define OUTSIDE_WIN_API __attribute__((visibility("default")))
