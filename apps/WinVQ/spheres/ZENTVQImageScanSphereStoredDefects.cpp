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
#include "ZENTVQImageScanSphere.h"

#include "ZENTMutex.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"

#include <cstdint>

namespace {

constexpr std::uint32_t emptyPrimitive = 511;
constexpr std::uint32_t emptyValueIndex = 127;
constexpr std::uint32_t emptyCodeUnit = 0xFFFF;
constexpr std::uint32_t primitiveLimit = 512;
constexpr std::int32_t valueIndexLimit = 128;
constexpr std::int32_t noType = -1;
// The character marker written behind the characters of a deletion of one
// primitive: primitive 511, position 127, code unit 0x00FF.
constexpr std::uint32_t freedCodeUnit = 0x00FF;

// The all-ones reference: "no primitive dropped".
ZENTVQDefectPrimitive* allOnesPrimitive()
{
    return reinterpret_cast<ZENTVQDefectPrimitive*>(~std::uintptr_t(0));
}

} // namespace

PackedField9x7x16 ZENTVQImageScanSphere::packPointValue(
    std::uint32_t primitive, std::int32_t valueIndex, std::int32_t value)
{
    if (primitive >= primitiveLimit || valueIndex >= valueIndexLimit) {
        throw new ZENTExceptionVQImageScanInvalidDefectPrimitiveValue;
    }
    const std::int32_t stored = value > 65535 ? 0 : std::int32_t(std::int16_t(std::uint16_t(value & 0xFFFF)));
    return PackedField9x7x16 { primitive, std::uint32_t(valueIndex) & 0x7Fu, stored };
}

PackedField9x7x16u ZENTVQImageScanSphere::packCharacter(
    std::uint32_t primitive, std::int32_t characterIndex, char16_t codeUnit)
{
    if (primitive >= primitiveLimit) {
        throw new ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue;
    }
    return PackedField9x7x16u { primitive, std::uint32_t(characterIndex) & 0x7Fu, std::uint32_t(codeUnit) };
}

