// The shared settings sphere's file transfer: choosing and loading settings
// files into its instance, and choosing a name and saving the instance's
// scans and settings under it.
#include "ZENTVQSharedSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTDeferredMessageBox.h"
#include "ZENTFile.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardUtilities.h"
#include "ZENTWaitCursor.h"

#include <cstdint>
#include <string>

namespace {

// One of these bits in the types given to loadFile is enough for the path to become the instance's
// file name; a request with none of them leaves that name alone.
constexpr std::uint32_t scanTypes
    = ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan | ZENTVQFileSelector::typeTScan;
// What a merge takes from a settings file: probe, TCG, colour map and
// gates.
constexpr std::uint32_t mergeTypes = ZENTVQFileSelector::typeProbe | ZENTVQFileSelector::typeTCG
    | ZENTVQFileSelector::typeColourMap | ZENTVQFileSelector::typeGate;
// The instance mode of a new T-scan set-up.
constexpr std::int32_t savingNewTScanMode = 4;

// Hides the main window while a file dialog runs over it, and shows and
// repaints it again on every way out.
class MainWindowHidden {
public:
    // A null window is allowed and makes both ends do nothing. The window is only borrowed, so it
    // has to outlive this object.
    explicit MainWindowHidden(ZENTVQMainWindow* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsShown(false);
        }
    }
    // Being a destructor, this also runs when the dialog's init or run throws, so an exception
    // cannot leave the main window hidden.
    ~MainWindowHidden()
    {
        if (m_window != nullptr) {
            m_window->setIsShown(true);
            m_window->repaint(ZENTPaintEvent(true, true, false));
        }
    }
    // A copy would show the window as soon as the copy died, while the dialog of the first holder
    // might still be open.
    MainWindowHidden(const MainWindowHidden&) = delete;
    MainWindowHidden& operator=(const MainWindowHidden&) = delete;

private:
    ZENTVQMainWindow* m_window;
};

// The leading dot keeps the two scan suffixes apart: "weld.abcscan.tif" does not end in
// ".cscan.tif", because a "b" stands where the dot would have to be.
constexpr const char* cScanSuffix = ".cscan.tif";
// The [CScan] key of the picture a Save writes.
constexpr const char* manualSaveImageKey = "ManualSaveImage";
constexpr const char* abcScanSuffix = ".abcscan.tif";

// The length test has to come first. For a text shorter than the suffix, the start position handed
// to mid would otherwise fall below zero.
bool endsWith(const ZENTString& text, const char* suffix)
{
    const ZENTString end(suffix);
    return text.getLength() >= end.getLength() && text.mid(text.getLength() - end.getLength(), end.getLength()) == end;
}

// ASCII letters folded, as the platform compares paths.
std::u16string folded(const ZENTString& text)
{
    std::u16string out;
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        char16_t c = text.getCharacter(i);
        if (c >= u'A' && c <= u'Z') {
            c = char16_t(c - u'A' + u'a');
        }
        // Forward slashes become backslashes, so "C:/Tools" and "c:\tools" both fold to
        // "c:\tools". Characters outside A to Z pass unchanged, and the result has as many
        // characters as the input.
        out.push_back(c == u'/' ? u'\\' : c);
    }
    return out;
}

// This is a prefix test on folded text, so files in subfolders count as inside too. A path shorter
// than the folder compares unequal and gives false.
bool isInWizardFolder(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string program;
    info->getProgramFolder().toStdString(program);
    const std::u16string folder = folded(ZENTString(ZENTVQWizardUtilities::getWizardDirectoryName(program).c_str()));
    return folded(path).compare(0, folder.size(), folder) == 0;
}

bool fileExists(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    return file->exists(path);
}

// What the file system takes: a name of at most 255 bytes (UTF-8) between
// two separators, a path of at most 4095.
constexpr std::size_t longestName = 255;
constexpr std::size_t longestPath = 4095;

