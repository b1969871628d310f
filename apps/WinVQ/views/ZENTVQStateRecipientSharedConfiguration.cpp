// The loading of a scan configuration INI file and the probe, encoder and
// array settings it implies.
#include "ZENTINIFile.h"
#include "ZENTString.h"
#include "ZENTVQStateRecipientShared.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <string>

namespace {

constexpr std::int32_t encoderCalibrationForward = 5;
constexpr std::int32_t encoderInputNumber = 6;
constexpr std::int32_t secondEncoderCalibrationForward = 7;
constexpr std::int32_t secondEncoderInputNumber = 8;
constexpr std::int32_t numberArrayElementsAbsolute = 9;
constexpr std::int32_t elementPitchAbsolute = 10;
constexpr std::int32_t apertureButtons = 11;
constexpr std::int32_t reverseScanningDirection = 12;
constexpr std::int32_t reverseSecondEncoderScanningDirection = 13;
constexpr std::int32_t optimiseExcitationPattern = 16;
constexpr std::int32_t flipArray = 18;
constexpr std::int32_t reverseScanRender = 22;
constexpr std::int32_t elementPitchRatio = 31;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitClicks = 24;
constexpr std::int32_t unitRatio = 32;
constexpr std::int32_t unitElements = 34;

// Compared with the probe type; other types are treated as one transducer per element, with a
// pitch ratio of 1.
constexpr std::uint32_t multiTransducer = 1;
// The only aperture a multi-transducer probe may have.
constexpr std::uint32_t multiTransducerAperture = 8;

// A probe value read on its own: any exception of the reader (which has
// logged its text) leaves the default.
template <typename T, typename Read> T readOr(T fallback, Read read)
{
    try {
        return read();
    } catch (ZENTException* exception) {
        // The reader throws its exceptions by pointer, so whoever swallows one has to free it.
        // Anything that is not a ZENTException pointer passes through.
        delete exception;
        return fallback;
    }
}

} // namespace

