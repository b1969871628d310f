/*
 * Extends the list of file names with an optional overlay before the general INI reader loads it,
 * and gives message-box code a short way to look up its texts through the one shared instance.
 */
#include "ZENTVQSystemINIFile.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTSmartPointer2.h"

bool ZENTVQSystemINIFile::load()
{
    if (getFileNames().getSize() == 0) {
        return false;
    }
    ZENTSequence<ZENTString> names(getFileNames());
    const ZENTString first = names[0];
    const bool scrambled = first.contains(ZENTString(".eini"));
    const ZENTString extension(scrambled ? ".eini" : ".ini");
    // The last characters go whatever they are, even when ".eini" stands
    // elsewhere in the name.
    const std::uint32_t length = first.getLength();
    const std::uint32_t cut = extension.getLength();
    // For WinVQSystem.eini, 16 characters less 5 leave WinVQSystem, so the overlay is
    // WinVQSystem3D.eini. A name shorter than the extension gives an empty stem instead of
    // wrapping the unsigned subtraction.
    const ZENTString stem = first.left(length > cut ? length - cut : 0);
    const ZENTString overlay = stem + ZENTString("3D") + extension;

    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (file->exists(overlay)) {
        names.append(overlay);
    }
    setFileNames(names);
    return ZENTINIFile::load();
}

ZENTString getMessageBoxText(const ZENTString& key)
{
    return ZENTString(ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), key));
}
