// The image-scan sphere's deletion of defect primitives and the services
// around the stored list: deleting the selected primitive or all of them
// (each rewriting the stored-defect block so that it still describes the
// list exactly), deleting the objects alone at tear-down, rewriting every
// stored point value, and the per-kind numbering of new primitives.
//
// Every receiver of the block (dialog, views, evaluation sphere) learns
// which primitive went from EvaluationPrimitiveDeleteIndex followed by
// EvaluationPrimitiveDelete; the description, note and histogram of the
// evaluation dialog are emptied.
#include "ZENTVQImageScanSphere.h"

#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"

#include "ZENTMutex.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQCircleDefectPrimitive.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <cstdint>

namespace {

constexpr std::int32_t noType = -1;
constexpr std::uint32_t emptyPrimitive = 511;
constexpr std::uint32_t emptyCharacterIndex = 127;
// The code unit of the marker behind the characters after one primitive
// was deleted.
constexpr std::uint32_t freedCodeUnit = 0x00FF;
// The longest first word the numbering reads, as a buffer of 100 would.
constexpr std::uint32_t wordLimit = 99;

// The all-ones reference: "no primitive dropped".
ZENTVQDefectPrimitive* allOnesPrimitive()
{
    return reinterpret_cast<ZENTVQDefectPrimitive*>(~std::uintptr_t(0));
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

namespace {

// The C-scan sphere's 3-D-mapped views keep one patch object per shape; the
// shape's object goes with it (index), or all of them (-1). The views only
// queue the removal, so the shape mutex held here cannot stall them.
void dropShapeOverlays(ZENTVQImageScanSphere& sphere, std::int32_t index)
{
    auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(&sphere);
    if (cScan == nullptr || cScan->getNumberOfViews() == 0) {
        return;
    }
    try {
        if (ZENTVQCScanControl* view = cScan->getCScanControl()) {
            if (index < 0) {
                view->clearShapeOverlays();
            } else {
                view->removeShapeOverlay(std::uint32_t(index));
            }
        }
    } catch (ZENTException* e) {
        delete e; // no view yet: no objects to drop
    }
}

} // namespace

void ZENTVQImageScanSphere::deleteSelectedPrimitive()
{
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const std::int32_t s = m_selectedPrimitive;
    if (s < 0 || std::uint32_t(s) >= m_numberOfPrimitives) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    highlightPrimitive(s, false);

    const std::int32_t instance = getInstanceSphereIndex();
    proposeValue(getPrimitiveDeleteIndexSettingIndex(), unitPlain, std::uint32_t(s));
    proposeValue(getPrimitiveDeleteSettingIndex(), unitMessage, true);
    pulseReference(getActiveDefectDropSettingIndex(), allOnesPrimitive());
    proposeSetting(ZENTVQSetting(instance, getHistogramParametersSettingIndex(), unitPlain,
        static_cast<ZENTVQDefectPrimitiveHistogramParameters*>(nullptr)));

    const std::uint32_t oldPoints = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    const std::uint32_t oldCharacters = getCommitted(getTotalNumberOfCharactersSettingIndex()).getUnsignedLong();

    // No primitive stays shown: the one that was is unmarked while the
    // indices still name it.
    if (m_shownPrimitive >= 0 && std::uint32_t(m_shownPrimitive) < m_numberOfPrimitives
        && m_primitives[std::uint32_t(m_shownPrimitive)] != nullptr) {
        m_primitives[std::uint32_t(m_shownPrimitive)]->setIsCurrent(false);
    }
    delete m_primitives[std::uint32_t(s)];
    m_primitives[std::uint32_t(s)] = nullptr;
    m_primitives.removeAt(std::uint32_t(s));
    m_primitives[m_primitives.getSize() - 1] = nullptr;
    --m_numberOfPrimitives;
    dropShapeOverlays(*this, s);
    const std::uint32_t n = m_numberOfPrimitives;

    const std::int32_t firstPoint = getFirstPointValueSettingIndex();
    const std::int32_t firstCharacter = getFirstCharacterSettingIndex();
    std::uint32_t points = 0;
    std::uint32_t characters = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        if (primitive == nullptr) {
            continue;
        }
        const std::uint32_t values = primitive->getNumberOfValues();
        for (std::uint32_t v = 0; v < values; ++v) {
            const std::int32_t entry = firstPoint + std::int32_t(points);
            primitive->setValueSettingIndex(v, entry);
            proposeValue(entry, unitPlain, packPointValue(i, std::int32_t(v), primitive->getValue(v)));
            ++points;
        }
        const ZENTString& name = primitive->getName();
        const std::uint32_t length = name.getLength();
        for (std::uint32_t c = 0; c <= length; ++c) {
            const std::int32_t entry = firstCharacter + std::int32_t(characters);
            primitive->setNameCharacterSettingIndex(c, entry);
            proposeValue(entry, unitPlain, PackedField9x7x16u { i, c & 0x7Fu, name.getCharacter(c) });
            ++characters;
        }
        proposeValue(getFirstThetaSettingIndex() + std::int32_t(i), unitPlain,
            PackedField9x16 { i, std::uint32_t(primitive->getRotationAngle()) & 0xFFFFu });
        proposeValue(getFirstTypeIndexSettingIndex() + std::int32_t(i), unitPlain, std::int32_t(primitive->getKind()));
    }

    proposeValue(getTotalNumberOfPointValuesSettingIndex(), unitPlain, points);
    for (std::uint32_t entry = points; entry < oldPoints; ++entry) {
        proposeValue(firstPoint + std::int32_t(entry), unitPlain, PackedField9x7x16 {});
    }
    proposeValue(getTotalNumberOfCharactersSettingIndex(), unitPlain, characters);
    proposeValue(getFirstThetaSettingIndex() + std::int32_t(n), unitPlain, PackedField9x16 {});
    for (std::uint32_t entry = characters; entry < oldCharacters; ++entry) {
        proposeValue(firstCharacter + std::int32_t(entry), unitPlain,
            PackedField9x7x16u { emptyPrimitive, emptyCharacterIndex, freedCodeUnit });
    }
    proposeValue(getFirstTypeIndexSettingIndex() + std::int32_t(n), unitPlain, noType);
    proposeValue(getNumberOfDefectPrimitivesSettingIndex(), unitPlain, n);

    m_hoverPrimitive = -1;
    setSelectedPrimitive(-1, -1);
    setShownPrimitive(-1, -1);
    m_dragState = dragIdle;
    pulseNoPrimitive();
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
    pulseReference(getActiveDefectDropSettingIndex(), allOnesPrimitive());

    const std::uint32_t oldPoints = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    const std::uint32_t oldCharacters = getCommitted(getTotalNumberOfCharactersSettingIndex()).getUnsignedLong();
    const std::int32_t firstType = getFirstTypeIndexSettingIndex();
    for (std::uint32_t i = 0; i < n; ++i) {
        delete m_primitives[i];
        m_primitives[i] = nullptr;
        proposeValue(firstType + std::int32_t(i), unitPlain, noType);
    }
    m_numberOfPrimitives = 0;
    dropShapeOverlays(*this, -1);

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
    pulseNoPrimitive();
}

void ZENTVQImageScanSphere::pulseNoPrimitive()
{
    // Empty texts: the boxes that showed the deleted primitive's name and
    // figures show nothing. No primitive is annotated any more, so the
    // empty note names none.
    const ZENTString none;
    pulseReference(getSelectedVerboseStringSettingIndex(), &none);
    pulseReference(getSelectedAnnotationStringSettingIndex(), &none);
    if (m_hasAnnotationMenu) {
        pulseReference(getAnnotationEditStringSettingIndex(), &none);
    }
    // A record without a primitive: the histogram of the cells goes too.
    ZENTVQDefectPrimitiveHistogramParameters nothing;
    pulseReference(getHistogramParametersSettingIndex(), &nothing);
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
    const std::uint32_t capacity = getPointValueCapacity();
    std::uint32_t points = 0;
    bool refused = false;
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
            // Beyond the list the entries would overwrite the character
            // total: a value that finds no room is left unstored, and no
            // commit writes it to another primitive's entry.
            if (points >= capacity) {
                primitive->setValueSettingIndex(v, 0);
                refused = true;
                continue;
            }
            const std::int32_t entry = first + std::int32_t(points);
            primitive->setValueSettingIndex(v, entry);
            proposeValue(entry, unitPlain, packPointValue(i, std::int32_t(v), primitive->getValue(v)));
            ++points;
        }
    }
    if (refused) {
        ZENTSysLogSingleton::getInstance()->log(
            6, u"ZENTVQImageScanSphere::rewritePointValues: only %lu point values stored\n", points);
    }
    proposeValue(getTotalNumberOfPointValuesSettingIndex(), unitPlain, points);
    proposeValue(getEnsurePointIntegSettingIndex(), unitPlain, false);
}

