#pragma once

// Marks the interface that outside_d3d9 exports; everything else is hidden.
#define OUTSIDE_D3D9_API __attribute__((visibility("default")))
