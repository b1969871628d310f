/*
 * Moves the product's settings between the master state and the tags of a TIFF directory. A get
 * accessor writes: it reads a setting through numberOf, wordOf or flagOf in the unit or code the
 * file uses and puts the bytes at value. A set accessor reads: it decodes the bytes and ends in
 * applySetting, which offers the setting to a negotiator and stores it in the master state.
 * setStoreManager and then check have to run first, since they supply the master state and the
 * instance index. Some tags lean on others handled before them, such as width, gain, C-scan length
 * and T-scan format.
 */
#include "ZENTVQSettingsIFDInterface.h"

#include "ZENTColourMapIFDInterfacePicture.h"
#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTColourMapStore.h"
#include "ZENTLogEntryHook.h"
#include "ZENTString.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStoreManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

using namespace ZENTVQSettingsIFDCoding;

namespace {

// Shared settings.
constexpr std::int32_t sharedProbeDelay = 1;
constexpr std::int32_t sharedCentreFrequency = 2;
constexpr std::int32_t sharedZeroOffset = 3;
constexpr std::int32_t sharedSampleFrequency = 4;
constexpr std::int32_t sharedNumberArrayElementsAbsolute = 9;
constexpr std::int32_t sharedElementPitchAbsolute = 10;
constexpr std::int32_t sharedApertureButtons = 11;
constexpr std::int32_t sharedOptimiseExcitationPattern = 16;
constexpr std::int32_t sharedWPButtonEnabled = 17;
constexpr std::int32_t sharedNormalise = 21;
constexpr std::int32_t sharedAScanIndex = 28;
constexpr std::int32_t sharedElPchRt = 31;
constexpr std::int32_t sharedLdIni = 35;
// Element i of the normalisations holds normalisation i + 1.
constexpr std::int32_t sharedFirstNormalisation = ZENTVQSharedSettings::firstNormalisationIndex + 1;
constexpr std::int32_t sharedGain = 172;
constexpr std::int32_t sharedRange = 173;
constexpr std::int32_t sharedDefaultMaterialVelocity = 174;
constexpr std::int32_t sharedDelay = 175;
constexpr std::int32_t sharedRectification = 176;
constexpr std::int32_t sharedBScanIndex = 178;
constexpr std::int32_t sharedLeadInElements = 786;
constexpr std::int32_t sharedAperture = 788;
// The colour-map options: 99 entries of six settings.
constexpr std::int32_t sharedColourMapOptions = ZENTVQSharedSettings::firstOptionSetIndex;
// Setting s of option o lies at first + optionStride * o + s, in the Shared options and in the
// scans' own copies alike; optionIndex does this sum.
constexpr std::int32_t optionStride = ZENTVQSharedSettings::optionSetSize;
constexpr std::int32_t optionLow = 1;
constexpr std::int32_t optionHigh = 2;
constexpr std::int32_t optionZoom = 3;
constexpr std::int32_t optionReversed = 4;
// The first Shared option the C-scan's and the T-scan's copies load into.
constexpr std::int32_t cScanOptionsInShared = 32;
// The C-scan's 32 options take Shared options 32 to 63 and the T-scan's take 64 to 95, so the two
// ranges do not overlap and both end below the 99 entries there are. The B-scan loads into option
// 0.
constexpr std::int32_t tScanOptionsInShared = 64;

// A-scan, B-scan and C-scan settings.
constexpr std::int32_t aScanExtrema = 2445;
constexpr std::int32_t bScanZoom = 2489;
constexpr std::int32_t bScanAspectRatio = 2491;
constexpr std::int32_t bScanVerticalHorizontal = 2492;
constexpr std::int32_t bScanFlattenInterface = 2493;
constexpr std::int32_t bScanColourMapOption = 2499;
constexpr std::int32_t cScanLength = 2971;
constexpr std::int32_t cScanPitchU = 2973;
constexpr std::int32_t cScanMTDirection = 2987;
constexpr std::int32_t cScanDevice = 2993;
constexpr std::int32_t cScanHsLdArm = 2995;
constexpr std::int32_t cScanZoom = 3003;
constexpr std::int32_t cScanPanU = 3004;
constexpr std::int32_t cScanColourMapOptions = 3024;
// The four C-scan views: blocks of five.
constexpr std::int32_t cScanViews = 9939;
constexpr std::int32_t viewStride = 5;
constexpr std::int32_t viewGateIndex = 1;
constexpr std::uint32_t viewCount = 4;

// Gates: 8 blocks of 13 (the gates catalogue's layout).
constexpr std::int32_t gatesActiveIndex = 2593;
constexpr std::uint32_t gateCount = ZENTVQGatesSettings::gateCount;
using GateSetting = ZENTVQGatesSettings::GateSetting;
// The gate index that names no gate, written as -1.
constexpr std::uint32_t noGate = 8;

// TCG.
constexpr std::int32_t tcgActiveState = 23954;
constexpr std::int32_t tcgLogGradient = 23955;
constexpr std::int32_t tcgCustomActiveIndex = 23961;
// Pairs of settings: the depth of point i at tcgPoints + 2 * i, its gain one index further on.
constexpr std::int32_t tcgPoints = 23963;
constexpr std::uint32_t tcgPointCount = 16;

// T-scan.
constexpr std::int32_t tScanSpanU = 24093;
constexpr std::int32_t tScanSpanV = 24094;
constexpr std::int32_t tScanPitchU = 24095;
constexpr std::int32_t tScanPitchV = 24096;
// The increment along V is the next setting; the accessors reach it as tScanIncrementU + 1.
constexpr std::int32_t tScanIncrementU = 24097;
constexpr std::int32_t tScanZoom = 24102;
constexpr std::int32_t tScanPanU = 24103;
constexpr std::int32_t tScanPanV = 24104;
constexpr std::int32_t tScanAspectRatio = 24105;
constexpr std::int32_t tScanColourMapOptions = 24132;
// The first of four consecutive settings; the file's elements 1 to 4 map onto them, element 0
// being the format.
constexpr std::int32_t tScanIndices = 33565;

// Evaluation and 3D.
constexpr std::int32_t evaluationColourIndices[] = { 70438, 70434, 70432 };
constexpr std::int32_t threeDIsTransientPart = 70351;

// The length of the C-scan and T-scan threshold arrays; the set accessors ignore an element at or
// past it.
constexpr std::uint32_t colourMapParameters = 32;
constexpr std::uint32_t reversedBit = 0x80000000u;
constexpr std::uint32_t normalisationCount = 127;
constexpr std::uint32_t levelNotice = 5;

// One value for the whole process, not one per directory: element 0 of the T-scan indices sets it
// and the elements after it test it. Atomic, so that directories used on different threads do not
// race on it.
std::atomic<std::uint32_t> s_readTScanIndicesFormat { 0 };

// Peak selections: 0 is written as 11, 15 as 10, any other v as v - 1.
std::uint32_t peakCode(std::uint32_t v)
{
    return v == 0 ? 11u : v == 15 ? 10u : v - 1;
}
// Undoes peakCode for the codes with a meaning of their own, 10 and 11, and adds one to the
// others: peak 5 is written as 4 and read as 5 again.
std::uint32_t peakFromCode(std::uint32_t code)
{
    return code == 10 ? 15u : code == 11 ? 0u : code + 1;
}

std::int32_t gateIndex(std::uint32_t gate, GateSetting setting)
{
    return ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), setting);
}
// For example, the high threshold (setting 2) of the C-scan copy's option 3 is 3024 + 6 * 3 + 2 =
// 3044.
std::int32_t optionIndex(std::int32_t first, std::uint32_t option, std::int32_t setting)
{
    return first + optionStride * std::int32_t(option) + setting;
}

