/*
 * Marks the end of the in-memory trace, makes the target folder if needed and writes a snapshot of
 * the buffer to a file.
 */
#include "ZENTMemoryTraceDump.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTMemoryTrace.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTVQWizardUtilities.h"

#include <string>
#include <vector>

void saveMemoryTrace(const ZENTString& fileName)
{
    appendToMemoryTrace(ZENTString(u"* End *\r\n"));
    std::string path;
    fileName.toStdString(path);
    const std::size_t slash = path.find_last_of("\\/");
    // A name without a slash has no folder part, and a slash at index 0 means the root, so neither
    // leads to making a folder.
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (!ZENTVQWizardUtilities::getDoesDirectoryExist(folder)) {
            ZENTVQWizardUtilities::makeDirectory(folder);
        }
    }
    // Writing from a copy keeps the trace lock free during file output, so other threads can go on
    // appending.
    const std::vector<char> trace = copyMemoryTrace();
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(fileName, ZENTFileMode(true, false));
    file->write(trace.data(), std::uint32_t(trace.size()));
    file->close();
}
