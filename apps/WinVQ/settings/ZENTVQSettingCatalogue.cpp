/*
 * Turns a table of catalogue entries into definitions on a state, working through the table from
 * first to last. The form of an entry decides the route: a single goes straight to one typed
 * definition, an array makes the same definition once for each element under a generated name, and
 * a copy passes index pairs to the state. The typed step picks a C++ type from the entry's type
 * and converts default, minimum and maximum alike. The conversions do no checking, because an
 * entry that exists has already passed its own check on construction.
 */
#include "ZENTVQSettingCatalogue.h"

#include "ZENTReferenceHandles.h"
#include "ZENTString.h"
#include "ZENTVQState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Type = Catalogue::Type;

std::uint32_t word(const Catalogue::Number& number)
{
    // The narrowing loses nothing: packed kinds are admitted only up to 0xFFFFFFFF.
    return std::uint32_t(number.getMagnitude());
}

// A reference kind's value: no object, or the all-ones marker.
template <typename T> T* reference(const Catalogue::Number& number)
{
    // The entry's check admits only 0 and 0xFFFFFFFF here, so testing for zero is enough to tell
    // the two apart.
    if (number.getMagnitude() == 0) {
        return nullptr;
    }
    return static_cast<T*>(const_cast<void*>(ZENTReferenceHandles::allOnesPointer()));
}

template <typename T>
void defineReference(ZENTVQState& state, const Catalogue::Entry& entry, std::int32_t index, const ZENTString& name)
{
    state.define(index, name, entry.getUnit(), reference<T>(entry.getValue()), reference<T>(entry.getMinimum()),
        reference<T>(entry.getMaximum()));
}

template <typename Packed>
void definePacked(ZENTVQState& state, const Catalogue::Entry& entry, std::int32_t index, const ZENTString& name)
{
    state.define(index, name, entry.getUnit(), Packed::fromWord(word(entry.getValue())),
        Packed::fromWord(word(entry.getMinimum())), Packed::fromWord(word(entry.getMaximum())));
}

template <typename T, typename Read>
void defineValue(
    ZENTVQState& state, const Catalogue::Entry& entry, std::int32_t index, const ZENTString& name, Read read)
{
    // The cast to T hands the state arguments of exactly that type, whatever width the reader
    // returns.
    state.define(index, name, entry.getUnit(), T(read(entry.getValue())), T(read(entry.getMinimum())),
        T(read(entry.getMaximum())));
}

std::int64_t signedValue(const Catalogue::Number& number)
{
    // Entries of type signed32 have a magnitude of at most 0x80000000, so the cast and the
    // negation are exact in 64 bits, even for -2147483648.
    const auto magnitude = std::int64_t(number.getMagnitude());
    return number.getIsNegative() ? -magnitude : magnitude;
}

// One typed definition of the entry at index.
void defineOne(ZENTVQState& state, const Catalogue::Entry& entry, std::int32_t index, const ZENTString& name)
{
    // Drops the sign, so it suits only the types whose check refuses negative numbers.
    const auto magnitude = [](const Catalogue::Number& n) { return n.getMagnitude(); };
    // There is no default case: a type added to the enum without a case here defines nothing, and
    // the entry check would treat it as a reference.
    switch (entry.getType()) {
    case Type::boolean:
        defineValue<bool>(state, entry, index, name, magnitude);
        break;
    case Type::unsigned32:
        defineValue<std::uint32_t>(state, entry, index, name, magnitude);
        break;
    case Type::signed32:
        defineValue<std::int32_t>(state, entry, index, name, signedValue);
        break;
    case Type::unsigned64:
        defineValue<std::uint64_t>(state, entry, index, name, magnitude);
        break;
    case Type::real:
        // An integer literal is accepted for a real entry too: -3 becomes -3.0.
        defineValue<double>(state, entry, index, name, [](const Catalogue::Number& n) { return n.getReal(); });
        break;
    case Type::kind0:
        defineReference<ZENTVQZoomImageScanControlParameters>(state, entry, index, name);
        break;
    case Type::kind1:
        defineReference<const ZENTString>(state, entry, index, name);
        break;
    case Type::kind2:
        definePacked<PackedField9x7x16>(state, entry, index, name);
        break;
    case Type::kind3:
        definePacked<PackedField9x16>(state, entry, index, name);
        break;
    case Type::kind4:
        definePacked<PackedField9x7x16u>(state, entry, index, name);
        break;
    case Type::kind5:
        defineReference<ZENTVQSoftwareGating>(state, entry, index, name);
        break;
    case Type::kind6:
        definePacked<PackedField10x10>(state, entry, index, name);
        break;
    case Type::kind7:
        defineReference<ZENTVQStateUpdateParameters>(state, entry, index, name);
        break;
    case Type::kind8:
        defineReference<ZENTVQDefectPrimitiveHistogramParameters>(state, entry, index, name);
        break;
    case Type::kind9:
        defineReference<ZENTVQNormalisationParameters>(state, entry, index, name);
        break;
    case Type::kind10:
        defineReference<ZENTVQColourMappedScanControl>(state, entry, index, name);
        break;
    case Type::kind11:
        defineReference<ZENTImageScan>(state, entry, index, name);
        break;
    case Type::kind12:
        defineReference<ZENTColourLUT>(state, entry, index, name);
        break;
    case Type::kind13:
        defineReference<ZENTVQGeneratedDefectRectangle>(state, entry, index, name);
        break;
    case Type::kind14:
        defineReference<ZENTVQDefectPrimitive>(state, entry, index, name);
        break;
    }
}

// Index and name number advance separately. With first 100, count 3, stride 10 and default
// numbering, the stem "Gate" gives Gate00 at 100, Gate01 at 110 and Gate02 at 120.
void defineArray(ZENTVQState& state, const Catalogue::Entry& entry)
{
    const ZENTString stem(entry.getName());
    const char16_t* format = entry.getNumbering().format == Catalogue::NumberFormat::fourDigits ? u"%s%04d" : u"%s%02d";
    for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
        ZENTString name;
        // The cast is exact, since the entry's check keeps the last number within 32 bits and the
        // others lie between it and the first.
        name.format(format, stem, std::int32_t(entry.numberOf(k)));
        defineOne(state, entry, std::int32_t(entry.indexOf(k)), name);
    }
}

} // namespace

void ZENTVQSettingCatalogue::invalidEntry()
{
    throw new ZENTExceptionVQSettingCatalogueInvalidEntry;
}

void ZENTVQSettingCatalogue::define(ZENTVQState& state, std::span<const Entry> entries)
{
    for (const Entry& entry : entries) {
        switch (entry.getForm()) {
        case Entry::Form::single:
            defineOne(state, entry, entry.getRun().first, ZENTString(entry.getName()));
            break;
        case Entry::Form::array:
            defineArray(state, entry);
            break;
        case Entry::Form::copy:
            // A lone copy is a run of one. Elements go in ascending order, so a source inside the
            // run must come before its target.
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                state.defineSetting(std::int32_t(entry.indexOf(k)), std::int32_t(entry.sourceIndexOf(k)));
            }
            break;
        }
    }
}