// Parameter i's thresholds are in metres when bit 1 of i is set, else
// percentages written as fractions.
bool isMetreParameter(std::uint32_t i)
{
    // So elements 2, 3, 6, 7 and on to 30 and 31 are in metres, and 0, 1, 4, 5 and so on are
    // percentages. The pattern repeats every four elements, and as the Shared offsets 32 and 64
    // are multiples of four, an element and its Shared option agree on it.
    return (i & 2u) != 0;
}

} // namespace

ZENTVQSettingsIFDInterface::ZENTVQSettingsIFDInterface() = default;

ZENTVQSettingsIFDInterface::~ZENTVQSettingsIFDInterface() = default;

std::uint32_t ZENTVQSettingsIFDInterface::getReadTScanIndicesFormat()
{
    // Relaxed order is enough because the format stands alone: no other data is published along
    // with it.
    return s_readTScanIndicesFormat.load(std::memory_order_relaxed);
}

void ZENTVQSettingsIFDInterface::setReadTScanIndicesFormat(std::uint32_t format)
{
    s_readTScanIndicesFormat.store(format, std::memory_order_relaxed);
}

// Takes the manager without owning it and fetches its master state once, so a master state the
// manager changes later is not noticed until this is called again. A null manager clears both
// pointers, after which check throws.
void ZENTVQSettingsIFDInterface::setStoreManager(ZENTVQStoreManager* manager)
{
    m_storeManager = manager;
    m_masterState = manager != nullptr ? manager->getMasterState() : nullptr;
    // The accessors address settings by fixed index with no range test of their own, so a master
    // state that does not span all of them is refused here, once, instead of in each accessor.
    if (m_masterState != nullptr
        && (m_masterState->getFirst() > firstSpannedIndex || m_masterState->getLast() < lastSpannedIndex)) {
        // Exceptions are thrown as pointers throughout this class, so a handler has to catch them
        // by pointer.
        throw new ZENTExceptionStateSpanTooNarrow();
    }
}

// Has to succeed before the accessors are used: the get side dereferences the master state without
// a test, and the set side stamps every setting it builds with the instance index fetched here.
void ZENTVQSettingsIFDInterface::check()
{
    if (m_masterState == nullptr) {
        throw new ZENTVQSettingsIFDInterfaceMissingMasterState();
    }
    m_instanceSphereIndex = m_masterState->getInstanceSphereIndex();
    // Index 0 means that no instance is named; settings built with it would belong to none, so the
    // directory is refused before the base class does its own check.
    if (m_instanceSphereIndex == 0) {
        throw new ZENTVQSettingsIFDInterfaceMissingInstanceSpecifier();
    }
    ZENTSettingsIFDInterface::check();
}

// The one way by which values read from a file reach the program. A setting goes to the first
// negotiator whose range holds its index and, whatever that one answers, to the master state as
// well. Either of the two may be absent, but not both for the same setting.
void ZENTVQSettingsIFDInterface::applySetting(ZENTVQSetting setting)
{
    bool applied = false;
    const std::int32_t index = setting.getSettingIndex();
    if (m_negotiators != nullptr) {
        for (std::uint32_t k = 0; k < m_negotiators->getSize(); ++k) {
            ZENTVQStateNegotiator* negotiator = (*m_negotiators)[k];
            if (negotiator != nullptr && negotiator->getIsInRange(index)) {
                // Accepted, adjusted or refused: the master state below holds
                // the file's value either way.
                ZENTVQSetting result;
                negotiator->negotiate(setting, result);
                applied = true;
                // Only the first negotiator in range is asked; the order of the list decides
                // between overlapping ranges.
                break;
            }
        }
    }
    if (m_masterState != nullptr) {
        // Done after the negotiation so that the file's value is the last one written here.
        m_masterState->setSetting(setting);
        applied = true;
        // Records that the file supplied this setting. The upper bound protects the array: maxima
        // and other settings past lastFlaggedIndex are stored but leave no flag.
        if (m_loadedSettingsFlags != nullptr && index >= 0 && index <= lastFlaggedIndex) {
            m_loadedSettingsFlags[index] = 1;
        }
    }
    // Reached when there is no master state and no negotiator covers the index. The value would
    // otherwise be lost without a sign.
    if (!applied) {
        throw new ZENTExceptionVQSettingIFDInterfaceUnappliedSetting();
    }
}

// Writing ------------------------------------------------------------------

ZENTVQSetting ZENTVQSettingsIFDInterface::storedIn(std::int32_t index, std::int32_t unit) const
{
    const ZENTVQSetting& stored = m_masterState->getValueSetting(index);
    // A conversion is made only when the units differ, so a value already in the wanted unit comes
    // back exactly as it was stored, without rounding.
    if (unit == asStored || stored.getUnit() == unit) {
        return stored;
    }
    return stored.convert(unit, false);
}

// Gives any numeric setting as a double, whatever type it is registered with. Integers of 32 bits
// fit exactly; 64-bit ones, as the fixed-point settings use, may be rounded above 2^53.
double ZENTVQSettingsIFDInterface::numberOf(std::int32_t index, std::int32_t unit) const
{
    const ZENTVQSetting s = storedIn(index, unit);
    switch (s.getType()) {
    case ZENTValue::typeUnsigned:
        return s.getUnsignedLong();
    case ZENTValue::typeUnsignedInt64:
        return double(s.getUnsignedInt64());
    case ZENTValue::typeLong:
        return s.getLong();
    case ZENTValue::typeFloat:
        return s.getFloat();
    case ZENTValue::typeBool:
        return s.getBool() ? 1.0 : 0.0;
    default:
        return s.getDouble();
    }
}

// Gives a setting as the 32 bits a LONG tag holds. Integer types are taken as stored, with no unit
// conversion; floating types go through numberOf and lose their fraction.
std::uint32_t ZENTVQSettingsIFDInterface::wordOf(std::int32_t index) const
{
    const ZENTVQSetting& s = m_masterState->getValueSetting(index);
    switch (s.getType()) {
    case ZENTValue::typeUnsigned:
        return s.getUnsignedLong();
    case ZENTValue::typeUnsignedInt64:
        return static_cast<std::uint32_t>(s.getUnsignedInt64());
    case ZENTValue::typeLong:
        // The bit pattern is kept: -1 becomes 0xFFFFFFFF, which a reader that takes the word as
        // signed gets back as -1.
        return static_cast<std::uint32_t>(s.getLong());
    case ZENTValue::typeBool:
        return s.getBool() ? 1u : 0u;
    default:
        return static_cast<std::uint32_t>(truncated(numberOf(index, asStored)));
    }
}

bool ZENTVQSettingsIFDInterface::flagOf(std::int32_t index) const
{
    return wordOf(index) != 0;
}

// The master state keeps the maximum of a setting at a fixed distance from its value, so a maximum
// is applied like any other setting, only under this index.
std::int32_t ZENTVQSettingsIFDInterface::maximumIndexOf(std::int32_t index) const
{
    return index + m_masterState->getMaximumOffset();
}

// Reading ------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::applyNumber(std::int32_t index, std::int32_t unit, double value)
{
    applySetting(ZENTVQSetting(m_instanceSphereIndex, index, unit, value));
}

