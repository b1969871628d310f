#include "EncToolMain.h"

#include "EncToolBeep.h"
#include "EncToolTransform.h"
#include "OutsidePath.h"
#include "WinFind.h"

#include <cstdio>

namespace {

constexpr unsigned kBeepFrequencyHz = 100;
constexpr unsigned kBeepDurationMs = 500;

int syntaxError()
{
    std::printf("The syntax of the command is incorrect. Try enctool -help.\n");
    return -1;
}

// Transforms every match of the folder search, in the order the search
// gives them; stops at the first failure. Returns false when a transform
// failed; says through anyMatch whether the search found anything.
bool transformFolder(const std::vector<std::string>& arguments, bool& anyMatch)
{
    const std::string& sourceFolder = arguments[0];
    const std::string& sourceExtension = arguments[1];
    const std::string& destinationFolder = arguments[2];
    const std::string& destinationExtension = arguments[3];
    const std::string& password = arguments[4];

    outside::win::FolderSearch search;
    outside::win::FindData match;
    bool ok = true;
    anyMatch = false;
    for (bool more = search.findFirst(sourceFolder + "\\*." + sourceExtension, match); more;
         more = search.findNext(match)) {
        // A name holding a backslash cannot be written in the platform's path
        // form without naming another file: it is not offered.
        if (match.name.find('\\') != std::string::npos) {
            continue;
        }
        anyMatch = true;
        std::printf("\n");
        // The extension is looked for in the found name only, so that a dot
        // in the destination folder's name is never taken for one.
        const std::size_t dot = match.name.rfind('.');
        if (dot == std::string::npos) {
            continue;
        }
        const std::string sourcePath = sourceFolder + "\\" + match.name;
        const std::string destinationPath
            = destinationFolder + "\\" + match.name.substr(0, dot + 1) + destinationExtension;
        ok = transformFile(sourcePath, destinationPath, password);
        if (!ok) {
            break;
        }
    }
    search.close();
    return ok;
}

} // namespace

int runEncTool(const std::vector<std::string>& arguments)
{
    bool ok = true;
    switch (arguments.size()) {
    case 1:
        if (outside::path::equalsNoCase(arguments[0], "-help") || arguments[0] == "/?") {
            std::printf("enctool source_file dest_file password\n");
            std::printf("enctool source_directory source_extension dest_directory dest_extension password\n");
            return 0;
        }
        return syntaxError();
    case 3:
        ok = transformFile(arguments[0], arguments[1], arguments[2]);
        break;
    case 5: {
        bool anyMatch = false;
        ok = transformFolder(arguments, anyMatch);
        if (!anyMatch) {
            std::printf("No files matching criteria found.\n");
            return -1;
        }
        break;
    }
    default:
        return syntaxError();
    }
    if (!ok) {
        enctool::beep(kBeepFrequencyHz, kBeepDurationMs);
        return -1;
    }
    return 0;
}