void ZENTVQImageScanSphere::applyStoredDefectSetting(const ZENTVQSetting& setting)
{
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const std::int32_t index = setting.getSettingIndex();
    if (index == getNumberOfDefectPrimitivesSettingIndex()) {
        const std::uint32_t n = setting.getUnsignedLong();
        if (m_numberOfPrimitives < n) {
            const std::uint32_t old = m_primitives.getSize();
            m_primitives.setSize(n);
            for (std::uint32_t i = old; i < n; ++i) {
                m_primitives[i] = nullptr;
            }
        }
        m_numberOfPrimitives = n;
    } else if (index >= getFirstPointValueSettingIndex() && index <= getLastPointValueSettingIndex()) {
        const PackedField9x7x16 value = setting.getPacked9x7x16();
        if (value.first == emptyPrimitive || value.second == emptyValueIndex) {
            return;
        }
        ZENTVQDefectPrimitive* primitive = m_primitives[value.first];
        if (primitive == nullptr) {
            throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
        }
        primitive->setValue(value.second, value.third);
        primitive->setValueSettingIndex(value.second, index);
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
    // The two totals change no object; the type entries make the
    // primitives of their type with the shapes' creation.
}

void ZENTVQImageScanSphere::storeAnnotationCharacters()
{
    const std::int32_t start = getAnnotatedPrimitive();
    if (start < 0) {
        return;
    }
    const std::uint32_t oldTotal = getCommitted(getTotalNumberOfCharactersSettingIndex()).getUnsignedLong();
    const std::int32_t first = getFirstCharacterSettingIndex();
    std::uint32_t count = 0;
    for (std::uint32_t p = 0; p < std::uint32_t(start) && p < m_numberOfPrimitives; ++p) {
        if (m_primitives[p] != nullptr) {
            count += m_primitives[p]->getNameSize();
        }
    }
    for (std::uint32_t p = std::uint32_t(start); p < m_numberOfPrimitives; ++p) {
        ZENTVQDefectPrimitive* primitive = m_primitives[p];
        if (primitive == nullptr) {
            continue;
        }
        const ZENTString name = primitive->getName();
        const std::uint32_t size = primitive->getNameSize();
        for (std::uint32_t c = 0; c < size; ++c) {
            // Entries past the list would overwrite the angles.
            if (first + std::int32_t(count) > getLastCharacterSettingIndex()) {
                break;
            }
            const char16_t unit = c < name.getLength() ? name.getCharacter(c) : u'\0';
            const std::int32_t entry = first + std::int32_t(count);
            primitive->setNameCharacterSettingIndex(c, entry);
            proposeValue(entry, unitPlain, packCharacter(p, std::int32_t(c), unit));
            ++count;
        }
    }
    proposeValue(getTotalNumberOfCharactersSettingIndex(), unitPlain, count);
    for (std::uint32_t entry = count; entry < oldTotal; ++entry) {
        proposeValue(first + std::int32_t(entry), unitPlain, PackedField9x7x16u {});
    }
}

void ZENTVQImageScanSphere::deleteAllPrimitives()
{
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const std::uint32_t n = m_numberOfPrimitives;
    if (n == 0) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_primitives[i] != nullptr) {
            m_primitives[i]->setAreAllHandlesSelected(false);
        }
    }
    m_highlightedPrimitive = -1;
    m_highlightedHandle = -1;
    m_highlightKind = 0;

    // Every receiver deletes its first entry n times.
    for (std::uint32_t i = 0; i < n; ++i) {
        proposeValue(getPrimitiveDeleteIndexSettingIndex(), unitPlain, std::uint32_t(0));
        proposeValue(getPrimitiveDeleteSettingIndex(), unitMessage, true);
    }
    proposeSetting(ZENTVQSetting(instance, getHistogramParametersSettingIndex(), unitPlain,
        static_cast<ZENTVQDefectPrimitiveHistogramParameters*>(nullptr)));
    proposeSetting(ZENTVQSetting(instance, getActiveDefectDropSettingIndex(), unitPlain, allOnesPrimitive()));
    proposeSetting(ZENTVQSetting(
        instance, getActiveDefectDropSettingIndex(), unitPlain, static_cast<ZENTVQDefectPrimitive*>(nullptr)));

    const std::uint32_t oldPoints = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    const std::uint32_t oldCharacters = getCommitted(getTotalNumberOfCharactersSettingIndex()).getUnsignedLong();
    const std::int32_t firstType = getFirstTypeIndexSettingIndex();
    for (std::uint32_t i = 0; i < n; ++i) {
        delete m_primitives[i];
        m_primitives[i] = nullptr;
        proposeValue(firstType + std::int32_t(i), unitPlain, noType);
    }
    m_numberOfPrimitives = 0;

    proposeValue(getTotalNumberOfPointValuesSettingIndex(), unitPlain, std::uint32_t(0));
    for (std::uint32_t entry = 0; entry < oldPoints; ++entry) {
        proposeValue(getFirstPointValueSettingIndex() + std::int32_t(entry), unitPlain, PackedField9x7x16 {});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        proposeValue(getFirstThetaSettingIndex() + std::int32_t(i), unitPlain, PackedField9x16 {});
    }
    proposeValue(getTotalNumberOfCharactersSettingIndex(), unitPlain, std::uint32_t(0));
    for (std::uint32_t entry = 0; entry < oldCharacters; ++entry) {
        proposeValue(getFirstCharacterSettingIndex() + std::int32_t(entry), unitPlain, PackedField9x7x16u {});
    }
    proposeValue(firstType, unitPlain, noType);
    proposeValue(getNumberOfDefectPrimitivesSettingIndex(), unitPlain, std::uint32_t(0));

    m_hoverPrimitive = -1;
    setShownPrimitive(-1, -1);
    setSelectedPrimitive(-1, -1);
    m_activeValueIndexX = -1;
    m_activeValueIndexY = -1;
    m_dragState = dragIdle;
}

void ZENTVQImageScanSphere::deletePrimitiveObjects()
{
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    for (std::uint32_t i = 0; i < m_numberOfPrimitives && i < m_primitives.getSize(); ++i) {
        delete m_primitives[i];
        m_primitives[i] = nullptr;
    }
    m_numberOfPrimitives = 0;
}

void ZENTVQImageScanSphere::rewritePointValues()
{
    const std::int32_t first = getFirstPointValueSettingIndex();
    std::uint32_t points = 0;
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        if (primitive == nullptr) {
            continue;
        }
        // A free-text primitive stored before it had a label point gets one
        // at its anchor plus the label offset.
        const bool freeText = dynamic_cast<ZENTVQPointDefectPrimitive*>(primitive) != nullptr;
        const std::int32_t offset[4] = { m_labelOffset.getdX(), m_labelOffset.getFractionWidth(), m_labelOffset.getdY(),
            m_labelOffset.getFractionHeight() };
        const std::uint32_t values = primitive->getNumberOfValues();
        for (std::uint32_t v = 0; v < values; ++v) {
            if (freeText && v >= 4 && v < 8 && primitive->getValueSettingIndex(v) == 0) {
                primitive->setValue(v, primitive->getValue(v - 4) + offset[v - 4]);
            }
            const std::int32_t entry = first + std::int32_t(points);
            // Entries past the list would overwrite the character total.
            if (entry > getLastPointValueSettingIndex()) {
                break;
            }
            primitive->setValueSettingIndex(v, entry);
            proposeValue(entry, unitPlain, packPointValue(i, std::int32_t(v), primitive->getValue(v)));
            ++points;
        }
    }
    proposeValue(getTotalNumberOfPointValuesSettingIndex(), unitPlain, points);
    proposeValue(getEnsurePointIntegSettingIndex(), unitPlain, false);
}
