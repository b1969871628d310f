/*
 * Stores a text with its file name and runs one factory-made object per call.
 */
#include "ZENTDebugString.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"

void ZENTDebugString::set(const ZENTString& text, const ZENTString& fileName)
{
    m_text = text;
    m_fileName = fileName;
}

void debugString(const ZENTString& text, const ZENTString& fileName)
{
    // The smart pointer deletes the object even when output throws.
    ZENTSmartPointer2<ZENTDebugString> debug(createFromClassFactory<ZENTDebugString>(globalClassFactory));
    debug->set(text, fileName);
    debug->output();
}
