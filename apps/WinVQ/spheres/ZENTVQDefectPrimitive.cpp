/*
 * Holds what the defect shapes share: one set of drawing resources and settings for the class, and
 * per shape the name, texts, vertex access and a cached area. The first constructor builds the
 * tables, finds the font and INI file and reads the render levels; later ones find them ready,
 * until releaseClassResources clears them and the next constructor starts again. Positions and
 * areas depend on the pitch given to setPitch. An area is worked out in updateArea and handed out
 * by getArea, which repeats the work when a setting or pitch it was based on has changed.
 */
#include "ZENTVQDefectPrimitive.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTColourLUT.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTVQShapeMeasures.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr std::uint32_t alphaEntries = 256;
constexpr std::uint32_t alphaStandardDeviation = 119;

// Entry 0 doubles as the fallback for an index beyond the table, see getLabelColour.
constexpr std::uint32_t labelColours[ZENTVQDefectPrimitive::numberOfLabelColours]
    = { 0xFFFFFFFFu, 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u, 0xFF00C0C0u, 0xFFC0C000u, 0xFFC000C0u, 0xFFC0C0C0u };

// The alpha table's entries as the weights the renderer blends soft lines
// by (the renderer reads them through a colour table).
class LineWeights : public ZENTColourLUT {
public:
    explicit LineWeights(const ZENTAlphaLUT& alpha)
        : m_alpha(alpha)
    {
        // The size is set before the entries are written, as buildEntries takes its upper limit
        // from it. The virtual call in this constructor runs LineWeights' own buildEntries.
        setNumberOfColours(alpha.getNumberOfEntries());
        buildEntries();
    }
    void buildEntries() override
    {
        // The smaller of the two counts, so that neither the colour table nor the alpha entries
        // are indexed past their end.
        const std::uint32_t held = std::min(getNumberOfEntries(), m_alpha.getNumberOfEntriesHeld());
        const std::uint32_t* entries = m_alpha.getEntries();
        for (std::uint32_t i = 0; i < held; ++i) {
            setColour(i, entries[i]);
        }
    }

private:
    // Only a reference: the alpha table has to outlive this object, which is why
    // releaseClassResources deletes the weights first.
    const ZENTAlphaLUT& m_alpha;
};

// The class-wide resources are prepared and released under one lock.
std::mutex& resourceMutex()
{
    // Constructed on the first call, so that a primitive created during static initialisation also
    // finds a working mutex.
    static std::mutex mutex;
    return mutex;
}

// The decimals to print for a coordinate: enough digits to tell neighbouring samples apart, plus
// one, within 1 to 5. A pitch of 0.05 gives log10(20) = 1.3, rounded up to 2, so 3 decimals; a
// pitch of 2 gives a negative logarithm, clamped to 0, so 1 decimal.
std::int32_t decimalsOf(double pitch)
{
    if (pitch == 0.0) {
        return 5;
    }
    // Written as a negated comparison so that NaN ends here too; a cast of NaN to an integer below
    // would be undefined.
    if (!(pitch > 0.0) || !std::isfinite(pitch)) {
        return 0;
    }
    const double digits = std::clamp(std::ceil(std::log10(1.0 / pitch)), 0.0, 4.0);
    return static_cast<std::int32_t>(digits) + 1;
}

} // namespace