void ZENTVQSettingsIFDInterface::applyWord(std::int32_t index, std::int32_t unit, std::uint32_t value)
{
    // Without a master state there is no registered type to look up, and the word goes to the
    // negotiators as an unsigned number. Words with a unit skip the lookup too.
    if (unit == unitPlain && m_masterState != nullptr) {
        // A plain number keeps the type the setting is registered with.
        switch (m_masterState->getValueSetting(index).getType()) {
        case ZENTValue::typeBool:
            applyFlag(index, value != 0);
            return;
        case ZENTValue::typeLong:
            applySigned(index, static_cast<std::int32_t>(value));
            return;
        default:
            break;
        }
    }
    // The type of the last argument selects the constructor of the setting, here the unsigned one;
    // applyFlag and applySigned exist to select the bool and the signed one.
    applySetting(ZENTVQSetting(m_instanceSphereIndex, index, unit, value));
}

void ZENTVQSettingsIFDInterface::applyFlag(std::int32_t index, bool value)
{
    applySetting(ZENTVQSetting(m_instanceSphereIndex, index, unitPlain, value));
}

void ZENTVQSettingsIFDInterface::applySigned(std::int32_t index, std::int32_t value)
{
    applySetting(ZENTVQSetting(m_instanceSphereIndex, index, unitPlain, value));
}

void ZENTVQSettingsIFDInterface::applyFixedPoint(std::int32_t index, double value)
{
    // 16 fraction bits; a negative or non-finite value has no fixed-point
    // form and reads as 0.
    const double scaled = value * 65536.0;
    // The conversion to an integer is defined only for values that fit, hence both tests.
    // 1.8446744073709552e19 is 2^64, and anything from there on becomes the largest value. NaN
    // fails both comparisons and ends as 0, as does anything below one step of 1/65536. A value of
    // 1.5 becomes 98304.
    const std::uint64_t fixed
        = scaled >= 1.8446744073709552e19 ? UINT64_MAX : (scaled >= 1.0 ? static_cast<std::uint64_t>(scaled) : 0u);
    applySetting(ZENTVQSetting(m_instanceSphereIndex, index, unitFixedPoint, fixed));
}

// The element chooses the unit, the index the setting, so the caller has to pass the element of
// the file's array that belongs to the index. A stored 50 percent is given as 0.5.
float ZENTVQSettingsIFDInterface::thresholdOf(std::int32_t index, std::uint32_t element) const
{
    if (isMetreParameter(element)) {
        return static_cast<float>(numberOf(index, unitMetres));
    }
    return static_cast<float>(numberOf(index, unitPercent)) * 0.01f;
}

void ZENTVQSettingsIFDInterface::applyThreshold(std::int32_t index, std::uint32_t element, float value)
{
    if (isMetreParameter(element)) {
        applyNumber(index, unitMetres, value);
    } else {
        // The reverse of thresholdOf: a fraction of 0.25 in the file is stored as 25 percent.
        applyNumber(index, unitPercent, double(value) * 100.0);
    }
}

// Only the top bit of the word counts; the other 31 are ignored.
void ZENTVQSettingsIFDInterface::applyReversed(std::int32_t sharedOption, std::uint32_t word)
{
    applyFlag(
        optionIndex(sharedColourMapOptions, std::uint32_t(sharedOption), optionReversed), (word & reversedBit) != 0);
    // The zoom of the same option goes back to a ratio of 1 along with the flag, so a zoom applied
    // to this option earlier does not survive reading this tag.
    applyNumber(optionIndex(sharedColourMapOptions, std::uint32_t(sharedOption), optionZoom), unitRatio, 1.0);
}

// Baseline tags ------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getNewSubfileType(std::uint32_t, void* value)
{
    putWord(value, 0);
}

void ZENTVQSettingsIFDInterface::getImageWidth(std::uint32_t, void* value)
{
    // The get accessor also sets the member, because getStripOffsets and getStripByteCounts
    // compute from it. TIFF tags stand in ascending order, so the width (256) and length (257)
    // come before the tags that need them.
    m_imageWidth = imageWidth;
    putShort(value, static_cast<std::uint16_t>(m_imageWidth));
}

void ZENTVQSettingsIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    // A SHORT tag: only two bytes are read, into a variable of that size, and then widened. The
    // width has to be known before the pixels arrive, as setStripOffsets places them by it.
    std::uint16_t width = 0;
    std::memcpy(&width, value, sizeof width);
    m_imageWidth = width;
}

void ZENTVQSettingsIFDInterface::getImageLength(std::uint32_t, void* value)
{
    // The picture has one row per colour map of the library, so its height follows the library at
    // the time of writing. The member serves getRowsPerStrip and getStripByteCounts afterwards.
    m_imageLength = getProgrammableColourLUTFactory()->getNumberOfColourMaps();
    putShort(value, static_cast<std::uint16_t>(m_imageLength));
}

void ZENTVQSettingsIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    std::uint16_t length = 0;
    std::memcpy(&length, value, sizeof length);
    m_imageLength = length;
}

void ZENTVQSettingsIFDInterface::getBitsPerSample(std::uint32_t, void* value)
{
    putShort(value, 8);
}

void ZENTVQSettingsIFDInterface::getCompression(std::uint32_t, void* value)
{
    putShort(value, 1);
}

void ZENTVQSettingsIFDInterface::getPhotometricInterpretation(std::uint32_t, void* value)
{
    putShort(value, 2);
}

void ZENTVQSettingsIFDInterface::getModelCount(std::uint32_t* count)
{
    // Builds the text that getModel then hands out character by character, so the count has to be
    // asked for first. It includes the terminating zero.
    m_modelText = ZENTColourMapIFDInterfaceValues::modelTextOf(m_storeManager, 'S');
    *count = static_cast<std::uint32_t>(m_modelText.size() + 1);
}

void ZENTVQSettingsIFDInterface::getModel(std::uint32_t index, void* value)
{
    ZENTColourMapIFDInterfaceValues::putCharacter(value, m_modelText, index);
}

void ZENTVQSettingsIFDInterface::setModel(std::uint32_t index, const void* value)
{
    ZENTColourMapIFDInterfaceValues::takeModelCharacter(m_storeManager, index, value);
}

// Writes the pixels themselves, not offsets: row r of the picture is colour map r of the library,
// rendered across the width. pixelCount is in pixels, not bytes.
void ZENTVQSettingsIFDInterface::getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream)
{
    namespace Picture = ZENTColourMapIFDInterfacePicture;
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    // The fallback covers a call before getImageWidth has set the member. With a width of 0 the
    // loop below would never advance and the division would fail.
    const std::uint32_t width = m_imageWidth != 0 ? m_imageWidth : imageWidth;
    for (std::uint32_t i = 0; i < pixelCount; i += width) {
        // One table is alive at a time: reset releases the table of the row before when it takes
        // the next.
        m_rowColourTable.reset(library->createColourLUT(i / width));
        Picture::prepareTable(*m_rowColourTable);
        // The last row may be short: with a width of 100 and 250 pixels, rows 0, 1 and 2 write
        // 100, 100 and 50.
        Picture::writeRow(stream, *m_rowColourTable, std::min(width, pixelCount - i), Picture::ByteOrder::blueGreenRed);
    }
}

