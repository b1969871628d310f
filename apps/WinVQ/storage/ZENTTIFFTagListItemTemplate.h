#pragma once

// One item of a directory class's tag list: a TIFF tag the class writes or
// accepts, its field type, and the three accessors through which the
// generic writer and reader reach its values. Each accessor pointer names a
// virtual operation of the directory class, so a call reaches the concrete
// interface; only getCountOne (a tag with one value) is named directly.
//
// Accessor signatures:
// - get: (index, value) stores value number index, in the size of the
//   tag's field type (SHORT as u16, LONG as u32, RATIONAL as two u32,
//   numerator first, FLOAT as a 32-bit float, ASCII as one character);
// - set: (index, value) takes value number index, in the size of the field
//   type stored in the file;
// - count: (count) stores the number of values the tag has when written.
// Bulk tags (65502, 65504, 65529) are got and set with index 0 and one
// buffer of all their values; StripOffsets is set with one pixel per call
// (index = pixel number) or, for classes that read the image whole, with
// index 0 and every image byte, and is got through the directory class's
// getStripOffsets, which writes the image to the stream itself.
//
// A null accessor does nothing: a null getter leaves zeros, a null counter
// counts no values.

#include <cstdint>

template <typename T> struct ZENTTIFFTagListItemTemplate {
    using Setter = void (T::*)(std::uint32_t index, const void* value);
    using Getter = void (T::*)(std::uint32_t index, void* value);
    using Counter = void (T::*)(std::uint32_t* count);

    std::uint16_t tag = 0;
    // TIFF 6.0 numbering; written to the file as its low 16 bits.
    std::uint32_t type = 0;
    Setter setter = nullptr;
    Getter getter = nullptr;
    Counter counter = nullptr;
};