// The defaults here are repeated in releaseClassResources; change both together.
std::atomic<std::uint32_t> ZENTVQDefectPrimitive::s_normalColour { 0xFF00FF00u };
std::atomic<std::uint32_t> ZENTVQDefectPrimitive::s_selectedColour { 0xFF0000FFu };
std::atomic<std::int32_t> ZENTVQDefectPrimitive::s_renderInfoLevel { 10 };
std::atomic<std::int32_t> ZENTVQDefectPrimitive::s_verboseLevel { 0 };
std::atomic<std::int32_t> ZENTVQDefectPrimitive::s_nonVerboseLevel { 0 };
std::atomic<bool> ZENTVQDefectPrimitive::s_areLevelsRead { false };
std::atomic<bool> ZENTVQDefectPrimitive::s_isSnapped { true };
std::atomic<std::uint32_t> ZENTVQDefectPrimitive::s_areaCalcType { 0 };
std::atomic<std::int32_t> ZENTVQDefectPrimitive::s_activeViewId { 0 };
std::atomic<ZENTBitmapFont*> ZENTVQDefectPrimitive::s_font { nullptr };
std::atomic<ZENTINIFile*> ZENTVQDefectPrimitive::s_systemINIFile { nullptr };
ZENTSmartPointer<ZENTGaussianAlphaLUT> ZENTVQDefectPrimitive::s_alphaTable;
std::atomic<ZENTColourLUT*> ZENTVQDefectPrimitive::s_lineWeights { nullptr };

ZENTVQDefectPrimitive::ZENTVQDefectPrimitive()
{
    prepareClassResources();
}

ZENTVQDefectPrimitive::~ZENTVQDefectPrimitive() = default;

// Each resource is tested on its own, so a repeated call only fills in what is absent. The INI
// pointer has to be set before the levels are read through it.
void ZENTVQDefectPrimitive::prepareClassResources()
{
    std::lock_guard<std::mutex> lock(resourceMutex());
    if (s_alphaTable.get() == nullptr) {
        ZENTGaussianAlphaLUT* table = createFromClassFactory<ZENTGaussianAlphaLUT>(globalClassFactory);
        s_alphaTable.smartPointerSet(table);
        // This reference is the one that releaseClassResources gives back with
        // smartPointerRelease.
        s_alphaTable.smartPointerAddReference();
        table->setNumberOfEntries(alphaEntries);
        table->setStandardDeviation(alphaStandardDeviation);
        table->buildEntries();
        // Only after the table's buildEntries: the LineWeights constructor copies the entries at
        // once and does not follow later changes.
        delete s_lineWeights.exchange(new LineWeights(*table), std::memory_order_acq_rel);
    }
    if (s_font.load(std::memory_order_acquire) == nullptr) {
        s_font.store(ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
                         ZENTString(u"general"), 1024, 0xFF010101u, 0, false, false, 0xFF000001u),
            std::memory_order_release);
    }
    if (s_systemINIFile.load(std::memory_order_acquire) == nullptr) {
        s_systemINIFile.store(ZENTVQSystemINIFile::getInstance(), std::memory_order_release);
    }
    if (!s_areLevelsRead.load(std::memory_order_acquire)) {
        ZENTINIFile* ini = s_systemINIFile.load(std::memory_order_acquire);
        // Start values, so that a level is defined even if getInt leaves its argument untouched.
        std::int32_t verbose = 0;
        std::int32_t nonVerbose = 0;
        ini->getInt(ZENTString(u"Evaluation"), ZENTString(u"VerboseRenderInfoLevel"), verbose);
        ini->getInt(ZENTString(u"Evaluation"), ZENTString(u"NonVerboseRenderInfoLevel"), nonVerbose);
        s_verboseLevel.store(verbose, std::memory_order_relaxed);
        s_nonVerboseLevel.store(nonVerbose, std::memory_order_relaxed);
        // Stored last and with release order: a thread that sees the flag set with an acquire load
        // also sees both levels.
        s_areLevelsRead.store(true, std::memory_order_release);
    }
}

