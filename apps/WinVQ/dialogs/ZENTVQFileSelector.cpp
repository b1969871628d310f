#include "ZENTVQFileSelector.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTINIFile.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQSystemINIFile.h"

// The user INI file belongs to the application, which links this subsystem.
#include "../app/ZENTVQUserINIFile.h"

namespace {

// One row per offered filter, in the order of the dialog. A row is offered
// when every bit of its mask is set in the type mask; the C-scan row also
// needs the user's right.
struct FileType {
    std::uint32_t bits;
    const char16_t* mask;
    const char16_t* description;
};

constexpr std::uint32_t combinedTIFFBits = ZENTVQFileSelector::typeABCScan | ZENTVQFileSelector::typeTScan;

constexpr FileType fileTypes[] = {
    { ZENTVQFileSelector::typeSettings, u"*.vq2", u"Vortaq Setting files (*.vq2)" },
    { combinedTIFFBits, u"*.abcscan.tif; *.cscan.tif; *.tscan.tif", u"Vortaq TIFF files" },
    { ZENTVQFileSelector::typeABCScan, u"*.abcscan.tif", u"Vortaq ABC-Scan TIFF files (*.abcscan.tif)" },
    { ZENTVQFileSelector::typeCScan, u"*.cscan.tif", u"Vortaq C-Scan TIFF files (*.cscan.tif)" },
    { ZENTVQFileSelector::typeTScan, u"*.tscan.tif", u"Vortaq T-Scan TIFF files (*.tscan.tif)" },
    { ZENTVQFileSelector::typeGate, u"*.gat", u"Vortaq Gate files (*.gat)" },
    { ZENTVQFileSelector::typeColourMap, u"*.cmap.tif", u"Vortaq Colour Map files (*.cmap.tif)" },
    { ZENTVQFileSelector::typeProbe, u"*.pro", u"Vortaq Probe files (*.pro)" },
    { ZENTVQFileSelector::typeBMP, u"*.bmp", u".bmp Image files (*.bmp)" },
    { ZENTVQFileSelector::typeTCG, u"*.tcg", u"Vortaq TCG files (*.tcg)" },
    { ZENTVQFileSelector::typeABCScan, u"*.wfm", u"Common File Format WFM files (*.wfm)" },
    { ZENTVQFileSelector::typeINI, u"*.ini", u"Hand Written INI file (*.ini)" },
    { ZENTVQFileSelector::typeCSV, u"*.csv", u"Excel Comma Separated Values file (*.csv)" },
    { ZENTVQFileSelector::typeText, u"*.txt", u"Plain Text file (*.txt)" },
    { ZENTVQFileSelector::typeQuads, u"*.quads", u"ZENT Quads File (*.quads)" },
    { ZENTVQFileSelector::typeDefectABCScan, u"*.defect.abcscan.tif",
        u"Vortaq Defect ABC-Scan TIFF files (*.defect.abcscan.tif)" },
    { ZENTVQFileSelector::typeDefectCScan, u"*.defect.cscan.tif",
        u"Vortaq Defect C-Scan TIFF files (*.defect.cscan.tif)" },
};

const char16_t* const userDefaultsSection = u"WinVQUserDefaults";
const char16_t* const scanDirectoryKey = u"DefaultScanDirectory";
const char16_t* const iniFileDirectoryKey = u"DefaultIniFileDirectory";
const char16_t* const settingsFileDirectoryKey = u"DefaultSettingsFileDirectory";

const char16_t* directoryKey(std::uint32_t kind)
{
    switch (kind) {
    case ZENTVQFileSelector::directoryINIFile:
        return iniFileDirectoryKey;
    case ZENTVQFileSelector::directorySettingsFile:
        return settingsFileDirectoryKey;
    default:
        return scanDirectoryKey;
    }
}

// The remembered (type mask, filter index) pairs of one dialog type.
struct RememberedPairs {
    std::uint32_t count = 0;
    ZENTSequence<std::uint32_t> masks { ZENTVQFileSelector::initialRememberedPairs };
    ZENTSequence<std::uint32_t> filterIndices { ZENTVQFileSelector::initialRememberedPairs };
};

RememberedPairs g_remembered[2];
ZENTString g_lastSavedFileName;
// The name and path last confirmed in a save dialog, until a file of that
// path is seen or the next save is confirmed: a name whose write was
// refused or failed is never the last saved one.
ZENTString g_chosenFileName;
ZENTString g_chosenPath;

void settleChosenFile()
{
    if (g_chosenPath.getLength() == 0) {
        return;
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (file->exists(g_chosenPath)) {
        g_lastSavedFileName = g_chosenFileName;
        g_chosenFileName = ZENTString();
        g_chosenPath = ZENTString();
    }
}

RememberedPairs& rememberedPairs(std::uint32_t dialogType)
{
    if (dialogType > ZENTFileSelector::dialogTypeSave) {
        throw new ZENTExceptionFileSelectorUnsupportedType;
    }
    return g_remembered[dialogType];
}

// A drive letter and a colon, or two backslashes (a network share).
bool isAcceptedScanFolder(const ZENTString& folder)
{
    const std::uint32_t length = folder.getLength();
    if (length >= 2 && folder.getCharacter(0) == u'\\' && folder.getCharacter(1) == u'\\') {
        return true;
    }
    if (length < 2 || folder.getCharacter(1) != u':') {
        return false;
    }
    const char16_t first = folder.getCharacter(0);
    return (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
}

// The stored folder of a key, or the fallback (then also stored in memory).
// What the user INI file or the check throws has logged its text when made;
// a section or key not written yet (a first run) is no fault and makes no
// exception.
template <typename Fallback>
ZENTString readDefaultDirectory(const char16_t* key, bool checkScanFolder, Fallback fallback)
{
    ZENTINIFile* userINI = getUserINIFile();
    const ZENTString section(userDefaultsSection);
    const ZENTString name(key);
    const auto useFallback = [&] {
        ZENTString folder = fallback();
        userINI->setString(section, name, folder);
        return folder;
    };
    if (!userINI->getIsKeyPresent(section, name)) {
        return useFallback();
    }
    ZENTString folder;
    try {
        userINI->getString(section, name, folder);
        if (checkScanFolder && !isAcceptedScanFolder(folder)) {
            throw new ZENTException("Bad directory.");
        }
    } catch (ZENTException* e) {
        delete e;
        folder = useFallback();
    }
    return folder;
}

// A remembered folder that has gone is no place to open a dialog in: the
// documents folder is offered instead.
ZENTString existingOrDocuments(const ZENTString& folder)
{
    if (getIsFolderPresent(folder)) {
        return folder;
    }
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    return info->getDocumentsFolder();
}

// Whether a new file can be made in the folder (given with its last
// backslash): a probe beside the chosen name is made and removed again at
// once. A folder whose name is taken by a file already is not probed.
bool canMakeFileIn(const ZENTString& folder, const ZENTString& fileName)
{
    const ZENTString probe = folder + fileName + ZENTString(".probe.tmp");
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (file->exists(probe)) {
        return true;
    }
    if (file->tryOpen(probe, ZENTFileMode(true, false)) != ZENTFile::errorNone) {
        return false;
    }
    file->close();
    try {
        file->remove(probe);
    } catch (ZENTException* e) {
        delete e; // its text is in the log; the folder took the file
    }
    return true;
}

} // namespace

ZENTVQFileSelector::ZENTVQFileSelector() = default;

ZENTVQFileSelector::~ZENTVQFileSelector() = default;

void ZENTVQFileSelector::setFileTypes(std::uint32_t typeMask)
{
    m_typeMask = typeMask;
}

void ZENTVQFileSelector::setDefaultDirectoryType(std::uint32_t kind)
{
    m_directoryKind = kind;
}

bool ZENTVQFileSelector::isCScanUsable() const
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(ZENTString("FileSelector"), false);
    entries->loadAccess();
    return entries->getEntry(ZENTString("CScan")).access == 0;
}

void ZENTVQFileSelector::appendFilters(bool cscanUsable)
{
    std::uint32_t highestBitCount = 0;
    for (std::uint32_t rest = m_typeMask; rest != 0; rest >>= 1) {
        ++highestBitCount;
    }
    // At most one filter per set bit, plus the combined TIFF and waveform
    // filters: never more than the lists hold.
    const std::uint32_t size = highestBitCount + 2;
    m_masks.setSize(0);
    m_descriptions.setSize(0);
    m_masks.setSize(size);
    m_descriptions.setSize(size);

    std::uint32_t next = 0;
    for (const FileType& type : fileTypes) {
        if ((m_typeMask & type.bits) != type.bits) {
            continue;
        }
        if (type.bits == typeCScan && !cscanUsable) {
            continue;
        }
        m_masks[next] = ZENTString(type.mask);
        m_descriptions[next] = ZENTString(type.description);
        ++next;
    }
}

void ZENTVQFileSelector::init()
{
    if (m_typeMask == 0) {
        throw new ZENTExceptionFileSelectorNoMask;
    }
    const bool cscanUsable = (m_typeMask & typeCScan) != 0 && isCScanUsable();
    appendFilters(cscanUsable);

    const std::uint32_t dialogType = getDialogType();
    setFilterIndex(dialogType, findRememberedFilterIndex(dialogType, m_typeMask, nullptr));

    if (m_directoryKind == directoryINIFile) {
        if (getInitialDirectory().getLength() == 0) {
            setInitialDirectory(existingOrDocuments(getDefaultIniFileDirectory()));
        }
    } else if (m_directoryKind == directorySettingsFile) {
        if (getInitialDirectory().getLength() == 0) {
            setInitialDirectory(existingOrDocuments(getDefaultSettingsFileDirectory()));
        }
    } else {
        if (getInitialFileName().getLength() == 0) {
            setInitialFileName(ZENTString("scan"));
        }
        if (getInitialDirectory().getLength() == 0) {
            setInitialDirectory(existingOrDocuments(getDefaultScanDirectory()));
        }
    }

    setFilters(m_masks, m_descriptions);
    const char16_t* titleKey = dialogType == dialogTypeLoad ? u"FileToLoad" : u"FileToSave";
    setTitle(ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("WindowNames"), ZENTString(titleKey)));
}

