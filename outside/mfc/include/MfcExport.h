#pragma once

// Marks the interface that outside_mfc exports; everything else is hidden.
#define OUTSIDE_MFC_API __attribute__((visibility("default")))