// Nothing here counts the living primitives, so no drawing may still be using the line weights
// when this runs: a pointer loaded earlier dangles afterwards. The font and INI file are merely
// forgotten, not deleted.
void ZENTVQDefectPrimitive::releaseClassResources()
{
    std::lock_guard<std::mutex> lock(resourceMutex());
    delete s_lineWeights.exchange(nullptr, std::memory_order_acq_rel);
    s_alphaTable.smartPointerRelease();
    s_alphaTable.smartPointerSet(nullptr);
    s_font.store(nullptr, std::memory_order_release);
    s_systemINIFile.store(nullptr, std::memory_order_release);
    s_areLevelsRead.store(false, std::memory_order_release);
    s_verboseLevel.store(0);
    s_nonVerboseLevel.store(0);
    s_renderInfoLevel.store(10);
    s_normalColour.store(0xFF00FF00u);
    s_selectedColour.store(0xFF0000FFu);
    s_isSnapped.store(true);
    s_areaCalcType.store(0);
    s_activeViewId.store(0);
    setOriginOffset(ZENTPoint2(0, 0));
}

void ZENTVQDefectPrimitive::setColours(std::uint32_t normal, std::uint32_t selected)
{
    s_normalColour.store(normal, std::memory_order_relaxed);
    s_selectedColour.store(selected, std::memory_order_relaxed);
}

// Copies the level as it stands now. Before the first primitive has read the INI file both levels
// are 0, and a later read does not update the level chosen here.
void ZENTVQDefectPrimitive::setIsVerbose(bool verbose)
{
    s_renderInfoLevel.store(verbose ? s_verboseLevel.load() : s_nonVerboseLevel.load(), std::memory_order_relaxed);
}

std::uint32_t ZENTVQDefectPrimitive::getColour(bool selected) const
{
    return selected ? s_selectedColour.load(std::memory_order_relaxed) : s_normalColour.load(std::memory_order_relaxed);
}

std::uint32_t ZENTVQDefectPrimitive::getLabelColour() const
{
    return m_labelColourIndex < numberOfLabelColours ? labelColours[m_labelColourIndex] : labelColours[0];
}

// The cached area is left alone; getArea notices the new pitch by itself.
void ZENTVQDefectPrimitive::setPitch(double xPitch, double yPitch)
{
    m_xPitch = xPitch;
    m_yPitch = yPitch;
    m_xDecimals = decimalsOf(xPitch);
    m_yDecimals = decimalsOf(yPitch);
}

// Name and its settings.

void ZENTVQDefectPrimitive::setName(const ZENTString& name)
{
    m_name = name;
    m_nameCharacterSettingIndices.setSize(m_name.getSize());
}

void ZENTVQDefectPrimitive::setNameCharacter(std::uint32_t characterIndex, char16_t character)
{
    if (characterIndex >= m_name.getSize()) {
        // Grows to twice the index plus two, so that writing a name character by character does
        // not resize at every step: index 5 in a name of 4 gives size 12. The setting indices grow
        // along, as both are addressed by the same character index.
        const std::uint32_t size = characterIndex * 2 + 2;
        m_name.setSize(size);
        m_nameCharacterSettingIndices.setSize(size);
    }
    m_name.setCharacter(characterIndex, character);
}

ZENTString& ZENTVQDefectPrimitive::getName()
{
    return m_name;
}

void ZENTVQDefectPrimitive::setNameCharacterSettingIndex(std::uint32_t characterIndex, ZENTVQSettingIndex settingIndex)
{
    // Unlike setNameCharacter this does not grow anything: the name must already reach
    // characterIndex.
    m_nameCharacterSettingIndices[characterIndex] = settingIndex;
}

ZENTVQSettingIndex ZENTVQDefectPrimitive::getNameCharacterSettingIndex(std::uint32_t characterIndex)
{
    return m_nameCharacterSettingIndices[characterIndex];
}

std::uint32_t ZENTVQDefectPrimitive::getNameSize()
{
    return m_name.getSize();
}

// Texts.

ZENTString ZENTVQDefectPrimitive::getPointText(std::uint32_t vertexIndex)
{
    // The same position the shape's lengths, centre and point file use, so
    // that a label and every figure derived from it agree.
    double x = 0.0;
    double y = 0.0;
    ZENTVQShapeMeasures::getPosition(*this, getVertex(vertexIndex), x, y);
    ZENTString text;
    // Each axis brings its own number of decimals: pitches of 0.05 and 2 print x with 3 and y with
    // 1.
    text.format(u"%4.*f, %4.*f%s.", m_xDecimals, x, m_yDecimals, y, m_unitName);
    return text;
}

