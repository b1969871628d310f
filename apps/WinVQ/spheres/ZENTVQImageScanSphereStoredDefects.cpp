// The image-scan sphere's stored-defect block: the primitives as settings
// of the sphere's own block (the number of primitives, per primitive its
// type and angle, and two packed lists shared by all primitives: the point
// values and the annotation characters), so that they travel with settings
// and scan files and come back when one is loaded.
//
// A packed point value names its primitive (511 empty), the value's index
// in the primitive (127 empty) and the signed 16-bit value; a character its
// primitive, its position in the annotation and the UTF-16 code unit; a
// theta its primitive and the angle in 1/8192 of a turn.
//
// A copy of the block as loaded or saved tells whether the primitives have
// changed since, so that closing the scan does not drop them unasked.
#include "ZENTVQImageScanSphere.h"

#include "ZENTMutex.h"
#include "ZENTVQCircleDefectPrimitive.h"
#include "ZENTVQDefectToolCoding.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// All nine bits set, the largest number the packed primitive field can hold; emptyValueIndex is
// likewise the largest seven-bit number.
constexpr std::uint32_t emptyPrimitive = 511;
constexpr std::uint32_t emptyValueIndex = 127;
constexpr std::uint32_t emptyCodeUnit = 0xFFFF;
constexpr std::uint32_t primitiveLimit = 512;
constexpr std::int32_t valueIndexLimit = 128;
// A type entry with this value leaves its slot as it is; it does not delete a primitive that is
// already there.
constexpr std::int32_t noType = -1;
// Units of the primitives' lengths in the two unit domains.
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t imperialDomain = 1;

// Returns a bare object that the caller owns. It has no points, pitch or label colour yet, so go
// through makePrimitive to get one that is ready for use. An unknown tool number throws instead of
// returning null.
ZENTVQDefectPrimitive* newPrimitiveOfTool(std::int32_t tool)
{
    switch (tool) {
    case ZENTVQImageScanSphere::toolLine:
        return new ZENTVQLineDefectPrimitive();
    case ZENTVQImageScanSphere::toolRectangle:
        return new ZENTVQRectangleDefectPrimitive();
    case ZENTVQImageScanSphere::toolCircle:
        return new ZENTVQCircleDefectPrimitive();
    case ZENTVQImageScanSphere::toolEllipse:
        return new ZENTVQEllipseDefectPrimitive();
    case ZENTVQImageScanSphere::toolFreeText:
        return new ZENTVQPointDefectPrimitive();
    case ZENTVQImageScanSphere::toolPolygon:
        return new ZENTVQPolygonDefectPrimitive();
    default:
        throw new ZENTExceptionVQImageScanControlUnsupportedDefectTool;
    }
}

} // namespace

// Throws for a primitive of 512 or more or a value index of 128 or more, because neither would fit
// its field and would otherwise be read back as another entry.
PackedField9x7x16 ZENTVQImageScanSphere::packPointValue(
    std::uint32_t primitive, std::int32_t valueIndex, std::int32_t value)
{
    if (primitive >= primitiveLimit || valueIndex >= valueIndexLimit) {
        throw new ZENTExceptionVQImageScanInvalidDefectPrimitiveValue;
    }
    // The low 16 bits are kept and read as signed: 40000 is stored as -25536 and -1 stays -1.
    // Anything above 65535 is stored as 0.
    const std::int32_t stored = value > 65535 ? 0 : std::int32_t(std::int16_t(std::uint16_t(value & 0xFFFF)));
    return PackedField9x7x16 { primitive, std::uint32_t(valueIndex) & 0x7Fu, stored };
}

// The code unit fills the unsigned 16-bit field, so units from 0x8000 upwards keep their value,
// unlike the signed numbers of packPointValue.
PackedField9x7x16u ZENTVQImageScanSphere::packCharacter(
    std::uint32_t primitive, std::int32_t characterIndex, char16_t codeUnit)
{
    if (primitive >= primitiveLimit) {
        throw new ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue;
    }
    return PackedField9x7x16u { primitive, std::uint32_t(characterIndex) & 0x7Fu, std::uint32_t(codeUnit) };
}

