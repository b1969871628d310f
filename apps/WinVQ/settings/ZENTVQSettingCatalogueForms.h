#pragma once

// The entry forms that recur in the catalogue tables of the instance,
// wizard, 3D and evaluation settings: a bool, a command switch, a reference
// and a choice among the wizard's parts, scans, tools and devices. Each is
// a constexpr ZENTVQSettingCatalogue::Entry, checked when the table is made.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>

namespace ZENTVQSettingCatalogueForms {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;

// A bool entry: no bounds check applies to bools, and every bool holds
// false and true as its bounds.
constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value,
    Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, Catalogue::Type::boolean, unit, value, false, true, origin);
}

// A command switch (unit 28, which a suggest-all leaves out), idle at false.
constexpr Entry command(std::int32_t index, const char* name, Catalogue::Origin origin = Catalogue::Origin::given)
{
    return onOff(index, name, 28, false, origin);
}

// A reference (kind) entry: no object by default, any handle allowed.
constexpr Entry reference(std::int32_t index, const char* name, Catalogue::Type kind)
{
    return Entry::single(index, name, kind, 1, 0u, 0u, 0xFFFFFFFFu);
}

// One of the wizard's parts, scans, tools, devices or shapes (0 to 8).
constexpr Entry wizardChoice(std::int32_t index, const char* name)
{
    return Entry::single(index, name, Catalogue::Type::unsigned32, 1, 0u, 0u, 8u);
}

} // namespace ZENTVQSettingCatalogueForms
