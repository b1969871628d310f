/*
 * Keeps a setting's value in the base ZENTValue and adds a kind that says how the stored word is
 * to be read. Reference setters end in setReference, which swaps the pointer for a handle, and
 * packed ones in setPackedWord; the matching constructors call those same setters. The getters run
 * the path backwards and throw when the kind is not theirs, so a value must be read as the type it
 * was last set with.
 */
#include "ZENTVQValue.h"

#include "ZENTException.h"
#include "ZENTReferenceHandles.h"

ZENTVQValue::ZENTVQValue(std::uint32_t value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(std::uint64_t value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(std::int32_t value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(float value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(double value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(bool value)
    : ZENTValue(value)
{
}

// Copies the base part alone and leaves m_kind at its initial kindPlain. A setting value that
// arrives here through a ZENTValue reference thus loses its kind: one holding kind 5 becomes kind
// -1, and getKind5 on the result throws.
ZENTVQValue::ZENTVQValue(const ZENTValue& value)
    : ZENTValue(value)
{
}

ZENTVQValue::ZENTVQValue(ZENTVQZoomImageScanControlParameters* reference)
{
    setKind0(reference);
}

ZENTVQValue::ZENTVQValue(const ZENTString* text)
{
    setText(text);
}

ZENTVQValue::ZENTVQValue(ZENTVQSoftwareGating* reference)
{
    setKind5(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQStateUpdateParameters* reference)
{
    setKind7(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQDefectPrimitiveHistogramParameters* reference)
{
    setKind8(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQNormalisationParameters* reference)
{
    setKind9(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQColourMappedScanControl* reference)
{
    setKind10(reference);
}

ZENTVQValue::ZENTVQValue(ZENTImageScan* reference)
{
    setKind11(reference);
}

ZENTVQValue::ZENTVQValue(ZENTColourLUT* reference)
{
    setKind12(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQGeneratedDefectRectangle* reference)
{
    setKind13(reference);
}

ZENTVQValue::ZENTVQValue(ZENTVQDefectPrimitive* reference)
{
    setKind14(reference);
}

ZENTVQValue::ZENTVQValue(PackedField9x7x16 fields)
{
    setPacked9x7x16Word(fields.toWord());
}

ZENTVQValue::ZENTVQValue(PackedField9x16 fields)
{
    setPacked9x16Word(fields.toWord());
}

ZENTVQValue::ZENTVQValue(PackedField9x7x16u fields)
{
    setPacked9x7x16uWord(fields.toWord());
}

ZENTVQValue::ZENTVQValue(PackedField10x10 fields)
{
    setPacked10x10Word(fields.toWord());
}

void ZENTVQValue::setReference(const void* reference, std::int32_t kind)
{
    // The handle is made before anything is written, so if intern threw, the old word and kind
    // would both stay in place.
    setKind6Value(ZENTReferenceHandles::intern(reference));
    m_kind = kind;
}

const void* ZENTVQValue::getReference(std::int32_t kind) const
{
    // Tag and kind are stored separately, so both are tested. After setKind5 the pair is tag 6 and
    // kind 5; getKind7 asks for 7, finds 5 and throws rather than return an address cast to the
    // wrong type. The exception is thrown as a pointer, so a handler must catch a pointer.
    if (getType() != typeKind6 || m_kind != kind) {
        throw new ZENTExceptionValueInvalidType;
    }
    return ZENTReferenceHandles::resolve(getKind6Value());
}

// The word goes in as an unsigned number with tag 0, so m_kind alone tells a packed word from a
// plain number and one layout from another.
void ZENTVQValue::setPackedWord(std::uint32_t word, std::int32_t kind)
{
    setUnsigned(word);
    m_kind = kind;
}

std::uint32_t ZENTVQValue::getPackedWord(std::int32_t kind) const
{
    // A word stored as 9x16 has kind 3, so asking for 9x7x16, which is kind 2, throws here before
    // the word is split by the wrong layout.
    if (m_kind != kind) {
        throw new ZENTExceptionValueInvalidType;
    }
    return getUnsignedLong();
}

namespace {

// The table hands addresses back as they went in; each getter turns the
// address back into the one type its setter took.
template <typename T> T* as(const void* address)
{
    // A static_cast from void* makes no pointer adjustment, so T must be exactly the type from
    // which the setter's parameter became void*. The const_cast undoes the const that setReference
    // added.
    return static_cast<T*>(const_cast<void*>(address));
}

} // namespace

ZENTVQZoomImageScanControlParameters* ZENTVQValue::getKind0() const
{
    // A default-made value has kind -1, not 0, so this throws until a zoom parameters pointer has
    // been set, even if that pointer is null.
    return as<ZENTVQZoomImageScanControlParameters>(getReference(kindZoomParameters));
}

const ZENTString* ZENTVQValue::getText() const
{
    return static_cast<const ZENTString*>(getReference(kindText));
}

ZENTVQSoftwareGating* ZENTVQValue::getKind5() const
{
    return as<ZENTVQSoftwareGating>(getReference(kindSoftwareGating));
}

ZENTVQStateUpdateParameters* ZENTVQValue::getKind7() const
{
    return as<ZENTVQStateUpdateParameters>(getReference(kindStateUpdateParameters));
}

ZENTVQDefectPrimitiveHistogramParameters* ZENTVQValue::getKind8() const
{
    return as<ZENTVQDefectPrimitiveHistogramParameters>(getReference(kindHistogramParameters));
}

ZENTVQNormalisationParameters* ZENTVQValue::getKind9() const
{
    return as<ZENTVQNormalisationParameters>(getReference(kindNormalisationParameters));
}

ZENTVQColourMappedScanControl* ZENTVQValue::getKind10() const
{
    return as<ZENTVQColourMappedScanControl>(getReference(kindColourMappedScanControl));
}

ZENTImageScan* ZENTVQValue::getKind11() const
{
    return as<ZENTImageScan>(getReference(kindImageScan));
}

ZENTColourLUT* ZENTVQValue::getKind12() const
{
    return as<ZENTColourLUT>(getReference(kindColourLUT));
}

ZENTVQGeneratedDefectRectangle* ZENTVQValue::getKind13() const
{
    return as<ZENTVQGeneratedDefectRectangle>(getReference(kindGeneratedRectangle));
}

ZENTVQDefectPrimitive* ZENTVQValue::getKind14() const
{
    return as<ZENTVQDefectPrimitive>(getReference(kindDefect));
}

void ZENTVQValue::setKind0(ZENTVQZoomImageScanControlParameters* reference)
{
    setReference(reference, kindZoomParameters);
}

void ZENTVQValue::setText(const ZENTString* text)
{
    setReference(text, kindText);
}

void ZENTVQValue::setKind5(ZENTVQSoftwareGating* reference)
{
    setReference(reference, kindSoftwareGating);
}

void ZENTVQValue::setKind7(ZENTVQStateUpdateParameters* reference)
{
    setReference(reference, kindStateUpdateParameters);
}

void ZENTVQValue::setKind8(ZENTVQDefectPrimitiveHistogramParameters* reference)
{
    setReference(reference, kindHistogramParameters);
}

void ZENTVQValue::setKind9(ZENTVQNormalisationParameters* reference)
{
    setReference(reference, kindNormalisationParameters);
}

void ZENTVQValue::setKind10(ZENTVQColourMappedScanControl* reference)
{
    setReference(reference, kindColourMappedScanControl);
}

void ZENTVQValue::setKind11(ZENTImageScan* reference)
{
    setReference(reference, kindImageScan);
}

void ZENTVQValue::setKind12(ZENTColourLUT* reference)
{
    // Null is stored as handle 0 under kind 12, so getKind12 then returns null without throwing; a
    // null reference is not the same as a plain value.
    setReference(reference, kindColourLUT);
}

void ZENTVQValue::setKind13(ZENTVQGeneratedDefectRectangle* reference)
{
    setReference(reference, kindGeneratedRectangle);
}

void ZENTVQValue::setKind14(ZENTVQDefectPrimitive* reference)
{
    setReference(reference, kindDefect);
}

PackedField9x7x16 ZENTVQValue::getPacked9x7x16() const
{
    return PackedField9x7x16::fromWord(getPackedWord(kindPacked9x7x16));
}

PackedField9x16 ZENTVQValue::getPacked9x16() const
{
    return PackedField9x16::fromWord(getPackedWord(kindPacked9x16));
}

PackedField9x7x16u ZENTVQValue::getPacked9x7x16u() const
{
    return PackedField9x7x16u::fromWord(getPackedWord(kindPacked9x7x16u));
}

PackedField10x10 ZENTVQValue::getPacked10x10() const
{
    return PackedField10x10::fromWord(getPackedWord(kindPacked10x10));
}

void ZENTVQValue::setPacked9x7x16Word(std::uint32_t word)
{
    setPackedWord(word, kindPacked9x7x16);
}

void ZENTVQValue::setPacked9x16Word(std::uint32_t word)
{
    setPackedWord(word, kindPacked9x16);
}

void ZENTVQValue::setPacked9x7x16uWord(std::uint32_t word)
{
    setPackedWord(word, kindPacked9x7x16u);
}

void ZENTVQValue::setPacked10x10Word(std::uint32_t word)
{
    // Kind 6 has nothing to do with tag 6: this value has tag 0, so getReference rejects it
    // whatever kind is asked for.
    setPackedWord(word, kindPacked10x10);
}