void ZENTVQFileSelector::finish()
{
    if (!getIsOK()) {
        return;
    }
    // Only a folder that is there is offered again: a folder typed wrongly
    // would open every later dialog on nothing. A load remembers it only
    // when what was chosen is there too; a save only when a file can be
    // written there, so that a refused write (a system folder, a read-only
    // share) does not become the folder of every later scan and box.
    const ZENTString folder = getFolder();
    bool present = getIsFolderPresent(folder);
    if (present && getDialogType() == dialogTypeLoad) {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        const ZENTString path = getPathName();
        present = file->exists(path) || getIsFolderPresent(path);
    } else if (present) {
        present = canMakeFileIn(folder, getFileName());
    }
    if (present) {
        ZENTINIFile* userINI = getUserINIFile();
        userINI->setString(ZENTString(userDefaultsSection), ZENTString(directoryKey(m_directoryKind)), folder);
        userINI->save();
    }

    const std::uint32_t dialogType = getDialogType();
    if (dialogType == dialogTypeSave) {
        settleChosenFile();
        g_chosenFileName = getFileName();
        g_chosenPath = getPathName();
    }
    std::uint32_t position = 0;
    const std::uint32_t filterIndex = getFilterIndex(dialogType);
    if (findRememberedFilterIndex(dialogType, m_typeMask, &position) == noFilterIndex) {
        addRememberedFilterIndex(dialogType, m_typeMask, filterIndex);
    } else {
        setRememberedFilterIndex(dialogType, position, filterIndex);
    }
}

