#pragma once

// Marks the interface that ZENTMemoryFactory exports; everything else of the
// library is hidden (it is built with -fvisibility=hidden).
#define ZENT_MEMORY_FACTORY_API __attribute__((visibility("default")))