void ZENTVQSettingsIFDInterface::setStripOffsets(std::uint32_t index, const void* value)
{
    // Called once for each pixel. Without a store there is nowhere to put the colours, and without
    // a width the pixel's row cannot be worked out, so the picture is passed over while the
    // settings still load.
    if (m_colourMapStore == nullptr || m_imageWidth == 0) {
        return;
    }
    ZENTColourMapIFDInterfacePicture::takePixel(
        *m_colourMapStore, m_imageWidth, index, static_cast<const std::uint8_t*>(value), m_rowColourMap);
}

void ZENTVQSettingsIFDInterface::getSamplesPerPixel(std::uint32_t, void* value)
{
    putShort(value, 3);
}

void ZENTVQSettingsIFDInterface::getRowsPerStrip(std::uint32_t, void* value)
{
    // All rows lie in one strip, so this repeats the length getImageLength worked out.
    putShort(value, static_cast<std::uint16_t>(m_imageLength));
}

void ZENTVQSettingsIFDInterface::getStripByteCounts(std::uint32_t, void* value)
{
    // Three bytes a pixel. Both factors are members set by getImageWidth and getImageLength, which
    // therefore have to have run for this directory.
    putWord(value, m_imageWidth * m_imageLength * 3);
}

void ZENTVQSettingsIFDInterface::getXResolution(std::uint32_t, void* value)
{
    // A RATIONAL: numerator and denominator as two 32-bit words, eight bytes in all. With the unit
    // of centimetres (3) it stands for a tenth of a pixel per centimetre.
    const std::uint32_t tenth[2] = { 1, 10 };
    std::memcpy(value, tenth, sizeof tenth);
}

void ZENTVQSettingsIFDInterface::getYResolution(std::uint32_t index, void* value)
{
    getXResolution(index, value);
}

void ZENTVQSettingsIFDInterface::getPlanarConfiguration(std::uint32_t, void* value)
{
    putShort(value, 1);
}

void ZENTVQSettingsIFDInterface::getResolutionUnit(std::uint32_t, void* value)
{
    putShort(value, 3);
}

// Acquisition --------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getSampleFrequency(std::uint32_t, void* value)
{
    putWord(value, static_cast<std::uint32_t>(truncated(numberOf(sharedSampleFrequency, unitHz))));
}

void ZENTVQSettingsIFDInterface::setSampleFrequency(std::uint32_t, const void* value)
{
    // Older files hold a code for 0, 25, 50, 100, 200 or 500 MHz.
    static constexpr double codedMHz[] = { 0.0, 25.0, 50.0, 100.0, 200.0, 500.0 };
    std::uint32_t hertz = wordAt(value);
    // A small number can only be a code, so 3 becomes 100 MHz, that is 100000000 Hz, while 6 and
    // above are taken as hertz as they are. The consequence is that true frequencies of 0 to 5 Hz
    // cannot be expressed in this tag.
    if (hertz < std::size(codedMHz)) {
        hertz = static_cast<std::uint32_t>(codedMHz[hertz] * 1000000.0);
    }
    applySetting(ZENTVQSetting(m_instanceSphereIndex, sharedSampleFrequency, unitHz, hertz));
}

// Each row names the tag, the setting and the unit of the file's value; a constant row names the
// function that writes the value and the value itself.
ZENT_FLOAT_ROW(Range, sharedRange, unitMetres)
ZENT_FLOAT_ROW(Delay, sharedDelay, unitSeconds)
ZENT_WORD_ROW(Rectification, sharedRectification, unitPlain)
ZENT_FLOAT_ROW(DefaultMaterialVelocity, sharedDefaultMaterialVelocity, unitMetresPerSecond)
ZENT_FLOAT_ROW(ElementPitchAbsolute, sharedElementPitchAbsolute, unitMetres)
ZENT_WORD_ROW(ElPchRt, sharedElPchRt, unitElementRatio)
ZENT_WORD_ROW(NumberArrayElementsAbsolute, sharedNumberArrayElementsAbsolute, unitElements)
ZENT_FLAG_ROW(FlattenInterface, bScanFlattenInterface)
ZENT_CONSTANT_ROW(Zero, putWord, 0u)
ZENT_CONSTANT_ROW(ReferenceVelocity, putFloat, 1500.0f)
ZENT_CONSTANT_ROW(NoValue, putWord, 0u)
ZENT_CONSTANT_ROW(NoFloatValue, putFloat, 0.0f)
ZENT_CONSTANT_ROW(TCGZero, putWord, 0u)
ZENT_CONSTANT_ROW(DirectoryKind, putWord, directoryKind)
ZENT_FIXED_POINT_ROW(CScanZoom, cScanZoom)
ZENT_FLAG_ROW(AScanExtrema, aScanExtrema)
ZENT_WORD_ROW(LeadInElements, sharedLeadInElements, unitElements)
ZENT_FLAG_ROW(Normalise, sharedNormalise)
ZENT_FIXED_POINT_ROW(BScanZoom, bScanZoom)
ZENT_WORD_ROW(BScanAspectRatio, bScanAspectRatio, unitPlain)
ZENT_FLAG_ROW(OptimiseExcitationPattern, sharedOptimiseExcitationPattern)
ZENT_FLOAT_ROW(ProbeDelay, sharedProbeDelay, unitSeconds)
ZENT_FLAG_ROW(WPButtonEnabled, sharedWPButtonEnabled)
ZENT_WORD_ROW(ActiveGateIndex, gatesActiveIndex, unitPlain)

void ZENTVQSettingsIFDInterface::getCScanLength(std::uint32_t, void* value)
{
    putFloat(value, static_cast<float>(numberOf(cScanLength, unitMetres)));
}

void ZENTVQSettingsIFDInterface::setCScanLength(std::uint32_t, const void* value)
{
    // Counted in pitches of the pitch set now; the file's own pitch comes
    // later (65137), and the length is counted again in it then.
    m_readCScanLength = floatAt(value);
    // Applied at once as well as remembered, so that a file without the pitch tag still gets its
    // length.
    applyNumber(cScanLength, unitMetres, *m_readCScanLength);
}

void ZENTVQSettingsIFDInterface::getCScanLengthForPan(std::uint32_t index, void* value)
{
    // The tag has no setting of its own to be written from: it repeats the C-scan's length, which
    // setCScanLengthForPan takes as the upper limit of the pan.
    getCScanLength(index, value);
}

void ZENTVQSettingsIFDInterface::setCScanLengthForPan(std::uint32_t, const void* value)
{
    // The length bounds the pan; only the master state holds maxima.
    applyNumber(maximumIndexOf(cScanPanU), unitMetres, floatAt(value));
}

void ZENTVQSettingsIFDInterface::getAScanIndex(std::uint32_t, void* value)
{
    std::uint32_t index = wordOf(sharedAScanIndex);
    ZENTVQPingPong tables;
    tables.buildTables(*m_masterState);
    // The number of A-scans in a B-scan follows from other settings, so the tables are built
    // afresh from the master state on each call. An index beyond them is written as 0, the master
    // state itself being left alone. The comparison is made in 64 bits so that a large index is
    // not taken for a negative one.
    if (std::int64_t(index) >= tables.getNumberOfAScansPerBScan()) {
        index = 0;
    }
    putWord(value, index);
}

void ZENTVQSettingsIFDInterface::setAScanIndex(std::uint32_t, const void* value)
{
    applyWord(sharedAScanIndex, unitPlain, wordAt(value));
}

