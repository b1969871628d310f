#pragma once

// Marks the interface that ZENTVQWizard exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define ZENT_WIZARD_API __attribute__((visibility("default")))
