#pragma once

// Marks the interface that outside_print exports; everything else is hidden.
#define OUTSIDE_PRINT_API __attribute__((visibility("default")))