namespace {

// The file's code of a gain: 90 dB from -20 dB in 255 steps, truncated.
std::int32_t gainCode(double decibels)
{
    // -20 dB gives 0 and 70 dB gives 255. At 30 dB the result is 50 * 255 / 90 = 141.67, written
    // as 141, which setGain turns back into about 29.76 dB. getGainAsSet writes the exact gain to
    // make up for that loss.
    return truncated((static_cast<float>(decibels) + 20.0f) * 255.0f / 90.0f);
}

} // namespace

void ZENTVQSettingsIFDInterface::getGain(std::uint32_t, void* value)
{
    putSigned(value, gainCode(numberOf(sharedGain, unitDecibels)));
}

void ZENTVQSettingsIFDInterface::setGain(std::uint32_t, const void* value)
{
    // Kept for setGainAsSet, which accepts its more precise gain only if it leads to this same
    // code. This tag therefore has to be read first.
    m_readGainCode = signedAt(value);
    applyNumber(sharedGain, unitDecibels, double(wordAt(value)) * 90.0 / 255.0 - 20.0);
}

void ZENTVQSettingsIFDInterface::getGainAsSet(std::uint32_t, void* value)
{
    const double gain = numberOf(sharedGain, unitDecibels);
    // A DOUBLE tag of eight bytes, copied bytewise since value need not be aligned for a double.
    std::memcpy(value, &gain, sizeof gain);
}

void ZENTVQSettingsIFDInterface::setGainAsSet(std::uint32_t, const void* value)
{
    double gain = 0.0;
    std::memcpy(&gain, value, sizeof gain);
    // Only beside the code it refines: a file whose code was changed by
    // something that left this tag as it was keeps the code's gain.
    if (m_readGainCode && std::isfinite(gain) && gainCode(gain) == *m_readGainCode) {
        // With code 141 in the file, a gain of 30 dB codes to 141 too and replaces the 29.76 dB
        // applied by setGain. Had the code been changed to 170, the 30 dB would be ignored and the
        // 40 dB of the code would stay.
        applyNumber(sharedGain, unitDecibels, gain);
    }
}

void ZENTVQSettingsIFDInterface::getNormalisations(std::uint32_t index, void* value)
{
    // Elements past the last normalisation are written as 0, so a longer count does not read
    // settings that follow them.
    putFloat(value,
        index < normalisationCount
            ? static_cast<float>(numberOf(sharedFirstNormalisation + std::int32_t(index), unitRatio))
            : 0.0f);
}

void ZENTVQSettingsIFDInterface::setNormalisations(std::uint32_t index, const void* value)
{
    if (index >= normalisationCount) {
        return;
    }
    // The file holds ratios, the setting is applied in decibels. Limiting the ratio to 0.5 to 2
    // first keeps zero and negative numbers away from the logarithm.
    const double ratio = std::clamp(double(floatAt(value)), 0.5, 2.0);
    // Non-finite ratios clamp to the ends above; NaN stays NaN and is made 0 dB.
    double decibels = 20.0 * std::log10(ratio);
    // 20 * log10(2) is 6.02, just outside the range of the setting, so the decibels are limited a
    // second time and a ratio of 2 is applied as exactly 6 dB. The comparison with itself is false
    // only for NaN.
    decibels = decibels == decibels ? std::clamp(decibels, -6.0, 6.0) : 0.0;
    applyNumber(sharedFirstNormalisation + std::int32_t(index), unitDecibels, decibels);
}

void ZENTVQSettingsIFDInterface::getCentreFrequency(std::uint32_t, void* value)
{
    // A FLOAT entry whose four bytes are the frequency in whole hertz.
    putWord(value, static_cast<std::uint32_t>(truncated(numberOf(sharedCentreFrequency, unitHz))));
}

void ZENTVQSettingsIFDInterface::setCentreFrequency(std::uint32_t, const void* value)
{
    // The four bytes are taken as an integer, matching getCentreFrequency: 5000000 gives 5 MHz.
    // Reading them as a float would give a meaningless number.
    const float megahertz = static_cast<float>(wordAt(value)) * 0.000001f;
    applyNumber(sharedCentreFrequency, unitMHz, megahertz);
}

void ZENTVQSettingsIFDInterface::getZeroOffset(std::uint32_t, void* value)
{
    // The offset is signed; wordOf keeps its bit pattern, and setZeroOffset reads the same bits as
    // a signed number.
    putWord(value, wordOf(sharedZeroOffset));
}

void ZENTVQSettingsIFDInterface::setZeroOffset(std::uint32_t, const void* value)
{
    applySigned(sharedZeroOffset, signedAt(value));
}

void ZENTVQSettingsIFDInterface::getAperture(std::uint32_t, void* value)
{
    putWord(value, static_cast<std::uint32_t>(truncated(numberOf(sharedAperture, unitAperture))));
}

void ZENTVQSettingsIFDInterface::setAperture(std::uint32_t, const void* value)
{
    const std::uint32_t aperture = wordAt(value);
    // One number in the file feeds two settings, the buttons as a plain number and the aperture in
    // its own unit. getAperture writes from the second of them only.
    applyWord(sharedApertureButtons, unitPlain, aperture);
    applyWord(sharedAperture, unitAperture, aperture);
}

void ZENTVQSettingsIFDInterface::getOptionBits(std::uint32_t, void* value)
{
    // Bit 0 is sharedLdIni, bit 2 the inverse of cScanMTDirection and bit 3 threeDIsTransientPart.
    // Bit 1 is not produced here, though setOptionBits understands it; getScanFileForm writes that
    // bit.
    std::uint32_t bits = flagOf(sharedLdIni) ? 1u : 0u;
    if (!flagOf(cScanMTDirection)) {
        bits |= 4u;
    }
    if (flagOf(threeDIsTransientPart)) {
        bits |= 8u;
    }
    putWord(value, bits);
}

void ZENTVQSettingsIFDInterface::setOptionBits(std::uint32_t, const void* value)
{
    const std::uint32_t bits = wordAt(value);
    applyFlag(sharedLdIni, (bits & 1u) != 0);
    // Bit 1 only switches on. When it is clear, the arm and the device keep what they have, unlike
    // the other three bits, which set their flag either way.
    if ((bits & 2u) != 0) {
        applyFlag(cScanHsLdArm, true);
        applySigned(cScanDevice, 1);
    }
    // The bit is inverted, as in getOptionBits: a word of 0 turns cScanMTDirection on.
    applyFlag(cScanMTDirection, (bits & 4u) == 0);
    applyFlag(threeDIsTransientPart, (bits & 8u) != 0);
}

void ZENTVQSettingsIFDInterface::getScanFileForm(std::uint32_t, void* value)
{
    // The 2 is bit 1 of the option bits, the one setOptionBits turns into device 1.
    putWord(value, wordOf(cScanDevice) == 1 ? 2u : 0u);
}

void ZENTVQSettingsIFDInterface::setScanFileForm(std::uint32_t index, const void* value)
{
    setOptionBits(index, value);
}

// Gates --------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getNumberOfActiveGates(std::uint32_t, void* value)
{
    std::int32_t active = 0;
    for (std::uint32_t g = 0; g < gateCount; ++g) {
        active += flagOf(gateIndex(g, ZENTVQGatesSettings::isActive)) ? 1 : 0;
    }
    // The file holds the count less one, so a single active gate is written as 0 and none at all
    // as -1.
    putSigned(value, active - 1);
}