bool ZENTVQImageScanSphere::readNumberedName(const ZENTString& annotation, ZENTString& word, std::int32_t& number)
{
    const std::uint32_t length = annotation.getLength();
    std::uint32_t at = 0;
    while (at < length && isBlank(annotation.getCharacter(at))) {
        ++at;
    }
    const std::uint32_t wordStart = at;
    while (at < length && !isBlank(annotation.getCharacter(at))) {
        ++at;
    }
    const std::uint32_t wordLength = at - wordStart;
    if (wordLength == 0 || wordLength > wordLimit) {
        return false;
    }
    while (at < length && isBlank(annotation.getCharacter(at))) {
        ++at;
    }
    bool negative = false;
    if (at < length && (annotation.getCharacter(at) == u'+' || annotation.getCharacter(at) == u'-')) {
        negative = annotation.getCharacter(at) == u'-';
        ++at;
    }
    std::int64_t value = 0;
    std::uint32_t digits = 0;
    for (; at < length && annotation.getCharacter(at) >= u'0' && annotation.getCharacter(at) <= u'9'; ++at, ++digits) {
        // A number beyond 32 bits does not read.
        value = value * 10 + (annotation.getCharacter(at) - u'0');
        if (value > std::int64_t(INT32_MAX) + 1) {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return false;
    }
    word = annotation.mid(wordStart, wordLength);
    number = std::int32_t(value);
    return true;
}

template <typename Kind> std::int32_t ZENTVQImageScanSphere::getHighestNumberOf(const ZENTString& word)
{
    std::int32_t best = 0;
    for (std::uint32_t i = 0; i < m_numberOfPrimitives && i < m_primitives.getSize(); ++i) {
        if (dynamic_cast<Kind*>(m_primitives[i]) == nullptr) {
            continue;
        }
        ZENTString first;
        std::int32_t number = 0;
        if (readNumberedName(m_primitives[i]->getName(), first, number) && first.equals(word, false) && number > best) {
            best = number;
        }
    }
    return best;
}

std::int32_t ZENTVQImageScanSphere::getHighestLineNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQLineDefectPrimitive>(word);
}

std::int32_t ZENTVQImageScanSphere::getHighestRectangleNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQRectangleDefectPrimitive>(word);
}

std::int32_t ZENTVQImageScanSphere::getHighestCircleNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQCircleDefectPrimitive>(word);
}

std::int32_t ZENTVQImageScanSphere::getHighestEllipseNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQEllipseDefectPrimitive>(word);
}

std::int32_t ZENTVQImageScanSphere::getHighestFreeTextNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQPointDefectPrimitive>(word);
}

std::int32_t ZENTVQImageScanSphere::getHighestPolygonNumber(const ZENTString& word)
{
    return getHighestNumberOf<ZENTVQPolygonDefectPrimitive>(word);
}