// Lengths are counted in bytes, not characters: a name of 130 letters that take two bytes each in
// UTF-8 makes 260 bytes and is refused. The whole path is tested first, then each part between
// separators of either kind.
bool isNameTooLong(const ZENTString& path)
{
    std::string bytes;
    path.toStdString(bytes);
    if (bytes.size() > longestPath) {
        return true;
    }
    std::size_t start = 0;
    // The test includes the end position because a path that ends in a separator leaves an empty
    // last part there. That part has length 0, passes, and the missing next separator ends the
    // loop; an empty path takes the same single pass.
    while (start <= bytes.size()) {
        const std::size_t end = bytes.find_first_of("\\/", start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        if (stop - start > longestName) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

// The text with the path for its %s.
ZENTString naming(const ZENTString& pattern, const ZENTString& path)
{
    // The pattern itself is used as the format, so it needs one %s for the path and no other
    // conversion. The path goes in as an argument, so a percent sign in a file name does no harm.
    ZENTString text;
    text.format(pattern.getWideString(), path);
    return text;
}

// The render lock is held for as long as the box is open. The return value is the operator's
// answer, which matters only for boxes that ask a question.
std::uint32_t showSaveBox(std::uint32_t style, const ZENTString& text)
{
    ZENTVQControlRR::Lock renderLock;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    return box->show(style, text);
}

// The name the scan has now: its store's.
ZENTString scanNameOf(ZENTVQInstanceSphere& instance)
{
    // The generic store is asked first and the universal one only when there is none. With neither
    // the name is empty. saveFile reads this before it renames the scan, to have something to go
    // back to when the write fails.
    if (ZENTVQGenericDataStore* generic = instance.getGenericDataStore()) {
        return generic->getName();
    }
    if (ZENTVQUniversalDataStore* universal = instance.getUniversalDataStore()) {
        return universal->getName();
    }
    return ZENTString();
}

} // namespace

// Works out which types may be loaded, lets the operator choose a file, checks that it exists and
// leaves the import itself to loadFile. The same types go to the file box and to the import, so
// what is offered is also what is taken.
void ZENTVQSharedSphere::importFile(bool merge, bool flag)
{
    ZENTVQControlRR::Lock renderLock;
    std::uint32_t types = ZENTVQFileSelector::typeSettings;
    if (merge) {
        // Into the sets of a T-scan only a colour map can be merged.
        ZENTVQUniversalDataStore* store
            = m_instanceSphere != nullptr ? m_instanceSphere->getUniversalDataStore() : nullptr;
        // A universal store without any generic stores in it does not count as a T-scan here, so
        // the full set of merge types stays on offer.
        types = store != nullptr && store->getNumberOfGenericDataStores() != 0 ? ZENTVQFileSelector::typeColourMap
                                                                               : mergeTypes;
    }
    ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    selector->setDialogType(ZENTFileSelector::dialogTypeLoad);
    selector->setFileTypes(types);
    selector->setDefaultDirectoryType(ZENTVQFileSelector::directorySettingsFile);
    {
        // The inner block brings the main window back before any message is shown or the import
        // starts.
        MainWindowHidden hidden(getMainWindow());
        selector->init();
        selector->run();
    }
    if (!selector->getIsOK()) {
        return;
    }
    // A name typed in the file box that is not there is the name's fault,
    // not the file's: said as Load says it, before anything of the open
    // scan is let go.
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    // Without an instance this check is skipped, as there is nothing to show the message; loadFile
    // then returns at once.
    if (m_instanceSphere != nullptr && !file->exists(selector->getPathName())) {
        m_instanceSphere->showMessage("InvalidFileName");
        return;
    }
    loadFile(selector->getPathName(), types, merge, flag);
}

// Lends the instance's stores to a manager, runs the import through it and afterwards frees what
// the import added for an instance that had none. A ZENTException ends here, so callers do not
// learn from this method whether the import succeeded.
void ZENTVQSharedSphere::loadFile(const ZENTString& path, std::uint32_t types, bool merge, bool flag)
{
    if (m_instanceSphere == nullptr) {
        return;
    }
    ZENTWaitCursor waitCursor;
    if ((types & scanTypes) != 0) {
        m_instanceSphere->setFileName(path);
    }
    ZENTVQStoreManager manager;
    // Both pointers are read before the import and kept, because the clean-up at the end needs to
    // know which stores the instance had beforehand.
    ZENTVQGenericDataStore* generic = m_instanceSphere->getGenericDataStore();
    ZENTVQUniversalDataStore* universal = m_instanceSphere->getUniversalDataStore();
    manager.setGenericDataStore(generic);
    manager.setUniversalDataStore(universal);
    try {
        m_instanceSphere->importSettingsFile(&manager, types, path, merge, flag);
    } catch (ZENTException* e) {
        // The import has told the operator what went wrong.
        delete e;
    }
    // Stores the import made for an instance that had none are not the
    // instance's, and the manager does not free them.
    if (generic == nullptr && manager.hasGenericDataStore()) {
        // A store that was null before the import and is present now was made by it. A store the
        // instance already had is never deleted here.
        delete manager.getGenericDataStore();
    }
    if (universal == nullptr && manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
}

// Derives the file types on offer from the open stores, repeats the file box until a name is
// accepted or the save is given up, then renames the scan and writes. Name and unsaved mark are
// put back if the write throws. With scans false it saves settings instead of scan data.
void ZENTVQSharedSphere::saveFile(bool scans)
{
    if (m_instanceSphere == nullptr) {
        return;
    }
    ZENTVQInstanceSphere& instance = *m_instanceSphere;
    ZENTVQControlRR::Lock renderLock;
    // A settings save starts with the colour map, which is all it offers for a T-scan. A scan save
    // starts empty and gains a bit for each kind of scan found.
    std::uint32_t types = scans ? 0 : ZENTVQFileSelector::typeColourMap;
    ZENTString defaultName;
    ZENTVQUniversalDataStore* universal = instance.getUniversalDataStore();
    ZENTVQGenericDataStore* generic = instance.getGenericDataStore();
    // A universal store that holds sets takes precedence over a generic store; the generic one is
    // looked at only when there are no such sets.
    if (universal != nullptr && universal->getNumberOfGenericDataStores() != 0) {
        if (scans) {
            types |= ZENTVQFileSelector::typeTScan;
            defaultName = universal->getName();
        }
        // A new T-scan whose sets were not all re-gated alike asks first.
        if (instance.getInstanceMode() == savingNewTScanMode && !instance.confirmTScanRegateBeforeSave()) {
            return;
        }
    } else if (generic != nullptr) {
        if (scans) {
            // Only C-scans bring a suggested name. With B-scans alone the file box opens without
            // one; with both kinds both types are offered and the store's name is suggested.
            if (generic->getNumberOfCScans() != 0) {
                types |= ZENTVQFileSelector::typeCScan;
                defaultName = generic->getName();
            }
            if (generic->getBScanCount() != 0) {
                types |= ZENTVQFileSelector::typeABCScan;
            }
        } else {
            types |= ZENTVQFileSelector::typeSettings | ZENTVQFileSelector::typeGate | ZENTVQFileSelector::typeTCG
                | ZENTVQFileSelector::typeProbe | ZENTVQFileSelector::typeColourMap;
            defaultName = generic->getName();
        }
    }
    // Only a scan save can get here with nothing, when the open stores hold no C-scan, B-scan or
    // T-scan.
    if (types == 0) {
        return;
    }
    // These live outside the loop because each pass makes a new selector. The folder of the last
    // choice is carried over, so a repeated box opens where the operator was.
    ZENTString name;
    ZENTString path;
    ZENTString folder;
    for (;;) {
        {
            ZENTSmartPointer2<ZENTVQFileSelector> selector(
                createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
            selector->setDialogType(ZENTFileSelector::dialogTypeSave);
            selector->setFileTypes(types);
            selector->setDefaultDirectoryType(
                scans ? ZENTVQFileSelector::directoryScan : ZENTVQFileSelector::directorySettingsFile);
            if (defaultName.getLength() != 0) {
                selector->setInitialFileName(defaultName);
            }
            if (folder.getLength() != 0) {
                selector->setInitialDirectory(folder);
            }
            // One question for all the files the save replaces comes after
            // the box, not one from the box and more after it.
            selector->setAsksBeforeReplacing(false);
            {
                MainWindowHidden hidden(getMainWindow());
                selector->init();
                selector->run();
            }
            // Cancelling at any pass ends the save before the scan name or a file has been
            // touched.
            if (!selector->getIsOK()) {
                return;
            }
            name = selector->getFileName();
            path = selector->getPathName();
            folder = selector->getFolder();
        }
        const bool isScanName = name.contains(ZENTString(".cscan.")) || name.contains(ZENTString(".abcscan."));
        if (isScanName && instance.getIsWizardAvailable() && isInWizardFolder(path)) {
            // The wizard's folders hold its tools' settings; a scan there
            // would be taken for one.
            new ZENTDeferredMessageBox<ZENTVQControlRR::Lock>(ZENTMessageBox::styleExclamation,
                getSystemINIFile()->getTextString(
                    ZENTString("MessageBox"), ZENTString("NoScanFilesInWizardDirectories")));
            // Unlike a refused replacement, this ends the save instead of opening the file box
            // again.
            return;
        }
        // The companions are worked out before anything is written, so that the length check and
        // the replacement question cover every file of this save.
        const std::vector<ZENTString> companions = companionsOf(name, path);
        // Lengths come before the replacement question, so the operator is not asked about files
        // that could not be written anyway. A name that is too long ends the save after its
        // message.
        if (!acceptsNameLengths(path, companions)) {
            return;
        }
        if (confirmsReplacing(path, companions)) {
            break;
        }
        // Refused: the box again, on the name refused, for another one.
        defaultName = name;
    }
    constexpr std::uint32_t scanTypesOffered
        = ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan | ZENTVQFileSelector::typeTScan;
    // This goes by the types that were offered, not by the name that was picked.
    const bool namesScan = (types & scanTypesOffered) != 0;
    // Name and unsaved mark must be read before setScanName and the write, since both are needed
    // unchanged in the handler below.
    const ZENTString previousName = scanNameOf(instance);
    const bool unsaved = instance.getHasUnsavedScan();
    if (namesScan) {
        instance.setScanName(name.getFileNameStem());
    }
    try {
        saveChosenFile(name, path);
    } catch (...) {
        // What was not written is still to be saved, under its own name.
        if (namesScan) {
            instance.setScanName(previousName);
        }
        instance.setHasUnsavedScan(unsaved);
        // The exception goes on to the caller after the state is restored; a file error has by
        // then been shown and logged by writeLogged.
        throw;
    }
}

// Lists the files a save writes besides the chosen one, and has to agree with what saveChosenFile
// does. "weld.abcscan.tif" gives "weld.cscan.tif" and, if the scan picture is to be saved,
// "weld.bmp"; "weld.cscan.tif" gives at most the picture. An instance must be present.
std::vector<ZENTString> ZENTVQSharedSphere::companionsOf(const ZENTString& name, const ZENTString& path) const
{
    std::vector<ZENTString> companions;
    ZENTString stem;
    if (name.contains(ZENTString(".abcscan.")) && endsWith(path, abcScanSuffix)) {
        stem = path.left(path.getLength() - ZENTString(abcScanSuffix).getLength());
        companions.push_back(stem + ZENTString(cScanSuffix));
    } else if (name.contains(ZENTString(".cscan.")) && endsWith(path, cScanSuffix)) {
        stem = path.left(path.getLength() - ZENTString(cScanSuffix).getLength());
    }
    // An empty stem means the path lacks the exact suffix. Then no picture is listed, just as none
    // is written.
    if (stem.getLength() != 0 && m_instanceSphere->getSavesScanImage(ZENTString(manualSaveImageKey))) {
        companions.push_back(stem + ZENTString(".bmp"));
    }
    return companions;
}

// Reports only the first name that is too long, the chosen path before its companions, and returns
// false once the message has been shown and logged.
bool ZENTVQSharedSphere::acceptsNameLengths(const ZENTString& path, const std::vector<ZENTString>& companions)
{
    const ZENTString* tooLong = isNameTooLong(path) ? &path : nullptr;
    for (const ZENTString& companion : companions) {
        if (tooLong == nullptr && isNameTooLong(companion)) {
            tooLong = &companion;
        }
    }
    if (tooLong == nullptr) {
        return true;
    }
    const ZENTString message = naming(getMessageBoxTextOr("FileNotWritten", u"%s could not be written."), *tooLong)
        + ZENTString("\n")
        + getMessageBoxTextOr("FileNameTooLong",
            u"The name is too long: a file name holds at most 255 characters, fewer with accented or non-Latin "
            u"letters.");
    showSaveBox(ZENTMessageBox::styleExclamation, message);
    ZENTSysLogSingleton::getInstance()->log(4, u"%s\n", message);
    return false;
}

// Returns true without asking when none of the files exists. Otherwise one box covers them all,
// and any answer but yes sends saveFile back to its file box.
bool ZENTVQSharedSphere::confirmsReplacing(const ZENTString& path, const std::vector<ZENTString>& companions)
{
    std::vector<ZENTString> existing;
    if (fileExists(path)) {
        existing.push_back(path);
    }
    for (const ZENTString& companion : companions) {
        if (fileExists(companion)) {
            existing.push_back(companion);
        }
    }
    if (existing.empty()) {
        return true;
    }
    ZENTString question;
    // One file is named in a sentence; two or more are listed one to a line. If only
    // "weld.abcscan.tif" and "weld.bmp" exist, the list has those two and leaves out the companion
    // that would be new.
    if (existing.size() == 1) {
        question = naming(getMessageBoxTextOr("ReplaceFileExists", u"%s already exists."), existing.front())
            + ZENTString("\n") + getMessageBoxTextOr("ReplaceFileQuestion", u"Do you want to replace it?");
    } else {
        question = getMessageBoxTextOr("ReplaceFilesExist", u"These files already exist:");
        for (const ZENTString& file : existing) {
            question += ZENTString("\n") + file;
        }
        question += ZENTString("\n") + getMessageBoxTextOr("ReplaceFilesQuestion", u"Do you want to replace them?");
    }
    return showSaveBox(ZENTMessageBox::styleExclamation | ZENTMessageBox::styleYesNo, question)
        == ZENTMessageBox::answerYes;
}

// The parts found in the name decide what is written. Scan names are handled first, as they may
// bring a companion and a picture, then the table of settings parts, and the waveform only if
// nothing else matched. Needs an instance, which saveFile has checked.
void ZENTVQSharedSphere::saveChosenFile(const ZENTString& name, const ZENTString& path)
{
    ZENTVQInstanceSphere& instance = *m_instanceSphere;
    const ZENTVQSetting context(getInstanceSphereIndex());
    if (context.hasState(ZENTVQGatesSphere::indexSoftwareGating)) {
        // Pending gate evaluation is part of what the file holds.
        if (ZENTVQSoftwareGating* gating = ZENTVQGatesSphere::getSoftwareGating(context)) {
            // This has to happen before the first write below, or the file would hold gate results
            // that are not up to date.
            gating->finishPendingRegate();
        }
    }
    using Content = ZENTVQIFDSerialiserFactory::FileContent;
    std::uint32_t contents = 0;
    // The companion and the picture are named after the scan file only
    // when the name ends in the scan file's suffix.
    ZENTString stem;
    if (name.contains(ZENTString(".cscan."))) {
        contents |= Content::FileContentCScan | Content::FileContentColourMap;
        if (endsWith(path, cScanSuffix)) {
            stem = path.left(path.getLength() - ZENTString(cScanSuffix).getLength());
        }
    }
    if (name.contains(ZENTString(".abcscan."))) {
        contents |= Content::FileContentCScan | Content::FileContentColourMap;
        if (endsWith(path, abcScanSuffix)) {
            stem = path.left(path.getLength() - ZENTString(abcScanSuffix).getLength());
            // The companion is written before the ABC-scan bit is added, so it holds just the
            // C-scan and colour map. The chosen file then gets C-scan, ABC-scan and colour map. If
            // the companion fails, the exception keeps the chosen file from being written.
            writeLogged(contents, stem + ZENTString(cScanSuffix));
        }
        contents |= Content::FileContentABCScan | Content::FileContentColourMap;
    }
    if (name.contains(ZENTString(".tscan."))) {
        // The stem stays empty for a T-scan name, so no picture is saved with it.
        contents |= Content::FileContentTScan | Content::FileContentColourMap;
    }
    static constexpr struct {
        const char* part;
        std::uint32_t content;
    } parts[] = {
        { ".gat", Content::FileContentGates },
        { ".cmap.", Content::FileContentColourMap },
        { ".vq2", Content::FileContentSettings },
        { ".cmapvq2", Content::FileContentColourMap },
        { ".pro", Content::FileContentProbe },
        { ".image.", Content::FileContentImage },
        { ".tcg", Content::FileContentTCG },
    };
    // Every row is tried and the bits add up: "a.gat.tcg" stores gates and TCG. "a.cmapvq2"
    // matches its own row only, as it has no dot after "cmap" and none before "vq2".
    for (const auto& part : parts) {
        if (name.contains(ZENTString(part.part))) {
            contents |= part.content;
        }
    }
    // A waveform has no content bit, because it goes through its own codec and not through the
    // settings writer.
    if (contents == 0) {
        if (name.contains(ZENTString(".wfm"))) {
            saveWaveform(path);
        }
        return;
    }
    writeLogged(contents, path);
    // The picture comes last and only after the scan file was written, since a failed writeLogged
    // leaves this method by its exception.
    if (stem.getLength() != 0) {
        instance.saveScanImage(ZENTString(manualSaveImageKey), stem + ZENTString(".bmp"));
    }
}

// A missing generic store is treated like a codec that reports failure: both end in the same file
// format message, shown with the main window hidden.
void ZENTVQSharedSphere::saveWaveform(const ZENTString& path)
{
    ZENTVQInstanceSphere& instance = *m_instanceSphere;
    bool saved = false;
    if (ZENTVQGenericDataStore* store = instance.getGenericDataStore()) {
        ZENTSmartPointer2<ZENTVQQuenlarFileFormatCODEC> codec(
            createFromClassFactory<ZENTVQQuenlarFileFormatCODEC>(globalClassFactory));
        saved = codec->save(*store, path);
    }
    if (!saved) {
        MainWindowHidden hidden(getMainWindow());
        instance.showCommonFileFormatError(false);
    }
}

// Wraps one write in log entries and turns a file error into a message for the operator.
// Exceptions of other types pass through without a box, a failure entry or any removal.
void ZENTVQSharedSphere::writeLogged(std::uint32_t contents, const ZENTString& path)
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // Only a file this save makes may be removed after a failure.
    const bool existed = fileExists(path);
    log->log(6, u"Saving file: %s.\n", path);
    try {
        writeFile(contents, path);
    } catch (ZENTExceptionFileError* e) {
        // The operator reads what was not written and why; the log keeps
        // the file error's own text.
        ZENTString message = describeFileWriteFailure(*e);
        e->incrementReportCount();
        // Removal needs three things: the file was not there before, the code is one of the two
        // tested, and the file is there now. A file that was being replaced is therefore left in
        // place.
        const int code = e->getCode();
        // A write refused at the open made no file: there is nothing to
        // remove, and nothing to tell of.
        if (!existed && (code == int(ZENTFile::errorFull) || code == int(ZENTFile::errorOther)) && fileExists(path)) {
            message += ZENTString("\n\n Deleting file: ");
            message += path;
            message += ZENTString(".");
            // A failed removal is dropped, so that the write error stays the one that is reported
            // and passed on.
            try {
                ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
                file->remove(path);
            } catch (ZENTException* removeFailure) {
                delete removeFailure;
            }
        }
        {
            ZENTVQControlRR::Lock renderLock;
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            box->show(ZENTMessageBox::styleExclamation, message);
        }
        log->log(4, u"%s\n", message);
        // This passes on the same exception object, so it must not be deleted here. saveFile
        // relies on it to restore the scan name and the unsaved mark.
        throw;
    }
    log->log(6, u"File saved: %s.\n", path);
}

void ZENTVQSharedSphere::writeFile(std::uint32_t contents, const ZENTString& path)
{
    if (m_instanceSphere == nullptr) {
        return;
    }
    ZENTWaitCursor waitCursor;
    // Stays null when there is no colour map setting, when the index is 0 or when the index is
    // outside the library.
    const ZENTCMapData* colourMap = nullptr;
    const ZENTVQSetting context(getInstanceSphereIndex());
    if (context.hasState(indexCMapIndex)) {
        // The unsigned conversion lets one upper bound catch negative indices too: -1 becomes
        // 4294967295, which is beyond the library's count.
        const std::uint32_t map = std::uint32_t(context.getCurrentSetting(indexCMapIndex).getAsLong());
        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        // An index from a file that names no map of the library stores none.
        if (map != 0 && library != nullptr && map < library->getNumberOfColourMaps()) {
            colourMap = &library->getColourMapData(map);
        }
    }
    m_instanceSphere->saveSettingsFile(path, contents, false, colourMap);
    // Reached only after the save went through. For "C:\set\array.vq2" the last backslash is at
    // position 6, so "C:\set" is handed over; a path without a backslash hands over an empty
    // string.
    if (path.contains(ZENTString(".vq2"))) {
        const std::int32_t slash = path.reverseFind(u'\\');
        ZENTVQSystemInfo::setSettingsFileName(slash >= 0 ? path.left(std::uint32_t(slash)) : ZENTString());
    }
}
