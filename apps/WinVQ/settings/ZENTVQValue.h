#pragma once

// The value part of every setting: the foundation's tagged value plus a
// value kind. Kind -1 is a plain number or flag. Any other kind says either
// that the 32-bit stored word refers to an object owned elsewhere, or that
// small fields are packed into it:
//
//   kind  tag  stored word                            typed as
//   -1    0-5  a plain value
//    0    6    handle of the zoom image-scan parameters ZENTVQZoomImageScanControlParameters
//    1    6    handle of a text (0: no text)            const ZENTString
//    2    0    packed PackedField9x7x16
//    3    0    packed PackedField9x16
//    4    0    packed PackedField9x7x16u
//    5    6    handle of the software-gating object     ZENTVQSoftwareGating
//    6    0    packed PackedField10x10
//    7    6    handle of state-update parameters        ZENTVQStateUpdateParameters
//    8    6    handle of defect histogram parameters    ZENTVQDefectPrimitiveHistogramParameters
//    9    6    handle of normalisation parameters       ZENTVQNormalisationParameters
//   10    6    handle of a colour-mapped scan control   ZENTVQColourMappedScanControl
//   11    6    handle of the active image scan          ZENTImageScan
//   12    6    handle of a colour look-up table         ZENTColourLUT
//   13    6    handle of a generated defect rectangle   ZENTVQGeneratedDefectRectangle
//   14    6    handle of a defect                       ZENTVQDefectPrimitive
//
// References are kept as handles of the foundation's ZENTReferenceHandles
// table, so the stored word stays 32 bits: 0 is the null pointer and
// 0xFFFFFFFF the all-ones pointer, and the bounds of reference settings (0
// and 0xFFFFFFFF) compare as they always have. A value never owns what it
// refers to; copies share the reference.
//
// Each reference kind has a constructor and a setter taking a pointer of its
// own declared type (pass a derived object as that type), and a getter that
// throws ZENTExceptionValueInvalidType unless the tag is 6 and the kind is
// its own. A plain value, not locked.

#include "ZENTVQPackedFields.h"
#include "ZENTValue.h"

#include <cstdint>
#include <type_traits>

class ZENTString;
class ZENTVQZoomImageScanControlParameters;
class ZENTVQSoftwareGating;
class ZENTVQStateUpdateParameters;
class ZENTVQDefectPrimitiveHistogramParameters;
class ZENTVQNormalisationParameters;
class ZENTVQColourMappedScanControl;
class ZENTImageScan;
class ZENTColourLUT;
class ZENTVQGeneratedDefectRectangle;
class ZENTVQDefectPrimitive;

// The object types a value may refer to, one per reference kind.
template <typename T>
concept ZENTVQReferenceRole = std::is_same_v<T, ZENTVQZoomImageScanControlParameters> || std::is_same_v<T,
    ZENTString> || std::is_same_v<T, ZENTVQSoftwareGating> || std::is_same_v<T,
    ZENTVQStateUpdateParameters> || std::is_same_v<T, ZENTVQDefectPrimitiveHistogramParameters> || std::is_same_v<T,
    ZENTVQNormalisationParameters> || std::is_same_v<T, ZENTVQColourMappedScanControl> || std::is_same_v<T,
    ZENTImageScan> || std::is_same_v<T, ZENTColourLUT> || std::is_same_v<T,
    ZENTVQGeneratedDefectRectangle> || std::is_same_v<T, ZENTVQDefectPrimitive>;

class ZENTVQValue : public ZENTValue {
public:
    enum Kind : std::int32_t {
        kindPlain = -1,
        kindZoomParameters = 0,
        kindText = 1,
        kindPacked9x7x16 = 2,
        kindPacked9x16 = 3,
        kindPacked9x7x16u = 4,
        kindSoftwareGating = 5,
        kindPacked10x10 = 6,
        kindStateUpdateParameters = 7,
        kindHistogramParameters = 8,
        kindNormalisationParameters = 9,
        kindColourMappedScanControl = 10,
        kindImageScan = 11,
        kindColourLUT = 12,
        kindGeneratedRectangle = 13,
        kindDefect = 14,
    };

