#pragma once

// What a dialog's entry list (ZENTVQCustomerDialogEntries) answers for one
// entry key: the access kind for the logged-on user (0 allowed, 1 denied:
// shown but not usable, 2 invisible: left out) and the display text in the
// current language. A plain value.

#include "ZENTString.h"

#include <cstdint>

struct ZENTVQCustomerDialogEntry {
    std::uint32_t access = 0;
    ZENTString text;
};