// Works in two stages: first the probe values are read and converted, then they are suggested one
// by one. A problem in the first stage therefore leaves the settings untouched, whereas a refusal
// in the second leaves the earlier suggestions in force.
void ZENTVQStateRecipientShared::doLoadConfigIniFile(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    ZENTString text;
    std::string name;
    setting.toString(text, 0).toStdString(name);
    std::string path;
    {
        // The holder is needed only to turn the name into a full path. The block ends its life
        // before the file is loaded, and path keeps its own copy of the text.
        ZENTVQWizardSettingsHandlerSingleton holder;
        path = holder.getInstance()->getFullIniFilePath(name);
    }
    // A file that fails to load ends the work quietly, with no suggestion and no exception from
    // here.
    if (!m_configuration.load(ZENTString(path))) {
        return;
    }

    const ZENTVQConfigIniFile& c = m_configuration;
    // Each value is read separately, so one missing key costs only that value: the pitch falls
    // back to 0.8 mm, the count to 64, the aperture code to 0 and both switches to false.
    double elementPitch = readOr(0.8, [&] { return c.getElementPitch(); });
    std::uint32_t elementCount = readOr(64u, [&] { return c.getNumberOfElements(); });
    const std::uint32_t apertureCode = readOr(0u, [&] { return c.getApertureSizeCode(); });
    const bool invertArray = readOr(false, [&] { return c.getInvertArray(); });
    const bool pingPong = readOr(false, [&] { return c.getIsPingPongEnabled(); });

    // Read without a fallback: an exception from getProbeType leaves this method, at a point where
    // nothing has been suggested.
    const bool isMultiTransducer = c.getProbeType() == multiTransducer;
    std::uint32_t apertureSize = 0;
    if (isMultiTransducer) {
        // Each transducer of the probe counts as apertureSize elements.
        try {
            // Unlike the values above, the aperture size has no default, because pitch and count
            // both depend on it. Failing to read it gives up the whole load.
            apertureSize = c.getApertureSize();
            // A pitch of 0.8 mm and 64 transducers with an aperture size of 8 become a pitch of
            // 0.1 mm and 512 elements, so the total length stays the same.
            elementPitch = elementPitch / apertureSize;
            elementCount = elementCount * apertureSize;
        } catch (ZENTException* exception) {
            // Only a missing key or section is shown to the operator; other exceptions end the
            // load without a box.
            if (dynamic_cast<ZENTExceptionINIFileMissingKey*>(exception) != nullptr
                || dynamic_cast<ZENTExceptionINIFileMissingSection*>(exception) != nullptr) {
                exception->showInternalErrorBox();
            }
            delete exception;
            return;
        }
    }

    // The three conditions build on each other: an arm sets only the render direction, rip adds
    // the trigger encoder, and the 2D encoder adds the secondary axis as well. Any other device
    // leaves all these settings as they were.
    const std::int32_t device = c.getPositionCaptureDevice();
    if (device == ZENTVQConfigIniFile::arm || device == ZENTVQConfigIniFile::twoDEncoder
        || device == ZENTVQConfigIniFile::rip) {
        suggestOrThrow(ZENTVQSetting(instance, reverseScanRender, unitPlain, false),
            "doLoadConfigIniFile suggest ZENTVQSISharedReverseScanRender failed");
    }
    if (device == ZENTVQConfigIniFile::twoDEncoder || device == ZENTVQConfigIniFile::rip) {
        suggestOrThrow(
            ZENTVQSetting(instance, encoderCalibrationForward, unitClicks, c.getTriggerEncoderClicksPerMetre()),
            "doLoadConfigIniFile suggest ZENTVQSISharedEncoderCalibrationForward failed");
        suggestOrThrow(ZENTVQSetting(instance, encoderInputNumber, unitPlain, c.getTriggerEncoderIndex()),
            "doLoadConfigIniFile suggest ZENTVQSISharedEncoderInputNumber failed");
        suggestOrThrow(
            ZENTVQSetting(instance, reverseScanningDirection, unitPlain, c.getTriggerEncoderReverseDirection()),
            "doLoadConfigIniFile suggest ZENTVQSISharedReverseScanningDirection failed");
    }
    if (device == ZENTVQConfigIniFile::twoDEncoder) {
        suggestOrThrow(ZENTVQSetting(instance, secondEncoderCalibrationForward, unitClicks,
                           c.getSecondaryAxisEncoderClicksPerMetre()),
            "doLoadConfigIniFile suggest ZENTVQSISharedSecondEncoderCalibrationForward failed");
        suggestOrThrow(ZENTVQSetting(instance, secondEncoderInputNumber, unitPlain, c.getSecondaryAxisEncoderIndex()),
            "doLoadConfigIniFile suggest ZENTVQSISharedSecondEncoderInputNumber failed");
        suggestOrThrow(ZENTVQSetting(instance, reverseSecondEncoderScanningDirection, unitPlain,
                           c.getSecondaryAxisEncoderReverseDirection()),
            "doLoadConfigIniFile suggest ZENTVQSISharedReverseSecondEncoderScanningDirection failed");
    }

    // Count and pitch are the converted values for a multi-transducer probe. The count goes to
    // setting 9, not to setting 41, which is the one accept follows.
    suggestOrThrow(ZENTVQSetting(instance, numberArrayElementsAbsolute, unitElements, elementCount),
        "doLoadConfigIniFile suggest NumberOfElementsSetting failed");
    suggestOrThrow(ZENTVQSetting(instance, elementPitchAbsolute, unitMillimetres, elementPitch),
        "doLoadConfigIniFile suggest ZENTVQSISharedElementPitchAbsolute failed");
    // This is the code read from the file, not the aperture size in elements used for the
    // conversion above.
    suggestOrThrow(ZENTVQSetting(instance, apertureButtons, unitPlain, apertureCode),
        "doLoadConfigIniFile suggest ZENTVQSISharedApertureButtons failed");
    suggestOrThrow(ZENTVQSetting(instance, flipArray, unitPlain, invertArray),
        "doLoadConfigIniFile suggest ZENTVQSISharedInvertArrayButton failed");
    suggestOrThrow(ZENTVQSetting(instance, optimiseExcitationPattern, unitPlain, pingPong),
        "doLoadConfigIniFile suggest ZENTVQSISharedOptimiseExcitationPattern failed");

    // Checked only here, so a refused size leaves the suggestions above standing: a size of 4 with
    // the values of the example has already given 0.2 mm and 256 elements, and just the ratio is
    // not suggested.
    if (isMultiTransducer && apertureSize != multiTransducerAperture) {
        throw new ZENTException("Multitransducer probes can only have an aperture size of 8");
    }
    // The ratio leads back from the element pitch to the transducer pitch: 0.1 mm times 8 is the
    // 0.8 mm of the file.
    suggestOrThrow(
        ZENTVQSetting(instance, elementPitchRatio, unitRatio, isMultiTransducer ? apertureSize : std::uint32_t(1)),
        "doLoadConfigIniFile suggest ZENTVQSISharedElementPitchRatio failed");
}