ZENTString ZENTVQDefectPrimitive::getStatisticsText()
{
    return m_statisticsText;
}

void ZENTVQDefectPrimitive::setStatisticsText(const ZENTString& text)
{
    m_statisticsText = text;
}

ZENTString ZENTVQDefectPrimitive::getExtendedStatisticsText()
{
    return m_extendedStatisticsText;
}

void ZENTVQDefectPrimitive::setExtendedStatisticsText(const ZENTString& text)
{
    m_extendedStatisticsText = text;
}

ZENTString ZENTVQDefectPrimitive::getEvaluationText(const char16_t* key)
{
    // The class pointer is null before the first primitive and after releaseClassResources; the
    // singleton then serves directly.
    ZENTINIFile* ini = getSystemINIFile();
    if (ini == nullptr) {
        ini = ZENTVQSystemINIFile::getInstance();
    }
    return ini->getTextString(ZENTString(u"EvaluationDialog"), ZENTString(key));
}

// Geometry.

ZENTPoint2M& ZENTVQDefectPrimitive::getVertex(std::uint32_t index)
{
    ZENTPoint2M* points = getPoints();
    const std::uint32_t vertices = getNumberOfVertices();
    if (points == nullptr || vertices == 0) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
    // The index wraps, so an edge can run from i to i + 1 without a special case for the last
    // vertex: of 4 vertices, index 4 is vertex 0. To step back add the count minus one; 0 - 1
    // becomes 4294967295, which with 3 vertices gives 0 instead of 2.
    return points[index % vertices];
}

void ZENTVQDefectPrimitive::getVertexPosition(std::uint32_t index, double& x, double& y)
{
    const ZENTPoint2M& vertex = getVertex(index);
    // One whole sample in fraction units. With 8 fraction bits the scale is 256: X 10 with
    // fraction 128 at a pitch of 0.5 gives 10.5 * 0.5 = 5.25.
    const double scale = double(std::int64_t(1) << vertex.getNumberOfFractionBits());
    x = (vertex.getX() + vertex.getFractionX() / scale) * m_xPitch;
    y = (vertex.getY() + vertex.getFractionY() / scale) * m_yPitch;
}

ZENTRect2 ZENTVQDefectPrimitive::getBoundingRect()
{
    const ZENTPoint2M* points = getPoints();
    const std::uint32_t handles = getNumberOfHandles();
    if (points == nullptr || handles < 2) {
        return ZENTRect2();
    }
    // True minimum and maximum: cells left of or above the image (a shape
    // dragged partly off it) still give the rectangle that holds them.
    std::int32_t loX = points[0].getX();
    std::int32_t loY = points[0].getY();
    std::int32_t hiX = loX;
    std::int32_t hiY = loY;
    // The last handle is left out of the bounds, hence the need for at least two handles above.
    // Only the whole parts count.
    for (std::uint32_t i = 1; i + 1 < handles; ++i) {
        loX = std::min(loX, points[i].getX());
        loY = std::min(loY, points[i].getY());
        hiX = std::max(hiX, points[i].getX());
        hiY = std::max(hiY, points[i].getY());
    }
    // Both end cells belong to the rectangle: X from 3 to 7 is 5 cells wide, and a single cell has
    // size 1.
    return ZENTRect2(ZENTPoint2(loX, loY), ZENTSize2(hiX - loX + 1, hiY - loY + 1));
}

bool ZENTVQDefectPrimitive::getHasDistinctVertices()
{
    const ZENTPoint2M* points = getPoints();
    if (points == nullptr) {
        return true;
    }
    const std::uint32_t vertices = getNumberOfVertices();
    for (std::uint32_t i = 0; i < vertices; ++i) {
        for (std::uint32_t j = i + 1; j < vertices; ++j) {
            // The casts select the comparison of ZENTPoint2, so whatever ZENTPoint2M adds to it
            // plays no part in whether two vertices coincide.
            if (static_cast<const ZENTPoint2&>(points[i]) == static_cast<const ZENTPoint2&>(points[j])) {
                return false;
            }
        }
    }
    return true;
}