    ZENTVQValue() = default;
    ZENTVQValue(std::uint32_t value);
    ZENTVQValue(std::uint64_t value);
    ZENTVQValue(std::int32_t value);
    ZENTVQValue(float value);
    ZENTVQValue(double value);
    ZENTVQValue(bool value);
    // The plain value; kind -1.
    ZENTVQValue(const ZENTValue& value);
    ZENTVQValue(const ZENTVQValue& other) = default;
    ZENTVQValue& operator=(const ZENTVQValue& other) = default;
    virtual ~ZENTVQValue() = default;

    explicit ZENTVQValue(ZENTVQZoomImageScanControlParameters* reference);
    explicit ZENTVQValue(const ZENTString* text);
    explicit ZENTVQValue(ZENTVQSoftwareGating* reference);
    explicit ZENTVQValue(ZENTVQStateUpdateParameters* reference);
    explicit ZENTVQValue(ZENTVQDefectPrimitiveHistogramParameters* reference);
    explicit ZENTVQValue(ZENTVQNormalisationParameters* reference);
    explicit ZENTVQValue(ZENTVQColourMappedScanControl* reference);
    explicit ZENTVQValue(ZENTImageScan* reference);
    explicit ZENTVQValue(ZENTColourLUT* reference);
    explicit ZENTVQValue(ZENTVQGeneratedDefectRectangle* reference);
    explicit ZENTVQValue(ZENTVQDefectPrimitive* reference);
    // A pointer of any other type would silently become a bool.
    template <typename T>
    requires(!ZENTVQReferenceRole<std::remove_cv_t<T>>) ZENTVQValue(T*)
    = delete;

    explicit ZENTVQValue(PackedField9x7x16 fields);
    explicit ZENTVQValue(PackedField9x16 fields);
    explicit ZENTVQValue(PackedField9x7x16u fields);
    explicit ZENTVQValue(PackedField10x10 fields);

    std::int32_t getKind() const { return m_kind; }

    ZENTVQZoomImageScanControlParameters* getKind0() const;
    const ZENTString* getText() const;
    ZENTVQSoftwareGating* getKind5() const;
    ZENTVQStateUpdateParameters* getKind7() const;
    ZENTVQDefectPrimitiveHistogramParameters* getKind8() const;
    ZENTVQNormalisationParameters* getKind9() const;
    ZENTVQColourMappedScanControl* getKind10() const;
    ZENTImageScan* getKind11() const;
    ZENTColourLUT* getKind12() const;
    ZENTVQGeneratedDefectRectangle* getKind13() const;
    ZENTVQDefectPrimitive* getKind14() const;

    void setKind0(ZENTVQZoomImageScanControlParameters* reference);
    void setText(const ZENTString* text);
    void setKind5(ZENTVQSoftwareGating* reference);
    void setKind7(ZENTVQStateUpdateParameters* reference);
    void setKind8(ZENTVQDefectPrimitiveHistogramParameters* reference);
    void setKind9(ZENTVQNormalisationParameters* reference);
    void setKind10(ZENTVQColourMappedScanControl* reference);
    void setKind11(ZENTImageScan* reference);
    void setKind12(ZENTColourLUT* reference);
    void setKind13(ZENTVQGeneratedDefectRectangle* reference);
    void setKind14(ZENTVQDefectPrimitive* reference);

    // Packed getters check the kind, then read the stored word with the
    // unsigned 32-bit getter (tag 0); either mismatch throws
    // ZENTExceptionValueInvalidType.
    PackedField9x7x16 getPacked9x7x16() const;
    PackedField9x16 getPacked9x16() const;
    PackedField9x7x16u getPacked9x7x16u() const;
    PackedField10x10 getPacked10x10() const;

    // Take the stored (already packed) word unchanged: tag 0 and the kind.
    void setPacked9x7x16Word(std::uint32_t word);
    void setPacked9x16Word(std::uint32_t word);
    void setPacked9x7x16uWord(std::uint32_t word);
    void setPacked10x10Word(std::uint32_t word);

protected:
    void setKind(std::int32_t kind) { m_kind = kind; }

private:
    void setReference(const void* reference, std::int32_t kind);
    const void* getReference(std::int32_t kind) const;
    void setPackedWord(std::uint32_t word, std::int32_t kind);
    std::uint32_t getPackedWord(std::int32_t kind) const;

    std::int32_t m_kind = kindPlain;
};
