// The scan configuration handle: name checking, loading through the shared
// configuration, and the probe, encoder and two-dimensional settings.

#include "ZENTVQConfigIniFile.h"

#include "ZENTException.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

const ZENTString ZENTVQConfigIniFile::reloadNowName("::<ReloadNow>/?");

namespace {

// This reader and the two after it start from zero or false and keep that value when file is null,
// so callers can pass the shared file pointer unchecked.
std::uint32_t readUnsignedLong(ZENTINIFile* file, const char16_t* section, const char16_t* key)
{
    std::uint32_t value = 0;
    if (file != nullptr) {
        file->getUnsignedLong(ZENTString(section), ZENTString(key), value);
    }
    return value;
}

double readDouble(ZENTINIFile* file, const char16_t* section, const char16_t* key)
{
    double value = 0.0;
    if (file != nullptr) {
        file->getDouble(ZENTString(section), ZENTString(key), value);
    }
    return value;
}

bool readBool(ZENTINIFile* file, const char16_t* section, const char16_t* key)
{
    bool value = false;
    if (file != nullptr) {
        file->getBool(ZENTString(section), ZENTString(key), value);
    }
    return value;
}

// value / pitch in whole cells, truncated toward zero; quotients beyond 32
// bits are clamped and one that is not a number gives 0.
std::int32_t toCells(double value, double pitch)
{
    // With a pitch of 0.8, a length of 10 gives 12.5 and so 12 cells, and -10 gives -12. A zero
    // pitch gives an infinity, which is clamped below, or for 0 / 0 a NaN.
    const double cells = value / pitch;
    if (std::isnan(cells)) {
        return 0;
    }
    if (cells >= 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // The bounds are tested before the cast because converting an out-of-range double to an
    // integer is undefined. Values just above -2147483649 still truncate to the smallest 32-bit
    // integer, so they may pass.
    if (cells <= -2147483649.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(cells);
}

} // namespace

// Name checking.

bool ZENTVQConfigIniFile::NameChecker::getIsNew(const ZENTString& name) const
{
    return name.getLength() != 0 && !(lastName == name);
}

bool ZENTVQConfigIniFile::NameChecker::check(const ZENTString& name)
{
    if (!getIsNew(name)) {
        return false;
    }
    // Stored before the comparison with reloadNowName, so that after the reload name has been
    // given, the file name used before it counts as new again.
    lastName = name;
    return !(name == reloadNowName);
}

void ZENTVQConfigIniFile::NameChecker::forget()
{
    lastName = ZENTString();
}

// The handle.

ZENTVQConfigIniFile::ZENTVQConfigIniFile()
    : config(ConfigSingleton::getInstance())
{
}

ZENTVQConfigIniFile::~ZENTVQConfigIniFile() = default;

// Two name checks work together here: the shared configuration decides whether to read the files,
// and this handle's own checker decides the result. When another handle has already loaded
// fileName, nothing is read again, yet this handle still answers true the first time.
bool ZENTVQConfigIniFile::load(const ZENTString& fileName)
{
    // Must come before the check: if it throws, this handle has not accepted the name, and a later
    // successful load of the same name still returns true.
    config->load(fileName);
    if (!nameChecker.check(fileName)) {
        return false;
    }
    // These variables were built from the previous part file, so they must not survive a change of
    // configuration.
    quadFileVariables.clear();
    return true;
}

// Empties the configuration for every handle, since the files are shared. This handle's accepted
// name and its quad file variables are left as they are.
void ZENTVQConfigIniFile::clear()
{
    config->clear();
}

// This getter and the ones after it forward to the shared object, so a load through any other
// handle changes what they return.
std::int32_t ZENTVQConfigIniFile::getPositionCaptureDevice() const
{
    return config->getPositionCaptureDevice();
}

double ZENTVQConfigIniFile::getPitch() const
{
    return config->getPitch();
}

double ZENTVQConfigIniFile::getElementPitch() const
{
    return config->getElementPitch();
}

bool ZENTVQConfigIniFile::getInvertArray() const
{
    return config->getInvertArray();
}

std::int32_t ZENTVQConfigIniFile::getFirstTransducerIndex() const
{
    return config->getFirstTransducerIndex();
}

ZENTString ZENTVQConfigIniFile::getTiniFileName() const
{
    return config->getProbeFileName();
}

ZENTString ZENTVQConfigIniFile::getQiniFileName() const
{
    return config->getPartFileName();
}

std::uint32_t ZENTVQConfigIniFile::getProbeType() const
{
    ZENTINIFile* probe = config->getProbeFile();
    if (probe == nullptr) {
        return 2;
    }
    const ZENTString section(u"Probe");
    const ZENTString key(u"Type");
    if (probe->getIsValueEqual(section, key, ZENTString(u"array"))) {
        return 0;
    }
    if (probe->getIsValueEqual(section, key, ZENTString(u"multiTransducer"))) {
        return 1;
    }
    ZENTString type;
    // Read only to put the offending text into the message. The exception is thrown as a heap
    // pointer, so a handler must catch ZENTException*.
    probe->getString(section, key, type);
    throw new ZENTException((ZENTString(u"[Probe] Type invalid key of ") + type).getWideString());
}

std::uint32_t ZENTVQConfigIniFile::getApertureSizeCode() const
{
    // Without a probe file the aperture reads as 0 and ends in the default branch, so this throws
    // where getProbeType would return a code.
    switch (getApertureSize()) {
    case 8:
        return 0;
    case 16:
        return 1;
    case 24:
        return 2;
    case 32:
        return 3;
    default:
        throw new ZENTException("[Probe] ApertureSize must be 8, 16, 24 or 32 elements");
    }
}

bool ZENTVQConfigIniFile::getProbeXDisplacements(ZENTSequence<int>& displacements) const
{
    ZENTINIFile* probe = config->getProbeFile();
    const ZENTString section(u"ProbeXDisplacement");
    // X0 alone decides whether displacements are configured; after that the loop asks for a key
    // for each element, X0 up to X<count - 1>.
    if (probe == nullptr || !probe->getIsKeyPresent(section, ZENTString(u"X0"))) {
        return false;
    }
    const std::uint32_t count = getNumberOfElements();
    displacements.reallocDiscard(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        probe->getInt(section, ZENTString("X" + std::to_string(i)), value);
        displacements[i] = value;
    }
    return true;
}

// Picks the source file by device, converts the four [TwoD] lengths into cells, fills in default
// sizes and finally swaps the sizes if the file asks for it. Each early return hands back the
// empty area set at the top.
ZENTRect2 ZENTVQConfigIniFile::getScanArea() const
{
    ZENTRect2 area;
    area.set(ZENTPoint2(0, 0), ZENTSize2(0, 0));
    ZENTINIFile* probe = config->getProbeFile();
    if (probe == nullptr) {
        return area;
    }
    // The device is compared as text in the probe file, not taken from the decoded device code.
    // For the arm the part file may be null, which the test below catches.
    ZENTINIFile* source
        = probe->getIsValueEqual(ZENTString(u"PositionCapture"), ZENTString(u"Device"), ZENTString(u"arm"))
        ? config->getPartFile()
        : probe;
    const double pitch = config->getPitch();
    // Without a pitch (the encoder) a length has no size in cells.
    if (source == nullptr || pitch == 0.0) {
        return area;
    }
    const double uStartLength = readDouble(source, u"TwoD", u"UAxisStart");
    const double uSizeLength = readDouble(source, u"TwoD", u"UAxisSize");
    const double vStartLength = readDouble(source, u"TwoD", u"VAxisStart");
    const double vSizeLength = readDouble(source, u"TwoD", u"VAxisSize");
    // Start and size are truncated separately: at pitch 0.8, a start of 10 and a size of 4.2
    // become 12 and 5 cells.
    const std::int32_t uStart = toCells(uStartLength, pitch);
    const std::int32_t vStart = toCells(vStartLength, pitch);
    // Exactly 0 in the file selects the default, which is already in cells and is not divided by
    // the pitch. A nonzero length shorter than one pitch gives 0 cells, not the default.
    std::int32_t uSize = uSizeLength == 0.0 ? config->getDefaultUSize() : toCells(uSizeLength, pitch);
    std::int32_t vSize = vSizeLength == 0.0 ? config->getDefaultVSize() : toCells(vSizeLength, pitch);

    const ZENTString rip(u"Rip");
    const ZENTString axesMode(u"AxesMode");
    if (source->getIsKeyPresent(rip, axesMode)) {
        std::int32_t mode = 0;
        source->getInt(rip, axesMode, mode);
        // Done after the defaults are filled in, so default sizes are swapped as well; the start
        // position keeps its axes. Without the key, or with any other mode, nothing is swapped.
        if (mode == 1) {
            std::swap(uSize, vSize);
        }
    }
    area.set(ZENTPoint2(uStart, vStart), ZENTSize2(uSize, vSize));
    return area;
}

std::uint32_t ZENTVQConfigIniFile::getApertureSize() const
{
    return readUnsignedLong(config->getProbeFile(), u"Probe", u"ApertureSize");
}

std::uint32_t ZENTVQConfigIniFile::getNumberOfElements() const
{
    return readUnsignedLong(config->getProbeFile(), u"Probe", u"NumberOfElements");
}

bool ZENTVQConfigIniFile::getIsPingPongEnabled() const
{
    // Fetched once and tested for null because getIsValueEqual is called on it directly, not
    // through the reading helpers.
    ZENTINIFile* probe = config->getProbeFile();
    return probe != nullptr
        && probe->getIsValueEqual(ZENTString(u"Probe"), ZENTString(u"PingPong"), ZENTString(u"enabled"));
}

double ZENTVQConfigIniFile::getMaximumDistance() const
{
    return readDouble(config->getProbeFile(), u"ProbeThresholds", u"MaximumDistance");
}

double ZENTVQConfigIniFile::getMinimumAngle() const
{
    return readDouble(config->getProbeFile(), u"ProbeThresholds", u"MinimumAngle");
}

std::uint32_t ZENTVQConfigIniFile::getTriggerEncoderIndex() const
{
    return readUnsignedLong(config->getProbeFile(), u"Encoder", u"triggerEncoderIndex");
}

// Gives 0 without a probe file, so a caller that divides by it must test it first; the same holds
// for the secondary axis.
std::uint32_t ZENTVQConfigIniFile::getTriggerEncoderClicksPerMetre() const
{
    return readUnsignedLong(config->getProbeFile(), u"Encoder", u"triggerEncoderClicksPerMetre");
}

bool ZENTVQConfigIniFile::getTriggerEncoderReverseDirection() const
{
    return readBool(config->getProbeFile(), u"Encoder", u"triggerEncoderReverseDirection");
}

std::uint32_t ZENTVQConfigIniFile::getSecondaryAxisEncoderIndex() const
{
    return readUnsignedLong(config->getProbeFile(), u"Encoder", u"secondaryAxisEncoderIndex");
}

std::uint32_t ZENTVQConfigIniFile::getSecondaryAxisEncoderClicksPerMetre() const
{
    return readUnsignedLong(config->getProbeFile(), u"Encoder", u"secondaryAxisEncoderClicksPerMetre");
}

bool ZENTVQConfigIniFile::getSecondaryAxisEncoderReverseDirection() const
{
    return readBool(config->getProbeFile(), u"Encoder", u"secondaryAxisEncoderReverseDirection");
}

// Both flips come from the part file, whatever the device, whereas the encoder directions above
// come from the probe file. Without a part file neither axis is flipped.
bool ZENTVQConfigIniFile::getFlipUAxis() const
{
    return readBool(config->getPartFile(), u"TwoD", u"FlipUAxis");
}

bool ZENTVQConfigIniFile::getFlipVAxis() const
{
    return readBool(config->getPartFile(), u"TwoD", u"FlipVAxis");
}