// Without points the answer is false, whereas getHasDistinctVertices answers true in that case.
bool ZENTVQDefectPrimitive::getAreAllVerticesSelected()
{
    if (getPoints() == nullptr) {
        return false;
    }
    const std::uint32_t vertices = getNumberOfVertices();
    for (std::uint32_t i = 0; i < vertices; ++i) {
        if (!getIsHandleSelected(i)) {
            return false;
        }
    }
    return true;
}

std::uint32_t ZENTVQDefectPrimitive::squaredDistance(const ZENTPoint2& a, const ZENTPoint2& b)
{
    // Each difference is below 2^32, so each square fits 64 unsigned bits.
    const auto magnitude = [](std::int64_t d) { return static_cast<std::uint64_t>(d < 0 ? -d : d); };
    const std::uint64_t dx = magnitude(std::int64_t(a.getX()) - b.getX());
    const std::uint64_t dy = magnitude(std::int64_t(a.getY()) - b.getY());
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t sx = dx * dx;
    const std::uint64_t sy = dy * dy;
    // Saturates instead of wrapping, so a far point can't appear near: a difference of 65536 along
    // one axis already gives the maximum. The squares are tested singly first because the sum of
    // two large ones could overflow 64 bits.
    if (sx > most || sy > most || sx + sy > most) {
        return static_cast<std::uint32_t>(most);
    }
    return static_cast<std::uint32_t>(sx + sy);
}

// Changes and area.

bool ZENTVQDefectPrimitive::takeChangedFlag()
{
    const bool changed = m_isChanged;
    m_isChanged = false;
    return changed;
}

double ZENTVQDefectPrimitive::getArea()
{
    // The cache is keyed by the settings and pitches alone. A moved vertex does not show here;
    // updateArea has to be called for it.
    if (m_cachedAreaCalcType != getAreaCalcType() || m_cachedIsSnapped != getIsSnapped() || m_cachedXPitch != m_xPitch
        || m_cachedYPitch != m_yPitch) {
        updateArea();
    }
    return m_cachedArea;
}

void ZENTVQDefectPrimitive::updateArea()
{
    // Both settings are read before the work starts and stored as the key afterwards, so a setting
    // switched meanwhile differs from the key and getArea computes again.
    const std::uint32_t type = getAreaCalcType();
    const bool snapped = getIsSnapped();
    if (type == 1) {
        m_cachedArea = getGeometricArea();
    } else {
        // Every type other than 1 counts cells: 200 cells at pitches of 0.1 and 0.5 give an area
        // of 10.
        m_cachedArea = double(countCellsInside()) * m_yPitch * m_xPitch;
    }
    m_cachedAreaCalcType = type;
    m_cachedIsSnapped = snapped;
    m_cachedXPitch = m_xPitch;
    m_cachedYPitch = m_yPitch;
}

// Asks getIsInside for each cell of the bounding rectangle, so the cost grows with the rectangle's
// area, not with the number of vertices. The 64-bit coordinates keep the loop ends from
// overflowing near the limits of 32 bits.
std::int64_t ZENTVQDefectPrimitive::countCellsInside()
{
    const ZENTRect2 box = getBoundingRect();
    const std::int64_t left = box.getPoint().getX();
    const std::int64_t top = box.getPoint().getY();
    std::int64_t count = 0;
    for (std::int64_t y = top; y < top + box.getdY(); ++y) {
        for (std::int64_t x = left; x < left + box.getdX(); ++x) {
            if (getIsInside(ZENTPoint2(static_cast<int>(x), static_cast<int>(y)))) {
                ++count;
            }
        }
    }
    return count;
}