// Rebuilds the primitives one committed setting at a time, choosing the step by the index range
// the setting lies in. The order of arrival matters: the number makes the slots, a type fills a
// slot with an object, and point values, angles and characters need that object. One that names an
// empty slot throws.
void ZENTVQImageScanSphere::applyStoredDefectSetting(const ZENTVQSetting& setting)
{
    // Held for the whole change. makePrimitive, called below, therefore uses applyUnitDomainTo,
    // which takes no lock, and not applyUnitDomain, which takes this same one.
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const std::int32_t index = setting.getSettingIndex();
    if (index == getNumberOfDefectPrimitivesSettingIndex()) {
        const std::uint32_t n = setting.getUnsignedLong();
        if (m_numberOfPrimitives < n) {
            const std::uint32_t old = m_primitives.getSize();
            m_primitives.setSize(n);
            for (std::uint32_t i = old; i < n; ++i) {
                // New slots must be null until their type arrives: the type branch deletes
                // whatever the slot holds, and the other branches and loops test for null.
                m_primitives[i] = nullptr;
            }
        }
        m_numberOfPrimitives = n;
    } else if (index >= getFirstTypeIndexSettingIndex() && index <= getLastTypeIndexSettingIndex()) {
        const std::int32_t type = setting.getAsLong();
        if (type == noType) {
            return;
        }
        // The type entries are in slot order, so the entry at the first type index plus 3
        // describes primitive 3.
        const std::uint32_t slot = std::uint32_t(index - getFirstTypeIndexSettingIndex());
        // Made before the old one is deleted, so an unsupported type throws while the slot still
        // holds its previous primitive.
        std::unique_ptr<ZENTVQDefectPrimitive> primitive(makePrimitive(type));
        ZENTVQDefectPrimitive*& entry = m_primitives[slot];
        delete entry;
        entry = primitive.release();
    } else if (index >= getFirstPointValueSettingIndex() && index <= getLastPointValueSettingIndex()) {
        const PackedField9x7x16 value = setting.getPacked9x7x16();
        // An unused entry of the pool. It has to be passed over before its primitive number is
        // used to index the list.
        if (value.first == emptyPrimitive || value.second == emptyValueIndex) {
            return;
        }
        ZENTVQDefectPrimitive* primitive = m_primitives[value.first];
        if (primitive == nullptr) {
            throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
        }
        primitive->setValue(value.second, value.third);
        primitive->setValueSettingIndex(value.second, index);
        // The area is worked out once, when the value with the highest index arrives: with 8
        // values that is index 7. Values must therefore come in ascending order, or the area is
        // taken from an incomplete shape.
        if (value.second + 1 == primitive->getNumberOfValues()) {
            primitive->updateArea();
        }
    } else if (index >= getFirstThetaSettingIndex() && index <= getLastThetaSettingIndex()) {
        const PackedField9x16 theta = setting.getPacked9x16();
        if (theta.first == emptyPrimitive) {
            return;
        }
        ZENTVQDefectPrimitive* primitive = m_primitives[theta.first];
        if (primitive == nullptr) {
            throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
        }
        primitive->rotateBy(std::int32_t(theta.second));
        // The cells inside follow the turn: an area cached from the values
        // alone would be that of the unturned shape.
        primitive->updateArea();
    } else if (index >= getFirstCharacterSettingIndex() && index <= getLastCharacterSettingIndex()) {
        const PackedField9x7x16u character = setting.getPacked9x7x16u();
        if (character.first == emptyPrimitive || character.second == emptyValueIndex
            || character.third == emptyCodeUnit) {
            return;
        }
        ZENTVQDefectPrimitive* primitive = m_primitives[character.first];
        if (primitive == nullptr) {
            throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
        }
        primitive->setNameCharacter(character.second, char16_t(character.third));
        primitive->setNameCharacterSettingIndex(character.second, index);
    }
    // The two totals change no object.
}

// Rewrites the packed characters from the annotated primitive to the last one, since a longer or
// shorter text moves everything behind it. With the names "AB" and "C" and primitive 1 annotated,
// counting starts at 3, "C" and its zero go to entries 3 and 4, and the new total is 5.
void ZENTVQImageScanSphere::storeAnnotationCharacters()
{
    const std::int32_t start = getAnnotatedPrimitive();
    if (start < 0) {
        return;
    }
    // Read before the new total is proposed below; it tells how many old entries have to be
    // emptied.
    const std::uint32_t oldTotal = getCommitted(getTotalNumberOfCharactersSettingIndex()).getUnsignedLong();
    const std::int32_t first = getFirstCharacterSettingIndex();
    const std::uint32_t capacity = getCharacterCapacity();
    std::uint32_t count = 0;
    // The entries before the annotated primitive stay as they are; only their number is needed, to
    // find where writing starts.
    for (std::uint32_t p = 0; p < std::uint32_t(start) && p < m_numberOfPrimitives; ++p) {
        if (m_primitives[p] != nullptr) {
            count += m_primitives[p]->getName().getLength() + 1;
        }
    }
    for (std::uint32_t p = std::uint32_t(start); p < m_numberOfPrimitives; ++p) {
        ZENTVQDefectPrimitive* primitive = m_primitives[p];
        if (primitive == nullptr) {
            continue;
        }
        const ZENTString& name = primitive->getName();
        // The text and its terminating zero; elements behind that zero are
        // not stored.
        const std::uint32_t size = name.getLength() + 1;
        // Characters that no longer fit the pool are left out, so no entry behind the last
        // character setting is written.
        for (std::uint32_t c = 0; c < size && count < capacity; ++c) {
            const std::int32_t entry = first + std::int32_t(count);
            primitive->setNameCharacterSettingIndex(c, entry);
            proposeValue(entry, unitPlain, packCharacter(p, std::int32_t(c), name.getCharacter(c)));
            ++count;
        }
    }
    proposeValue(getTotalNumberOfCharactersSettingIndex(), unitPlain, count);
    // Empties what a shorter text leaves over: if the total falls from 7 to 5, entries 5 and 6 are
    // reset. When the total has grown the loop does not run.
    for (std::uint32_t entry = count; entry < oldTotal; ++entry) {
        proposeValue(first + std::int32_t(entry), unitPlain, PackedField9x7x16u {});
    }
}