void ZENTVQFileSelector::logSelection(std::uint32_t filterPosition)
{
    const ZENTString fileName = getFileName();
    const ZENTString purpose(getDialogType() == dialogTypeLoad ? "loading" : "saving");
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(6, u"File %s selected for %s. Active file filter: %s.\n", fileName, purpose,
            m_descriptions[filterPosition]);
    }
}

ZENTString ZENTVQFileSelector::getDefaultScanDirectory()
{
    return readDefaultDirectory(scanDirectoryKey, true, [] {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        return info->getDocumentsFolder();
    });
}

ZENTString ZENTVQFileSelector::getDefaultIniFileDirectory()
{
    return readDefaultDirectory(iniFileDirectoryKey, false, [] { return ZENTString("C:\\quads"); });
}

ZENTString ZENTVQFileSelector::getDefaultSettingsFileDirectory()
{
    return readDefaultDirectory(settingsFileDirectoryKey, false, [] { return ZENTString("C:\\"); });
}

ZENTString ZENTVQFileSelector::getLastSavedFileName()
{
    settleChosenFile();
    return g_lastSavedFileName;
}

void ZENTVQFileSelector::resetForTests()
{
    g_lastSavedFileName = ZENTString();
    g_chosenFileName = ZENTString();
    g_chosenPath = ZENTString();
    for (RememberedPairs& pairs : g_remembered) {
        pairs.count = 0;
    }
}

std::uint32_t ZENTVQFileSelector::findRememberedFilterIndex(
    std::uint32_t dialogType, std::uint32_t typeMask, std::uint32_t* position)
{
    RememberedPairs& pairs = rememberedPairs(dialogType);
    for (std::uint32_t i = 0; i < pairs.count; ++i) {
        if (pairs.masks[i] == typeMask) {
            if (position != nullptr) {
                *position = i;
            }
            return pairs.filterIndices[i];
        }
    }
    if (position != nullptr) {
        *position = pairs.count - 1;
    }
    return noFilterIndex;
}

void ZENTVQFileSelector::addRememberedFilterIndex(
    std::uint32_t dialogType, std::uint32_t typeMask, std::uint32_t filterIndex)
{
    RememberedPairs& pairs = rememberedPairs(dialogType);
    if (pairs.masks.getSize() == pairs.count) {
        pairs.masks.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    if (pairs.filterIndices.getSize() == pairs.count) {
        pairs.filterIndices.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    pairs.masks[pairs.count] = typeMask;
    pairs.filterIndices[pairs.count] = filterIndex;
    ++pairs.count;
}

void ZENTVQFileSelector::setRememberedFilterIndex(
    std::uint32_t dialogType, std::uint32_t position, std::uint32_t filterIndex)
{
    rememberedPairs(dialogType).filterIndices[position] = filterIndex;
}