void ZENTVQSettingsIFDInterface::setNumberOfActiveGates(std::uint32_t, const void* value)
{
    // Undoes the less one of the writer. For -1 the unsigned sum wraps round to 0, and no gate is
    // activated.
    const std::uint32_t n = wordAt(value) + 1;
    for (std::uint32_t v = 0; v < viewCount; ++v) {
        // The gate index of each of the four C-scan views gets n as its maximum, in the master
        // state's entry for maxima.
        applySetting(ZENTVQSetting(m_instanceSphereIndex,
            maximumIndexOf(cScanViews + viewStride * std::int32_t(v) + viewGateIndex), unitPlain, n));
    }
    for (std::uint32_t g = 0; g < gateCount; ++g) {
        // The count alone decides which gates are on: a 2 in the file makes n 3, so gates 0 to 2
        // are switched on and 3 to 7 off.
        applyFlag(gateIndex(g, ZENTVQGatesSettings::isActive), g < n);
    }
}

// Defines both accessors of a gate value held as a float. A unit of asStored writes the number in
// whatever unit the setting has and reads it back in unitGateThreshold, as the file carries no
// unit. The set accessor ignores elements past the last gate, which would otherwise land on
// settings behind the gates; the get accessor relies on its caller for the range.
#define ZENT_GATE_FLOAT_ROW(Name, Setting, Unit)                                                                       \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t index, void* value)                                       \
    {                                                                                                                  \
        putFloat(value, static_cast<float>(numberOf(gateIndex(index, Setting), Unit)));                                \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t index, const void* value)                                 \
    {                                                                                                                  \
        if (index < gateCount) {                                                                                       \
            applyNumber(gateIndex(index, Setting), Unit == asStored ? unitGateThreshold : Unit, floatAt(value));       \
        }                                                                                                              \
    }
ZENT_GATE_FLOAT_ROW(GateStarts, ZENTVQGatesSettings::start, unitMetres)
ZENT_GATE_FLOAT_ROW(GateWidths, ZENTVQGatesSettings::width, unitMetres)
ZENT_GATE_FLOAT_ROW(GateThresholds, ZENTVQGatesSettings::threshold, asStored)
ZENT_GATE_FLOAT_ROW(GateVelocities, ZENTVQGatesSettings::velocity, unitMetresPerSecond)
ZENT_GATE_FLOAT_ROW(GateEnds, ZENTVQGatesSettings::end, unitMetres)
#undef ZENT_GATE_FLOAT_ROW

// Gate words: each coded on writing and decoded on reading.
#define ZENT_GATE_WORD_ROW(Name, Setting, Code, Decode)                                                                \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t index, void* value)                                       \
    {                                                                                                                  \
        putWord(value, Code(wordOf(gateIndex(index, Setting))));                                                       \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t index, const void* value)                                 \
    {                                                                                                                  \
        if (index < gateCount) {                                                                                       \
            applyWord(gateIndex(index, Setting), unitPlain, Decode(wordAt(value)));                                    \
        }                                                                                                              \
    }

namespace {

// For the rows below whose words need no coding, as the macro expects a function in both places.
std::uint32_t asIs(std::uint32_t v)
{
    return v;
}
// 1 is written as 1, 2 as -1, anything else as 0.
std::uint32_t polarityCode(std::uint32_t v)
{
    return v == 1 ? 1u : v == 2 ? 0xFFFFFFFFu : 0u;
}
// The reverse of polarityCode. A code other than 1 or -1 reads as 0, so a damaged word still gives
// a polarity the setting knows.
std::uint32_t polarityFromCode(std::uint32_t code)
{
    return code == 0xFFFFFFFFu ? 2u : code == 1 ? 1u : 0u;
}
// The gate index 8 (no gate) is written as -1.
std::uint32_t gateLinkCode(std::uint32_t v)
{
    return v == noGate ? 0xFFFFFFFFu : v;
}
// The reverse of gateLinkCode; other codes pass through unchanged and without a range test.
std::uint32_t gateLinkFromCode(std::uint32_t code)
{
    return code == 0xFFFFFFFFu ? noGate : code;
}

} // namespace

ZENT_GATE_WORD_ROW(GatePolarities, ZENTVQGatesSettings::polarity, polarityCode, polarityFromCode)
ZENT_GATE_WORD_ROW(GateEdgeLevels, ZENTVQGatesSettings::edgeLevel, asIs, asIs)
ZENT_GATE_WORD_ROW(GateTriggeredBy, ZENTVQGatesSettings::triggeredByIndex, gateLinkCode, gateLinkFromCode)
ZENT_GATE_WORD_ROW(GateAmplitudePeaks, ZENTVQGatesSettings::amplitudePeak, peakCode, peakFromCode)
ZENT_GATE_WORD_ROW(GateDepthPeaks, ZENTVQGatesSettings::depthPeak, peakCode, peakFromCode)
ZENT_GATE_WORD_ROW(GateEndBy, ZENTVQGatesSettings::endBy, gateLinkCode, gateLinkFromCode)
#undef ZENT_GATE_WORD_ROW

void ZENTVQSettingsIFDInterface::getGateDepthFeatures(std::uint32_t index, void* value)
{
    // Features 1 and 2 change places, and since a swap undoes itself the reader uses the same
    // table. A feature past the table is written as it is.
    static constexpr std::uint32_t codes[] = { 0, 2, 1 };
    const std::uint32_t feature = wordOf(gateIndex(index, ZENTVQGatesSettings::depthFeature));
    putWord(value, feature < std::size(codes) ? codes[feature] : feature);
}

void ZENTVQSettingsIFDInterface::setGateDepthFeatures(std::uint32_t index, const void* value)
{
    // 0, 1 and 2 map onto 0, 2 and 1; other values have no meaning and
    // leave the setting as it is.
    static constexpr std::uint32_t features[] = { 0, 2, 1 };
    const std::uint32_t code = wordAt(value);
    // Both limits matter: the gate's keeps the index within the gates, the code's keeps the lookup
    // within the table.
    if (index < gateCount && code < std::size(features)) {
        applyWord(gateIndex(index, ZENTVQGatesSettings::depthFeature), unitPlain, features[code]);
    }
}

// TCG ----------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTCGActiveState(std::uint32_t, void* value)
{
    const std::uint32_t state = wordOf(tcgActiveState);
    // States 0, 1 and 2 are written as 1, 2 and 0; any state above 2 is also written as 0 and so
    // reads back as 2.
    putWord(value, state == 0 ? 1u : state == 1 ? 2u : 0u);
}

void ZENTVQSettingsIFDInterface::setTCGActiveState(std::uint32_t, const void* value)
{
    const std::uint32_t code = wordAt(value);
    // An unknown code is treated like 0 and gives state 2.
    applyWord(tcgActiveState, unitPlain, code == 1 ? 0u : code == 2 ? 1u : 2u);
}

ZENT_FLOAT_ROW(TCGLogGradient, tcgLogGradient, unitDecibelsPerMillimetre)
ZENT_WORD_ROW(TCGCustomActiveIndex, tcgCustomActiveIndex, unitPlain)

void ZENTVQSettingsIFDInterface::getTCGDepths(std::uint32_t index, void* value)
{
    // Depths are the even members of the pairs: point 3 is at 23963 + 6 = 23969, its gain at
    // 23970.
    putFloat(value, static_cast<float>(numberOf(tcgPoints + 2 * std::int32_t(index), unitMetres)));
}

void ZENTVQSettingsIFDInterface::setTCGDepths(std::uint32_t index, const void* value)
{
    if (index < tcgPointCount) {
        applyNumber(tcgPoints + 2 * std::int32_t(index), unitMetres, floatAt(value));
    }
}