// The unique_ptr frees the primitive if a step of the set-up throws; on success the caller owns
// it.
ZENTVQDefectPrimitive* ZENTVQImageScanSphere::makePrimitive(std::int32_t tool)
{
    std::unique_ptr<ZENTVQDefectPrimitive> primitive(newPrimitiveOfTool(tool));
    primitive->allocatePoints();
    applyUnitDomainTo(*primitive);
    primitive->setLabelColourIndex(m_defectColourIndex);
    return primitive.release();
}

// Pitch and unit name are set from the same unit, so that a length computed from the pitch matches
// the name shown beside it.
void ZENTVQImageScanSphere::applyUnitDomainTo(ZENTVQDefectPrimitive& primitive)
{
    const std::int32_t unit = ZENTVQSetting::getUnitDomain() == imperialDomain ? unitInches : unitMillimetres;
    primitive.setPitch(getCommittedIn(getPitchUSettingIndex(), unit), getCommittedIn(getPitchVSettingIndex(), unit));
    primitive.setUnitName(ZENTVQSetting::getUnitName(unit));
}

// Gives the existing primitives the pitch and unit name of the current unit domain; makePrimitive
// does the same for a new one. Slots without a type yet are skipped.
void ZENTVQImageScanSphere::applyUnitDomain()
{
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    for (std::uint32_t i = 0; i < m_numberOfPrimitives && i < m_primitives.getSize(); ++i) {
        if (m_primitives[i] != nullptr) {
            applyUnitDomainTo(*m_primitives[i]);
        }
    }
}

// Element i of the copy belongs to setting first + i; getHaveStoredDefectsChanged relies on this
// position to find the partner of each value.
void ZENTVQImageScanSphere::keepStoredDefectsAsSaved()
{
    const std::int32_t first = getFirstStoredDefectSettingIndex();
    const std::int32_t last = getLastStoredDefectSettingIndex();
    m_storedDefectsAsSaved.clear();
    // An empty block, with last below first, must give 0 here: a negative number turned into
    // size_t would ask for a huge reservation.
    m_storedDefectsAsSaved.reserve(std::size_t(std::max(last - first + 1, 0)));
    for (std::int32_t index = first; index <= last; ++index) {
        m_storedDefectsAsSaved.push_back(getCommitted(index));
    }
}

// Stops at the first difference. Before keepStoredDefectsAsSaved has run the copy is empty and the
// answer is false.
bool ZENTVQImageScanSphere::getHaveStoredDefectsChanged()
{
    const std::int32_t first = getFirstStoredDefectSettingIndex();
    for (std::size_t i = 0; i < m_storedDefectsAsSaved.size(); ++i) {
        const ZENTVQSetting& kept = m_storedDefectsAsSaved[i];
        const ZENTVQSetting now = getCommitted(first + std::int32_t(i));
        // Values of one index keep their type; compared by the type's own
        // getter only when it is the same.
        if (now.getType() != kept.getType() || now.getKind() != kept.getKind() || ZENTValue(now) != ZENTValue(kept)) {
            return true;
        }
    }
    return false;
}

std::uint32_t ZENTVQImageScanSphere::getPointValueCapacity()
{
    const std::int32_t entries = getLastPointValueSettingIndex() - getFirstPointValueSettingIndex() + 1;
    // The number is kept from going negative before the cast, so a block without entries gives a
    // capacity of 0 and not a very large one.
    return std::min(std::uint32_t(std::max(entries, 0)), ZENTVQDefectToolCoding::pointValuePool);
}

std::uint32_t ZENTVQImageScanSphere::getCharacterCapacity()
{
    const std::int32_t entries = getLastCharacterSettingIndex() - getFirstCharacterSettingIndex() + 1;
    return std::min(std::uint32_t(std::max(entries, 0)), ZENTVQDefectToolCoding::characterPool);
}

// Counts each text with its terminating zero. When name is given it takes the place of that
// primitive's own text: with "AB" and "C" stored, primitive 1 and the name "CDE" give 3 + 4 = 7. A
// primitive number outside the list leaves the name uncounted.
std::uint32_t ZENTVQImageScanSphere::countStoredCharacters(std::int32_t primitive, const ZENTString* name)
{
    std::uint32_t count = 0;
    for (std::uint32_t p = 0; p < m_numberOfPrimitives && p < m_primitives.getSize(); ++p) {
        if (name != nullptr && std::int32_t(p) == primitive) {
            count += name->getLength() + 1;
        } else if (m_primitives[p] != nullptr) {
            count += m_primitives[p]->getName().getLength() + 1;
        }
    }
    return count;
}
