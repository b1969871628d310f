/*
 * Sends a text to the debugger output and, if a file is named, to that file.
 */
#include "ZENTDebugStringMFC.h"

#include "ZENTClassFactory.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFile.h"
#include "ZENTSmartPointer2.h"

void ZENTDebugStringMFC::output()
{
    ZENTDebuggerMFC::outputText(m_text.getWideString());
    if (m_fileName == ZENTString()) {
        return;
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(m_fileName, ZENTFileMode(true, true));
    // The size is in bytes: 5 characters give 10, without a terminator.
    file->write(m_text.getWideString(), m_text.getLength() * sizeof(char16_t));
    file->close();
}