namespace {

// The overall gain the TCG points are relative to, at least 0.01 dB.
double relativeGainBase(double gain)
{
    // Keeps the division in getTCGGains away from zero and from a negative base. Writer and reader
    // both go through it, so that they undo each other for the same overall gain.
    return gain < 0.01 ? 0.01 : gain;
}

} // namespace

void ZENTVQSettingsIFDInterface::getTCGGains(std::uint32_t index, void* value)
{
    // The file holds the point's total gain as a multiple of the overall one, while the setting
    // holds the difference in decibels. With an overall gain of 40 dB, a point 10 dB above it is
    // written as 50 / 40 = 1.25.
    const double g = relativeGainBase(numberOf(sharedGain, unitDecibels));
    const double delta = numberOf(tcgPoints + 2 * std::int32_t(index) + 1, unitDecibels);
    putFloat(value, static_cast<float>((delta + g) / g));
}

void ZENTVQSettingsIFDInterface::setTCGGains(std::uint32_t index, const void* value)
{
    if (index >= tcgPointCount) {
        return;
    }
    // The gain of the same directory (65013) is already in the master state.
    const double g = relativeGainBase(numberOf(sharedGain, unitDecibels));
    // The reverse: 1.25 * 40 - 40 gives 10 dB. The result is right only for the overall gain the
    // file was written with, which is why the gain has to be applied before the points.
    applyNumber(tcgPoints + 2 * std::int32_t(index) + 1, unitDecibels, double(floatAt(value)) * g - g);
}

// C-scan views -------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getViewGateIndices(std::uint32_t index, void* value)
{
    // View 2, for instance, has its gate index at 9939 + 5 * 2 + 1 = 9950.
    putWord(value, wordOf(cScanViews + viewStride * std::int32_t(index) + viewGateIndex));
}

void ZENTVQSettingsIFDInterface::setViewGateIndices(std::uint32_t index, const void* value)
{
    if (index < viewCount) {
        applyWord(cScanViews + viewStride * std::int32_t(index) + viewGateIndex, unitPlain, wordAt(value));
    }
}

// Colour-map thresholds ----------------------------------------------------

