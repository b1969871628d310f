// The shared scan configuration: loading the wizard's part and probe files
// and deriving the device, pitch and scan-area defaults from them.

#include "ZENTVQConfigIniFile.h"

#include "ZENTException.h"

#include "ProbeUnfold.h"
#include "ZENTVQWizardUtilities.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The longest path, in UTF-8 bytes, that the wizard and mapping libraries are
// given; a longer one is refused rather than shortened or emptied.
constexpr std::uint32_t maxPathBytes = 511;

std::string toPathText(const ZENTString& path)
{
    std::string text;
    path.toStdString(text);
    if (text.size() > maxPathBytes) {
        throw new ZENTException((ZENTString("Path too long for the scan configuration: ") + path).getWideString());
    }
    return text;
}

} // namespace

ZENTVQConfigIniFile::ConfigSingleton::ConfigSingleton()
{
    clear();
}

ZENTVQConfigIniFile::ConfigSingleton::~ConfigSingleton()
{
    releaseFiles();
}

void ZENTVQConfigIniFile::ConfigSingleton::destroyInstance()
{
    delete releaseInstance();
}

void ZENTVQConfigIniFile::ConfigSingleton::releaseFiles()
{
    delete partFile;
    partFile = nullptr;
    delete probeFile;
    probeFile = nullptr;
}

void ZENTVQConfigIniFile::ConfigSingleton::clear()
{
    releaseFiles();
    pitch = 0.0;
    defaultUSize = 0;
    defaultVSize = 0;
    invertArray = false;
    firstTransducerIndex = 0;
    partFileName = ZENTString();
    probeFileName = ZENTString();
}

void ZENTVQConfigIniFile::ConfigSingleton::load(const ZENTString& fileName)
{
    if (!nameChecker.getIsNew(fileName)) {
        return;
    }
    if (fileName == reloadNowName) {
        nameChecker.check(fileName);
        return;
    }
    const std::string settingsPath = toPathText(fileName);
    // The files of the name loaded last go now; until this load completes no
    // name counts as loaded, so that a retry of any name reads again.
    nameChecker.forget();
    releaseFiles();
    readFiles(settingsPath);
    decideDevice();
    readDeviceValues();
    readProbeValues();
    nameChecker.check(fileName);
}

void ZENTVQConfigIniFile::ConfigSingleton::loadFile(ZENTINIFile*& slot, const std::string& path)
{
    const ZENTString name(path);
    slot = new ZENTINIFile;
    // The scan configuration is only ever read here.
    slot->setIsReadOnly(true);
    slot->setFileName(name);
    slot->requireFileName();
    if (!slot->load()) {
        throw new ZENTException((ZENTString("File ") + name + ZENTString(" not found")).getWideString());
    }
}

void ZENTVQConfigIniFile::ConfigSingleton::readFiles(const std::string& settingsPath)
{
    std::string partPath;
    std::string probePath;
    ZENTVQWizardUtilities::getINIFileNames(settingsPath, partPath, probePath);
    if (!partPath.empty()) {
        loadFile(partFile, partPath);
    }
    partFileName = ZENTString(partPath);
    loadFile(probeFile, probePath);
    probeFileName = ZENTString(probePath);
}

void ZENTVQConfigIniFile::ConfigSingleton::decideDevice()
{
    static constexpr struct {
        const char16_t* value;
        Device device;
    } devices[] = {
        { u"arm", arm },
        { u"encoder", encoder },
        { u"2DEncoder", twoDEncoder },
        { u"RIP", rip },
        { u"1DTest", oneDTest },
    };
    const ZENTString positionCapture(u"PositionCapture");
    const ZENTString deviceKey(u"Device");
    for (const auto& candidate : devices) {
        if (probeFile->getIsValueEqual(positionCapture, deviceKey, ZENTString(candidate.value))) {
            positionCaptureDevice = candidate.device;
            return;
        }
    }
    throw new ZENTException("[PositionCapture] Device invalid key");
}

void ZENTVQConfigIniFile::ConfigSingleton::readDeviceValues()
{
    switch (positionCaptureDevice) {
    case encoder: {
        pitch = 0.0;
        const ZENTString probe(u"Probe");
        const ZENTString firstLineKey(u"FirstTransducerLine");
        std::uint32_t line = 1;
        try {
            if (probeFile->getIsValueEqual(probe, ZENTString(u"Type"), ZENTString(u"multiTransducer"))
                && probeFile->getIsKeyPresent(probe, firstLineKey)) {
                probeFile->getUnsignedLong(probe, firstLineKey, line);
            }
        } catch (ZENTException* e) {
            // A probe without these keys has its first line at 1.
            delete e;
            line = 1;
        }
        firstTransducerIndex = static_cast<std::int32_t>(line - 1);
        break;
    }
    case arm: {
        const std::string partPath = toPathText(partFileName);
        int uSize = 0;
        int vSize = 0;
        double meanArea = 0.0;
        double minArea = 0.0;
        double maxArea = 0.0;
        double totalArea = 0.0;
        if (ProbeUnfoldGetQuadFileInfo(partPath.c_str(), &uSize, &vSize, &meanArea, &minArea, &maxArea, &totalArea)
            == 0) {
            throw new ZENTException("ProbeUnfoldGetFileHeaderItems call failed");
        }
        defaultUSize = uSize;
        defaultVSize = vSize;
        // The side of the mean quad.
        pitch = std::sqrt(meanArea);
        break;
    }
    case twoDEncoder:
    case rip:
        pitch = 0.0;
        probeFile->getDouble(ZENTString(u"TwoD"), ZENTString(u"pitch"), pitch);
        defaultUSize = 200;
        defaultVSize = 200;
        break;
    default:
        // The one-dimensional test keeps what the configuration before it set.
        break;
    }
}

void ZENTVQConfigIniFile::ConfigSingleton::readProbeValues()
{
    const ZENTString probe(u"Probe");
    const ZENTString elementPitchKey(u"ElementPitch");
    const ZENTString invertArrayKey(u"InvertArray");
    elementPitch = 0.8;
    if (probeFile->getIsKeyPresent(probe, elementPitchKey)) {
        probeFile->getDouble(probe, elementPitchKey, elementPitch);
    }
    invertArray = false;
    if (probeFile->getIsKeyPresent(probe, invertArrayKey)) {
        probeFile->getBool(probe, invertArrayKey, invertArray);
    }
}
