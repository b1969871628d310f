/*
 * Turns a failed file write into one message box for the operator. The caller hands over the
 * caught exception; if it is a file error, its path and error code are turned into a sentence
 * naming the file and a second one giving the reason, and the report count on the exception keeps
 * the box from appearing twice. Texts come from the system INI file with English as the fallback,
 * so the report does not depend on the installed language file being complete.
 */
#include "ZENTVQFileWriteFailure.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTFile.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQSystemINIFile.h"

namespace {

ZENTString text(const char* key, const char16_t* english)
{
    return getMessageBoxTextOr(key, english);
}

// The folder part of a path, with its last backslash.
ZENTString folderOf(const ZENTString& path)
{
    // The added 1 keeps the backslash: in C:\a\b.txt the last one is at index 4, so the first 5
    // characters, C:\a\, are returned.
    const std::int32_t cut = path.reverseFind(u'\\');
    return cut < 0 ? ZENTString() : path.left(static_cast<std::uint32_t>(cut) + 1);
}

ZENTString withOne(const ZENTString& pattern, const ZENTString& value)
{
    ZENTString out;
    out.format(pattern.getWideString(), value);
    return out;
}

} // namespace

ZENTString getMessageBoxTextOr(const char* key, const char16_t* english)
{
    try {
        return getMessageBoxText(ZENTString(key));
    } catch (ZENTException* e) {
        // The exceptions are thrown as heap pointers, so the handler that ends one must delete it.
        delete e;
        return ZENTString(english);
    }
}

bool getIsFolderPresent(const ZENTString& folder)
{
    if (folder.getLength() == 0) {
        return true;
    }
    const bool withBackslash = folder.getCharacter(folder.getLength() - 1) == u'\\';
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    ZENTString first; // even an empty folder lists "."
    return file->findFirst(folder + ZENTString(withBackslash ? "*" : "\\*"), first);
}

ZENTString describeFileWriteFailure(const ZENTExceptionFileError& failure)
{
    const ZENTString path = failure.getPath();
    const ZENTString folder = folderOf(path);
    ZENTString reason;
    // The folder is tested before the error code, so a missing folder is named whatever code the
    // failure carries. A path without a backslash gives an empty folder, which counts as present.
    if (!getIsFolderPresent(folder)) {
        reason = withOne(text("FileWriteFolderMissing", u"The folder %s does not exist."), folder);
    } else if (failure.getCode() == static_cast<int>(ZENTFile::errorFull)) {
        reason = text("FileWriteDiskFull", u"The disk is full.");
    } else if (failure.getCode() == static_cast<int>(ZENTFile::errorBadPath)) {
        reason = text("InvalidFileName", u"The file name is not valid.");
    } else {
        reason = withOne(
            text("FileWriteRefused", u"Writing in the folder %s was refused: no permission, or the file is in use."),
            folder);
    }
    return withOne(text("FileNotWritten", u"%s could not be written."), path) + ZENTString("\n") + reason;
}

bool reportFileWriteFailure(ZENTException* e)
{
    auto* failure = dynamic_cast<ZENTExceptionFileError*>(e);
    if (failure == nullptr) {
        return false;
    }
    // The count is raised before the box is made, so a box that fails to open is not tried again
    // for the same exception. The result is true either way, as it tells the kind of exception and
    // not whether a box was shown.
    if (failure->getReportCount() == 0) {
        failure->incrementReportCount();
        try {
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            box->show(ZENTMessageBox::styleExclamation, describeFileWriteFailure(*failure));
        } catch (ZENTException* boxFailure) {
            delete boxFailure; // its text is in the log, as is the file error's
        }
    }
    return true;
}