#define ZENT_THRESHOLD_ROWS(Prefix, Copies, SharedFirst)                                                               \
    void ZENTVQSettingsIFDInterface::get##Prefix##HighThresholds(std::uint32_t index, void* value)                     \
    {                                                                                                                  \
        putFloat(value, thresholdOf(optionIndex(Copies, index, optionHigh), index));                                   \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Prefix##HighThresholds(std::uint32_t index, const void* value)               \
    {                                                                                                                  \
        if (index < colourMapParameters) {                                                                             \
            applyThreshold(                                                                                            \
                optionIndex(sharedColourMapOptions, SharedFirst + index, optionHigh), index, floatAt(value));          \
        }                                                                                                              \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::get##Prefix##ReversedThresholds(std::uint32_t index, void* value)                 \
    {                                                                                                                  \
        putWord(value, flagOf(optionIndex(Copies, index, optionReversed)) ? reversedBit : 0u);                         \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Prefix##ReversedThresholds(std::uint32_t index, const void* value)           \
    {                                                                                                                  \
        if (index < colourMapParameters) {                                                                             \
            applyReversed(std::int32_t(SharedFirst + index), wordAt(value));                                           \
        }                                                                                                              \
    }
// These thresholds are written from the scan's own copy of the options but read into the Shared
// options, at the scan's offset. Element 3 of the C-scan is thus written from option 3 of the copy
// and read into Shared option 35. The unit still follows the element, 3 in both directions.
ZENT_THRESHOLD_ROWS(CScan, cScanColourMapOptions, cScanOptionsInShared)
ZENT_THRESHOLD_ROWS(TScan, tScanColourMapOptions, tScanOptionsInShared)
#undef ZENT_THRESHOLD_ROWS

void ZENTVQSettingsIFDInterface::getCScanLowThresholds(std::uint32_t index, void* value)
{
    const float threshold = thresholdOf(optionIndex(cScanColourMapOptions, index, optionLow), index);
    // A threshold that is not a number is written as 0.
    putFloat(value, std::isfinite(threshold) ? threshold : 0.0f);
}

void ZENTVQSettingsIFDInterface::setCScanLowThresholds(std::uint32_t index, const void* value)
{
    if (index >= colourMapParameters) {
        return;
    }
    const float read = floatAt(value);
    // The limit is in the file's units: 0.1 m for a metre parameter, and a fraction of 10, that is
    // 1000 percent, for the others. A value of 0.25 is cut to 0.1 for element 2 but kept for
    // element 0, where it means 25 percent.
    const float limit = isMetreParameter(index) ? 0.1f : 10.0f;
    const float used = std::isfinite(read) ? std::clamp(read, -limit, limit) : 0.0f;
    // Written as a negated equality so that NaN, which equals nothing, is reported too. The value
    // is replaced and logged, not refused, and the rest of the directory goes on loading.
    if (!(used == read)) {
        ZENTString text;
        text.format(u"Colour map low threshold for index %d is bad. Read as %f, using %f\n", static_cast<int>(index),
            double(read), double(used));
        ZENTLogEntryHook::write(levelNotice, text.getWideString());
    }
    applyThreshold(optionIndex(sharedColourMapOptions, cScanOptionsInShared + index, optionLow), index, used);
}

void ZENTVQSettingsIFDInterface::getTScanLowThresholds(std::uint32_t index, void* value)
{
    // The T-scan's low thresholds are written and read without the limits and the finite test the
    // C-scan's have.
    putFloat(value, thresholdOf(optionIndex(tScanColourMapOptions, index, optionLow), index));
}

void ZENTVQSettingsIFDInterface::setTScanLowThresholds(std::uint32_t index, const void* value)
{
    if (index < colourMapParameters) {
        applyThreshold(
            optionIndex(sharedColourMapOptions, tScanOptionsInShared + index, optionLow), index, floatAt(value));
    }
}

// The B-scan's option 0, kept as percentages.
void ZENTVQSettingsIFDInterface::getBScanLowThreshold(std::uint32_t, void* value)
{
    // The options start at bScanColourMapOption, and option 0 adds nothing to the index. Its
    // parameter is a percentage by the rule of isMetreParameter, so the unit is given outright
    // here.
    putFloat(value, static_cast<float>(numberOf(bScanColourMapOption + optionLow, unitPercent)) * 0.01f);
}

void ZENTVQSettingsIFDInterface::setBScanLowThreshold(std::uint32_t, const void* value)
{
    // As for the other scans, the value written from the B-scan's copy is read into the Shared
    // options, here option 0.
    applyNumber(sharedColourMapOptions + optionLow, unitPercent, double(floatAt(value)) * 100.0);
}

void ZENTVQSettingsIFDInterface::getBScanHighThreshold(std::uint32_t, void* value)
{
    putFloat(value, static_cast<float>(numberOf(bScanColourMapOption + optionHigh, unitPercent)) * 0.01f);
}

void ZENTVQSettingsIFDInterface::setBScanHighThreshold(std::uint32_t, const void* value)
{
    applyNumber(sharedColourMapOptions + optionHigh, unitPercent, double(floatAt(value)) * 100.0);
}

void ZENTVQSettingsIFDInterface::getBScanReversedThreshold(std::uint32_t, void* value)
{
    putWord(value, flagOf(bScanColourMapOption + optionReversed) ? reversedBit : 0u);
}

void ZENTVQSettingsIFDInterface::setBScanReversedThreshold(std::uint32_t, const void* value)
{
    // Shared option 0 again; its zoom goes back to 1 with the flag.
    applyReversed(0, wordAt(value));
}

void ZENTVQSettingsIFDInterface::getBScanVerticalHorizontal(std::uint32_t, void* value)
{
    putWord(value, wordOf(bScanVerticalHorizontal));
}

void ZENTVQSettingsIFDInterface::setBScanVerticalHorizontal(std::uint32_t, const void* value)
{
    // Any word other than 0 counts as 1, so the setting receives no third value.
    applyWord(bScanVerticalHorizontal, unitPlain, wordAt(value) != 0 ? 1u : 0u);
}

// Pitch ---------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getCScanPitchU(std::uint32_t, void* value)
{
    putFloat(value, static_cast<float>(numberOf(cScanPitchU, unitMetres)));
}

void ZENTVQSettingsIFDInterface::setCScanPitchU(std::uint32_t, const void* value)
{
    // The pitch has to be applied before the length below, because the length is counted in
    // pitches of whatever pitch is set at that moment.
    applyNumber(cScanPitchU, unitMetres, floatAt(value));
    // The new pitch kept the length read before it as a distance in whole
    // pitches of the pitch before, which may be a pitch short of the
    // B-scans the file was written with: the length is counted again in
    // the file's own pitch.
    if (m_readCScanLength) {
        // Uses the length as the file had it, not the one in the master state, which was already
        // rounded to the earlier pitch. Without a length tag before this one there is nothing to
        // repeat.
        applyNumber(cScanLength, unitMetres, *m_readCScanLength);
    }
    // The B-scan index runs over the C-scan's length in pitches; a pitch
    // of 0 bounds nothing.
    const double pitch = floatAt(value);
    if (pitch > 0.0) {
        // The length is read back from the master state, so the maximum follows the length really
        // in force. A length of 0.5 m at a pitch of 0.125 m gives 4.
        const double lengths = numberOf(cScanLength, unitMetres) / pitch;
        // The limits come before the conversion, which is undefined for a double outside the range
        // of 32 bits: too large gives the largest index, negative or NaN gives 0.
        const std::uint32_t last = lengths >= 4294967295.0 ? 0xFFFFFFFFu : lengths > 0.0 ? std::uint32_t(lengths) : 0u;
        applySetting(ZENTVQSetting(m_instanceSphereIndex, maximumIndexOf(sharedBScanIndex), unitGridIndex, last));
    }
}

// T-scan set-up -------------------------------------------------------------

ZENT_FLOAT_ROW(TScanSpanU, tScanSpanU, unitMetres)
ZENT_FLOAT_ROW(TScanSpanV, tScanSpanV, unitMetres)
ZENT_FLOAT_ROW(TScanPitchU, tScanPitchU, unitMetres)
ZENT_FLOAT_ROW(TScanPitchV, tScanPitchV, unitMetres)
ZENT_FIXED_POINT_ROW(TScanZoom, tScanZoom)
ZENT_FLOAT_ROW(TScanPanU, tScanPanU, unitMetres)
ZENT_FLOAT_ROW(TScanPanV, tScanPanV, unitMetres)
ZENT_FLOAT_ROW(TScanAspectRatio, tScanAspectRatio, unitRatio)

namespace {

// Cells of a span in pitches; a pitch of 0 gives none.
std::uint32_t cellsOf(double span, double pitch)
{
    // Written as a negation so that a pitch of NaN is caught along with zero and negative ones.
    if (!(pitch > 0.0)) {
        return 0;
    }
    const double cells = span / pitch;
    // Whole cells only, the rest of the span being dropped: a span of 1 m in pitches of 0.375 m
    // gives 2. The limits keep the conversion defined, as for the B-scan index.
    return cells >= 4294967295.0 ? 0xFFFFFFFFu : cells > 0.0 ? std::uint32_t(cells) : 0u;
}

} // namespace

void ZENTVQSettingsIFDInterface::getTScanCellsU(std::uint32_t, void* value)
{
    // Worked out from span and pitch on every write and not stored as a setting; the member keeps
    // the number that went into the file.
    m_tScanCellsU = cellsOf(numberOf(tScanSpanU, unitMetres), numberOf(tScanPitchU, unitMetres));
    putWord(value, m_tScanCellsU);
}

void ZENTVQSettingsIFDInterface::setTScanCellsU(std::uint32_t, const void* value)
{
    // Only remembered: no setting is applied, as the span and the pitch carry the same
    // information.
    m_tScanCellsU = wordAt(value);
}

void ZENTVQSettingsIFDInterface::getTScanCellsV(std::uint32_t, void* value)
{
    m_tScanCellsV = cellsOf(numberOf(tScanSpanV, unitMetres), numberOf(tScanPitchV, unitMetres));
    putWord(value, m_tScanCellsV);
}

void ZENTVQSettingsIFDInterface::setTScanCellsV(std::uint32_t, const void* value)
{
    m_tScanCellsV = wordAt(value);
}

void ZENTVQSettingsIFDInterface::getTScanIncrements(std::uint32_t index, void* value)
{
    // Element 0 is the increment along U, element 1 the one along V. Unlike the spans and pitches,
    // these are in millimetres in the file.
    putFloat(value, static_cast<float>(numberOf(tScanIncrementU + std::int32_t(index), unitMillimetres)));
}

void ZENTVQSettingsIFDInterface::setTScanIncrements(std::uint32_t index, const void* value)
{
    if (index < 2) {
        applyNumber(tScanIncrementU + std::int32_t(index), unitMillimetres, floatAt(value));
    }
}

void ZENTVQSettingsIFDInterface::getEvaluationColourIndices(std::uint32_t index, void* value)
{
    // The three settings are not neighbours, so a table gives their order in the file; changing
    // that order would change what existing files mean. Elements past the table are written as 0.
    putWord(value, index < std::size(evaluationColourIndices) ? wordOf(evaluationColourIndices[index]) : 0u);
}

void ZENTVQSettingsIFDInterface::setEvaluationColourIndices(std::uint32_t index, const void* value)
{
    if (index < std::size(evaluationColourIndices)) {
        applyWord(evaluationColourIndices[index], unitPlain, wordAt(value));
    }
}

void ZENTVQSettingsIFDInterface::getTScanIndices(std::uint32_t index, void* value)
{
    // The format written is always 0.
    putWord(value, index == 0 ? 0u : wordOf(tScanIndices + std::int32_t(index) - 1));
}

void ZENTVQSettingsIFDInterface::setTScanIndices(std::uint32_t index, const void* value)
{
    if (index == 0) {
        // The format comes first in the array and is kept for the four elements after it, each of
        // which arrives in a call of its own.
        setReadTScanIndicesFormat(wordAt(value));
        return;
    }
    // Checked before the format, so surplus elements are passed over even in a file of another
    // format.
    if (index > 4) {
        return;
    }
    // Format 0 is the only one understood. The indices of another are refused by an exception, not
    // read as if they had this layout.
    if (getReadTScanIndicesFormat() != 0) {
        throw new ZENTVQSettingsIFDInterfaceUnsupportedTScanIndicesFormat();
    }
    // Element 1 goes to the first of the four settings and element 4 to the last, hence the less
    // one.
    applyWord(tScanIndices + std::int32_t(index) - 1, unitPlain, wordAt(value));
}
